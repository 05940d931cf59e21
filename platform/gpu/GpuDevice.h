#pragma once
// The gpu device: creates buffers, textures, views, states and shaders; its immediate context
// binds them and draws; its swap chain presents. Two backends sit behind this one interface:
// OpenGL 4.5 (the game, and tests that read pixels back) and a null backend that accepts every
// call and keeps a log of draws, clears and bound state (tests without a display).
//
// Failures come back as result codes, with the refusals the framework expects: a zero-size
// buffer, mapping a buffer that is not dynamic, an input layout the shader's inputs don't match.

#include "platform/Result.h"
#include "platform/gpu/GpuObjects.h"
#include "platform/gpu/GpuTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera::gpu {

class Backend;

enum class BackendKind : std::uint32_t { OpenGL, Null };

struct VertexBufferBinding {
    std::shared_ptr<Buffer> buffer{};
    std::uint32_t stride = 0;
    std::uint32_t offset = 0;
};

// What the pipeline holds at a moment. Empty pointers are unbound slots; a null blend,
// depth-stencil or rasterizer state stands for the pipeline's defaults.
struct BoundState {
    std::array<std::array<std::shared_ptr<Buffer>, kConstantBufferSlots>, 4> constantBuffers{};
    std::array<std::shared_ptr<ShaderView>, kShaderResourceSlots> pixelResources{};
    std::array<std::shared_ptr<SamplerState>, kSamplerSlots> pixelSamplers{};
    std::shared_ptr<VertexShader> vertexShader{};
    std::shared_ptr<PixelShader> pixelShader{};
    std::shared_ptr<InputLayout> inputLayout{};
    std::array<VertexBufferBinding, kVertexBufferSlots> vertexBuffers{};
    std::shared_ptr<Buffer> indexBuffer{};
    Format indexFormat = Format::UNKNOWN;
    std::uint32_t indexOffset = 0;
    PrimitiveTopology topology = PrimitiveTopology::Undefined;
    std::shared_ptr<BlendState> blendState{};
    std::array<float, 4> blendFactor{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t sampleMask = 0xFFFFFFFFu;
    std::shared_ptr<DepthStencilState> depthStencilState{};
    std::uint32_t stencilRef = 0;
    std::shared_ptr<RasterizerState> rasterizerState{};
    std::array<std::shared_ptr<RenderTargetView>, kRenderTargetSlots> renderTargets{};
    std::shared_ptr<DepthStencilView> depthStencil{};
    std::vector<Viewport> viewports{};

    std::shared_ptr<Buffer> ConstantBuffer(ShaderStage stage, std::uint32_t slot) const {
        return constantBuffers[static_cast<std::uint32_t>(stage)][slot];
    }
};

// One entry of the context's log.
enum class CommandKind : std::uint32_t { Draw, DrawIndexed, ClearRenderTarget, ClearDepthStencil };
struct CommandRecord {
    CommandKind kind = CommandKind::Draw;
    std::uint32_t count = 0; // vertices or indices
    std::uint32_t start = 0; // first vertex or first index
    std::int32_t baseVertex = 0;
    BoundState state{};
    // Contents of the constant buffers bound to slot 0 of the vertex and pixel stages at the draw.
    std::vector<std::uint8_t> vertexConstants{};
    std::vector<std::uint8_t> pixelConstants{};
    // Clears: the view cleared and the values.
    std::shared_ptr<DeviceObject> clearedView{};
    std::array<float, 4> clearColor{};
    std::uint32_t clearFlags = 0;
    float clearDepth = 0.0f;
    std::uint8_t clearStencil = 0;
};

// The pipeline state as the driver reports it (the GL backend asks GL; the null backend
// answers from the bound state).
struct SamplerReport {
    bool bound = false;
    Filter filter = Filter::MinMagMipPoint;
    AddressMode addressU = AddressMode::Wrap;
    AddressMode addressV = AddressMode::Wrap;
    AddressMode addressW = AddressMode::Wrap;
    ComparisonFunc comparison = ComparisonFunc::Never; // Never: no comparison
    float maxAnisotropy = 1.0f;
};
struct DriverState {
    bool blendEnabled = false;
    bool cullEnabled = false;
    CullMode cullFace = CullMode::Back;
    bool frontCounterClockwise = false;
    FillMode fillMode = FillMode::Solid;
    bool depthTestEnabled = false;
    bool depthWriteEnabled = false;
    ComparisonFunc depthFunc = ComparisonFunc::Less;
    bool stencilEnabled = false;
    std::array<SamplerReport, kSamplerSlots> samplers{};
    std::array<bool, kSamplerSlots> textures{};
    bool vertexShaderBound = false;
    bool pixelShaderBound = false;
    std::array<bool, kConstantBufferSlots> vertexConstants{};
    std::array<bool, kConstantBufferSlots> pixelConstants{};
};

// A uniform block of a shader as the driver lays it out.
struct ConstantMember {
    std::string name{};
    std::uint32_t offset = 0;
    std::uint32_t arrayStride = 0;
    std::uint32_t matrixStride = 0;
};
struct ConstantBlock {
    std::string name{};
    std::uint32_t slot = 0;
    std::uint32_t size = 0;
    std::vector<ConstantMember> members{};
};

class Context {
public:
    explicit Context(std::shared_ptr<Backend> backend);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    // Binding. Arrays may be null, meaning that many empty slots.
    void SetConstantBuffers(ShaderStage stage, std::uint32_t start, std::uint32_t count,
                            Buffer* const* buffers);
    void SetShaderResources(ShaderStage stage, std::uint32_t start, std::uint32_t count,
                            ShaderView* const* views);
    void SetSamplers(ShaderStage stage, std::uint32_t start, std::uint32_t count,
                     SamplerState* const* samplers);
    void SetVertexShader(VertexShader* shader);
    void SetPixelShader(PixelShader* shader);
    // No geometry or compute shaders exist here; these only clear the stage.
    void ClearGeometryShader();
    void ClearComputeShader();
    void SetInputLayout(InputLayout* layout);
    void SetVertexBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers,
                          const std::uint32_t* strides, const std::uint32_t* offsets);
    void SetIndexBuffer(Buffer* buffer, Format format, std::uint32_t offset);
    void SetPrimitiveTopology(PrimitiveTopology topology);
    // A null factor means (1, 1, 1, 1).
    void SetBlendState(BlendState* state, const float* blendFactor, std::uint32_t sampleMask);
    void SetDepthStencilState(DepthStencilState* state, std::uint32_t stencilRef);
    void SetRasterizerState(RasterizerState* state);
    void SetViewports(std::uint32_t count, const Viewport* viewports);
    void SetRenderTargets(std::uint32_t count, RenderTargetView* const* views,
                          DepthStencilView* depthStencil);

