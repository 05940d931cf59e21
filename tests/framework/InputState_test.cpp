/*
 * Checks how InputState turns raw pad reads into four GamepadState records. A stick is zeroed and
 * written back only when both of its axes lie inside that stick's dead zone, and then scaled to
 * floats in [-1, 1]. Button masks give held, pressed, released and changed bits against the
 * previous poll. CarryEdges keeps a poll's edges to merge into the next poll when no update
 * consumed them, and ClearEdges drops them but keeps what is held. A disconnected pad keeps its
 * last values and shows no edges, and the last test drives a HeadlessGame frame by frame.
 */
#include "framework/InputState.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "platform/Pads.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tessera {
namespace {

using platform::RawPadState;
using platform::PadButton::A;
using platform::PadButton::B;
using platform::PadButton::Start;

// Builds a raw state with only the four stick axes set; every other field keeps its default.
RawPadState Sticks(std::int16_t lx, std::int16_t ly, std::int16_t rx, std::int16_t ry) {
    RawPadState state;
    state.thumbLX = lx;
    state.thumbLY = ly;
    state.thumbRX = rx;
    state.thumbRY = ry;
    return state;
}

RawPadState Buttons(std::uint16_t buttons) {
    RawPadState state;
    state.buttons = buttons;
    return state;
}

TEST(InputState, StartsWithFourZeroedPads) {
    const InputState input;
    ASSERT_EQ(input.GetGamepads().size(), 4u);
    for (const GamepadState& pad : input.GetGamepads()) {
        EXPECT_FALSE(pad.bConnected);
        EXPECT_EQ(pad.wButtons, 0);
        EXPECT_EQ(pad.fThumbLX, 0.0f);
    }
}

TEST(InputState, DeadZonesAndStickScaling) {
    struct Case {
        const char* name;
        std::int16_t rawX, rawY;   // As read.
        std::int16_t keptX, keptY; // Written back after the dead zone.
        float x, y;
    };
    // The left stick's zone is 7849, the right stick's 8689; both axes must be inside it.
    const Case left[] = {
        {"inside on both axes", 7848, -7848, 0, 0, 0.0f, 0.0f},
        {"x on the edge", 7849, 0, 7849, 0, 0.23953979f, 0.0f},
        {"x on the edge keeps a small y", 7849, 100, 7849, 100, 0.23953979f, 100.0f / 32767.0f},
        {"negative edge", -7849, 0, -7849, 0, -7849.0f / 32768.0f, 0.0f},
        {"full deflection", -32768, 32767, -32768, 32767, -1.0f, 1.0f},
    };
    // 7849 is on the left stick's edge but inside the right stick's larger zone, so the right
    // stick zeroes it.
    const Case right[] = {
        {"inside the right zone", 8688, -8688, 0, 0, 0.0f, 0.0f},
        {"left zone is too small here", 7849, 0, 0, 0, 0.0f, 0.0f},
        {"right edge", 0, -8689, 0, -8689, 0.0f, -8689.0f / 32768.0f},
        {"full deflection", 32767, -32768, 32767, -32768, 1.0f, -1.0f},
    };
    for (const Case& c : left) {
        SCOPED_TRACE(std::string("left: ") + c.name);
        platform::ScriptedPadSource pads;
        pads.SetPad(0, Sticks(c.rawX, c.rawY, 0, 0));
        InputState input;
        input.PollGamepads(pads);
        const GamepadState& pad = input.GetGamepads()[0];
        EXPECT_EQ(pad.state.thumbLX, c.keptX);
        EXPECT_EQ(pad.state.thumbLY, c.keptY);
        EXPECT_FLOAT_EQ(pad.fThumbLX, c.x);
        EXPECT_FLOAT_EQ(pad.fThumbLY, c.y);
    }
    for (const Case& c : right) {
        SCOPED_TRACE(std::string("right: ") + c.name);
        platform::ScriptedPadSource pads;
        pads.SetPad(0, Sticks(0, 0, c.rawX, c.rawY));
        InputState input;
        input.PollGamepads(pads);
        const GamepadState& pad = input.GetGamepads()[0];
        EXPECT_EQ(pad.state.thumbRX, c.keptX);
        EXPECT_EQ(pad.state.thumbRY, c.keptY);
        EXPECT_FLOAT_EQ(pad.fThumbRX, c.x);
        EXPECT_FLOAT_EQ(pad.fThumbRY, c.y);
    }
    // The extremes are exact, not just close.
    EXPECT_EQ(InputState::StickToFloat(-32768), -1.0f);
    EXPECT_EQ(InputState::StickToFloat(32767), 1.0f);
}

TEST(InputState, PressedAndReleasedEdges) {
    platform::ScriptedPadSource pads;
    // A is already held at the first poll, so it counts as pressed there.
    pads.QueuePad(0, {Buttons(A), Buttons(A), Buttons(A | B), Buttons(B), Buttons(0)});
    struct Frame {
        std::uint16_t held, pressed, released;
    };
    // Pressed means held now and not before, and released means the reverse. The record starts
    // with nothing held, so A already counts as pressed in frame 0.
    const Frame frames[] = {
        {A, A, 0}, {A, 0, 0}, {A | B, B, 0}, {B, 0, A}, {0, 0, B},
    };
    InputState input;
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(n++);
        input.PollGamepads(pads);
        const GamepadState& pad = input.GetGamepads()[0];
        EXPECT_TRUE(pad.bConnected);
        EXPECT_EQ(pad.wButtons, f.held);
        EXPECT_EQ(pad.wPressedButtons, f.pressed);
        EXPECT_EQ(pad.wReleasedButtons, f.released);
        EXPECT_EQ(pad.wChangedButtons, f.pressed | f.released);
    }
}

