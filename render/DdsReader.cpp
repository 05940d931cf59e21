/*
 * Reads a DDS image held in memory into an ImageSet. DecodeDdsHeader checks the fixed header and
 * then either takes format, dimension and array size from the extension header or matches the
 * legacy pixel-format block against a table, recording a treatment for layouts the GPU formats
 * cannot hold as stored. ReadDdsMemory checks every size against the file before allocating, then
 * either copies the pixels whole and fixes them in place or expands each plane row by row from a
 * narrower source layout, using the palette that follows the header when needed. ReadDdsFile sends
 * a file's bytes down the same path.
 */
#include "render/DdsReader.h"

#include "render/ImageFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tessera {

namespace {

constexpr std::uint32_t kMagic = 0x20534444; // "DDS "
// The legacy header counts the magic; the extension header adds 20 bytes after it, so extension
// pixel data starts at 148.
constexpr std::size_t kLegacyHeaderBytes = 128;
constexpr std::size_t kExtendedHeaderBytes = 148;
// 256 palette entries of four bytes each.
constexpr std::size_t kPaletteBytes = 1024;

constexpr std::uint32_t kHeaderHeightValid = 0x2;
constexpr std::uint32_t kHeaderVolume = 0x800000;
constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2AllFaces = 0xFE00;

constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kPalette8 = 0x20;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

// Packs the first character into the low byte, so the result equals Read32 over those four bytes
// as stored in the file.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// Assembles a little-endian value byte by byte, so host byte order and alignment do not matter.
std::uint32_t Read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void Write32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

void Write16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

// Mask fields are compared only for rows that are neither four-CC nor palette rows.
struct LegacyFormat {
    std::uint32_t flags;
    std::uint32_t codeOrBits; // the four-character code for four-CC rows, else the bit count
    std::uint32_t red, green, blue, alpha;
    gpu::Format format;
    DdsTreatment treatment;
    bool premultiplied;
};

using F = gpu::Format;
using T = DdsTreatment;

// Tried in order; the first match wins.
constexpr LegacyFormat kLegacyFormats[] = {
    {kFourCc, FourCc('D', 'X', 'T', '1'), 0, 0, 0, 0, F::BC1_UNORM, T::None, false},
    {kFourCc, FourCc('D', 'X', 'T', '3'), 0, 0, 0, 0, F::BC2_UNORM, T::None, false},
    {kFourCc, FourCc('D', 'X', 'T', '5'), 0, 0, 0, 0, F::BC3_UNORM, T::None, false},
    {kFourCc, FourCc('D', 'X', 'T', '2'), 0, 0, 0, 0, F::BC2_UNORM, T::None, true},
    {kFourCc, FourCc('D', 'X', 'T', '4'), 0, 0, 0, 0, F::BC3_UNORM, T::None, true},
    {kFourCc, FourCc('B', 'C', '4', 'U'), 0, 0, 0, 0, F::BC4_UNORM, T::None, false},
    {kFourCc, FourCc('B', 'C', '4', 'S'), 0, 0, 0, 0, F::BC4_SNORM, T::None, false},
    {kFourCc, FourCc('B', 'C', '5', 'U'), 0, 0, 0, 0, F::BC5_UNORM, T::None, false},
    {kFourCc, FourCc('B', 'C', '5', 'S'), 0, 0, 0, 0, F::BC5_SNORM, T::None, false},
    {kFourCc, FourCc('A', 'T', 'I', '1'), 0, 0, 0, 0, F::BC4_UNORM, T::None, false},
    {kFourCc, FourCc('A', 'T', 'I', '2'), 0, 0, 0, 0, F::BC5_UNORM, T::None, false},
    {kFourCc, FourCc('R', 'G', 'B', 'G'), 0, 0, 0, 0, F::R8G8_B8G8_UNORM, T::None, false},
    {kFourCc, FourCc('G', 'R', 'G', 'B'), 0, 0, 0, 0, F::G8R8_G8B8_UNORM, T::None, false},
    {kRgb | kAlphaPixels, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, F::B8G8R8A8_UNORM, T::None,
     false},
    {kRgb, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, F::B8G8R8X8_UNORM, T::None, false},
    {kRgb | kAlphaPixels, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, F::R8G8B8A8_UNORM, T::None,
     false},
    {kRgb, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, F::R8G8B8A8_UNORM, T::MakeOpaque, false},
    {kRgb, 32, 0x0000FFFF, 0xFFFF0000, 0, 0, F::R16G16_UNORM, T::None, false},
    {kRgb, 32, 0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000, F::R10G10B10A2_UNORM, T::SwapRedBlue, false},
    {kRgb, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, F::R10G10B10A2_UNORM, T::None, false},
    {kRgb, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, F::R8G8B8A8_UNORM, T::Expand888, false},
    {kRgb, 16, 0xF800, 0x07E0, 0x001F, 0, F::B5G6R5_UNORM, T::None, false},
    {kRgb | kAlphaPixels, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, F::B5G5R5A1_UNORM, T::None, false},
    {kRgb, 16, 0x7C00, 0x03E0, 0x001F, 0, F::B5G5R5A1_UNORM, T::MakeOpaque, false},
    {kRgb, 16, 0x00E0, 0x001C, 0x0003, 0xFF00, F::R8G8B8A8_UNORM, T::Expand8332, false},
    {kRgb, 8, 0xE0, 0x1C, 0x03, 0, F::B5G6R5_UNORM, T::Expand332, false},
    {kLuminance, 8, 0xFF, 0, 0, 0, F::R8_UNORM, T::None, false},
    {kLuminance, 16, 0xFFFF, 0, 0, 0, F::R16_UNORM, T::None, false},
    {kLuminance | kAlphaPixels, 16, 0x00FF, 0, 0, 0xFF00, F::R8G8_UNORM, T::None, false},
    {kAlphaOnly, 8, 0, 0, 0, 0xFF, F::A8_UNORM, T::None, false},
    {kFourCc, 36, 0, 0, 0, 0, F::R16G16B16A16_UNORM, T::None, false},
    {kFourCc, 110, 0, 0, 0, 0, F::R16G16B16A16_SNORM, T::None, false},
    {kFourCc, 111, 0, 0, 0, 0, F::R16_FLOAT, T::None, false},
    {kFourCc, 112, 0, 0, 0, 0, F::R16G16_FLOAT, T::None, false},
    {kFourCc, 113, 0, 0, 0, 0, F::R16G16B16A16_FLOAT, T::None, false},
    {kFourCc, 114, 0, 0, 0, 0, F::R32_FLOAT, T::None, false},
    {kFourCc, 115, 0, 0, 0, 0, F::R32G32_FLOAT, T::None, false},
    {kFourCc, 116, 0, 0, 0, 0, F::R32G32B32A32_FLOAT, T::None, false},
    {kRgb, 32, 0xFFFFFFFF, 0, 0, 0, F::R32_FLOAT, T::None, false},
    {kPalette8, 16, 0, 0, 0, 0, F::R8G8B8A8_UNORM, T::ExpandPaletteAlpha, false},
    {kPalette8, 8, 0, 0, 0, 0, F::R8G8B8A8_UNORM, T::ExpandPalette, false},
    {kRgb | kAlphaPixels, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, F::B4G4R4A4_UNORM, T::None, false},
    {kRgb, 16, 0x0F00, 0x00F0, 0x000F, 0, F::B4G4R4A4_UNORM, T::MakeOpaque, false},
    {kLuminance, 8, 0x0F, 0, 0, 0xF0, F::B4G4R4A4_UNORM, T::Expand44, false},
    {kFourCc, FourCc('Y', 'U', 'Y', '2'), 0, 0, 0, 0, F::YUY2, T::None, false},
    {kFourCc, FourCc('U', 'Y', 'V', 'Y'), 0, 0, 0, 0, F::YUY2, T::SwapBytes, false},
};
static_assert(std::size(kLegacyFormats) == 46);

// The pixel-format block holds flags at +4, the four-CC at +8, the bit count at +12 and the masks
// from +16. Example: flags kRgb, 32 bits, red 0xFF, green 0xFF00, blue 0xFF0000, alpha 0. The
// first two 32-bit rows fail on the red mask and the third on the alpha mask, so the fourth wins:
// R8G8B8A8 with MakeOpaque.
const LegacyFormat* FindLegacyFormat(const std::uint8_t* pixelFormat) {
    const std::uint32_t flags = Read32(pixelFormat + 4);
    const std::uint32_t code = Read32(pixelFormat + 8);
    const std::uint32_t bits = Read32(pixelFormat + 12);
    const std::uint32_t red = Read32(pixelFormat + 16), green = Read32(pixelFormat + 20);
    const std::uint32_t blue = Read32(pixelFormat + 24), alpha = Read32(pixelFormat + 28);
    for (const LegacyFormat& row : kLegacyFormats) {
        // Any shared flag bit is enough, so alpha rows are also tried for files without the alpha
        // flag; the masks then decide.
        if ((flags & row.flags) == 0)
            continue;
        if (row.flags & kFourCc) {
            if (code == row.codeOrBits)
                return &row;
        } else if (row.flags & kPalette8) {
            if (bits == row.codeOrBits)
                return &row;
        } else if (bits == row.codeOrBits && red == row.red && green == row.green && blue == row.blue &&
                   alpha == row.alpha) {
            return &row;
        }
    }
    return nullptr;
}

// Treatments whose source pixel differs in size from the destination pixel, so the data cannot be
// copied whole.
bool NeedsSourceBuffer(DdsTreatment treatment) {
    switch (treatment) {
    case T::Expand888:
    case T::Expand8332:
    case T::Expand332:
    case T::ExpandPalette:
    case T::ExpandPaletteAlpha:
    case T::Expand44:
        return true;
    default:
        return false;
    }
}

// The source pixel width for pitch measurement: 24 bits for three-byte pixels, 16 for 8332 and
// index-plus-alpha, and 8 for 332, plain palette indices and 44.
std::uint32_t SourcePitchFlags(DdsTreatment treatment) {
    switch (treatment) {
    case T::Expand888:
        return kPitchBits24;
    case T::Expand8332:
    case T::ExpandPaletteAlpha:
        return kPitchBits16;
    default:
        return kPitchBits8;
    }
}

// Spreads a 3-bit value over 8 bits by repeating its bits: 5 gives 160 | 20 | 2 = 182, and 7 gives
// 255.
std::uint32_t Widen3(std::uint32_t v) {
    return (v << 5) | (v << 2) | (v >> 1);
}

// Converts one row of width pixels; src and dst are the row starts, and only the palette
// treatments read palette.
void ExpandRow(DdsTreatment treatment, const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width,
               const std::uint8_t* palette) {
    for (std::uint32_t x = 0; x < width; ++x) {
        switch (treatment) {
        case T::Expand888:
            // The file's red mask sits in the third byte, so the bytes are reversed into R, G, B
            // with alpha forced opaque.
            dst[4 * x + 0] = src[3 * x + 2];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x + 0];
            dst[4 * x + 3] = 0xFF;
            break;
        case T::Expand8332: {
            const std::uint32_t t = Read16(src + 2 * x);
            // The low byte holds red in bits 5–7, green in 2–4 and blue in 0–1, and the high byte
            // is alpha; blue times 0x55 maps 3 to 255.
            dst[4 * x + 0] = std::uint8_t(Widen3((t >> 5) & 7));
            dst[4 * x + 1] = std::uint8_t(Widen3((t >> 2) & 7));
            dst[4 * x + 2] = std::uint8_t((t & 3) * 0x55);
            dst[4 * x + 3] = std::uint8_t(t >> 8);
            break;
        }
        case T::Expand332: {
            const std::uint32_t t = src[x];
            const std::uint32_t r = (t >> 5) & 7, g = (t >> 2) & 7, b = t & 3;
            // Widens 3-3-2 to 5-6-5 by bit repetition: r 7 → 28 | 3 = 31, g 7 → 56 | 7 = 63, b 3 →
            // 24 | 6 | 1 = 31.
            const std::uint32_t r5 = (r << 2) | (r >> 1), g6 = (g << 3) | g,
                                b5 = (b << 3) | (b << 1) | (b >> 1);
            Write16(dst + 2 * x, (r5 << 11) | (g6 << 5) | b5);
            break;
        }
        case T::ExpandPalette:
            std::memcpy(dst + 4 * x, palette + 4 * src[x], 4);
            break;
        case T::ExpandPaletteAlpha: {
            const std::uint32_t t = Read16(src + 2 * x);
            // The low byte indexes the palette, and the high byte is ORed into the entry's top
            // byte as alpha.
            Write32(dst + 4 * x, Read32(palette + 4 * (t & 0xFF)) | ((t >> 8) << 24));
            break;
        }
        case T::Expand44: {
            const std::uint32_t t = src[x];
            const std::uint32_t lum = t & 0xF, alpha = t >> 4;
            // The luminance nibble fills all three colour nibbles and alpha takes the top one:
            // 0xA5 becomes 0xA555.
            Write16(dst + 2 * x, lum | (lum << 4) | (lum << 8) | (alpha << 12));
            break;
        }
        default:
            break;
        }
    }
}

