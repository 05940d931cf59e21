/*
 * Implements the two targets a stage draws into. ShadowMapRenderTarget builds a 2048-square depth
 * texture in its constructor, with a depth-stencil view for drawing casters and a shader view for
 * sampling the result; its flag tells stages sharing the map whether casters have touched it since
 * the last clear. DefaultRenderTarget wraps swap-chain buffer 0 and the swap chain's depth buffer
 * and gives the 2D context its target. Each target is cleared, started (views, viewport, empty
 * shader stages), drawn into, then ended so the next pass starts unbound, and every failed
 * construction step throws BaseException.
 */
#include "render/RenderTarget.h"

#include "framework/Exceptions.h"
#include "render/DeviceResources.h"

#include "framework/Stage.h"

namespace tessera {

namespace {

// Leaves the vertex, pixel and geometry stages empty so no shader from the previous pass stays
// bound into the next one.
void ClearShaderStages(gpu::Context* context) {
    context->SetVertexShader(nullptr);
    context->SetPixelShader(nullptr);
    context->ClearGeometryShader();
}

} // namespace

// ---- shadow map ----

struct ShadowMapRenderTarget::Impl {
    // Kept as float because it feeds the viewport directly; the constructor truncates it to the
    // texture edge of 2048 texels.
    float m_ShadowMapDimension = 2048.0f;
    std::shared_ptr<gpu::ShaderView> m_ShaderResourceView{};
    std::shared_ptr<gpu::RasterizerState> m_ShadowRenderState{};
    std::shared_ptr<gpu::Texture> m_DepthStencil{};
    std::shared_ptr<gpu::DepthStencilView> m_DepthStencilView{};
    gpu::Viewport m_ViewPort{};
    bool m_OnlyClearDepth = false;

