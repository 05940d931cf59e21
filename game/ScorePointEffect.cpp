/*
 * Emits and grows the pop of a score point. InsertPoint takes a one-particle group and places the
 * particle one unit above the position, moving upwards at 2 with scale 1. Update lets AgeBursts
 * age it over kLifeSeconds while its callback widens both scales by kGrowthPerSecond per second.
 */
#include "game/ScorePointEffect.h"

#include "framework/App.h"
#include "game/ParticleBursts.h"

namespace tessera {

namespace {

constexpr float kLifeSeconds = 0.5f;
// If the burst lives its full half second, the scale grows by 2.5, from 1 to about 3.5.
constexpr float kGrowthPerSecond = 5.0f;

} // namespace

ScorePointEffect::ScorePointEffect(const std::shared_ptr<Stage>& stage) : MultiParticle(stage) {}

ScorePointEffect::~ScorePointEffect() = default;

void ScorePointEffect::InsertPoint(const Vector3& position) {
    const auto group = AcquireParticle(1);
    group->SetEmitterPos(position);
    group->SetTextureResource(L"SCOREPOINT_TX");
    ParticleItem& item = group->GetParticleItems()[0];
    // White with zero alpha, the same start colour as the push sparks.
    item.m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f);
    item.m_LocalScaleX = 1.0f;
    item.m_LocalScaleY = 1.0f;
    item.m_LocalPos = Vector3(0.0f, 1.0f, 0.0f);
    item.m_Velocity = Vector3(0.0f, 2.0f, 0.0f);
}

void ScorePointEffect::Update() {
    const float dt = App::GetApp()->GetFrameSeconds();
    AgeBursts(*this, dt, kLifeSeconds, [dt](ParticleItem& item) {
        // Scaled by dt, so the growth depends on frame time and not on the frame count.
        item.m_LocalScaleX += kGrowthPerSecond * dt;
        item.m_LocalScaleY += kGrowthPerSecond * dt;
    });
}

} // namespace tessera
