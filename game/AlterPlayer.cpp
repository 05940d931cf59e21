/*
 * Moves an alter between four states, chosen by the GameStage's phase name and by whether its id
 * is the selected player. DifferentIDState waits dimmed, OffTimeState holds the selected ball,
 * OnTimeState steers it and stores one pose per update, and RunState plays those poses back.
 * Update forces RunState on the execution phase's first frame by comparing against LastPhaseName,
 * then runs the current state. FinalUpdate then tests switch contact at the pose chosen through
 * m_ShownSample. Update clears that value, and ReplayFrame sets it later in the same update.
 */
#include "game/AlterPlayer.h"

#include "framework/Event.h"
#include "framework/FrameTime.h"
#include "framework/GameObjectGroup.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Stage.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/Player.h"
#include "game/SwitchTrap.h"
#include "physics/CollisionSphere.h"
#include "physics/SeekSteering.h"
#include "render/BasicPNTDraw.h"
#include "render/Shadowmap.h"

#include <algorithm>
#include <cmath>

namespace tessera {

namespace {

// A fixed step, so PlayTime and SwitchTimer advance the same amount every update, whether
// recording or replaying.
constexpr float Step = FrameTime::FixedStep;

std::wstring PhaseOf(const AlterPlayer& alter) {
    const auto stage = std::dynamic_pointer_cast<GameStage>(alter.GetStage());
    // Outside a GameStage the name is empty, which matches no phase, so no state change fires.
    return stage ? stage->GetStateName() : std::wstring();
}

bool IsSelected(const AlterPlayer& alter) {
    const auto stage = std::dynamic_pointer_cast<GameStage>(alter.GetStage());
    return stage && stage->GetPlayerNumber() == alter.PlayerId;
}

void HoldStill(AlterPlayer& alter) {
    // Steering is re-enabled only by OnTimeState's entry.
    alter.GetComponent<SeekSteering>()->SetUpdateEnabled(false);
    alter.GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

// A replaying alter moves by its samples alone; it falls and collides again once it stops.
void SetPhysicsRunning(AlterPlayer& alter, bool running) {
    alter.GetComponent<Collision>()->SetUpdateEnabled(running);
    alter.GetComponent<Gravity>()->SetUpdateEnabled(running);
}

} // namespace

AlterPlayer::AlterPlayer(const std::shared_ptr<Stage>& stage, int playerId, const Vector3& startPosition)
    : Player_Super(stage, playerId, startPosition), StateName(PhaseName::NotStarted) {}

AlterPlayer::~AlterPlayer() = default;

void AlterPlayer::Create() {
    // Kept in Color because the states set the diffuse from it, dimmed or full.
    Color = ColorRGBA(0.0f, 2.0f, 4.0f, 1.0f);

    const auto transform = GetComponent<Transform>();
    transform->SetScale(Vector3(BodySize, BodySize, BodySize));
    transform->SetRotation(Quat4::FromEulerAngles(Vector3(0.0f, 0.0f, 0.0f)));
    transform->SetPosition(StartPosition);

    AddComponent<Rigidbody>();
    AddComponent<SeekSteering>();
    AddComponent<Gravity>()->SetFloorHeight(-10.0f);
    AddComponent<CollisionSphere>();
    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_SPHERE");
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_SPHERE");
    draw->SetTextureResource(L"IRON_TX");
    draw->SetDiffuse(Color);
    SetAlphaEnabled(true);

    AddComponent<MultiSoundEffect>()->AddAudioResource(SwitchSound);

    m_StateMachine = std::make_shared<StateMachine<AlterPlayer>>(GetThis<AlterPlayer>());
    m_StateMachine->SetCurrentState(DifferentIDState::Instance());
    // Entered by hand here, so the first state's dimming, hold and respawn event happen at
    // creation.
    DifferentIDState::Instance()->Enter(GetThis<AlterPlayer>());

    // Last: it completes the physics settings of the components made above.
    Player_Super::Create();
}

void AlterPlayer::Update() {
    // Reset every update, so an update without a replay sample tests switches at the transform's
    // position.
    m_ShownSample = -1;
    const std::wstring phase = PhaseOf(*this);
    // Every alter replays from the first frame of the execution phase, whatever it was doing.
    if (LastPhaseName != PhaseName::ExecutionPhaseState && phase == PhaseName::ExecutionPhaseState) {
        m_StateMachine->ChangeState(RunState::Instance());
    }
    m_StateMachine->Update();
    // Stored after the state step, so the execution phase's first frame is seen only once.
    LastPhaseName = phase;
}

void AlterPlayer::FinalUpdate() {
    Player_Super::FinalUpdate();
    MeetSwitches();
}

void AlterPlayer::MeetSwitches() {
    // Starts at 2.0, above the 0.2 debounce, so the first touch presses at once.
    SwitchTimer += Step;
    // The pose the recording stores for this update is where its physics has left the ball by now;
    // a replay's is its sample, wherever a collision may have moved the ball since.
    const Vector3 pose = m_ShownSample >= 0 ? RecordedPositions[static_cast<std::size_t>(m_ShownSample)]
                                            : GetComponent<Transform>()->GetPosition();
    // The ball's own size, not its collider's radius: that one is taken from the turned world
    // matrix and differs by float steps with the turn, which a replay's roll changes.
    const SPHERE ball(pose, BodySize * 0.5f);
    std::shared_ptr<SwitchTrap> nearest;
    float nearestDistance = 0.0f;
    // With no switch group the search is skipped, but held switches can still be let go below.
    if (const auto switches = GetStage()->GetSharedObjectGroup(GroupName::Switches, false)) {
        for (const auto& member : switches->GetMembers()) {
            // Expired members and members that are not switches are passed over.
            const auto tile = std::dynamic_pointer_cast<SwitchTrap>(member.lock());
            if (!tile || !tile->IsTouchedBy(ball)) {
                continue;
            }
            const float distance = (tile->GetComponent<Transform>()->GetPosition() - pose).LengthSq();
            // Squared distance is enough for comparing; on a tie the first member found is kept.
            if (!nearest || distance < nearestDistance) {
                nearest = tile;
                nearestDistance = distance;
            }
        }
    }
    // Strictly greater: after a press resets the timer to 0, the next press needs more than 0.2
    // seconds of steps.
    if (nearest && SwitchTimer > SwitchDebounce) {
        // A held switch is listed only once, but pressing it again still replays the sound and
        // resets the timer.
        if (std::find(PressedSwitches.begin(), PressedSwitches.end(), nearest) == PressedSwitches.end()) {
            PressedSwitches.push_back(nearest);
        }
        nearest->Pressed = true;
        GetComponent<MultiSoundEffect>()->Start(SwitchSound, 0, 1.0f);
        SwitchTimer = 0.0f;
    }
    // Each held switch is let go by its own distance, so touching a second one never leaves the
    // first pressed for good.
    const auto away = [&pose](const std::shared_ptr<SwitchTrap>& held) {
        const Vector3 at = held->GetComponent<Transform>()->GetPosition();
        const float dx = at.x - pose.x;
        const float dz = at.z - pose.z;
        // Only x and z count, by centre distance rather than overlap. A switch at (0,0,0) with the
        // pose at (0.6, 5, 0.7) gives sqrt(0.85) ≈ 0.92, above 0.9, so it is let go.
        if (std::sqrt(dx * dx + dz * dz) > SwitchReach) {
            held->Pressed = false;
            return true;
        }
        return false;
    };
    // The lambda clears Pressed as it picks each switch for removal.
    PressedSwitches.erase(std::remove_if(PressedSwitches.begin(), PressedSwitches.end(), away),
                          PressedSwitches.end());
}

void AlterPlayer::RecordFrame() {
    const auto transform = GetComponent<Transform>();
    // Both vectors are appended together, which keeps them the same length for ReplayFrame's
    // shared index.
    RecordedPositions.push_back(transform->GetPosition());
    RecordedRotations.push_back(transform->GetQuaternion());
}

void AlterPlayer::ReplayFrame(int index) {
    // Here m_ShownSample stays -1, so the switch test uses the transform.
    if (index < 0 || RecordedPositions.empty()) {
        return;
    }
    if (static_cast<std::size_t>(index) >= RecordedPositions.size()) {
        // With 100 samples, index 150 shows nothing new and switch contact uses sample 99.
        m_ShownSample = static_cast<int>(RecordedPositions.size()) - 1;
        return;
    }
    m_ShownSample = index;
    const auto transform = GetComponent<Transform>();
    const Vector3& position = RecordedPositions[static_cast<std::size_t>(index)];
    // A jump would sweep the ball through everything between; that frame tests nothing.
    const float distance = (position - transform->GetPosition()).Length();
    // This sets collision for the frame, on again for a step of 0.5 or less, even though
    // RunState's entry switched it off.
    GetComponent<Collision>()->SetUpdateEnabled(!(distance > ReplayJump));
    transform->SetPosition(position);
    transform->SetRotation(RecordedRotations[static_cast<std::size_t>(index)]);
}

void DifferentIDState::Enter(const std::shared_ptr<AlterPlayer>& alter) {
    alter->StateName = L"DifferentIDState";
    SetBallDiffuse(*alter, Dimmed(alter->Color));
    HoldStill(*alter);
    // The alter sends itself the respawn, so entering this state puts it back at the start.
    QueueEvent(0.0f, alter, alter, ObjectMessage::Respawn);
}

void DifferentIDState::Execute(const std::shared_ptr<AlterPlayer>& alter) {
    const std::wstring phase = PhaseOf(*alter);
    const bool selected = IsSelected(*alter);
    if (selected && phase == PhaseName::OperationPhaseState) {
        alter->GetStateMachine()->ChangeState(OffTimeState::Instance());
    } else if (!selected && phase == PhaseName::RecordingState) {
        alter->GetStateMachine()->ChangeState(RunState::Instance());
    }
}

void OffTimeState::Enter(const std::shared_ptr<AlterPlayer>& alter) {
    alter->StateName = L"OffTimeState";
    SetBallDiffuse(*alter, alter->Color);
    MakeCameraTarget(*alter);
    HoldStill(*alter);
}

void OffTimeState::Execute(const std::shared_ptr<AlterPlayer>& alter) {
    const bool selected = IsSelected(*alter);
    if (selected && PhaseOf(*alter) == PhaseName::RecordingState) {
        alter->GetStateMachine()->ChangeState(OnTimeState::Instance());
    } else if (!selected) {
        alter->GetStateMachine()->ChangeState(DifferentIDState::Instance());
    }
}

void OnTimeState::Enter(const std::shared_ptr<AlterPlayer>& alter) {
    alter->StateName = L"OnTimeState";
    alter->PlayTime = 0.0f;
    alter->PlayUpdates = 0;
    alter->RecordedPositions.clear();
    alter->RecordedRotations.clear();
    // The recording starts from the start, at the end of this frame.
    alter->RespawnRequest = true;
    alter->GetComponent<SeekSteering>()->SetUpdateEnabled(true);
}

void OnTimeState::Execute(const std::shared_ptr<AlterPlayer>& alter) {
    alter->PlayTime += Step;
    ++alter->PlayUpdates;
    // The pose is stored before the base update of this frame. On the frame the phase leaves
    // recording, the base update still runs after the state change.
    alter->RecordFrame();
    if (PhaseOf(*alter) != PhaseName::RecordingState) {
        alter->GetStateMachine()->ChangeState(OffTimeState::Instance());
    }
    alter->Player_Super::Update();
}

void RunState::Enter(const std::shared_ptr<AlterPlayer>& alter) {
    alter->StateName = L"RunState";
    alter->PlayTime = 0.0f;
    alter->PlayUpdates = 0;
    SetPhysicsRunning(*alter, false);
    SetBallDiffuse(*alter, Dimmed(alter->Color));
    HoldStill(*alter);
}

void RunState::Execute(const std::shared_ptr<AlterPlayer>& alter) {
    alter->PlayTime += Step;
    // The pre-increment makes the first replay update show sample 1.
    alter->ReplayFrame(++alter->PlayUpdates);
    const std::wstring phase = PhaseOf(*alter);
    // Past the recording's end the ball stays at its last sample until one of these phases
    // arrives.
    if (phase == PhaseName::OperationPhaseState || phase == PhaseName::StageFailed) {
        SetPhysicsRunning(*alter, true);
        alter->GetStateMachine()->ChangeState(DifferentIDState::Instance());
    }
}

} // namespace tessera
