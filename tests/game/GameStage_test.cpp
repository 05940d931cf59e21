// The play stage's set-up, its messages, the selection, the time digits and the in-play pause.

#include "tests/game/GameStageTestSupport.h"

#include "framework/MultiView.h"
#include "game/GoalObject.h"
#include "game/MyLookAtCamera.h"
#include "game/NumberSprite.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/View.h"

namespace tessera {
namespace {

using SoundList = std::vector<std::wstring>;
using Messages = std::vector<std::wstring>;
using platform::PadButton::A;
using platform::PadButton::Start;

class GameStageSetUp : public testing::GameStageTest {};

// The eye sits 5 up and 8 back along -z from the origin it looks at. The light runs along the same
// (1, -1, 1) that the drawing test uses to place the block's shadow.
TEST_F(GameStageSetUp, TheViewLooksAtTheFieldFromBehind) {
    Play(testing::kNoAlterStage);
    const auto camera = m_Stage->GetMainCamera();
    EXPECT_EQ(camera->GetEye(), Vector3(0, 5, -8));
    EXPECT_EQ(camera->GetAt(), Vector3(0, 0, 0));
    const auto game = std::dynamic_pointer_cast<MyLookAtCamera>(camera);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetToTargetLerp(), 0.2f);
    EXPECT_EQ(m_Stage->GetMainLight()->GetDirection(), Vector3(1, -1, 1).Normalized());
    EXPECT_EQ(m_Stage->GetComponent<MultiView>()->GetView(0)->GetBackgroundColor(), ColorRGBA(0, 0, 0, 0));
}

// Uses its own driver rather than the fixture because the stage must come from the scene's ToGame
// message, not from MakeStage. Clearing the folder first leaves stage 2 as the only file, so
// asking for stage 1 must fall through to it.
TEST(GameStageRoute, ToGameOpensThePlayStageOfTheStage) {
    testing::GameDriver game;
    std::filesystem::remove_all(game.GetMediaFolder() / "GameStage");
    game.WriteMediaFile("GameStage/GameStage_2.csv", testing::kNoAlterStage);
    const auto scene = game.StartGame();
    scene->Mode = GameMode::ArcadeMode;
    QueueEvent(0.0f, nullptr, scene, MessageWithStage(SceneMessage::ToGame, 1));
    game.Run(1);
    // Stage 1 does not exist; the next one that does is played.
    const auto stage = std::dynamic_pointer_cast<GameStage>(scene->GetActiveStage());
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->GetStageNumber(), 2u);
    // The driver's record for frame 1 shows which stage was active and what phase it was in once
    // the message was handled.
    EXPECT_EQ(game.StageAt(1), L"GameStage");
    EXPECT_EQ(game.PhaseAt(1), PhaseName::OperationPhaseState);
}

