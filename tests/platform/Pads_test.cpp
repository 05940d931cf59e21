/*
 * Covers the pad layer: how held keyboard keys become pad 0's state, the fixed button bit values,
 * and the conversion of controller axes to pad values. It also covers the scripted source tests
 * can install and the SDL source that reads controllers. The SDL tests start SDL with its dummy
 * video driver and drive a software controller. They pump platform events before each read, so
 * plug, unplug and axis changes are seen. In the SDL source, pad 0 falls back to the keyboard
 * while no controller holds it, and reads fail once the platform is stopped.
 */
#include "platform/Pads.h"

#include "platform/Process.h"
#include "platform/VirtualPad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace tessera::platform {
namespace {

// Sets one bit per key, indexed by the key's value.
PadKeys Keys(std::initializer_list<PadKey> keys) {
    PadKeys held;
    for (PadKey key : keys) {
        held.set(static_cast<std::size_t>(key));
    }
    return held;
}

// The triggers and packet number keep RawPadState's defaults, so the comparisons check those
// fields as well.
RawPadState Pad(std::uint16_t buttons, std::int16_t lx = 0, std::int16_t ly = 0, std::int16_t rx = 0,
                std::int16_t ry = 0) {
    RawPadState state;
    state.connected = true;
    state.buttons = buttons;
    state.thumbLX = lx;
    state.thumbLY = ly;
    state.thumbRX = rx;
    state.thumbRY = ry;
    return state;
}

TEST(Pads, KeyboardStandsInForPadZero) {
    using K = PadKey;
    namespace B = PadButton;
    struct Case {
        const char* name;
        PadKeys keys;
        RawPadState expected;
    };
    const Case cases[] = {
        {"nothing held", Keys({}), Pad(0)},
        {"W up", Keys({K::W}), Pad(0, 0, StickMax)},
        {"S down", Keys({K::S}), Pad(0, 0, StickMin)},
        {"A left", Keys({K::A}), Pad(0, StickMin)},
        {"D right", Keys({K::D}), Pad(0, StickMax)},
        {"arrows as WASD", Keys({K::Up, K::Right}), Pad(0, StickMax, StickMax)},
        {"arrow down, left", Keys({K::Down, K::Left}), Pad(0, StickMin, StickMin)},
        {"opposites cancel", Keys({K::A, K::D, K::W, K::Down}), Pad(0, 0, 0)},
        {"letter and arrow same way", Keys({K::A, K::Left}), Pad(0, StickMin)},
        {"right stick I J", Keys({K::I, K::J}), Pad(0, 0, 0, StickMin, StickMax)},
        {"right stick K L", Keys({K::K, K::L}), Pad(0, 0, 0, StickMax, StickMin)},
        {"R F d-pad", Keys({K::R, K::F}), Pad(B::DpadUp | B::DpadDown)},
        {"Space is A", Keys({K::Space}), Pad(B::A)},
        {"Z is A", Keys({K::Z}), Pad(B::A)},
        {"X is B", Keys({K::X}), Pad(B::B)},
        {"Enter is START", Keys({K::Enter}), Pad(B::Start)},
        {"P is START", Keys({K::P}), Pad(B::Start)},
        {"Backspace is BACK", Keys({K::Backspace}), Pad(B::Back)},
        {"Q E shoulders", Keys({K::Q, K::E}), Pad(B::LeftShoulder | B::RightShoulder)},
        {"buttons with stick", Keys({K::Space, K::X, K::D}), Pad(B::A | B::B, StickMax)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyboardPadState(c.keys), c.expected) << c.name;
    }
}

TEST(Pads, ButtonBitsKeepTheirValues) {
    namespace B = PadButton;
    // The bits form a 16-bit mask: the d-pad takes the low nibble and start, back and the thumbs
    // the next one. The shoulders sit at 0x0100 and 0x0200, and the face buttons fill the top
    // nibble.
    EXPECT_EQ(B::DpadUp | B::DpadDown | B::DpadLeft | B::DpadRight, 0x000F);
    EXPECT_EQ(B::Start | B::Back | B::LeftThumb | B::RightThumb, 0x00F0);
    EXPECT_EQ(B::LeftShoulder | B::RightShoulder, 0x0300);
    EXPECT_EQ(B::A, 0x1000);
    EXPECT_EQ(B::B, 0x2000);
    EXPECT_EQ(B::X, 0x4000);
    EXPECT_EQ(B::Y, 0x8000);
}

TEST(Pads, ControllerAxesBecomePadValues) {
    struct StickCase {
        std::int16_t in;
        std::int16_t out;
    };
    // Y changes sign, but the two extremes swap. −32768 has no positive counterpart, so it becomes
    // 32767, and 32767 becomes −32768, so a full push stays full. 32766 is plain negation.
    for (const StickCase c : {StickCase{0, 0},
                              {1, -1},
                              {-1, 1},
                              {12345, -12345},
                              {-32767, 32767},
                              {-32768, 32767},
                              {32767, -32768},
                              {32766, -32766}}) {
        EXPECT_EQ(FlipStickY(c.in), c.out) << c.in;
    }
    struct TriggerCase {
        std::int16_t in;
        std::uint8_t out;
    };
    // Negative input gives 0. The table fits rounding v × 255 / 32767: 64 gives 0.498, so 0; 65
    // gives 0.506, so 1; 16384 gives 127.5, so 128.
    for (const TriggerCase c : {TriggerCase{0, 0},
                                {-1, 0},
                                {-32768, 0},
                                {64, 0},
                                {65, 1},
                                {128, 1},
                                {16384, 128},
                                {32639, 254},
                                {32767, 255}}) {
        EXPECT_EQ(ScaleTrigger(c.in), c.out) << c.in;
    }
}

TEST(Pads, ScriptedSourceConnectsCountsAndReplays) {
    ScriptedPadSource source;
    RawPadState state = Pad(PadButton::Y, 7);
    state.packetNumber = 99;
    // Absent pads leave the caller's record alone, as a failed read does.
    EXPECT_FALSE(source.ReadPad(0, state));
    EXPECT_EQ(state.buttons, PadButton::Y);
    // Indices outside the pad range are refused in the same way.
    EXPECT_FALSE(source.ReadPad(-1, state));
    EXPECT_FALSE(source.ReadPad(4, state));

    source.SetPad(1, Pad(PadButton::A));
    ASSERT_TRUE(source.ReadPad(1, state));
    EXPECT_TRUE(state.connected);
    EXPECT_EQ(state.buttons, PadButton::A);
    const std::uint32_t packet = state.packetNumber;
    // Setting an identical state keeps the packet number, while a changed state, as with B next,
    // advances it.
    source.SetPad(1, Pad(PadButton::A));
    ASSERT_TRUE(source.ReadPad(1, state));
    EXPECT_EQ(state.packetNumber, packet) << "same input, same packet";
    source.SetPad(1, Pad(PadButton::B));
    ASSERT_TRUE(source.ReadPad(1, state));
    EXPECT_NE(state.packetNumber, packet);

    // Queued states are handed out one per read.
    source.QueuePad(0, {Pad(PadButton::A), Pad(0, StickMax), Pad(PadButton::Start)});
    std::uint16_t buttons[4] = {};
    std::int16_t sticks[4] = {};
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(source.ReadPad(0, state));
        buttons[frame] = state.buttons;
        sticks[frame] = state.thumbLX;
    }
    EXPECT_EQ(buttons[0], PadButton::A);
    EXPECT_EQ(sticks[1], StickMax);
    EXPECT_EQ(buttons[2], PadButton::Start);
    EXPECT_EQ(buttons[3], PadButton::Start) << "the last queued state stays";
    // The failed read of pad 0 at the start counts, so the read count includes misses.
    EXPECT_EQ(source.GetReadCount(0), 5) << "one read before the queue, four after";

