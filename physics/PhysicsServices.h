#pragma once
// What the physics components read from the scene runtime: the stage's object list and event
// delivery. Unless something else is installed: the objects of the member's stage and the
// scene's event dispatcher.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

class GameObject;

class PhysicsServices {
public:
    // The objects of the stage that the given object belongs to, in stage order.
    using ObjectListSource =
        std::function<std::vector<std::shared_ptr<GameObject>>(const std::shared_ptr<GameObject>& member)>;
    // Hands an event on: delivered at once, or queued with the delay.
    using EventSink =
        std::function<void(bool queued, float delay, const std::shared_ptr<GameObject>& sender,
                           const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                           const std::shared_ptr<GameObject>& extra)>;

    static std::vector<std::shared_ptr<GameObject>>
    GetStageObjects(const std::shared_ptr<GameObject>& member);
    static void DeliverEvent(const std::shared_ptr<GameObject>& sender,
                             const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                             const std::shared_ptr<GameObject>& extra);
    static void QueueEvent(float delay, const std::shared_ptr<GameObject>& sender,
                           const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                           const std::shared_ptr<GameObject>& extra);

    static void SetObjectListSource(ObjectListSource source);
    static void SetEventSink(EventSink sink);
};

} // namespace tessera
