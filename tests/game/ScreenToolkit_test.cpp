// The screen pictures every stage builds from: plain sprites, fade panels, digits, the sky and the
// shared view of the front-end screens, stepped frame by frame in a headless scene.

#include "frontend/ScreenSetUp.h"
#include "game/BackGround.h"
#include "game/FadePanel.h"
#include "game/GameVocabulary.h"
#include "game/NumberSprite.h"
#include "game/UISpriteObject.h"

#include "framework/Action.h"
#include "render/BasicPNTDraw.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Sprite.h"
#include "render/TextureResource.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace tessera {
namespace {

// Single-precision pi for the sky tests: the sky's starting rotation is Pi / 2, and each
// five-second step is checked against Pi / 4.
const float Pi = 3.141592654f;

// The quad as the four vertices (position, colour, texture coordinate) print.
std::vector<std::string> Described(const std::vector<VertexPositionColorTexture>& quad) {
    // Comparing printed lines instead of vertex structs makes a failure show every field of each
    // of the four vertices, so the differing one can be read off.
    std::vector<std::string> lines;
    for (const auto& v : quad) {
        std::ostringstream line;
        // Each vertex prints as "x y z | r g b a | u v", one string per vertex in quad order.
        line << v.position.x << ' ' << v.position.y << ' ' << v.position.z << " | " << v.color.r << ' '
             << v.color.g << ' ' << v.color.b << ' ' << v.color.a << " | " << v.textureCoordinate.u << ' '
             << v.textureCoordinate.v;
        lines.push_back(line.str());
    }
    return lines;
}

// A stage set up as every front-end screen starts.
class ScreenStage : public Stage {
public:
    // Builds what the front-end test checks: the view with its camera and light, then the sky,
    // which is the stage's only game object.
    void Create() override {
        CreateView(*this);
        CreateBackGround(*this);
    }
};

class ScreenToolkit : public testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Each key the objects below look up is registered before the stage is made; a key left
        // out makes creation throw, as the sprite test shows with an unregistered key.
        for (const wchar_t* key : {L"BLOCKBLACK_TX", L"NUMBER_TX", L"BACKGROUND_TX", L"TITLE_TX"}) {
            RegisterTexture(key, 255);
        }
        m_Stage = MakeStage();
    }

    // The defaults give a black, opaque panel at (0, 0, -1) that starts fading in, as the
    // black-panel test checks.
    std::shared_ptr<FadePanel> BlackPanel() { return m_Stage->CreateGameObject<FadePanel>(); }
    // An opaque white panel drawn with the title texture, used for the flashing tests.
    std::shared_ptr<FadePanel> WhitePanel() {
        return m_Stage->CreateGameObject<FadePanel>(Vector3(0, 2.5f, 0), Vector3(19, 19, 1), L"TITLE_TX");
    }
    // A zero-delay event from the stage is delivered during the next Frame(), and the fade tests
    // count that frame as the fade's first step.
    void Post(const std::shared_ptr<Object>& receiver, const std::wstring& message) {
        QueueEvent(0.0f, m_Stage, receiver, message);
    }
    // Frames until the condition holds: the number of the frame in which it first held, 0 if never.
    int FramesUntil(const std::function<bool()>& condition, int limit = 200) {
        // Returns the 1-based frame count: a condition already true after the first Frame() gives
        // 1, so 0 can only mean the limit ran out.
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            if (condition()) {
                return frame;
            }
        }
        return 0;
    }

    // The stage the fixture's objects are created in, made in SetUp after the textures exist.
    std::shared_ptr<testing::LogStage> m_Stage{};
};

