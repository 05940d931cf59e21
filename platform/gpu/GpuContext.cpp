// The immediate context and the swap chain: bindings are tracked here, whatever the backend.

#include "platform/gpu/GpuDevice.h"

#include "platform/gpu/GpuBackend.h"

#include <algorithm>
#include <cstring>

namespace tessera::gpu {

namespace {

// Turns a caller's raw pointer into a shared owner through SharedAs, so a binding keeps the object
// alive after the caller releases it. A null pointer becomes an empty pointer, which is how a slot
// gets unbound.
template <typename T> std::shared_ptr<T> Share(T* object) {
    return object ? object->template SharedAs<T>() : std::shared_ptr<T>();
}

} // namespace

// ---- swap chain ----

TextureDesc BackBufferDesc(std::uint32_t width, std::uint32_t height) {
    // The back buffer is one 2D RGBA8 texture that can be drawn into and sampled; every other
    // field keeps TextureDesc's defaults.
    TextureDesc desc;
    desc.dimension = TextureDimension::Texture2D;
    desc.width = width;
    desc.height = height;
    desc.format = Format::R8G8B8A8_UNORM;
    desc.bindFlags = BindFlag::RenderTarget | BindFlag::ShaderResource;
    return desc;
}

TextureDesc BackBufferDepthDesc(std::uint32_t width, std::uint32_t height) {
    // Starts from the color description so size and dimension match exactly, then takes the depth
    // format and depth-only binding. It has no shader-resource flag, which CreateTexture would
    // refuse for a depth format.
    TextureDesc desc = BackBufferDesc(width, height);
    desc.format = Format::D24_UNORM_S8_UINT;
    desc.bindFlags = BindFlag::DepthStencil;
    return desc;
}

SwapChain::SwapChain(std::shared_ptr<Backend> backend) : m_Backend(std::move(backend)) {}
SwapChain::~SwapChain() = default;

HRESULT SwapChain::GetBuffer(std::uint32_t index, std::shared_ptr<Texture>* buffer) {
    // Only buffer 0 exists; any other index or a null out pointer is rejected before the backend
    // is asked.
    if (!buffer || index != 0) {
        return E_INVALIDARG;
    }
    *buffer = m_Backend->GetBackBuffer();
    // When the backend has no back buffer, the empty pointer is still written and the call returns
    // E_FAIL.
    return *buffer ? S_OK : E_FAIL;
}

HRESULT SwapChain::GetDepthBuffer(std::shared_ptr<Texture>* buffer) {
    if (!buffer) {
        return E_INVALIDARG;
    }
    *buffer = m_Backend->GetBackBufferDepth();
    return *buffer ? S_OK : E_FAIL;
}

void SwapChain::SetDrawIntoWindow(bool allowed) {
    m_Backend->SetDrawIntoWindow(allowed);
}
bool SwapChain::IsDrawingIntoWindow() const {
    return m_Backend->IsDrawingIntoWindow();
}

HRESULT SwapChain::Present(std::uint32_t syncInterval, std::uint32_t flags) {
    // The count goes up before the backend call, so it includes presents the backend then fails.
    ++m_PresentCount;
    return m_Backend->Present(syncInterval, flags);
}

HRESULT SwapChain::SetFullscreenState(bool fullScreen) {
    return m_Backend->SetFullscreenState(fullScreen);
}
bool SwapChain::GetFullscreenState() const {
    return m_Backend->GetFullscreenState();
}
void SwapChain::SetPacing(bool on) {
    m_Backend->SetPacing(on);
}

// ---- context ----

Context::Context(std::shared_ptr<Backend> backend) : m_Backend(std::move(backend)) {}
Context::~Context() = default;

void Context::SetConstantBuffers(ShaderStage stage, std::uint32_t start, std::uint32_t count,
                                 Buffer* const* buffers) {
    // Constant-buffer slots are kept per shader stage, indexed by the stage's enum value.
    auto& slots = m_State.constantBuffers[static_cast<std::uint32_t>(stage)];
    // Entries past the last slot are dropped without error. With start one below
    // kConstantBufferSlots and count 3, only one slot is written.
    for (std::uint32_t i = 0; i < count && start + i < kConstantBufferSlots; ++i) {
        // A null array unbinds every slot in the range.
        Buffer* buffer = buffers ? buffers[i] : nullptr;
        // A buffer created without the constant-buffer bind flag is stored as an empty slot, so
        // the backend never receives it as constants.
        if (buffer && (buffer->GetDesc().bindFlags & BindFlag::ConstantBuffer) == 0) {
            buffer = nullptr;
        }
        slots[start + i] = Share(buffer);
    }
    // The backend gets the whole bound state together with the part that changed, and reads the
    // new bindings from the state.
    m_Backend->ApplyState(m_State, StateChange::ConstantBuffers);
}

void Context::SetShaderResources(ShaderStage stage, std::uint32_t start, std::uint32_t count,
                                 ShaderView* const* views) {
    // Calls for other stages store nothing and never reach the backend.
    if (stage != ShaderStage::Pixel) {
        return; // Only the pixel stage reads textures here.
    }
    for (std::uint32_t i = 0; i < count && start + i < kShaderResourceSlots; ++i) {
        m_State.pixelResources[start + i] = Share(views ? views[i] : nullptr);
    }
    m_Backend->ApplyState(m_State, StateChange::ShaderResources);
}

void Context::SetSamplers(ShaderStage stage, std::uint32_t start, std::uint32_t count,
                          SamplerState* const* samplers) {
    // Samplers follow the shader-resource rules: only the pixel stage is kept, and writes stop at
    // the last slot.
    if (stage != ShaderStage::Pixel) {
        return;
    }
    for (std::uint32_t i = 0; i < count && start + i < kSamplerSlots; ++i) {
        m_State.pixelSamplers[start + i] = Share(samplers ? samplers[i] : nullptr);
    }
    m_Backend->ApplyState(m_State, StateChange::Samplers);
}

void Context::SetVertexShader(VertexShader* shader) {
    m_State.vertexShader = Share(shader);
    m_Backend->ApplyState(m_State, StateChange::Shaders);
}

void Context::SetPixelShader(PixelShader* shader) {
    m_State.pixelShader = Share(shader);
    m_Backend->ApplyState(m_State, StateChange::Shaders);
}

// Geometry and compute stages have no place in BoundState, so clearing them has nothing to do.
void Context::ClearGeometryShader() {}
void Context::ClearComputeShader() {}

void Context::SetInputLayout(InputLayout* layout) {
    m_State.inputLayout = Share(layout);
    m_Backend->ApplyState(m_State, StateChange::InputAssembly);
}

void Context::SetVertexBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers,
                               const std::uint32_t* strides, const std::uint32_t* offsets) {
    for (std::uint32_t i = 0; i < count && start + i < kVertexBufferSlots; ++i) {
        VertexBufferBinding& binding = m_State.vertexBuffers[start + i];
        // A null strides or offsets array binds 0 for every slot in the range; the buffers array
        // is indexed the same way.
        binding.buffer = Share(buffers ? buffers[i] : nullptr);
        binding.stride = strides ? strides[i] : 0;
        binding.offset = offsets ? offsets[i] : 0;
    }
    m_Backend->ApplyState(m_State, StateChange::InputAssembly);
}

