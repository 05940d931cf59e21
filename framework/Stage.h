#pragma once
// One screen of the game: a game object that owns the screen's objects, lets them find each
// other by shared name and group, and owns what drawing the screen needs (render targets,
// render-state presets, the particle manager, the background quad and, through its MultiView,
// the views). The scene keeps one stage active and runs its update and draw passes.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "platform/gpu/GpuTypes.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessera {

class Camera;
class GameObjectGroup;
class Light;
class MultiLight;
class ParticleManager;
class RenderState;
class ShadowMapRenderTarget;
class DefaultRenderTarget;

class Stage : public GameObject {
public:
    Stage();
    ~Stage() override;

    // The Transform, the particle manager, the background quad and the MultiView.
    void BeforeCreate() override;

    // Six passes over the objects whose update flag is set at that moment, each followed by the
    // stage itself: transform snapshot, Update, component updates, LateUpdate, component late
    // updates, FinalUpdate.
    virtual void UpdateStage();
    // Once per view: shadow pass, background, draw layers in ascending order (opaque, alpha far
    // to near, particles; the alpha objects of layers below 0 wait for the opaque objects of the
    // layers up to 0), sprites by z, the stage's components.
    virtual void DrawStage();
    // On by default: the alpha objects of layers below 0 (the sky) are drawn after the opaque
    // objects of the layers up to 0. Off: each layer whole in turn, the order first designed; the
    // picture is the same.
    void SetSkyAfterOpaque(bool after);
    bool IsSkyAfterOpaque() const;

    // Made through the factory with this stage first, appended once its Create has returned.
    template <typename T, typename... Args> std::shared_ptr<T> CreateGameObject(Args&&... args) {
        auto stage = GetThis<Stage>();
        auto made = CreateObject<T>(stage, std::forward<Args>(args)...);
        AppendGameObject(made);
        return made;
    }
    // The objects in creation order.
    const std::vector<std::shared_ptr<GameObject>>& GetGameObjectVec() const;
    // Takes the object out of the stage once the frame's six passes are over, so a pass never
    // loses an object under it and later objects keep their order. Asking twice, or for an
    // object of another stage, changes nothing.
    void RemoveGameObject(const std::shared_ptr<GameObject>& object);

    // A name is taken for good, even once its object is gone.
    void SetSharedGameObjectEx(const std::wstring& name, const std::shared_ptr<GameObject>& object);
    // Absent or gone: BaseException (two different texts), or empty when throwIfMissing is false.
    std::shared_ptr<GameObject> GetSharedGameObject(const std::wstring& name,
                                                    bool throwIfMissing = true) const;
    // The object as T. An absent, gone or mistyped object throws BaseException, or gives empty
    // when throwIfMissing is false.
    template <typename T>
    std::shared_ptr<T> GetSharedGameObject(const std::wstring& name, bool throwIfMissing = true) const {
        auto typed = std::dynamic_pointer_cast<T>(GetSharedGameObject(name, throwIfMissing));
        if (!typed && throwIfMissing) {
            ThrowSharedCastFailure(name);
        }
        return typed;
    }
    // Never throws.
    std::shared_ptr<GameObject> FindSharedGameObject(const std::wstring& name) const;
    // Groups have a name space of their own.
    std::shared_ptr<GameObjectGroup> CreateSharedObjectGroup(const std::wstring& name);
    std::shared_ptr<GameObjectGroup> GetSharedObjectGroup(const std::wstring& name,
                                                          bool throwIfMissing = true) const;

    std::shared_ptr<ShadowMapRenderTarget> GetShadowMapRenderTarget() const;
    std::shared_ptr<DefaultRenderTarget> GetDefaultRenderTarget() const;
    std::shared_ptr<RenderState> GetRenderState() const;
    std::shared_ptr<ParticleManager> GetParticleManager() const;
    std::shared_ptr<Stage> GetParentStage() const;

    // The view being drawn (or last drawn; view 0 before the first draw).
    unsigned GetViewIndex() const;
    const gpu::Viewport& GetCurrentViewport() const;
    const ColorRGBA& GetCurrentBackgroundColor() const;
    std::shared_ptr<Camera> GetCurrentCamera() const;
    std::shared_ptr<MultiLight> GetCurrentMultiLight() const;
    std::shared_ptr<Light> GetCurrentLight(unsigned index) const;
    // View 0, for game code that sets up and moves cameras and lights.
    std::shared_ptr<Camera> GetMainCamera() const;
    std::shared_ptr<Light> GetMainLight() const;

    // Resets the stage's own Transform and makes the shadow map, the default target and the
    // render-state presets. A stage that never calls it cannot be drawn.
    void CreateDefaultRenderTargets();

private:
    void AppendGameObject(const std::shared_ptr<GameObject>& object);
    void DrawBackground();
    void RemovePendingObjects();
    [[noreturn]] static void ThrowSharedCastFailure(const std::wstring& name);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
