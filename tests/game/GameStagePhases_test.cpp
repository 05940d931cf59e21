// The phases of the play stage, frame by frame on small fixture stages.

#include "tests/game/GameStageTestSupport.h"

#include "framework/Utilities.h"
#include "framework/GameObjectGroup.h"
#include "game/AlterPlayer.h"
#include "game/FixedBoxManager.h"
#include "game/GameStageStates.h"
#include "game/MyLookAtCamera.h"
#include "game/Player.h"
#include "render/Camera.h"
#include "game/NumberSprite.h"
#include "game/PhaseMoveObject.h"
#include "platform/Pads.h"
#include "render/BasicPNTDraw.h"

#include <algorithm>

namespace tessera {
namespace {

using SoundList = std::vector<std::wstring>;
using platform::PadButton::A;
using platform::PadButton::Start;

class GameStagePhases : public testing::GameStageTest {};

TEST_F(GameStagePhases, CreateLeavesTheOperationPhaseWithTheFirstAlterSelected) {
    Play(testing::kOneAlterStage);
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    EXPECT_EQ(m_Stage->GetPreviousStateName(), PhaseName::NotStarted);
    EXPECT_EQ(m_Stage->GetAlterCount(), 1);
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 1);
    EXPECT_EQ(m_Stage->GetFieldExtent(), Vector3(5, 1, 1));
    // The stage music, again as the operation phase begins, then the selection of alter 1.
    EXPECT_EQ(Sounds(), (SoundList{L"+D_BGM_WAV 255 0.50", L"+D_BGM_WAV 255 0.50", L"+CHANGE_WAV 0 1.00",
                                   L"-TITLEBGM_WAV"}));

    // Objects update before the stage: in the first frame they see the new phase and the old name.
    std::vector<std::wstring> seen;
    const auto probe = AddProbe();
    probe->m_OnUpdate = [&] {
        seen.push_back(m_Stage->GetStateName() + L"/" + m_Stage->GetPreviousStateName());
    };
    Step();
    Step();
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"OperationPhaseState/hoge",
                                               L"OperationPhaseState/OperationPhaseState"}));
}

TEST_F(GameStagePhases, WithoutAltersTheMainBallIsSelectedSilentlyAndAStartsTheRun) {
    Play(testing::kNoAlterStage);
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 0);
    EXPECT_EQ(Sounds(), (SoundList{L"+D_BGM_WAV 255 0.50", L"+D_BGM_WAV 255 0.50", L"-TITLEBGM_WAV"}));
    ForgetSounds();
    Step(A);
    EXPECT_EQ(Phase(), PhaseName::ExecutionPhaseState);
    EXPECT_EQ(Sounds(), (SoundList{L"+EXECUTION_WAV 255 0.60", L"-OPERATION_WAV", L"-D_BGM_WAV"}));
}

TEST_F(GameStagePhases, AnIdleRecordingEndsOnThe1801stFrameAndTheNextPlayerFollowsASecondLater) {
    Play(testing::kOneAlterStage);
    ForgetSounds();
    Step(A);
    ASSERT_EQ(Phase(), PhaseName::RecordingState);
    EXPECT_EQ(Sounds(), (SoundList{L"+OPERATION_WAV 255 0.60", L"-EXECUTION_WAV", L"-D_BGM_WAV"}));
    // The clock waits behind the start banner: it has taken two steps when control comes back.
    WaitOutBanner();
    ASSERT_EQ(m_Stage->GetPhaseTime(), 1.0f / 60.0f + 1.0f / 60.0f);
    // 1800 float steps of 1/60 come to 29.9997, not above 30.
    for (int frame = 3; frame <= 1800; ++frame) {
        Step();
        ASSERT_EQ(Phase(), PhaseName::RecordingState) << frame;
    }
    ForgetSounds();
    Step();
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    EXPECT_GT(m_Stage->GetPhaseTime(), 30.0f);
    EXPECT_EQ(Sounds(), (SoundList{L"+D_BGM_WAV 255 0.50", L"-EXECUTION_WAV", L"-OPERATION_WAV",
                                   L"+D_BGM_WAV 255 0.50"}));
    // The delay of one second runs out in the 61st frame of 0.0166666 s.
    ForgetSounds();
    EXPECT_EQ(FramesUntil([&] { return m_Stage->GetPlayerNumber() != 1; }), 61);
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 0);
    EXPECT_EQ(Sounds(), SoundList{L"+CHANGE_WAV 0 1.00"});
}