// Arcade and select read the plain name, while trial and tutorial add their mode to it. Each
// case's file holds three alters, so a count of three shows the file at that mode's path was read.
TEST_F(GameStageSetUp, TheStageFileFollowsTheMode) {
    const struct {
        const wchar_t* mode;
        const char* file;
    } cases[] = {
        {GameMode::ArcadeMode, "GameStage/GameStage_4.csv"},
        {GameMode::SelectMode, "GameStage/GameStage_4.csv"},
        {GameMode::TrialMode, "GameStage/GameStage_Trial_4.csv"},
        {GameMode::TutorialMode, "GameStage/GameStage_Tutorial_4.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_Scene->Mode = c.mode;
        Game().WriteMediaFile(c.file, "0,floor\n1,alter,alter,alter\n");
        m_Stage = Game().MakeStage<GameStage>(4u);
        EXPECT_EQ(m_Stage->GetAlterCount(), 3);
        // Removing the file after each case keeps a later case from passing on a file an earlier
        // case left behind.
        std::filesystem::remove(Game().GetMediaFolder() / c.file);
    }
}

// The failure must come out as the exception, whose text names the missing path with backslashes
// and then the method. ADD_FAILURE catches a build that throws nothing.
TEST_F(GameStageSetUp, AMissingStageFileEndsInTheErrorBox) {
    std::filesystem::remove_all(Game().GetMediaFolder() / "GameStage");
    try {
        Game().MakeStage<GameStage>(7u);
        ADD_FAILURE() << "no exception";
    } catch (const BaseException& e) {
        EXPECT_EQ(
            e.GetText(),
            L"CSVファイルがありません。\r\nmedia\\GameStage\\GameStage_7.csv\r\nGameStage::CreateCSVField()");
    }
}

TEST_F(GameStageSetUp, TheFieldBuildsItsObjectsAndCountsItsItems) {
    // Zeroing the total first means the three score cells of this field are the only items
    // counted.
    m_Scene->ItemTotal = 0;
    Play("0,floor,floor,floor\n1,score,player,score\n1,goal,score\n");
    EXPECT_EQ(m_Scene->ItemTotal, 3u);
    std::vector<Vector3> goals;
    // Every GoalObject on the stage is collected, so a second goal or a missing one fails the
    // comparison.
    for (const auto& object : m_Stage->GetGameObjectVec())
        if (std::dynamic_pointer_cast<GoalObject>(object))
            goals.push_back(object->GetComponent<Transform>()->GetPosition());
    EXPECT_EQ(goals, std::vector<Vector3>{Vector3(2, 1, 1)});
    for (const wchar_t* group : {GroupName::FixedBox, GroupName::Players, GroupName::Items})
        EXPECT_TRUE(m_Stage->GetSharedObjectGroup(group, false)) << platform::WideToUtf8(group);
}

// The five sprites are tens, ones, the point, tenths and hundredths, and the point always reads
// 10. For example, 7.25 gives 0, 7, 10, 2, 5, and 30.0 gives 3, 0, 10, 0, 0.
TEST_F(GameStageSetUp, TheTimeDigitsReadTensOnesPointTenthsAndHundredths) {
    Play(testing::kNoAlterStage);
    const wchar_t* keys[] = {SharedKey::TimeNumber_10, SharedKey::TimeNumber_1, SharedKey::TimeNumber_0,
                             SharedKey::TimeNumber_01, SharedKey::TimeNumber_001};
    const auto digits = [&] {
        std::vector<int> read;
        for (const wchar_t* key : keys)
            read.push_back(m_Stage->GetSharedGameObject<NumberSprite>(key)->Digit);
        return read;
    };
    // Hidden until the run.
    for (const wchar_t* key : keys)
        EXPECT_FALSE(m_Stage->GetSharedGameObject<NumberSprite>(key)->IsDrawEnabled());
    // The colour is the same in every call and only the time changes, so the digits follow the
    // time alone.
    m_Stage->SetTimeDisplay(25.5f, true, ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(digits(), (std::vector<int>{2, 5, 10, 5, 0}));
    m_Stage->SetTimeDisplay(30.0f, true, ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(digits(), (std::vector<int>{3, 0, 10, 0, 0}));
    m_Stage->SetTimeDisplay(7.25f, false, ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(digits(), (std::vector<int>{0, 7, 10, 2, 5}));
}

// The digit stays hidden in the opening frames. It is checked a frame after A is pressed, and then
// shows 1 for the one alter in its pale blue.
TEST_F(GameStageSetUp, TheAltersNumberShowsOnlyWhileRecording) {
    Play(testing::kOneAlterStage);
    const auto digit = m_Stage->GetSharedGameObject<NumberSprite>(SharedKey::PlayerNumber);
    Step();
    EXPECT_FALSE(digit->IsDrawEnabled());
    Step(A);
    Step();
    EXPECT_TRUE(digit->IsDrawEnabled());
    EXPECT_EQ(digit->Digit, 1);
    EXPECT_EQ(digit->Color, ColorRGBA(0.85f, 0.85f, 1.0f, 1.0f));
}

class GameStageMessages : public testing::GameStageTest {};

// Selection starts on alter 1 of the two, so three steps read 2, 0, 1, and each step plays one
// sound.
TEST_F(GameStageMessages, TheSelectionStepsThroughTheAltersToTheMainBallAndWraps) {
    Play(testing::kTwoAlterStage);
    ForgetSounds();
    std::vector<int> selected;
    for (int i = 0; i < 3; ++i) {
        Post(StageMessage::ChangeNextPlayer);
        Step();
        selected.push_back(m_Stage->GetPlayerNumber());
    }
    EXPECT_EQ(selected, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Sounds().size(), 3u);
    // Two in one frame take two steps.
    Post(StageMessage::ChangeNextPlayer);
    Post(StageMessage::ChangeNextPlayer);
    Step();
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 0);
    // Out-of-range numbers wrap: below zero goes to the last alter (2), and above the last goes to
    // the main ball (0), not 7 modulo 3.
    m_Stage->SetPlayerNumber(-1);
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 2);
    m_Stage->SetPlayerNumber(7);
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 0);
}

// With no alters, every number, whether set directly or stepped to, lands on 0. No selection sound
// is played.
TEST_F(GameStageMessages, WithoutAltersEveryNumberSelectsTheMainBallSilently) {
    Play(testing::kNoAlterStage);
    ForgetSounds();
    m_Stage->SetPlayerNumber(-1);
    m_Stage->SetPlayerNumber(1);
    Post(StageMessage::ChangeNextPlayer);
    Step();
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 0);
    EXPECT_EQ(Sounds(), SoundList{});
}

