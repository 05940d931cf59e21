// The pause menu's cursor on a stage of its own, stepped frame by frame with a scripted pad 0.

#include "game/PauseSelectUI.h"

#include "framework/ActionComponent.h"
#include "framework/AudioManager.h"
#include "framework/AudioResource.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Transform.h"
#include "game/Blink.h"
#include "game/GameVocabulary.h"
#include "render/Sprite.h"
#include "render/TextureResource.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessera {
namespace {

using testing::PadInput;

// Raw stick values around the half-way line: -16384 reads exactly -0.5, 16384 just above 0.5.
const PadInput Down{.leftY = platform::StickMin};
const PadInput Up{.leftY = platform::StickMax};
const PadInput Rest{};

class PauseCursor : public testing::HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        const auto& app = App::GetApp();
        const std::wstring media = app->GetRelativeDataDirectory();
        app->RegisterTextureResource(L"MODEICON_TX", media + L"Texture\\ModeIcon.png", L"WIC");
        app->RegisterAudioResource(L"STAGESELECT_WAV", media + L"Sounds\\StageSelect.wav");
        app->RegisterAudioResource(L"STAGELIMIT_WAV", media + L"Sounds\\StageLimit.wav");
        app->GetAudioManager()->SetSoundWatcher([this](const SoundRequest& request) {
            if (request.kind == SoundRequest::Kind::Start) {
                m_Sounds.push_back(request.key);
            }
        });
        m_Cursor = m_Game->MakeStage()->CreateGameObject<PauseSelectUI>();
    }
    void TearDown() override {
        App::GetApp()->GetAudioManager()->SetSoundWatcher(nullptr);
        m_Cursor.reset();
        HeadlessGameTest::TearDown();
    }

    float CursorY() const { return m_Cursor->GetComponent<Transform>()->GetPosition().y; }
    float Alpha() const { return m_Cursor->GetComponent<Sprite>()->GetVertices()[0].color.a; }
    // Frames with the pad as given, then the select names seen after each.
    std::vector<std::wstring> Names(const std::vector<PadInput>& frames) {
        std::vector<std::wstring> names;
        for (const auto& pad : frames) {
            m_Game->Step(pad);
            names.push_back(m_Cursor->GetSelectName());
        }
        return names;
    }

    std::shared_ptr<PauseSelectUI> m_Cursor{};
    std::vector<std::wstring> m_Sounds{};
};

TEST_F(PauseCursor, StartsOnResumeAsAStraightAlphaHighlight) {
    const auto transform = m_Cursor->GetComponent<Transform>();
    EXPECT_EQ(transform->GetPosition(), Vector3(0, 0, -2));
    EXPECT_EQ(transform->GetScale(), Vector3(11, 4.5f, 1));
    const auto sprite = m_Cursor->GetComponent<Sprite>();
    EXPECT_EQ(sprite->GetTextureResource(), App::GetApp()->GetResource<TextureResource>(L"MODEICON_TX"));
    EXPECT_EQ(sprite->GetPixelsPerUnit(), 32.0f);
    EXPECT_EQ(sprite->GetOriginMode(), Sprite::Center);
    EXPECT_TRUE(m_Cursor->IsAlphaEnabled());
    EXPECT_TRUE(m_Cursor->IsAlphaExEnabled());
    EXPECT_FALSE(m_Cursor->GetComponent<MoveTo>()->IsUpdateEnabled());
    EXPECT_EQ(m_Cursor->GetStateMachine()->GetCurrentState(), ResumeState::Instance());
    EXPECT_EQ(m_Cursor->GetSelectName(), L"Resume");
}