    // Clears ignore write masks, scissor and viewport.
    void ClearRenderTargetView(RenderTargetView* view, const float color[4]);
    void ClearDepthStencilView(DepthStencilView* view, std::uint32_t flags, float depth,
                               std::uint8_t stencil);

    // Buffers: box left/right select bytes. Textures: a box selects texels of one subresource.
    void UpdateSubresource(Buffer* buffer, std::uint32_t subresource, const Box* box, const void* data,
                           std::uint32_t rowPitch, std::uint32_t depthPitch);
    void UpdateSubresource(Texture* texture, std::uint32_t subresource, const Box* box, const void* data,
                           std::uint32_t rowPitch, std::uint32_t depthPitch);
    // Only dynamic buffers with CPU write access can be mapped, and only for write-discard
    // or write-no-overwrite; anything else gives E_INVALIDARG.
    HRESULT Map(Buffer* buffer, std::uint32_t subresource, MapType type, std::uint32_t flags,
                MappedSubresource* mapped);
    void Unmap(Buffer* buffer, std::uint32_t subresource);

    void Draw(std::uint32_t vertexCount, std::uint32_t startVertex);
    void DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex);

    const BoundState& GetBoundState() const { return m_State; }

    // The log of draws and clears (on by default for the null backend, off for OpenGL).
    void SetLogging(bool on) { m_Logging = on; }
    bool IsLogging() const { return m_Logging; }
    const std::vector<CommandRecord>& GetLog() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }

    // Read-back for tests and screenshots. Pixels come top row first as RGBA8 (or the view's
    // four 8-bit channels); depth as floats 0..1. The null backend keeps only what clears wrote.
    HRESULT ReadPixels(RenderTargetView* view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                       std::uint32_t height, std::vector<std::uint8_t>* rgba);
    HRESULT ReadDepth(DepthStencilView* view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                      std::uint32_t height, std::vector<float>* depth);
    DriverState QueryDriverState();
    // Waits until the device has carried out every call so far (timing runs split a frame by it).
    void Finish();

    // Drops every binding and every reference the context holds.
    void ClearState();

private:
    void Record(CommandRecord record);

    std::shared_ptr<Backend> m_Backend{};
    BoundState m_State{};
    bool m_Logging = false;
    std::vector<CommandRecord> m_Log{};
};

class SwapChain {
public:
    explicit SwapChain(std::shared_ptr<Backend> backend);
    SwapChain(const SwapChain&) = delete;
    SwapChain& operator=(const SwapChain&) = delete;
    ~SwapChain();

