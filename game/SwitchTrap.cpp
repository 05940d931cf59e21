/*
 * Runs each switch tile as a two-state machine. The up state waits for the tile to stop rising and
 * for Pressed, which is set from outside; the down state waits for the sink to stop and for
 * Pressed to clear. Each state's Enter resizes the tile's contact sphere, starts a 0.25 move on
 * the MoveBy component and sets Changed, which the matching Execute clears on the next update. The
 * down state posts marks and dots to the play stage, and Create registers every tile in the
 * stage's shared "Switches" group.
 */
#include "game/SwitchTrap.h"

#include "framework/ActionComponent.h"
#include "framework/Event.h"
#include "framework/FrameTime.h"
#include "framework/GameObjectGroup.h"
#include "framework/Stage.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/PushEffect.h"
#include "game/TrapObject.h"
#include "physics/CollisionSphere.h"
#include "render/BasicPNTDraw.h"
#include "render/Shadowmap.h"

namespace tessera {

namespace {

// The tile sinks and rises by its own height.
constexpr float kTravel = 0.25f;
// Both travels last a quarter second, and StartTravel moves by plus or minus kTravel, so a sink
// followed by a rise returns the tile to its start height.
constexpr float kTravelSeconds = 0.25f;

void StartTravel(SwitchTrap& owner, float dy) {
    TrapObject::StartMove(*owner.GetComponent<MoveBy>(), Vector3(0.0f, dy, 0.0f), kTravelSeconds);
}

// True once the sink or rise has ended; the move then stops updating.
bool TravelEnded(SwitchTrap& owner) {
    const auto move = owner.GetComponent<MoveBy>();
    // Called on every Execute; a stopped move has its updating switched off here, as Create left
    // it.
    if (move->IsRunning()) {
        return false;
    }
    move->SetUpdateEnabled(false);
    return true;
}

// Only the play stage takes the time bar's marks and dots.
void PostToPlayStage(SwitchTrap& owner, const wchar_t* command) {
    const auto stage = std::dynamic_pointer_cast<GameStage>(owner.GetStage());
    if (stage) {
        QueueEvent(0.0f, owner.GetThis<SwitchTrap>(), stage,
                   MessageWithSwitch(command, owner.GetSwitchName()));
    }
}

// The stage's group of the switches, made by the first.
void JoinSwitches(SwitchTrap& tile) {
    const auto stage = tile.GetStage();
    // The first tile to run Create makes the group; later tiles only add themselves to it.
    auto group = stage->GetSharedObjectGroup(GroupName::Switches, false);
    if (!group) {
        group = stage->CreateSharedObjectGroup(GroupName::Switches);
    }
    group->AddObject(tile.GetThis<GameObject>());
}

} // namespace

std::wstring SwitchTextureKey(const std::wstring& switchName) {
    static const struct {
        const wchar_t* name;
        const wchar_t* texture;
    } kTextures[] = {{L"01", L"PISTONBLUE_TX"},
                     {L"02", L"PISTONRED_TX"},
                     {L"03", L"PISTONGREEN_TX"},
                     {L"04", L"PISTONPURPLE_TX"},
                     {L"05", L"PISTONYELLOW_TX"}};
    // Only exact matches count: "1" or "06" give an empty key, and Create then leaves the draw's
    // texture unset.
    for (const auto& t : kTextures) {
        if (switchName == t.name) {
            return t.texture;
        }
    }
    return L"";
}

struct SwitchTrap::Impl {
    std::shared_ptr<StateMachine<SwitchTrap>> m_StateMachine{};
    Vector3 m_Scale = Vector3(0.75f, 0.25f, 0.75f);
    Vector3 m_Rotation = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
    std::wstring m_SwitchName = L"";
};

SwitchTrap::SwitchTrap(const std::shared_ptr<Stage>& stage, const Vector3& position,
                       const std::wstring& switchName)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
    pImpl->m_SwitchName = switchName;
}

SwitchTrap::~SwitchTrap() = default;