TEST_F(ScreenToolkit, ASpritePictureSitsInScreenUnitsAndBlendsWithStraightAlpha) {
    const auto picture =
        m_Stage->CreateGameObject<UISpriteObject>(Vector3(0, 5.5f, 0.5f), Vector3(15, 15, 1), L"TITLE_TX");
    const auto transform = picture->GetComponent<Transform>();
    EXPECT_EQ(transform->GetPosition(), Vector3(0, 5.5f, 0.5f));
    EXPECT_EQ(transform->GetScale(), Vector3(15, 15, 1));
    EXPECT_EQ(transform->GetQuaternion(), Quat4());
    const auto sprite = picture->GetComponent<Sprite>();
    EXPECT_EQ(sprite->GetTextureResource(), App::GetApp()->GetResource<TextureResource>(L"TITLE_TX"));
    EXPECT_EQ(sprite->GetPixelsPerUnit(), 32.0f);
    EXPECT_EQ(sprite->GetOriginMode(), Sprite::Center);
    EXPECT_TRUE(picture->IsAlphaEnabled());
    EXPECT_TRUE(picture->IsAlphaExEnabled());
    // A fresh picture's quad equals the plain white sprite quad, so colour and texture coordinates
    // start untouched.
    EXPECT_EQ(Described(sprite->GetVertices()), Described(SpriteQuad(ColorRGBA(1, 1, 1, 1))));

    // "hoge": no texture, so nothing is drawn until one is set; an unknown key fails at creation.
    const auto bare = m_Stage->CreateGameObject<UISpriteObject>(Vector3(1, 2, 0));
    EXPECT_FALSE(bare->GetComponent<Sprite>()->GetTextureResource());
    EXPECT_EQ(bare->GetComponent<Transform>()->GetScale(), Vector3(1, 1, 1));
    EXPECT_EQ(bare->GetTextureKey(), NoTextureKey);
    // A key the fixture never registered throws at construction instead of leaving a sprite
    // without a texture.
    EXPECT_THROW(m_Stage->CreateGameObject<UISpriteObject>(Vector3(), Vector3(), L"NOT_REGISTERED_TX"),
                 BaseException);
}

TEST_F(ScreenToolkit, ABlackPanelClearsByItselfInFiftyOneFrames) {
    const auto panel = BlackPanel();
    EXPECT_EQ(panel->GetComponent<Transform>()->GetPosition(), Vector3(0, 0, -1));
    EXPECT_EQ(panel->GetComponent<Transform>()->GetScale(), Vector3(60, 60, 0));
    EXPECT_EQ(panel->Color, ColorRGBA(0, 0, 0, 1));
    EXPECT_TRUE(panel->FadingIn);

    // Alpha falls by 0.02 each frame: 1 becomes 0.98 after the first frame.
    Frame();
    EXPECT_EQ(panel->Color.a, 0.98f);
    EXPECT_EQ(Described(panel->GetComponent<Sprite>()->GetVertices()),
              Described(SpriteQuad(ColorRGBA(0, 0, 0, 0.98f))));
    for (int frame = 2; frame <= 50; ++frame) {
        Frame();
    }
    // On paper fifty steps of 0.02 reach zero, but the test expects alpha still above zero after
    // frame 50, and exactly zero only in frame 51.
    EXPECT_GT(panel->Color.a, 0.0f);
    EXPECT_TRUE(panel->FadingIn);
    Frame();
    // For one frame Prev says fading and the current flag says not; that pair is how the end of a
    // fade is recognised.
    EXPECT_EQ(panel->Color.a, 0.0f);
    EXPECT_TRUE(panel->PrevFadingIn);
    EXPECT_FALSE(panel->FadingIn);
    // A frame later the previous-state flag has caught up, so the end is signalled in a single
    // frame only.
    Frame();
    EXPECT_FALSE(panel->PrevFadingIn);
    EXPECT_FALSE(panel->FadingIn);
    EXPECT_FALSE(panel->FadingOut);
}

TEST_F(ScreenToolkit, AFadeOutEndsInTheFrameItsMaximumIsReached) {
    const struct {
        float maxAlpha;
        int frame;
    } cases[] = {{1.0f, 51}, {0.75f, 38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxAlpha);
        const auto panel = BlackPanel();
        // The panel starts opaque and fading in, so alpha is zeroed to give the fade-out its whole
        // range.
        panel->Color.a = 0.0f;
        panel->MaxAlpha = c.maxAlpha;
        Post(panel, ObjectMessage::FadeOut);
        Frame(); // delivery; the first step of the fade
        const int ended = FramesUntil([&] { return panel->PrevFadingOut && !panel->FadingOut; }) + 1;
        EXPECT_EQ(ended, c.frame);
        EXPECT_EQ(panel->Color.a, c.maxAlpha);
    }
}

TEST_F(ScreenToolkit, FadeMessagesMatchWholeTextsAndTakeOverAtTheCurrentAlpha) {
    const auto panel = BlackPanel();
    panel->Color.a = 0.0f;
    // A fade-in with nothing to lower never ends.
    Frame();
    Frame();
    EXPECT_TRUE(panel->FadingIn);

    // Neither a text with more after it nor one in other letter case starts a fade-out; the
    // fade-in keeps running and alpha stays 0.
    Post(panel, L"FadeOut,1");
    Post(panel, L"fadeout");
    Frame();
    EXPECT_TRUE(panel->FadingIn);
    EXPECT_EQ(panel->Color.a, 0.0f);

    Post(panel, ObjectMessage::FadeOut);
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
    }
    const float reached = panel->Color.a;
    // The delivery frame counts as a step, so ten frames give 10 × 0.02 = 0.2.
    EXPECT_NEAR(reached, 0.2f, 1e-6f);
    // Reversed mid-way: the stage sees no finished fade-out.
    Post(panel, ObjectMessage::FadeIn);
    Frame();
    EXPECT_TRUE(panel->FadingIn);
    EXPECT_FALSE(panel->PrevFadingOut);
    // The fade-in starts at the reached alpha and takes its first step down in the delivery frame.
    EXPECT_EQ(panel->Color.a, reached - 0.02f);
}

