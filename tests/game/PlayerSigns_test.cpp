// What floats over the players on the play stage: the crown, the alters' signs and numbers, and
// the selection ring, each shown by the phase.

#include "tests/game/PlayersTestSupport.h"

#include "frontend/GameOpeningStage.h"

#include "render/Camera.h"
#include "render/MeshResource.h"
#include "render/SimplePNTDraw.h"
#include "render/TextureResource.h"

#include <cstring>

namespace tessera {
namespace {

using platform::StickMax;
using platform::StickMin;
using platform::PadButton::A;

class PlayerSigns : public testing::PlayersTest {
protected:
    // Shown flags in the order: crown, sign 1, sign 2, number 1, number 2.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const auto& sign : ObjectsOf<SignSquare>()) {
            shown.push_back(sign->IsDrawEnabled());
        }
        for (const auto& number : ObjectsOf<NumberSquare>()) {
            shown.push_back(number->IsDrawEnabled());
        }
        return shown;
    }

    // The frames in a row, from now, in which the ring is shown; and its scale at the last.
    std::pair<int, float> RingBurst(const ChangeEffect& ring, int limit = 40) {
        int shown = 0;
        float scale = 0.0f;
        for (int frame = 0; frame < limit; ++frame) {
            Step();
            if (ring.IsDrawEnabled()) {
                ++shown;
                scale = ring.RingScale.x;
            } else if (shown > 0) {
                break;
            }
        }
        return {shown, scale};
    }
};

TEST_F(PlayerSigns, TheCrownSignsAndNumbersShowByPhaseAndAllHideInAFailure) {
    PlayField();
    using Flags = std::vector<bool>;
    Step();
    // Operation, alter 1 selected: the crown, and the sign and number of the selected alter.
    EXPECT_EQ(Shown(), (Flags{true, true, false, true, false}));
    Step(A);
    Step();
    // Recording alter 1: no crown.
    EXPECT_EQ(Phase(), PhaseName::RecordingState);
    EXPECT_EQ(Shown(), (Flags{false, true, false, true, false}));
    WaitOutBanner();
    Step(A);
    WaitOutBanner();
    // Alter 2 selected.
    EXPECT_EQ(Shown(), (Flags{true, false, true, false, true}));
    m_Stage->SetPlayerNumber(0);
    Step();
    EXPECT_EQ(Shown(), (Flags{true, false, false, false, false}));
    Step(A);
    Step();
    // The run: the crown only.
    EXPECT_EQ(Phase(), PhaseName::ExecutionPhaseState);
    EXPECT_EQ(Shown(), (Flags{true, false, false, false, false}));
    WaitOutBanner();
    for (int frame = 0; frame < 300 && Phase() != PhaseName::StageFailed; ++frame) {
        Stick(0, StickMin);
    }
    Step();
    EXPECT_EQ(Phase(), PhaseName::StageFailed);
    EXPECT_EQ(Shown(), (Flags{false, false, false, false, false}));

    // The signs face the camera and follow their players as they stand in the update pass.
    const auto signs = ObjectsOf<SignSquare>();
    const auto number = ObjectsOf<NumberSquare>()[1];
    const auto alter = Alter(2);
    Vector3 alterAt, signAt, numberAt;
    AddProbe()->m_OnUpdate = [&] {
        alterAt = PositionOf(*alter);
        signAt = PositionOf(*signs[2]);
        numberAt = PositionOf(*number);
    };
    Step();
    EXPECT_EQ(signAt, alterAt + Vector3(0, 0.75f, 0));
    EXPECT_EQ(numberAt, alterAt + Vector3(0, 1.2f, 0));
    const auto camera = m_Stage->GetMainCamera();
    Quat4 facing;
    facing.FacingRotation(camera->GetAt() - camera->GetEye());
    EXPECT_EQ(signs[0]->GetComponent<Transform>()->GetQuaternion(), facing);
}

TEST_F(PlayerSigns, TheCrownIsTheCrownAndTheSignsTheirOwn) {
    PlayField();
    Step();
    const auto signs = ObjectsOf<SignSquare>();
    const auto app = App::GetApp();
    EXPECT_EQ(signs[0]->GetComponent<SimplePNTDraw>()->GetTextureResource(),
              app->GetResource<TextureResource>(L"CROWN_TX"));
    EXPECT_EQ(signs[0]->GetComponent<Transform>()->GetScale(), Vector3(0.6f, 0.6f, 0.6f));
    EXPECT_EQ(signs[1]->GetComponent<SimplePNTDraw>()->GetTextureResource(),
              app->GetResource<TextureResource>(L"SIGN_TX"));
    EXPECT_EQ(signs[1]->GetComponent<Transform>()->GetScale(), Vector3(0.4f, 0.4f, 0.4f));
    const auto number = ObjectsOf<NumberSquare>()[1];
    EXPECT_EQ(number->Digit, 2);
    EXPECT_EQ(number->GetComponent<SimplePNTDraw>()->GetDiffuse(), ColorRGBA(2, 0, 0, 1));
    EXPECT_EQ(number->GetDrawLayer(), 1);
    // "HitGoal" puts a sign out for good.
    QueueEvent(0.0f, signs[1], signs[1], ObjectMessage::HitGoal);
    Step();
    EXPECT_FALSE(signs[1]->IsUpdateEnabled());
    EXPECT_FALSE(signs[1]->IsDrawEnabled());
}