// Messages from one frame apply in the order posted, so the last one wins: lock then unlock leaves
// control on, and unlock then lock leaves it off.
TEST_F(GameStageMessages, LocksAndUnlocksTakeEffectInTheOrderPosted) {
    Play(testing::kNoAlterStage);
    Post(StageMessage::ControlLock);
    Post(StageMessage::ControlUnlock);
    Step();
    EXPECT_TRUE(m_Stage->IsControlEnabled());
    Post(StageMessage::ControlUnlock);
    Post(StageMessage::ControlLock);
    Step();
    EXPECT_FALSE(m_Stage->IsControlEnabled());
    // While locked, A starts nothing and START opens no pause.
    Step(A);
    Step(Start);
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    EXPECT_FALSE(m_Stage->IsPaused());
}

// A shot message with three numbers, or with none, fires nothing. Only the full
// position-and-direction message plays the bullet sound, once, with no loops.
TEST_F(GameStageMessages, AShotNeedsAllSixNumbers) {
    Play(testing::kNoAlterStage);
    ForgetSounds();
    Post(L"CreateShotEvent,1.000000,2.000000,3.000000,");
    Post(L"CreateShotEvent");
    Step();
    EXPECT_EQ(Sounds(), SoundList{});
    Post(ShotMessage(Vector3(1, 2, 3), Vector3(0, 0, -2)));
    Step();
    EXPECT_EQ(Sounds(), SoundList{L"+BULLET_WAV 0 1.00"});
}

// Near misses are all dropped: a plural, a lower-case name, an unknown name, an empty message and
// bare commas. The selection stays on alter 1 and control stays on.
TEST_F(GameStageMessages, OtherMessagesAreIgnored) {
    Play(testing::kOneAlterStage);
    for (const wchar_t* message : {L"ChangeNextPlayers", L"controllock", L"CreateMarkEvent", L"", L",,"})
        Post(message);
    Step();
    EXPECT_EQ(m_Stage->GetPlayerNumber(), 1);
    EXPECT_TRUE(m_Stage->IsControlEnabled());
}

class GameStagePause : public testing::GameStageTest {};

