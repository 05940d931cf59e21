// The phase banner and the recording HUD of the top left corner, in a running play stage.

#include "tests/game/HudTestSupport.h"

#include "game/PhaseMoveObject.h"
#include "game/RecordingUIObject.h"
#include "platform/Pads.h"

#include <algorithm>

namespace tessera {
namespace {

using platform::PadButton::A;

class PhaseBanner : public testing::HudTest {
protected:
    std::shared_ptr<PhaseMoveObject> Banner() const { return m_Stage ? Find<PhaseMoveObject>() : nullptr; }
    // The banner's picture, or "" for none of the banners.
    std::wstring BannerPicture() const {
        for (const wchar_t* key : {L"KODOU_TX", L"RECORDSTART_TX", L"RECORDEND_TX", L"RUNSTART_TX"}) {
            if (Shows(*Banner(), key)) {
                return key;
            }
        }
        return L"";
    }
    // The frames until control comes back, counted from now.
    int FramesLocked() {
        return FramesUntil([&] { return m_Stage->IsControlEnabled(); });
    }

    // The locks and unlocks posted to the stage since the last ForgetBanner; in arcade mode only the
    // banner posts them.
    std::vector<std::wstring> FromBanner() const {
        std::vector<std::wstring> posted;
        const auto& log = m_Game->Messages();
        for (std::size_t i = m_BannerSeen; i < log.size(); ++i) {
            const testing::MessageRecord& m = log[i];
            if (m.step == testing::EventStep::Queued && m.receiver == L"GameStage" &&
                (m.message == StageMessage::ControlLock || m.message == StageMessage::ControlUnlock)) {
                posted.push_back(m.message);
            }
        }
        return posted;
    }
    std::size_t Locks() const {
        const auto posted = FromBanner();
        return static_cast<std::size_t>(std::count(posted.begin(), posted.end(), StageMessage::ControlLock));
    }
    void ForgetBanner() { m_BannerSeen = m_Game->Messages().size(); }

