// The time bar, its alert and icon, and the switch marks, in a running play stage.

#include "tests/game/HudTestSupport.h"

#include "game/TimeBarObject.h"
#include "game/TimeMarker.h"
#include "game/UISpriteObject.h"
#include "platform/Pads.h"

namespace tessera {
namespace {

using platform::PadButton::A;

class TimeBar : public testing::HudTest {
protected:
    std::shared_ptr<TimeBarObject> Bar() const { return Find<TimeBarObject>(); }
    std::shared_ptr<TimeBarRedUI> Alert() const { return Find<TimeBarRedUI>(); }
    std::shared_ptr<TimeIconObject> Icon() const { return Find<TimeIconObject>(); }
    // One frame in which the HUD sees the phase time t.
    void StepAt(float t) {
        m_Stage->SetPhaseTime(t);
        Step();
    }
};

TEST_F(TimeBar, ThePiecesStandInTheirOrderAtTheBottomOfTheScreen) {
    Play(testing::kOneAlterStage);
    // Background, alert, frame, icon: each drawn over the one before (the marks come between the
    // frame and the icon, by their depth).
    std::vector<std::shared_ptr<GameObject>> pieces;
    for (const auto& object : m_Stage->GetGameObjectVec()) {
        if (std::dynamic_pointer_cast<TimeBarObject>(object) ||
            std::dynamic_pointer_cast<TimeBarRedUI>(object) ||
            std::dynamic_pointer_cast<TimeIconObject>(object) ||
            (typeid(*object) == typeid(UISpriteObject) && Shows(*object, L"TIMEBAR_TX"))) {
            pieces.push_back(object);
        }
    }
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], Bar());
    EXPECT_EQ(pieces[1], Alert());
    EXPECT_EQ(pieces[3], Icon());
    EXPECT_EQ(m_Stage->GetSharedGameObject<TimeIconObject>(SharedKey::TimeIcon), Icon());

    struct Piece {
        std::shared_ptr<GameObject> object;
        Vector3 position;
        Vector3 scale;
        const wchar_t* texture;
        bool straightAlpha;
    };
    const Piece expected[] = {
        {pieces[0], Vector3(0, -6.5f, BarDepth), Vector3(10, 5, 1), L"TIMEBARBG_TX", false},
        {pieces[1], Vector3(0, -9.25f, BarDepth), Vector3(10.5f, 11, 1), L"TIMEBAR_RED_TX", true},
        {pieces[2], Vector3(0, -6.5f, BarDepth), Vector3(10, 5, 1), L"TIMEBAR_TX", true},
        {pieces[3], Vector3(0, -7, 0), Vector3(1.5f, 1.5f, 1), L"TIMEICON_TX", false},
    };
    for (const Piece& p : expected) {
        SCOPED_TRACE(p.texture);
        EXPECT_EQ(PositionOf(*p.object), p.position);
        EXPECT_EQ(ScaleOf(*p.object), p.scale);
        EXPECT_TRUE(Shows(*p.object, p.texture));
        EXPECT_TRUE(p.object->IsAlphaEnabled());
        EXPECT_EQ(p.object->IsAlphaExEnabled(), p.straightAlpha);
        EXPECT_EQ(p.object->GetComponent<Sprite>()->GetPixelsPerUnit(), 32.0f);
        EXPECT_EQ(p.object->GetComponent<Sprite>()->GetOriginMode(), Sprite::Center);
    }
}

