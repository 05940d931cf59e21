/*
 * Declares the value types that describe GPU resources and state without touching any device.
 * These include formats and usage, bit sets for binding and CPU access, per-dimension texture
 * descriptions, views, fixed-function state, samplers, vertex input, viewports and copy regions,
 * plus slot counts and three format queries. A caller fills a Texture1DDesc, Texture2DDesc or
 * Texture3DDesc; TextureDesc is the single shape all three fold into, with the extents they lack
 * left at 1. Flag fields are plain uint32 values built by OR-ing the constants in the BindFlag,
 * CpuAccess, MiscFlag and ClearFlag namespaces, so they need no casts. Every struct gives each
 * member a default, so a value-initialised description is complete and only the fields that differ
 * need setting.
 */
#pragma once
// Plain descriptions shared by the gpu device, its context and their callers.
// Numeric values follow the ones image files and the framework's tables carry (DDS format
// numbers, filter bit patterns), so they can be stored and compared as data.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessera::gpu {

// Texel and vertex formats, numbered as DDS files number them.
enum class Format : std::uint32_t {
    // UNKNOWN is also the default format of every description, so a format left unset carries 0.
    UNKNOWN = 0,
    R32G32B32A32_TYPELESS = 1,
    R32G32B32A32_FLOAT = 2,
    R32G32B32A32_UINT = 3,
    R32G32B32A32_SINT = 4,
    R32G32B32_TYPELESS = 5,
    R32G32B32_FLOAT = 6,
    R32G32B32_UINT = 7,
    R32G32B32_SINT = 8,
    R16G16B16A16_TYPELESS = 9,
    R16G16B16A16_FLOAT = 10,
    R16G16B16A16_UNORM = 11,
    R16G16B16A16_UINT = 12,
    R16G16B16A16_SNORM = 13,
    R16G16B16A16_SINT = 14,
    R32G32_TYPELESS = 15,
    R32G32_FLOAT = 16,
    R32G32_UINT = 17,
    R32G32_SINT = 18,
    R32G8X24_TYPELESS = 19,
    D32_FLOAT_S8X24_UINT = 20,
    R32_FLOAT_X8X24_TYPELESS = 21,
    X32_TYPELESS_G8X24_UINT = 22,
    R10G10B10A2_TYPELESS = 23,
    R10G10B10A2_UNORM = 24,
    R10G10B10A2_UINT = 25,
    R11G11B10_FLOAT = 26,
    R8G8B8A8_TYPELESS = 27,
    R8G8B8A8_UNORM = 28,
    R8G8B8A8_UNORM_SRGB = 29,
    R8G8B8A8_UINT = 30,
    R8G8B8A8_SNORM = 31,
    R8G8B8A8_SINT = 32,
    R16G16_TYPELESS = 33,
    R16G16_FLOAT = 34,
    R16G16_UNORM = 35,
    R16G16_UINT = 36,
    R16G16_SNORM = 37,
    R16G16_SINT = 38,
    R32_TYPELESS = 39,
    D32_FLOAT = 40,
    R32_FLOAT = 41,
    R32_UINT = 42,
    R32_SINT = 43,
    R24G8_TYPELESS = 44,
    D24_UNORM_S8_UINT = 45,
    R24_UNORM_X8_TYPELESS = 46,
    X24_TYPELESS_G8_UINT = 47,
    R8G8_TYPELESS = 48,
    R8G8_UNORM = 49,
    R8G8_UINT = 50,
    R8G8_SNORM = 51,
    R8G8_SINT = 52,
    R16_TYPELESS = 53,
    R16_FLOAT = 54,
    D16_UNORM = 55,
    R16_UNORM = 56,
    R16_UINT = 57,
    R16_SNORM = 58,
    R16_SINT = 59,
    R8_TYPELESS = 60,
    R8_UNORM = 61,
    R8_UINT = 62,
    R8_SNORM = 63,
    R8_SINT = 64,
    A8_UNORM = 65,
    R1_UNORM = 66,
    R9G9B9E5_SHAREDEXP = 67,
    R8G8_B8G8_UNORM = 68,
    G8R8_G8B8_UNORM = 69,
    BC1_TYPELESS = 70,
    BC1_UNORM = 71,
    BC1_UNORM_SRGB = 72,
    BC2_TYPELESS = 73,
    BC2_UNORM = 74,
    BC2_UNORM_SRGB = 75,
    BC3_TYPELESS = 76,
    BC3_UNORM = 77,
    BC3_UNORM_SRGB = 78,
    BC4_TYPELESS = 79,
    BC4_UNORM = 80,
    BC4_SNORM = 81,
    BC5_TYPELESS = 82,
    BC5_UNORM = 83,
    BC5_SNORM = 84,
    B5G6R5_UNORM = 85,
    B5G5R5A1_UNORM = 86,
    B8G8R8A8_UNORM = 87,
    B8G8R8X8_UNORM = 88,
    R10G10B10_XR_BIAS_A2_UNORM = 89,
    B8G8R8A8_TYPELESS = 90,
    B8G8R8A8_UNORM_SRGB = 91,
    B8G8R8X8_TYPELESS = 92,
    B8G8R8X8_UNORM_SRGB = 93,
    BC6H_TYPELESS = 94,
    BC6H_UF16 = 95,
    BC6H_SF16 = 96,
    BC7_TYPELESS = 97,
    BC7_UNORM = 98,
    BC7_UNORM_SRGB = 99,
    AYUV = 100,
    Y410 = 101,
    Y416 = 102,
    NV12 = 103,
    P010 = 104,
    P016 = 105,
    OPAQUE_420 = 106,
    YUY2 = 107,
    Y210 = 108,
    Y216 = 109,
    NV11 = 110,
    AI44 = 111,
    IA44 = 112,
    P8 = 113,
    A8P8 = 114,
    B4G4R4A4_UNORM = 115,
};