    // Views go before the texture they were made from.
    ~Impl() {
        m_DepthStencilView.reset();
        m_DepthStencil.reset();
        m_ShadowRenderState.reset();
        m_ShaderResourceView.reset();
    }
};

ShadowMapRenderTarget::ShadowMapRenderTarget() : pImpl(std::make_unique<Impl>()) {
    const wchar_t* const function = L"ShadowMapRenderTarget::ShadowMapRenderTarget()";
    gpu::Device* device = GetCurrentDeviceResources()->GetD3DDevice();
    const auto edge = static_cast<std::uint32_t>(pImpl->m_ShadowMapDimension);

    gpu::Texture2DDesc shadowMapDesc;
    shadowMapDesc.width = edge;
    shadowMapDesc.height = edge;
    shadowMapDesc.mipLevels = 1;
    shadowMapDesc.arraySize = 1;
    // Typeless 24/8 storage lets the same memory be viewed as D24_UNORM_S8_UINT depth for drawing
    // and as R24_UNORM_X8_TYPELESS for sampling.
    shadowMapDesc.format = gpu::Format::R24G8_TYPELESS;
    shadowMapDesc.usage = gpu::Usage::Default;
    // DepthStencil backs the view casters draw into; ShaderResource backs the view the lit draws
    // sample.
    shadowMapDesc.bindFlags = gpu::BindFlag::DepthStencil | gpu::BindFlag::ShaderResource;
    if (Failed(device->CreateTexture2D(shadowMapDesc, nullptr, &pImpl->m_DepthStencil))) {
        throw BaseException(L"シャドウマップテクスチャの作成に失敗しました。",
                            L"pD3D11Device->CreateTexture2D(&shadowMapDesc, nullptr, &m_DepthStencil)",
                            function);
    }
    gpu::DepthStencilViewDesc depthStencilViewDesc;
    depthStencilViewDesc.format = gpu::Format::D24_UNORM_S8_UINT;
    depthStencilViewDesc.dimension = gpu::ViewDimension::Texture2D;
    if (Failed(device->CreateDepthStencilView(pImpl->m_DepthStencil.get(), &depthStencilViewDesc,
                                              &pImpl->m_DepthStencilView))) {
        throw BaseException(L"深度ステンシルビューの作成に失敗しました。",
                            L"pD3D11Device->CreateDepthStencilView(&m_DepthStencil, &depthStencilViewDesc, "
                            L"&m_DepthStencilView)",
                            function);
    }
    gpu::ShaderViewDesc shaderResourceViewDesc;
    // Reads the 24 depth bits into the red channel and ignores the 8 stencil bits.
    shaderResourceViewDesc.format = gpu::Format::R24_UNORM_X8_TYPELESS;
    shaderResourceViewDesc.dimension = gpu::ViewDimension::Texture2D;
    shaderResourceViewDesc.mostDetailedMip = 0;
    shaderResourceViewDesc.mipLevels = 1;
    if (Failed(device->CreateShaderView(pImpl->m_DepthStencil.get(), &shaderResourceViewDesc,
                                        &pImpl->m_ShaderResourceView))) {
        throw BaseException(
            L"シェーダーリソースビューの作成に失敗しました。",
            L"pD3D11Device->CreateShaderResourceView(m_DepthStencil.Get(), &shaderResourceViewDesc, "
            L"&m_ShaderResourceView)",
            function);
    }
    gpu::RasterizerDesc shadowRenderStateDesc;
    shadowRenderStateDesc.fillMode = gpu::FillMode::Solid;
    shadowRenderStateDesc.cullMode = gpu::CullMode::Front;
    shadowRenderStateDesc.frontCounterClockwise = false;
    shadowRenderStateDesc.depthClipEnable = true;
    shadowRenderStateDesc.multisampleEnable = false;
    if (Failed(device->CreateRasterizerState(shadowRenderStateDesc, &pImpl->m_ShadowRenderState))) {
        throw BaseException(
            L"シャドウマップのラスタライザステートの作成に失敗しました。",
            L"pD3D11Device->CreateRasterizerState(&shadowRenderStateDesc,&pImpl->m_ShadowRenderState)",
            function);
    }
    // Covers the whole map, 2048 by 2048 pixels, over the full 0 to 1 depth range.
    pImpl->m_ViewPort = {0.0f, 0.0f, pImpl->m_ShadowMapDimension, pImpl->m_ShadowMapDimension, 0.0f, 1.0f};
}

ShadowMapRenderTarget::~ShadowMapRenderTarget() = default;

gpu::ShaderView* ShadowMapRenderTarget::GetShaderResourceView() const {
    return pImpl->m_ShaderResourceView.get();
}
gpu::DepthStencilView* ShadowMapRenderTarget::GetDepthStencilView() const {
    return pImpl->m_DepthStencilView.get();
}
float ShadowMapRenderTarget::GetShadowMapDimension() const {
    return pImpl->m_ShadowMapDimension;
}

void ShadowMapRenderTarget::ClearRenderTarget() {
    // The stencil is never used; clearing it with the depth takes the rasterizer's fast clear.
    GetCurrentDeviceResources()->GetD3DDeviceContext()->ClearDepthStencilView(
        pImpl->m_DepthStencilView.get(), gpu::ClearFlag::Depth | gpu::ClearFlag::Stencil, 1.0f, 0);
    // From here until NoteCastersDrawn, HoldsOnlyClearDepth reports true because every texel holds
    // 1.0.
    pImpl->m_OnlyClearDepth = true;
}

bool ShadowMapRenderTarget::HoldsOnlyClearDepth() const {
    return pImpl->m_OnlyClearDepth;
}

void ShadowMapRenderTarget::NoteCastersDrawn() {
    // Once false, a stage sharing the map can tell that it must clear before reuse.
    pImpl->m_OnlyClearDepth = false;
}

void ShadowMapRenderTarget::StartRenderTarget() {
    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    gpu::RenderTargetView* none[1] = {nullptr};
    // Binds no colour target, only the map's depth view, so caster draws produce depth alone.
    context->SetRenderTargets(1, none, pImpl->m_DepthStencilView.get());
    context->SetViewports(1, &pImpl->m_ViewPort);
    // The pipeline's default rasterizer: casters draw with back faces culled and no bias.
    context->SetRasterizerState(nullptr);
    ClearShaderStages(context);
}

void ShadowMapRenderTarget::EndRenderTarget() {
    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    // Unbinding the depth view lets the map be read as a texture in the same frame.
    gpu::RenderTargetView* none[1] = {nullptr};
    context->SetRenderTargets(1, none, nullptr);
    // The viewport stays the shadow map's; DefaultRenderTarget::StartRenderTarget sets its own
    // when it runs.
    context->SetViewports(1, &pImpl->m_ViewPort);
    context->SetRasterizerState(nullptr);
    ClearShaderStages(context);
}

// ---- default target ----

struct DefaultRenderTarget::Impl {
    // Held weakly; the constructor and StartRenderTarget throw when it has expired.
    std::weak_ptr<Stage> m_Stage{};
    std::shared_ptr<gpu::RenderTargetView> m_D3D11RenderTargetView{};
    std::shared_ptr<gpu::Texture> m_DepthStencil{};
    std::shared_ptr<gpu::DepthStencilView> m_DepthStencilView{};
    std::shared_ptr<gpu::Placeholder> m_d2dTargetBitmap{};

