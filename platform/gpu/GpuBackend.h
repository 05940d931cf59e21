#pragma once
// What each gpu backend supplies. The device and context front ends validate arguments and
// track bindings; a backend only makes its native objects and carries out the calls.

#include "platform/gpu/GpuDevice.h"

namespace tessera::gpu {

// Which part of the bound state a context call changed.
enum class StateChange : std::uint32_t {
    ConstantBuffers,
    ShaderResources,
    Samplers,
    Shaders,
    InputAssembly,
    Blend,
    DepthStencil,
    Rasterizer,
    Viewports,
    RenderTargets,
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual BackendKind Kind() const = 0;
    virtual bool IsFormatSupported(Format format) const = 0;

    // Descriptions arrive validated and complete (mip counts resolved, views filled in).
    virtual HRESULT CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData,
                                 std::shared_ptr<Buffer>& out) = 0;
    virtual HRESULT CreateTexture(const TextureDesc& desc, const SubresourceData* initialData,
                                  std::shared_ptr<Texture>& out) = 0;
    virtual HRESULT CreateShaderView(const std::shared_ptr<Texture>& texture, const ShaderViewDesc& desc,
                                     std::shared_ptr<ShaderView>& out) = 0;
    virtual HRESULT CreateRenderTargetView(const std::shared_ptr<Texture>& texture,
                                           const RenderTargetViewDesc& desc,
                                           std::shared_ptr<RenderTargetView>& out) = 0;
    virtual HRESULT CreateDepthStencilView(const std::shared_ptr<Texture>& texture,
                                           const DepthStencilViewDesc& desc,
                                           std::shared_ptr<DepthStencilView>& out) = 0;
    virtual HRESULT CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& out) = 0;
    virtual HRESULT CreateDepthStencilState(const DepthStencilDesc& desc,
                                            std::shared_ptr<DepthStencilState>& out) = 0;
    virtual HRESULT CreateRasterizerState(const RasterizerDesc& desc,
                                          std::shared_ptr<RasterizerState>& out) = 0;
    virtual HRESULT CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& out) = 0;
    virtual HRESULT CreateVertexShader(const std::string& source, std::shared_ptr<VertexShader>& out) = 0;
    virtual HRESULT CreatePixelShader(const std::string& source, std::shared_ptr<PixelShader>& out) = 0;
    // Reads the shader's inputs for layout matching (may compile it).
    virtual HRESULT ReadVertexInputs(const std::string& source, std::vector<ShaderInput>& inputs) = 0;
    virtual HRESULT ReflectConstantBlocks(DeviceObject& shader, std::vector<ConstantBlock>& blocks) = 0;

    // Context side.
    virtual void ApplyState(const BoundState& state, StateChange change) = 0;
    virtual void UploadBuffer(Buffer& buffer, std::uint32_t offset, std::uint32_t size, bool discard) = 0;
    virtual void UploadTexture(Texture& texture, std::uint32_t subresource, const Box& box, const void* data,
                               std::uint32_t rowPitch, std::uint32_t depthPitch) = 0;
    virtual void Draw(const BoundState& state, bool indexed, std::uint32_t count, std::uint32_t start,
                      std::int32_t baseVertex) = 0;
    virtual void ClearRenderTarget(RenderTargetView& view, const float color[4]) = 0;
    virtual void ClearDepthStencil(DepthStencilView& view, std::uint32_t flags, float depth,
                                   std::uint8_t stencil) = 0;
    virtual HRESULT ReadPixels(RenderTargetView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                               std::uint32_t height, std::vector<std::uint8_t>& rgba) = 0;
    virtual HRESULT ReadDepth(DepthStencilView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                              std::uint32_t height, std::vector<float>& depth) = 0;
    virtual DriverState QueryDriverState(const BoundState& state) = 0;
    virtual void Finish() = 0;

    // Swap chain side.
    virtual std::shared_ptr<Texture> GetBackBuffer() = 0;
    virtual std::shared_ptr<Texture> GetBackBufferDepth() = 0;
    virtual void SetDrawIntoWindow(bool allowed) = 0;
    virtual bool IsDrawingIntoWindow() const = 0;
    virtual HRESULT Present(std::uint32_t syncInterval, std::uint32_t flags) = 0;
    virtual HRESULT SetFullscreenState(bool fullScreen) = 0;
    virtual bool GetFullscreenState() const = 0;
    virtual void SetPacing(bool on) = 0;
};

// The two backends.
HRESULT CreateNullBackend(const DeviceOptions& options, std::shared_ptr<Backend>& out);
HRESULT CreateGlBackend(const DeviceOptions& options, std::shared_ptr<Backend>& out);

// What every backend's swap chain holds: an RGBA8 back buffer and its 24/8 depth buffer.
TextureDesc BackBufferDesc(std::uint32_t width, std::uint32_t height);
TextureDesc BackBufferDepthDesc(std::uint32_t width, std::uint32_t height);

// The pipeline state a draw sees when no state object is bound.
const BlendDesc& DefaultBlendDesc();
const DepthStencilDesc& DefaultDepthStencilDesc();
const RasterizerDesc& DefaultRasterizerDesc();

// The bound state as the null backend reports it to QueryDriverState.
DriverState DriverStateFromBinding(const BoundState& state);

// Whether textures of a format can be made on a GL 4.5 device (ignoring optional extensions).
bool IsGlTextureFormat(Format format);

} // namespace tessera::gpu