// Default is the usage every buffer and texture description starts with.
enum class Usage : std::uint32_t { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };

// Bit sets.
namespace BindFlag {
// Bits are combined with |: for example, a buffer read both as vertices and by shaders takes
// VertexBuffer | ShaderResource = 0x9, and a colour target that is also sampled takes RenderTarget
// | ShaderResource = 0x28.
constexpr std::uint32_t VertexBuffer = 0x1;
constexpr std::uint32_t IndexBuffer = 0x2;
constexpr std::uint32_t ConstantBuffer = 0x4;
constexpr std::uint32_t ShaderResource = 0x8;
constexpr std::uint32_t RenderTarget = 0x20;
constexpr std::uint32_t DepthStencil = 0x40;
} // namespace BindFlag
namespace CpuAccess {
// These go in cpuAccessFlags, a separate field from bindFlags; Write | Read = 0x30000 asks for
// both.
constexpr std::uint32_t Write = 0x10000;
constexpr std::uint32_t Read = 0x20000;
} // namespace CpuAccess
namespace MiscFlag {
// Goes in miscFlags; a cube texture also uses the six-slices-per-cube arraySize noted on
// Texture2DDesc.
constexpr std::uint32_t TextureCube = 0x4;
} // namespace MiscFlag
namespace ClearFlag {
// Combined in the flags of a depth-stencil clear: Depth | Stencil = 0x3 clears both. The null
// backend acts only on Depth.
constexpr std::uint32_t Depth = 0x1;
constexpr std::uint32_t Stencil = 0x2;
} // namespace ClearFlag
namespace ColorWrite {
// All is Red | Green | Blue | Alpha = 1 + 2 + 4 + 8 = 15; a mask of 0 writes no channel.
constexpr std::uint8_t Red = 1, Green = 2, Blue = 4, Alpha = 8, All = 15;
} // namespace ColorWrite

