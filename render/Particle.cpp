/*
 * Manages particle groups. A Particle keeps its items, draw option, emitter position, total time
 * and a weak reference to a texture resource. MultiParticle owns the groups of one stage. When it
 * is drawn, it skips groups with no active item, and each other group passes its active items to
 * the stage's particle manager, which turns them into quads. AcquireParticle reuses the first dead
 * group before making a new one, so the group count grows only with effects running at the same
 * time.
 */
#include "render/Particle.h"

#include "framework/App.h"
#include "framework/Stage.h"
#include "render/ParticleManager.h"
#include "render/TextureResource.h"

#include <algorithm>

namespace tessera {

struct Particle::Impl {
    int m_DrawOption = 0;
    std::vector<ParticleItem> m_ParticleItemVec{};
    Vector3 m_EmitterPos{};
    float m_TotalTime = 0.0f;
    // Weak, so a group does not keep its texture alive. Once the resource is gone, Draw hands over
    // nothing.
    std::weak_ptr<TextureResource> m_TextureResource{};
};

Particle::Particle(unsigned count, int drawOption) : pImpl(std::make_unique<Impl>()) {
    pImpl->m_DrawOption = drawOption;
    pImpl->m_ParticleItemVec.resize(count);
}

Particle::~Particle() = default;

void Particle::Reinitialize(unsigned count, int drawOption) {
    pImpl->m_DrawOption = drawOption;
    pImpl->m_EmitterPos = Vector3();
    pImpl->m_TotalTime = 0.0f;
    // Every default item is active, so a group just reinitialised no longer counts as all inactive
    // and is not handed out again until its items die.
    pImpl->m_ParticleItemVec.assign(count, ParticleItem{});
}

void Particle::SetTextureResource(const std::wstring& key) {
    if (key.empty()) {
        throw BaseException(L"テクスチャキーが空白です", L"if (ResKey == L\"\"",
                            L"Particle::SetTextureResource()");
    }
    // Assigned only after the key check, so a throw keeps the old texture.
    pImpl->m_TextureResource = App::GetApp()->GetResource<TextureResource>(key);
}

std::shared_ptr<TextureResource> Particle::GetTextureResource() const {
    return pImpl->m_TextureResource.lock();
}

std::vector<ParticleItem>& Particle::GetParticleItems() {
    return pImpl->m_ParticleItemVec;
}

const std::vector<ParticleItem>& Particle::GetParticleItems() const {
    return pImpl->m_ParticleItemVec;
}

int Particle::GetDrawOption() const {
    return pImpl->m_DrawOption;
}

void Particle::SetDrawOption(int drawOption) {
    pImpl->m_DrawOption = drawOption;
}

const Vector3& Particle::GetEmitterPos() const {
    return pImpl->m_EmitterPos;
}

void Particle::SetEmitterPos(const Vector3& position) {
    pImpl->m_EmitterPos = position;
}

float Particle::GetTotalTime() const {
    return pImpl->m_TotalTime;
}

void Particle::SetTotalTime(float seconds) {
    pImpl->m_TotalTime = seconds;
}

// none_of gives true for an empty list, so a group of zero items counts as dead.
bool Particle::IsAllInactive() const {
    return std::none_of(pImpl->m_ParticleItemVec.begin(), pImpl->m_ParticleItemVec.end(),
                        [](const ParticleItem& item) { return item.m_Active; });
}

void Particle::Draw(const std::shared_ptr<ParticleManager>& manager) {
    // Items are taken by copy: a manager never changes them.
    const std::vector<ParticleItem> items = pImpl->m_ParticleItemVec;
    for (const ParticleItem& item : items) {
        if (!item.m_Active) {
            continue;
        }
        // A texture that has expired skips every item of the group.
        const auto texture = pImpl->m_TextureResource.lock();
        if (!texture) {
            continue;
        }
        manager->AddParticle(item, pImpl->m_DrawOption, pImpl->m_EmitterPos, texture);
    }
}

struct MultiParticle::Impl {
    std::vector<std::shared_ptr<Particle>> m_ParticleVec{};
};

MultiParticle::MultiParticle(const std::shared_ptr<Stage>& stage)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {}

MultiParticle::~MultiParticle() = default;

std::shared_ptr<Particle> MultiParticle::AcquireParticle(unsigned count) {
    // Example: for groups A (alive) and B (all dead), B is reinitialised with the new count and
    // returned. Its draw option is reset to 0.
    for (const auto& particle : pImpl->m_ParticleVec) {
        if (particle->IsAllInactive()) {
            particle->Reinitialize(count, 0);
            return particle;
        }
    }
    auto made = CreateObject<Particle>(count, 0);
    // No group is free, so a new one is appended after the others.
    pImpl->m_ParticleVec.push_back(made);
    return made;
}

std::vector<std::shared_ptr<Particle>>& MultiParticle::GetParticleVec() {
    return pImpl->m_ParticleVec;
}

// Without a live stage nothing is drawn. Groups go to the manager in list order; the manager then
// sorts by distance.
void MultiParticle::Draw() {
    const auto stage = GetStage();
    if (!stage) {
        return;
    }
    for (const auto& particle : pImpl->m_ParticleVec) {
        if (particle->IsAllInactive()) {
            continue;
        }
        particle->Draw(stage->GetParticleManager());
    }
}

} // namespace tessera
