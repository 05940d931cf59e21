/*
 * Tests StateMachine and EventMachine against an Owner that collects a text log. Each LetterState
 * is a singleton that appends its letter with "+" on Enter, the bare letter on Execute, and "-" on
 * Exit. Comparing the log therefore checks the order of these calls across SetCurrentState,
 * ChangeState and Update, and that one instance serves many machines. Handler appends the message
 * it receives, which checks that EventMachine dispatches only on an exact message match.
 */
#include "framework/StateMachine.h"

#include "framework/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessera {
namespace {

class Owner : public Object {
public:
    // Shared by the states and the handler. Each piece ends in a space, for example "A+ A ".
    std::wstring m_Log{};
};

// Each state writes its letter and the step: "A+" enter, "A" execute, "A-" exit.
template <char Letter> class LetterState : public ObjState<Owner>, public Singleton<LetterState<Letter>> {
public:
    void Enter(const std::shared_ptr<Owner>& owner) override {
        owner->m_Log += std::wstring{Letter, L'+', L' '};
    }
    void Execute(const std::shared_ptr<Owner>& owner) override { owner->m_Log += std::wstring{Letter, L' '}; }
    void Exit(const std::shared_ptr<Owner>& owner) override {
        owner->m_Log += std::wstring{Letter, L'-', L' '};
    }
};
using StateA = LetterState<L'A'>;
using StateB = LetterState<L'B'>;

class Handler : public EventState<Owner> {
public:
    // Appends "got <message> " for each event routed here.
    void HandleEvent(const std::shared_ptr<Owner>& owner, const std::shared_ptr<Event>& event) override {
        owner->m_Log += L"got " + event->m_Message + L" ";
    }
};

// SetCurrentState runs no Enter, and Update with no state does nothing. ChangeState runs the old
// state's Exit before the new state's Enter, and records the old state as previous.
TEST(StateMachineTest, ChangeRunsExitBeforeEnterAndKeepsThePreviousState) {
    const auto owner = CreateObject<Owner>();
    StateMachine<Owner> machine(owner);
    machine.Update();
    EXPECT_EQ(owner->m_Log, L"");
    EXPECT_FALSE(machine.GetCurrentState());

    machine.SetCurrentState(StateA::Instance());
    EXPECT_EQ(owner->m_Log, L"");
    machine.Update();
    machine.ChangeState(StateB::Instance());
    machine.Update();
    EXPECT_EQ(owner->m_Log, L"A A- B+ B ");
    EXPECT_EQ(machine.GetCurrentState(), StateB::Instance());
    EXPECT_EQ(machine.GetPreviousState(), StateA::Instance());

    // The same state again runs its Exit and Enter.
    owner->m_Log.clear();
    // Changing to the current state still runs its Exit, then its Enter.
    machine.ChangeState(StateB::Instance());
    EXPECT_EQ(owner->m_Log, L"B- B+ ");

    // No state: the old one exits and nothing is current.
    owner->m_Log.clear();
    // Passing null runs the old Exit, and the later Update then runs nothing.
    machine.ChangeState(nullptr);
    machine.Update();
    EXPECT_EQ(owner->m_Log, L"B- ");
    EXPECT_FALSE(machine.GetCurrentState());
}

TEST(StateMachineTest, EachStateClassHasOneInstance) {
    EXPECT_EQ(StateA::Instance(), StateA::Instance());
    // Both are cast to ObjState pointers so the two different types can be compared.
    EXPECT_NE(static_cast<ObjState<Owner>*>(StateA::Instance().get()),
              static_cast<ObjState<Owner>*>(StateB::Instance().get()));
}

// Both machines use the same singletons, but each keeps its own current state and writes only to
// its own owner.
TEST(StateMachineTest, OwnersShareStatesButNotTheirCurrentState) {
    const auto first = CreateObject<Owner>();
    const auto second = CreateObject<Owner>();
    StateMachine<Owner> one(first);
    StateMachine<Owner> two(second);
    one.ChangeState(StateA::Instance());
    two.ChangeState(StateB::Instance());
    one.Update();
    two.Update();
    EXPECT_EQ(first->m_Log, L"A+ A ");
    EXPECT_EQ(second->m_Log, L"B+ B ");
}

// After the owner is released, Update and ChangeState do not throw, and the current state still
// changes.
TEST(StateMachineTest, GoneOwnerIsSkippedSilently) {
    auto owner = CreateObject<Owner>();
    StateMachine<Owner> machine(owner);
    machine.SetCurrentState(StateA::Instance());
    owner.reset();
    machine.Update();
    machine.ChangeState(StateB::Instance());
    EXPECT_EQ(machine.GetCurrentState(), StateB::Instance());
}

TEST(EventMachineTest, MatchesWholeMessagesOnly) {
    const auto owner = CreateObject<Owner>();
    const auto handler = std::make_shared<Handler>();
    EventMachine<Owner> machine(owner);
    machine.AddEventState(L"ToResult", handler);
    // Only the exact "ToResult" reaches the handler. Longer text, another case, a prefix and the
    // empty string do not.
    for (const std::wstring message : {L"ToResult,3,10.5,0", L"toresult", L"ToResul", L"", L"ToResult"}) {
        machine.HandleEvent(std::make_shared<Event>(0.0f, nullptr, nullptr, message));
    }
    EXPECT_EQ(owner->m_Log, L"got ToResult ");
}

TEST(EventMachineTest, DuplicateMessageThrowsAndGoneHandlerIsSkipped) {
    const auto owner = CreateObject<Owner>();
    auto handler = std::make_shared<Handler>();
    EventMachine<Owner> machine(owner);
    machine.AddEventState(L"FadeIn", handler);
    try {
        // Registering a message twice throws with this text, even for the same handler.
        machine.AddEventState(L"FadeIn", handler);
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  L"すでにそのイベントは登録されています。\r\nFadeIn\r\nEventMachine::AddEventState()");
    }
    // Once released, the handler is not reached and the log stays empty.
    handler.reset();
    machine.HandleEvent(std::make_shared<Event>(0.0f, nullptr, nullptr, L"FadeIn"));
    EXPECT_EQ(owner->m_Log, L"");
}

} // namespace
} // namespace tessera