struct BufferDesc {
    // Size of the whole buffer in bytes; the null backend copies exactly this many bytes from the
    // initial data.
    std::uint32_t byteWidth = 0;
    Usage usage = Usage::Default;
    std::uint32_t bindFlags = 0;
    std::uint32_t cpuAccessFlags = 0;
    std::uint32_t miscFlags = 0;
    std::uint32_t structureByteStride = 0;
};

struct SubresourceData {
    // Points at the first byte; the pitches are the byte distances between rows and between 2D
    // slices. For a buffer the null backend reads byteWidth bytes from here and ignores the
    // pitches.
    const void* data = nullptr;
    std::uint32_t rowPitch = 0;
    std::uint32_t slicePitch = 0;
};

enum class TextureDimension : std::uint32_t { Unknown = 0, Texture1D = 2, Texture2D = 3, Texture3D = 4 };

struct Texture1DDesc {
    std::uint32_t width = 0;
    std::uint32_t mipLevels = 1; // 0: the full chain
    std::uint32_t arraySize = 1;
    Format format = Format::UNKNOWN;
    Usage usage = Usage::Default;
    std::uint32_t bindFlags = 0;
    std::uint32_t cpuAccessFlags = 0;
    std::uint32_t miscFlags = 0;
};

struct Texture2DDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mipLevels = 1; // 0: the full chain
    std::uint32_t arraySize = 1; // six per cube for cube maps
    Format format = Format::UNKNOWN;
    // A sampleCount of 1 with quality 0 describes a single-sample texture.
    std::uint32_t sampleCount = 1;
    std::uint32_t sampleQuality = 0;
    Usage usage = Usage::Default;
    std::uint32_t bindFlags = 0;
    std::uint32_t cpuAccessFlags = 0;
    std::uint32_t miscFlags = 0;
};

struct Texture3DDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipLevels = 1; // 0: the full chain
    Format format = Format::UNKNOWN;
    Usage usage = Usage::Default;
    std::uint32_t bindFlags = 0;
    std::uint32_t cpuAccessFlags = 0;
    std::uint32_t miscFlags = 0;
};

// Everything a texture of any dimension is, as the device keeps it.
struct TextureDesc {
    TextureDimension dimension = TextureDimension::Unknown;
    std::uint32_t width = 0;
    // Height and depth default to 1, not 0, so a 1D texture folded into this keeps one row and one
    // slice. This keeps products such as width * height * depth non-zero.
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
    std::uint32_t mipLevels = 1;
    std::uint32_t arraySize = 1;
    Format format = Format::UNKNOWN;
    std::uint32_t sampleCount = 1;
    Usage usage = Usage::Default;
    std::uint32_t bindFlags = 0;
    std::uint32_t cpuAccessFlags = 0;
    std::uint32_t miscFlags = 0;
};

enum class ViewDimension : std::uint32_t {
    Unknown = 0,
    Buffer = 1,
    Texture1D = 2,
    Texture1DArray = 3,
    Texture2D = 4,
    Texture2DArray = 5,
    Texture2DMS = 6,
    Texture2DMSArray = 7,
    Texture3D = 8,
    TextureCube = 9,
    TextureCubeArray = 10,
};

struct ShaderViewDesc {
    Format format = Format::UNKNOWN;
    ViewDimension dimension = ViewDimension::Unknown;
    // mostDetailedMip and mipLevels pick a run of the texture's mips: the defaults 0 and 1 view
    // only the top level.
    std::uint32_t mostDetailedMip = 0;
    std::uint32_t mipLevels = 1;
    std::uint32_t firstArraySlice = 0;
    std::uint32_t arraySize = 1; // cubes, for a cube array
};

struct RenderTargetViewDesc {
    Format format = Format::UNKNOWN;
    // Render-target and depth-stencil views default to a 2D texture, while shader views start as
    // Unknown.
    ViewDimension dimension = ViewDimension::Texture2D;
    std::uint32_t mipSlice = 0;
};

