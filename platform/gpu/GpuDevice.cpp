/*
 * Checks resource, view, state, shader and input-layout descriptions and fills in their defaults
 * (full mip chains, view formats and dimensions, append-aligned offsets) before handing them to
 * the chosen backend. It also holds the format-size tables, the driver-state report built from
 * bound state, and a regex reader for GLSL-style vertex inputs. CreateDevice picks the null or GL
 * backend and builds a Device that owns it together with one Context and one SwapChain sharing it.
 * Each Device::Create method clears the out pointer, rejects bad input with E_INVALIDARG, and
 * returns S_FALSE when out is null so the call only validates. Otherwise it returns the backend's
 * result; input layouts are the exception and are built here.
 */
#include "platform/gpu/GpuDevice.h"

#include "platform/gpu/GpuBackend.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <regex>

namespace tessera::gpu {

namespace {

// The counter starts at 1, so serial 0 is never handed out. It is atomic so objects made on
// different threads still get distinct serials.
std::atomic<std::uint64_t> g_NextSerial{1};
// Only GetDefaultBackend and SetDefaultBackend read or write this, since it sits in an unnamed
// namespace. It holds OpenGL until SetDefaultBackend stores something else.
std::atomic<BackendKind> g_DefaultBackend{BackendKind::OpenGL};

// Halves the largest extent until it reaches 1, counting each level along the way. For example,
// 100 gives 50, 25, 12, 6, 3, 1, which is 7 levels, and a 1x1x1 texture gets a single level.
std::uint32_t FullMipChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t largest = std::max({width, height, depth});
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest /= 2;
        ++levels;
    }
    return levels;
}

// CreateInputLayout requires the formats listed here to feed int or uint shader inputs. Every
// other format must feed a float input.
bool IsIntegerFormat(Format format) {
    switch (format) {
    case Format::R32G32B32A32_UINT:
    case Format::R32G32B32A32_SINT:
    case Format::R32G32B32_UINT:
    case Format::R32G32B32_SINT:
    case Format::R16G16B16A16_UINT:
    case Format::R16G16B16A16_SINT:
    case Format::R32G32_UINT:
    case Format::R32G32_SINT:
    case Format::R8G8B8A8_UINT:
    case Format::R8G8B8A8_SINT:
    case Format::R16G16_UINT:
    case Format::R16G16_SINT:
    case Format::R32_UINT:
    case Format::R32_SINT:
    case Format::R8G8_UINT:
    case Format::R8G8_SINT:
    case Format::R16_UINT:
    case Format::R16_SINT:
    case Format::R8_UINT:
    case Format::R8_SINT:
    case Format::R10G10B10A2_UINT:
        return true;
    default:
        return false;
    }
}

// Semantic names compare case-insensitively, so "texcoord" and "TEXCOORD" count as the same name
// for duplicate checks and for shader matching.
bool SameSemantic(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A line comment is replaced by its newline, and a block comment becomes one space so the tokens
// on either side stay apart. An unterminated block comment swallows the rest of the source.
std::string StripComments(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n') {
                ++i;
            }
            out.push_back('\n');
        } else if (source.compare(i, 2, "/*") == 0) {
            std::size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 1;
            out.push_back(' ');
        } else {
            out.push_back(source[i]);
        }
    }
    return out;
}

} // namespace

// ---- objects ----

DeviceObject::DeviceObject() : m_Serial(g_NextSerial.fetch_add(1)) {}

// Each buffer carries a zero-filled CPU copy of byteWidth bytes. The context's Map hands this copy
// out, and UpdateSubresource writes into it before uploading.
Buffer::Buffer(const BufferDesc& desc) : m_Desc(desc), m_Contents(desc.byteWidth, 0) {}

Texture::Texture(const TextureDesc& desc) : m_Desc(desc) {}

ShaderView::ShaderView(std::shared_ptr<Texture> texture, const ShaderViewDesc& desc)
    : m_Texture(std::move(texture)), m_Desc(desc) {}