// Works over the whole pixel buffer at once, ignoring row and plane boundaries.
void TreatInPlace(DdsTreatment treatment, gpu::Format format, std::uint8_t* pixels, std::size_t bytes) {
    switch (treatment) {
    case T::MakeOpaque:
        if (format == F::R8G8B8A8_UNORM) {
            // Every fourth byte, starting at the fourth, is alpha.
            for (std::size_t i = 3; i < bytes; i += 4)
                pixels[i] = 0xFF;
        } else if (format == F::B5G5R5A1_UNORM) {
            // In these 16-bit little-endian pixels the second byte holds the high bits: bit 7 is
            // the 5-5-5-1 alpha bit, and 0xF0 covers the 4-4-4-4 alpha nibble.
            for (std::size_t i = 1; i < bytes; i += 2)
                pixels[i] |= 0x80;
        } else if (format == F::B4G4R4A4_UNORM) {
            for (std::size_t i = 1; i < bytes; i += 2)
                pixels[i] |= 0xF0;
        }
        break;
    case T::SwapRedBlue:
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
            const std::uint32_t t = Read32(pixels + i);
            // Keeps green and the 2-bit alpha, and swaps the 10-bit fields at bits 0 and 20:
            // 0x000003FF becomes 0x3FF00000.
            Write32(pixels + i, (t & 0xC00FFC00u) | ((t & 0x3FFu) << 20) | ((t >> 20) & 0x3FFu));
        }
        break;
    case T::SwapBytes:
        // Swapping each byte pair turns UYVY order into the YUY2 order the format expects.
        for (std::size_t i = 0; i + 2 <= bytes; i += 2)
            std::swap(pixels[i], pixels[i + 1]);
        break;
    default:
        break;
    }
}

} // namespace

