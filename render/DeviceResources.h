#pragma once
// Every graphics object that lives for the whole run: the gpu device with its immediate context
// and swap chain (the window's GL context and back buffer), and the placeholders of the 2D
// drawing, text and imaging factories, which are created and never drawn through.

#include "platform/gpu/GpuDevice.h"

#include <cstdint>
#include <memory>

namespace tessera {

namespace platform {
class Window;
}

class RenderState;

class DeviceResources {
public:
    // Draws into the window's SDL window when it has one; otherwise (scripted windows, tests)
    // into a hidden window of the device's own, or nowhere on the null backend
    // (gpu::SetDefaultBackend). Failures throw BaseException.
    DeviceResources(platform::Window* window, bool fullScreen, std::uint32_t width, std::uint32_t height);
    DeviceResources(platform::Window* window, bool fullScreen, std::uint32_t width, std::uint32_t height,
                    gpu::BackendKind backend);
    DeviceResources(const DeviceResources&) = delete;
    DeviceResources& operator=(const DeviceResources&) = delete;
    virtual ~DeviceResources();

    gpu::Device* GetD3DDevice() const;
    gpu::Context* GetD3DDeviceContext() const;
    gpu::SwapChain* GetSwapChain() const;
    gpu::Placeholder* GetD2DDeviceContext() const;
    gpu::BackendKind GetDriverType() const;
    gpu::FeatureLevel GetFeatureLevel() const;
    // Unique for the process: tells apart a device made after another was destroyed.
    std::uint64_t GetSerial() const;
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;

    // The reset every custom draw ends with: unbinds constant buffers, textures, samplers,
    // shaders and the input layout, then binds LinearClamp at sampler 0, Opaque, CullBack and
    // DepthDefault from the given presets. Vertex and index buffers, topology, targets and
    // viewports stay as they are.
    void InitializeStates(const std::shared_ptr<RenderState>& renderState);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// The device the game draws with: the application's, its one home. Render targets, presets,
// shader holders and draws reach it here. Throws BaseException when there is no application.
std::shared_ptr<DeviceResources> GetCurrentDeviceResources();

} // namespace tessera