    source.Disconnect(1);
    state = Pad(PadButton::X);
    // After Disconnect the record is again left untouched, still holding X.
    EXPECT_FALSE(source.ReadPad(1, state));
    EXPECT_EQ(state.buttons, PadButton::X);
}

TEST(Pads, InstalledSourceIsTheOneRead) {
    ScriptedPadSource source;
    // Installing a source makes GetPadSource return it; passing nullptr switches to a different
    // source.
    SetPadSource(&source);
    EXPECT_EQ(&GetPadSource(), &source);
    SetPadSource(nullptr);
    EXPECT_NE(&GetPadSource(), &source);
}

// The controller path through SDL, driven by a software controller; no display needed.
class SdlPadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy video driver lets SDL start without a display. An overwrite flag of 1 replaces
        // any value already set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(StartPlatform(), S_OK);
    }
    void TearDown() override { StopPlatform(); }

    // Pumps events first, so attaches, detaches and input changes reach the source before it
    // reads.
    RawPadState Read(SdlPadSource& source, int index, bool& connected) {
        PumpPlatformEvents();
        RawPadState state;
        connected = source.ReadPad(index, state);
        return state;
    }
};

TEST_F(SdlPadsTest, ControllerTakesPadZeroFromTheKeyboardAndGivesItBack) {
    SdlPadSource source;
    bool connected = false;
    RawPadState state = Read(source, 0, connected);
    // With no controller attached, pad 0 is still connected, driven by the keyboard, while pad 1
    // is not.
    EXPECT_TRUE(connected) << "the keyboard is pad 0";
    Read(source, 1, connected);
    EXPECT_FALSE(connected);

    auto first = std::make_unique<VirtualPad>();
    ASSERT_TRUE(first->IsAttached());
    Read(source, 0, connected); // Plugged in at rest, then moved.
    first->SetButtons(PadButton::A | PadButton::DpadLeft | PadButton::RightShoulder, true);
    first->SetAxis(VirtualAxis::LeftX, -32768);
    first->SetAxis(VirtualAxis::LeftY, -32768); // Pushed fully up.
    first->SetAxis(VirtualAxis::RightX, 32767);
    first->SetAxis(VirtualAxis::RightY, 32767); // Pulled fully down.
    first->SetAxis(VirtualAxis::LeftTrigger, 32767);
    first->SetAxis(VirtualAxis::RightTrigger, 16384);
    state = Read(source, 0, connected);
    ASSERT_TRUE(connected);
    EXPECT_EQ(state.buttons, PadButton::A | PadButton::DpadLeft | PadButton::RightShoulder);
    // Axes go through the conversions tested above. Left Y −32768 flips to StickMax and right Y
    // 32767 to StickMin. Triggers of 32767 and 16384 become 255 and 128.
    EXPECT_EQ(state.thumbLX, StickMin);
    EXPECT_EQ(state.thumbLY, StickMax);
    EXPECT_EQ(state.thumbRX, StickMax);
    EXPECT_EQ(state.thumbRY, StickMin);
    EXPECT_EQ(state.leftTrigger, 255);
    EXPECT_EQ(state.rightTrigger, 128);
    const std::uint32_t packet = state.packetNumber;
    // Reading again with nothing changed keeps the packet number.
    EXPECT_EQ(Read(source, 0, connected).packetNumber, packet) << "nothing moved";

    // A second controller takes the next pad and leaves pad 0 alone.
    VirtualPad second;
    ASSERT_TRUE(second.IsAttached());
    second.SetButtons(PadButton::Y, true);
    state = Read(source, 1, connected);
    ASSERT_TRUE(connected);
    EXPECT_EQ(state.buttons, PadButton::Y);
    // The first controller still owns pad 0.
    EXPECT_EQ(Read(source, 0, connected).buttons,
              PadButton::A | PadButton::DpadLeft | PadButton::RightShoulder);

    first->SetButtons(PadButton::A, false);
    state = Read(source, 0, connected);
    EXPECT_EQ(state.buttons, PadButton::DpadLeft | PadButton::RightShoulder);
    // Releasing A changes the state, so the packet number moves on.
    EXPECT_NE(state.packetNumber, packet);

    // Unplugging the first hands pad 0 back to the keyboard; the second keeps pad 1.
    first.reset();
    // With the first controller gone, pad 0 is the keyboard again, with nothing held and the
    // sticks centred.
    state = Read(source, 0, connected);
    EXPECT_TRUE(connected);
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.thumbLX, 0);
    EXPECT_EQ(Read(source, 1, connected).buttons, PadButton::Y);
    EXPECT_TRUE(connected);
}