void Context::SetIndexBuffer(Buffer* buffer, Format format, std::uint32_t offset) {
    // Buffer, format and offset are replaced together, even when the buffer is null.
    m_State.indexBuffer = Share(buffer);
    m_State.indexFormat = format;
    m_State.indexOffset = offset;
    m_Backend->ApplyState(m_State, StateChange::InputAssembly);
}

void Context::SetPrimitiveTopology(PrimitiveTopology topology) {
    m_State.topology = topology;
    m_Backend->ApplyState(m_State, StateChange::InputAssembly);
}

void Context::SetBlendState(BlendState* state, const float* blendFactor, std::uint32_t sampleMask) {
    m_State.blendState = Share(state);
    // A null blend factor means 1 in all four channels.
    m_State.blendFactor =
        blendFactor ? std::array<float, 4>{blendFactor[0], blendFactor[1], blendFactor[2], blendFactor[3]}
                    : std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f};
    m_State.sampleMask = sampleMask;
    m_Backend->ApplyState(m_State, StateChange::Blend);
}

void Context::SetDepthStencilState(DepthStencilState* state, std::uint32_t stencilRef) {
    m_State.depthStencilState = Share(state);
    m_State.stencilRef = stencilRef;
    m_Backend->ApplyState(m_State, StateChange::DepthStencil);
}