TEST_F(TimeBar, TheIconSlidesFromMinusFourToFourOverThirtySeconds) {
    Play(testing::kOneAlterStage);
    // In the first frame the icon leaves its place of creation for the start of the bar.
    Step();
    EXPECT_EQ(PositionOf(*Icon()), Vector3(-4, -6.2f, 0));
    StepAt(7.5f);
    EXPECT_EQ(PositionOf(*Icon()), Vector3(-2, -6.2f, 0));
    StepAt(15.0f);
    EXPECT_FLOAT_EQ(PositionOf(*Icon()).x, 0.0f);
    StepAt(30.0f);
    EXPECT_EQ(PositionOf(*Icon()).x, 4.0f * (30.0f * 0.06666667f - 1.0f));
    EXPECT_FLOAT_EQ(PositionOf(*Icon()).x, 4.0f);

    // In a recording it follows the clock as the stage left it the frame before, and stands still
    // while the banner holds the clock.
    m_Stage->SetPhaseTime(0.0f);
    Step(A);
    for (int frame = 0; frame < 200; ++frame) {
        const float t = m_Stage->GetPhaseTime();
        Step();
        ASSERT_EQ(PositionOf(*Icon()), TimeIconObject::PositionAt(t)) << frame;
    }
    EXPECT_GT(m_Stage->GetPhaseTime(), 1.0f);
}

TEST_F(TimeBar, TheBackgroundTakesThePhasesColourAndReddensAsTheRunRunsOut) {
    Play(testing::kNoAlterStage);
    Step();
    EXPECT_EQ(VertexColor(*Bar()), ColorRGBA(0.7f, 0.7f, 0.7f, 0.7f));
    Step(A);
    struct Case {
        float t;
        ColorRGBA color;
    };
    const Case cases[] = {
        {0.0f, ColorRGBA(0.8f, 0.5f, 0.5f, 0.5f)},        {15.0f, ColorRGBA(0.8f, 0.5f, 0.5f, 0.5f)},
        {20.0f, ColorRGBA(0.8f, 0.25f, 0.25f, 0.5f)},     {25.0f, ColorRGBA(0.8f, 0.0625f, 0.0625f, 0.5f)},
        {27.0f, ColorRGBA(0.8f, 0.0625f, 0.0625f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        StepAt(c.t);
        EXPECT_EQ(VertexColor(*Bar()), c.color);
        // Every vertex alike.
        for (const auto& vertex : Bar()->GetComponent<Sprite>()->GetVertices()) {
            EXPECT_EQ(vertex.color, c.color);
        }
    }
    StepAt(17.5f);
    EXPECT_FLOAT_EQ(VertexColor(*Bar()).g, 0.375f);

    // A failure keeps the colour the bar had.
    m_Stage->GoStageFailed();
    StepAt(3.0f);
    EXPECT_EQ(VertexColor(*Bar()), ColorRGBA(0.8f, 0.375f, 0.375f, 0.5f));
    EXPECT_EQ(TimeBarObject::PhaseColor(PhaseName::RecordingState, 29.0f, ColorRGBA()),
              ColorRGBA(0.5f, 0.5f, 0.8f, 0.5f));
}

TEST_F(TimeBar, TheAlertShowsFromTwentyFiveToThirtySecondsOfARunOnly) {
    Play(testing::kOneAlterStage);
    Step(A);
    ASSERT_EQ(Phase(), PhaseName::RecordingState);
    StepAt(27.0f);
    EXPECT_FALSE(Alert()->IsDrawEnabled());
    for (const float t : {24.99f, 25.0f, 30.0f, 30.01f}) {
        EXPECT_EQ(TimeBarRedUI::AlertOn(PhaseName::ExecutionPhaseState, t), t >= 25.0f && t <= 30.0f) << t;
        EXPECT_FALSE(TimeBarRedUI::AlertOn(PhaseName::RecordingState, t));
        EXPECT_FALSE(TimeBarRedUI::AlertOn(PhaseName::OperationPhaseState, t));
    }
    EXPECT_EQ(Starts(L"ALERT_WAV"), 0);
}

// A whole run that times out, frame by frame: the alert is drawn exactly in the frames whose phase
// time (as the stage left it the frame before) lies within 25 to 30 seconds, blinks by the frame
// clock, and its sound starts once; the next run plays it again, and so does a run after one that
// failed in the alert.
TEST_F(TimeBar, ARunThatTimesOutSoundsTheAlertOnceAndTheNextRunAgain) {
    Play(testing::kNoAlterStage);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        WaitOutBanner();
        UntilOperation();
        Step(A);
        ASSERT_EQ(Phase(), PhaseName::ExecutionPhaseState);
        if (run == 2) {
            // The second run is taken up near the alert.
            WaitOutBanner();
            m_Stage->SetPhaseTime(24.0f);
        }
        int shown = 0;
        int firstShown = 0;
        float lastAlpha = 2.0f;
        int rises = 0;
        for (int frame = 1; Phase() == PhaseName::ExecutionPhaseState; ++frame) {
            ASSERT_LT(frame, 2200);
            const float t = m_Stage->GetPhaseTime();
            Step();
            const bool on = t >= 25.0f && t <= 30.0f;
            ASSERT_EQ(Alert()->IsDrawEnabled(), on) << t;
            if (on) {
                firstShown = firstShown == 0 ? frame : firstShown;
                ++shown;
                const float alpha = VertexColor(*Alert()).a;
                rises += alpha > lastAlpha ? 1 : 0;
                lastAlpha = alpha;
            }
        }
        if (run == 1) {
            // 25.0 to 29.9997 s of 1/60 steps; the 1801st step ends the run.
            EXPECT_EQ(shown, 300);
        }
        EXPECT_EQ(Starts(L"ALERT_WAV"), run);
        // Five seconds of a one-second blink: a jump up at each half and each end of a period.
        EXPECT_GE(rises, 9);
        Step();
        EXPECT_FALSE(Alert()->IsDrawEnabled());
    }

    // A run that fails at 26 seconds: the next run sounds the alert again.
    WaitOutBanner();
    UntilOperation();
    Step(A);
    WaitOutBanner();
    m_Stage->SetPhaseTime(26.0f);
    Step();
    EXPECT_EQ(Starts(L"ALERT_WAV"), 3);
    m_Stage->GoStageFailed();
    FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; });
    EXPECT_FALSE(Alert()->IsDrawEnabled());
    Step(A);
    WaitOutBanner();
    m_Stage->SetPhaseTime(25.0f);
    Step();
    Step();
    EXPECT_EQ(Starts(L"ALERT_WAV"), 4);
}

