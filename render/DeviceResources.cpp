/*
 * Holds, behind a private Impl, the gpu device, its immediate context and swap chain, and the
 * placeholder 2D, text and imaging objects for one window. The constructor builds all of them in
 * one call to CreateDeviceResources, which throws BaseException on failure, so a DeviceResources
 * that finishes construction has a device, context and swap chain. The getters hand out non-owning
 * pointers into Impl that stay valid while this object lives. InitializeStates returns the
 * immediate context to the reset state that custom draws end with.
 */
#include "render/DeviceResources.h"

#include "framework/App.h"
#include "framework/Exceptions.h"
#include "platform/Window.h"
#include "render/RenderState.h"

#include <atomic>
#include <mutex>

namespace tessera {

namespace {

// Passed as the third argument of each BaseException thrown during creation, naming where the
// failure happened.
const wchar_t* const kCreateFunction = L"DeviceResources::Impl::CreateDeviceResources()";

// Process-wide counter; fetch_add is atomic, so devices created on different threads still receive
// distinct serials.
std::atomic<std::uint64_t> g_NextSerial{1};

} // namespace

struct DeviceResources::Impl {
    gpu::BackendKind m_DriverType = gpu::BackendKind::OpenGL;
    gpu::FeatureLevel m_FeatureLevel = gpu::FeatureLevel::Level11_1;
    std::shared_ptr<gpu::Device> m_D3D11Device{};
    gpu::Context* m_D3D11Context = nullptr;
    gpu::SwapChain* m_D3D11SwapChain = nullptr;
    std::shared_ptr<gpu::Placeholder> m_d2dFactory{};
    std::shared_ptr<gpu::Placeholder> m_d2dDevice{};
    std::shared_ptr<gpu::Placeholder> m_d2dContext{};
    std::shared_ptr<gpu::Placeholder> m_dwriteFactory{};
    std::shared_ptr<gpu::Placeholder> m_wicFactory{};
    float m_dpi = 96.0f;
    // Each Impl draws the next counter value when it is constructed: the first device gets 1, the
    // second 2, and a device made after the first is destroyed still gets a new number.
    std::uint64_t m_Serial = g_NextSerial.fetch_add(1);
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;

    // The context and swap chain are raw pointers taken from m_D3D11Device, so they are only
    // cleared here, and the device's shared_ptr is released last, after everything obtained from
    // it.
    ~Impl() {
        // The reverse of the field order.
        m_wicFactory.reset();
        m_dwriteFactory.reset();
        m_d2dContext.reset();
        m_d2dDevice.reset();
        m_d2dFactory.reset();
        m_D3D11SwapChain = nullptr;
        m_D3D11Context = nullptr;
        m_D3D11Device.reset();
    }

