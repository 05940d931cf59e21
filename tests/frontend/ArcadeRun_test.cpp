// A whole arcade run through the real scene, frame by frame: the menu, each stage's opening
// screen, its play cleared by steering the main ball onto the goal, the result and on to the next
// stage's opening; after the last stage the run ends on the title.

#include "framework/App.h"
#include "frontend/GameOpeningStage.h"
#include "frontend/ResultStage.h"
#include "frontend/Scene.h"
#include "game/GameStage.h"
#include "game/GameStageStates.h"
#include "game/GameVocabulary.h"
#include "game/GoalObject.h"
#include "game/Player.h"
#include "platform/Pads.h"
#include "tests/support/GameDriver.h"
#include "tests/support/SteerBall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessera::testing {
namespace {

using platform::PadButton::A;

const std::int16_t Down = -32768;

// A floor three cells long with the main ball at one end and the goal at the other; no alters, so
// the main ball is selected from the start and A runs it.
const char* const ShortField = "0,floor,floor,floor\n"
                               "1,player,0,goal\n";

class ArcadeRun : public GameDriverTest {
protected:
    void SetUp() override {
        GameDriverTest::SetUp();
        // Only these two stages: the shipped ones stay out.
        std::filesystem::remove_all(m_Game->GetMediaFolder() / "GameStage");
        for (const char* name : {"GameStage/GameStage_1.csv", "GameStage/GameStage_2.csv"}) {
            Game().WriteMediaFile(name, ShortField);
        }
        m_Scene = Game().StartGame<Scene>();
    }

    template <typename T> std::shared_ptr<T> Active() const {
        return std::dynamic_pointer_cast<T>(m_Scene->GetActiveStage());
    }
    // Runs until the stage of class T is active: the frame it first ran in, 0 if it never came.
    template <typename T> std::uint32_t RunUntilActive(std::uint32_t limit = 600) {
        return Game().RunUntil([this] { return Active<T>() != nullptr; }, limit);
    }
    // A goes down in the next frame, which is run.
    void PressA() {
        Game().Press(A, Game().GetFrame() + 1);
        Game().Run(1);
    }
    template <typename T> std::shared_ptr<T> Find(const Stage& stage) const {
        for (const auto& object : stage.GetGameObjectVec()) {
            if (const auto found = std::dynamic_pointer_cast<T>(object)) {
                return found;
            }
        }
        return nullptr;
    }

    // The menu from the title, the cursor one step down to arcade, and A once the menu has
    // cleared: the opening screen of stage 1 when the screen has gone black.
    void ChooseArcade() {
        QueueEvent(0.0f, nullptr, m_Scene, SceneMessage::ToMenu);
        Game().Run(1);
        Game().Stick(0, Down, Game().GetFrame() + 1);
        Game().Run(60);
        ASSERT_EQ(m_Scene->Mode, GameMode::ArcadeMode);
        PressA();
        ASSERT_NE(RunUntilActive<GameOpeningStage>(), 0u);
    }

    // From the opening screen of the stage into its run, once the run's start banner has let go.
    std::shared_ptr<GameStage> StartRun(unsigned stage) {
        const auto opening = Active<GameOpeningStage>();
        EXPECT_TRUE(opening && opening->GetStageNumber() == stage);
        PressA();
        EXPECT_NE(RunUntilActive<GameStage>(), 0u);
        const auto play = Active<GameStage>();
        EXPECT_TRUE(play);
        if (!play) {
            return nullptr;
        }
        EXPECT_EQ(play->GetStageNumber(), stage);
        EXPECT_NE(Game().RunUntil([&] {
            return play->GetStateName() == PhaseName::OperationPhaseState && play->IsControlEnabled();
        }),
                  0u);
        PressA();
        Game().Run(1);
        EXPECT_EQ(play->GetStateName(), PhaseName::ExecutionPhaseState);
        // The run's start banner holds control for its two seconds; its lock arrives two frames on.
        Game().Run(2);
        EXPECT_NE(Game().RunUntil([&] { return play->IsControlEnabled(); }), 0u);
        return play;
    }

    // From the opening screen of the stage: A, the play stage, A in the operation phase, the
    // main ball steered onto the goal, and the result screen once the clear has faded out.
    void PlayAndClear(unsigned stage) {
        const auto play = StartRun(stage);
        ASSERT_TRUE(play);
        const auto ball = Find<Player>(*play);
        const auto goal = Find<GoalObject>(*play);
        ASSERT_TRUE(ball && goal);
        // Steered at the goal's centre: the ball touches it once its sphere reaches that point.
        const Vector3 target = goal->GetComponent<Transform>()->GetPosition();
        int frames = 0;
        while (ball->GetStateName() != L"GoalState" && frames++ < 300) {
            const StickPush push = StickTowards(*play, *ball, target);
            Game().Stick(push.x, push.y, Game().GetFrame() + 1);
            Game().Run(1);
        }
        ASSERT_EQ(ball->GetStateName(), L"GoalState");
        // The ball shrinks away, the stage clears and fades out, and the scene opens the result.
        ASSERT_NE(RunUntilActive<ResultStage>(), 0u);
        EXPECT_EQ(Active<ResultStage>()->GetStageNumber(), stage);
        EXPECT_EQ(Active<ResultStage>()->GetMissCount(), 0);
    }

