#pragma once
// The OpenGL 4.5 backend. Conventions that make the framework's matrices, winding and
// viewports work unchanged: clip control upper-left with depth 0..1, clockwise front faces,
// and an offscreen back buffer shown flipped on Present.

#include "platform/gpu/GlObjects.h"
#include "platform/gpu/GpuBackend.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <map>

namespace tessera::gpu {

// Uniform-block bindings of the pixel stage start here; the vertex stage uses 0..13.
constexpr GLuint kPixelBlockBase = 16;
// Texture units and sampler slots the pixel stage reaches.
constexpr std::uint32_t kGlTextureUnits = 32;

class GlBackend : public Backend {
public:
    GlBackend();
    ~GlBackend() override;

    HRESULT Initialize(const DeviceOptions& options);

    BackendKind Kind() const override { return BackendKind::OpenGL; }
    bool IsFormatSupported(Format format) const override;

    HRESULT CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData,
                         std::shared_ptr<Buffer>& out) override;
    HRESULT CreateTexture(const TextureDesc& desc, const SubresourceData* initialData,
                          std::shared_ptr<Texture>& out) override;
    HRESULT CreateShaderView(const std::shared_ptr<Texture>& texture, const ShaderViewDesc& desc,
                             std::shared_ptr<ShaderView>& out) override;
    HRESULT CreateRenderTargetView(const std::shared_ptr<Texture>& texture, const RenderTargetViewDesc& desc,
                                   std::shared_ptr<RenderTargetView>& out) override;
    HRESULT CreateDepthStencilView(const std::shared_ptr<Texture>& texture, const DepthStencilViewDesc& desc,
                                   std::shared_ptr<DepthStencilView>& out) override;
    HRESULT CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& out) override;
    HRESULT CreateDepthStencilState(const DepthStencilDesc& desc,
                                    std::shared_ptr<DepthStencilState>& out) override;
    HRESULT CreateRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>& out) override;
    HRESULT CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& out) override;
    HRESULT CreateVertexShader(const std::string& source, std::shared_ptr<VertexShader>& out) override;
    HRESULT CreatePixelShader(const std::string& source, std::shared_ptr<PixelShader>& out) override;
    HRESULT ReadVertexInputs(const std::string& source, std::vector<ShaderInput>& inputs) override;
    HRESULT ReflectConstantBlocks(DeviceObject& shader, std::vector<ConstantBlock>& blocks) override;

    void ApplyState(const BoundState& state, StateChange change) override;
    void UploadBuffer(Buffer& buffer, std::uint32_t offset, std::uint32_t size, bool discard) override;
    void UploadTexture(Texture& texture, std::uint32_t subresource, const Box& box, const void* data,
                       std::uint32_t rowPitch, std::uint32_t depthPitch) override;
    void Draw(const BoundState& state, bool indexed, std::uint32_t count, std::uint32_t start,
              std::int32_t baseVertex) override;
    void ClearRenderTarget(RenderTargetView& view, const float color[4]) override;
    void ClearDepthStencil(DepthStencilView& view, std::uint32_t flags, float depth,
                           std::uint8_t stencil) override;
    HRESULT ReadPixels(RenderTargetView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                       std::uint32_t height, std::vector<std::uint8_t>& rgba) override;
    HRESULT ReadDepth(DepthStencilView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                      std::uint32_t height, std::vector<float>& depth) override;
    DriverState QueryDriverState(const BoundState& state) override;
    void Finish() override { glFinish(); }

    std::shared_ptr<Texture> GetBackBuffer() override { return m_BackBuffer; }
    HRESULT Present(std::uint32_t syncInterval, std::uint32_t flags) override;
    HRESULT SetFullscreenState(bool fullScreen) override;
    bool GetFullscreenState() const override { return m_FullScreen; }
    void SetPacing(bool on) override { m_Pacing = on; }

    // A texture is going away: framebuffers that hold it go too.
    void ForgetTexture(GLuint name);

private:
    // Framebuffer of up to eight colour views and one depth view, made on first use.
    GLuint FramebufferFor(const std::array<RenderTargetView*, kRenderTargetSlots>& colors,
                          DepthStencilView* depth);
    void ApplyBlend(const BoundState& state);
    void ApplyDepthStencil(const BoundState& state);
    void ApplyRasterizer(const BoundState& state);
    void ApplyRenderTargets(const BoundState& state);
    void ApplyViewports(const BoundState& state);
    bool PrepareVertexInput(const BoundState& state);
    GLuint CompileProgram(GLenum stage, const std::string& source);
    void WriteTexture(GlTexture& texture, std::uint32_t mip, std::uint32_t slice, const Box& box,
                      const void* data, std::uint32_t rowPitch, std::uint32_t depthPitch);

    std::shared_ptr<GlLife> m_Life{};
    SDL_Window* m_Window = nullptr;
    bool m_OwnsWindow = false;
    bool m_VideoStarted = false;
    SDL_GLContext m_GlContext = nullptr;
    bool m_VsyncRefused = false;
    bool m_HasS3tc = false;
    bool m_FullScreen = false;
    bool m_Pacing = true;
    std::chrono::steady_clock::time_point m_NextFrame{};
    GLuint m_Pipeline = 0;
    GLuint m_VertexArray = 0;
    std::uint32_t m_EnabledAttributes = 0;
    std::shared_ptr<GlTexture> m_BackBuffer{};
    GLuint m_BackBufferRead = 0;
    const BoundState* m_Bound = nullptr;
    // What GL holds now, so unchanged slots cost no call.
    std::array<GLuint, kPixelBlockBase + kConstantBufferSlots> m_BoundBlocks{};
    std::array<GLuint, kGlTextureUnits> m_BoundTextures{};
    std::array<GLuint, kSamplerSlots> m_BoundSamplers{};
    std::map<std::array<GLuint, 2 * kRenderTargetSlots + 2>, GLuint> m_Framebuffers{};
};

} // namespace tessera::gpu