    // Index 0 is the back buffer every frame draws into.
    HRESULT GetBuffer(std::uint32_t index, std::shared_ptr<Texture>* buffer);
    // The 24/8 depth-stencil buffer of the back buffer's size that goes with it. Drawn with the
    // back buffer, the two can be the window's own buffers (see SetDrawIntoWindow).
    HRESULT GetDepthBuffer(std::shared_ptr<Texture>* buffer);
    // While the window's drawable is the back buffer's size, frames draw straight into the
    // window's framebuffer and Present only swaps; otherwise into an offscreen back buffer that
    // Present scales into the window. On by default; tests turn it off to compare the two.
    void SetDrawIntoWindow(bool allowed);
    bool IsDrawingIntoWindow() const;
    // Shows the back buffer (scaled to the window, keeping its aspect) and paces to 60 Hz.
    HRESULT Present(std::uint32_t syncInterval, std::uint32_t flags);
    HRESULT SetFullscreenState(bool fullScreen);
    bool GetFullscreenState() const;
    std::uint64_t GetPresentCount() const { return m_PresentCount; }
    // Tests that present many frames may turn the 60 Hz sleep off.
    void SetPacing(bool on);

private:
    std::shared_ptr<Backend> m_Backend{};
    std::uint64_t m_PresentCount = 0;
};

struct DeviceOptions {
    BackendKind backend = BackendKind::OpenGL;
    // The SDL window (SDL_Window*) to draw into. Null: the GL backend makes a hidden window of
    // its own; the null backend needs none.
    void* window = nullptr;
    std::uint32_t backBufferWidth = 960;
    std::uint32_t backBufferHeight = 540;
};

class Device {
public:
    explicit Device(std::shared_ptr<Backend> backend);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    BackendKind GetBackendKind() const;
    FeatureLevel GetFeatureLevel() const { return FeatureLevel::Level11_1; }
    Context* GetImmediateContext() { return m_Context.get(); }
    SwapChain* GetSwapChain() { return m_SwapChain.get(); }

    // A null out pointer only validates (S_FALSE when valid), as the original device does.
    HRESULT CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData,
                         std::shared_ptr<Buffer>* out);
    HRESULT CreateTexture1D(const Texture1DDesc& desc, const SubresourceData* initialData,
                            std::shared_ptr<Texture>* out);
    HRESULT CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData,
                            std::shared_ptr<Texture>* out);
    HRESULT CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData,
                            std::shared_ptr<Texture>* out);
    // A null description views the whole texture in its own format.
    HRESULT CreateShaderView(Texture* texture, const ShaderViewDesc* desc, std::shared_ptr<ShaderView>* out);
    HRESULT CreateRenderTargetView(Texture* texture, const RenderTargetViewDesc* desc,
                                   std::shared_ptr<RenderTargetView>* out);
    HRESULT CreateDepthStencilView(Texture* texture, const DepthStencilViewDesc* desc,
                                   std::shared_ptr<DepthStencilView>* out);
    HRESULT CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>* out);
    HRESULT CreateDepthStencilState(const DepthStencilDesc& desc, std::shared_ptr<DepthStencilState>* out);
    HRESULT CreateRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>* out);
    HRESULT CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>* out);
    // Shader code is GLSL 4.50 source text.
    HRESULT CreateVertexShader(const void* code, std::size_t size, std::shared_ptr<VertexShader>* out);
    HRESULT CreatePixelShader(const void* code, std::size_t size, std::shared_ptr<PixelShader>* out);
    // Matches the elements to the inputs of the vertex shader in code by semantic: every input
    // needs an element of the same semantic with a format of the same scalar kind.
    HRESULT CreateInputLayout(const InputElementDesc* elements, std::uint32_t count, const void* code,
                              std::size_t size, std::shared_ptr<InputLayout>* out);
    // Whether textures of this format can be created (and so uploaded) on this device.
    bool IsFormatSupported(Format format) const;
    // The uniform blocks of a shader as the driver lays them out (OpenGL only; E_NOTIMPL on null).
    HRESULT ReflectConstantBlocks(DeviceObject* shader, std::vector<ConstantBlock>* blocks);

private:
    HRESULT CreateTexture(const TextureDesc& desc, const SubresourceData* initialData,
                          std::shared_ptr<Texture>* out);

    std::shared_ptr<Backend> m_Backend{};
    std::unique_ptr<Context> m_Context{};
    std::unique_ptr<SwapChain> m_SwapChain{};
};

// Creates a device of the given backend. GL failures (no display, no 4.5 context) give E_FAIL.
HRESULT CreateDevice(const DeviceOptions& options, std::shared_ptr<Device>* out);

// The backend a device gets when its creator does not say (OpenGL unless set otherwise):
// lets unit tests of code that creates its own device run on the null backend.
BackendKind GetDefaultBackend();
void SetDefaultBackend(BackendKind kind);

// Pieces of GLSL vertex source read as the shader's input signature
// ("layout(location = 1) in vec3 NORMAL;" is NORMAL, index 0, three floats at location 1).
std::vector<ShaderInput> ParseVertexInputs(const std::string& source);

} // namespace tessera::gpu
