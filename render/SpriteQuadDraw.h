#pragma once
// The one way quads of position-colour-texture vertices reach the screen: sprites and particle
// batches bind the sprite shaders, their texture and their blend the same way, draw an alpha quad
// twice (back faces, then front faces over them) and reset every binding for the next draw.

#include "framework/MathTypes.h"
#include "platform/gpu/GpuDevice.h"

#include <cstdint>
#include <memory>

namespace tessera {

class RenderState;

struct SpriteQuadDraw {
    std::shared_ptr<RenderState> renderState{};
    // Sent as computed: the sprite shader reads it untransposed.
    Matrix4 transform{};
    gpu::Buffer* vertexBuffer = nullptr;
    gpu::Buffer* indexBuffer = nullptr;
    gpu::ShaderView* texture = nullptr;
    bool wrapSampler = false;
    bool depthTest = true;
    bool alpha = false;
    bool alphaEx = false;
    std::uint32_t indexCount = 0;
    std::uint32_t startIndex = 0;
};

void DrawSpriteQuads(const SpriteQuadDraw& draw);

} // namespace tessera
