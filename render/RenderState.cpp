/*
 * Builds the renderer's fixed blend, depth-stencil, rasterizer and sampler states on demand and
 * caches each in its own Impl slot for the life of the RenderState. Most getters hand CreateOnce
 * their slot, the one mutex shared by all slots and a lambda calling one of Impl's static
 * builders. GetAlphaBlendEx and GetComparisonLinear instead test and fill their slot inline
 * without that mutex. Every builder fills a whole description, asks the current device for the
 * object and throws BaseException when creation fails, so a getter either returns a state or
 * throws.
 */
#include "render/RenderState.h"

#include "framework/Exceptions.h"
#include "render/DeviceResources.h"
#include "render/ShaderResource.h"

#include <limits>
#include <mutex>

namespace tessera {

struct RenderState::Impl {
    OnceSlot<gpu::BlendState> m_Opaque{};
    OnceSlot<gpu::BlendState> m_AlphaBlend{};
    OnceSlot<gpu::BlendState> m_AlphaBlendEx{};
    OnceSlot<gpu::DepthStencilState> m_DepthNone{};
    OnceSlot<gpu::DepthStencilState> m_DepthDefault{};
    OnceSlot<gpu::RasterizerState> m_CullNone{};
    OnceSlot<gpu::RasterizerState> m_CullFront{};
    OnceSlot<gpu::RasterizerState> m_CullBack{};
    OnceSlot<gpu::RasterizerState> m_Wireframe{};
    OnceSlot<gpu::SamplerState> m_LinearWrap{};
    OnceSlot<gpu::SamplerState> m_LinearClamp{};
    OnceSlot<gpu::SamplerState> m_ComparisonSampler_linear{};
    // One lock serialises creation for every slot that goes through CreateOnce.
    std::mutex m_Mutex{};

    ~Impl() {
        // Last slot first.
        m_ComparisonSampler_linear.Reset();
        m_LinearClamp.Reset();
        m_LinearWrap.Reset();
        m_Wireframe.Reset();
        m_CullBack.Reset();
        m_CullFront.Reset();
        m_CullNone.Reset();
        m_DepthDefault.Reset();
        m_DepthNone.Reset();
        m_AlphaBlendEx.Reset();
        m_AlphaBlend.Reset();
        m_Opaque.Reset();
    }

    // Looked up on every call, so each state is made on whichever device resources are current
    // when it is first requested.
    static gpu::Device* Device() { return GetCurrentDeviceResources()->GetD3DDevice(); }

    // Only render target 0 is described; the other seven entries stay zero.
    static gpu::BlendDesc BlendForTargetZero(const gpu::RenderTargetBlendDesc& target) {
        // fill writes the zeroed entry into every slot before target 0 is assigned, so no entry
        // keeps unset fields.
        gpu::BlendDesc desc;
        desc.renderTarget.fill(gpu::RenderTargetBlendDesc{false, gpu::Blend{}, gpu::Blend{}, gpu::BlendOp{},
                                                          gpu::Blend{}, gpu::Blend{}, gpu::BlendOp{}, 0});
        desc.renderTarget[0] = target;
        return desc;
    }

    // Colour and alpha both use One for the source and destBlend for the destination. Zero
    // switches blending off, which is GetOpaque. InvSrcAlpha gives GetAlphaBlend: a source of 0.5
    // with alpha 0.5 over a destination of 1.0 yields 0.5 + 1.0 × (1 − 0.5) = 1.0.
    static std::shared_ptr<gpu::BlendState> CreateBlendState(gpu::Blend destBlend) {
        gpu::RenderTargetBlendDesc target;
        target.blendEnable = destBlend != gpu::Blend::Zero;
        target.srcBlend = target.srcBlendAlpha = gpu::Blend::One;
        target.destBlend = target.destBlendAlpha = destBlend;
        target.blendOp = target.blendOpAlpha = gpu::BlendOp::Add;
        target.renderTargetWriteMask = gpu::ColorWrite::All;
        const gpu::BlendDesc desc = BlendForTargetZero(target);
        std::shared_ptr<gpu::BlendState> state;
        if (Failed(Device()->CreateBlendState(desc, &state))) {
            throw BaseException(L"ブレンドステート作成に失敗しました。",
                                L"if(FAILED(pDx11Device->CreateBlendState()))",
                                L"RenderState::Impl::CreateBlendState()");
        }
        return state;
    }

