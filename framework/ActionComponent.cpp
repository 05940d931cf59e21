/*
 * Drives timed transform animations. ActionComponent keeps the shared clock: duration, played
 * time, and running and finished flags. Each subclass's Start captures the current scale, rotation
 * or position as the start and calls BeginPlay. Each Update advances the clock through UpdateTime,
 * then sets the transform to the blend of start and target at the new time. The By variants first
 * turn their factor, offset or quaternion into a target from the current transform, then run their
 * base Start. A duration of 0 or less skips the clock and jumps to the target through
 * FinishAtTarget, which calls the subclass's ApplyTarget.
 */
#include "framework/ActionComponent.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "framework/Transform.h"

#include <cmath>

namespace tessera {

namespace {

// Maps t in [0,1] onto the curve, and each curve gives 0 at t=0 and 1 at t=1. At t=0.5, Accelerate
// gives 0.25, Decelerate gives (2-0.5)*0.5 = 0.75, SmoothStep gives (3-1)*0.25 = 0.5, and Cosine
// gives (1-cos(pi/2))/2 = 0.5.
float Ease(float t, EaseRate rate) {
    switch (rate) {
    case EaseRate::Accelerate:
        return t * t;
    case EaseRate::Decelerate:
        return (2.0f - t) * t;
    case EaseRate::SmoothStep:
        return (3.0f - 2.0f * t) * t * t;
    case EaseRate::Cosine:
        return (1.0f - std::cos(kPi * t)) * 0.5f;
    case EaseRate::Linear:
    default:
        return t;
    }
}

} // namespace

float Interpolate(float start, float end, float duration, float time, EaseRate rate) {
    // A duration of 0 makes t infinite or NaN. The components call this only after UpdateTime
    // returns true, which needs a positive duration.
    float t = time / duration;
    // A NaN passes both tests unchanged.
    if (t < 0.0f) {
        t = 0.0f;
    } else if (t > 1.0f) {
        t = 1.0f;
    }
    const float e = Ease(t, rate);
    // Example: start 2, end 6 and Decelerate at t=0.5 give e=0.75, so the result is 0.25*2 +
    // 0.75*6 = 5.
    return (1.0f - e) * start + e * end;
}

Vector3 Interpolate(const Vector3& start, const Vector3& end, float duration, float time, EaseRate rate) {
    return Vector3(Interpolate(start.x, end.x, duration, time, rate),
                   Interpolate(start.y, end.y, duration, time, rate),
                   Interpolate(start.z, end.z, duration, time, rate));
}

// ---------------------------------------------------------------------------------------------

struct ActionComponent::Impl {
    // Running and finished are never both true. BeginPlay sets running and clears finished,
    // UpdateTime and FinishAtTarget clear running when they set finished, and Resume will not set
    // running on a finished action.
    bool m_Running = false;
    bool m_Finished = false;
    float m_Duration = 0.0f;
    float m_PlayedTime = 0.0f;
};

ActionComponent::ActionComponent(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

ActionComponent::~ActionComponent() = default;

float ActionComponent::GetDuration() const {
    return pImpl->m_Duration;
}
void ActionComponent::SetDuration(float duration) {
    pImpl->m_Duration = duration;
}
float ActionComponent::GetPlayedTime() const {
    return pImpl->m_PlayedTime;
}
void ActionComponent::SetPlayedTime(float playedTime) {
    pImpl->m_PlayedTime = playedTime;
}

void ActionComponent::Halt() {
    pImpl->m_Running = false;
}

void ActionComponent::Resume() {
    if (!pImpl->m_Finished) {
        pImpl->m_Running = true;
    }
}

bool ActionComponent::IsRunning() const {
    return pImpl->m_Running;
}
bool ActionComponent::IsFinished() const {
    return pImpl->m_Finished;
}

bool ActionComponent::UpdateTime() {
    // A halted or finished action returns false here and leaves the played time as it is.
    if (!IsGameObjectAlive() || !pImpl->m_Running) {
        return false;
    }
    // Example: a duration of 1.0 s at 0.4 s frames plays 0.4, then 0.8, then 1.2 clamped to 1.0,
    // where it finishes. True is still returned on that step, so the caller sets the exact target,
    // as every curve gives 1 at t=1.
    if (pImpl->m_Duration > 0.0f) {
        pImpl->m_PlayedTime += App::GetApp()->GetFrameSeconds();
        if (pImpl->m_PlayedTime >= pImpl->m_Duration) {
            pImpl->m_PlayedTime = pImpl->m_Duration;
            pImpl->m_Running = false;
            pImpl->m_Finished = true;
        }
        return true;
    }
    // A false return while running with a duration of 0 or less lets each subclass Update end the
    // action through FinishAtTarget.
    return false;
}

void ActionComponent::BeginPlay() {
    SetPlayedTime(0.0f);
    pImpl->m_Running = true;
    pImpl->m_Finished = false;
    // Subclasses set their start and target before calling this, since ApplyTarget reads the
    // target here.
    if (GetDuration() <= 0.0f) {
        FinishAtTarget();
    }
}

void ActionComponent::FinishAtTarget() {
    ApplyTarget();
    // Duration is zeroed too, so starting this action again finishes it at once unless SetDuration
    // gives it a positive duration first.
    pImpl->m_Duration = 0.0f;
    pImpl->m_PlayedTime = 0.0f;
    pImpl->m_Running = false;
    pImpl->m_Finished = true;
}

// ---------------------------------------------------------------------------------------------

struct ScaleComponent::Impl {
    // Start overwrites this with the object's scale, while the target stays at 1,1,1 until it is
    // set.
    Vector3 m_StartScale = Vector3(1.0f, 1.0f, 1.0f);
    Vector3 m_TargetScale = Vector3(1.0f, 1.0f, 1.0f);
    EaseRate m_Rate = EaseRate::Linear;
};

ScaleComponent::ScaleComponent(const std::shared_ptr<GameObject>& gameObject)
    : ActionComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

ScaleComponent::~ScaleComponent() = default;

const Vector3& ScaleComponent::GetTargetScale() const {
    return pImpl->m_TargetScale;
}
void ScaleComponent::SetTargetScale(const Vector3& scale) {
    pImpl->m_TargetScale = scale;
}
EaseRate ScaleComponent::GetRate() const {
    return pImpl->m_Rate;
}
void ScaleComponent::SetRate(EaseRate rate) {
    pImpl->m_Rate = rate;
}
const Vector3& ScaleComponent::GetStartScale() const {
    return pImpl->m_StartScale;
}

void ScaleComponent::Start() {
    if (!IsGameObjectAlive()) {
        return;
    }
    pImpl->m_StartScale = GetGameObject()->GetComponent<Transform>()->GetScale();
    BeginPlay();
}

void ScaleComponent::Update() {
    if (!IsGameObjectAlive() || !IsRunning()) {
        return;
    }
    const auto transform = GetGameObject()->GetComponent<Transform>();
    if (UpdateTime()) {
        transform->SetScale(Interpolate(pImpl->m_StartScale, pImpl->m_TargetScale, GetDuration(),
                                        GetPlayedTime(), pImpl->m_Rate));
    } else if (GetDuration() <= 0.0f) {
        FinishAtTarget();
    }
}

void ScaleComponent::ApplyTarget() {
    GetGameObject()->GetComponent<Transform>()->SetScale(pImpl->m_TargetScale);
}

struct ScaleBy::Impl {
    Vector3 m_ScaleFactor = Vector3(1.0f, 1.0f, 1.0f);
};

ScaleBy::ScaleBy(const std::shared_ptr<GameObject>& gameObject)
    : ScaleComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

ScaleBy::~ScaleBy() = default;

const Vector3& ScaleBy::GetScaleFactor() const {
    return pImpl->m_ScaleFactor;
}
void ScaleBy::SetScaleFactor(const Vector3& factor) {
    pImpl->m_ScaleFactor = factor;
}

void ScaleBy::Start() {
    if (!IsGameObjectAlive()) {
        return;
    }
    const Vector3 scale = GetGameObject()->GetComponent<Transform>()->GetScale();
    // Example: a scale of (2,2,2) with a factor of (0.5,1,3) gives a target of (1,2,6). The target
    // is set before the base Start, so an instant finish there applies it.
    SetTargetScale(Vector3(scale.x * pImpl->m_ScaleFactor.x, scale.y * pImpl->m_ScaleFactor.y,
                           scale.z * pImpl->m_ScaleFactor.z));
    ScaleComponent::Start();
}

// ---------------------------------------------------------------------------------------------

struct RotateComponent::Impl {
    Quat4 m_StartQuaternion = Quat4();
    Quat4 m_TargetQuaternion = Quat4();
};

RotateComponent::RotateComponent(const std::shared_ptr<GameObject>& gameObject)
    : ActionComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

RotateComponent::~RotateComponent() = default;

const Quat4& RotateComponent::GetTargetQuaternion() const {
    return pImpl->m_TargetQuaternion;
}
void RotateComponent::SetTargetQuaternion(const Quat4& rotation) {
    pImpl->m_TargetQuaternion = rotation;
}
const Quat4& RotateComponent::GetStartQuaternion() const {
    return pImpl->m_StartQuaternion;
}

void RotateComponent::Start() {
    if (!IsGameObjectAlive()) {
        return;
    }
    pImpl->m_StartQuaternion = GetGameObject()->GetComponent<Transform>()->GetQuaternion();
    BeginPlay();
}

void RotateComponent::Update() {
    if (!IsGameObjectAlive() || !IsRunning()) {
        return;
    }
    const auto transform = GetGameObject()->GetComponent<Transform>();
    if (UpdateTime()) {
        // No easing: t grows evenly and ends at exactly 1. The division has a positive divisor
        // because UpdateTime returned true only for a positive duration.
        const float t = GetPlayedTime() / GetDuration();
        Quat4 rotation = Quat4::Slerp(pImpl->m_StartQuaternion, pImpl->m_TargetQuaternion, t);
        // Renormalized so the interpolated result is stored on the transform as a unit quaternion.
        rotation.Normalize();
        transform->SetRotation(rotation);
    } else if (GetDuration() <= 0.0f) {
        FinishAtTarget();
    }
}

void RotateComponent::ApplyTarget() {
    GetGameObject()->GetComponent<Transform>()->SetRotation(pImpl->m_TargetQuaternion);
}

struct RotateBy::Impl {
    Quat4 m_Offset = Quat4();
};

RotateBy::RotateBy(const std::shared_ptr<GameObject>& gameObject)
    : RotateComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

RotateBy::~RotateBy() = default;

const Quat4& RotateBy::GetOffsetQuaternion() const {
    return pImpl->m_Offset;
}
void RotateBy::SetOffsetQuaternion(const Quat4& offset) {
    pImpl->m_Offset = offset;
}

void RotateBy::Start() {
    if (!IsGameObjectAlive()) {
        return;
    }
    // The target is the current rotation multiplied by the offset and normalized, taken at each
    // start, so a restarted RotateBy turns again from wherever the object is.
    Quat4 target = GetGameObject()->GetComponent<Transform>()->GetQuaternion();
    target.Multiply(pImpl->m_Offset);
    target.Normalize();
    SetTargetQuaternion(target);
    RotateComponent::Start();
}

// ---------------------------------------------------------------------------------------------

struct MoveComponent::Impl {
    Vector3 m_StartPosition = Vector3();
    Vector3 m_TargetPosition = Vector3();
    // A separate curve per axis: Linear on x with Accelerate on y, for example, traces a curved
    // path instead of a straight one.
    EaseRate m_RateX = EaseRate::Linear;
    EaseRate m_RateY = EaseRate::Linear;
    EaseRate m_RateZ = EaseRate::Linear;
};

MoveComponent::MoveComponent(const std::shared_ptr<GameObject>& gameObject)
    : ActionComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

MoveComponent::~MoveComponent() = default;

const Vector3& MoveComponent::GetTargetPosition() const {
    return pImpl->m_TargetPosition;
}
void MoveComponent::SetTargetPosition(const Vector3& position) {
    pImpl->m_TargetPosition = position;
}
EaseRate MoveComponent::GetRateX() const {
    return pImpl->m_RateX;
}
EaseRate MoveComponent::GetRateY() const {
    return pImpl->m_RateY;
}
EaseRate MoveComponent::GetRateZ() const {
    return pImpl->m_RateZ;
}
void MoveComponent::SetRateX(EaseRate rate) {
    pImpl->m_RateX = rate;
}
void MoveComponent::SetRateY(EaseRate rate) {
    pImpl->m_RateY = rate;
}
void MoveComponent::SetRateZ(EaseRate rate) {
    pImpl->m_RateZ = rate;
}
void MoveComponent::SetRateAll(EaseRate rate) {
    pImpl->m_RateX = rate;
    pImpl->m_RateY = rate;
    pImpl->m_RateZ = rate;
}
const Vector3& MoveComponent::GetStartPosition() const {
    return pImpl->m_StartPosition;
}

void MoveComponent::Start() {
    if (!IsGameObjectAlive()) {
        return;
    }
    pImpl->m_StartPosition = GetGameObject()->GetComponent<Transform>()->GetPosition();
    BeginPlay();
}

void MoveComponent::Update() {
    if (!IsGameObjectAlive() || !IsRunning()) {
        return;
    }
    const auto transform = GetGameObject()->GetComponent<Transform>();
    if (UpdateTime()) {
        const float duration = GetDuration();
        const float time = GetPlayedTime();
        const Vector3& from = pImpl->m_StartPosition;
        const Vector3& to = pImpl->m_TargetPosition;
        transform->SetPosition(Vector3(Interpolate(from.x, to.x, duration, time, pImpl->m_RateX),
                                       Interpolate(from.y, to.y, duration, time, pImpl->m_RateY),
                                       Interpolate(from.z, to.z, duration, time, pImpl->m_RateZ)));
    } else if (GetDuration() <= 0.0f) {
        FinishAtTarget();
    }
}

void MoveComponent::ApplyTarget() {
    GetGameObject()->GetComponent<Transform>()->SetPosition(pImpl->m_TargetPosition);
}

void MoveTo::Configure(float duration, const Vector3& target) {
    SetTargetPosition(target);
    SetDuration(duration);
    SetRateAll(EaseRate::Linear);
}

struct MoveBy::Impl {
    Vector3 m_Offset = Vector3();
};

MoveBy::MoveBy(const std::shared_ptr<GameObject>& gameObject)
    : MoveComponent(gameObject), pImpl(std::make_unique<Impl>()) {}

MoveBy::~MoveBy() = default;

const Vector3& MoveBy::GetOffset() const {
    return pImpl->m_Offset;
}
void MoveBy::SetOffset(const Vector3& offset) {
    pImpl->m_Offset = offset;
}

void MoveBy::Start() {
    if (!IsGameObjectAlive()) {
        return;
    }
    // Recomputed at each start, so a MoveBy played twice moves twice. From (0,0,0) with an offset
    // of (1,0,0), the targets are (1,0,0) and then (2,0,0).
    SetTargetPosition(GetGameObject()->GetComponent<Transform>()->GetPosition() + pImpl->m_Offset);
    MoveComponent::Start();
}

} // namespace tessera