TEST(InputState, CarriedEdgesJoinTheNextPollAndClearedEdgesLeaveWhatIsHeld) {
    platform::ScriptedPadSource pads;
    InputState input;
    // A goes down in a poll no update takes, then up as B goes down: the next poll has them all.
    pads.SetPad(0, Buttons(A));
    input.PollGamepads(pads);
    input.CarryEdges();
    pads.SetPad(0, Buttons(B));
    // The carried press of A merges with this poll's edges: pressed A|B and released A, while only
    // B is held.
    input.PollGamepads(pads);
    const GamepadState& pad = input.GetGamepads()[0];
    EXPECT_EQ(pad.wButtons, B);
    EXPECT_EQ(pad.wPressedButtons, A | B);
    EXPECT_EQ(pad.wReleasedButtons, A);
    EXPECT_EQ(pad.wChangedButtons, A | B);
    // Without a carry the next poll has its own edges only.
    input.PollGamepads(pads);
    EXPECT_EQ(pad.wPressedButtons, 0);
    EXPECT_EQ(pad.wReleasedButtons, 0);

    // Cleared between two updates: no edge is left, the held buttons and the sticks stay.
    RawPadState state = Sticks(20000, 0, 0, 0);
    state.buttons = A | B;
    pads.SetPad(0, state);
    // The previous poll held only B, so A is the one new press.
    input.PollGamepads(pads);
    EXPECT_EQ(pad.wPressedButtons, A);
    input.ClearEdges();
    EXPECT_EQ(pad.wButtons, A | B);
    EXPECT_EQ(pad.wPressedButtons, 0);
    EXPECT_EQ(pad.wChangedButtons, 0);
    EXPECT_FLOAT_EQ(pad.fThumbLX, 20000.0f / 32767.0f);
    // Held on, no new press.
    input.PollGamepads(pads);
    EXPECT_EQ(pad.wPressedButtons, 0);
}

TEST(InputState, DisconnectedPadKeepsItsLastValues) {
    platform::ScriptedPadSource pads;
    RawPadState state = Sticks(20000, 0, 0, 0);
    state.buttons = Start;
    state.leftTrigger = 200;
    // Only pad 1 is scripted; pads 0, 2 and 3 answer as disconnected.
    pads.SetPad(1, state);
    InputState input;
    input.PollGamepads(pads);
    pads.Disconnect(1);
    input.PollGamepads(pads);

    const GamepadState& pad = input.GetGamepads()[1];
    EXPECT_FALSE(pad.bConnected);
    EXPECT_EQ(pad.wButtons, Start);
    // The press was the first poll's: a pad that is gone shows no edge.
    EXPECT_EQ(pad.wPressedButtons, 0);
    EXPECT_EQ(pad.wReleasedButtons, 0);
    EXPECT_EQ(pad.wChangedButtons, 0);
    EXPECT_EQ(pad.bLeftTrigger, 200);
    EXPECT_FLOAT_EQ(pad.fThumbLX, 20000.0f / 32767.0f);
    // The others were never there.
    EXPECT_FALSE(input.GetGamepads()[0].bConnected);
    // Every pad is read on every poll, even one that was never connected: two polls give two
    // reads.
    EXPECT_EQ(pads.GetReadCount(3), 2);

    // On reconnection the buttons still held are no new press.
    pads.SetPad(1, state);
    // The press is computed against the kept Start bit, so a button still held after reconnection
    // is not a new press.
    input.PollGamepads(pads);
    EXPECT_TRUE(input.GetGamepads()[1].bConnected);
    EXPECT_EQ(input.GetGamepads()[1].wPressedButtons, 0);
}