TEST_F(TimeBar, ASwitchPressedAtTwelveSecondsLeavesAGreenMarkWhereTheIconStood) {
    Play(testing::kOneAlterStage);
    Step(A);
    StepAt(12.0f);
    Post(L"CreateMarkEvent,03");
    Post(L"CreateDotEvent,03");
    Step();
    const auto marks = FindAll<TimeMarker>();
    const auto dots = FindAll<TimeMarkerDots>();
    ASSERT_EQ(marks.size(), 1u);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_NEAR(PositionOf(*marks[0]).x, -0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(PositionOf(*marks[0]).y, -6.2f);
    EXPECT_EQ(PositionOf(*marks[0]).z, MarkDepth);
    EXPECT_EQ(ScaleOf(*marks[0]), Vector3(1, 1, 1));
    EXPECT_TRUE(Shows(*marks[0], L"TIMEMARKER_TX"));
    EXPECT_EQ(VertexColor(*marks[0]), ColorRGBA(0, 1, 0, 1));
    EXPECT_TRUE(marks[0]->IsAlphaExEnabled());

    EXPECT_NEAR(PositionOf(*dots[0]).x, -0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(PositionOf(*dots[0]).y, -6.6f);
    EXPECT_EQ(ScaleOf(*dots[0]), Vector3(2, 1, 1));
    EXPECT_TRUE(Shows(*dots[0], L"BLUEBALL_TX"));
    EXPECT_EQ(VertexColor(*dots[0]), ColorRGBA(0, 1, 0, 1));
}

TEST_F(TimeBar, EachChannelHasItsColourAndDotRow) {
    struct Case {
        const wchar_t* name;
        ColorRGBA color;
        float drop;
    };
    const Case cases[] = {
        {L"01", ColorRGBA(0, 0, 1, 1), 0.0f}, {L"02", ColorRGBA(1, 0, 0, 1), 0.2f},
        {L"03", ColorRGBA(0, 1, 0, 1), 0.4f}, {L"04", ColorRGBA(0.75f, 0, 1, 1), 0.6f},
        {L"05", ColorRGBA(1, 1, 0, 1), 0.8f}, {L"06", ColorRGBA(0, 0, 0, 1), 0.0f},
        {L"1", ColorRGBA(0, 0, 0, 1), 0.0f},  {L"01 ", ColorRGBA(0, 0, 0, 1), 0.0f},
    };
    Play(testing::kNoAlterStage);
    Step(A);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dot = m_Stage->CreateGameObject<TimeMarkerDots>(Vector3(1, -6.2f, 0), Vector3(2, 1, 1),
                                                                   std::wstring(c.name));
        EXPECT_EQ(VertexColor(*dot), c.color);
        EXPECT_FLOAT_EQ(PositionOf(*dot).y, -6.2f - c.drop);
        EXPECT_EQ(TimeMarker::ChannelOf(c.name).dotDrop, c.drop);
    }
}

TEST_F(TimeBar, MarksAreMadeOnlyInARecordingOrARun) {
    Play(testing::kOneAlterStage);
    Step();
    Post(L"CreateMarkEvent,01");
    Post(L"CreateDotEvent,01");
    Step();
    EXPECT_TRUE(FindAll<TimeMarker>().empty());
    EXPECT_TRUE(FindAll<TimeMarkerDots>().empty());
}

// Two alters: the marks of the first recording stay through the operation phase and hide in the
// first frame of the second recording; a mark posted as that recording began hides at once.
TEST_F(TimeBar, TheMarksOfARecordingHideAsTheNextRecordingBegins) {
    Play(testing::kTwoAlterStage);
    Step(A);
    Step();
    Post(L"CreateMarkEvent,02");
    Post(L"CreateDotEvent,05");
    Step();
    ASSERT_EQ(FindAll<TimeMarker>().size(), 1u);
    const auto mark = FindAll<TimeMarker>()[0];
    const auto dot = FindAll<TimeMarkerDots>()[0];
    WaitOutBanner();
    Step(A);
    ASSERT_EQ(Phase(), PhaseName::OperationPhaseState);
    // The next alter is selected a second later, and the end banner holds control for two.
    WaitOutBanner();
    m_Game->Run(60);
    EXPECT_TRUE(mark->IsDrawEnabled());
    EXPECT_TRUE(dot->IsDrawEnabled());
    ASSERT_EQ(m_Stage->GetPlayerNumber(), 2);

    // A in frame n starts the recording at the end of n; the marks hide in n + 1.
    Step(A);
    ASSERT_EQ(Phase(), PhaseName::RecordingState);
    Post(L"CreateMarkEvent,04");
    EXPECT_TRUE(mark->IsDrawEnabled());
    Step();
    for (const auto& old :
         {std::static_pointer_cast<GameObject>(mark), std::static_pointer_cast<GameObject>(dot)}) {
        EXPECT_FALSE(old->IsDrawEnabled());
        EXPECT_FALSE(old->IsUpdateEnabled());
    }
    // Made at the start of that same frame, it sees the phase change in its first update.
    const auto late = FindAll<TimeMarker>().back();
    ASSERT_NE(late, mark);
    EXPECT_FALSE(late->IsDrawEnabled());

    // Marks made later in the recording stay.
    Post(L"CreateMarkEvent,01");
    Step();
    Step();
    EXPECT_TRUE(FindAll<TimeMarker>().back()->IsDrawEnabled());
}

} // namespace
} // namespace tessera
