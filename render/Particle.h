#pragma once
// Particles: small textured quads an effect emits around a point. A Particle is a group of items
// sharing an emitter position, a texture and a way of turning to the camera; a MultiParticle owns
// groups and, when drawn, hands their living items to its stage's particle manager. The effect
// classes move the items themselves; groups whose items are all dead are reused.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera {

class ParticleManager;
class TextureResource;

struct ParticleItem {
    // Only active items are drawn.
    bool m_Active = true;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The quad is 1 x 1 before this scale.
    float m_LocalScaleX = 1.0f;
    float m_LocalScaleY = 1.0f;
    // Used by draw option 3 only.
    Quat4 m_LocalQt{};
    // Relative to the group's emitter position.
    Vector3 m_LocalPos{};
    // Texture coordinates of the top-left and bottom-right corners.
    float m_UVLeftTopU = 0.0f;
    float m_UVLeftTopV = 0.0f;
    float m_UVRightBottomU = 1.0f;
    float m_UVRightBottomV = 1.0f;
    // For the owner's own motion; drawing ignores it.
    Vector3 m_Velocity{};
};

class Particle : public Object {
public:
    // Draw options: 0 faces the view direction, 1 faces the camera eye, 2 turns about the
    // vertical axis only, 3 uses each item's rotation; any other value does not turn.
    Particle(unsigned count, int drawOption);
    ~Particle() override;

    // The texture stays.
    void Reinitialize(unsigned count, int drawOption);

    // An empty key throws BaseException; the old texture then stays.
    void SetTextureResource(const std::wstring& key);
    std::shared_ptr<TextureResource> GetTextureResource() const;

    std::vector<ParticleItem>& GetParticleItems();
    const std::vector<ParticleItem>& GetParticleItems() const;
    int GetDrawOption() const;
    void SetDrawOption(int drawOption);
    const Vector3& GetEmitterPos() const;
    void SetEmitterPos(const Vector3& position);
    float GetTotalTime() const;
    void SetTotalTime(float seconds);

    // True when no item is active (or there are none).
    bool IsAllInactive() const;

    // Hands every active item to the manager; nothing without a live texture.
    virtual void Draw(const std::shared_ptr<ParticleManager>& manager);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class MultiParticle : public GameObject {
public:
    explicit MultiParticle(const std::shared_ptr<Stage>& stage);
    ~MultiParticle() override;

    // The first group with no active item, reinitialised; else a new group. Draw option 0.
    std::shared_ptr<Particle> AcquireParticle(unsigned count);
    std::vector<std::shared_ptr<Particle>>& GetParticleVec();

    void Draw() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