    std::size_t m_BannerSeen = 0;
};

TEST_F(PhaseBanner, IsUnseenAndSilentUntilTheFirstPhaseChange) {
    Play(testing::kOneAlterStage);
    EXPECT_EQ(PositionOf(*Banner()), Vector3(15, 5, 0));
    EXPECT_EQ(ScaleOf(*Banner()), Vector3(0, 0, 1));
    EXPECT_EQ(BannerPicture(), L"KODOU_TX");
    EXPECT_TRUE(Banner()->IsAlphaExEnabled());
    m_Game->Run(300);
    EXPECT_TRUE(FromBanner().empty());
    EXPECT_EQ(ScaleOf(*Banner()), Vector3(0, 0, 1));
    EXPECT_EQ(Banner()->GetLastStateName(), PhaseName::OperationPhaseState);
}

TEST_F(PhaseBanner, ARecordingStartsUnderABannerThatHoldsItsClockForTwoSeconds) {
    Play(testing::kOneAlterStage);
    Step(A);
    ASSERT_EQ(Phase(), PhaseName::RecordingState);
    // The first frame of the recording: the banner at the right edge at full size, control locked
    // from the next frame on.
    Step();
    EXPECT_EQ(BannerPicture(), L"RECORDSTART_TX");
    EXPECT_EQ(PositionOf(*Banner()), Vector3(15, 5, 0));
    EXPECT_EQ(ScaleOf(*Banner()), Vector3(10, 10, 1));
    EXPECT_EQ(FromBanner(), std::vector<std::wstring>{L"ControlLock"});
    EXPECT_EQ(m_Stage->GetPhaseTime(), 1.0f / 60.0f);

    // Half a second later it holds in the upper middle; the clock has not moved.
    m_Game->Run(31);
    EXPECT_EQ(PositionOf(*Banner()), Vector3(0, 5, 0));
    EXPECT_EQ(ScaleOf(*Banner()), Vector3(10, 10, 1));
    EXPECT_EQ(m_Stage->GetPhaseTime(), 1.0f / 60.0f);

    // The action's two seconds end in its 123rd frame (float sums of the frame time), the banner
    // posts its unlock in the next, and the stage takes it at the start of the one after.
    const int locked = FramesLocked();
    EXPECT_EQ(32 + locked, 125);
    EXPECT_EQ(ScaleOf(*Banner()), Vector3(0, 0, 1));
    EXPECT_EQ(FromBanner(), (std::vector<std::wstring>{L"ControlLock", L"ControlUnlock", L"ControlUnlock"}));
    EXPECT_EQ(m_Stage->GetPhaseTime(), 1.0f / 60.0f + 1.0f / 60.0f);
    // From then on an unlock every frame.
    m_Game->Run(10);
    EXPECT_EQ(FromBanner().size(), 13u);
}

TEST_F(PhaseBanner, EachPhaseEdgeHasItsBannerAndTheEndOfARunOrAFailureNone) {
    Play(testing::kOneAlterStage);
    // Each edge, then what brings the stage to the next one: a recording's end and a run's time-out
    // go back to the operation phase, where the next ball is selected a second later.
    const auto backToOperation = [&] {
        UntilOperation();
        m_Game->Run(60);
    };
    struct Edge {
        const char* what;
        std::function<void()> act;
        const wchar_t* banner;
        std::function<void()> settle;
    };
    const Edge edges[] = {
        {"recording begins", [&] { Step(A); }, L"RECORDSTART_TX", [] {}},
        {"recording ended by A", [&] { Step(A); }, L"RECORDEND_TX", backToOperation},
        {"run begins", [&] { Step(A); }, L"RUNSTART_TX", [] {}},
        {"run times out",
         [&] {
             m_Stage->SetPhaseTime(30.0f);
             Step();
         },
         nullptr, backToOperation},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.what);
        ForgetBanner();
        edge.act();
        Step();
        if (edge.banner) {
            EXPECT_EQ(BannerPicture(), edge.banner);
            ASSERT_FALSE(FromBanner().empty());
            EXPECT_EQ(FromBanner().back(), L"ControlLock");
            WaitOutBanner();
        } else {
            EXPECT_EQ(ScaleOf(*Banner()), Vector3(0, 0, 1));
            EXPECT_EQ(Locks(), 0u);
        }
        edge.settle();
    }
    EXPECT_EQ(Phase(), PhaseName::OperationPhaseState);

    // A recording that times out ends with its banner as if A had been pressed.
    m_Stage->SetPlayerNumber(1);
    Step(A);
    WaitOutBanner();
    m_Stage->SetPhaseTime(30.0f);
    Step();
    ASSERT_EQ(Phase(), PhaseName::OperationPhaseState);
    Step();
    EXPECT_EQ(BannerPicture(), L"RECORDEND_TX");

    // A failed recording: no banner, on the way in or out.
    WaitOutBanner();
    m_Game->Run(60);
    m_Stage->SetPlayerNumber(1);
    Step(A);
    WaitOutBanner();
    ForgetBanner();
    m_Stage->GoStageFailed();
    FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; });
    m_Game->Run(5);
    EXPECT_EQ(Locks(), 0u);
}

TEST_F(PhaseBanner, ALockPostedAfterAnUnlockInTheSameFrameWins) {
    Play(testing::kNoAlterStage);
    Step(A);
    WaitOutBanner();
    m_Stage->SetPhaseTime(30.0f);
    Step();
    UntilOperation();
    // The finished banner unlocks every frame; the new one posts its lock after that unlock.
    ForgetBanner();
    Step(A);
    Step();
    EXPECT_EQ(FromBanner(), (std::vector<std::wstring>{L"ControlUnlock", L"ControlUnlock", L"ControlLock"}));
    Step();
    EXPECT_FALSE(m_Stage->IsControlEnabled());
}

