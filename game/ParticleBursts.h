#pragma once
// The life of the game's short particle bursts: each group ages by the frame time, its living items
// move by their velocity and take the effect's own step, and once the group is older than its life
// every item dies, leaving the group free for the next burst.

#include "framework/MathTypes.h"
#include "render/Particle.h"

namespace tessera {

template <typename Step> void AgeBursts(MultiParticle& effect, float dt, float lifeSeconds, Step step) {
    for (const auto& group : effect.GetParticleVec()) {
        group->SetTotalTime(group->GetTotalTime() + dt);
        for (ParticleItem& item : group->GetParticleItems()) {
            if (!item.m_Active) {
                continue;
            }
            item.m_LocalPos += item.m_Velocity * dt;
            step(item);
            if (group->GetTotalTime() > lifeSeconds) {
                item.m_Active = false;
            }
        }
    }
}

} // namespace tessera
