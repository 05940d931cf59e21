/*
 * Holds the ball behaviour the main ball and the alters share. Create adds the physics, collider,
 * shadow and sounds, and puts the ball in the Players group. Update turns pad 0's stick into a
 * steering target and runs the fall test. LateUpdate rolls the ball by the distance it moved and
 * tests for bullets. FinalUpdate carries out a respawn asked for by a state or by the Respawn
 * event. RespawnRequest is the flag that links HandleEvent, the states and FinalUpdate.
 */
#include "game/Player_Super.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Stage.h"
#include "frontend/GameOpeningStage.h"
#include "game/Bullet.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/MultiSpark.h"
#include "physics/CollisionSphere.h"
#include "physics/SeekSteering.h"
#include "render/Camera.h"
#include "render/Shadowmap.h"

#include <cmath>

namespace tessera {

bool IsGameOpeningStage(const std::shared_ptr<Stage>& stage) {
    return std::dynamic_pointer_cast<GameOpeningStage>(stage) != nullptr;
}

ColorRGBA Dimmed(const ColorRGBA& color) {
    // Every channel is halved, so red (1, 0, 0, 1) becomes (0.5, 0, 0, 0.5).
    return ColorRGBA(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
}

Player_Super::Player_Super(const std::shared_ptr<Stage>& stage, int playerId, const Vector3& startPosition)
    : GameObject(stage), PlayerId(playerId), StartPosition(startPosition),
      LastPhaseName(PhaseName::NotStarted) {}

Player_Super::~Player_Super() = default;

void Player_Super::Create() {
    GetComponent<Transform>()->SetPosition(StartPosition);

    const auto body = AddComponent<Rigidbody>();
    body->SetMass(0.125f);
    body->SetRestitution(0.8f);
    // With MoveSpeed 1.5 the top speed is 6.
    body->SetMaxSpeed(MoveSpeed * 4.0f);

    AddComponent<SeekSteering>()->SetWeight(1.0f);

    const auto gravity = AddComponent<Gravity>();
    gravity->SetGravity(Vector3(0.0f, -20.0f, 0.0f));
    gravity->SetFloorHeight(-10.0f);

    const auto collider = AddComponent<CollisionSphere>();
    // Players pass through one another.
    const auto players = GetStage()->GetSharedObjectGroup(GroupName::Players);
    players->AddObject(GetThis<GameObject>());
    // The group is the stage's shared one, so every ball joins the same group and excludes all the
    // others.
    collider->SetExcludeGroup(players);

    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_SPHERE");

    const auto sounds = AddComponent<MultiSoundEffect>();
    sounds->AddAudioResource(HitSound);
    sounds->AddAudioResource(FallSound);

    // On the opening screen the ball's updates are switched off entirely, so it never moves.
    if (IsGameOpeningStage(GetStage())) {
        SetUpdateEnabled(false);
    }
}

Vector3 Player_Super::GetMoveVector() const {
    Vector3 direction(0.0f, 0.0f, 0.0f);
    const GamepadState pad = App::GetApp()->GetInputState().GetGamepads()[0];
    // One axis alone is a full push: keyboards and many pads give exactly 0 on the other.
    if (!pad.bConnected || (pad.fThumbLX == 0.0f && pad.fThumbLY == 0.0f)) {
        return direction;
    }
    const Vector3 ball = GetComponent<Transform>()->GetPosition();
    const Vector3 eye = GetStage()->GetMainCamera()->GetEye();
    const Vector3 forward = Vector3(ball.x - eye.x, 0.0f, ball.z - eye.z).Normalized();
    // The stick's angle, measured from straight up as atan2(-x, y), is added to the angle of
    // camera-forward in the xz plane. Stick up gives 0, so the ball heads along forward. Stick
    // right (x=1, y=0) gives -90 degrees, a quarter turn from forward.
    const float angle = std::atan2(-pad.fThumbLX, pad.fThumbLY) + std::atan2(forward.z, forward.x);
    direction = Vector3(std::cos(angle), 0.0f, std::sin(angle)).Normalized();
    direction.y = 0.0f;
    return direction;
}

void Player_Super::Update() {
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    Vector3 direction = GetMoveVector();
    // While the stage locks control the stick is ignored, so the ball brakes instead.
    if (stage && !stage->IsControlEnabled()) {
        direction = Vector3(0.0f, 0.0f, 0.0f);
    }
    // With no direction the target is the ball itself, so the steering brakes.
    const Vector3 target = GetComponent<Transform>()->GetPosition() + direction * MoveSpeed;
    GetComponent<SeekSteering>()->SetTargetPosition(target);

    // Gravity holds a ball that drops off the field at exactly its floor height.
    if (GetComponent<Gravity>()->GetFloorHeight() >= target.y) {
        GetComponent<MultiSoundEffect>()->Start(FallSound, 0, 1.0f);
        StartFailure();
    }
}

void Player_Super::StartFailure() {
    const auto stage = GetStage();
    // The failed phase is entered only on a play stage, while the sparks are thrown on any stage.
    if (const auto game = std::dynamic_pointer_cast<GameStage>(stage)) {
        game->GoStageFailed();
    }
    stage->GetSharedGameObject<MultiSpark>(SharedKey::MultiSpark)
        ->InsertSpark(GetComponent<Transform>()->GetPosition());
}

void Player_Super::LateUpdate() {
    // Turn as far as a ball of this radius rolling without slipping would.
    const auto transform = GetComponent<Transform>();
    const float radius = BodySize * 0.5f;
    const Vector3 move = transform->GetPosition() - transform->GetBeforePosition();
    Quat4 rotation = transform->GetQuaternion();
    // The rotation is dz/r about x and -dx/r about z. A move of one radius (0.375) along x turns
    // the ball by -1 radian about z.
    rotation.Multiply(Quat4::FromEulerAngles(Vector3(move.z / radius, 0.0f, -move.x / radius)));
    // Renormalized so that repeated multiplication does not drift away from a unit quaternion.
    rotation.Normalize();
    transform->SetRotation(rotation);

    // A replay jump switches the collider off for one frame's test only.
    const auto collider = GetComponent<Collision>();
    collider->SetUpdateEnabled(true);
    collider->SetCollisionResponse(true);

    // A bullet fails the attempt whoever it hits, a replaying alter included.
    if (std::dynamic_pointer_cast<Bullet>(collider->GetHitObject())) {
        GetComponent<MultiSoundEffect>()->Start(HitSound, 0, 1.0f);
        StartFailure();
    }
}

void Player_Super::FinalUpdate() {
    // This runs after the frame's other steps, so a request made anywhere in this frame takes
    // effect before the next one.
    if (!RespawnRequest) {
        return;
    }
    RespawnRequest = false;
    const auto body = GetComponent<Rigidbody>();
    // Both velocity and force are cleared, so the ball does not carry its old motion away from the
    // start.
    body->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
    body->SetForce(Vector3(0.0f, 0.0f, 0.0f));
    GetComponent<Transform>()->SetPosition(StartPosition);
    // The failed phase hid every player.
    SetDrawEnabled(true);
}

void Player_Super::HandleEvent(const std::shared_ptr<Event>& event) {
    // Any other message is ignored.
    if (event->m_Message == ObjectMessage::Respawn) {
        RespawnRequest = true;
    }
}

} // namespace tessera
