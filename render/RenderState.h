#pragma once
// The fixed state objects every draw binds, each created the first time it is asked for and
// kept until the RenderState goes: three blends, two depth-stencils, four rasterizers, two
// samplers and the comparison sampler that reads the shadow map.

#include "platform/gpu/GpuDevice.h"

#include <memory>

namespace tessera {

class RenderState {
public:
    RenderState();
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;
    virtual ~RenderState();

    gpu::BlendState* GetOpaque();
    gpu::BlendState* GetAlphaBlend();
    gpu::BlendState* GetAlphaBlendEx();
    gpu::DepthStencilState* GetDepthNone();
    gpu::DepthStencilState* GetDepthDefault();
    gpu::RasterizerState* GetCullNone();
    gpu::RasterizerState* GetCullFront();
    gpu::RasterizerState* GetCullBack();
    gpu::RasterizerState* GetWireframe();
    gpu::SamplerState* GetLinearWrap();
    gpu::SamplerState* GetLinearClamp();
    gpu::SamplerState* GetComparisonLinear();

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
