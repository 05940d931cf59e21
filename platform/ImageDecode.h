#pragma once
// Still-image decoding: PNG through libpng, BMP and GIF (first frame) through stb_image.
// Decoding happens in two steps so the caller can allocate the destination once the header is
// known and have the pixels written straight into it.

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>

namespace tessera::platform {

// Texel layouts the decoder writes; 16-bit channels are little-endian.
enum class DecodedLayout : std::uint8_t {
    Unknown,
    Gray8,
    Gray16,
    Rgba8,
    Bgra8,
    Rgba16,
};

enum class ImageContainer : std::uint8_t { Unknown, Png, Bmp, Gif };

struct DecodedImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    DecodedLayout layout = DecodedLayout::Unknown;
    ImageContainer container = ImageContainer::Unknown;
    // The file declares its colours sRGB (a PNG "sRGB" chunk of one byte).
    bool srgb = false;
};

// Failures of the decoder, in the framework's numbering.
constexpr HRESULT kDecodeNoCodec = MakeResult(0x88982F50u);   // no decoder knows these bytes
constexpr HRESULT kDecodeBadImage = MakeResult(0x88982F60u);  // corrupt, truncated or implausible data
constexpr HRESULT kDecodeBadHeader = MakeResult(0x88982F61u); // the header cannot be read

std::uint32_t DecodedBytesPerPixel(DecodedLayout layout);

// Reads the header only; refuses sizes the bytes could not possibly hold.
HRESULT ProbeImage(const std::uint8_t* data, std::size_t size, DecodedImageInfo& info);

// Decodes the first frame into rows of rowPitch bytes; the destination holds byteSize bytes.
HRESULT DecodeImage(const std::uint8_t* data, std::size_t size, const DecodedImageInfo& info,
                    std::uint8_t* pixels, std::size_t rowPitch, std::size_t byteSize);

} // namespace tessera::platform