TEST_F(ScreenToolkit, FlashingRunsASawtoothOfFiftyOneFramesForEver) {
    const auto panel = WhitePanel();
    EXPECT_EQ(panel->Color, ColorRGBA(1, 1, 1, 1));
    Post(panel, ObjectMessage::Flashing);
    Frame();
    EXPECT_EQ(panel->Color.a, 0.98f);
    std::vector<int> tops;
    for (int frame = 2; frame <= 160; ++frame) {
        Frame();
        EXPECT_FALSE(panel->FadingIn);
        EXPECT_FALSE(panel->FadingOut);
        // Exact equality is meant: the flash is at its top only in the frame where alpha is set
        // back to 1.
        if (panel->Color.a == 1.0f) {
            tops.push_back(frame);
        }
    }
    // The top comes every 51 frames, and neither fade flag is ever set while flashing.
    EXPECT_EQ(tops, (std::vector<int>{51, 102, 153}));

    // A panel whose fade ended exactly at the minimum blinks too, starting from the top.
    const auto dark = WhitePanel();
    dark->Color.a = 0.0f;
    Post(dark, ObjectMessage::Flashing);
    Frame();
    // A panel at alpha 0 jumps to full alpha in its first flashing frame, then descends by 0.02 as
    // usual.
    EXPECT_EQ(dark->Color.a, 1.0f);
    Frame();
    EXPECT_EQ(dark->Color.a, 0.98f);
}

TEST_F(ScreenToolkit, ADigitShowsItsCellOfTheAtlas) {
    const struct {
        int digit;
        float u0;
        float u1;
    } cases[] = {
        {0, 0.0f, 0.09090909f},
        {7, 0.6363636f, 0.72727275f},
        {10, 0.9090909f, 0.99999999f},
        {11, 0.0f, 0.09090909f},
        {21, 0.9090909f, 0.99999999f},
        // -1 as unsigned is 4294967295, which leaves 3 modulo 11.
        {-1, 0.27272727f, 0.36363637f},
    };
    // Arguments are scale first, then position, then the digit, as the two checks below confirm.
    const auto number = m_Stage->CreateGameObject<NumberSprite>(Vector3(1.5f, 1.5f, 1), Vector3(-2, 3, 0), 0);
    EXPECT_EQ(number->GetComponent<Transform>()->GetScale(), Vector3(1.5f, 1.5f, 1));
    EXPECT_EQ(number->GetComponent<Transform>()->GetPosition(), Vector3(-2, 3, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digit);
        number->Digit = c.digit;
        // The quad's coordinates change only when the object updates, so each new digit needs a
        // frame.
        Frame();
        const auto& quad = number->GetComponent<Sprite>()->GetVertices();
        EXPECT_FLOAT_EQ(quad[0].textureCoordinate.u, c.u0);
        EXPECT_FLOAT_EQ(quad[1].textureCoordinate.u, c.u1);
        // The lower two vertices repeat the upper two's u values, so the cell's left and right
        // edges stay vertical.
        EXPECT_EQ(quad[2].textureCoordinate.u, quad[0].textureCoordinate.u);
        EXPECT_EQ(quad[3].textureCoordinate.u, quad[1].textureCoordinate.u);
    }
    float u0 = 0.0f;
    float u1 = 0.0f;
    // The static helper gives the same edges as the update, to the exact float, with no frame
    // needed.
    NumberSprite::CellColumns(7, u0, u1);
    EXPECT_EQ(u0, 0.6363636f);
    EXPECT_EQ(u1, 0.72727275f);

    // The colour takes effect in the next update; hidden digits keep updating.
    number->Color = ColorRGBA(1, 1, 0, 0.5f);
    number->SetDrawEnabled(false);
    Frame();
    EXPECT_EQ(number->GetComponent<Sprite>()->GetVertices()[3].color, ColorRGBA(1, 1, 0, 0.5f));
}