void Context::SetRasterizerState(RasterizerState* state) {
    m_State.rasterizerState = Share(state);
    m_Backend->ApplyState(m_State, StateChange::Rasterizer);
}

void Context::SetViewports(std::uint32_t count, const Viewport* viewports) {
    // Viewports are replaced as a whole list, not slot by slot. A count of 0 or a null array
    // leaves no viewports bound.
    m_State.viewports.clear();
    for (std::uint32_t i = 0; i < count && i < kViewportSlots && viewports; ++i) {
        m_State.viewports.push_back(viewports[i]);
    }
    m_Backend->ApplyState(m_State, StateChange::Viewports);
}

void Context::SetRenderTargets(std::uint32_t count, RenderTargetView* const* views,
                               DepthStencilView* depthStencil) {
    // Every render-target slot is rewritten, so binding one target after four leaves only slot 0
    // bound.
    for (std::uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        m_State.renderTargets[i] = Share(i < count && views ? views[i] : nullptr);
    }
    m_State.depthStencil = Share(depthStencil);
    // A texture bound as a target can't stay bound as a shader input.
    for (auto& resource : m_State.pixelResources) {
        if (!resource) {
            continue;
        }
        const Texture* texture = resource->GetTexture();
        bool conflict = m_State.depthStencil && m_State.depthStencil->GetTexture() == texture;
        for (const auto& target : m_State.renderTargets) {
            conflict = conflict || (target && target->GetTexture() == texture);
        }
        if (conflict) {
            resource.reset();
        }
    }
    // Shader resources are applied before render targets, so the backend drops the conflicting
    // inputs before it binds the new targets.
    m_Backend->ApplyState(m_State, StateChange::ShaderResources);
    m_Backend->ApplyState(m_State, StateChange::RenderTargets);
}

void Context::ClearRenderTargetView(RenderTargetView* view, const float color[4]) {
    // A null view or color does nothing; the backend is not called and nothing is logged.
    if (!view || !color) {
        return;
    }
    m_Backend->ClearRenderTarget(*view, color);
    // The log entry holds a shared owner of the cleared view, so the view stays alive for as long
    // as the log does.
    if (m_Logging) {
        CommandRecord record;
        record.kind = CommandKind::ClearRenderTarget;
        record.clearedView = view->SharedAs<DeviceObject>();
        record.clearColor = {color[0], color[1], color[2], color[3]};
        Record(std::move(record));
    }
}

void Context::ClearDepthStencilView(DepthStencilView* view, std::uint32_t flags, float depth,
                                    std::uint8_t stencil) {
    if (!view) {
        return;
    }
    m_Backend->ClearDepthStencil(*view, flags, depth, stencil);
    if (m_Logging) {
        CommandRecord record;
        record.kind = CommandKind::ClearDepthStencil;
        record.clearedView = view->SharedAs<DeviceObject>();
        record.clearFlags = flags;
        record.clearDepth = depth;
        record.clearStencil = stencil;
        Record(std::move(record));
    }
}