    // enable turns the depth test on or off, and writeEnable decides whether passing pixels store
    // their depth. GetDepthNone passes false for both, GetDepthDefault true for both.
    static std::shared_ptr<gpu::DepthStencilState> CreateDepthStencilState(bool enable, bool writeEnable) {
        gpu::DepthStencilDesc desc;
        desc.depthEnable = enable;
        desc.depthWriteMask = writeEnable ? gpu::DepthWriteMask::All : gpu::DepthWriteMask::Zero;
        // LessEqual rather than Less lets a later draw at exactly the same depth still pass.
        desc.depthFunc = gpu::ComparisonFunc::LessEqual;
        // Stencil is off, yet the masks and both face descriptions are set explicitly to
        // pass-through values (Keep, Always).
        desc.stencilEnable = false;
        desc.stencilReadMask = 0xFF;
        desc.stencilWriteMask = 0xFF;
        const gpu::StencilFaceDesc face{gpu::StencilOp::Keep, gpu::StencilOp::Keep, gpu::StencilOp::Keep,
                                        gpu::ComparisonFunc::Always};
        desc.frontFace = face;
        desc.backFace = face;
        std::shared_ptr<gpu::DepthStencilState> state;
        if (Failed(Device()->CreateDepthStencilState(desc, &state))) {
            throw BaseException(L"デプスステンシルステート作成に失敗しました。",
                                L"if(FAILED(pDx11Device->CreateDepthStencilState()))",
                                L"RenderState::Impl::CreateDepthStencilState()");
        }
        return state;
    }

    // Only cull and fill mode vary between the four rasterizers built here.
    static std::shared_ptr<gpu::RasterizerState> CreateRasterizerState(gpu::CullMode cull,
                                                                       gpu::FillMode fill) {
        gpu::RasterizerDesc desc;
        desc.cullMode = cull;
        desc.fillMode = fill;
        // Clockwise triangles count as front faces, which is what CullFront and CullBack refer to.
        desc.frontCounterClockwise = false;
        desc.depthBias = 0;
        desc.depthBiasClamp = 0.0f;
        desc.slopeScaledDepthBias = 0.0f;
        desc.depthClipEnable = true;
        desc.scissorEnable = false;
        desc.multisampleEnable = true;
        desc.antialiasedLineEnable = false;
        std::shared_ptr<gpu::RasterizerState> state;
        if (Failed(Device()->CreateRasterizerState(desc, &state))) {
            throw BaseException(L"ラスタライザステート作成に失敗しました。",
                                L"if(FAILED(pDx11Device->CreateRasterizerState()))",
                                L"RenderState::Impl::CreateRasterizerState()");
        }
        return state;
    }