// The game runs whole 1/60 s updates whatever the drawn frames, and pad 0 is read once a frame.
TEST_F(GameStagePhases, APressInAFrameOfThreeUpdatesStartsOneRecording) {
    Play(testing::kOneAlterStage);
    ForgetSounds();
    Game().Press(A, Game().GetFrame() + 1);
    ASSERT_EQ(Game().RunSeconds(3.0 / 60.0), 3);
    // The recording's second update does not end it on the same press, nor does the third start
    // the next one.
    EXPECT_EQ(Phase(), PhaseName::RecordingState);
    EXPECT_EQ(Sounds(), (SoundList{L"+OPERATION_WAV 255 0.60", L"-EXECUTION_WAV", L"-D_BGM_WAV"}));
    for (const auto& record : Game().Messages()) {
        EXPECT_NE(record.message, StageMessage::ChangeNextPlayer);
    }
    const auto alter = m_Stage->GetSharedObjectGroup(GroupName::Players)->GetMembers()[1].lock();
    ASSERT_TRUE(alter);
    // The alter sees the phase in the second update and takes its first sample in the third.
    EXPECT_EQ(std::static_pointer_cast<AlterPlayer>(alter)->RecordedPositions.size(), 1u);
}

TEST_F(GameStagePhases, AFrameTooShortForAnUpdateHandsItsPressToTheNextAndAStallRunsSix) {
    Play(testing::kOneAlterStage);
    Step();
    // 0.2 ms after the last frame: no update; A goes down in it and is up again in the next.
    Game().Press(A, Game().GetFrame() + 1);
    EXPECT_EQ(Game().RunSeconds(0.0002), 0);
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    EXPECT_EQ(Game().RunSeconds(1.0 / 60.0), 1);
    EXPECT_EQ(Phase(), PhaseName::RecordingState);
    // A stall of two seconds counts as a tenth: six updates, each recording its sample.
    Step();
    const auto alter = std::static_pointer_cast<AlterPlayer>(
        m_Stage->GetSharedObjectGroup(GroupName::Players)->GetMembers()[1].lock());
    const std::size_t samples = alter->RecordedPositions.size();
    const std::uint32_t update = Game().GetApp().GetFrameTime().m_Index;
    EXPECT_EQ(Game().RunSeconds(2.0), 6);
    EXPECT_EQ(Game().GetApp().GetFrameTime().m_Index, update + 6);
    EXPECT_EQ(alter->RecordedPositions.size(), samples + 6);
    EXPECT_EQ(Game().GetApp().GetFrameSeconds(), 0.0166666f);
}

TEST_F(GameStagePhases, APressedAsTheRecordingTimesOutEndsItOnce) {
    Play(testing::kOneAlterStage);
    Step(A);
    WaitOutBanner();
    Run(1798);
    Step(A);
    ASSERT_EQ(Phase(), PhaseName::OperationPhaseState);
    ForgetSounds();
    Run(120);
    // One step from alter 1 to the main ball; a second would have come back to alter 1.
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 0);
    EXPECT_EQ(Sounds(), SoundList{L"+CHANGE_WAV 0 1.00"});
}

TEST_F(GameStagePhases, ARecordingEndedByAHandsOnToTheNextPlayer) {
    Play(testing::kTwoAlterStage);
    Step(A);
    WaitOutBanner();
    Run(8);
    ForgetSounds();
    Step(A);
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    EXPECT_NEAR(m_Stage->GetPhaseTime(), 11.0f / 60.0f, 1e-6f);
    EXPECT_EQ(Sounds(), (SoundList{L"-EXECUTION_WAV", L"-OPERATION_WAV", L"+D_BGM_WAV 255 0.50"}));
    Run(61);
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 2);
}