TEST_F(PauseCursor, OnePushIsOneStepAndTheNameChangesBeforeTheGlideEnds) {
    m_Game->Step(Down);
    EXPECT_EQ(m_Cursor->GetSelectName(), L"Retry");
    EXPECT_EQ(m_Sounds, std::vector<std::wstring>{L"STAGESELECT_WAV"});
    // The glide: 0.1 s of 60 Hz frames, the first taken in the frame of the push.
    EXPECT_GT(CursorY(), -2.0f);
    EXPECT_LT(CursorY(), 0.0f);
    m_Game->Run(5, Down);
    EXPECT_GT(CursorY(), -2.0f);
    m_Game->Step(Down);
    EXPECT_EQ(CursorY(), -2.0f);

    // Held down: no second step.
    m_Game->Run(30, Down);
    EXPECT_EQ(m_Cursor->GetSelectName(), L"Retry");
    EXPECT_EQ(m_Sounds.size(), 1u);

    // Released and pushed again: the next entry.
    EXPECT_EQ(Names({Rest, Down}), (std::vector<std::wstring>{L"Retry", L"StartBack"}));
    m_Game->Run(10);
    EXPECT_EQ(CursorY(), -4.0f);
    EXPECT_EQ(m_Sounds.size(), 2u);
}

TEST_F(PauseCursor, TheStickIsFollowedDuringTheGlide) {
    // Released within the glide (seven updates) and pushed in the frame after it: a new push.
    EXPECT_EQ(Names({Down, Rest, Rest, Rest, Rest, Rest, Rest, Down}),
              (std::vector<std::wstring>{L"Retry", L"Retry", L"Retry", L"Retry", L"Retry", L"Retry", L"Retry",
                                         L"StartBack"}));
}

TEST_F(PauseCursor, APushDuringTheGlideIsSpent) {
    m_Game->Step(Down);
    m_Game->Step(Rest);
    // Pushed again in the glide and held past its end: taken neither now nor later.
    m_Game->Run(30, Down);
    EXPECT_EQ(m_Cursor->GetSelectName(), L"Retry");
    EXPECT_EQ(m_Sounds.size(), 1u);

    // The last frame of the glide (its seventh update) still refuses the push; the frame after it
    // takes one.
    m_Game->Step(Rest);
    m_Game->Step(Up);
    m_Game->Run(5);
    EXPECT_EQ(Names({Down, Rest, Down}), (std::vector<std::wstring>{L"Resume", L"Resume", L"Retry"}));
}

TEST_F(PauseCursor, TheEndsOfTheListTakeNoStepAndPlayNothing) {
    EXPECT_EQ(Names({Up, Rest}), (std::vector<std::wstring>{L"Resume", L"Resume"}));
    EXPECT_EQ(CursorY(), 0.0f);
    EXPECT_TRUE(m_Sounds.empty());

    EXPECT_EQ(
        Names({Down, Rest, Rest, Rest, Rest, Rest, Rest, Rest, Down, Rest, Rest, Rest, Rest, Rest, Rest, Rest,
               Down}),
        (std::vector<std::wstring>{L"Retry", L"Retry", L"Retry", L"Retry", L"Retry", L"Retry", L"Retry",
                                   L"Retry", L"StartBack", L"StartBack", L"StartBack", L"StartBack",
                                   L"StartBack", L"StartBack", L"StartBack", L"StartBack", L"StartBack"}));
    EXPECT_EQ(CursorY(), -4.0f);
    EXPECT_EQ(m_Sounds.size(), 2u);
}

TEST_F(PauseCursor, OnlyAStickPastTheHalfWayLinePushes) {
    struct Case {
        std::int16_t leftY;
        const wchar_t* after;
    };
    // Each from rest on Resume, with a cursor of its own; stick y is up positive.
    const Case cases[] = {
        {-16384, L"Resume"},             // exactly -0.5: not past the line
        {-16385, L"Retry"},              // just past it
        {16383, L"Resume"},              // just under 0.5 up
        {platform::StickMax, L"Resume"}, // up at the top of the list: no step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftY);
        const auto cursor = m_Cursor->GetStage()->CreateGameObject<PauseSelectUI>();
        m_Game->Step({.leftY = c.leftY});
        EXPECT_EQ(cursor->GetSelectName(), c.after);
        m_Game->Run(10);
    }

    // Up from Retry, just past 0.5.
    const auto cursor = m_Cursor->GetStage()->CreateGameObject<PauseSelectUI>();
    m_Game->Step(Down);
    m_Game->Run(10);
    m_Game->Step({.leftY = 16384});
    EXPECT_EQ(cursor->GetSelectName(), L"Resume");
}