TEST_F(SdlPadsTest, ControllerAlreadyPluggedInIsFound) {
    VirtualPad pad;
    ASSERT_TRUE(pad.IsAttached());
    pad.SetButtons(PadButton::Start | PadButton::Back | PadButton::LeftThumb | PadButton::RightThumb, true);
    // The controller is attached and events pumped before the source exists, so the source has to
    // pick up a controller it never saw arrive.
    PumpPlatformEvents();
    SdlPadSource source;
    bool connected = false;
    const RawPadState state = Read(source, 0, connected);
    ASSERT_TRUE(connected);
    EXPECT_EQ(state.buttons,
              PadButton::Start | PadButton::Back | PadButton::LeftThumb | PadButton::RightThumb);
    // Only one controller exists, so pad 2 is not connected.
    Read(source, 2, connected);
    EXPECT_FALSE(connected);
}

TEST_F(SdlPadsTest, SourceLivesThroughAShutdownAndRestart) {
    SdlPadSource source;
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->IsAttached());
    pad->SetButtons(PadButton::B, true);
    bool connected = false;
    // The first read takes in the controller, as in the tests above, and the second sees the B
    // press.
    Read(source, 0, connected);
    EXPECT_EQ(Read(source, 0, connected).buttons, PadButton::B);

    // The controller goes with SDL; nothing is read meanwhile, and no stale handle is touched.
    StopPlatform();
    RawPadState state;
    // With the platform stopped, reads fail and the software controller is detached.
    EXPECT_FALSE(source.ReadPad(0, state));
    EXPECT_FALSE(pad->IsAttached());
    pad.reset();

    ASSERT_EQ(StartPlatform(), S_OK);
    state = Read(source, 0, connected);
    // After the restart the keyboard holds pad 0 again, and a new controller is picked up the same
    // way as before.
    EXPECT_TRUE(connected) << "the keyboard again";
    EXPECT_EQ(state.buttons, 0);
    VirtualPad fresh;
    ASSERT_TRUE(fresh.IsAttached());
    Read(source, 0, connected);
    fresh.SetButtons(PadButton::X, true);
    EXPECT_EQ(Read(source, 0, connected).buttons, PadButton::X);
}

TEST(SdlPads, NothingIsReadBeforeStartUp) {
    // Stopping first makes the result independent of earlier tests. Every index below PadCount
    // must then read false.
    StopPlatform();
    SdlPadSource source;
    RawPadState state;
    for (int index = 0; index < PadSource::PadCount; ++index) {
        EXPECT_FALSE(source.ReadPad(index, state)) << index;
    }
}

TEST(SdlPads, SourceMayOutliveTheShutdown) {
    // As the process-wide source does: made after start-up, destroyed after SDL has quit.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(StartPlatform(), S_OK);
    auto source = std::make_unique<SdlPadSource>();
    VirtualPad pad;
    PumpPlatformEvents();
    RawPadState state;
    EXPECT_TRUE(source->ReadPad(0, state));
    StopPlatform();
    // Once StopPlatform has run, the source reads false. It is then destroyed with SDL already
    // shut down.
    EXPECT_FALSE(source->ReadPad(0, state));
    source.reset();
}

} // namespace
} // namespace tessera::platform