TEST_F(PlayerSigns, ANumberShowsItsCellOfTheDigitTexture) {
    PlayField();
    const struct {
        int digit;
        int cell;
    } cases[] = {{0, 0}, {2, 2}, {9, 9}, {10, 10}, {12, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digit);
        const auto number = m_Stage->CreateGameObject<NumberSquare>(Alter(1), c.digit);
        Step();
        std::vector<VertexPositionNormalTexture> square(4);
        const auto& bytes =
            number->GetComponent<SimplePNTDraw>()->GetMeshResource()->GetVertexBuffer()->GetContents();
        ASSERT_EQ(bytes.size(), sizeof(VertexPositionNormalTexture) * 4);
        std::memcpy(static_cast<void*>(square.data()), bytes.data(), bytes.size());
        const float u0 = static_cast<float>(c.cell) * 0.09090909f;
        const float u1 = u0 + 0.09090909f;
        const float expected[4][2] = {{u0, 0}, {u1, 0}, {u0, 1}, {u1, 1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(square[i].textureCoordinate.u, expected[i][0]) << i;
            EXPECT_EQ(square[i].textureCoordinate.v, expected[i][1]) << i;
        }
        EXPECT_LE(square[1].textureCoordinate.u, 1.0f);
    }
}

TEST_F(PlayerSigns, TheRingBurstsWhenItsPlayerBecomesTheSelectedOne) {
    PlayField();
    const auto rings = ObjectsOf<ChangeEffect>();
    ASSERT_EQ(rings.size(), 3u);
    // Alter 1 is selected at the start: its ring counts two steps a frame, 7 frames to scale 3.4.
    const auto [alterFrames, alterScale] = RingBurst(*rings[1]);
    EXPECT_EQ(alterFrames, 7);
    EXPECT_NEAR(alterScale, 3.4f, 1e-5f);
    EXPECT_EQ(rings[1]->GetComponent<SimplePNTDraw>()->GetTextureResource(),
              App::GetApp()->GetResource<TextureResource>(L"IMPACT_TX"));
    EXPECT_FALSE(rings[1]->GetComponent<SimplePNTDraw>()->IsDepthTest());
    // It stays hidden while the alter stays selected, and bursts again as its recording ends.
    Run(30);
    EXPECT_FALSE(rings[1]->IsDrawEnabled());
    Step(A);
    Step();
    EXPECT_FALSE(rings[1]->IsDrawEnabled());
    EXPECT_EQ(rings[1]->RingTime, 0.0f);
    // The start banner holds control for its two seconds.
    WaitOutBanner();
    Step(A);
    EXPECT_EQ(RingBurst(*rings[1]).first, 7);

    // The main ball's ring: one step a frame, 15 frames to scale 5.0, red.
    m_Stage->SetPlayerNumber(0);
    const auto [mainFrames, mainScale] = RingBurst(*rings[0]);
    EXPECT_EQ(mainFrames, 15);
    EXPECT_NEAR(mainScale, 5.0f, 1e-5f);
    EXPECT_EQ(rings[0]->GetComponent<SimplePNTDraw>()->GetTextureResource(),
              App::GetApp()->GetResource<TextureResource>(L"IMPACT_RED_TX"));
    // The run keeps it wanted: no new burst.
    Step(A);
    Run(20);
    EXPECT_FALSE(rings[0]->IsDrawEnabled());
    EXPECT_GT(rings[0]->RingTime, 0.25f);
    // Centred on its ball and over the signs.
    EXPECT_EQ(PositionOf(*rings[0]), PositionOf(*MainBall()));
    EXPECT_EQ(rings[0]->GetDrawLayer(), 2);
}

TEST_F(PlayerSigns, TheRingOfAnAlterNeverSelectedNeverShows) {
    PlayField();
    const auto ring = ObjectsOf<ChangeEffect>()[2];
    for (int frame = 0; frame < 60; ++frame) {
        Step(frame == 10 ? A : 0);
        ASSERT_FALSE(ring->IsDrawEnabled()) << frame;
    }
}

TEST_F(PlayerSigns, OnTheOpeningScreenTheBallsStandStillAndNoSignOrRingShows) {
    Game().WriteMediaFile("GameStage/GameStage_1.csv", testing::ReadFixtureStage("players.csv"));
    m_Stage = Game().MakeStage<GameOpeningStage>(1u);
    const auto players = m_Stage->GetSharedObjectGroup(GroupName::Players);
    ASSERT_EQ(players->GetMembers().size(), 3u);
    Game().Stick(StickMax, StickMax, Game().GetFrame() + 1, 30);
    Run(30);
    for (unsigned id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        const auto player = std::dynamic_pointer_cast<Player_Super>(players->at(id));
        EXPECT_FALSE(player->IsUpdateEnabled());
        EXPECT_EQ(PositionOf(*player), player->StartPosition);
    }
    // No phase and not the play: the crown follows the phase rule alone, the alters are never
    // selected and the rings never burst.
    for (const auto& sign : ObjectsOf<SignSquare>()) {
        EXPECT_FALSE(sign->IsDrawEnabled());
    }
    for (const auto& number : ObjectsOf<NumberSquare>()) {
        EXPECT_FALSE(number->IsDrawEnabled());
    }
    for (const auto& ring : ObjectsOf<ChangeEffect>()) {
        EXPECT_FALSE(ring->IsDrawEnabled());
    }
}

} // namespace
} // namespace tessera
