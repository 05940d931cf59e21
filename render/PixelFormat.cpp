/*
 * Answers size and kind questions about a gpu::Format by turning it into its numeric code and
 * testing that code against fixed ranges and single values. MakeSrgb alone switches on enum names.
 * Each function is a stateless lookup, and codes it does not list fall through to 0, false or the
 * unchanged format.
 */
#include "render/PixelFormat.h"

namespace tessera {

namespace {

// Inclusive at both ends: InRange(c, 1, 4) is true for 1, 2, 3 and 4.
constexpr bool InRange(std::uint32_t code, std::uint32_t first, std::uint32_t last) {
    return code >= first && code <= last;
}

} // namespace

// The branches are disjoint and together cover every code from 1 to 120, so their order does not
// change the result. 0 comes back only for code 0 or a code above 120. For example, code 3 lands
// in 1 to 4 and gives 128.
std::uint32_t BitsPerPixel(gpu::Format format) {
    const std::uint32_t c = FormatCode(format);
    if (InRange(c, 1, 4))
        return 128;
    if (InRange(c, 5, 8))
        return 96;
    if (InRange(c, 9, 22) || c == 102 || c == 108 || c == 109)
        return 64;
    if (InRange(c, 23, 47) || InRange(c, 67, 69) || InRange(c, 87, 93) || c == 100 || c == 101 || c == 107 ||
        c == 116 || c == 117)
        return 32;
    if (c == 104 || c == 105 || InRange(c, 118, 120))
        return 24;
    if (InRange(c, 48, 59) || c == 85 || c == 86 || c == 114 || c == 115)
        return 16;
    if (c == 103 || c == 106 || c == 110)
        return 12;
    if (InRange(c, 60, 65) || InRange(c, 73, 78) || InRange(c, 82, 84) || InRange(c, 94, 99) ||
        InRange(c, 111, 113))
        return 8;
    if (InRange(c, 70, 72) || InRange(c, 79, 81))
        return 4;
    if (c == 66)
        return 1;
    return 0;
}

// Agrees with BitsPerPixel. The 8-byte ranges are its 4-bit ones (4 bits times 16 texels is 64
// bits), and the 16-byte ranges are its 8-bit ones (8 times 16 is 128 bits).
std::uint32_t CompressedBlockBytes(gpu::Format format) {
    const std::uint32_t c = FormatCode(format);
    if (InRange(c, 70, 72) || InRange(c, 79, 81))
        return 8;
    if (InRange(c, 73, 78) || InRange(c, 82, 84) || InRange(c, 94, 99))
        return 16;
    return 0;
}

bool IsPacked(gpu::Format format) {
    const std::uint32_t c = FormatCode(format);
    return c == 68 || c == 69 || InRange(c, 107, 109);
}

bool IsPlanar(gpu::Format format) {
    const std::uint32_t c = FormatCode(format);
    return InRange(c, 103, 106) || c == 110 || InRange(c, 118, 120);
}

bool IsDepthStencil(gpu::Format format) {
    const std::uint32_t c = FormatCode(format);
    return InRange(c, 20, 22) || c == 40 || InRange(c, 45, 47) || c == 55 || InRange(c, 118, 120);
}

// Spans 100 to 114, so every palettized code (111 to 114) also counts as video.
bool IsVideo(gpu::Format format) {
    return InRange(FormatCode(format), 100, 114);
}

bool IsPalettized(gpu::Format format) {
    return InRange(FormatCode(format), 111, 114);
}

// Formats already in sRGB and formats without a listed twin both reach default and come back
// unchanged, so a second call changes nothing.
gpu::Format MakeSrgb(gpu::Format format) {
    switch (format) {
    case gpu::Format::R8G8B8A8_UNORM:
        return gpu::Format::R8G8B8A8_UNORM_SRGB;
    case gpu::Format::BC1_UNORM:
        return gpu::Format::BC1_UNORM_SRGB;
    case gpu::Format::BC2_UNORM:
        return gpu::Format::BC2_UNORM_SRGB;
    case gpu::Format::BC3_UNORM:
        return gpu::Format::BC3_UNORM_SRGB;
    case gpu::Format::B8G8R8A8_UNORM:
        return gpu::Format::B8G8R8A8_UNORM_SRGB;
    case gpu::Format::B8G8R8X8_UNORM:
        return gpu::Format::B8G8R8X8_UNORM_SRGB;
    case gpu::Format::BC7_UNORM:
        return gpu::Format::BC7_UNORM_SRGB;
    default:
        return format;
    }
}

} // namespace tessera