RenderTargetView::RenderTargetView(std::shared_ptr<Texture> texture, const RenderTargetViewDesc& desc)
    : m_Texture(std::move(texture)), m_Desc(desc) {}

DepthStencilView::DepthStencilView(std::shared_ptr<Texture> texture, const DepthStencilViewDesc& desc)
    : m_Texture(std::move(texture)), m_Desc(desc) {}

// ---- formats ----

std::uint32_t FormatElementBytes(Format format) {
    // The size is looked up by ranges of the format's numeric value. Block-compressed formats are
    // tested first, so their codes never reach the later ranges, and they get 8 or 16. A value
    // outside every range yields 0, which CreateInputLayout rejects.
    const auto code = static_cast<std::uint32_t>(format);
    if (IsBlockCompressed(format)) {
        return (code >= 70 && code <= 72) || (code >= 79 && code <= 81) ? 8 : 16;
    }
    if (code >= 1 && code <= 4) {
        return 16;
    }
    if (code >= 5 && code <= 8) {
        return 12;
    }
    if (code >= 9 && code <= 22) {
        return 8;
    }
    if ((code >= 23 && code <= 47) || (code >= 87 && code <= 93) || code == 67) {
        return 4;
    }
    if ((code >= 48 && code <= 59) || code == 85 || code == 86 || code == 115) {
        return 2;
    }
    if (code >= 60 && code <= 65) {
        return 1;
    }
    return 0;
}

bool IsBlockCompressed(Format format) {
    const auto code = static_cast<std::uint32_t>(format);
    // These two ranges decide which branch FormatElementBytes takes, so both functions must agree
    // on them.
    return (code >= 70 && code <= 84) || (code >= 94 && code <= 99);
}

bool IsDepthFormat(Format format) {
    switch (format) {
    case Format::D32_FLOAT_S8X24_UINT:
    case Format::D32_FLOAT:
    case Format::D24_UNORM_S8_UINT:
    case Format::D16_UNORM:
        return true;
    default:
        return false;
    }
}

// ---- defaults and reports ----

const BlendDesc& DefaultBlendDesc() {
    // Each default is value-initialized once on first use and returned by reference, so callers
    // may keep the reference.
    static const BlendDesc desc{};
    return desc;
}

const DepthStencilDesc& DefaultDepthStencilDesc() {
    static const DepthStencilDesc desc{};
    return desc;
}

const RasterizerDesc& DefaultRasterizerDesc() {
    static const RasterizerDesc desc{};
    return desc;
}

