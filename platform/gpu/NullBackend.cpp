// The null backend: creates every object, draws nothing. Render targets and depth buffers keep
// what clears write, so tests can read a clear back without a display. Since nothing else writes
// them, a target always holds one value all over: that value is all it stores (a full copy of a
// 2048 x 2048 shadow map cleared every frame was most of a headless frame's time).

#include "platform/gpu/GpuBackend.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessera::gpu {

namespace {

// Textures made by this backend, including both back buffers. The clear and read methods downcast
// a view's texture to this type, so they rely on every texture coming from here.
class NullTexture : public Texture {
public:
    explicit NullTexture(const TextureDesc& desc) : Texture(desc) {}
    // What every texel holds: zero until the first clear.
    std::array<std::uint8_t, 4> m_Texel{};
    // Zero until the first depth clear; only depth is kept, and stencil values are dropped.
    float m_Depth = 0.0f;
};

// Shader text must at least look like a GLSL program.
bool LooksLikeShader(const std::string& source) {
    // The check only looks for both substrings anywhere in the text; it does not parse the
    // program.
    return source.find("#version") != std::string::npos && source.find("main") != std::string::npos;
}

std::uint8_t ToUnorm8(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

class NullBackend : public Backend {
public:
    // Both back buffers start with a zero texel and zero depth. CreateNullBackend has already
    // rejected a zero width or height.
    NullBackend(std::uint32_t width, std::uint32_t height)
        : m_BackBuffer(std::make_shared<NullTexture>(BackBufferDesc(width, height))),
          m_BackBufferDepth(std::make_shared<NullTexture>(BackBufferDepthDesc(width, height))) {}

    BackendKind Kind() const override { return BackendKind::Null; }
    // Reports the same format set as the GL backend, so tests see the same support answers.
    bool IsFormatSupported(Format format) const override { return IsGlTextureFormat(format); }

    // With initial data, exactly byteWidth bytes are copied from data, so the source must hold
    // that many; its pitches are ignored.
    HRESULT CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData,
                         std::shared_ptr<Buffer>& out) override {
        out = std::make_shared<Buffer>(desc);
        if (initialData) {
            const auto* bytes = static_cast<const std::uint8_t*>(initialData->data);
            std::copy(bytes, bytes + desc.byteWidth, out->Contents().begin());
        }
        return S_OK;
    }
    // Initial data is ignored, so reading the texture back before any clear gives zeros.
    HRESULT CreateTexture(const TextureDesc& desc, const SubresourceData*,
                          std::shared_ptr<Texture>& out) override {
        out = std::make_shared<NullTexture>(desc);
        return S_OK;
    }
    HRESULT CreateShaderView(const std::shared_ptr<Texture>& texture, const ShaderViewDesc& desc,
                             std::shared_ptr<ShaderView>& out) override {
        out = std::make_shared<ShaderView>(texture, desc);
        return S_OK;
    }
    HRESULT CreateRenderTargetView(const std::shared_ptr<Texture>& texture, const RenderTargetViewDesc& desc,
                                   std::shared_ptr<RenderTargetView>& out) override {
        out = std::make_shared<RenderTargetView>(texture, desc);
        return S_OK;
    }
    HRESULT CreateDepthStencilView(const std::shared_ptr<Texture>& texture, const DepthStencilViewDesc& desc,
                                   std::shared_ptr<DepthStencilView>& out) override {
        out = std::make_shared<DepthStencilView>(texture, desc);
        return S_OK;
    }
    HRESULT CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& out) override {
        out = std::make_shared<BlendState>(desc);
        return S_OK;
    }
    HRESULT CreateDepthStencilState(const DepthStencilDesc& desc,
                                    std::shared_ptr<DepthStencilState>& out) override {
        out = std::make_shared<DepthStencilState>(desc);
        return S_OK;
    }
    HRESULT CreateRasterizerState(const RasterizerDesc& desc,
                                  std::shared_ptr<RasterizerState>& out) override {
        out = std::make_shared<RasterizerState>(desc);
        return S_OK;
    }
    HRESULT CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& out) override {
        out = std::make_shared<SamplerState>(desc);
        return S_OK;
    }
    // On failure, out is left untouched; the vertex inputs are parsed from the source text.
    HRESULT CreateVertexShader(const std::string& source, std::shared_ptr<VertexShader>& out) override {
        if (!LooksLikeShader(source)) {
            return E_FAIL;
        }
        out = std::make_shared<VertexShader>(source, ParseVertexInputs(source));
        return S_OK;
    }
    HRESULT CreatePixelShader(const std::string& source, std::shared_ptr<PixelShader>& out) override {
        if (!LooksLikeShader(source)) {
            return E_FAIL;
        }
        out = std::make_shared<PixelShader>(source);
        return S_OK;
    }
    // Fails with E_INVALIDARG rather than the E_FAIL the create methods return, and leaves inputs
    // untouched.
    HRESULT ReadVertexInputs(const std::string& source, std::vector<ShaderInput>& inputs) override {
        if (!LooksLikeShader(source)) {
            return E_INVALIDARG;
        }
        inputs = ParseVertexInputs(source);
        return S_OK;
    }
    // Always E_NOTIMPL: there is no compiled program to reflect on.
    HRESULT ReflectConstantBlocks(DeviceObject&, std::vector<ConstantBlock>&) override { return E_NOTIMPL; }

    // State, uploads and draws write nothing, which is why a target only ever holds its last clear
    // value.
    void ApplyState(const BoundState&, StateChange) override {}
    void UploadBuffer(Buffer&, std::uint32_t, std::uint32_t, bool) override {}
    void UploadTexture(Texture&, std::uint32_t, const Box&, const void*, std::uint32_t,
                       std::uint32_t) override {}
    void Draw(const BoundState&, bool, std::uint32_t, std::uint32_t, std::int32_t) override {}

    // Each channel is converted with ToUnorm8, so a clear to {1, 0.5, 0, 1} stores {255, 128, 0,
    // 255}.
    void ClearRenderTarget(RenderTargetView& view, const float color[4]) override {
        auto* texture = static_cast<NullTexture*>(view.GetTexture());
        texture->m_Texel = {ToUnorm8(color[0]), ToUnorm8(color[1]), ToUnorm8(color[2]), ToUnorm8(color[3])};
    }
    // Only the Depth bit is acted on; the depth is clamped, so a clear to 1.5 stores 1.
    void ClearDepthStencil(DepthStencilView& view, std::uint32_t flags, float depth, std::uint8_t) override {
        auto* texture = static_cast<NullTexture*>(view.GetTexture());
        if ((flags & ClearFlag::Depth) != 0) {
            texture->m_Depth = std::clamp(depth, 0.0f, 1.0f);
        }
    }
    // The x and y arguments are ignored, since every texel is the same. The output is resized to
    // width * height * 4 bytes, and each pixel gets the stored texel; a zero width or height
    // yields an empty vector.
    HRESULT ReadPixels(RenderTargetView& view, std::uint32_t, std::uint32_t, std::uint32_t width,
                       std::uint32_t height, std::vector<std::uint8_t>& rgba) override {
        const auto* texture = static_cast<const NullTexture*>(view.GetTexture());
        // Widening to size_t before multiplying keeps width * height * 4 from wrapping in 32 bits.
        rgba.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            std::copy(texture->m_Texel.begin(), texture->m_Texel.end(),
                      rgba.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return S_OK;
    }
    HRESULT ReadDepth(DepthStencilView& view, std::uint32_t, std::uint32_t, std::uint32_t width,
                      std::uint32_t height, std::vector<float>& depth) override {
        const auto* texture = static_cast<const NullTexture*>(view.GetTexture());
        // Fills width * height entries with the stored depth; x and y are ignored, as in
        // ReadPixels.
        depth.assign(static_cast<std::size_t>(width) * height, texture->m_Depth);
        return S_OK;
    }
    // With no driver to ask, the reported state is derived from what is bound.
    DriverState QueryDriverState(const BoundState& state) override { return DriverStateFromBinding(state); }
    void Finish() override {}

    std::shared_ptr<Texture> GetBackBuffer() override { return m_BackBuffer; }
    std::shared_ptr<Texture> GetBackBufferDepth() override { return m_BackBufferDepth; }
    void SetDrawIntoWindow(bool) override {}
    // Always false, whatever SetDrawIntoWindow was given.
    bool IsDrawingIntoWindow() const override { return false; }
    HRESULT Present(std::uint32_t, std::uint32_t) override { return S_OK; }
    // The flag is only remembered, so GetFullscreenState returns the last value set.
    HRESULT SetFullscreenState(bool fullScreen) override {
        m_FullScreen = fullScreen;
        return S_OK;
    }
    bool GetFullscreenState() const override { return m_FullScreen; }
    void SetPacing(bool) override {}

private:
    std::shared_ptr<Texture> m_BackBuffer{};
    std::shared_ptr<Texture> m_BackBufferDepth{};
    bool m_FullScreen = false;
};

} // namespace

// A zero width or height returns E_INVALIDARG and leaves out untouched.
HRESULT CreateNullBackend(const DeviceOptions& options, std::shared_ptr<Backend>& out) {
    if (options.backBufferWidth == 0 || options.backBufferHeight == 0) {
        return E_INVALIDARG;
    }
    out = std::make_shared<NullBackend>(options.backBufferWidth, options.backBufferHeight);
    return S_OK;
}

} // namespace tessera::gpu
