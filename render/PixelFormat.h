#pragma once
// Size classes of the device's texel formats. The format numbers are the ones DDS files carry in
// their extension header, so a file's format code converts to gpu::Format as it stands.

#include "platform/gpu/GpuTypes.h"

#include <cstdint>

namespace tessera {

// The highest code the readers accept; 116 to 120 have no names but the size rules cover them.
constexpr std::uint32_t kLastPixelFormatCode = 120;

constexpr std::uint32_t FormatCode(gpu::Format format) {
    return static_cast<std::uint32_t>(format);
}

// Bits of one texel (of one block texel for compressed formats); 0 for unknown codes.
std::uint32_t BitsPerPixel(gpu::Format format);

// Block-compressed formats: 8 bytes per 4 x 4 block (BC1, BC4) or 16 (the other BCn); else 0.
std::uint32_t CompressedBlockBytes(gpu::Format format);
bool IsPacked(gpu::Format format);
bool IsPlanar(gpu::Format format);
bool IsDepthStencil(gpu::Format format);
bool IsVideo(gpu::Format format);
bool IsPalettized(gpu::Format format);

// The sRGB twin of a format, or the format itself when it has none.
gpu::Format MakeSrgb(gpu::Format format);

} // namespace tessera
