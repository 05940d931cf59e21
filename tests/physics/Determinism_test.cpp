// The simulation pinned by one number: a stage of fixed blocks, a tilted block, a moving block and
// several balls is run for a few hundred frames at the game's 60 Hz step, and every frame's
// positions, rotations, velocities and parents go into one hash. A second, busier field has the
// "fixed" objects of a play stage that are anything but still (lifts and pistons moving before
// and after the balls in stage order, a turning block, a ghost block scaling in and out, a switch
// whose sphere changes size) and balls steered about, excluding each other and bouncing, with
// their hits and events in the hash as well; its value was taken from the pair loop that tests
// every object, so whatever the loop skips must leave all of it exactly as it was. Any change to what the
// physics computes, or to the order it computes it in, shows here at once; the sanitizer build must get the
// same number, since recorded alters replay their runs against this simulation. A deliberate change to the
// simulation pins the new value, which the failure prints.

#include "framework/App.h"
#include "framework/GameObjectGroup.h"
#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"
#include "tests/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace tessera {
namespace {

using testing::PhysicsScene;

// FNV-1a over the bytes of the values, as they are.
class Hash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_Value = (m_Value ^ bytes[i]) * 1099511628211ull;
        }
    }
    void Add(float value) { Add(&value, sizeof(value)); }
    void Add(std::int32_t value) { Add(&value, sizeof(value)); }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Quat4& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    std::uint64_t Value() const { return m_Value; }

private:
    std::uint64_t m_Value = 14695981039346656037ull;
};

std::shared_ptr<GameObject> AddBlock(PhysicsScene& scene, const Vector3& position, const Vector3& scale,
                                     const Quat4& rotation = Quat4()) {
    const auto block = scene.Add();
    const auto transform = block->GetComponent<Transform>();
    transform->SetScale(scale);
    transform->SetRotation(rotation);
    transform->SetPosition(position);
    block->AddComponent<Rigidbody>();
    block->AddComponent<CollisionObb>()->SetFixed(true);
    return block;
}

// Set up as the game sets up its player balls.
std::shared_ptr<GameObject> AddBall(PhysicsScene& scene, const Vector3& position, const Vector3& velocity) {
    const auto ball = scene.Add();
    const auto transform = ball->GetComponent<Transform>();
    transform->SetScale(Vector3(0.75f, 0.75f, 0.75f));
    transform->SetPosition(position);
    const auto body = ball->AddComponent<Rigidbody>();
    body->SetMass(0.125f);
    body->SetRestitution(0.8f);
    body->SetMaxSpeed(6.0f);
    body->SetVelocity(velocity);
    const auto gravity = ball->AddComponent<Gravity>();
    gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
    gravity->SetFloorHeight(-10.0f);
    ball->AddComponent<CollisionSphere>();
    return ball;
}

std::int32_t IndexOf(const std::vector<std::shared_ptr<GameObject>>& objects,
                     const std::shared_ptr<GameObject>& object) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] == object) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Every object's pose, parent, velocity and fall into the hash; with `contacts`, also its scale, what
// it stands on and what it last hit (the busy field's moving blocks scale and carry balls).
void HashObjects(Hash& hash, const std::vector<std::shared_ptr<GameObject>>& objects, bool contacts) {
    for (const auto& object : objects) {
        const auto transform = object->GetComponent<Transform>();
        hash.Add(transform->GetPosition());
        if (contacts) {
            hash.Add(transform->GetScale());
        }
        hash.Add(transform->GetQuaternion());
        hash.Add(IndexOf(objects, transform->GetParent()));
        if (const auto body = object->GetComponent<Rigidbody>(false)) {
            hash.Add(body->GetVelocity());
        }
        if (const auto gravity = object->GetComponent<Gravity>(false)) {
            hash.Add(gravity->GetGravityVelocity());
            if (contacts) {
                hash.Add(IndexOf(objects, gravity->GetOnObject()));
            }
        }
        if (const auto collider = object->GetComponent<Collision>(false); collider && contacts) {
            hash.Add(IndexOf(objects, collider->GetBeforeHitObject()));
        }
    }
}

