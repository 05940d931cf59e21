// The frame's time record as the game's frame function writes it, and everything that advances
// by the measured frame reading the same frame.

#include "framework/FrameTime.h"

#include "framework/ActionComponent.h"
#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiView.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/View.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessera {
namespace {

using testing::HeadlessGame;
using testing::TestStage;

// Notes the events it is handed.
class Receiver : public GameObject {
public:
    using GameObject::GameObject;
    void HandleEvent(const std::shared_ptr<Event>& event) override { m_Messages.push_back(event->m_Message); }
    std::vector<std::wstring> m_Messages{};
};

TEST(FrameTime, TheRecordCountsTheGamesFramesAndTheirMeasuredLength) {
    HeadlessGame game({.variableStep = true});
    const FrameTime& frame = game.GetApp().GetFrameTime();
    EXPECT_EQ(frame.m_Index, 0u);
    EXPECT_EQ(frame.m_Seconds, 0.001f);
    // 166666 ticks: what the step timer makes of a 60 Hz frame.
    game.Step();
    EXPECT_EQ(frame.m_Index, 1u);
    EXPECT_EQ(frame.m_Seconds, 0.0166666f);
    game.Run(59);
    EXPECT_EQ(frame.m_Index, 60u);
    // The timer's clamp holds for the record too.
    game.StepSeconds(2.0);
    EXPECT_EQ(frame.m_Seconds, 0.1f);
    game.StepSeconds(0.0);
    EXPECT_EQ(frame.m_Seconds, 0.001f);
    EXPECT_EQ(game.GetApp().GetFrameSeconds(), 0.001f);
    EXPECT_EQ(frame.m_Index, 62u);
    EXPECT_EQ(FrameTime::FixedStep, 1.0f / 60.0f);
}

TEST(FrameTime, AFrameOfFiftyMillisecondsMovesEverythingByFiftyMilliseconds) {
    HeadlessGame game({.variableStep = true});
    const auto stage = game.MakeStage<TestStage>();
    const auto body = stage->CreateGameObject<GameObject>();
    body->AddComponent<Rigidbody>()->SetVelocity(Vector3(2.0f, 0.0f, 0.0f));
    const auto mover = stage->CreateGameObject<GameObject>();
    const auto move = mover->AddComponent<MoveBy>();
    move->SetDuration(1.0f);
    move->SetOffset(Vector3(0.0f, 0.0f, 1.0f));
    const auto camera = CreateObject<LookAtCamera>();
    camera->SetEye(Vector3(0.0f, 5.0f, -10.0f));
    stage->GetComponent<MultiView>()->AddView()->SetParams(
        gpu::Viewport{0.0f, 0.0f, 960.0f, 540.0f, 0.0f, 1.0f}, ColorRGBA(0, 0, 0, 1), camera,
        CreateObject<MultiLight>());
    const auto receiver = stage->CreateGameObject<Receiver>();
    game.Step();

    move->Start();
    const float bodyX = body->GetComponent<Transform>()->GetPosition().x;
    const float distance = (camera->GetAt() - camera->GetEye()).Length();
    QueueEvent(0.05f, nullptr, receiver, L"Due");
    QueueEvent(0.06f, nullptr, receiver, L"Later");
    // D-pad up zooms the camera in at ten units a second.
    game.StepSeconds(0.05, {.buttons = platform::PadButton::DpadUp});

    EXPECT_FLOAT_EQ(game.GetApp().GetFrameSeconds(), 0.05f);
    EXPECT_FLOAT_EQ(body->GetComponent<Transform>()->GetPosition().x - bodyX, 2.0f * 0.05f);
    EXPECT_FLOAT_EQ(move->GetPlayedTime(), 0.05f);
    EXPECT_FLOAT_EQ(mover->GetComponent<Transform>()->GetPosition().z, 0.05f);
    EXPECT_NEAR(distance - (camera->GetAt() - camera->GetEye()).Length(), 10.0f * 0.05f, 1e-5f);
    EXPECT_EQ(receiver->m_Messages, (std::vector<std::wstring>{L"Due"}));
}

TEST(HeadlessGame, PadZeroGoesThroughTheGamesPadCode) {
    HeadlessGame game;
    const auto pad = [&] { return game.GetApp().GetInputState().GetGamepads()[0]; };
    game.Step({.buttons = platform::PadButton::A, .leftX = 7848, .leftY = -7848});
    EXPECT_TRUE(pad().bConnected);
    EXPECT_EQ(pad().wPressedButtons, platform::PadButton::A);
    // Inside the dead zone on both axes.
    EXPECT_EQ(pad().fThumbLX, 0.0f);
    EXPECT_EQ(pad().fThumbLY, 0.0f);

    // Held: no new press; B goes down.
    game.Step({.buttons = platform::PadButton::A | platform::PadButton::B, .rightX = platform::StickMin});
    EXPECT_EQ(pad().wButtons, platform::PadButton::A | platform::PadButton::B);
    EXPECT_EQ(pad().wPressedButtons, platform::PadButton::B);
    EXPECT_EQ(pad().fThumbRX, -1.0f);

    // A pad that stops answering keeps what it last read.
    game.Step({.connected = false});
    EXPECT_FALSE(pad().bConnected);
    EXPECT_EQ(pad().wButtons, platform::PadButton::A | platform::PadButton::B);
    EXPECT_EQ(pad().fThumbRX, -1.0f);
    // Back with nothing held: A and B go up.
    game.Step();
    EXPECT_EQ(pad().wReleasedButtons, platform::PadButton::A | platform::PadButton::B);
}

TEST(HeadlessGame, MediaFilesAreWrittenBesideTheLinkedTree) {
    HeadlessGame game;
    const auto folder = game.GetMediaFolder();
    ASSERT_TRUE(std::filesystem::is_symlink(folder / "Shaders"));
    const auto written = game.WriteMediaFile("Shaders/Extra.cso", "bytes");
    // The linked folder became a folder of links; the build tree's own stays untouched.
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "Shaders"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "Shaders" / "VSSimplePNT.cso"));
    EXPECT_EQ(written, folder / "Shaders" / "Extra.cso");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(MORROWGATE_BUILD_DIR) / "media" / "Shaders" /
                                         "Extra.cso"));
    // The game opens it through its relative prefix.
    EXPECT_TRUE(std::filesystem::exists("media/Shaders/Extra.cso"));
}

} // namespace
} // namespace tessera