DriverState DriverStateFromBinding(const BoundState& state) {
    DriverState report;
    // A slot with no state object falls back to the shared defaults, so the report always
    // describes the pipeline a draw would actually get.
    const BlendDesc& blend = state.blendState ? state.blendState->GetDesc() : DefaultBlendDesc();
    report.blendEnabled = blend.renderTarget[0].blendEnable;
    const RasterizerDesc& raster =
        state.rasterizerState ? state.rasterizerState->GetDesc() : DefaultRasterizerDesc();
    report.cullEnabled = raster.cullMode != CullMode::None;
    // With culling off, cullFace is reported as Back instead of None; cullEnabled carries whether
    // culling applies at all.
    report.cullFace = raster.cullMode == CullMode::None ? CullMode::Back : raster.cullMode;
    report.frontCounterClockwise = raster.frontCounterClockwise;
    report.fillMode = raster.fillMode;
    const DepthStencilDesc& depth =
        state.depthStencilState ? state.depthStencilState->GetDesc() : DefaultDepthStencilDesc();
    report.depthTestEnabled = depth.depthEnable;
    // Depth writes count as enabled only when depth testing is also on.
    report.depthWriteEnabled = depth.depthEnable && depth.depthWriteMask == DepthWriteMask::All;
    report.depthFunc = depth.depthFunc;
    report.stencilEnabled = depth.stencilEnable;
    for (std::uint32_t i = 0; i < kSamplerSlots; ++i) {
        if (const auto& sampler = state.pixelSamplers[i]) {
            const SamplerDesc& desc = sampler->GetDesc();
            SamplerReport& out = report.samplers[i];
            out.bound = true;
            out.filter = desc.filter;
            out.addressU = desc.addressU;
            out.addressV = desc.addressV;
            out.addressW = desc.addressW;
            // Bits of the filter value act as flags: 0x80 marks comparison and 0x40 marks
            // anisotropic. Without them the report shows Never and an anisotropy of 1.
            const bool comparison = (static_cast<std::uint32_t>(desc.filter) & 0x80u) != 0;
            out.comparison = comparison ? desc.comparisonFunc : ComparisonFunc::Never;
            const bool anisotropic = (static_cast<std::uint32_t>(desc.filter) & 0x40u) != 0;
            out.maxAnisotropy = anisotropic ? static_cast<float>(desc.maxAnisotropy) : 1.0f;
        }
        // Texture presence uses the same loop, so it is reported for slots up to kSamplerSlots.
        report.textures[i] = state.pixelResources[i] != nullptr;
    }
    report.vertexShaderBound = state.vertexShader != nullptr;
    report.pixelShaderBound = state.pixelShader != nullptr;
    for (std::uint32_t i = 0; i < kConstantBufferSlots; ++i) {
        report.vertexConstants[i] = state.ConstantBuffer(ShaderStage::Vertex, i) != nullptr;
        report.pixelConstants[i] = state.ConstantBuffer(ShaderStage::Pixel, i) != nullptr;
    }
    return report;
}

// Finds declarations shaped like "[layout(location = N)] in TYPE NAME;" in the source after
// comments are stripped. The regex object is built once and then reused across calls.
std::vector<ShaderInput> ParseVertexInputs(const std::string& source) {
    static const std::regex pattern(
        R"((?:layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*)?\bin\s+(\w+)\s+(\w+)\s*;)");
    const std::string text = StripComments(source);
    std::vector<ShaderInput> inputs;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it) {
        const std::smatch& match = *it;
        ShaderInput input;
        // An input without a layout qualifier gets location -1, and CreateInputLayout copies that
        // value onto the matching element.
        input.location = match[1].matched ? std::stoi(match[1].str()) : -1;
        const std::string type = match[2].str();
        // A leading i or u is dropped before the vector test, so ivec3 and uvec3 read as vec3 and
        // give 3 components. Types such as mat4 or a struct name fall through and are skipped.
        const std::string vector = type[0] == 'i' || type[0] == 'u' ? type.substr(1) : type;
        if (type == "float" || type == "int" || type == "uint") {
            input.components = 1;
        } else if (vector.size() == 4 && vector.compare(0, 3, "vec") == 0 && vector[3] >= '2' &&
                   vector[3] <= '4') {
            input.components = static_cast<std::uint32_t>(vector[3] - '0');
        } else {
            continue; // Not a vertex input type (a block, a struct)
        }
        // The scalar kind comes from the first letter, so both int and ivecN are Int and both uint
        // and uvecN are Uint.
        input.kind = type[0] == 'i' ? ScalarKind::Int : type[0] == 'u' ? ScalarKind::Uint : ScalarKind::Float;
        std::string name = match[3].str();
        std::size_t digits = name.size();
        // Trailing digits become the semantic index: "TEXCOORD1" turns into name TEXCOORD with
        // index 1. A name with no trailing digits, or one made only of digits, is kept whole with
        // its default index.
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) {
            --digits;
        }
        if (digits < name.size() && digits > 0) {
            input.semanticIndex = static_cast<std::uint32_t>(std::stoul(name.substr(digits)));
            name.resize(digits);
        }
        input.semanticName = name;
        inputs.push_back(input);
    }
    return inputs;
}

