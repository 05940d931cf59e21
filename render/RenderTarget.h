#pragma once
// What a stage draws into: the shadow map (a square depth texture the lit meshes then sample)
// and the default target (the back buffer with a depth buffer of its own). Each clears,
// starts (binds itself and its viewport, resets the shader stages) and ends.

#include "platform/gpu/GpuDevice.h"

#include <memory>

namespace tessera {

class Stage;

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual void ClearRenderTarget() = 0;
    virtual void StartRenderTarget() = 0;
    virtual void EndRenderTarget() = 0;
};

class ShadowMapRenderTarget : public RenderTarget {
public:
    ShadowMapRenderTarget();
    ~ShadowMapRenderTarget() override;

    void ClearRenderTarget() override;
    void StartRenderTarget() override;
    void EndRenderTarget() override;

    // The depth as a texture (depth in the red channel), for pixel slot 1 of the lit draws.
    gpu::ShaderView* GetShaderResourceView() const;
    gpu::DepthStencilView* GetDepthStencilView() const;
    float GetShadowMapDimension() const;
    // Whether every texel holds the clear depth: true after a clear until casters are drawn. The
    // stages sharing the map need not clear it again while none of them casts.
    bool HoldsOnlyClearDepth() const;
    void NoteCastersDrawn();

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class DefaultRenderTarget : public RenderTarget {
public:
    explicit DefaultRenderTarget(const std::shared_ptr<Stage>& stage);
    ~DefaultRenderTarget() override;

    // Once per frame: the whole back buffer to opaque black and the depth to 1.
    void ClearRenderTarget() override;
    // Throws when the stage is gone, after binding the targets.
    void StartRenderTarget() override;
    void EndRenderTarget() override;

    gpu::RenderTargetView* GetRenderTargetView() const;
    gpu::DepthStencilView* GetDepthStencilView() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
