#pragma once
// What the physics components read from the application and the scene runtime: the frame time,
// the stage's object list and event delivery, behind one seam so that physics also runs headless
// in tests. Unless something else is installed: the objects of the member's stage, the scene's
// event dispatcher, and a 1/60 s frame until the run loop installs the application's frame time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

class GameObject;

class PhysicsServices {
public:
    using FrameSecondsSource = float (*)();
    // The objects of the stage that the given object belongs to, in stage order.
    using ObjectListSource =
        std::function<std::vector<std::shared_ptr<GameObject>>(const std::shared_ptr<GameObject>& member)>;
    // Hands an event on: delivered at once, or queued with the delay.
    using EventSink =
        std::function<void(bool queued, float delay, const std::shared_ptr<GameObject>& sender,
                           const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                           const std::shared_ptr<GameObject>& extra)>;

    // The last step's elapsed time in seconds.
    static float GetFrameSeconds();
    static std::vector<std::shared_ptr<GameObject>>
    GetStageObjects(const std::shared_ptr<GameObject>& member);
    static void DeliverEvent(const std::shared_ptr<GameObject>& sender,
                             const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                             const std::shared_ptr<GameObject>& extra);
    static void QueueEvent(float delay, const std::shared_ptr<GameObject>& sender,
                           const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                           const std::shared_ptr<GameObject>& extra);

    // Also given to the Transform, so that rewinds and sweeps agree on the frame's length.
    // Empty restores the default.
    static void SetFrameSecondsSource(FrameSecondsSource source);
    static void SetObjectListSource(ObjectListSource source);
    static void SetEventSink(EventSink sink);
};

} // namespace tessera