BackendKind GetDefaultBackend() {
    return g_DefaultBackend.load();
}
void SetDefaultBackend(BackendKind kind) {
    g_DefaultBackend.store(kind);
}

// ---- device ----

HRESULT CreateDevice(const DeviceOptions& options, std::shared_ptr<Device>* out) {
    if (!out) {
        return E_INVALIDARG;
    }
    out->reset();
    std::shared_ptr<Backend> backend;
    // Any backend kind other than Null gets the GL backend.
    const HRESULT hr = options.backend == BackendKind::Null ? CreateNullBackend(options, backend)
                                                            : CreateGlBackend(options, backend);
    if (Failed(hr)) {
        return hr;
    }
    *out = std::make_shared<Device>(std::move(backend));
    return S_OK;
}

Device::Device(std::shared_ptr<Backend> backend)
    : m_Backend(std::move(backend)), m_Context(std::make_unique<Context>(m_Backend)),
      m_SwapChain(std::make_unique<SwapChain>(m_Backend)) {
    // Only devices on the null backend record a command log in their context.
    m_Context->SetLogging(m_Backend->Kind() == BackendKind::Null);
}

Device::~Device() {
    // The context lets go of its bindings while the backend can still delete native objects.
    m_Context->ClearState();
    // The swap chain and context are destroyed inside the destructor body, so they are gone before
    // any member is destroyed, whatever order the members are declared in.
    m_SwapChain.reset();
    m_Context.reset();
}

BackendKind Device::GetBackendKind() const {
    return m_Backend->Kind();
}

bool Device::IsFormatSupported(Format format) const {
    return m_Backend->IsFormatSupported(format);
}

HRESULT Device::CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData,
                             std::shared_ptr<Buffer>* out) {
    if (out) {
        out->reset();
    }
    // A zero-size buffer is rejected.
    if (desc.byteWidth == 0) {
        return E_INVALIDARG;
    }
    // Constant buffers must be a multiple of 16 bytes: 20 fails, 32 passes.
    if ((desc.bindFlags & BindFlag::ConstantBuffer) != 0 && desc.byteWidth % 16 != 0) {
        return E_INVALIDARG;
    }
    // Default and Immutable allow no CPU access, and Immutable also needs initial data. Dynamic
    // must have exactly write access, and Staging may have no bind flags.
    switch (desc.usage) {
    case Usage::Default:
        if (desc.cpuAccessFlags != 0) {
            return E_INVALIDARG;
        }
        break;
    case Usage::Immutable:
        if (desc.cpuAccessFlags != 0 || !initialData) {
            return E_INVALIDARG;
        }
        break;
    case Usage::Dynamic:
        if (desc.cpuAccessFlags != CpuAccess::Write) {
            return E_INVALIDARG;
        }
        break;
    case Usage::Staging:
        if (desc.bindFlags != 0) {
            return E_INVALIDARG;
        }
        break;
    }
    if (initialData && !initialData->data) {
        return E_INVALIDARG;
    }
    // A null out means validate only: S_FALSE says the description passed and nothing was created.
    // The other Create methods below do the same.
    if (!out) {
        return S_FALSE;
    }
    std::shared_ptr<Buffer> buffer;
    const HRESULT hr = m_Backend->CreateBuffer(desc, initialData, buffer);
    if (Succeeded(hr)) {
        *out = std::move(buffer);
    }
    return hr;
}

namespace {

// The fields every dimension's description shares.
template <typename Desc> TextureDesc CommonTextureDesc(TextureDimension dimension, const Desc& desc) {
    // Copies only the fields every dimension shares; callers add height, depth, array size and
    // sample count per dimension. 1D textures therefore keep TextureDesc's default height and
    // depth, and 3D textures keep its default arraySize, and CreateTexture rejects any of these at
    // zero.
    TextureDesc full;
    full.dimension = dimension;
    full.width = desc.width;
    full.mipLevels = desc.mipLevels;
    full.format = desc.format;
    full.usage = desc.usage;
    full.bindFlags = desc.bindFlags;
    full.cpuAccessFlags = desc.cpuAccessFlags;
    full.miscFlags = desc.miscFlags;
    return full;
}

} // namespace

