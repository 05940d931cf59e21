/*
 * Maps each engine texel format to the OpenGL internal format, upload layout and upload type used
 * to store and fill it, together with whether it is block-compressed, a flag set only on the BC1
 * to BC3 rows, and the swizzle that corrects its channels. Each lookup first goes through Resolve,
 * which turns a typeless format into one concrete member and picks a depth member for the two
 * typeless widths that have one when depth storage is asked for. FindGlFormat then scans the
 * static table in order and returns a pointer into it, which stays valid for the life of the
 * program.
 */
#include "platform/gpu/GlFormats.h"

#include "platform/gpu/GpuBackend.h"

#include <array>

namespace tessera::gpu {

namespace {

// S3TC and BPTC names, spelled out so older headers don't matter.
constexpr GLenum kDxt1 = 0x83F1, kDxt3 = 0x83F2, kDxt5 = 0x83F3;
constexpr GLenum kDxt1Srgb = 0x8C4D, kDxt3Srgb = 0x8C4E, kDxt5Srgb = 0x8C4F;

// Each format has at most one row, because FindGlFormat returns the first match. Rows that leave
// out trailing fields take the struct defaults: not compressed, not flagged, no swizzle.
// Compressed rows carry 0 for layout and type because they are uploaded with the compressed calls,
// which take the internal format instead. Single-channel alpha is stored as red, and the X8
// layouts as full RGBA8 storage, and the swizzle in the last field makes the sampled channels come
// out right.
const GlFormat kFormats[] = {
    {Format::R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {Format::R32G32B32A32_UINT, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
    {Format::R32G32B32A32_SINT, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
    {Format::R32G32B32_FLOAT, GL_RGB32F, GL_RGB, GL_FLOAT},
    {Format::R32G32B32_UINT, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
    {Format::R32G32B32_SINT, GL_RGB32I, GL_RGB_INTEGER, GL_INT},
    {Format::R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {Format::R16G16B16A16_UNORM, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
    {Format::R16G16B16A16_UINT, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
    {Format::R16G16B16A16_SNORM, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT},
    {Format::R16G16B16A16_SINT, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
    {Format::R32G32_FLOAT, GL_RG32F, GL_RG, GL_FLOAT},
    {Format::R32G32_UINT, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
    {Format::R32G32_SINT, GL_RG32I, GL_RG_INTEGER, GL_INT},
    {Format::R10G10B10A2_UNORM, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {Format::R10G10B10A2_UINT, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
    {Format::R11G11B10_FLOAT, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
    {Format::R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {Format::R8G8B8A8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {Format::R8G8B8A8_UINT, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
    {Format::R8G8B8A8_SNORM, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
    {Format::R8G8B8A8_SINT, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
    {Format::R16G16_FLOAT, GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {Format::R16G16_UNORM, GL_RG16, GL_RG, GL_UNSIGNED_SHORT},
    {Format::R16G16_UINT, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
    {Format::R16G16_SNORM, GL_RG16_SNORM, GL_RG, GL_SHORT},
    {Format::R16G16_SINT, GL_RG16I, GL_RG_INTEGER, GL_SHORT},
    {Format::D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {Format::R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT},
    {Format::R32_UINT, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
    {Format::R32_SINT, GL_R32I, GL_RED_INTEGER, GL_INT},
    {Format::D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {Format::R8G8_UNORM, GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {Format::R8G8_UINT, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
    {Format::R8G8_SNORM, GL_RG8_SNORM, GL_RG, GL_BYTE},
    {Format::R8G8_SINT, GL_RG8I, GL_RG_INTEGER, GL_BYTE},
    {Format::R16_FLOAT, GL_R16F, GL_RED, GL_HALF_FLOAT},
    {Format::D16_UNORM, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {Format::R16_UNORM, GL_R16, GL_RED, GL_UNSIGNED_SHORT},
    {Format::R16_UINT, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
    {Format::R16_SNORM, GL_R16_SNORM, GL_RED, GL_SHORT},
    {Format::R16_SINT, GL_R16I, GL_RED_INTEGER, GL_SHORT},
    {Format::R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {Format::R8_UINT, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
    {Format::R8_SNORM, GL_R8_SNORM, GL_RED, GL_BYTE},
    {Format::R8_SINT, GL_R8I, GL_RED_INTEGER, GL_BYTE},
    {Format::A8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, false, GlSwizzle::AlphaOnly},
    {Format::R9G9B9E5_SHAREDEXP, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
    {Format::BC1_UNORM, kDxt1, 0, 0, true, true},
    {Format::BC1_UNORM_SRGB, kDxt1Srgb, 0, 0, true, true},
    {Format::BC2_UNORM, kDxt3, 0, 0, true, true},
    {Format::BC2_UNORM_SRGB, kDxt3Srgb, 0, 0, true, true},
    {Format::BC3_UNORM, kDxt5, 0, 0, true, true},
    {Format::BC3_UNORM_SRGB, kDxt5Srgb, 0, 0, true, true},
    {Format::BC4_UNORM, GL_COMPRESSED_RED_RGTC1, 0, 0, true},
    {Format::BC4_SNORM, GL_COMPRESSED_SIGNED_RED_RGTC1, 0, 0, true},
    {Format::BC5_UNORM, GL_COMPRESSED_RG_RGTC2, 0, 0, true},
    {Format::BC5_SNORM, GL_COMPRESSED_SIGNED_RG_RGTC2, 0, 0, true},
    // Packed 16-bit layouts: blue in the low bits, as the files store them.
    {Format::B5G6R5_UNORM, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {Format::B5G5R5A1_UNORM, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {Format::B4G4R4A4_UNORM, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {Format::B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {Format::B8G8R8X8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, false, GlSwizzle::OpaqueAlpha},
    {Format::B8G8R8A8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {Format::B8G8R8X8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, false, false,
     GlSwizzle::OpaqueAlpha},
    {Format::BC6H_UF16, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, 0, true},
    {Format::BC6H_SF16, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 0, 0, true},
    {Format::BC7_UNORM, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, 0, true},
    {Format::BC7_UNORM_SRGB, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 0, 0, true},
};

// A format that already names a concrete member falls through to the default and comes back
// unchanged. That includes a format with no table row, which FindGlFormat then reports as null.
// Where a typeless family has several members, the plain one is picked: UNORM for normalised
// families, FLOAT for the 32-bit families, and UF16 for BC6H.
Format Resolve(Format format, bool depthStorage) {
    switch (format) {
    case Format::R32G32B32A32_TYPELESS:
        return Format::R32G32B32A32_FLOAT;
    case Format::R32G32B32_TYPELESS:
        return Format::R32G32B32_FLOAT;
    case Format::R16G16B16A16_TYPELESS:
        return Format::R16G16B16A16_UNORM;
    case Format::R32G32_TYPELESS:
        return Format::R32G32_FLOAT;
    case Format::R10G10B10A2_TYPELESS:
        return Format::R10G10B10A2_UNORM;
    case Format::R8G8B8A8_TYPELESS:
        return Format::R8G8B8A8_UNORM;
    case Format::R16G16_TYPELESS:
        return Format::R16G16_UNORM;
    case Format::R32_TYPELESS:
        // With depthStorage set, R32_TYPELESS becomes D32_FLOAT; otherwise it becomes R32_FLOAT.
        // R16_TYPELESS below works the same way with D16_UNORM and R16_UNORM.
        return depthStorage ? Format::D32_FLOAT : Format::R32_FLOAT;
    case Format::R24G8_TYPELESS:
    case Format::R24_UNORM_X8_TYPELESS:
        // Both 24/8 typeless forms always land on the packed depth-stencil format, whatever
        // depthStorage says.
        return Format::D24_UNORM_S8_UINT;
    case Format::R8G8_TYPELESS:
        return Format::R8G8_UNORM;
    case Format::R16_TYPELESS:
        return depthStorage ? Format::D16_UNORM : Format::R16_UNORM;
    case Format::R8_TYPELESS:
        return Format::R8_UNORM;
    case Format::BC1_TYPELESS:
        return Format::BC1_UNORM;
    case Format::BC2_TYPELESS:
        return Format::BC2_UNORM;
    case Format::BC3_TYPELESS:
        return Format::BC3_UNORM;
    case Format::BC4_TYPELESS:
        return Format::BC4_UNORM;
    case Format::BC5_TYPELESS:
        return Format::BC5_UNORM;
    case Format::B8G8R8A8_TYPELESS:
        return Format::B8G8R8A8_UNORM;
    case Format::B8G8R8X8_TYPELESS:
        return Format::B8G8R8X8_UNORM;
    case Format::BC6H_TYPELESS:
        return Format::BC6H_UF16;
    case Format::BC7_TYPELESS:
        return Format::BC7_UNORM;
    default:
        return format;
    }
}

} // namespace

// Returns null when the resolved format has no row, so callers must check before dereferencing.
// Example: (R16_TYPELESS, true) resolves to D16_UNORM and yields the DEPTH_COMPONENT16 row, while
// (R16_TYPELESS, false) yields the R16 row.
const GlFormat* FindGlFormat(Format format, bool depthStorage) {
    const Format resolved = Resolve(format, depthStorage);
    for (const GlFormat& entry : kFormats) {
        if (entry.format == resolved) {
            return &entry;
        }
    }
    return nullptr;
}

// Passes depthStorage as false, so a typeless format counts as supported when its colour member
// has a row.
bool IsGlTextureFormat(Format format) {
    return FindGlFormat(format, false) != nullptr;
}

} // namespace tessera::gpu
