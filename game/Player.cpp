/*
 * Runs the main ball through a state machine that is built at the end of Create. MotionlessState
 * waits for the execution phase. MovingState steers by calling the base's Update and counts a miss
 * when the phase leaves execution. GoalState is entered from LateUpdate on goal contact; it
 * shrinks the ball and then asks the stage for the clear. Each state writes its name into
 * StateName on entry. The free helpers set the camera target and the ball's colour.
 */
#include "game/Player.h"

#include "framework/ActionComponent.h"
#include "framework/Action.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Stage.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/GoalObject.h"
#include "game/MultiSpark.h"
#include "game/MyLookAtCamera.h"
#include "physics/CollisionSphere.h"
#include "physics/SeekSteering.h"
#include "render/BasicPNTDraw.h"
#include "render/Shadowmap.h"

namespace tessera {

namespace {

// Null when the stage is not a GameStage, and every caller checks for that.
std::shared_ptr<GameStage> PlayStage(const Player& player) {
    return std::dynamic_pointer_cast<GameStage>(player.GetStage());
}

// Stops the ball where it stands: steering is switched off and the velocity cleared.
// MovingState::Enter is the step that switches steering back on.
void HoldStill(Player& player) {
    player.GetComponent<SeekSteering>()->SetUpdateEnabled(false);
    player.GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

} // namespace

void MakeCameraTarget(GameObject& player) {
    // Any other kind of main camera is left untouched.
    if (const auto camera = std::dynamic_pointer_cast<MyLookAtCamera>(player.GetStage()->GetMainCamera())) {
        camera->SetTargetObject(player.GetThis<GameObject>());
    }
}

void SetBallDiffuse(GameObject& player, const ColorRGBA& color) {
    player.GetComponent<BasicPNTDraw>()->SetDiffuse(color);
}

Player::Player(const std::shared_ptr<Stage>& stage, int playerId, const Vector3& startPosition)
    : Player_Super(stage, playerId, startPosition), StateName(PhaseName::NotStarted) {}

Player::~Player() = default;

void Player::Create() {
    Player_Super::Create();
    // Replaces the base's white. Dimmed halves it to (0.5, 0, 0, 0.5) for the unselected look.
    Color = ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f);

    const auto transform = GetComponent<Transform>();
    transform->SetScale(Vector3(BodySize, BodySize, BodySize));
    transform->SetRotation(Quat4::FromEulerAngles(Vector3(0.0f, 0.0f, 0.0f)));
    transform->SetPosition(StartPosition);

    GetComponent<Gravity>()->SetFloorHeight(-10.0f);
    AddComponent<CollisionSphere>();
    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_SPHERE");
    AddComponent<Action>();

    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_SPHERE");
    draw->SetTextureResource(L"IRON_2_TX");
    // Alpha blending is on because Dimmed halves alpha as well.
    SetAlphaEnabled(true);
    draw->SetDiffuse(Color);

    MakeCameraTarget(*this);
    GetComponent<MultiSoundEffect>()->AddAudioResource(ClearSound);

    // The machine is made only after every component exists, since the first state's Enter uses
    // SeekSteering, Rigidbody and the draw.
    m_StateMachine = std::make_shared<StateMachine<Player>>(GetThis<Player>());
    m_StateMachine->SetCurrentState(MotionlessState::Instance());
    // Enter is called explicitly here so the ball begins dimmed and held still.
    MotionlessState::Instance()->Enter(GetThis<Player>());
}

void Player::Update() {
    m_StateMachine->Update();
}

void Player::LateUpdate() {
    Player_Super::LateUpdate();
    // Only a GoalObject is handled here; a bullet hit is tested in the base's LateUpdate, which
    // runs first.
    const auto goal = std::dynamic_pointer_cast<GoalObject>(GetComponent<Collision>()->GetHitObject());
    if (!goal) {
        return;
    }
    // Reached once: the goal no longer collides and is no longer drawn.
    goal->SetUpdateEnabled(false);
    goal->SetDrawEnabled(false);
    GetComponent<MultiSoundEffect>()->Start(ClearSound, 0, 1.0f);
    // From now on the base movement step is no longer called, because GoalState::Execute never
    // calls it.
    m_StateMachine->ChangeState(GoalState::Instance());
}

void MotionlessState::Enter(const std::shared_ptr<Player>& player) {
    player->StateName = L"MotionlessState";
    SetBallDiffuse(*player, Dimmed(player->Color));
    HoldStill(*player);
}

// Outside a play stage the ball just keeps its full colour. In a play stage the execution phase
// starts the run. Otherwise the ball is dimmed unless the stage's selected player number equals
// its id; when it does, the ball is shown at full colour and becomes the camera target.
void MotionlessState::Execute(const std::shared_ptr<Player>& player) {
    const auto stage = PlayStage(*player);
    if (!stage) {
        SetBallDiffuse(*player, player->Color);
        return;
    }
    if (stage->GetStateName() == PhaseName::ExecutionPhaseState) {
        player->GetStateMachine()->ChangeState(MovingState::Instance());
        SetBallDiffuse(*player, player->Color);
    } else if (stage->GetPlayerNumber() != player->PlayerId) {
        SetBallDiffuse(*player, Dimmed(player->Color));
    } else {
        MakeCameraTarget(*player);
        SetBallDiffuse(*player, player->Color);
    }
}

void MovingState::Enter(const std::shared_ptr<Player>& player) {
    player->StateName = L"MovingState";
    SetBallDiffuse(*player, player->Color);
    player->GetComponent<SeekSteering>()->SetUpdateEnabled(true);
    MakeCameraTarget(*player);
    // Every run starts from the start.
    player->RespawnRequest = true;
}

void MovingState::Execute(const std::shared_ptr<Player>& player) {
    const auto stage = PlayStage(*player);
    // The run ended without the goal: its time ran out, or some player failed it.
    if (stage && stage->GetStateName() != PhaseName::ExecutionPhaseState) {
        // Counted once, because the state changes in the same step.
        stage->SetMissCount(stage->GetMissCount() + 1);
        player->GetStateMachine()->ChangeState(MotionlessState::Instance());
        player->StartFailure();
    }
    // The movement step still runs in the frame the run ends, after the state change.
    player->Player_Super::Update();
}

void GoalState::Enter(const std::shared_ptr<Player>& player) {
    player->StateName = L"GoalState";
    const auto shrink = player->AddComponent<ScaleTo>();
    // Linear over one second from the current scale to zero: a 0.75 ball is about 0.375 at half a
    // second.
    shrink->SetTargetScale(Vector3(0.0f, 0.0f, 0.0f));
    shrink->SetDuration(1.0f);
    shrink->SetRate(EaseRate::Linear);
    shrink->SetUpdateEnabled(true);
    shrink->Start();
    player->GetStage()
        ->GetSharedGameObject<MultiSpark>(SharedKey::MultiSpark)
        ->InsertSpark(player->GetComponent<Transform>()->GetPosition());
    HoldStill(*player);
}

void GoalState::Execute(const std::shared_ptr<Player>& player) {
    const auto shrink = player->GetComponent<ScaleTo>();
    if (shrink->IsRunning()) {
        // The velocity is cleared every frame of the shrink; HoldStill cleared it only once, on
        // entry.
        player->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
        return;
    }
    shrink->SetUpdateEnabled(false);
    // Reached every frame once the shrink is over; outside a play stage nothing is requested.
    if (const auto stage = PlayStage(*player)) {
        stage->GoStageClear();
    }
}

} // namespace tessera