HRESULT Device::CreateTexture1D(const Texture1DDesc& desc, const SubresourceData* initialData,
                                std::shared_ptr<Texture>* out) {
    TextureDesc full = CommonTextureDesc(TextureDimension::Texture1D, desc);
    full.arraySize = desc.arraySize;
    return CreateTexture(full, initialData, out);
}

HRESULT Device::CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData,
                                std::shared_ptr<Texture>* out) {
    TextureDesc full = CommonTextureDesc(TextureDimension::Texture2D, desc);
    full.height = desc.height;
    full.arraySize = desc.arraySize;
    // The sample count is passed through, but CreateTexture accepts only 1.
    full.sampleCount = desc.sampleCount;
    return CreateTexture(full, initialData, out);
}

HRESULT Device::CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData,
                                std::shared_ptr<Texture>* out) {
    TextureDesc full = CommonTextureDesc(TextureDimension::Texture3D, desc);
    full.height = desc.height;
    full.depth = desc.depth;
    return CreateTexture(full, initialData, out);
}

HRESULT Device::CreateTexture(const TextureDesc& input, const SubresourceData* initialData,
                              std::shared_ptr<Texture>* out) {
    if (out) {
        out->reset();
    }
    TextureDesc desc = input;
    // Any sample count other than 1 is rejected, so multisampled textures cannot be made.
    if (desc.width == 0 || desc.height == 0 || desc.depth == 0 || desc.arraySize == 0 ||
        desc.sampleCount != 1) {
        return E_INVALIDARG;
    }
    switch (desc.dimension) {
    case TextureDimension::Texture1D:
        // Per-dimension size limits: 16384 for 1D and 2D extents, 2048 for array size, and 2048
        // for every 3D extent.
        if (desc.width > 16384 || desc.arraySize > 2048) {
            return E_INVALIDARG;
        }
        break;
    case TextureDimension::Texture2D:
        if (desc.width > 16384 || desc.height > 16384 || desc.arraySize > 2048) {
            return E_INVALIDARG;
        }
        // A cube texture needs square faces and an arraySize that is a multiple of 6. For example,
        // arraySize 12 at 256x256 is two cubes.
        if ((desc.miscFlags & MiscFlag::TextureCube) != 0 &&
            (desc.arraySize % 6 != 0 || desc.width != desc.height)) {
            return E_INVALIDARG;
        }
        break;
    case TextureDimension::Texture3D:
        if (desc.width > 2048 || desc.height > 2048 || desc.depth > 2048) {
            return E_INVALIDARG;
        }
        break;
    default:
        return E_INVALIDARG;
    }
    // A mipLevels of 0 asks for the full chain, so 256x64 resolves to 9 levels; asking for more
    // than the full chain is rejected.
    const std::uint32_t fullChain = FullMipChain(desc.width, desc.height, desc.depth);
    if (desc.mipLevels == 0) {
        desc.mipLevels = fullChain;
    } else if (desc.mipLevels > fullChain) {
        return E_INVALIDARG;
    }
    // The format check happens after the mip count is resolved, and it asks the backend rather
    // than a fixed table.
    if (!m_Backend->IsFormatSupported(desc.format)) {
        return E_INVALIDARG;
    }
    if (IsDepthFormat(desc.format) && (desc.bindFlags & BindFlag::ShaderResource) != 0) {
        return E_INVALIDARG; // A depth texture read by shaders needs a typeless format.
    }
    if (desc.usage == Usage::Dynamic && desc.cpuAccessFlags != CpuAccess::Write) {
        return E_INVALIDARG;
    }
    if ((desc.usage == Usage::Default || desc.usage == Usage::Immutable) && desc.cpuAccessFlags != 0) {
        return E_INVALIDARG;
    }
    if (desc.usage == Usage::Immutable && !initialData) {
        return E_INVALIDARG;
    }
    if (initialData) {
        // Initial data is read as one entry per subresource, using the resolved mip count. For
        // example, 3 mips with arraySize 6 needs 18 entries, each with a data pointer.
        const std::uint32_t count = desc.mipLevels * desc.arraySize;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!initialData[i].data) {
                return E_INVALIDARG;
            }
        }
    }
    if (!out) {
        return S_FALSE;
    }
    std::shared_ptr<Texture> texture;
    const HRESULT hr = m_Backend->CreateTexture(desc, initialData, texture);
    if (Succeeded(hr)) {
        *out = std::move(texture);
    }
    return hr;
}