// A starts the recording, and once its banner lets go, 30 frames pass before the pause so the
// phase clock has a non-zero value to freeze.
TEST_F(GameStagePause, StartFreezesThePlayersAndThePhaseClockAndStopsTheMusic) {
    Play(testing::kOneAlterStage);
    const auto player = AddProbe(GroupName::Players);
    Run(60);
    Step(A);
    WaitOutBanner();
    Run(30);
    const float recorded = m_Stage->GetPhaseTime();
    ForgetSounds();
    Step(Start);
    EXPECT_TRUE(m_Stage->IsPaused());
    // The probe joined the Players group, so its update flag shows what the pause does to every
    // player.
    EXPECT_FALSE(player->IsUpdateEnabled());
    EXPECT_EQ(Sounds(), (SoundList{L"-EXECUTION_WAV", L"-OPERATION_WAV", L"-D_BGM_WAV"}));
    for (const auto& member : m_Stage->GetSharedObjectGroup(GroupName::PauseUI)->GetMembers())
        EXPECT_TRUE(member.lock()->IsDrawEnabled());
    // The overlay darkens to three quarters in 38 frames and stays there.
    EXPECT_EQ(FramesUntil([&] { return Panel()->Color.a == 0.75f; }), 38);
    Run(100);
    EXPECT_EQ(Panel()->Color.a, 0.75f);
    EXPECT_EQ(m_Stage->GetPhaseTime(), recorded);
    EXPECT_EQ(Phase(), PhaseName::RecordingState);
    // The pause keeps control locked, so START does not close it.
    EXPECT_FALSE(m_Stage->IsControlEnabled());
    Step(Start);
    EXPECT_TRUE(m_Stage->IsPaused());
}

TEST_F(GameStagePause, ResumeRestoresTheMusicOfThePhaseAndTheFlags) {
    const struct {
        const char* field;
        std::uint16_t before; // the buttons that bring the phase
        bool afterBanner;     // paused once the phase's banner has let go
        const wchar_t* phase;
        SoundList music;
    } cases[] = {
        {testing::kOneAlterStage, 0, false, PhaseName::OperationPhaseState, {L"+D_BGM_WAV 255 0.50"}},
        {testing::kOneAlterStage,
         A,
         false,
         PhaseName::RecordingState,
         {L"+OPERATION_WAV 255 0.60", L"-EXECUTION_WAV"}},
        {testing::kNoAlterStage,
         A,
         true,
         PhaseName::ExecutionPhaseState,
         {L"+EXECUTION_WAV 255 0.60", L"-OPERATION_WAV"}},
    };
    // The time digits as a number of hundredths; -1 while they are hidden.
    const auto digits = [&] {
        // Reads the four number sprites and skips the point. For example, 25.50 on screen becomes
        // 2550; any hidden sprite gives -1.
        int hundredths = 0;
        for (const wchar_t* key : {SharedKey::TimeNumber_10, SharedKey::TimeNumber_1,
                                   SharedKey::TimeNumber_01, SharedKey::TimeNumber_001}) {
            const auto digit = m_Stage->GetSharedGameObject<NumberSprite>(key);
            if (!digit->IsDrawEnabled()) {
                return -1;
            }
            hundredths = hundredths * 10 + digit->Digit;
        }
        return hundredths;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.phase));
        Play(c.field);
        const auto player = AddProbe(GroupName::Players);
        Run(60);
        Step(c.before);
        if (c.afterBanner) {
            WaitOutBanner();
            Run(30);
        }
        const float stopped = m_Stage->GetPhaseTime();
        const int shown = digits();
        Step(Start);
        // Forty frames paused must change neither the clock nor the digits.
        Run(40);
        // Nothing moved while paused.
        EXPECT_EQ(m_Stage->GetPhaseTime(), stopped);
        EXPECT_EQ(digits(), shown);
        ForgetSounds();
        // The cursor starts on "Resume".
        Step(A);
        EXPECT_FALSE(m_Stage->IsPaused());
        EXPECT_EQ(Sounds(), c.music);
        EXPECT_TRUE(player->IsUpdateEnabled());
        for (const auto& member : m_Stage->GetSharedObjectGroup(GroupName::PauseUI)->GetMembers())
            EXPECT_FALSE(member.lock()->IsDrawEnabled());
        // The overlay's alpha range is back to 0 through 1 once play resumes.
        EXPECT_EQ(Panel()->MaxAlpha, 1.0f);
        EXPECT_EQ(Panel()->MinAlpha, 0.0f);
        // Control comes back a frame after the resume, not in the frame of the press.
        Step();
        EXPECT_TRUE(m_Stage->IsControlEnabled());
        EXPECT_EQ(Phase(), c.phase);
        if (c.phase != PhaseName::OperationPhaseState) {
            // The clock goes on where it stood.
            EXPECT_EQ(m_Stage->GetPhaseTime(), stopped + 1.0f / 60.0f);
        }
        if (c.phase == PhaseName::ExecutionPhaseState) {
            // And so do the digits: a frame on from what they showed when the pause opened.
            EXPECT_GT(shown, 0);
            // One frame is about 1.67 hundredths, so the shown value moves up by 1 or 2 depending
            // on where it stood.
            EXPECT_GE(digits() - shown, 1);
            EXPECT_LE(digits() - shown, 2);
        } else {
            EXPECT_EQ(digits(), -1);
        }
        // The overlay clears in 37 frames.
        EXPECT_EQ(FramesUntil([&] { return Panel()->Color.a == 0.0f; }), 37);
        // The music of the phase was started once.
        for (const auto& sound : Sounds()) {
            EXPECT_NE(sound, c.music.front());
        }
    }
}

