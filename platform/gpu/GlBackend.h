#pragma once
// The OpenGL 4.5 backend. Conventions that make the framework's matrices, winding and
// viewports work unchanged: clip control upper-left with depth 0..1 and clockwise front faces
// for offscreen targets. While the window's drawable is the back buffer's size, the back buffer
// and its depth buffer are the window's own (clip control lower-left and the viewports flipped
// while it is bound; facing follows the clip origin, so windings stay); otherwise the back
// buffer is offscreen and Present scales it into the window, letterboxed. The window keeps no
// alpha (an alpha visual would let a compositor show through the picture), so its back buffer
// reads back opaque; nothing blends by the destination's alpha.
//
// Clears wait for their target to be bound, so they are issued on the bound framebuffer at the
// start of its work (llvmpipe then clears tiles as it renders them instead of flushing the work
// in progress); a target read any other way first gets the clears it is owed.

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
    std::shared_ptr<Texture> GetBackBufferDepth() override { return m_BackBufferDepth; }
    void SetDrawIntoWindow(bool allowed) override;
    bool IsDrawingIntoWindow() const override { return m_IntoWindow; }
    HRESULT Present(std::uint32_t syncInterval, std::uint32_t flags) override;
    HRESULT SetFullscreenState(bool fullScreen) override;
    bool GetFullscreenState() const override { return m_FullScreen; }
    void SetPacing(bool on) override { m_Pacing = on; }

    // A texture is going away: framebuffers that hold it go too.
    void ForgetTexture(GLuint name);

private:
    // Texture name and mip of up to eight colour views, then of the depth view.
    using AttachmentKey = std::array<GLuint, 2 * kRenderTargetSlots + 2>;
    static constexpr std::size_t kDepthKey = 2 * kRenderTargetSlots;

    // A clear owed to one mip of a texture until a framebuffer holding it is bound.
    struct PendingClear {
        GLuint texture = 0;
        GLuint mip = 0;
        bool color = false;
        std::array<float, 4> rgba{};
        bool depth = false;
        float depthValue = 1.0f;
        bool stencil = false;
        GLint stencilValue = 0;
        bool hasStencil = false;
    };

    static AttachmentKey KeyFor(const std::array<RenderTargetView*, kRenderTargetSlots>& colors,
                                DepthStencilView* depth);
    // Framebuffer of up to eight colour views and one depth view, made on first use; 0 (the
    // window's) for the back buffer and its depth buffer while frames draw into the window.
    GLuint FramebufferFor(const AttachmentKey& key, bool depthHasStencil);
    bool IsWindowKey(const AttachmentKey& key) const;
    void BindDrawFramebuffer(GLuint framebuffer, const AttachmentKey& key);
    // Decides from the drawable's size where the coming frames draw.
    void ChooseTarget();
    PendingClear& PendingFor(GLuint texture, GLuint mip);
    // Issues the clears on the framebuffer's attachments, clears ignoring masks and scissor.
    void IssueClears(GLuint framebuffer, const AttachmentKey& key, std::vector<PendingClear>& clears);
    // The clears owed to a texture that is about to be read, on a framebuffer of its own.
    void SettleClears(GLuint texture);
    void RestoreMasks();
    void ReadWindow(GLenum format, GLenum type, std::size_t texelBytes, std::uint32_t x, std::uint32_t y,
                    std::uint32_t width, std::uint32_t height, void* out);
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
    std::shared_ptr<GlTexture> m_BackBufferDepth{};
    GLuint m_BackBufferRead = 0;
    // Bound when no target is: draws then reach nothing, as they would without targets.
    GLuint m_NoTargets = 0;
    bool m_WindowAllowed = true;
    bool m_WindowHasDepthStencil = false;
    bool m_IntoWindow = false;
    // The draw framebuffer bound now and what it holds (~0u: not known).
    GLuint m_BoundFramebuffer = ~0u;
    bool m_ClipLowerLeft = false;
    AttachmentKey m_BoundKey{};
    std::vector<PendingClear> m_PendingClears{};
    const BoundState* m_Bound = nullptr;
    // What GL holds now, so unchanged slots cost no call.
    std::array<GLuint, kPixelBlockBase + kConstantBufferSlots> m_BoundBlocks{};
    std::array<GLuint, kGlTextureUnits> m_BoundTextures{};
    std::array<GLuint, kSamplerSlots> m_BoundSamplers{};
    std::map<std::array<GLuint, 2 * kRenderTargetSlots + 2>, GLuint> m_Framebuffers{};
};

// Asks SDL for the window buffers the back buffer can live in (24-bit depth, 8-bit stencil);
// call before the window is made.
void RequestWindowBuffers();

} // namespace tessera::gpu