    static std::shared_ptr<gpu::SamplerState> CreateSamplerState(gpu::AddressMode mode) {
        gpu::Device* device = Device();
        gpu::SamplerDesc desc;
        desc.filter = gpu::Filter::MinMagMipLinear;
        desc.addressU = desc.addressV = desc.addressW = mode;
        desc.mipLodBias = 0.0f;
        // Devices above feature level 9_1 get an anisotropy limit of 16; the lowest level gets 2.
        desc.maxAnisotropy = device->GetFeatureLevel() > gpu::FeatureLevel::Level9_1 ? 16 : 2;
        desc.comparisonFunc = gpu::ComparisonFunc::Never;
        // The border colour is read only under Border addressing, so Wrap and Clamp samplers
        // ignore it.
        desc.borderColor = {0.0f, 0.0f, 0.0f, 0.0f};
        desc.minLod = 0.0f;
        // No upper mip clamp, so every mip level of a texture can be sampled.
        desc.maxLod = std::numeric_limits<float>::max();
        std::shared_ptr<gpu::SamplerState> state;
        if (Failed(device->CreateSamplerState(desc, &state))) {
            throw BaseException(L"サンプラーステート作成に失敗しました。",
                                L"if(FAILED(pDx11Device->CreateSamplerState()))",
                                L"RenderState::Impl::CreateSamplerState()");
        }
        return state;
    }
};

RenderState::RenderState() : pImpl(std::make_unique<Impl>()) {}
RenderState::~RenderState() = default;

gpu::BlendState* RenderState::GetOpaque() {
    // Blend::Zero makes CreateBlendState switch blending off, so source pixels replace the target.
    return CreateOnce(pImpl->m_Opaque, pImpl->m_Mutex,
                      [] { return Impl::CreateBlendState(gpu::Blend::Zero); });
}

gpu::BlendState* RenderState::GetAlphaBlend() {
    return CreateOnce(pImpl->m_AlphaBlend, pImpl->m_Mutex,
                      [] { return Impl::CreateBlendState(gpu::Blend::InvSrcAlpha); });
}

gpu::BlendState* RenderState::GetAlphaBlendEx() {
    // Made on first use without the lock: main thread only.
    if (!pImpl->m_AlphaBlendEx.Get()) {
        // Straight alpha for colour (SrcAlpha, InvSrcAlpha), while the target's alpha is replaced
        // by the source alpha (One, Zero). Colour 1.0 with alpha 0.25 over black gives 0.25 and
        // leaves alpha 0.25.
        gpu::RenderTargetBlendDesc target;
        target.blendEnable = true;
        target.srcBlend = gpu::Blend::SrcAlpha;
        target.destBlend = gpu::Blend::InvSrcAlpha;
        target.blendOp = gpu::BlendOp::Add;
        target.srcBlendAlpha = gpu::Blend::One;
        target.destBlendAlpha = gpu::Blend::Zero;
        target.blendOpAlpha = gpu::BlendOp::Add;
        target.renderTargetWriteMask = gpu::ColorWrite::All;
        std::shared_ptr<gpu::BlendState> state;
        if (Failed(Impl::Device()->CreateBlendState(Impl::BlendForTargetZero(target), &state))) {
            throw BaseException(L"ブレンドステート作成に失敗しました。",
                                L"if(FAILED(pDx11Device->CreateBlendState()))",
                                L"BasicState::GetAlphaBlendEx()");
        }
        pImpl->m_AlphaBlendEx.Store(std::move(state));
    }
    return pImpl->m_AlphaBlendEx.Get();
}

gpu::DepthStencilState* RenderState::GetDepthNone() {
    // Neither tests nor writes depth, so draws using it land over everything already drawn and
    // leave the depth buffer untouched.
    return CreateOnce(pImpl->m_DepthNone, pImpl->m_Mutex,
                      [] { return Impl::CreateDepthStencilState(false, false); });
}

gpu::DepthStencilState* RenderState::GetDepthDefault() {
    return CreateOnce(pImpl->m_DepthDefault, pImpl->m_Mutex,
                      [] { return Impl::CreateDepthStencilState(true, true); });
}

gpu::RasterizerState* RenderState::GetCullNone() {
    return CreateOnce(pImpl->m_CullNone, pImpl->m_Mutex,
                      [] { return Impl::CreateRasterizerState(gpu::CullMode::None, gpu::FillMode::Solid); });
}

gpu::RasterizerState* RenderState::GetCullFront() {
    return CreateOnce(pImpl->m_CullFront, pImpl->m_Mutex,
                      [] { return Impl::CreateRasterizerState(gpu::CullMode::Front, gpu::FillMode::Solid); });
}

gpu::RasterizerState* RenderState::GetCullBack() {
    return CreateOnce(pImpl->m_CullBack, pImpl->m_Mutex,
                      [] { return Impl::CreateRasterizerState(gpu::CullMode::Back, gpu::FillMode::Solid); });
}

// Back faces stay culled in wireframe mode, so only front-facing triangle edges are drawn.
gpu::RasterizerState* RenderState::GetWireframe() {
    return CreateOnce(pImpl->m_Wireframe, pImpl->m_Mutex, [] {
        return Impl::CreateRasterizerState(gpu::CullMode::Back, gpu::FillMode::Wireframe);
    });
}

gpu::SamplerState* RenderState::GetLinearWrap() {
    return CreateOnce(pImpl->m_LinearWrap, pImpl->m_Mutex,
                      [] { return Impl::CreateSamplerState(gpu::AddressMode::Wrap); });
}

gpu::SamplerState* RenderState::GetLinearClamp() {
    return CreateOnce(pImpl->m_LinearClamp, pImpl->m_Mutex,
                      [] { return Impl::CreateSamplerState(gpu::AddressMode::Clamp); });
}

gpu::SamplerState* RenderState::GetComparisonLinear() {
    // Built inline like GetAlphaBlendEx, without CreateOnce or the mutex.
    if (!pImpl->m_ComparisonSampler_linear.Get()) {
        gpu::SamplerDesc desc;
        // Comparison filtering returns, for each filtered sample, whether the reference depth is
        // LessEqual the stored depth, blended to a 0 to 1 result, rather than the stored texel
        // itself.
        desc.filter = gpu::Filter::ComparisonMinMagMipLinear;
        desc.addressU = desc.addressV = desc.addressW = gpu::AddressMode::Border;
        desc.mipLodBias = 0.0f;
        desc.maxAnisotropy = 0;
        desc.comparisonFunc = gpu::ComparisonFunc::LessEqual;
        // Outside the shadow map counts as lit.
        desc.borderColor = {1.0f, 1.0f, 1.0f, 1.0f};
        desc.minLod = 0.0f;
        desc.maxLod = std::numeric_limits<float>::max();
        std::shared_ptr<gpu::SamplerState> state;
        if (Failed(Impl::Device()->CreateSamplerState(desc, &state))) {
            throw BaseException(L"比較用サンプラーの作成に失敗しました",
                                L"pDx11Device->CreateSamplerState(&comparisonSamplerDesc, "
                                L"&pImpl->m_ComparisonSampler_linear)",
                                L"RenderState::GetComparisonLinear()");
        }
        pImpl->m_ComparisonSampler_linear.Store(std::move(state));
    }
    return pImpl->m_ComparisonSampler_linear.Get();
}

} // namespace tessera