HRESULT Device::CreateShaderView(Texture* texture, const ShaderViewDesc* desc,
                                 std::shared_ptr<ShaderView>* out) {
    if (out) {
        out->reset();
    }
    // Only textures created with the shader-resource bind flag can get a shader view.
    if (!texture || (texture->GetDesc().bindFlags & BindFlag::ShaderResource) == 0) {
        return E_INVALIDARG;
    }
    const TextureDesc& tex = texture->GetDesc();
    ShaderViewDesc view;
    // With a given description, only an UNKNOWN format is filled in from the texture and every
    // other field is used as is. Without one, the view covers every mip and every slice.
    if (desc) {
        view = *desc;
        if (view.format == Format::UNKNOWN) {
            view.format = tex.format;
        }
    } else {
        if (tex.format == Format::R24G8_TYPELESS || tex.format == Format::R32_TYPELESS ||
            IsDepthFormat(tex.format)) {
            return E_INVALIDARG; // Depth textures need the view format spelled out.
        }
        view.format = tex.format;
        view.mostDetailedMip = 0;
        view.mipLevels = tex.mipLevels;
        view.firstArraySlice = 0;
        const bool cube = (tex.miscFlags & MiscFlag::TextureCube) != 0;
        switch (tex.dimension) {
        case TextureDimension::Texture1D:
            view.dimension = tex.arraySize > 1 ? ViewDimension::Texture1DArray : ViewDimension::Texture1D;
            view.arraySize = tex.arraySize;
            break;
        case TextureDimension::Texture2D:
            if (cube) {
                view.dimension =
                    tex.arraySize > 6 ? ViewDimension::TextureCubeArray : ViewDimension::TextureCube;
                // Cube views count cubes rather than faces: arraySize 12 gives a cube array of 2,
                // and exactly 6 gives a single cube.
                view.arraySize = tex.arraySize / 6;
            } else {
                view.dimension = tex.arraySize > 1 ? ViewDimension::Texture2DArray : ViewDimension::Texture2D;
                view.arraySize = tex.arraySize;
            }
            break;
        default:
            view.dimension = ViewDimension::Texture3D;
            view.arraySize = 1;
            break;
        }
    }
    // A mip count of 0xFFFFFFFF means every mip from mostDetailedMip down: 10 mips starting at 3
    // gives 7. The min keeps the subtraction from wrapping when the start is past the end; that
    // case yields 0, which the next check rejects.
    if (view.mipLevels == 0xFFFFFFFFu) {
        view.mipLevels = tex.mipLevels - std::min(view.mostDetailedMip, tex.mipLevels);
    }
    if (view.mostDetailedMip + view.mipLevels > tex.mipLevels || view.mipLevels == 0) {
        return E_INVALIDARG;
    }
    if (!out) {
        return S_FALSE;
    }
    std::shared_ptr<ShaderView> result;
    // The backend receives a shared owner of the texture to build the view from.
    const HRESULT hr = m_Backend->CreateShaderView(texture->SharedAs<Texture>(), view, result);
    if (Succeeded(hr)) {
        *out = std::move(result);
    }
    return hr;
}