void Context::UpdateSubresource(Buffer* buffer, std::uint32_t subresource, const Box* box, const void* data,
                                std::uint32_t /*rowPitch*/, std::uint32_t /*depthPitch*/) {
    // Only default-usage buffers take updates; constant buffers only whole.
    if (!buffer || !data || subresource != 0 || buffer->GetDesc().usage != Usage::Default) {
        return;
    }
    // Without a box the whole buffer is written; with one, only bytes from left up to right are.
    // Left 16 and right 48 writes 32 bytes at offset 16. Constant buffers reject any box, so they
    // can only be updated whole.
    std::uint32_t begin = 0;
    std::uint32_t end = buffer->GetDesc().byteWidth;
    if (box) {
        if ((buffer->GetDesc().bindFlags & BindFlag::ConstantBuffer) != 0 || box->left >= box->right ||
            box->right > end) {
            return;
        }
        begin = box->left;
        end = box->right;
    }
    // The bytes go into the CPU copy first. The backend's upload receives only an offset and size,
    // so it takes the new data from the buffer itself.
    std::memcpy(buffer->Contents().data() + begin, data, end - begin);
    m_Backend->UploadBuffer(*buffer, begin, end - begin, false);
}

void Context::UpdateSubresource(Texture* texture, std::uint32_t subresource, const Box* box, const void* data,
                                std::uint32_t rowPitch, std::uint32_t depthPitch) {
    if (!texture || !data || texture->GetDesc().usage != Usage::Default ||
        subresource >= texture->GetSubresourceCount()) {
        return;
    }
    const TextureDesc& desc = texture->GetDesc();
    // Subresources are numbered mip-first within each array slice: with 5 mips, subresource 7 is
    // mip 2 of slice 1.
    const std::uint32_t mip = subresource % desc.mipLevels;
    Box whole;
    // Each extent halves per mip but never drops below 1: width 100 at mip 3 is 12, and width 4 at
    // mip 3 is 1.
    whole.right = std::max(1u, desc.width >> mip);
    whole.bottom = std::max(1u, desc.height >> mip);
    whole.back = std::max(1u, desc.depth >> mip);
    const Box& target = box ? *box : whole;
    // The box must be non-empty on every axis and fit inside that mip's extents; a box that fails
    // either test is ignored silently.
    if (target.left >= target.right || target.top >= target.bottom || target.front >= target.back ||
        target.right > whole.right || target.bottom > whole.bottom || target.back > whole.back) {
        return;
    }
    m_Backend->UploadTexture(*texture, subresource, target, data, rowPitch, depthPitch);
}

HRESULT Context::Map(Buffer* buffer, std::uint32_t subresource, MapType type, std::uint32_t /*flags*/,
                     MappedSubresource* mapped) {
    // The output is zeroed first, so any failure below leaves no stale data pointer behind.
    if (mapped) {
        *mapped = MappedSubresource{};
    }
    // A buffer that is already mapped cannot be mapped again until Unmap.
    if (!buffer || !mapped || subresource != 0 || buffer->IsMapped()) {
        return E_INVALIDARG;
    }
    const BufferDesc& desc = buffer->GetDesc();
    // Only Dynamic buffers with CPU write access can be mapped, and only for write-discard or
    // write-no-overwrite; every other map type is rejected.
    const bool writable = desc.usage == Usage::Dynamic && (desc.cpuAccessFlags & CpuAccess::Write) != 0;
    if (!writable || (type != MapType::WriteDiscard && type != MapType::WriteNoOverwrite)) {
        return E_INVALIDARG;
    }
    buffer->SetMapped(true);
    // The caller writes straight into the buffer's CPU copy; the backend is not involved until
    // Unmap.
    mapped->data = buffer->Contents().data();
    mapped->rowPitch = desc.byteWidth;
    mapped->depthPitch = desc.byteWidth;
    return S_OK;
}

void Context::Unmap(Buffer* buffer, std::uint32_t subresource) {
    if (!buffer || subresource != 0 || !buffer->IsMapped()) {
        return;
    }
    buffer->SetMapped(false);
    // The whole buffer is uploaded with discard set, whatever the map type and however few bytes
    // were written.
    m_Backend->UploadBuffer(*buffer, 0, buffer->GetDesc().byteWidth, true);
}

