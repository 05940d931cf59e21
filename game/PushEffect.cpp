/*
 * Emits and animates the spark bursts of a pressed switch. InsertPush takes a group of kSparks
 * particles from the pool. It gives each spark a random offset near the emitter, a velocity 25
 * times that offset and white with zero alpha. Update builds one camera-facing matrix per frame
 * and passes it to AgeBursts, whose per-item callback turns each spark by its velocity.
 */
#include "game/PushEffect.h"

#include "framework/App.h"
#include "framework/Stage.h"
#include "game/ParticleBursts.h"
#include "platform/Process.h"
#include "render/Camera.h"

#include <cmath>

namespace tessera {

namespace {

constexpr unsigned kSparks = 5;
constexpr float kLifeSeconds = 0.5f;

// A draw of the effect generator in (0, 1]: 0 would put a spark exactly on an axis.
float RandomUnit() {
    const float r =
        static_cast<float>(platform::GetRandom().Next()) / static_cast<float>(platform::Random::Max);
    // An exact 0 is replaced by 0.00001, so the result stays within (0, 1].
    return r == 0.0f ? 0.00001f : r;
}

// The spark's quad faces the camera (inverse of the view along d) and leans by its flight in x and y.
Quat4 SparkRotation(const Vector3& velocity, const Matrix4& facing) {
    // Only x and y of the velocity count: a velocity purely along z has length 0 and gives no
    // lean.
    const float length = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    const Vector3 angles =
        length != 0.0f ? Vector3(velocity.x / length, velocity.y / length, 0.0f) : Vector3(0.0f, 0.0f, 0.0f);
    const Matrix4 turned = Matrix4::FromQuaternion(Quat4::FromEulerAngles(angles)) * facing;
    Vector3 scale;
    Quat4 rotation;
    Vector3 translation;
    // When the decomposition fails, the identity rotation is used.
    if (!turned.Decompose(scale, rotation, translation)) {
        rotation = Quat4();
    }
    return rotation.Normalize();
}

} // namespace

PushEffect::PushEffect(const std::shared_ptr<Stage>& stage) : MultiParticle(stage) {}

PushEffect::~PushEffect() = default;

void PushEffect::InsertPush(const Vector3& position) {
    const auto group = AcquireParticle(kSparks);
    group->SetEmitterPos(position);
    group->SetTextureResource(L"SPARK_LONG_TX");
    group->SetDrawOption(3);
    for (ParticleItem& item : group->GetParticleItems()) {
        const float r1 = RandomUnit();
        const float r2 = RandomUnit();
        const float r3 = RandomUnit();
        // x and z fall in (-0.1, 0.2] and y in (0, 0.1], so the velocities are x and z in (-2.5,
        // 5] and y in (0, 2.5]: every spark flies upwards.
        item.m_LocalPos = Vector3(r1 * 0.3f - 0.1f, r2 * 0.1f, r3 * 0.3f - 0.1f);
        item.m_Velocity = item.m_LocalPos * 25.0f;
        item.m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f);
    }
}

void PushEffect::Update() {
    const float dt = App::GetApp()->GetFrameSeconds();
    const auto camera = GetStage()->GetCurrentCamera();
    const Vector3 direction = (camera->GetAt() - camera->GetEye()).Normalized();
    Matrix4 facing;
    // A look-to along the camera direction from the origin, then inverted, so only a rotation is
    // built.
    facing.LookTo(Vector3(0.0f, 0.0f, 0.0f), direction, Vector3(0.0f, 1.0f, 0.0f)).Inverse();
    AgeBursts(*this, dt, kLifeSeconds,
              [&facing](ParticleItem& item) { item.m_LocalQt = SparkRotation(item.m_Velocity, facing); });
}

} // namespace tessera