std::uint64_t RunTheScene() {
    PhysicsScene scene;
    // A floor of 8 x 6 unit blocks with its top at 0.5.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            AddBlock(scene, Vector3(static_cast<float>(column), 0.0f, static_cast<float>(row)),
                     Vector3(1.0f, 1.0f, 1.0f));
        }
    }
    // A wall across the far end, a block tilted about z beside the floor, and a platform that
    // slides along x under a ball, as a lift does.
    AddBlock(scene, Vector3(3.5f, 1.5f, 6.0f), Vector3(8.0f, 2.0f, 1.0f));
    AddBlock(scene, Vector3(-3.0f, 0.5f, 2.5f), Vector3(4.0f, 1.0f, 4.0f),
             Quat4::FromEulerAngles(Vector3(0.0f, 0.0f, 0.25f)));
    const auto platform = AddBlock(scene, Vector3(2.0f, 0.0f, -3.0f), Vector3(2.0f, 1.0f, 2.0f));
    platform->GetComponent<Collision>()->SetFixed(false);
    platform->GetComponent<Rigidbody>()->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));

    // Balls dropped on the floor, rolled into the wall and into each other, onto the tilted block
    // and onto the moving platform.
    AddBall(scene, Vector3(1.0f, 3.0f, 1.0f), Vector3(0.0f, 0.0f, 0.0f));
    AddBall(scene, Vector3(2.0f, 1.5f, 2.0f), Vector3(0.5f, 0.0f, 3.0f));
    AddBall(scene, Vector3(6.0f, 1.0f, 3.0f), Vector3(-2.5f, 0.0f, 0.0f));
    AddBall(scene, Vector3(3.0f, 1.0f, 3.0f), Vector3(2.0f, 0.0f, 0.5f));
    AddBall(scene, Vector3(-3.5f, 2.5f, 2.0f), Vector3(0.0f, 0.0f, 0.0f));
    AddBall(scene, Vector3(2.0f, 2.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f));
    AddBall(scene, Vector3(5.0f, 4.0f, 1.0f), Vector3(-1.0f, 0.0f, 1.0f));

    Hash hash;
    for (int frame = 0; frame < 300; ++frame) {
        scene.Step();
        HashObjects(hash, scene.Objects(), false);
    }
    return hash.Value();
}

TEST(Determinism, TheSceneHashesToItsPinnedValueEveryRun) {
    const std::uint64_t first = RunTheScene();
    EXPECT_EQ(first, 0x6750c31970b57ad3ull) << std::hex << first;
    // A second run in the same process: nothing the first left behind changes the result.
    EXPECT_EQ(RunTheScene(), first);
}

// What a trap's action does in the component pass, before its owner's collider runs: moves,
// turns or scales the owner along a sine of the measured time, or changes its sphere's size.
class Oscillator : public Component {
public:
    enum class Kind { Move, Turn, Scale, MakeSize };

    explicit Oscillator(const std::shared_ptr<GameObject>& owner) : Component(owner) {}
    void Set(Kind kind, const Vector3& amplitude, float speed) {
        m_Kind = kind;
        m_Amplitude = amplitude;
        m_Speed = speed;
    }

    void Update() override {
        const auto owner = GetGameObject();
        const auto transform = owner->GetComponent<Transform>();
        if (!m_Started) {
            m_Base = m_Kind == Kind::Scale ? transform->GetScale() : transform->GetPosition();
            m_Started = true;
        }
        m_Phase += App::GetApp()->GetFrameSeconds() * m_Speed;
        const float s = std::sin(m_Phase);
        switch (m_Kind) {
        case Kind::Move:
            transform->SetPosition(m_Base + m_Amplitude * s);
            break;
        case Kind::Turn:
            transform->SetRotation(Quat4::FromAxisAngle(m_Amplitude, m_Phase));
            break;
        case Kind::Scale: {
            // Down to a sliver and back, as a ghost block fades; its collider is off while small.
            const float f = 0.525f + 0.475f * s;
            transform->SetScale(m_Base * f);
            owner->GetComponent<Collision>()->SetUpdateEnabled(f >= 0.5f);
            break;
        }
        case Kind::MakeSize:
            // A switch's sphere: small, full, or gone (size 0) as it is pressed and released.
            owner->GetComponent<CollisionSphere>()->SetMakeSize(s > 0.3f ? 1.0f : s > -0.3f ? 0.1f : 0.0f);
            break;
        }
    }
    void Draw() override {}

private:
    Kind m_Kind = Kind::Move;
    Vector3 m_Amplitude{};
    float m_Speed = 0.0f;
    float m_Phase = 0.0f;
    bool m_Started = false;
    Vector3 m_Base{};
};