// Both outputs are reset before any check, so on failure they hold defaults apart from fields
// already written. Only the header bytes are read; pixel data is not needed here.
HRESULT DecodeDdsHeader(const std::uint8_t* data, std::size_t size, ImageInfo& info,
                        DdsConversion& conversion) {
    if (!data)
        return E_INVALIDARG;
    info = ImageInfo{};
    conversion = DdsConversion{};
    if (size < kLegacyHeaderBytes)
        return kResultInvalidData;
    // The magic and two fixed size fields must match, or the data is not treated as DDS at all.
    if (Read32(data) != kMagic || Read32(data + 4) != 124 || Read32(data + 76) != 32)
        return E_FAIL;

    const std::uint32_t headerFlags = Read32(data + 8);
    const std::uint32_t height = Read32(data + 12);
    const std::uint32_t width = Read32(data + 16);
    const std::uint32_t depth = Read32(data + 24);
    const std::uint32_t mipCount = Read32(data + 28);
    const std::uint8_t* pixelFormat = data + 76;
    const std::uint32_t caps2 = Read32(data + 112);
    // A mip count of 0 means the file stores only the top level.
    info.mipLevels = mipCount == 0 ? 1 : mipCount;

    // The extension header is present only when the four-CC flag is set and the code is 'DX10'.
    if ((Read32(pixelFormat + 4) & kFourCc) && Read32(pixelFormat + 8) == FourCc('D', 'X', '1', '0')) {
        if (size < kExtendedHeaderBytes)
            return E_FAIL;
        conversion.extensionHeader = true;
        const std::uint8_t* ext = data + kLegacyHeaderBytes;
        const std::uint32_t formatCode = Read32(ext);
        const std::uint32_t resourceDimension = Read32(ext + 4);
        const std::uint32_t miscFlag = Read32(ext + 8);
        info.arraySize = Read32(ext + 12);
        if (info.arraySize == 0)
            return kResultInvalidData;
        // Zero, codes past the last known format and palettized formats are refused.
        if (formatCode == 0 || formatCode > kLastPixelFormatCode || IsPalettized(gpu::Format(formatCode)))
            return kResultNotSupported;
        info.format = gpu::Format(formatCode);
        // The cube bit is cleared here and set again only for the 2D case, so it is ignored for 1D
        // and volume data.
        info.miscFlags = miscFlag & ~kImageMiscTextureCube;
        switch (resourceDimension) {
        // The extension's dimension codes: 2 is 1D, 3 is 2D and 4 is volume; any other value is
        // invalid.
        case 2:
            // A 1D texture may still set the height flag, but then its height must be 1.
            if ((headerFlags & kHeaderHeightValid) && height != 1)
                return kResultInvalidData;
            info.width = width;
            info.height = info.depth = 1;
            info.dimension = ImageDimension::Texture1D;
            break;
        case 3:
            if (miscFlag & kImageMiscTextureCube) {
                info.miscFlags |= kImageMiscTextureCube;
                // Six faces per cube; a count that cannot be multiplied is beyond any device anyway.
                if (info.arraySize > 0xFFFFFFFFu / 6)
                    return E_INVALIDARG;
                // Each cube counts as six slices: an array size of 2 becomes 12.
                info.arraySize *= 6;
            }
            info.width = width;
            info.height = height;
            info.depth = 1;
            info.dimension = ImageDimension::Texture2D;
            break;
        case 4:
            if (!(headerFlags & kHeaderVolume))
                return kResultInvalidData;
            // Volume textures cannot be arrays.
            if (info.arraySize > 1)
                return kResultNotSupported;
            info.width = width;
            info.height = height;
            info.depth = depth;
            info.dimension = ImageDimension::Texture3D;
            break;
        default:
            return kResultInvalidData;
        }
        info.miscFlags2 = Read32(ext + 16);
        return S_OK;
    }

    info.arraySize = 1;
    if (headerFlags & kHeaderVolume) {
        info.width = width;
        info.height = height;
        info.depth = depth;
        info.dimension = ImageDimension::Texture3D;
    } else {
        if (caps2 & kCaps2CubeMap) {
            // Cube maps must set every bit of kCaps2AllFaces; partial cubes are refused.
            if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces)
                return kResultNotSupported;
            info.miscFlags |= kImageMiscTextureCube;
            info.arraySize = 6;
        }
        info.width = width;
        info.height = height;
        info.depth = 1;
        info.dimension = ImageDimension::Texture2D;
    }
    const LegacyFormat* row = FindLegacyFormat(pixelFormat);
    if (!row)
        return kResultNotSupported;
    info.format = row->format;
    conversion.treatment = row->treatment;
    // Rows for premultiplied four-CC codes record the alpha mode in miscFlags2.
    if (row->premultiplied)
        info.miscFlags2 = kImageAlphaModePremultiplied;
    return S_OK;
}

