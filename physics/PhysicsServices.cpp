/*
 * Holds optional callbacks for the stage object list and for event delivery in one function-local
 * static. Each call uses the installed callback when there is one. Otherwise it falls back to the
 * member's stage or to the scene's global event functions. Installing an empty function restores
 * the fallback.
 */
#include "physics/PhysicsServices.h"

#include "framework/Event.h"
#include "framework/Stage.h"

namespace tessera {

namespace {

struct Services {
    PhysicsServices::ObjectListSource m_Objects{};
    PhysicsServices::EventSink m_Events{};
};

Services& Installed() {
    // Built on first use and shared by every call and setter.
    static Services services;
    return services;
}

} // namespace

std::vector<std::shared_ptr<GameObject>>
PhysicsServices::GetStageObjects(const std::shared_ptr<GameObject>& member) {
    // An installed source takes precedence even for a null member.
    if (Installed().m_Objects) {
        return Installed().m_Objects(member);
    }
    // A null member, or one without a stage, yields an empty list.
    const auto stage = member ? member->GetStage() : nullptr;
    if (!stage) {
        return {};
    }
    return stage->GetGameObjectVec();
}

void PhysicsServices::DeliverEvent(const std::shared_ptr<GameObject>& sender,
                                   const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                                   const std::shared_ptr<GameObject>& extra) {
    if (Installed().m_Events) {
        // The false flag and zero delay mark immediate delivery, which tells it apart from
        // QueueEvent's call on the same sink.
        Installed().m_Events(false, 0.0f, sender, receiver, message, extra);
        return;
    }
    ::tessera::DeliverEvent(sender, receiver, message, extra);
}

void PhysicsServices::QueueEvent(float delay, const std::shared_ptr<GameObject>& sender,
                                 const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                                 const std::shared_ptr<GameObject>& extra) {
    if (Installed().m_Events) {
        Installed().m_Events(true, delay, sender, receiver, message, extra);
        return;
    }
    ::tessera::QueueEvent(delay, sender, receiver, message, extra);
}

void PhysicsServices::SetObjectListSource(ObjectListSource source) {
    Installed().m_Objects = std::move(source);
}

void PhysicsServices::SetEventSink(EventSink sink) {
    Installed().m_Events = std::move(sink);
}

} // namespace tessera