HRESULT Device::CreateRenderTargetView(Texture* texture, const RenderTargetViewDesc* desc,
                                       std::shared_ptr<RenderTargetView>* out) {
    if (out) {
        out->reset();
    }
    // Render-target views are limited to 2D textures with the render-target flag. An UNKNOWN view
    // format takes the texture's format, and the mip slice must exist.
    if (!texture || (texture->GetDesc().bindFlags & BindFlag::RenderTarget) == 0 ||
        texture->GetDesc().dimension != TextureDimension::Texture2D) {
        return E_INVALIDARG;
    }
    RenderTargetViewDesc view = desc ? *desc : RenderTargetViewDesc{};
    if (view.format == Format::UNKNOWN) {
        view.format = texture->GetDesc().format;
    }
    if (view.mipSlice >= texture->GetDesc().mipLevels) {
        return E_INVALIDARG;
    }
    if (!out) {
        return S_FALSE;
    }
    std::shared_ptr<RenderTargetView> result;
    const HRESULT hr = m_Backend->CreateRenderTargetView(texture->SharedAs<Texture>(), view, result);
    if (Succeeded(hr)) {
        *out = std::move(result);
    }
    return hr;
}

HRESULT Device::CreateDepthStencilView(Texture* texture, const DepthStencilViewDesc* desc,
                                       std::shared_ptr<DepthStencilView>* out) {
    if (out) {
        out->reset();
    }
    if (!texture || (texture->GetDesc().bindFlags & BindFlag::DepthStencil) == 0 ||
        texture->GetDesc().dimension != TextureDimension::Texture2D) {
        return E_INVALIDARG;
    }
    DepthStencilViewDesc view = desc ? *desc : DepthStencilViewDesc{};
    if (view.format == Format::UNKNOWN) {
        view.format = texture->GetDesc().format;
    }
    // The view format is checked after defaulting. A texture with a typeless format therefore
    // needs the view description to name a depth format explicitly.
    if (!IsDepthFormat(view.format) || view.mipSlice >= texture->GetDesc().mipLevels) {
        return E_INVALIDARG;
    }
    if (!out) {
        return S_FALSE;
    }
    std::shared_ptr<DepthStencilView> result;
    const HRESULT hr = m_Backend->CreateDepthStencilView(texture->SharedAs<Texture>(), view, result);
    if (Succeeded(hr)) {
        *out = std::move(result);
    }
    return hr;
}

HRESULT Device::CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>* out) {
    if (out) {
        out->reset();
    }
    // Blend, depth-stencil and rasterizer descriptions pass to the backend without checks here.
    if (!out) {
        return S_FALSE;
    }
    return m_Backend->CreateBlendState(desc, *out);
}

HRESULT Device::CreateDepthStencilState(const DepthStencilDesc& desc,
                                        std::shared_ptr<DepthStencilState>* out) {
    if (out) {
        out->reset();
    }
    if (!out) {
        return S_FALSE;
    }
    return m_Backend->CreateDepthStencilState(desc, *out);
}

HRESULT Device::CreateRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>* out) {
    if (out) {
        out->reset();
    }
    if (!out) {
        return S_FALSE;
    }
    return m_Backend->CreateRasterizerState(desc, *out);
}

HRESULT Device::CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>* out) {
    if (out) {
        out->reset();
    }
    // An anisotropic filter needs maxAnisotropy between 1 and 16. Other filters ignore that field.
    const bool anisotropic = (static_cast<std::uint32_t>(desc.filter) & 0x40u) != 0;
    if (anisotropic && (desc.maxAnisotropy < 1 || desc.maxAnisotropy > 16)) {
        return E_INVALIDARG;
    }
    if (!out) {
        return S_FALSE;
    }
    return m_Backend->CreateSamplerState(desc, *out);
}

HRESULT Device::CreateVertexShader(const void* code, std::size_t size, std::shared_ptr<VertexShader>* out) {
    if (out) {
        out->reset();
    }
    if (!code || size == 0) {
        return E_INVALIDARG;
    }
    if (!out) {
        return S_FALSE;
    }
    // The code is taken as exactly size bytes of source text, so it needs no terminator.
    return m_Backend->CreateVertexShader(std::string(static_cast<const char*>(code), size), *out);
}