TEST_F(GameStagePhases, TheRunCountsUpInColourAndEndsByTimeOnThe1801stFrame) {
    Play(testing::kNoAlterStage);
    Step(A);
    const auto digit = [&](const wchar_t* key) { return m_Stage->GetSharedGameObject<NumberSprite>(key); };
    // Shown from the start of the run, reading 30.00 until its first step.
    EXPECT_TRUE(digit(SharedKey::TimeNumber_10)->IsDrawEnabled());
    EXPECT_EQ(digit(SharedKey::TimeNumber_10)->Digit, 3);
    Step();
    EXPECT_EQ(digit(SharedKey::TimeNumber_10)->Digit, 0);
    EXPECT_EQ(digit(SharedKey::TimeNumber_001)->Digit, 1);
    EXPECT_EQ(digit(SharedKey::TimeNumber_1)->Color, ColorRGBA(1, 1, 1, 1));
    WaitOutBanner();
    // 20 s white, 22 s yellow, from 25 s a red pulse.
    Run(60 * 22 - 2);
    EXPECT_EQ(digit(SharedKey::TimeNumber_1)->Color, ColorRGBA(1, 1, 0, 1));
    Run(60 * 4);
    const float d = 30.0f - m_Stage->GetPhaseTime();
    const float c = 0.5f + 0.25f * std::cos(10.0f * d);
    EXPECT_EQ(digit(SharedKey::TimeNumber_1)->Color, ColorRGBA(1, c, c, 1));
    Run(1800 - 60 * 26);
    ASSERT_EQ(Phase(), PhaseName::ExecutionPhaseState);
    ForgetSounds();
    Step();
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    EXPECT_FALSE(digit(SharedKey::TimeNumber_10)->IsDrawEnabled());
    EXPECT_EQ(Sounds(), (SoundList{L"+D_BGM_WAV 255 0.50", L"+OPERATION_WAV 255 0.60", L"-EXECUTION_WAV"}));
}

// The updates a float sum of the step takes, from 0, until the sum is done.
template <typename Done> std::uint32_t UpdatesUntil(float step, Done done) {
    std::uint32_t updates = 0;
    float sum = 0.0f;
    do {
        sum += step;
        ++updates;
    } while (!done(sum));
    return updates;
}

// tests/bench/run_length.sh times this music in the real game at other frame rates.
TEST_F(GameStagePhases, ARunThatTimesOutKeepsItsMusicFor1924Updates) {
    Play(testing::kNoAlterStage);
    Step(A);
    const std::uint32_t start = Game().GetFrame();
    ASSERT_EQ(Game().FramesOfSound(L"EXECUTION_WAV"), std::vector<std::uint32_t>{start});
    const std::uint32_t stop = Game().RunUntil(
        [&] { return !Game().FramesOfSound(L"EXECUTION_WAV", SoundRequest::Kind::Stop).empty(); }, 3000);

    // Each update after the press either lies under the banner's lock or steps the run's clock.
    // The banner starts in the next update, and its lock covers as many updates as its action
    // runs: the lock it posts in its first update reaches the stage in its second (the clock still
    // steps in the first), and the unlock it posts in the update after the action's last reaches
    // the stage one update later. The action plays the parts of its move and scale tracks in turn,
    // each until its frame times, summed from 0, reach its length; a part of no length (the jump to
    // the right edge at full size) takes one update. The longer track ends the action.
    const float frameSeconds = Game().GetApp().GetFrameSeconds();
    const auto updatesOf = [&](float seconds) {
        return UpdatesUntil(frameSeconds, [seconds](float played) { return played >= seconds; });
    };
    const std::uint32_t banner =
        std::max(1 + updatesOf(PhaseMoveObject::SlideInSeconds),
                 1 + updatesOf(PhaseMoveObject::FullSizeSeconds) + updatesOf(PhaseMoveObject::ShrinkSeconds));
    // The clock adds its step from 0, and the step that takes it past its limit ends the run.
    const std::uint32_t clock =
        UpdatesUntil(PhaseClock::Step, [](float time) { return time > PhaseClock::Limit; });
    EXPECT_EQ(stop - start, banner + clock);
    EXPECT_EQ(banner + clock, 1924u) << "the updates tests/bench/run_length.sh times";
}

TEST_F(GameStagePhases, TheClearPostsOneResultAtTheEndOfItsFadeOut) {
    Play(testing::kNoAlterStage, 3);
    Run(60); // the opening fade-in is over
    Step(A);
    WaitOutBanner();
    Run(747);
    // The goal keeps asking for the clear while the ball stays on it; the ball, on the goal,
    // counts no miss for the run's end.
    const auto ball =
        std::dynamic_pointer_cast<Player>(m_Stage->GetSharedObjectGroup(GroupName::Players)->at(0));
    const auto goal = AddProbe();
    goal->m_OnLateUpdate = [&] {
        if (ball->GetStateName() != L"GoalState") {
            ball->GetStateMachine()->ChangeState(GoalState::Instance());
        }
        m_Stage->GoStageClear();
    };
    Step();
    ASSERT_EQ(Phase(), PhaseName::StageClear);
    const float playTime = m_Stage->GetPhaseTime();
    m_Stage->SetMissCount(2);
    ForgetSounds();
    EXPECT_EQ(FramesUntil([&] { return !Game().SceneMessages().empty(); }), 51);
    EXPECT_EQ(Panel()->Color.a, 1.0f);
    EXPECT_EQ(Game().SceneMessages(),
              std::vector<std::wstring>{L"ToResult,3," + FloatToWString(playTime) + L",2"});
    EXPECT_NEAR(playTime, 12.5f, 1e-4f);
    EXPECT_EQ(Sounds(), (SoundList{L"-EXECUTION_WAV", L"-OPERATION_WAV"}));
    Run(30);
    EXPECT_EQ(Game().SceneMessages().size(), 1u);
    // A failure once the clear has begun changes nothing.
    m_Stage->GoStageFailed();
    EXPECT_EQ(Phase(), PhaseName::StageClear);
}