TEST_F(GameStagePause, RetryAndBackLeadToTheScene) {
    const struct {
        const wchar_t* mode;
        // One push down from Resume selects Retry, and two select Back.
        int downs; // stick pushes from "Resume"
        const wchar_t* message;
    } cases[] = {
        {GameMode::ArcadeMode, 1, L"ToGame,5"}, {GameMode::SelectMode, 1, L"ToGame,5"},
        {GameMode::ArcadeMode, 2, L"ToMenu"},   {GameMode::TrialMode, 2, L"ToMenu"},
        {GameMode::TutorialMode, 2, L"ToMenu"}, {GameMode::SelectMode, 2, L"ToStageSelect,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.message) + " in " + platform::WideToUtf8(c.mode));
        m_Scene->Mode = c.mode;
        // Play writes only the plain file, so the trial and tutorial copies of stage 5 are written
        // too, letting any mode's Retry open a stage.
        Game().WriteMediaFile("GameStage/GameStage_Tutorial_5.csv", testing::kOneAlterStage);
        Game().WriteMediaFile("GameStage/GameStage_Trial_5.csv", testing::kOneAlterStage);
        Play(testing::kOneAlterStage, 5);
        // Only messages added after this count are compared, so earlier cases' messages do not
        // leak into this one.
        const std::size_t before = Game().SceneMessages().size();
        Run(60);
        if (c.mode == GameMode::TutorialMode) {
            // Tutorial stage 5's one page locks control until A shuts it.
            Step(A);
        }
        Step(Start);
        const auto cursor = m_Stage->GetSharedGameObject<GameObject>(SharedKey::FlashingObject);
        EXPECT_TRUE(cursor->IsUpdateEnabled());
        EXPECT_TRUE(cursor->IsDrawEnabled());
        for (int i = 0; i < c.downs; ++i) {
            // Each push is queued for the next frame, with ten frames between pushes.
            Game().Stick(0, platform::StickMin, Game().GetFrame() + 1);
            Run(10);
        }
        Step(A);
        // The overlay stays until the scene replaces the stage.
        EXPECT_TRUE(m_Stage->IsPaused());
        const auto messages = Game().SceneMessages();
        EXPECT_EQ(std::vector<std::wstring>(messages.begin() + before, messages.end()),
                  std::vector<std::wstring>{c.message});
        Run(1); // the scene acts on it before the next case
    }
}

// START is tried right after the stage is sent to failure, and again right after it is sent to
// clear. Neither opens a pause.
TEST_F(GameStagePause, NoPauseOnceTheStageIsClearingOrFailing) {
    Play(testing::kNoAlterStage);
    Run(60);
    Step(A);
    m_Stage->GoStageFailed();
    Step(Start);
    EXPECT_FALSE(m_Stage->IsPaused());
    Run(120);
    // After failing, 120 frames bring the stage back to the operation phase, so the second A
    // starts a fresh run.
    ASSERT_EQ(Phase(), PhaseName::OperationPhaseState);
    Step(A);
    m_Stage->GoStageClear();
    Step(Start);
    EXPECT_FALSE(m_Stage->IsPaused());
}

} // namespace
} // namespace tessera