void SwitchTrap::Create() {
    // The stored position is lowered as well: a cell at y 1.0 gives a tile centre at 0.625.
    pImpl->m_Position.y -= 0.375f;
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position);
    AddComponent<MoveBy>()->SetUpdateEnabled(false);
    AddComponent<Rigidbody>()->SetRestitution(0.0f);
    const auto collision = AddComponent<CollisionSphere>();
    collision->SetFixed(true);
    collision->SetMakeSize(RaisedContact);
    // No collider tests against it, so nothing is pushed or stopped by the tile: an alter's contact
    // is its own test, and a push would move a recorded ball off the path its replays show.
    collision->SetUpdateEnabled(false);
    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_CUBE");
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_CUBE");
    const std::wstring texture = SwitchTextureKey(pImpl->m_SwitchName);
    if (!texture.empty()) {
        draw->SetTextureResource(texture);
    }
    // Half-transparent white over the colour texture, with alpha blending enabled to match.
    draw->SetDiffuse(ColorRGBA(1.0f, 1.0f, 1.0f, 0.5f));
    draw->SetReceiveShadow(true);
    SetAlphaEnabled(true);
    pImpl->m_StateMachine = std::make_shared<StateMachine<SwitchTrap>>(GetThis<SwitchTrap>());
    pImpl->m_StateMachine->SetCurrentState(SwitchUpState::Instance());
    JoinSwitches(*this);
}

void SwitchTrap::Update() {
    pImpl->m_StateMachine->Update();
}

std::wstring SwitchTrap::GetSwitchName() const {
    return pImpl->m_SwitchName;
}

bool SwitchTrap::IsTouchedBy(const SPHERE& ball) const {
    const SPHERE contact = GetComponent<CollisionSphere>()->GetSphere();
    // With the raised radius of 0.375, a ball of radius 0.25 centred 0.6 away overlaps the
    // contact, since 0.625 exceeds 0.6; centred 0.7 away it does not.
    return contact.m_Radius > 0.0f && HitTestSphereSphere(ball, contact);
}

std::shared_ptr<StateMachine<SwitchTrap>> SwitchTrap::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

void SwitchUpState::Enter(const std::shared_ptr<SwitchTrap>& owner) {
    owner->Changed = true;
    owner->GetComponent<CollisionSphere>()->SetMakeSize(SwitchTrap::RaisedContact);
    StartTravel(*owner, kTravel);
}

void SwitchUpState::Execute(const std::shared_ptr<SwitchTrap>& owner) {
    // Changed is cleared before any ChangeState below, so the new state's Enter can set it again
    // in the same update; the other order would lose the change.
    owner->Changed = false;
    // TravelEnded is checked first, so a press during the rise waits until the rise stops.
    if (TravelEnded(*owner) && owner->Pressed) {
        owner->GetStateMachine()->ChangeState(SwitchDownState::Instance());
    }
}

void SwitchDownState::Enter(const std::shared_ptr<SwitchTrap>& owner) {
    // Execute adds a step before comparing, so the first dot comes in the 61st update after the
    // press, and each later one 61 updates after the last.
    owner->DotTimer = 0.0f;
    owner->Changed = true;
    owner->GetComponent<CollisionSphere>()->SetMakeSize(SwitchTrap::PressedContact);
    StartTravel(*owner, -kTravel);
    const auto stage = owner->GetStage();
    // The push effect is optional; a stage without one gets no sparks.
    if (const auto push = std::dynamic_pointer_cast<PushEffect>(
            stage ? stage->GetSharedGameObject(SharedKey::PushEffect, false) : nullptr)) {
        push->InsertPush(owner->GetComponent<Transform>()->GetPosition());
    }
    PostToPlayStage(*owner, StageMessage::CreateMarkEvent);
}

void SwitchDownState::Execute(const std::shared_ptr<SwitchTrap>& owner) {
    owner->DotTimer += FrameTime::FixedStep;
    if (owner->DotTimer > 1.0f) {
        PostToPlayStage(*owner, StageMessage::CreateDotEvent);
        owner->DotTimer = 0.0f;
    }
    owner->Changed = false;
    // A release during the sink is held until the sink ends, and dots keep counting meanwhile.
    if (!TravelEnded(*owner) || owner->Pressed) {
        return;
    }
    // The release mark is posted before ChangeState, whose Enter starts the rise and sets Changed.
    PostToPlayStage(*owner, StageMessage::CreateMarkEvent);
    owner->GetStateMachine()->ChangeState(SwitchUpState::Instance());
}

} // namespace tessera
