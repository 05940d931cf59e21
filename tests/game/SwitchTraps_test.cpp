// Switches and the traps they drive, on the play stage of small stage files: the frames between a
// press and each trap's reaction, the undoing by the release, the time marks and dots, the tints
// and the stretched texture coordinates.

#include "tests/game/TrapsTestSupport.h"

#include "framework/ActionComponent.h"
#include "game/GoastTrap.h"
#include "game/LiftTrap.h"
#include "game/PistonTrap.h"
#include "game/SwitchBase.h"
#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "render/BasicPNTDraw.h"
#include "render/MeshResource.h"
#include "render/TextureResource.h"
#include "render/VertexUtil.h"

namespace tessera {
namespace {

// A switch before the ghost block in the stage's order; the piston and the lift, made by the floor
// pass, before the switch. All three start off and so move away at the start of the stage.
const char* const kOneSwitch = "0,floor,piston:false:01,lift:0:3:0:2:false:01,floor,floor\n"
                               "1,switch:01,0,0,goast:false:01,0\n";

// The same field with every trap switched on.
const char* const kOneSwitchOn = "0,floor,piston:true:01,lift:0:3:0:2:true:01,floor,floor\n"
                                 "1,switch:01,0,0,goast:true:01,0\n";

// What a press shows, frame by frame.
struct Sample {
    float liftY = 0.0f;
    float pistonY = 0.0f;
    float ghostScale = 0.0f;
    bool ghostSolid = false;
    bool operator==(const Sample&) const = default;
};

class SwitchTraps : public testing::TrapsTest {
protected:
    Sample Read() const {
        const auto ghost = One<GoastTrap>();
        return {One<LiftTrap>()->GetComponent<Transform>()->GetPosition().y,
                One<PistonTrap>()->GetComponent<Transform>()->GetPosition().y,
                ghost->GetComponent<Transform>()->GetScale().x,
                ghost->GetComponent<CollisionObb>()->IsUpdateEnabled()};
    }
    // The press (or release) in the next frame, then that frame and `frames` more, sampled after each.
    std::vector<Sample> PressAndWatch(bool pressed, int frames) {
        PressNextFrame(L"01", pressed);
        std::vector<Sample> samples;
        for (int i = 0; i <= frames; ++i) {
            Step();
            samples.push_back(Read());
        }
        return samples;
    }
    // The first sample, counted from the press frame (0), for which the test holds.
    static int FirstWhere(const std::vector<Sample>& samples,
                          const std::function<bool(const Sample&)>& test) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (test(samples[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(SwitchTraps, AStageStartsTheOffTrapsAwayFromTheirCells) {
    Play(kOneSwitch);
    const float liftStart = One<LiftTrap>()->GetPosition().y;
    const float pistonStart = One<PistonTrap>()->GetPosition().y;
    // A ghost block that starts off is solid for the first 0.71 s of its shrink: the update after
    // the 43rd step of the shrink (0.717 s) finds it small enough to pass.
    int passable = -1;
    for (int frame = 1; frame <= 150; ++frame) {
        Step();
        if (passable < 0 && !Read().ghostSolid) {
            passable = frame;
        }
    }
    EXPECT_EQ(passable, 44);
    EXPECT_EQ(Read(), (Sample{liftStart - 3.0f, pistonStart - 1.0f, 1e-7f, false}));
}

TEST_F(SwitchTraps, AStageStartsTheOnTrapsWithTheirOnMoveAndAPressBringsThemBack) {
    Play(kOneSwitchOn);
    const float liftStart = One<LiftTrap>()->GetPosition().y;
    const float pistonStart = One<PistonTrap>()->GetPosition().y;
    // The lift rises by its vector over its two seconds and the piston by one unit over one; the
    // ghost block stays whole and solid all along.
    std::vector<Sample> samples;
    for (int frame = 1; frame <= 150; ++frame) {
        Step();
        samples.push_back(Read());
    }
    EXPECT_GT(samples[59].liftY, liftStart + 1.0f);
    EXPECT_LT(samples[59].liftY, liftStart + 2.0f);
    for (const Sample& s : samples) {
        EXPECT_EQ(s.ghostScale, 1.0f);
        EXPECT_TRUE(s.ghostSolid);
    }
    EXPECT_EQ(samples.back(), (Sample{liftStart + 3.0f, pistonStart + 1.0f, 1.0f, true}));
    for (const auto& trap : All<TrapObject>()) {
        EXPECT_TRUE(trap->GetSignal());
    }
    // A press turns them off: back to their cells, the ghost block gone.
    EXPECT_EQ(PressAndWatch(true, 150).back(), (Sample{liftStart, pistonStart, 1e-7f, false}));
}

TEST_F(SwitchTraps, APressMovesTheTrapsTwoOrThreeFramesLaterAndTheReleaseUndoesIt) {
    Play(kOneSwitch);
    Run(150);
    const Sample rest = Read();
    const auto first = PressAndWatch(true, 150);
    // The switch changes state in frame 1. The ghost block, after the switch in the stage's order,
    // inverts its signal in that frame and starts growing in frame 2; the piston and the lift, before
    // the switch, invert in frame 2 and start in frame 3.
    EXPECT_EQ(FirstWhere(first, [&](const Sample& s) { return s.ghostScale != rest.ghostScale; }), 2);
    EXPECT_EQ(FirstWhere(first, [&](const Sample& s) { return s.pistonY != rest.pistonY; }), 3);
    EXPECT_EQ(FirstWhere(first, [&](const Sample& s) { return s.liftY != rest.liftY; }), 3);
    // Solid from about 0.29 s into its growth: 18 frames after it began.
    EXPECT_EQ(FirstWhere(first, [](const Sample& s) { return s.ghostSolid; }), 2 + 18);
    EXPECT_EQ(first.back(), (Sample{rest.liftY + 3.0f, rest.pistonY + 1.0f, 1.0f, true}));
    for (const auto& trap : All<TrapObject>()) {
        EXPECT_TRUE(trap->GetSignal());
    }

    // The release brings every trap back, its signal and its place.
    const auto released = PressAndWatch(false, 150);
    EXPECT_EQ(FirstWhere(released, [&](const Sample& s) { return s.liftY != first.back().liftY; }), 3);
    EXPECT_EQ(released.back(), rest);
    for (const auto& trap : All<TrapObject>()) {
        EXPECT_FALSE(trap->GetSignal());
    }

    // The same press again (an alter's replay) shows the same frames.
    EXPECT_EQ(PressAndWatch(true, 150), first);
    EXPECT_EQ(PressAndWatch(false, 150), released);
}

TEST_F(SwitchTraps, TwoChangesInsideOneMoveCancel) {
    Play(kOneSwitch);
    Run(150);
    const Sample rest = Read();
    // Pressed and released while the lift's first move is under way (it takes 2 s).
    PressAndWatch(true, 30);
    const auto released = PressAndWatch(false, 240);
    EXPECT_EQ(released.back(), rest);
    // The piston had ended its rise (1 s) before the release, so it came back down; the lift, still
    // moving when the signal went back, ended its rise and at once went down again.
    EXPECT_GT(FirstWhere(released, [&](const Sample& s) { return s.liftY == rest.liftY + 3.0f; }), 60);
}

TEST_F(SwitchTraps, AHeldSwitchPostsOneMarkAndThenADotEvery61Frames) {
    Play(kOneSwitch);
    Run(10);
    ClearMessages();
    const std::uint32_t pressed = PressNow(L"01");
    Run(199);
    const std::uint32_t released = PressNow(L"01", false);
    Run(100);
    EXPECT_EQ(FramesOf(L"CreateMarkEvent,01"), (std::vector<std::uint32_t>{pressed + 1, released + 1}));
    EXPECT_EQ(FramesOf(L"CreateDotEvent,01"),
              (std::vector<std::uint32_t>{pressed + 1 + 61, pressed + 1 + 122, pressed + 1 + 183}));
    EXPECT_EQ(m_StageMessages.size(), 5u);
}

TEST_F(SwitchTraps, AReleaseWaitsForTheEndOfTheSink) {
    Play(kOneSwitch);
    Run(10);
    ClearMessages();
    // An alter crossing the switch in one frame: pressed, then gone in the next.
    const std::uint32_t pressed = PressNow(L"01");
    PressNextFrame(L"01", false);
    Run(60);
    const auto marks = FramesOf(L"CreateMarkEvent,01");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], pressed + 1);
    // The sink takes 0.25 s from the frame after the press: 16 frames of 166666 ticks.
    EXPECT_EQ(marks[1], pressed + 1 + 16);
    const auto tile = Shared<SwitchTrap>(L"01");
    EXPECT_EQ(tile->GetComponent<CollisionSphere>()->GetMakeSize(), 1.0f);
}

TEST_F(SwitchTraps, TheSwitchSitsOnItsPlinthAndSinksFlushWithTheFloor) {
    Play(kOneSwitch);
    const auto tile = Shared<SwitchTrap>(L"01");
    const auto plinth = One<SwitchBase>();
    const float cellY = 1.0f;
    EXPECT_FLOAT_EQ(tile->GetComponent<Transform>()->GetPosition().y, cellY - 0.375f);
    EXPECT_FLOAT_EQ(plinth->GetComponent<Transform>()->GetPosition().y, cellY - 0.5f);
    // The raised contact from the start; no ball or bullet meets the tile's collider.
    EXPECT_EQ(tile->GetComponent<CollisionSphere>()->GetMakeSize(), 1.0f);
    EXPECT_TRUE(tile->GetComponent<CollisionSphere>()->IsFixed());
    EXPECT_FALSE(tile->GetComponent<CollisionSphere>()->IsUpdateEnabled());
    EXPECT_EQ(plinth->GetComponent<Collision>(false), nullptr);
    PressNextFrame(L"01");
    Run(30);
    EXPECT_FLOAT_EQ(tile->GetComponent<Transform>()->GetPosition().y, cellY - 0.625f);
    EXPECT_EQ(tile->GetComponent<CollisionSphere>()->GetMakeSize(), 0.0f);
}

TEST_F(SwitchTraps, TrapsAndSwitchesAreColouredByTheSwitchName) {
    const struct {
        const wchar_t* name;
        ColorRGBA tint;
        const wchar_t* texture;
    } cases[] = {
        {L"01", {0, 0, 1, 1}, L"PISTONBLUE_TX"},
        {L"02", {1, 0, 0, 1}, L"PISTONRED_TX"},
        {L"03", {0, 1, 0, 1}, L"PISTONGREEN_TX"},
        {L"04", {1, 0, 1, 1}, L"PISTONPURPLE_TX"},
        {L"05", {1, 1, 0, 1}, L"PISTONYELLOW_TX"},
        {L"06", {1, 1, 1, 1}, L""},
        {L"1", {1, 1, 1, 1}, L""},
        {L"", {1, 1, 1, 1}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.name));
        EXPECT_EQ(TrapColor(c.name), c.tint);
        EXPECT_EQ(SwitchTextureKey(c.name), c.texture);
    }
    // As built from a file: a purple ghost block and its switch; a switch without a colour.
    Play("0,floor,floor,floor\n1,switch:04,goast:true:04,switch:06\n");
    EXPECT_EQ(One<GoastTrap>()->GetComponent<BasicPNTDraw>()->GetDiffuse(), ColorRGBA(1, 0, 1, 1));
    EXPECT_EQ(Shared<SwitchTrap>(L"04")->GetComponent<BasicPNTDraw>()->GetTextureResource(),
              App::GetApp()->GetResource<TextureResource>(L"PISTONPURPLE_TX"));
    EXPECT_EQ(Shared<SwitchTrap>(L"06")->GetComponent<BasicPNTDraw>()->GetTextureResource(), nullptr);
}

TEST_F(SwitchTraps, ATrapRepeatsItsTextureOncePerWorldUnit) {
    VertexUtil::Vertices cube;
    VertexUtil::Indices indices;
    VertexUtil::CreateCube(cube, indices);
    Matrix4 world;
    world.ScaleRotateTranslate(Vector3(5, 1, 1), Quat4(), Vector3(2, 0, 3));
    auto fitted = cube;
    TrapObject::FitTextureToScale(fitted, world);
    ASSERT_EQ(fitted.size(), 24u);
    for (std::size_t i = 0; i < cube.size(); ++i) {
        const auto& n = cube[i].normal;
        const TexCoord& before = cube[i].textureCoordinate;
        const TexCoord& after = fitted[i].textureCoordinate;
        // Faces across x show the depth (1); the others show the length 5 along u.
        const float u = n.x != 0.0f ? 1.0f : 5.0f;
        EXPECT_EQ(after.u, before.u == 0.0f ? 0.0f : u) << i;
        EXPECT_EQ(after.v, before.v) << i;
    }
    // A unit trap keeps the cube's coordinates.
    auto unit = cube;
    TrapObject::FitTextureToScale(unit, Matrix4());
    for (std::size_t i = 0; i < cube.size(); ++i) {
        EXPECT_EQ(unit[i].textureCoordinate.u, cube[i].textureCoordinate.u);
        EXPECT_EQ(unit[i].textureCoordinate.v, cube[i].textureCoordinate.v);
    }
    // Five identical lift cells make one lift of that size, drawn with its own cube.
    Play("0,floor,lift:0:1:0:1:true:02,lift:0:1:0:1:true:02,lift:0:1:0:1:true:02,lift:0:1:0:1:true:02,"
         "lift:0:1:0:1:true:02\n");
    const auto lift = One<LiftTrap>();
    EXPECT_EQ(lift->GetComponent<Transform>()->GetScale(), Vector3(5, 1, 1));
    EXPECT_EQ(lift->GetComponent<BasicPNTDraw>()->GetMeshResource(), lift->GetMesh());
    EXPECT_EQ(lift->GetMesh()->GetNumVertices(), 24u);
    EXPECT_EQ(lift->GetComponent<BasicPNTDraw>()->GetDiffuse(), ColorRGBA(1, 0, 0, 1));
}

} // namespace
} // namespace tessera