TEST_F(ScreenToolkit, TheFrontEndViewLooksAtTheOriginInsideTheSky) {
    const auto stage = m_Scene->ResetActiveStage<ScreenStage>();
    const auto views = stage->GetComponent<MultiView>();
    ASSERT_EQ(views->GetViewCount(), 1u);
    const auto view = views->GetView(0);
    EXPECT_EQ(view->GetViewport().width, 960.0f);
    EXPECT_EQ(view->GetViewport().height, 540.0f);
    EXPECT_EQ(view->GetViewport().topLeftX, 0.0f);
    EXPECT_EQ(view->GetViewport().maxDepth, 1.0f);
    EXPECT_EQ(view->GetBackgroundColor(), ColorRGBA(0, 0.125f, 0.3f, 1));
    EXPECT_EQ(stage->GetMainCamera()->GetEye(), Vector3(0, 2, -5));
    EXPECT_EQ(stage->GetMainCamera()->GetAt(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(stage->GetMainCamera()->GetAspect(), 960.0f / 540.0f);
    ASSERT_EQ(view->GetMultiLight()->GetLightCount(), 1u);
    const Vector3 direction = stage->GetMainLight()->GetDirection();
    // The light points along (1, -1, 1) normalised, so each component is ±1/√3.
    const float third = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(direction.x, third, 1e-6f);
    EXPECT_NEAR(direction.y, -third, 1e-6f);
    EXPECT_NEAR(direction.z, third, 1e-6f);

    ASSERT_EQ(stage->GetGameObjectVec().size(), 1u);
    const auto sky = std::dynamic_pointer_cast<BackGround>(stage->GetGameObjectVec()[0]);
    ASSERT_TRUE(sky);
    const auto transform = sky->GetComponent<Transform>();
    EXPECT_EQ(transform->GetScale(), Vector3(100, 100, 100));
    EXPECT_EQ(transform->GetPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(sky->IsAlphaEnabled());
    EXPECT_FALSE(sky->IsAlphaExEnabled());
    // Layer -1 draws the sky ahead of the objects on the default layer.
    EXPECT_EQ(sky->GetDrawLayer(), -1);
    const auto draw = sky->GetComponent<BasicPNTDraw>();
    EXPECT_FALSE(draw->IsReceiveShadow());
    EXPECT_EQ(draw->GetTextureResource(), App::GetApp()->GetResource<TextureResource>(L"BACKGROUND_TX"));
}

// Where the sky's +x axis points, as an angle about the vertical axis.
float Heading(const BackGround& sky) {
    // The angle the sky's rotated +x axis makes about the vertical. A rotation built from
    // Vector3(0, Pi / 2, 0) gives Pi / 2, as the test checks.
    const Vector3 axis = sky.GetComponent<Transform>()->GetQuaternion().Rotate(Vector3(1, 0, 0));
    return std::atan2(-axis.z, axis.x);
}

// Frames of measured length, one update each.
class ScreenToolkitOnVariableSteps : public ScreenToolkit {
protected:
    // Frame(seconds) then advances the scene by the given time, in one update.
    testing::HeadlessOptions GameOptions() const override { return {.variableStep = true}; }
};

TEST_F(ScreenToolkitOnVariableSteps, TheSkyTurnsHalfATurnEveryTwentySeconds) {
    // Arguments are scale, rotation in radians, then position.
    const auto sky = m_Stage->CreateGameObject<BackGround>(Vector3(200, 200, 200), Vector3(0, Pi / 2, 0),
                                                           Vector3(50, 0, 0));
    EXPECT_EQ(sky->GetComponent<Transform>()->GetPosition(), Vector3(50, 0, 0));
    EXPECT_NEAR(Heading(*sky), Pi / 2, 1e-5f);
    // Measured time, whatever the frame rate: every 5 s, in frames of 0.1 s, an eighth of a turn
    // on, always the same way, also after the first half turn has ended and the next begun.
    float previous = Heading(*sky);
    float firstStep = 0.0f;
    for (int seconds = 5; seconds <= 30; seconds += 5) {
        SCOPED_TRACE(seconds);
        // Fifty frames of 0.1 s make five seconds of measured time.
        for (int frame = 0; frame < 50; ++frame) {
            Frame(0.1);
        }
        const float heading = Heading(*sky);
        // Wrapping the difference into [-Pi, Pi] keeps a step across atan2's ±Pi seam small: going
        // from 7Pi/8 to -7Pi/8 is a step of Pi/4, not -7Pi/4.
        const float step = std::remainder(heading - previous, 2 * Pi);
        // Half a turn in twenty seconds is Pi / 4 per five seconds.
        EXPECT_NEAR(std::fabs(step), Pi / 4, 1e-3f);
        if (seconds == 5) {
            firstStep = step;
        }
        // The test does not fix the turning direction; it only requires each later step to go the
        // same way as the first.
        EXPECT_EQ(step > 0.0f, firstStep > 0.0f);
        previous = heading;
    }
}

} // namespace
} // namespace tessera
