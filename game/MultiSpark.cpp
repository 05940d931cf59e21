/*
 * Spawns and ages yellow spark bursts on a MultiParticle. InsertSpark takes a group of seven
 * items, places it at the position and gives each item a random offset and velocity. Update adds
 * the frame time to every group's age, moves its live sparks and puts them out once the group is
 * older than BurstLife.
 */
#include "game/MultiSpark.h"

#include "framework/App.h"
#include "platform/Process.h"

namespace tessera {

namespace {

// The effect generator's value in (0, 1]: 0 would leave a spark with no spread on its axis.
float RandomUnit() {
    // Next() over Random::Max gives a value from 0 to 1, and only an exact 0 is raised.
    double r = static_cast<double>(platform::GetRandom().Next()) / platform::Random::Max;
    if (r == 0.0) {
        r = 0.00001;
    }
    return static_cast<float>(r);
}

} // namespace

MultiSpark::MultiSpark(const std::shared_ptr<Stage>& stage) : MultiParticle(stage) {}

MultiSpark::~MultiSpark() = default;

void MultiSpark::InsertSpark(const Vector3& position) {
    const auto burst = AcquireParticle(SparksPerBurst);
    burst->SetEmitterPos(position);
    burst->SetTextureResource(L"SPARK_TX");
    for (ParticleItem& spark : burst->GetParticleItems()) {
        float r[6] = {};
        for (float& value : r) {
            value = RandomUnit();
        }
        // Within half a unit of the position, flying outwards, all drifting by -0.5 a second.
        spark.m_LocalPos = Vector3(r[0] - 0.5f, r[1] - 0.5f, r[2] - 0.5f);
        // Each axis pairs its offset with a different random factor: offset 0.3 with factor 0.5
        // gives 0.3 * 0.5 * 3 - 0.5 = -0.05.
        spark.m_Velocity =
            Vector3(r[5] * spark.m_LocalPos.x * 3.0f - 0.5f, r[4] * spark.m_LocalPos.y * 3.0f - 0.5f,
                    r[3] * spark.m_LocalPos.z * 3.0f - 0.5f);
        spark.m_Color = ColorRGBA(1.0f, 1.0f, 0.0f, 0.0f);
        spark.m_LocalScaleX = 1.0f;
        spark.m_LocalScaleY = 1.0f;
    }
}

void MultiSpark::Update() {
    const float dt = App::GetApp()->GetFrameSeconds();
    for (const auto& burst : GetParticleVec()) {
        burst->SetTotalTime(burst->GetTotalTime() + dt);
        for (ParticleItem& spark : burst->GetParticleItems()) {
            if (!spark.m_Active) {
                continue;
            }
            spark.m_LocalPos += spark.m_Velocity * dt;
            if (burst->GetTotalTime() > BurstLife) {
                spark.m_Active = false;
            }
        }
    }
}

} // namespace tessera
