// The tutorial's panel of pages in a running play stage of tutorial mode.

#include "tests/game/HudTestSupport.h"

#include "framework/ActionComponent.h"
#include "game/TutorialSprite.h"
#include "platform/Pads.h"

namespace tessera {
namespace {

using platform::PadButton::A;

class Tutorial : public testing::HudTest {
protected:
    // The tutorial stage of the number, on a field with one alter.
    void PlayTutorial(unsigned number) {
        m_Scene->Mode = GameMode::TutorialMode;
        m_Game->WriteMediaFile("GameStage/GameStage_Tutorial_" + std::to_string(number) + ".csv",
                               testing::kOneAlterStage);
        m_Stage = m_Game->MakeStage<GameStage>(number);
        m_Panel = Find<TutorialSprite>();
        ASSERT_TRUE(m_Panel);
    }
    // The page the panel shows.
    int ShownPage() const {
        for (int page = 0; page <= 8; ++page) {
            if (Shows(*m_Panel, (L"TUTORIAL_" + std::to_wstring(page) + L"_TX").c_str())) {
                return page;
            }
        }
        return -1;
    }
    // Frames with no input until the page shown is no longer the one given; the frame it changed
    // in, or -1.
    int FramesUntilThePageTurns(int page, int limit) {
        return FramesUntil([&] { return ShownPage() != page; }, limit);
    }
    // Presses A once and lets a second go by; the pages shown after each press.
    std::vector<int> PagesAfterPresses(int presses) {
        std::vector<int> pages;
        for (int i = 0; i < presses; ++i) {
            Step(A);
            pages.push_back(ShownPage());
            m_Game->Run(59);
        }
        return pages;
    }