    // Stores the requested size and makes the three factory placeholders before the device; the 2D
    // device and context placeholders follow only once the device exists.
    void CreateDeviceResources(platform::Window* window, bool fullScreen, std::uint32_t width,
                               std::uint32_t height, gpu::BackendKind backend) {
        m_Width = width;
        m_Height = height;
        m_d2dFactory = std::make_shared<gpu::Placeholder>("2D factory");
        m_dwriteFactory = std::make_shared<gpu::Placeholder>("text factory");
        m_wicFactory = std::make_shared<gpu::Placeholder>("imaging factory");

        gpu::DeviceOptions options;
        options.backend = backend;
        // A dynamic_cast of a null pointer or of a window that is not an SdlWindow yields null, so
        // only an SdlWindow supplies a native window handle to the device.
        auto* sdl = dynamic_cast<platform::SdlWindow*>(window);
        options.window = sdl ? static_cast<void*>(sdl->GetSdlWindow()) : nullptr;
        options.backBufferWidth = width;
        options.backBufferHeight = height;
        // Records the requested backend, not one read back from the created device.
        m_DriverType = backend;
        // The size check short-circuits, so a zero width or height throws the same exception as a
        // failed CreateDevice without calling it.
        if (width == 0 || height == 0 || Failed(gpu::CreateDevice(options, &m_D3D11Device))) {
            throw BaseException(L"DX11デバイスとスワップチェーンの作成に失敗しました。",
                                L"D3D11CreateDeviceAndSwapChain()", kCreateFunction);
        }
        // Replaces the Level11_1 default with what the created device reports.
        m_FeatureLevel = m_D3D11Device->GetFeatureLevel();
        m_D3D11Context = m_D3D11Device->GetImmediateContext();
        m_D3D11SwapChain = m_D3D11Device->GetSwapChain();
        m_d2dDevice = std::make_shared<gpu::Placeholder>("2D device");
        m_d2dContext = std::make_shared<gpu::Placeholder>("2D device context");
        // Full screen is only attempted when asked for, after the device and swap chain exist; its
        // failure throws and discards them.
        if (fullScreen && Failed(m_D3D11SwapChain->SetFullscreenState(true))) {
            throw BaseException(L"フルスクリーン移行に失敗しました。",
                                L"m_D3D11SwapChain->SetFullscreenState(true, NULL)", kCreateFunction);
        }
    }
};

// The backend is whatever gpu::GetDefaultBackend returns at the moment of construction.
DeviceResources::DeviceResources(platform::Window* window, bool fullScreen, std::uint32_t width,
                                 std::uint32_t height)
    : DeviceResources(window, fullScreen, width, height, gpu::GetDefaultBackend()) {}

// If CreateDeviceResources throws, pImpl is already a fully built member, so it is destroyed
// during unwinding and releases whatever had been created.
DeviceResources::DeviceResources(platform::Window* window, bool fullScreen, std::uint32_t width,
                                 std::uint32_t height, gpu::BackendKind backend)
    : pImpl(std::make_unique<Impl>()) {
    pImpl->CreateDeviceResources(window, fullScreen, width, height, backend);
}

// Defaulted here, where Impl is a complete type, as std::unique_ptr<Impl> requires.
DeviceResources::~DeviceResources() = default;

gpu::Device* DeviceResources::GetD3DDevice() const {
    return pImpl->m_D3D11Device.get();
}
gpu::Context* DeviceResources::GetD3DDeviceContext() const {
    return pImpl->m_D3D11Context;
}
gpu::SwapChain* DeviceResources::GetSwapChain() const {
    return pImpl->m_D3D11SwapChain;
}
gpu::Placeholder* DeviceResources::GetD2DDeviceContext() const {
    return pImpl->m_d2dContext.get();
}
gpu::BackendKind DeviceResources::GetDriverType() const {
    return pImpl->m_DriverType;
}
gpu::FeatureLevel DeviceResources::GetFeatureLevel() const {
    return pImpl->m_FeatureLevel;
}
std::uint64_t DeviceResources::GetSerial() const {
    return pImpl->m_Serial;
}
std::uint32_t DeviceResources::GetWidth() const {
    return pImpl->m_Width;
}
std::uint32_t DeviceResources::GetHeight() const {
    return pImpl->m_Height;
}

void DeviceResources::InitializeStates(const std::shared_ptr<RenderState>& renderState) {
    gpu::Context* context = pImpl->m_D3D11Context;
    // Constant buffers are cleared on all four stages, but textures and samplers only on the pixel
    // stage; the other stages keep any of theirs.
    for (gpu::ShaderStage stage : {gpu::ShaderStage::Vertex, gpu::ShaderStage::Pixel,
                                   gpu::ShaderStage::Geometry, gpu::ShaderStage::Compute}) {
        context->SetConstantBuffers(stage, 0, gpu::kConstantBufferSlots, nullptr);
    }
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, gpu::kShaderResourceSlots, nullptr);
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, gpu::kSamplerSlots, nullptr);
    context->SetVertexShader(nullptr);
    context->SetPixelShader(nullptr);
    context->ClearGeometryShader();
    context->ClearComputeShader();
    context->SetInputLayout(nullptr);
    // Bound after the blanket sampler clear, so pixel sampler slot 0 ends as LinearClamp while the
    // remaining slots stay null.
    gpu::SamplerState* sampler = renderState->GetLinearClamp();
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 1, &sampler);
    // No blend factor, and a sample mask with every bit set.
    context->SetBlendState(renderState->GetOpaque(), nullptr, 0xFFFFFFFFu);
    context->SetRasterizerState(renderState->GetCullBack());
    context->SetDepthStencilState(renderState->GetDepthDefault(), 0);
}

// The returned shared_ptr shares ownership with the application, so holding it keeps the device
// alive.
std::shared_ptr<DeviceResources> GetCurrentDeviceResources() {
    return App::GetApp()->GetDeviceResources();
}

} // namespace tessera