TEST(InputState, EveryEdgeReachesOneUpdateWhateverThePadsConnectionDoes) {
    // One poll of a drawn frame: the pad answers with the buttons or is gone, and the frame runs
    // updates or none (its edges are carried). What the poll leaves in the record.
    struct Poll {
        bool answers;
        std::uint16_t buttons;
        bool updates;
        std::uint16_t held, pressed, released;
    };
    const struct {
        const char* name;
        std::vector<Poll> polls;
    } cases[] = {
        {"a press an update took is not taken again after a poll the pad missed",
         {{true, A, true, A, A, 0}, {false, 0, false, A, 0, 0}, {true, 0, true, 0, 0, A}}},
        {"a press no update took waits while the pad is gone",
         {{true, A, false, A, A, 0},
          {false, 0, true, A, 0, 0},
          {false, 0, false, A, 0, 0},
          {true, A, true, A, A, 0},
          {true, A, true, A, 0, 0}}},
        {"a press and its release no update took wait together",
         {{true, A, false, A, A, 0},
          {true, 0, false, 0, A, A},
          {false, 0, true, 0, 0, 0},
          {true, B, true, B, A | B, A},
          {true, B, true, B, 0, 0}}},
        {"held buttons stay while the pad is gone and are no new press after it",
         {{true, A | B, true, A | B, A | B, 0},
          {false, 0, true, A | B, 0, 0},
          {true, A | B, true, A | B, 0, 0}}},
    };
    // When a poll's updates are false, CarryEdges runs after its checks. The third case shows that
    // carried edges skip a poll where the pad is gone and join the next poll where it answers:
    // that poll then reports A|B pressed and A released.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.polls.empty());
        platform::ScriptedPadSource pads;
        InputState input;
        const GamepadState& pad = input.GetGamepads()[0];
        int n = 0;
        for (const Poll& poll : c.polls) {
            SCOPED_TRACE(n++);
            if (poll.answers) {
                pads.SetPad(0, Buttons(poll.buttons));
            } else {
                pads.Disconnect(0);
            }
            input.PollGamepads(pads);
            EXPECT_EQ(pad.bConnected, poll.answers);
            EXPECT_EQ(pad.wButtons, poll.held);
            EXPECT_EQ(pad.wPressedButtons, poll.pressed);
            EXPECT_EQ(pad.wReleasedButtons, poll.released);
            EXPECT_EQ(pad.wChangedButtons, poll.pressed | poll.released);
            if (!poll.updates) {
                input.CarryEdges();
            }
        }
    }
}

// Notes what pad 0 shows each update.
class PadProbe : public GameObject {
public:
    using GameObject::GameObject;
    void Update() override {
        // Reads the app's shared InputState and records pad 0's pressed bits on each update.
        const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
        m_Seen.push_back(pad.wPressedButtons);
    }
    std::vector<std::uint16_t> m_Seen{};
};

TEST(InputState, APressReachesOneUpdateOfTheGameWhenThePadGoesAndComesBack) {
    using testing::PadInput;
    PadInput held;
    held.buttons = A;
    PadInput gone;
    gone.connected = false;
    struct Frame {
        double seconds;
        PadInput pad;
        // What the frame's updates saw pressed.
        std::vector<std::uint16_t> seen;
    };
    const struct {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"pressed, then the pad gone in a frame too short for an update",
         {{1.0 / 60.0, held, {A}}, {1.0 / 240.0, gone, {}}, {1.0 / 60.0, {}, {0}}}},
        {"pressed in a frame too short for an update, then the pad gone for one",
         {{1.0 / 240.0, held, {}}, {1.0 / 60.0, gone, {0}}, {1.0 / 60.0, {}, {A}}}},
        {"gone in frames of none and of two updates, back with A still held",
         {{1.0 / 240.0, held, {}},
          {1.0 / 240.0, gone, {}},
          {1.0 / 30.0, gone, {0, 0}},
          {1.0 / 60.0, held, {A}},
          {1.0 / 60.0, held, {0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::HeadlessGame game;
        const auto probe = game.MakeStage<testing::TestStage>()->CreateGameObject<PadProbe>();
        // Three warm-up updates that each see no press, so later frames start from a settled
        // record.
        game.Run(3);
        ASSERT_EQ(probe->m_Seen, std::vector<std::uint16_t>(3, 0));
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(frame.seconds);
            probe->m_Seen.clear();
            // StepSeconds returns how many updates the frame ran: here 1/240 s runs none, 1/60 s
            // runs one and 1/30 s runs two. A default PadInput is a connected pad with nothing
            // held.
            EXPECT_EQ(game.StepSeconds(frame.seconds, frame.pad), static_cast<int>(frame.seen.size()));
            EXPECT_EQ(probe->m_Seen, frame.seen);
        }
    }
}

} // namespace
} // namespace tessera
