#pragma once
// Behaviour by states. A StateMachine drives its owner through ObjState singletons; an EventMachine
// routes the owner's events by whole message text to EventState singletons. States carry no data,
// so one state object serves every owner; the machines hold owner and states weakly.

#include "framework/Event.h"
#include "framework/Exceptions.h"

#include <map>
#include <memory>
#include <string>

namespace tessera {

template <typename T> class ObjState {
public:
    ObjState() = default;
    ObjState(const ObjState&) = delete;
    ObjState& operator=(const ObjState&) = delete;
    virtual ~ObjState() = default;

    virtual void Enter(const std::shared_ptr<T>& owner) = 0;
    virtual void Execute(const std::shared_ptr<T>& owner) = 0;
    virtual void Exit(const std::shared_ptr<T>& owner) = 0;
};

template <typename T> class EventState {
public:
    EventState() = default;
    EventState(const EventState&) = delete;
    EventState& operator=(const EventState&) = delete;
    virtual ~EventState() = default;

    virtual void HandleEvent(const std::shared_ptr<T>& owner, const std::shared_ptr<Event>& event) = 0;
};

// Gives a stateless state class its one object: T::Instance() makes it on first use and keeps it
// until the program ends. Used as `class Running : public ObjState<Ball>, public Singleton<Running>`.
template <typename T> class Singleton {
public:
    static std::shared_ptr<T> Instance() {
        static const std::shared_ptr<T> instance = std::make_shared<T>();
        return instance;
    }
};

template <typename T> class StateMachine {
public:
    explicit StateMachine(const std::shared_ptr<T>& owner) : m_Owner(owner) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine() = default;

    std::shared_ptr<ObjState<T>> GetCurrentState() const { return m_CurrentState.lock(); }
    std::shared_ptr<ObjState<T>> GetPreviousState() const { return m_PreviousState.lock(); }

    // Neither Exit nor Enter runs; the owner calls Enter itself after its first set.
    void SetCurrentState(const std::shared_ptr<ObjState<T>>& state) { m_CurrentState = state; }

    void Update() {
        const auto state = m_CurrentState.lock();
        const auto owner = m_Owner.lock();
        if (state && owner) {
            state->Execute(owner);
        }
    }

    // Exit of the old state, then Enter of the new one, also when they are the same state.
    void ChangeState(const std::shared_ptr<ObjState<T>>& newState) {
        m_PreviousState = m_CurrentState;
        if (const auto current = m_CurrentState.lock()) {
            if (const auto owner = m_Owner.lock()) {
                current->Exit(owner);
            }
        }
        m_CurrentState = newState;
        if (newState) {
            if (const auto owner = m_Owner.lock()) {
                newState->Enter(owner);
            }
        }
    }

private:
    std::weak_ptr<T> m_Owner{};
    std::weak_ptr<ObjState<T>> m_CurrentState{};
    std::weak_ptr<ObjState<T>> m_PreviousState{};
};

template <typename T> class EventMachine {
public:
    explicit EventMachine(const std::shared_ptr<T>& owner) : m_Owner(owner) {}
    EventMachine(const EventMachine&) = delete;
    EventMachine& operator=(const EventMachine&) = delete;
    virtual ~EventMachine() = default;

    void AddEventState(const std::wstring& message, const std::shared_ptr<EventState<T>>& state) {
        if (m_EventStateMap.count(message) != 0) {
            throw BaseException(L"すでにそのイベントは登録されています。", message,
                                L"EventMachine::AddEventState()");
        }
        m_EventStateMap[message] = state;
    }

    // Only a handler registered under the whole message text is called.
    void HandleEvent(const std::shared_ptr<Event>& event) {
        const auto found = m_EventStateMap.find(event->m_Message);
        if (found == m_EventStateMap.end()) {
            return;
        }
        const auto state = found->second.lock();
        const auto owner = m_Owner.lock();
        if (state && owner) {
            state->HandleEvent(owner, event);
        }
    }

private:
    std::weak_ptr<T> m_Owner{};
    std::map<std::wstring, std::weak_ptr<EventState<T>>> m_EventStateMap{};
};

} // namespace tessera