// Sends its object off in a new direction every 40 frames, as a player is steered.
class Steering : public Component {
public:
    explicit Steering(const std::shared_ptr<GameObject>& owner) : Component(owner) {}
    void Set(float speed, int frame) {
        m_Speed = speed;
        m_Frame = frame;
    }
    void Update() override {
        if (++m_Frame % 40 != 0) {
            return;
        }
        const float angle = static_cast<float>(m_Frame) * 0.7f;
        const auto body = GetGameObject()->GetComponent<Rigidbody>();
        body->SetVelocity(
            Vector3(std::cos(angle) * m_Speed, body->GetVelocity().y, std::sin(angle) * m_Speed));
    }
    void Draw() override {}

private:
    float m_Speed = 0.0f;
    int m_Frame = 0;
};

std::shared_ptr<GameObject> AddMovingBlock(PhysicsScene& scene, const Vector3& position, const Vector3& scale,
                                           Oscillator::Kind kind, const Vector3& amplitude, float speed) {
    const auto block = AddBlock(scene, position, scale);
    block->AddComponent<Oscillator>()->Set(kind, amplitude, speed);
    return block;
}

std::uint64_t RunTheBusyField() {
    // Its last frames measure 0.05 s each, one update of that length: the variable step.
    PhysicsScene scene(1.0 / 60.0, true);
    // A lift before the balls in stage order: it moves before their pair loops run.
    AddMovingBlock(scene, Vector3(3.0f, 0.25f, 9.0f), Vector3(2.0f, 0.5f, 2.0f), Oscillator::Kind::Move,
                   Vector3(0.0f, 1.2f, 0.0f), 2.0f);
    // A floor of 16 x 12 blocks with its top at 0, a hole to fall through and a gap for the lift.
    for (int z = 0; z < 12; ++z) {
        for (int x = 0; x < 16; ++x) {
            if ((x == 7 && z == 5) || (x >= 2 && x <= 4 && z >= 8 && z <= 10)) {
                continue;
            }
            AddBlock(scene, Vector3(static_cast<float>(x), -0.5f, static_cast<float>(z)),
                     Vector3(1.0f, 1.0f, 1.0f));
        }
    }
    // Walls high enough to keep the fast balls in.
    const Vector3 wall(1.0f, 4.0f, 1.0f);
    for (int x = -1; x <= 16; ++x) {
        AddBlock(scene, Vector3(static_cast<float>(x), 2.0f, -1.0f), wall);
        AddBlock(scene, Vector3(static_cast<float>(x), 2.0f, 12.0f), wall);
    }
    for (int z = 0; z < 12; ++z) {
        AddBlock(scene, Vector3(-1.0f, 2.0f, static_cast<float>(z)), wall);
        AddBlock(scene, Vector3(16.0f, 2.0f, static_cast<float>(z)), wall);
    }
    // A ramp tilted about z, a block that turns all the time and a ghost block fading in and out
    // across a lane.
    AddBlock(scene, Vector3(11.0f, 0.2f, 2.0f), Vector3(3.0f, 0.4f, 2.0f),
             Quat4::FromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), 0.35f));
    AddMovingBlock(scene, Vector3(8.0f, 0.5f, 2.0f), Vector3(2.5f, 1.0f, 0.5f), Oscillator::Kind::Turn,
                   Vector3(0.0f, 1.0f, 0.0f), 3.0f);
    AddMovingBlock(scene, Vector3(5.0f, 0.5f, 6.0f), Vector3(1.0f, 1.0f, 3.0f), Oscillator::Kind::Scale,
                   Vector3(), 2.5f);
    // A switch on the floor.
    const auto button = scene.Add();
    button->GetComponent<Transform>()->SetScale(Vector3(0.75f, 0.25f, 0.75f));
    button->GetComponent<Transform>()->SetPosition(Vector3(10.0f, 0.1f, 8.0f));
    button->AddComponent<Rigidbody>();
    const auto buttonSphere = button->AddComponent<CollisionSphere>();
    buttonSphere->SetFixed(true);
    buttonSphere->SetMakeSize(0.1f);
    button->AddComponent<Oscillator>()->Set(Oscillator::Kind::MakeSize, Vector3(), 4.0f);

    // Eleven balls; half are players that pass through each other, one grows and shrinks (so a
    // rewind changes its radius too), and the last two cross several blocks a frame head-on.
    const auto players = CreateObject<GameObjectGroup>();
    const Vector3 starts[] = {{1.5f, 1.5f, 1.5f},  {4.0f, 2.5f, 2.0f},  {7.0f, 1.0f, 5.0f},
                              {9.5f, 1.0f, 2.0f},  {12.0f, 2.0f, 2.0f}, {3.0f, 3.0f, 9.0f},
                              {10.0f, 1.0f, 6.0f}, {13.0f, 1.0f, 9.5f}, {5.0f, 0.8f, 8.0f},
                              {14.0f, 0.8f, 5.0f}, {2.0f, 0.8f, 5.0f}};
    const Vector3 velocities[] = {{3.0f, 0.0f, 1.0f},   {-1.0f, 0.0f, 2.5f}, {0.0f, 0.0f, 0.0f},
                                  {1.5f, 0.0f, 0.0f},   {-2.0f, 0.0f, 0.3f}, {0.5f, 0.0f, -0.5f},
                                  {0.0f, 0.0f, 3.5f},   {-3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -2.0f},
                                  {-30.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 11; ++i) {
        const bool fast = i >= 9;
        const auto ball = AddBall(scene, starts[i], velocities[i]);
        ball->GetComponent<Rigidbody>()->SetMaxSpeed(fast ? 40.0f : 6.0f);
        ball->AddComponent<Steering>()->Set(fast ? 12.0f : 3.0f, i * 7);
        const auto collider = ball->GetComponent<Collision>();
        collider->SetSendEvent(true);
        if (i % 2 == 0) {
            players->AddObject(ball);
            collider->SetExcludeGroup(players);
        }
        if (i == 6) {
            ball->AddComponent<Oscillator>()->Set(Oscillator::Kind::Scale, Vector3(), 5.0f);
        }
    }
    // Two loose boxes that slide into each other and the walls: box against box, either may be
    // the one that sweeps.
    for (const auto& [position, size, velocity] :
         {std::tuple{Vector3(13.0f, 0.35f, 10.0f), 0.6f, Vector3(2.0f, 0.0f, 0.0f)},
          std::tuple{Vector3(14.2f, 0.55f, 10.0f), 1.0f, Vector3(-1.0f, 0.0f, 0.0f)}}) {
        const auto box = AddBlock(scene, position, Vector3(size, size, size));
        box->GetComponent<Collision>()->SetFixed(false);
        box->GetComponent<Collision>()->SetSendEvent(true);
        box->GetComponent<Rigidbody>()->SetRestitution(0.5f);
        box->GetComponent<Rigidbody>()->SetVelocity(velocity);
        box->AddComponent<Steering>()->Set(2.0f, 0);
    }
    // A piston and a second lift after the balls in stage order: they move after the balls'
    // pair loops ran.
    AddMovingBlock(scene, Vector3(0.5f, 0.5f, 3.0f), Vector3(1.0f, 1.0f, 1.0f), Oscillator::Kind::Move,
                   Vector3(1.5f, 0.0f, 0.0f), 6.0f);
    AddMovingBlock(scene, Vector3(7.0f, -0.25f, 5.0f), Vector3(1.0f, 0.5f, 1.0f), Oscillator::Kind::Move,
                   Vector3(0.0f, 0.7f, 0.0f), 1.5f);
    // Switched off: never tested, however close.
    AddBlock(scene, Vector3(6.0f, 0.5f, 1.0f), Vector3(1.0f, 1.0f, 1.0f))->SetUpdateEnabled(false);

    Hash hash;
    std::size_t events = 0;
    const auto frame = [&](double seconds) {
        scene.Game().StepSeconds(seconds);
        const auto& objects = scene.Objects();
        HashObjects(hash, objects, true);
        for (const auto& event : scene.m_Events) {
            hash.Add(IndexOf(objects, std::dynamic_pointer_cast<GameObject>(event.m_Receiver)));
            hash.Add(IndexOf(objects, event.m_Extra));
        }
        events += scene.m_Events.size();
        scene.m_Events.clear();
    };
    for (int i = 0; i < 420; ++i) {
        frame(1.0 / 60.0);
    }
    // Long frames: everything moves further between a frame's start and its end.
    for (int i = 0; i < 60; ++i) {
        frame(0.05);
    }
    // The field stays busy: balls hit blocks, traps and each other all along.
    EXPECT_GT(events, 100u);
    return hash.Value();
}

TEST(Determinism, ABusyFieldWithMovingFixedObjectsHashesToItsPinnedValue) {
    const std::uint64_t value = RunTheBusyField();
    EXPECT_EQ(value, 0x4d430e2857c131e3ull) << std::hex << value;
}

} // namespace
} // namespace tessera