HRESULT Device::CreatePixelShader(const void* code, std::size_t size, std::shared_ptr<PixelShader>* out) {
    if (out) {
        out->reset();
    }
    if (!code || size == 0) {
        return E_INVALIDARG;
    }
    if (!out) {
        return S_FALSE;
    }
    return m_Backend->CreatePixelShader(std::string(static_cast<const char*>(code), size), *out);
}

HRESULT Device::CreateInputLayout(const InputElementDesc* elements, std::uint32_t count, const void* code,
                                  std::size_t size, std::shared_ptr<InputLayout>* out) {
    if (out) {
        out->reset();
    }
    // A layout takes 1 to 32 elements, and it needs the shader code so it can be matched against
    // the shader's inputs.
    if (!elements || count == 0 || count > 32 || !code || size == 0) {
        return E_INVALIDARG;
    }
    std::vector<LayoutElement> layout;
    // Append-aligned offsets are tracked per input slot. Each element's offset plus its size
    // becomes that slot's next aligned offset, so a 12-byte element followed by a kAppendAligned
    // 8-byte element gives offsets 0 and 12, and the next is 20.
    std::array<std::uint32_t, kVertexBufferSlots> nextOffset{};
    for (std::uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& in = elements[i];
        if (!in.semanticName || in.inputSlot >= kVertexBufferSlots || FormatElementBytes(in.format) == 0 ||
            IsBlockCompressed(in.format)) {
            return E_INVALIDARG;
        }
        LayoutElement element;
        element.semanticName = in.semanticName;
        element.semanticIndex = in.semanticIndex;
        element.format = in.format;
        element.inputSlot = in.inputSlot;
        element.offset =
            in.alignedByteOffset == kAppendAligned ? nextOffset[in.inputSlot] : in.alignedByteOffset;
        nextOffset[in.inputSlot] = element.offset + FormatElementBytes(in.format);
        // A repeated semantic name and index pair is rejected, comparing names without regard to
        // case.
        for (const LayoutElement& other : layout) {
            if (SameSemantic(other.semanticName, element.semanticName) &&
                other.semanticIndex == element.semanticIndex) {
                return E_INVALIDARG;
            }
        }
        layout.push_back(element);
    }
    std::vector<ShaderInput> inputs;
    const HRESULT read =
        m_Backend->ReadVertexInputs(std::string(static_cast<const char*>(code), size), inputs);
    if (Failed(read)) {
        return read;
    }
    // Every shader input must match a layout element by semantic, and integer formats must feed
    // int or uint inputs while other formats feed float inputs. Extra layout elements no input
    // uses are allowed.
    for (const ShaderInput& input : inputs) {
        auto match = std::find_if(layout.begin(), layout.end(), [&](const LayoutElement& element) {
            return SameSemantic(element.semanticName, input.semanticName) &&
                   element.semanticIndex == input.semanticIndex;
        });
        if (match == layout.end()) {
            return E_INVALIDARG;
        }
        const bool integer = IsIntegerFormat(match->format);
        if (integer != (input.kind != ScalarKind::Float)) {
            return E_INVALIDARG;
        }
        match->location = input.location;
    }
    if (!out) {
        return S_FALSE;
    }
    *out = std::make_shared<InputLayout>(std::move(layout));
    return S_OK;
}

HRESULT Device::ReflectConstantBlocks(DeviceObject* shader, std::vector<ConstantBlock>* blocks) {
    if (!shader || !blocks) {
        return E_INVALIDARG;
    }
    // The output is cleared before the backend fills it, so results from an earlier call never mix
    // in.
    blocks->clear();
    return m_Backend->ReflectConstantBlocks(*shader, *blocks);
}

} // namespace tessera::gpu