TEST_F(PauseCursor, ADisconnectedPadNeitherStepsNorMovesTheLastReading) {
    m_Game->Step({.leftY = platform::StickMin, .connected = false});
    EXPECT_EQ(m_Cursor->GetSelectName(), L"Resume");
    // The reading before the pad went away was the stick at rest, so pushing on return steps.
    m_Game->Step(Down);
    EXPECT_EQ(m_Cursor->GetSelectName(), L"Retry");
}

// Frames of measured length, one update each.
class PauseCursorOnVariableSteps : public PauseCursor {
protected:
    testing::HeadlessOptions GameOptions() const override { return {.variableStep = true}; }
};

TEST_F(PauseCursorOnVariableSteps, BlinksOncePerSecondOfFrameTime) {
    m_Game->StepSeconds(0.001);
    EXPECT_NEAR(Alpha(), 1.0f, 0.01f);
    for (int i = 0; i < 5; ++i) {
        m_Game->StepSeconds(0.098);
    }
    // 0.491 s in: almost clear.
    EXPECT_NEAR(Alpha(), 0.018f, 0.001f);
    m_Game->StepSeconds(0.018);
    // Just past the half: half opacity.
    EXPECT_NEAR(Alpha(), 0.509f, 0.001f);
    for (int i = 0; i < 4; ++i) {
        m_Game->StepSeconds(0.1);
    }
    m_Game->StepSeconds(0.09);
    // 0.999 s in: opaque again; the next frame starts a new period.
    EXPECT_NEAR(Alpha(), 0.999f, 0.002f);
    m_Game->StepSeconds(0.002);
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(PauseCursor, FlashingFreezesTheChoiceAndBlinksTwentyTimesFaster) {
    m_Game->Step(Down);
    m_Game->Run(10);
    QueueEvent(0.0f, m_Cursor, m_Cursor, ObjectMessage::Flashing);
    m_Game->Step();
    EXPECT_EQ(m_Cursor->GetStateMachine()->GetCurrentState(), NoState::Instance());
    EXPECT_EQ(Names({Down, Rest, Up}), (std::vector<std::wstring>{L"Retry", L"Retry", L"Retry"}));
    EXPECT_EQ(m_Sounds.size(), 1u);
    // A 0.05 s period: the alpha starts over at 1 every few frames (a 1 s period would once).
    int tops = 0;
    for (int i = 0; i < 8; ++i) {
        m_Game->Step();
        tops += Alpha() == 1.0f ? 1 : 0;
    }
    EXPECT_GE(tops, 2);

    // A message that only begins with the word changes nothing.
    const auto other = m_Cursor->GetStage()->CreateGameObject<PauseSelectUI>();
    QueueEvent(0.0f, other, other, L"Flashing,1");
    m_Game->Step(Down);
    EXPECT_EQ(other->GetSelectName(), L"Retry");
}

TEST(BlinkCurve, FallsToClearThenJumpsToHalfAndRisesBack) {
    struct Case {
        float timer;
        float alpha;
    };
    const Case cases[] = {{1.0f, 1.0f},       {0.75f, 0.5f},  {0.5f, 0.0f},
                          {0.4999f, 0.5001f}, {0.25f, 0.75f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Blink::Alpha(1.0f, c.timer), c.alpha, 1e-5f) << c.timer;
    }
    // The fast blink is not held within [0, 1].
    EXPECT_NEAR(Blink::Alpha(0.05f, 0.02f), -7.0f, 1e-3f);

    Blink blink;
    EXPECT_EQ(blink.Advance(0.0f), Blink::Alpha(1.0f, 0.999f));
    blink.Timer = 0.0005f;
    blink.Advance(0.0f);
    EXPECT_EQ(blink.Timer, 1.0f);
}

} // namespace
} // namespace tessera
