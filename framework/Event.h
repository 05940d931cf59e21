#pragma once
// Messages between objects: a record with sender, receiver and text, delivered at once or queued
// with a delay on the scene's dispatcher. Sender and receiver are held weakly, so a waiting record
// never keeps an object alive; a record whose receiver is gone by delivery is dropped.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tessera {

class Object;
class SceneBase;

class Event {
public:
    Event(float delay, const std::shared_ptr<Object>& sender, const std::shared_ptr<Object>& receiver,
          const std::wstring& message, const std::shared_ptr<void>& info = nullptr);

    // Seconds left before delivery; 0 once delivered.
    float m_Delay = 0.0f;
    std::weak_ptr<Object> m_Sender{};
    std::weak_ptr<Object> m_Receiver{};
    // A shared group and shared object name of the active stage to deliver to instead of the
    // receiver. The free functions always leave it empty.
    std::wstring m_ReceiverKey{};
    // Comma-separated tokens, the first naming the command.
    std::wstring m_Message{};
    std::shared_ptr<void> m_Info{};
};

class EventDispatcher {
public:
    // What happened to a record, as a watcher outside the game (a test's log) sees it: queued, handed
    // to its receiver (told just before the receiver's handler runs), or dropped at delivery because
    // the receiver had gone.
    enum class EventStep { Queued, Delivered, Dropped };
    using EventWatcher = std::function<void(EventStep step, const Event& event)>;

    explicit EventDispatcher(const std::shared_ptr<SceneBase>& scene);
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Appends a record to the end of the queue.
    void QueueEvent(float delay, const std::shared_ptr<Object>& sender,
                    const std::shared_ptr<Object>& receiver, const std::wstring& message,
                    const std::shared_ptr<void>& info = nullptr);
    // The receiver's handler has run when this returns; the queue is not touched.
    void DeliverEvent(const std::shared_ptr<Object>& sender, const std::shared_ptr<Object>& receiver,
                      const std::wstring& message, const std::shared_ptr<void>& info = nullptr);
    // Sends a record made by the caller (one with a receiver key, for instance) at once.
    void SendEvent(const std::shared_ptr<Event>& event);
    // The per-frame walk: the frame time comes off every queued record, and those run out are
    // delivered in queue order. Records queued by a handler during the walk are reached by it.
    void DispatchQueuedEvents();
    // The same walk with a given frame time.
    void DispatchQueuedEvents(float frameSeconds);

    std::size_t GetQueuedCount() const;

    // The game sets none; an empty function removes it.
    void SetWatcher(EventWatcher watcher);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// Through the application's scene.
void QueueEvent(float delay, const std::shared_ptr<Object>& sender, const std::shared_ptr<Object>& receiver,
                const std::wstring& message, const std::shared_ptr<void>& info = nullptr);
void DeliverEvent(const std::shared_ptr<Object>& sender, const std::shared_ptr<Object>& receiver,
                  const std::wstring& message, const std::shared_ptr<void>& info = nullptr);

} // namespace tessera
