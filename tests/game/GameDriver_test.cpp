// The driver every game test runs on: its pad script, its logs and its phase hook.

#include "tests/support/GameDriver.h"

#include "framework/App.h"
#include "framework/AudioResource.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "platform/Pads.h"

#include <gtest/gtest.h>

namespace tessera::testing {
namespace {

// A stage with a phase of its own that copies pad 0 into its log and posts and plays on cue.
class ScriptedStage : public TestStage {
public:
    void Create() override {
        TestStage::Create();
        App::GetApp()->RegisterAudioResource(L"SELECT_WAV", L"media\\Sounds\\Select.wav");
        AddComponent<MultiSoundEffect>()->AddAudioResource(L"SELECT_WAV");
    }
    void Update() override {
        const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
        // A disconnected frame is logged as 0xFFFF so it cannot be mistaken for a connected pad
        // with nothing pressed.
        m_Pressed.push_back(pad.bConnected ? pad.wPressedButtons : 0xFFFF);
        m_StickY.push_back(pad.fThumbLY);
        // On A the stage plays a sound at volume 0.75 with no loop, posts a message to the scene
        // at once and one to itself half a second later.
        if (pad.wPressedButtons & platform::PadButton::A) {
            m_Phase = L"Pressed";
            GetComponent<MultiSoundEffect>()->Start(L"SELECT_WAV", 0, 0.75f);
            QueueEvent(0.0f, GetThis<Stage>(), App::GetApp()->GetSceneBase(), L"ToNowhere,1");
            QueueEvent(0.5f, GetThis<Stage>(), GetThis<Stage>(), L"Later");
        }
    }
    const std::wstring& GetPhase() const { return m_Phase; }

    std::wstring m_Phase = L"Waiting";
    std::vector<std::uint16_t> m_Pressed = {};
    std::vector<float> m_StickY = {};
};

class GameDriverSelfTest : public GameDriverTest {};

TEST_F(GameDriverSelfTest, TheScriptGivesPadZeroPerFrameWithThePadsOwnEdges) {
    const auto stage = Game().MakeStage<ScriptedStage>();
    // The log starts at frame 1, so index 1 is frame 2: A goes down there and is still held in
    // frame 3, where only B is new.
    Game().Press(platform::PadButton::A, 2, 3);
    Game().Press(platform::PadButton::B, 3);
    Game().Stick(0, -32768, 4, 2);
    Game().Disconnect(6);
    Game().Run(7);
    EXPECT_EQ(Game().GetFrame(), 7u);
    // Pressed in the first frame of a hold only; a disconnected frame reads as 0xFFFF here.
    const std::vector<std::uint16_t> pressed = {
        0, platform::PadButton::A, platform::PadButton::B, 0, 0, 0xFFFF, 0};
    EXPECT_EQ(stage->m_Pressed, pressed);
    // Index 3 is frame 4, where a stick of -32768 reads as -1; frame 3 still reads 0.
    EXPECT_EQ(stage->m_StickY[3], -1.0f);
    EXPECT_EQ(stage->m_StickY[2], 0.0f);
    EXPECT_EQ(Game().PadAt(3).buttons, platform::PadButton::A | platform::PadButton::B);
    EXPECT_FALSE(Game().PadAt(6).connected);
    // Running to a frame already passed runs nothing and leaves the frame count at 7.
    Game().RunTo(5);
    EXPECT_EQ(Game().GetFrame(), 7u);
}

TEST_F(GameDriverSelfTest, TheLogsHoldMessagesSoundsAndTheStageOfEveryFrame) {
    Game().MakeStage<ScriptedStage>();
    Game().AddPhaseReader(ReadPhaseOf<ScriptedStage>(&ScriptedStage::GetPhase));
    Game().Press(platform::PadButton::A, 3);
    // The sound is first logged in frame 3, the frame of the press.
    EXPECT_EQ(Game().RunUntil([&] { return !Game().Sounds().empty(); }), 3u);
    Game().Run(40);

    EXPECT_EQ(Game().SceneMessages(), std::vector<std::wstring>{L"ToNowhere,1"});
    EXPECT_EQ(Game().FrameOf(L"ToNowhere,1"), 3u);
    EXPECT_EQ(Game().FrameOf(L"ToNowhere,1", EventStep::Delivered), 4u);
    // Only a whole message matches; 0 stands for no such message.
    EXPECT_EQ(Game().FrameOf(L"ToNowhere"), 0u);
    // Half a second of 60 Hz frames, as the step timer measures them.
    std::uint32_t later = 0;
    for (const auto& record : Game().Messages()) {
        if (record.message == L"Later" && record.step == EventStep::Delivered) {
            later = record.frame;
            EXPECT_EQ(record.receiver, L"ScriptedStage");
            EXPECT_FALSE(record.toScene);
        }
    }
    // Posted in frame 3 and delivered 31 frames later.
    EXPECT_EQ(later, 3u + 31u);

    EXPECT_EQ(Game().FramesOfSound(L"SELECT_WAV"), std::vector<std::uint32_t>{3});
    EXPECT_TRUE(Game().Started(L"SELECT_WAV", 3));
    ASSERT_TRUE(Game().FirstStart(L"SELECT_WAV"));
    EXPECT_EQ(Game().FirstStart(L"SELECT_WAV")->volume, 0.75f);
    EXPECT_EQ(Game().FirstStart(L"SELECT_WAV")->loopCount, 0u);

    // Frames 1 to 3 up to the sound, then 40 more.
    EXPECT_EQ(Game().Frames().size(), 43u);
    EXPECT_EQ(Game().StageAt(1), L"ScriptedStage");
    EXPECT_EQ(Game().PhaseAt(2), L"Waiting");
    EXPECT_EQ(Game().PhaseAt(3), L"Pressed");
    EXPECT_EQ(Game().StageAt(44), L"");
}

TEST_F(GameDriverSelfTest, AStageNoReaderKnowsHasNoPhase) {
    Game().MakeStage<TestStage>();
    Game().Run(1);
    EXPECT_EQ(Game().StageAt(1), L"TestStage");
    // With no reader for TestStage, its phase reads as the empty text.
    EXPECT_EQ(Game().PhaseAt(1), L"");
}

} // namespace
} // namespace tessera::testing