struct DepthStencilViewDesc {
    Format format = Format::UNKNOWN;
    ViewDimension dimension = ViewDimension::Texture2D;
    std::uint32_t flags = 0;
    std::uint32_t mipSlice = 0;
};

enum class Blend : std::uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
    SrcAlphaSat = 11,
    BlendFactor = 14,
    InvBlendFactor = 15,
};

enum class BlendOp : std::uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };

struct RenderTargetBlendDesc {
    // The defaults One, Zero and Add give src * 1 + dest * 0 = src, so a default entry writes the
    // source colour unchanged.
    bool blendEnable = false;
    Blend srcBlend = Blend::One;
    Blend destBlend = Blend::Zero;
    BlendOp blendOp = BlendOp::Add;
    Blend srcBlendAlpha = Blend::One;
    Blend destBlendAlpha = Blend::Zero;
    BlendOp blendOpAlpha = BlendOp::Add;
    std::uint8_t renderTargetWriteMask = ColorWrite::All;
};

struct BlendDesc {
    bool alphaToCoverageEnable = false;
    bool independentBlendEnable = false;
    // One entry per render target slot, the same 8 as kRenderTargetSlots.
    std::array<RenderTargetBlendDesc, 8> renderTarget{};
};

enum class ComparisonFunc : std::uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

enum class StencilOp : std::uint32_t {
    Keep = 1,
    Zero = 2,
    Replace = 3,
    IncrSat = 4,
    DecrSat = 5,
    Invert = 6,
    Incr = 7,
    Decr = 8,
};

struct StencilFaceDesc {
    StencilOp failOp = StencilOp::Keep;
    StencilOp depthFailOp = StencilOp::Keep;
    StencilOp passOp = StencilOp::Keep;
    // Keep on every outcome with Always leaves the stencil value unchanged whatever the test.
    ComparisonFunc func = ComparisonFunc::Always;
};

enum class DepthWriteMask : std::uint32_t { Zero = 0, All = 1 };

struct DepthStencilDesc {
    // By default depth is tested and written, and a fragment passes when its depth is less than
    // the stored one; stencil is off.
    bool depthEnable = true;
    DepthWriteMask depthWriteMask = DepthWriteMask::All;
    ComparisonFunc depthFunc = ComparisonFunc::Less;
    bool stencilEnable = false;
    // Masks of 0xFF read and write all eight stencil bits.
    std::uint8_t stencilReadMask = 0xFF;
    std::uint8_t stencilWriteMask = 0xFF;
    StencilFaceDesc frontFace{};
    StencilFaceDesc backFace{};
};

enum class FillMode : std::uint32_t { Wireframe = 2, Solid = 3 };
enum class CullMode : std::uint32_t { None = 1, Front = 2, Back = 3 };

struct RasterizerDesc {
    FillMode fillMode = FillMode::Solid;
    CullMode cullMode = CullMode::Back;
    // With false, clockwise triangles are the front faces, so the default CullMode::Back removes
    // counter-clockwise ones.
    bool frontCounterClockwise = false;
    std::int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClipEnable = true;
    bool scissorEnable = false;
    bool multisampleEnable = false;
    bool antialiasedLineEnable = false;
};

// Filters as bit patterns: mip in bits 0-1, mag in 2-3, min in 4-5 (0 point, 1 linear),
// 0x40 anisotropic, 0x80 comparison.
enum class Filter : std::uint32_t {
    // Worked from the bit layout above: linear min, mag and mip is 0x10 | 0x04 | 0x01 = 0x15, and
    // Anisotropic adds 0x40 to get 0x55. Each comparison filter is its plain one plus 0x80, for
    // example 0x15 + 0x80 = 0x95 and 0x55 + 0x80 = 0xD5.
    MinMagMipPoint = 0x00,
    MinMagMipLinear = 0x15,
    Anisotropic = 0x55,
    ComparisonMinMagMipPoint = 0x80,
    ComparisonMinMagMipLinear = 0x95,
    ComparisonAnisotropic = 0xD5,
};