    std::shared_ptr<TutorialSprite> m_Panel{};
};

TEST_F(Tutorial, OutsideTutorialModeThereIsNoPanelAndControlIsFree) {
    Play(testing::kOneAlterStage);
    Step();
    EXPECT_FALSE(Find<TutorialSprite>());
    EXPECT_TRUE(m_Stage->IsControlEnabled());
}

TEST_F(Tutorial, ThePanelGrowsOpenInTheUpperRightAndLocksControl) {
    PlayTutorial(1);
    EXPECT_EQ(PositionOf(*m_Panel), Vector3(9, 3.75f, 0));
    EXPECT_EQ(ScaleOf(*m_Panel), Vector3(0, 0, 1));
    EXPECT_TRUE(m_Panel->IsAlphaExEnabled());
    EXPECT_EQ(m_Panel->GetStateMachine()->GetCurrentState(), Tutorial01State::Instance());
    Step();
    EXPECT_FALSE(m_Stage->IsControlEnabled());
    EXPECT_EQ(ShownPage(), 0);
    // A quarter second of frame time (the sum of sixteen frames reaches it), then the glide's
    // components stop.
    m_Game->Run(15);
    EXPECT_EQ(ScaleOf(*m_Panel), Vector3(12, 9, 0));
    EXPECT_EQ(PositionOf(*m_Panel), Vector3(9, 3.75f, 0));
    Step();
    EXPECT_FALSE(m_Panel->GetComponent<MoveTo>()->IsUpdateEnabled());
    EXPECT_FALSE(m_Panel->GetComponent<ScaleTo>()->IsUpdateEnabled());
    EXPECT_TRUE(m_Panel->IsUpdateEnabled());
    // The banner posts nothing before its first banner, so the lock holds.
    m_Game->Run(200);
    EXPECT_FALSE(m_Stage->IsControlEnabled());
}

TEST_F(Tutorial, StageOneTurnsItsPagesOnAAndTheLastAShutsThePanelWithoutStartingAPhase) {
    PlayTutorial(1);
    EXPECT_EQ(PagesAfterPresses(2), (std::vector<int>{1, 2}));
    EXPECT_FALSE(m_Stage->IsControlEnabled());
    Step(A);
    EXPECT_TRUE(m_Panel->IsClosed());
    EXPECT_FALSE(m_Stage->IsControlEnabled());
    // The unlock arrives at the start of the next frame: that A started nothing.
    Step();
    EXPECT_TRUE(m_Stage->IsControlEnabled());
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    // Shrunk towards the corner and stopped for good.
    m_Game->Run(20);
    EXPECT_EQ(ScaleOf(*m_Panel), Vector3(0, 0, 0));
    EXPECT_EQ(PositionOf(*m_Panel), Vector3(10, 8, 0));
    EXPECT_FALSE(m_Panel->IsUpdateEnabled());
    // Now A is the play stage's again.
    Step(A);
    EXPECT_EQ(Phase(), PhaseName::RecordingState);
}

TEST_F(Tutorial, AFirstPageTurnsByItselfAfterItsFramesAndTheNextWaitsForA) {
    struct Case {
        unsigned stage;
        int firstPage;
        int frames;
    };
    // 600 float steps of 1/60 are the first sum above 10; stage 4 takes two steps a frame.
    for (const Case& c : {Case{1, 0, 600}, Case{3, 4, 600}, Case{4, 6, 300}}) {
        SCOPED_TRACE(c.stage);
        PlayTutorial(c.stage);
        EXPECT_EQ(FramesUntilThePageTurns(c.firstPage, 700), c.frames);
        EXPECT_EQ(ShownPage(), c.firstPage + 1);
        EXPECT_EQ(m_Panel->Timer, 0.0f);
        EXPECT_EQ(FramesUntilThePageTurns(c.firstPage + 1, 610), -1);
        EXPECT_FALSE(m_Panel->IsClosed());
        EXPECT_FALSE(m_Stage->IsControlEnabled());
    }
}

TEST_F(Tutorial, EachStageShowsItsOwnPages) {
    struct Case {
        unsigned stage;
        int presses;
        std::vector<int> pages;
    };
    // The page seen after each A, a second apart; the last A shuts the panel.
    const Case cases[] = {
        {1, 3, {1, 2, 2}}, {2, 1, {3}}, {3, 2, {5, 5}}, {4, 2, {7, 7}}, {5, 1, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        PlayTutorial(c.stage);
        m_Game->Run(30);
        EXPECT_EQ(PagesAfterPresses(c.presses), c.pages);
        EXPECT_TRUE(m_Panel->IsClosed());
        EXPECT_TRUE(m_Stage->IsControlEnabled());
        EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);
    }
}

TEST_F(Tutorial, OtherStagesLeaveThePanelOpenOnPageZeroWithoutALock) {
    for (const unsigned stage : {6u, 7u, 0u, 8u, 99u}) {
        SCOPED_TRACE(stage);
        PlayTutorial(stage);
        Step();
        EXPECT_TRUE(m_Stage->IsControlEnabled());
        EXPECT_EQ(ShownPage(), 0);
        m_Game->Run(30);
        // A is the play stage's: it starts a recording, and the panel stays as it is.
        Step(A);
        EXPECT_EQ(Phase(), PhaseName::RecordingState);
        m_Game->Run(120);
        EXPECT_EQ(ShownPage(), 0);
        EXPECT_FALSE(m_Panel->IsClosed());
        EXPECT_EQ(ScaleOf(*m_Panel), Vector3(12, 9, 0));
    }
}

TEST_F(Tutorial, AnAWhileThePanelGrowsTurnsThePage) {
    PlayTutorial(1);
    Step();
    Step(A);
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_LT(ScaleOf(*m_Panel).x, 12.0f);
}

TEST_F(Tutorial, ThePanelDoesNotOpenAgainOnceShut) {
    PlayTutorial(2);
    m_Game->Run(30);
    Step(A);
    ASSERT_TRUE(m_Panel->IsClosed());
    // A second A while it shrinks, and one in the frame after the shrinking ended.
    m_Game->Run(5);
    Step(A);
    m_Game->Run(9);
    ASSERT_TRUE(m_Panel->IsUpdateEnabled());
    Step(A);
    EXPECT_TRUE(m_Panel->IsClosed());
    m_Game->Run(20);
    EXPECT_EQ(ScaleOf(*m_Panel), Vector3(0, 0, 0));
    EXPECT_FALSE(m_Panel->IsUpdateEnabled());
}

// Stage 4's last page: an A refused while the panel still grows (a glide runs) must not leave the
// panel open for good with control locked.
TEST_F(Tutorial, StageFourShutsOnALaterAWhenTheFirstCameWhileThePanelGrew) {
    PlayTutorial(4);
    Step(A);
    Step();
    Step(A);
    ASSERT_EQ(ShownPage(), 7);
    ASSERT_LT(ScaleOf(*m_Panel).x, 12.0f);
    EXPECT_FALSE(m_Panel->IsClosed());
    m_Game->Run(30);
    Step(A);
    EXPECT_TRUE(m_Panel->IsClosed());
    Step();
    EXPECT_TRUE(m_Stage->IsControlEnabled());
}

} // namespace
} // namespace tessera