// images is freed first, so every failure returns an empty set.
HRESULT ReadDdsMemory(const std::uint8_t* data, std::size_t size, ImageInfo* info, ImageSet& images) {
    images.Free();
    if (!data)
        return E_INVALIDARG;
    if (size > kMaxImageFileBytes)
        return kResultFileTooLarge;
    if (size < kLegacyHeaderBytes)
        return E_FAIL;

    ImageInfo decoded;
    DdsConversion conversion;
    // The decoder sees at most the extension-header size, because it never reads past the header.
    if (HRESULT hr = DecodeDdsHeader(data, std::min(size, kExtendedHeaderBytes), decoded, conversion);
        Failed(hr))
        return hr;

    std::size_t offset = conversion.extensionHeader ? kExtendedHeaderBytes : kLegacyHeaderBytes;
    const std::uint8_t* palette = nullptr;
    if (conversion.treatment == T::ExpandPalette || conversion.treatment == T::ExpandPaletteAlpha) {
        // No underflow: the decoder needed at least 148 bytes for an extension header and 128
        // otherwise, so offset never exceeds size.
        if (size - offset < kPaletteBytes)
            return E_FAIL;
        palette = data + offset;
        offset += kPaletteBytes;
    }
    const std::size_t remaining = size - offset;
    if (remaining == 0)
        return E_FAIL;

    // Everything the image needs is measured and checked against the file before any allocation,
    // so a header that promises gigabytes costs nothing when the bytes are not there.
    if (HRESULT hr = ValidateImageInfo(decoded); Failed(hr))
        return hr;
    std::size_t imageCount = 0, byteSize = 0;
    if (HRESULT hr = MeasureImages(decoded, imageCount, byteSize); Failed(hr))
        return hr;
    // For expanded data, the source layout measured at its own pixel width must fit in the file.
    // For copied data, the destination size must fit.
    const bool expand = NeedsSourceBuffer(conversion.treatment);
    const std::uint32_t sourceFlags = expand ? SourcePitchFlags(conversion.treatment) : 0;
    if (expand) {
        std::size_t sourceCount = 0, sourceBytes = 0;
        if (HRESULT hr = MeasureImages(decoded, sourceCount, sourceBytes, sourceFlags); Failed(hr))
            return hr;
        // The counts must match because the expansion loop walks the destination planes and steps
        // through the source in the same order.
        if (sourceBytes > remaining || sourceCount != imageCount)
            return E_FAIL;
    } else if (remaining < byteSize) {
        return E_FAIL;
    }

    if (HRESULT hr = images.Allocate(decoded); Failed(hr))
        return hr;
    const std::uint8_t* source = data + offset;

    if (expand) {
        std::size_t sourceOffset = 0;
        ImagePlane* planes = images.GetImages();
        for (std::size_t i = 0; i < images.GetImageCount(); ++i) {
            const ImagePlane& plane = planes[i];
            std::size_t sourceRow = 0, sourceSlice = 0;
            // Each plane's source slice is checked against what is left, so sourceOffset never
            // passes remaining and the subtraction stays valid.
            if (Failed(GetImagePitch(decoded.format, plane.width, plane.height, sourceRow, sourceSlice,
                                     sourceFlags)) ||
                sourceSlice > remaining - sourceOffset) {
                images.Free();
                return E_FAIL;
            }
            for (std::uint32_t y = 0; y < plane.height; ++y) {
                // Source rows use the narrower source pitch and destination rows use the plane's
                // rowPitch, so each row is addressed separately.
                ExpandRow(conversion.treatment, source + sourceOffset + y * sourceRow,
                          plane.pixels + y * plane.rowPitch, plane.width, palette);
            }
            sourceOffset += sourceSlice;
        }
    } else {
        // remaining was checked to be at least the image byte size, so the copy stays inside the
        // file; any trailing bytes are ignored.
        std::memcpy(images.GetPixels(), source, images.GetByteSize());
        TreatInPlace(conversion.treatment, decoded.format, images.GetPixels(), images.GetByteSize());
    }

    // info is optional; when given, it receives the allocated set's description rather than the
    // raw header.
    if (info)
        *info = images.GetInfo();
    return S_OK;
}

HRESULT ReadDdsFile(const std::wstring& fileName, ImageInfo* info, ImageSet& images) {
    // File reading is left to ReadImageFileWith, which passes the bytes to ReadDdsMemory.
    return ReadImageFileWith(fileName, info, images, ReadDdsMemory);
}

} // namespace tessera