enum class AddressMode : std::uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5 };

struct SamplerDesc {
    // The defaults are trilinear filtering, clamping on all three axes and an opaque white border.
    Filter filter = Filter::MinMagMipLinear;
    AddressMode addressU = AddressMode::Clamp;
    AddressMode addressV = AddressMode::Clamp;
    AddressMode addressW = AddressMode::Clamp;
    float mipLodBias = 0.0f;
    std::uint32_t maxAnisotropy = 1;
    ComparisonFunc comparisonFunc = ComparisonFunc::Never;
    std::array<float, 4> borderColor{1.0f, 1.0f, 1.0f, 1.0f};
    // minLod and maxLod default to the lowest and highest finite float, so no mip level is shut
    // out.
    float minLod = -3.402823466e+38f;
    float maxLod = 3.402823466e+38f;
};

enum class InputClassification : std::uint32_t { PerVertex = 0, PerInstance = 1 };

// Offset of an element placed right after the one before it in its slot.
constexpr std::uint32_t kAppendAligned = 0xFFFFFFFFu;

struct InputElementDesc {
    const char* semanticName = nullptr;
    std::uint32_t semanticIndex = 0;
    Format format = Format::UNKNOWN;
    std::uint32_t inputSlot = 0;
    // Defaults to kAppendAligned, so a layout listing its elements in order needs no explicit
    // offsets. For example, after a 12-byte R32G32B32_FLOAT position, the next element in the slot
    // lands at 12.
    std::uint32_t alignedByteOffset = kAppendAligned;
    InputClassification inputSlotClass = InputClassification::PerVertex;
    std::uint32_t instanceDataStepRate = 0;
};

struct Viewport {
    float topLeftX = 0.0f;
    float topLeftY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    // Depth spans 0 to 1; width and height start at 0, and Camera fills them from the game size.
    float maxDepth = 1.0f;
};

struct Box {
    std::uint32_t left = 0, top = 0, front = 0;
    // bottom and back default to 1, so a region in a 1D or 2D texture needs only its x (and y)
    // extents set; left equal to right covers no texels.
    std::uint32_t right = 0, bottom = 1, back = 1;
};

enum class MapType : std::uint32_t {
    Read = 1,
    Write = 2,
    ReadWrite = 3,
    WriteDiscard = 4,
    WriteNoOverwrite = 5
};

struct MappedSubresource {
    void* data = nullptr;
    std::uint32_t rowPitch = 0;
    std::uint32_t depthPitch = 0;
};

enum class PrimitiveTopology : std::uint32_t {
    Undefined = 0,
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
};

enum class ShaderStage : std::uint32_t { Vertex = 0, Pixel = 1, Geometry = 2, Compute = 3 };

// Feature levels as the framework compares them (11_1 is above 11_0, both above 9_1).
enum class FeatureLevel : std::uint32_t { Level9_1 = 0x9100, Level11_0 = 0xB000, Level11_1 = 0xB100 };

// Slot counts of the pipeline.
constexpr std::uint32_t kConstantBufferSlots = 14;
constexpr std::uint32_t kShaderResourceSlots = 128;
constexpr std::uint32_t kSamplerSlots = 16;
constexpr std::uint32_t kVertexBufferSlots = 16;
constexpr std::uint32_t kRenderTargetSlots = 8;
constexpr std::uint32_t kViewportSlots = 16;

// Size of one texel (or of one 4x4 block, for block-compressed formats) in bytes; 0 when unknown.
std::uint32_t FormatElementBytes(Format format);
bool IsBlockCompressed(Format format);
bool IsDepthFormat(Format format);

} // namespace tessera::gpu