TEST_F(GameStagePhases, AFailureFadesOutRespawnsFadesInAndRestoresTheItems) {
    Play(testing::kOneAlterStage);
    const auto player = AddProbe(GroupName::Players);
    const auto item = AddProbe(GroupName::Items);
    item->SetUpdateEnabled(false);
    item->SetDrawEnabled(false);
    m_Scene->ItemCount = 2;
    Run(60);
    Step(A);
    Run(100);
    ForgetSounds();
    m_Stage->GoStageFailed();
    EXPECT_EQ(Phase(), PhaseName::StageFailed);
    EXPECT_FALSE(player->IsDrawEnabled());
    EXPECT_TRUE(player->IsUpdateEnabled());
    EXPECT_EQ(m_Scene->ItemCount, 0u);
    EXPECT_EQ(Sounds(), (SoundList{L"-EXECUTION_WAV", L"-OPERATION_WAV"}));

    // A second cause of the same failure, in the frame the fade-out ends (after the panel's update):
    // a bullet hitting the hidden players.
    const auto shooter = AddProbe();
    Vector3 armAtFadeOutEnd;
    Vector3 followedAtFadeOutEnd;
    shooter->m_OnLateUpdate = [&] {
        if (Panel()->PrevFadingOut && !Panel()->FadingOut) {
            m_Stage->GoStageFailed();
            const auto camera = std::dynamic_pointer_cast<MyLookAtCamera>(m_Stage->GetMainCamera());
            armAtFadeOutEnd = camera->GetEye() - camera->GetAt();
            followedAtFadeOutEnd =
                camera->GetAt() - camera->GetTargetObject()->GetComponent<Transform>()->GetPosition() * 0.2f;
        }
    };
    m_Stage->GetMainCamera()->SetEye(Vector3(3, 4, 5));
    EXPECT_EQ(FramesUntil([&] { return !player->m_Events.empty(); }), 52);
    // The camera went back to where it looks from at the start: eye (0, 5, -8), at the origin. In
    // the same frame it takes its first step after the selected alter, which keeps that arm.
    EXPECT_NEAR((armAtFadeOutEnd - Vector3(0, 5, -8)).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR(followedAtFadeOutEnd.Length(), 0.0f, 1e-5f);
    EXPECT_EQ(player->m_Events, std::vector<std::wstring>{ObjectMessage::Respawn});
    // The fade-in from black takes 50 frames; the rise to black took 51 (float steps of 0.02).
    EXPECT_EQ(FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; }), 50);
    EXPECT_TRUE(item->IsUpdateEnabled());
    EXPECT_TRUE(item->IsDrawEnabled());
    EXPECT_EQ(Panel()->Color.a, 0.0f);
    // The recordings stay and so does the selection.
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 1);
    Run(10);
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
}

TEST_F(GameStagePhases, TheBlocksAreTintedByPhase) {
    Play(testing::kOneAlterStage);
    std::shared_ptr<BasicPNTDraw> draw;
    for (const auto& object : m_Stage->GetGameObjectVec())
        if (std::dynamic_pointer_cast<FixedBoxManager>(object))
            draw = object->GetComponent<BasicPNTDraw>();
    ASSERT_TRUE(draw);
    const ColorRGBA execution(1.0f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(draw->GetDiffuse(), execution);
    Step();
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f));
    // The blocks update before the stage, so they change colour a frame after the phase.
    Step(A);
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f));
    Step();
    EXPECT_EQ(draw->GetDiffuse(), ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f));
    WaitOutBanner();
    Step(A);
    // The end banner holds control past the selection of the main ball a second later.
    WaitOutBanner();
    ASSERT_EQ(m_Stage->GetPlayerNumber(), 0);
    Step(A);
    Step();
    EXPECT_EQ(draw->GetDiffuse(), execution);
}

} // namespace
} // namespace tessera
