/*
 * Builds event records and runs the scene's dispatcher. Records wait in a list owned by the
 * dispatcher's Impl. On each frame, DispatchQueuedEvents lowers their delays and hands the ones
 * that have run out to SendEvent. SendEvent delivers either to the shared group and shared object
 * named by the receiver key, or to the weakly held receiver. A generation counter rises whenever
 * the queue is discarded, which happens when the scene has gone, so a walk in progress can notice
 * and stop. The free functions reach the dispatcher through the application's scene.
 */
#include "framework/Event.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/GameObjectGroup.h"
#include "framework/SceneBase.h"
#include "framework/Stage.h"

#include <list>
#include <utility>

namespace tessera {

Event::Event(float delay, const std::shared_ptr<Object>& sender, const std::shared_ptr<Object>& receiver,
             const std::wstring& message, const std::shared_ptr<void>& info)
    : m_Delay(delay), m_Sender(sender), m_Receiver(receiver), m_ReceiverKey(), m_Message(message),
      m_Info(info) {}

struct EventDispatcher::Impl {
    // The scene is held weakly; once it has gone, SendEvent empties the queue instead of
    // delivering.
    explicit Impl(const std::shared_ptr<SceneBase>& scene) : m_Scene(scene) {}

    // Empties the queue; a walk in progress sees the generation change and stops.
    void Discard() {
        m_Queue.clear();
        ++m_Generation;
    }

    std::weak_ptr<SceneBase> m_Scene{};
    std::list<std::shared_ptr<Event>> m_Queue{};
    std::uint64_t m_Generation = 0;
    EventWatcher m_Watcher{};

    void Tell(EventStep step, const Event& event) const {
        if (m_Watcher) {
            m_Watcher(step, event);
        }
    }
};

EventDispatcher::EventDispatcher(const std::shared_ptr<SceneBase>& scene)
    : pImpl(std::make_unique<Impl>(scene)) {}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::QueueEvent(float delay, const std::shared_ptr<Object>& sender,
                                 const std::shared_ptr<Object>& receiver, const std::wstring& message,
                                 const std::shared_ptr<void>& info) {
    // The watcher is told after the record is in the list, so GetQueuedCount already counts it.
    pImpl->m_Queue.push_back(std::make_shared<Event>(delay, sender, receiver, message, info));
    pImpl->Tell(EventStep::Queued, *pImpl->m_Queue.back());
}

void EventDispatcher::DeliverEvent(const std::shared_ptr<Object>& sender,
                                   const std::shared_ptr<Object>& receiver, const std::wstring& message,
                                   const std::shared_ptr<void>& info) {
    // The fresh record has no delay and no receiver key, so it goes straight to the receiver.
    SendEvent(std::make_shared<Event>(0.0f, sender, receiver, message, info));
}

void EventDispatcher::SendEvent(const std::shared_ptr<Event>& event) {
    const auto scene = pImpl->m_Scene.lock();
    if (!scene) {
        // With no scene, nothing is delivered or told, and every queued record is thrown away as
        // well.
        pImpl->Discard();
        return;
    }
    if (!event->m_ReceiverKey.empty()) {
        // Delivered is told once for the key, whether or not any group or object exists under it.
        pImpl->Tell(EventStep::Delivered, *event);
        const auto group = scene->GetActiveStage()->GetSharedObjectGroup(event->m_ReceiverKey, false);
        if (group) {
            // The count is taken before the loop, so members a handler adds are not reached by
            // this record.
            const auto count = static_cast<unsigned>(group->GetMembers().size());
            for (unsigned i = 0; i < count; ++i) {
                group->at(i)->HandleEvent(event);
            }
        }
        // Looked up again: a handler above may have switched the stage.
        if (const auto object = scene->GetActiveStage()->FindSharedGameObject(event->m_ReceiverKey)) {
            // A group and an object under the same key both receive the record.
            object->HandleEvent(event);
        }
        return;
    }
    if (const auto receiver = event->m_Receiver.lock()) {
        pImpl->Tell(EventStep::Delivered, *event);
        receiver->HandleEvent(event);
    } else {
        // The sender is never checked; only a lapsed receiver drops the record.
        pImpl->Tell(EventStep::Dropped, *event);
    }
}

void EventDispatcher::DispatchQueuedEvents() {
    // Uses the application's last step, so it throws through GetApp when there is no application.
    DispatchQueuedEvents(App::GetApp()->GetFrameSeconds());
}

void EventDispatcher::DispatchQueuedEvents(float frameSeconds) {
    auto& queue = pImpl->m_Queue;
    // Taken before the walk, so a Discard inside a handler ends the walk.
    const std::uint64_t generation = pImpl->m_Generation;
    // A list: records a handler appends leave the position valid and are reached by this walk.
    auto position = queue.begin();
    while (position != queue.end()) {
        const std::shared_ptr<Event> record = *position;
        // Example with a delay of 0.04 and a frame time of 0.0166666: 0.0233 is left after the
        // first walk, 0.0067 after the second, and below zero on the third, when it is sent.
        record->m_Delay -= frameSeconds;
        if (record->m_Delay > 0.0f) {
            ++position;
            continue;
        }
        record->m_Delay = 0.0f;
        SendEvent(record);
        // Checked before erasing: after a Discard the position points into a cleared list and must
        // not be used.
        if (pImpl->m_Generation != generation) {
            return;
        }
        // The record is erased only after delivery, so it stays queued and counted while its
        // handler runs.
        position = queue.erase(position);
    }
}

std::size_t EventDispatcher::GetQueuedCount() const {
    return pImpl->m_Queue.size();
}

void EventDispatcher::SetWatcher(EventWatcher watcher) {
    pImpl->m_Watcher = std::move(watcher);
}

void QueueEvent(float delay, const std::shared_ptr<Object>& sender, const std::shared_ptr<Object>& receiver,
                const std::wstring& message, const std::shared_ptr<void>& info) {
    // Throws through GetApp when no application exists.
    App::GetApp()->GetSceneBase()->GetEventDispatcher()->QueueEvent(delay, sender, receiver, message, info);
}

void DeliverEvent(const std::shared_ptr<Object>& sender, const std::shared_ptr<Object>& receiver,
                  const std::wstring& message, const std::shared_ptr<void>& info) {
    App::GetApp()->GetSceneBase()->GetEventDispatcher()->DeliverEvent(sender, receiver, message, info);
}

} // namespace tessera