void Context::Draw(std::uint32_t vertexCount, std::uint32_t startVertex) {
    // The draw goes to the backend first; the log entry is recorded afterwards with the state that
    // draw used.
    m_Backend->Draw(m_State, false, vertexCount, startVertex, 0);
    if (m_Logging) {
        CommandRecord record;
        record.kind = CommandKind::Draw;
        record.count = vertexCount;
        record.start = startVertex;
        Record(std::move(record));
    }
}

void Context::DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) {
    m_Backend->Draw(m_State, true, indexCount, startIndex, baseVertex);
    if (m_Logging) {
        CommandRecord record;
        record.kind = CommandKind::DrawIndexed;
        record.count = indexCount;
        record.start = startIndex;
        record.baseVertex = baseVertex;
        Record(std::move(record));
    }
}

void Context::Record(CommandRecord record) {
    // Each entry stores the whole bound state, plus the contents of constant-buffer slot 0 for the
    // vertex and pixel stages as they stand when the command is recorded.
    record.state = m_State;
    if (const auto& vs = m_State.ConstantBuffer(ShaderStage::Vertex, 0)) {
        record.vertexConstants = vs->GetContents();
    }
    if (const auto& ps = m_State.ConstantBuffer(ShaderStage::Pixel, 0)) {
        record.pixelConstants = ps->GetContents();
    }
    m_Log.push_back(std::move(record));
}

HRESULT Context::ReadPixels(RenderTargetView* view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                            std::uint32_t height, std::vector<std::uint8_t>* rgba) {
    // An empty rectangle or a null view or output is rejected.
    if (!view || !rgba || width == 0 || height == 0) {
        return E_INVALIDARG;
    }
    const TextureDesc& desc = view->GetTexture()->GetDesc();
    // The sums are done in 64 bits, so x + width cannot wrap and slip past the bound: in 32 bits,
    // 0xFFFFFFF0 + 0x20 would give 0x10. Only formats with 4-byte elements that are not
    // block-compressed can be read back as RGBA bytes.
    if (static_cast<std::uint64_t>(x) + width > desc.width ||
        static_cast<std::uint64_t>(y) + height > desc.height || FormatElementBytes(desc.format) != 4 ||
        IsBlockCompressed(desc.format)) {
        return E_INVALIDARG;
    }
    return m_Backend->ReadPixels(*view, x, y, width, height, *rgba);
}

HRESULT Context::ReadDepth(DepthStencilView* view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                           std::uint32_t height, std::vector<float>* depth) {
    if (!view || !depth || width == 0 || height == 0) {
        return E_INVALIDARG;
    }
    const TextureDesc& desc = view->GetTexture()->GetDesc();
    // Depth reads use the same 64-bit bounds check but skip any format check.
    if (static_cast<std::uint64_t>(x) + width > desc.width ||
        static_cast<std::uint64_t>(y) + height > desc.height) {
        return E_INVALIDARG;
    }
    return m_Backend->ReadDepth(*view, x, y, width, height, *depth);
}

DriverState Context::QueryDriverState() {
    return m_Backend->QueryDriverState(m_State);
}

void Context::Finish() {
    m_Backend->Finish();
}

void Context::ClearState() {
    // Every binding is reset to BoundState's defaults, and each part of the state is then
    // re-applied to the backend from that empty state. The command log is also cleared.
    m_State = BoundState{};
    for (StateChange change :
         {StateChange::ConstantBuffers, StateChange::ShaderResources, StateChange::Samplers,
          StateChange::Shaders, StateChange::InputAssembly, StateChange::Blend, StateChange::DepthStencil,
          StateChange::Rasterizer, StateChange::Viewports, StateChange::RenderTargets}) {
        m_Backend->ApplyState(m_State, change);
    }
    m_Log.clear();
}

} // namespace tessera::gpu