TEST_F(PhaseBanner, ThePhasePictureAndTheBallsShowOnlyWhileRecordingOrRunning) {
    Play(testing::kOneAlterStage);
    const auto picture = Find<RecordingUIObject>();
    const auto label = Find<TimeRunObject>();
    const std::vector<std::shared_ptr<GameObject>> balls = {Find<RecordingActionObject>(),
                                                            Find<RecordingActionCenterObject>(),
                                                            Find<RecordingActionRightObject>()};
    const auto all = [&] {
        std::vector<std::shared_ptr<GameObject>> objects = balls;
        objects.push_back(picture);
        objects.push_back(label);
        return objects;
    }();
    struct Place {
        std::shared_ptr<GameObject> object;
        Vector3 position;
        Vector3 scale;
    };
    for (const Place& p : {Place{picture, Vector3(-10, 7.5f, 0), Vector3(5, 5, 1)},
                           Place{label, Vector3(-11.875f, 6, 0), Vector3(4, 4, 1)}}) {
        EXPECT_EQ(PositionOf(*p.object), p.position);
        EXPECT_EQ(ScaleOf(*p.object), p.scale);
        EXPECT_FALSE(p.object->GetComponent<Sprite>()->GetTextureResource());
        EXPECT_TRUE(p.object->IsAlphaExEnabled());
    }
    Step();
    for (const auto& object : all) {
        EXPECT_FALSE(object->IsDrawEnabled());
    }

    Step(A);
    Step();
    EXPECT_TRUE(Shows(*picture, L"RECORDING_TX"));
    for (const auto& ball : balls) {
        EXPECT_TRUE(ball->IsDrawEnabled());
        EXPECT_TRUE(Shows(*ball, L"BLUEBALL_TX"));
    }
    EXPECT_FALSE(label->IsDrawEnabled());

    WaitOutBanner();
    Step(A);
    Step();
    for (const auto& object : all) {
        EXPECT_FALSE(object->IsDrawEnabled());
    }
    // Hidden, the balls keep their colour.
    EXPECT_TRUE(Shows(*balls[0], L"BLUEBALL_TX"));

    WaitOutBanner();
    m_Game->Run(60);
    ASSERT_EQ(m_Stage->GetPlayerNumber(), 0);
    Step(A);
    Step();
    EXPECT_TRUE(Shows(*picture, L"RUNING_TX"));
    EXPECT_TRUE(Shows(*label, L"TIME_TX"));
    for (const auto& object : all) {
        EXPECT_TRUE(object->IsDrawEnabled());
    }
    for (const auto& ball : balls) {
        EXPECT_TRUE(Shows(*ball, L"REDBALL_TX"));
    }

    m_Stage->GoStageFailed();
    Step();
    for (const auto& object : all) {
        EXPECT_FALSE(object->IsDrawEnabled());
    }
}

// Frames of measured length, one update each.
class PhaseBannerOnVariableSteps : public PhaseBanner {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.variableStep = true}; }
};

TEST_F(PhaseBannerOnVariableSteps, TheBallsBobOnceASecond) {
    Play(testing::kOneAlterStage);
    struct Ball {
        std::shared_ptr<GameObject> object;
        std::vector<float> heights;
    };
    // Every quarter second from the start of a loop.
    const Ball balls[] = {
        {Find<RecordingActionObject>(), {7.125f, 7.425f, 7.725f, 7.425f, 7.125f}},
        {Find<RecordingActionCenterObject>(), {7.5f, 7.2f, 7.5f, 7.8f, 7.5f}},
        {Find<RecordingActionRightObject>(), {7.875f, 7.575f, 7.275f, 7.575f, 7.875f}},
    };
    // The first frame takes the zero-length step to the start; each quarter is five 0.05 s frames.
    m_Game->StepSeconds(0.05);
    for (std::size_t quarter = 0; quarter < 5; ++quarter) {
        for (const Ball& ball : balls) {
            EXPECT_NEAR(PositionOf(*ball.object).y, ball.heights[quarter], 1e-5f) << quarter;
        }
        for (int frame = 0; frame < 5; ++frame) {
            m_Game->StepSeconds(0.05);
        }
    }
    EXPECT_FLOAT_EQ(PositionOf(*balls[0].object).x, -7.815f);
}

} // namespace
} // namespace tessera
