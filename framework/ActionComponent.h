#pragma once
// Timed animations of a game object's transform: scaling, turning and moving it from where it is
// to a target over a duration along an easing curve, advanced by the measured frame time. Each
// sits on a game object as a component or plays as an item of an Action's track.

#include "framework/Component.h"
#include "framework/MathTypes.h"

#include <cstdint>
#include <memory>

namespace tessera {

// The easing curve; any value outside the named ones eases as Linear.
enum class EaseRate : std::int32_t {
    Linear = 0,
    Accelerate = 1,
    Decelerate = 2,
    SmoothStep = 3,
    Cosine = 4,
};

// The eased blend from start to end at time out of duration; exactly end once time reaches it.
float Interpolate(float start, float end, float duration, float time, EaseRate rate);
Vector3 Interpolate(const Vector3& start, const Vector3& end, float duration, float time, EaseRate rate);

class ActionComponent : public Component {
public:
    explicit ActionComponent(const std::shared_ptr<GameObject>& gameObject);
    ~ActionComponent() override;

    virtual float GetDuration() const;
    virtual void SetDuration(float duration);
    virtual float GetPlayedTime() const;
    virtual void SetPlayedTime(float playedTime);
    // Captures where the object is now and plays from time 0; a duration of 0 or less applies
    // the target at once.
    virtual void Start() = 0;
    // Stops where it is, keeping the played time.
    virtual void Halt();
    // Plays on from the played time; a finished action stays finished.
    virtual void Resume();

    bool IsRunning() const;
    bool IsFinished() const;

    void Update() override = 0;
    void LateUpdate() override {}
    void Draw() override {}

protected:
    // Advances the played time by the frame; true when it advanced (also on the finishing step).
    bool UpdateTime();
    // The shared start: played time 0, running; a duration of 0 or less applies the target
    // through ApplyTarget and finishes.
    void BeginPlay();
    // Finishes at once with the target applied.
    void FinishAtTarget();
    virtual void ApplyTarget() = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class ScaleComponent : public ActionComponent {
public:
    explicit ScaleComponent(const std::shared_ptr<GameObject>& gameObject);
    ~ScaleComponent() override;

    const Vector3& GetTargetScale() const;
    void SetTargetScale(const Vector3& scale);
    EaseRate GetRate() const;
    void SetRate(EaseRate rate);
    const Vector3& GetStartScale() const;

    void Start() override;
    void Update() override;

protected:
    void ApplyTarget() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class ScaleTo : public ScaleComponent {
public:
    using ScaleComponent::ScaleComponent;
};

class ScaleBy : public ScaleComponent {
public:
    explicit ScaleBy(const std::shared_ptr<GameObject>& gameObject);
    ~ScaleBy() override;

    const Vector3& GetScaleFactor() const;
    void SetScaleFactor(const Vector3& factor);

    // The target becomes the current scale times the factor, so every start scales again.
    void Start() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class RotateComponent : public ActionComponent {
public:
    explicit RotateComponent(const std::shared_ptr<GameObject>& gameObject);
    ~RotateComponent() override;

    const Quat4& GetTargetQuaternion() const;
    void SetTargetQuaternion(const Quat4& rotation);
    const Quat4& GetStartQuaternion() const;

    void Start() override;
    // Turns along the arc at an even pace; rotations take no easing.
    void Update() override;

protected:
    void ApplyTarget() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class RotateBy : public RotateComponent {
public:
    explicit RotateBy(const std::shared_ptr<GameObject>& gameObject);
    ~RotateBy() override;

    const Quat4& GetOffsetQuaternion() const;
    void SetOffsetQuaternion(const Quat4& offset);

    // The target becomes the current world rotation followed by the offset.
    void Start() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class MoveComponent : public ActionComponent {
public:
    explicit MoveComponent(const std::shared_ptr<GameObject>& gameObject);
    ~MoveComponent() override;

    const Vector3& GetTargetPosition() const;
    void SetTargetPosition(const Vector3& position);
    // One curve per axis.
    EaseRate GetRateX() const;
    EaseRate GetRateY() const;
    EaseRate GetRateZ() const;
    void SetRateX(EaseRate rate);
    void SetRateY(EaseRate rate);
    void SetRateZ(EaseRate rate);
    void SetRateAll(EaseRate rate);
    const Vector3& GetStartPosition() const;

    void Start() override;
    void Update() override;

protected:
    void ApplyTarget() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class MoveTo : public MoveComponent {
public:
    using MoveComponent::MoveComponent;

    // Target and duration, moving evenly on every axis.
    void Configure(float duration, const Vector3& target);
};

class MoveBy : public MoveComponent {
public:
    explicit MoveBy(const std::shared_ptr<GameObject>& gameObject);
    ~MoveBy() override;

    const Vector3& GetOffset() const;
    void SetOffset(const Vector3& offset);

    // The target becomes the current world position plus the offset.
    void Start() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
