#pragma once
// The base of the game's one scene: it owns the active stage and the event dispatcher. Each
// frame it delivers the queued events, then updates the active stage (read again after the
// delivery, since a handler may have switched it) and draws it.

#include "framework/Exceptions.h"
#include "framework/Object.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace tessera {

class EventDispatcher;
class Stage;

class SceneBase : public Object {
public:
    SceneBase();
    ~SceneBase() override;

    // Makes the event dispatcher.
    void BeforeCreate() override;

    // Nothing while no stage is active.
    virtual void UpdateScene();
    virtual void DrawScene();

    // Throws BaseException when no stage is active.
    std::shared_ptr<Stage> GetActiveStage() const;
    std::shared_ptr<EventDispatcher> GetEventDispatcher() const;

    // Makes T through the factory while the old stage is still active (so its Create sees the
    // old one), then makes it active, releasing the old stage.
    template <typename T, typename... Args> std::shared_ptr<T> ResetActiveStage(Args&&... args) {
        auto made = CreateObject<T>(std::forward<Args>(args)...);
        auto stage = std::dynamic_pointer_cast<Stage>(made);
        if (!stage) {
            ThrowNotAStage(typeid(T));
        }
        SetActiveStage(stage);
        return made;
    }

private:
    void SetActiveStage(const std::shared_ptr<Stage>& stage);
    [[noreturn]] static void ThrowNotAStage(const std::type_info& type);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