    // A ends the count, the next A moves on.
    void LeaveResult() {
        const auto result = Active<ResultStage>();
        ASSERT_TRUE(result);
        PressA();
        Game().Run(1);
        EXPECT_EQ(m_Scene->Score, result->GetTargetScore());
        PressA();
        Game().Run(1);
    }

    std::shared_ptr<Scene> m_Scene = {};
};

TEST_F(ArcadeRun, FromTheMenuThroughEveryStageToTheTitle) {
    ASSERT_NO_FATAL_FAILURE(ChooseArcade());
    EXPECT_EQ(Game().SceneMessages().back(), L"ToGameOpening");

    ASSERT_NO_FATAL_FAILURE(PlayAndClear(1));
    const std::int32_t firstTotal = Active<ResultStage>()->GetTargetScore();
    EXPECT_GT(firstTotal, 0);
    ASSERT_NO_FATAL_FAILURE(LeaveResult());
    EXPECT_EQ(Game().SceneMessages().back(), L"ToGameOpening,2");
    ASSERT_TRUE(Active<GameOpeningStage>());

    // Stage 2 is the last: its result counts on from the first and leads to the title.
    ASSERT_NO_FATAL_FAILURE(PlayAndClear(2));
    EXPECT_GT(Active<ResultStage>()->GetTargetScore(), firstTotal);
    ASSERT_NO_FATAL_FAILURE(LeaveResult());
    EXPECT_EQ(Game().SceneMessages().back(), L"ToTitle");
    EXPECT_EQ(Game().StageAt(Game().GetFrame()), L"TitleStage");

    // The screens in the order the run went through them, and what asked for each.
    std::vector<std::wstring> stages;
    for (const auto& frame : Game().Frames()) {
        if (stages.empty() || stages.back() != frame.stage) {
            stages.push_back(frame.stage);
        }
    }
    EXPECT_EQ(stages,
              (std::vector<std::wstring>{L"MenuStage", L"GameOpeningStage", L"GameStage", L"ResultStage",
                                         L"GameOpeningStage", L"GameStage", L"ResultStage", L"TitleStage"}));
    std::vector<std::wstring> asked;
    for (const auto& message : Game().SceneMessages()) {
        // The play time is left out: it is what the steering took.
        const auto tokens = SplitMessage(message);
        asked.push_back(tokens.size() == 4 ? tokens[0] + L"," + tokens[1] + L",t," + tokens[3] : message);
    }
    EXPECT_EQ(asked,
              (std::vector<std::wstring>{L"ToMenu", L"ToGameOpening", L"ToGame,1", L"ToResult,1,t,0",
                                         L"ToGameOpening,2", L"ToGame,2", L"ToResult,2,t,0", L"ToTitle"}));
}

// The run times out in the frame the main ball touches the goal: the ball was put on it just
// before. The time-out takes the stage back to the operation phase and starts its music; the goal
// contact comes later in that frame, so no miss is counted and the clear follows the ball's shrink.
// The play stage's loops stop when the result screen replaces it, and the next play stage plays
// one copy of its music.
TEST_F(ArcadeRun, AGoalTouchedAsTheRunTimesOutClearsAndLeavesNoMusicPlaying) {
    ASSERT_NO_FATAL_FAILURE(ChooseArcade());
    {
        // Held here only while the run lasts, so the stage goes when the scene lets go of it.
        const auto play = StartRun(1);
        ASSERT_TRUE(play);
        const auto ball = Find<Player>(*play);
        const auto goal = Find<GoalObject>(*play);
        ASSERT_TRUE(ball && goal);
        // Frames of the idle run until the next one takes its clock past the limit.
        ASSERT_NE(Game().RunUntil([&] { return play->GetPhaseTime() + PhaseClock::Step > PhaseClock::Limit; },
                                  2000),
                  0u);
        ASSERT_EQ(play->GetStateName(), PhaseName::ExecutionPhaseState);
        const auto transform = ball->GetComponent<Transform>();
        const Vector3 onGoal = goal->GetComponent<Transform>()->GetPosition();
        transform->SetPosition(Vector3(onGoal.x, transform->GetPosition().y, onGoal.z));
        Game().Run(1);
        ASSERT_EQ(play->GetStateName(), PhaseName::OperationPhaseState);
        ASSERT_EQ(ball->GetStateName(), L"GoalState");
        Game().Run(1);
        EXPECT_EQ(play->GetMissCount(), 0);
    }

    ASSERT_NE(RunUntilActive<ResultStage>(), 0u);
    EXPECT_EQ(Active<ResultStage>()->GetMissCount(), 0);
    EXPECT_EQ(Game().SceneMessages().back().rfind(L"ToResult,1,", 0), 0u);
    EXPECT_EQ(Game().LoopsPlaying(), std::vector<std::wstring>{});

    ASSERT_NO_FATAL_FAILURE(LeaveResult());
    ASSERT_TRUE(Active<GameOpeningStage>());
    EXPECT_EQ(Game().LoopsPlaying(), std::vector<std::wstring>{L"D_BGM_WAV"});
    PressA();
    ASSERT_NE(RunUntilActive<GameStage>(), 0u);
    EXPECT_EQ(Active<GameStage>()->GetStageNumber(), 2u);
    EXPECT_EQ(Game().LoopsPlaying(), std::vector<std::wstring>{L"D_BGM_WAV"});
}

} // namespace
} // namespace tessera::testing
