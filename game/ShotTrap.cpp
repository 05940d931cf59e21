/*
 * Turns a tumbling dodecahedron into a timed shooter, driven by the signal states it inherits from
 * TrapObject. While the signal is on, each on-state update compares the timer with the one-second
 * period, fires and zeroes the timer once it is exceeded, then adds one fixed step. Firing only
 * queues a shot message, with the current position and the stored velocity, to the play stage.
 * Entering the on state and any phase change of the play stage both put the timer back to its
 * offset, so shot timing depends only on the updates counted since then.
 */
#include "game/ShotTrap.h"

#include "framework/Action.h"
#include "framework/Event.h"
#include "framework/FrameTime.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "render/BasicPNTDraw.h"
#include "render/Shadowmap.h"

namespace tessera {

struct ShotTrap::Impl {
    // The timer must exceed this, not just reach it, before a shot; nothing shown changes it.
    float m_Period = 1.0f;
    float m_Offset = 0.0f;
    float m_Timer = 0.0f;
    Vector3 m_ShotVelocity = Vector3(0.0f, 0.0f, 0.0f);
};

ShotTrap::ShotTrap(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& shotVelocity,
                   float offset, bool initiallyOn, const std::wstring& switchName)
    : TrapObject(stage, Vector3(0.5f, 0.5f, 0.5f), Vector3(0.0f, 0.0f, 0.0f), position, initiallyOn,
                 switchName),
      pImpl(std::make_unique<Impl>()) {
    pImpl->m_Offset = offset;
    pImpl->m_ShotVelocity = shotVelocity;
}

ShotTrap::~ShotTrap() = default;

void ShotTrap::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(GetScale());
    transform->SetRotation(Quat4::FromEulerAngles(GetRotation()));
    transform->SetPosition(GetPosition());
    // No collider: nothing collides with the shooter, and its bullets leave it freely.
    AddComponent<Rigidbody>();
    const auto shadow = AddComponent<Shadowmap>();
    shadow->SetMeshResource(L"DEFAULT_DODECAHEDRON");
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_DODECAHEDRON");
    draw->SetTextureResource(L"IRONBALL_2_TX");
    draw->SetReceiveShadow(true);
    SetAlphaEnabled(true);
    SetAlphaExEnabled(true);
    // Half a turn about x, a quarter about y and an eighth about z each second, looped; it only
    // changes the look.
    const auto tumble = AddComponent<Action>();
    tumble->AddRotateBy(1.0f, Vector3(kPi, kPi / 2.0f, kPi / 4.0f));
    tumble->SetLooped(true);
    tumble->Start();
    TrapObject::Create();
    // Set again after the base Create so that the dodecahedron and its texture stay what is drawn.
    shadow->SetMeshResource(L"DEFAULT_DODECAHEDRON");
    draw->SetMeshResource(L"DEFAULT_DODECAHEDRON");
    draw->SetTextureResource(L"IRONBALL_2_TX");
}

void ShotTrap::Update() {
    TrapObject::Update();
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    if (stage && stage->GetStateName() != stage->GetPreviousStateName()) {
        pImpl->m_Timer = pImpl->m_Offset;
    }
}

void ShotTrap::OnSignalOnEnter() {
    pImpl->m_Timer = pImpl->m_Offset;
}

void ShotTrap::OnSignalOnExecute() {
    // Compared before it advances: the first shot of offset 0 comes once 61 steps add up past 1.
    if (pImpl->m_Timer > pImpl->m_Period) {
        Shoot();
        // The timer is zeroed before the step is added, so later shots come every 61 updates, one
        // fewer than the first shot with offset 0.
        pImpl->m_Timer = 0.0f;
    }
    if (!GetSignal()) {
        GetStateMachine()->ChangeState(SignalOffState::Instance());
    }
    pImpl->m_Timer += FrameTime::FixedStep;
}

void ShotTrap::OnSignalOffExecute() {
    if (GetSignal()) {
        GetStateMachine()->ChangeState(SignalOnState::Instance());
    }
}

void ShotTrap::Shoot() {
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    if (!stage) {
        return;
    }
    QueueEvent(0.0f, GetThis<ShotTrap>(), stage,
               ShotMessage(GetComponent<Transform>()->GetPosition(), pImpl->m_ShotVelocity));
}

float ShotTrap::GetPeriod() const {
    return pImpl->m_Period;
}

float ShotTrap::GetOffset() const {
    return pImpl->m_Offset;
}

float ShotTrap::GetTimer() const {
    return pImpl->m_Timer;
}

const Vector3& ShotTrap::GetShotVelocity() const {
    return pImpl->m_ShotVelocity;
}

} // namespace tessera
