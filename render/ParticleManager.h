#pragma once
// Draws the particles of one draw layer: each living item handed in becomes a world-space quad;
// at the layer's end the quads are sorted far to near, written into one dynamic vertex buffer
// and drawn in runs that share a texture. The buffers grow by doubling up to 8192 quads, the
// most 16-bit indices can reach; beyond that only the nearest 8192 are drawn.

#include "framework/GameObject.h"
#include "render/Particle.h"
#include "render/VertexFormats.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tessera {

class TextureResource;

class ParticleManager : public GameObject {
public:
    static constexpr std::uint32_t kInitialCapacity = 256;
    static constexpr std::uint32_t kMaxQuads = 8192;

    explicit ParticleManager(const std::shared_ptr<Stage>& stage);
    ~ParticleManager() override;

    // Makes the buffers and turns blending on.
    void Create() override;

    // (Re)makes the vertex and index buffers for the current capacity.
    void CreateBuffers();
    void AddParticle(const ParticleItem& item, int drawOption, const Vector3& emitterPos,
                     const std::shared_ptr<TextureResource>& texture);
    // Draws the quads handed in since the last draw and empties the list.
    void Draw() override;
    void DrawParticles(const std::shared_ptr<TextureResource>& texture, std::uint32_t startIndex,
                       std::uint32_t indexCount);

    std::uint32_t GetCapacity() const;
    std::size_t GetQuadCount() const;
    bool IsZBufferUse() const;
    void SetZBufferUse(bool use);
    bool IsSamplerWrap() const;
    void SetSamplerWrap(bool wrap);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