    ~Impl() {
        m_d2dTargetBitmap.reset();
        m_DepthStencilView.reset();
        m_DepthStencil.reset();
        m_D3D11RenderTargetView.reset();
        m_Stage.reset();
    }
};

DefaultRenderTarget::DefaultRenderTarget(const std::shared_ptr<Stage>& stage)
    : pImpl(std::make_unique<Impl>()) {
    const wchar_t* const function = L"DefaultRenderTarget::DefaultRenderTarget()";
    pImpl->m_Stage = stage;
    // A null stage pointer also leaves the weak pointer expired, so it is rejected here before any
    // device work.
    if (pImpl->m_Stage.expired()) {
        throw BaseException(L"ステージが無効です", L"if (pImpl->m_Stage.expired())", function);
    }
    const auto resources = GetCurrentDeviceResources();
    gpu::Device* device = resources->GetD3DDevice();
    gpu::SwapChain* swapChain = resources->GetSwapChain();
    gpu::Placeholder* d2dContext = resources->GetD2DDeviceContext();

    std::shared_ptr<gpu::Texture> backBuffer;
    // Buffer 0 is the swap chain's back buffer.
    if (Failed(swapChain->GetBuffer(0, &backBuffer))) {
        throw BaseException(L"スワップチェーンからバックバッファの取得に失敗しました。",
                            L"pSwapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&pBackBuffer)",
                            function);
    }
    if (Failed(device->CreateRenderTargetView(backBuffer.get(), nullptr, &pImpl->m_D3D11RenderTargetView))) {
        throw BaseException(
            L"DX11バックバッファからのレンダリングターゲットビューを作成に失敗しました。",
            L"pD3D11Device->CreateRenderTargetView(pBackBuffer.Get(), nullptr, &m_D3D11RenderTargetView)",
            function);
    }
    // The swap chain's own 24/8 depth buffer of the application's size: drawn together with the
    // back buffer, both can be the window's buffers.
    if (Failed(swapChain->GetDepthBuffer(&pImpl->m_DepthStencil)) ||
        pImpl->m_DepthStencil->GetDesc().width != resources->GetWidth() ||
        pImpl->m_DepthStencil->GetDesc().height != resources->GetHeight()) {
        // Also reached when the depth buffer exists but its size differs from the device
        // resources' width or height, for example 1280×720 under a 1920×1080 application.
        throw BaseException(L"DX11深度テクスチャの作成失敗の作成に失敗しました。",
                            L"pD3D11Device->CreateTexture2D(&descDepth, nullptr, &m_DepthStencil)", function);
    }
    gpu::DepthStencilViewDesc descDSV;
    // Same 24/8 depth view format as the shadow map.
    descDSV.format = gpu::Format::D24_UNORM_S8_UINT;
    descDSV.dimension = gpu::ViewDimension::Texture2D;
    if (Failed(device->CreateDepthStencilView(pImpl->m_DepthStencil.get(), &descDSV,
                                              &pImpl->m_DepthStencilView))) {
        throw BaseException(
            L"DX11深度ステンシルビューの作成に失敗しました。",
            L"pD3D11Device->CreateDepthStencilView(m_DepthStencil.Get(), &descDSV, &m_DepthStencilView)",
            function);
    }
    // Checked only after the 3D views exist. When it throws, the views already made are released
    // along with pImpl.
    if (!d2dContext) {
        throw BaseException(L"バックバッファのサーフェスの取得に失敗しました。",
                            L"pSwapChain->GetBuffer(0, __uuidof(IDXGISurface2), (LPVOID*)&dxgiBackBuffer)",
                            function);
    }
    // The 2D context targets a bitmap over the back buffer; nothing draws through it.
    pImpl->m_d2dTargetBitmap = std::make_shared<gpu::Placeholder>("2D target bitmap");
    d2dContext->SetTarget(pImpl->m_d2dTargetBitmap);
    // Grayscale antialiasing for text drawn through the 2D context.
    d2dContext->SetTextAntialiasGrayscale(true);
}

DefaultRenderTarget::~DefaultRenderTarget() = default;

gpu::RenderTargetView* DefaultRenderTarget::GetRenderTargetView() const {
    return pImpl->m_D3D11RenderTargetView.get();
}
gpu::DepthStencilView* DefaultRenderTarget::GetDepthStencilView() const {
    return pImpl->m_DepthStencilView.get();
}

void DefaultRenderTarget::ClearRenderTarget() {
    const auto resources = GetCurrentDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    // Full back-buffer size, not the stage's viewport; StartRenderTarget later replaces it with
    // the stage's.
    const gpu::Viewport viewport{
        0.0f, 0.0f, static_cast<float>(resources->GetWidth()), static_cast<float>(resources->GetHeight()),
        0.0f, 1.0f};
    context->SetViewports(1, &viewport);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    context->ClearRenderTargetView(pImpl->m_D3D11RenderTargetView.get(), black);
    context->ClearDepthStencilView(pImpl->m_DepthStencilView.get(),
                                   gpu::ClearFlag::Depth | gpu::ClearFlag::Stencil, 1.0f, 0);
}

void DefaultRenderTarget::StartRenderTarget() {
    const auto resources = GetCurrentDeviceResources();
    gpu::Context* context = resources->GetD3DDeviceContext();
    gpu::RenderTargetView* targets[1] = {pImpl->m_D3D11RenderTargetView.get()};
    context->SetRenderTargets(1, targets, pImpl->m_DepthStencilView.get());
    if (pImpl->m_Stage.expired()) {
        throw BaseException(L"ステージが無効です", L"if (pImpl->m_Stage.expired())",
                            L"DefaultRenderTarget::StartRenderTarget()");
    }
    const gpu::Viewport viewport = pImpl->m_Stage.lock()->GetCurrentViewport();
    context->SetViewports(1, &viewport);
    // Unbinds pixel slots 0 and 1, so textures from an earlier pass, such as the shadow map in
    // slot 1, are not still bound as inputs.
    gpu::ShaderView* none[1] = {nullptr};
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 1, none);
    context->SetShaderResources(gpu::ShaderStage::Pixel, 1, 1, none);
    ClearShaderStages(context);
    // A null blend state restores the default of no blending, and the all-ones mask enables every
    // sample.
    context->SetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
}

void DefaultRenderTarget::EndRenderTarget() {
    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    gpu::ShaderView* none[2] = {nullptr, nullptr};
    // Clears the same two slots StartRenderTarget cleared, in one call.
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 2, none);
    ClearShaderStages(context);
    // Returns blending to the default so the next pass does not inherit a blend state set while
    // drawing.
    context->SetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
}

} // namespace tessera
