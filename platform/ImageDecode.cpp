/*
 * Decodes PNG, BMP and GIF bytes held in memory in two passes that share one DecodedImageInfo.
 * ProbeImage names the container from its leading bytes, reads only the header and refuses
 * dimensions the file size could not plausibly encode. DecodeImage takes that info back and writes
 * rows at the caller's pitch. PNG goes through libpng, with transforms chosen so each row lands in
 * one DecodedLayout, and its decode pass re-reads the header and fails if it no longer matches the
 * probe. BMP and GIF go through stb_image into a packed temporary buffer that is then copied row
 * by row.
 */
#include "platform/ImageDecode.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// stb_image itself refuses any image wider or taller than this, on top of the size checks below.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace tessera::platform {

namespace {

// Deflate cannot shrink data by more than this; a PNG whose rows need more is cut short.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// LZW gets nowhere near this many texels per byte.
constexpr std::uint64_t kMaxTexelsPerByte = 4096;

// The eight bytes every PNG file begins with; Sniff compares them exactly.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Big-endian, as PNG stores its chunk lengths; p must have four readable bytes.
std::uint32_t ReadBe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// Little-endian readers for BMP header fields; each caller checks the size before reading.
std::uint32_t ReadLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Names the container from its leading bytes alone; each test first checks that there are enough
// bytes to compare. Anything else, JPEG included, is Unknown.
ImageContainer Sniff(const std::uint8_t* data, std::size_t size) {
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return ImageContainer::Png;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageContainer::Bmp;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return ImageContainer::Gif;
    return ImageContainer::Unknown;
}

// The "sRGB" chunk before the first image data marks the colours as sRGB, whatever its intent.
bool HasSrgbChunk(const std::uint8_t* data, std::size_t size) {
    // Chunks start after the 8-byte signature. Only bytes Sniff took for PNG arrive here, so size
    // is at least 8 and size - offset cannot wrap; each later step keeps offset within size.
    std::size_t offset = 8;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes
    // beyond its length. Example: the 13-byte IHDR moves offset from 8 to 33.
    while (size - offset >= 12) {
        const std::uint32_t length = ReadBe32(data + offset);
        const std::uint8_t* type = data + offset + 4;
        if (std::memcmp(type, "IDAT", 4) == 0)
            return false;
        // Only the one-byte payload counts; an sRGB chunk of any other length means not sRGB.
        if (std::memcmp(type, "sRGB", 4) == 0)
            return length == 1;
        // A length that runs past the end of the bytes ends the search instead of skipping beyond
        // them.
        if (length > size - offset - 12)
            return false;
        offset += 12 + std::size_t(length);
    }
    return false;
}

// ---- PNG (libpng) ----

struct PngSource {
    // Read cursor over the caller's bytes, handed to PngRead through libpng's io pointer; offset
    // never passes size.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
};

// libpng's read callback copies the next count bytes. When fewer remain it raises png_error, which
// ends in PngFail's longjmp back to RunPng.
void PngRead(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// libpng's error handler jumps to the setjmp in RunPng and drops the message, so control never
// comes back from libpng's error path.
[[noreturn]] void PngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Warnings are ignored; only errors stop a pass.
void PngWarn(png_structp, png_const_charp) {}

// Chooses libpng's transforms so rows come out in one of our layouts.
DecodedLayout SetUpPngTransforms(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Grey and truecolour with alpha (from the file or from tRNS) come out as Bgra8 at 8 bits.
    // Palette images and opaque RGB come out as Rgba8, padded with 0xFF where there is no alpha.
    // png_set_swap makes 16-bit samples little-endian.
    switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
        png_set_palette_to_rgb(png);
        if (transparency)
            png_set_tRNS_to_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        return DecodedLayout::Rgba8;
    case PNG_COLOR_TYPE_GRAY:
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        // Opaque grey keeps one channel; 1, 2 and 4-bit grey has already been widened to 8 bits
        // above.
        if (!transparency) {
            if (bitDepth == 16) {
                png_set_swap(png);
                return DecodedLayout::Gray16;
            }
            return DecodedLayout::Gray8;
        }
        // Grey with a tRNS key becomes grey plus alpha and then four channels, so the transparency
        // survives.
        png_set_tRNS_to_alpha(png);
        png_set_gray_to_rgb(png);
        if (bitDepth == 16) {
            png_set_swap(png);
            return DecodedLayout::Rgba16;
        }
        png_set_bgr(png);
        return DecodedLayout::Bgra8;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        if (bitDepth == 16) {
            png_set_swap(png);
            return DecodedLayout::Rgba16;
        }
        png_set_bgr(png);
        return DecodedLayout::Bgra8;
    case PNG_COLOR_TYPE_RGB:
        // The filler supplies an opaque fourth channel of the sample's width, 0xFFFF at 16 bits.
        if (transparency)
            png_set_tRNS_to_alpha(png);
        else
            png_set_filler(png, bitDepth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
        if (bitDepth == 16) {
            png_set_swap(png);
            return DecodedLayout::Rgba16;
        }
        if (transparency) {
            png_set_bgr(png);
            return DecodedLayout::Bgra8;
        }
        return DecodedLayout::Rgba8;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        if (bitDepth == 16) {
            png_set_swap(png);
            return DecodedLayout::Rgba16;
        }
        png_set_bgr(png);
        return DecodedLayout::Bgra8;
    // Unknown makes RunPng raise an error rather than guess a layout.
    default:
        return DecodedLayout::Unknown;
    }
}

// One pass of libpng over the bytes: the header always, the rows when `rows` is given.
// Only plain data lives in this frame, since an error unwinds it with longjmp.
bool RunPng(const std::uint8_t* data, std::size_t size, DecodedImageInfo& out, png_bytepp rows) {
    // Errors go to PngFail and warnings to PngWarn instead of libpng's defaults.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngWarn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size, 0};
    // Every png_error, ours or libpng's, resumes here with a nonzero value; the structs are freed
    // and the pass fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Reads come from the memory buffer through PngRead, starting at the signature.
    png_set_read_fn(png, &source, PngRead);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Let the fuzzer past the checksums.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    // Parses the signature and the chunks up to the first image data.
    png_read_info(png, info);

    const std::uint64_t width = png_get_image_width(png, info);
    const std::uint64_t height = png_get_image_height(png, info);
    // Bytes in one stored row before any transform, with the bits rounded up to whole bytes; each
    // row also carries one filter byte, hence the +1 below. Example: 1000 x 1000 RGBA at 8 bits
    // needs 4001 x 1000 = 4,001,000 bytes, so a file under 3877 bytes is refused.
    const std::uint64_t rawRowBytes =
        (width * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8;
    if ((rawRowBytes + 1) * height > std::uint64_t(size) * kMaxDeflateRatio)
        png_error(png, "more rows than the file can hold");

    const DecodedLayout layout = SetUpPngTransforms(png, info);
    // Makes png_read_image deliver whole rows for interlaced files too.
    png_set_interlace_handling(png);
    // Applies the transforms chosen above, so rowbytes now reflects the output layout.
    png_read_update_info(png, info);
    // An output row must be exactly width times the layout's bytes per pixel, the size DecodeImage
    // gives each row.
    if (layout == DecodedLayout::Unknown ||
        png_get_rowbytes(png, info) != width * DecodedBytesPerPixel(layout))
        png_error(png, "unexpected row layout");

    // Probe pass: record the header and stop before the pixel data.
    if (!rows) {
        out.width = static_cast<std::uint32_t>(width);
        out.height = static_cast<std::uint32_t>(height);
        out.layout = layout;
    } else {
        // Decode pass: the caller sized its rows from the probe, so any other header would write
        // outside them.
        if (width != out.width || height != out.height || layout != out.layout)
            png_error(png, "header changed");
        // Writes every row through the caller's pointers, one pointer per image row.
        png_read_image(png, rows);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- BMP and GIF (stb_image) ----

// An uncompressed bitmap must hold all its rows; stb would read zeros past the end.
bool BmpHoldsRows(const std::uint8_t* data, std::size_t size) {
    // 30 bytes cover the file header, the header size, and the 16-bit dimensions and bit count of
    // the smallest header.
    if (size < 30)
        return false;
    const std::uint32_t headerSize = ReadLe32(data + 14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    // A 12-byte core header stores unsigned 16-bit dimensions and no compression field; larger
    // headers store signed 32-bit ones.
    if (headerSize == 12) {
        width = ReadLe16(data + 18);
        height = ReadLe16(data + 20);
        bits = ReadLe16(data + 24);
    } else {
        if (size < 34)
            return false;
        width = static_cast<std::int32_t>(ReadLe32(data + 18));
        height = static_cast<std::int32_t>(ReadLe32(data + 22));
        bits = ReadLe16(data + 28);
        compression = ReadLe32(data + 30);
    }
    // A negative height marks rows stored top first; only the row count matters here.
    if (height < 0)
        height = -height;
    if (width <= 0 || height == 0 || bits == 0)
        return false;
    // Only plain and bit-field rows are decoded; stb reads a compression field with the top bit set as
    // a negative number and would go on to decode it.
    if (compression != 0 && compression != 3)
        return false;
    // Rows are padded to a multiple of 4 bytes. Example: 3 pixels at 24 bits are 72 bits, rounded
    // up to 96 bits, so 12 bytes.
    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    // Pixels start at the offset the file header gives, but never before the end of the headers.
    const std::uint64_t start = std::max<std::uint64_t>(ReadLe32(data + 10), 14 + std::uint64_t(headerSize));
    // Both sides stay in 64 bits and start is checked first, so the subtraction cannot wrap.
    return start <= size && stride * std::uint64_t(height) <= size - start;
}

// A 32-bit bitmap without bit fields has no alpha channel: its fourth byte is padding.
bool BmpFourthByteIsPadding(const std::uint8_t* data, std::size_t size) {
    // A header of at least 40 bytes is needed to hold the compression field at byte 30.
    if (size < 34 || ReadLe32(data + 14) < 40)
        return false;
    // 32 bits per pixel with compression 0, so no bit fields describe an alpha mask.
    return ReadLe16(data + 28) == 32 && ReadLe32(data + 30) == 0;
}

} // namespace

// Unknown and any other value give 0, which DecodeImage rejects as an invalid layout.
std::uint32_t DecodedBytesPerPixel(DecodedLayout layout) {
    switch (layout) {
    case DecodedLayout::Gray8:
        return 1;
    case DecodedLayout::Gray16:
        return 2;
    case DecodedLayout::Rgba8:
    case DecodedLayout::Bgra8:
        return 4;
    case DecodedLayout::Rgba16:
        return 8;
    default:
        return 0;
    }
}

HRESULT ProbeImage(const std::uint8_t* data, std::size_t size, DecodedImageInfo& info) {
    // Reset first, so any failure leaves info at its defaults.
    info = DecodedImageInfo{};
    if (!data)
        return E_INVALIDARG;
    const ImageContainer container = Sniff(data, size);
    // JPEG is not decoded: the decoder at hand writes out of bounds on crafted Huffman tables.
    if (container == ImageContainer::Unknown)
        return kDecodeNoCodec;

    // Filled in locally and copied out only on success.
    DecodedImageInfo probed;
    probed.container = container;
    if (container == ImageContainer::Png) {
        if (!RunPng(data, size, probed, nullptr))
            return kDecodeBadHeader;
        // Only PNG reports sRGB; the other containers leave it false.
        probed.srgb = HasSrgbChunk(data, size);
    } else {
        // stb_image takes its length as an int.
        if (size > INT_MAX)
            return kDecodeBadHeader;
        int width = 0, height = 0, components = 0;
        if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components))
            return kDecodeBadHeader;
        // A bitmap stored top row first gives its height negative; the decoder puts its rows in
        // order. The row check below sees the same header.
        if (container == ImageContainer::Bmp && height < 0 && height != INT_MIN)
            height = -height;
        // INT_MIN stays negative above, because negating it would overflow int, so it fails here.
        if (width <= 0 || height <= 0)
            return kDecodeBadHeader;
        // GIF example: 1000 x 1000 is 1,000,000 texels, which needs at least 245 bytes at 4096
        // texels per byte.
        const std::uint64_t texels = std::uint64_t(width) * std::uint64_t(height);
        // Bitmaps get the exact row check; GIFs get only the texels-per-byte bound.
        if (container == ImageContainer::Bmp ? !BmpHoldsRows(data, size) : texels > size * kMaxTexelsPerByte)
            return kDecodeBadImage;
        probed.width = static_cast<std::uint32_t>(width);
        probed.height = static_cast<std::uint32_t>(height);
        // At decode time stb is asked for 1 channel for grey files and 4 for everything else,
        // matching these layouts.
        probed.layout = components == 1 ? DecodedLayout::Gray8 : DecodedLayout::Rgba8;
    }
    info = probed;
    return S_OK;
}

HRESULT DecodeImage(const std::uint8_t* data, std::size_t size, const DecodedImageInfo& info,
                    std::uint8_t* pixels, std::size_t rowPitch, std::size_t byteSize) {
    // Unknown gives 0 bytes per pixel and so fails the checks below.
    const std::size_t rowBytes = std::size_t(info.width) * DecodedBytesPerPixel(info.layout);
    // rowBytes is tested before the division, so rowPitch is never 0 there. byteSize / rowPitch
    // counts whole rows: a pitch of 4096 and 100 rows need a byteSize of at least 409,600.
    if (!data || !pixels || rowBytes == 0 || info.height == 0 || rowPitch < rowBytes ||
        byteSize / rowPitch < info.height)
        return E_INVALIDARG;

    if (info.container == ImageContainer::Png) {
        // One pointer per row, rowPitch apart, for libpng to write into.
        std::vector<png_bytep> rows(info.height);
        for (std::uint32_t y = 0; y < info.height; ++y)
            rows[y] = pixels + std::size_t(y) * rowPitch;
        // A copy, because RunPng takes the info by reference; in this pass it only compares
        // against it.
        DecodedImageInfo expected = info;
        return RunPng(data, size, expected, rows.data()) ? S_OK : kDecodeBadImage;
    }

    // BMP and GIF infos are decoded by stb; anything stb cannot be given comes back as no codec.
    if (info.container == ImageContainer::Unknown || size > INT_MAX)
        return kDecodeNoCodec;
    // stb converts to the channel count asked for, whatever the file stores; stored receives the
    // file's own count.
    const int components = info.layout == DecodedLayout::Gray8 ? 1 : 4;
    int width = 0, height = 0, stored = 0;
    stbi_uc* decoded =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &stored, components);
    if (!decoded)
        return kDecodeBadImage;
    HRESULT result = kDecodeBadImage;
    // The decoded size must match the probe, and the requested channels must match the layout's
    // bytes per pixel, so a PNG-only layout such as Gray16 is refused.
    if (std::uint32_t(width) == info.width && std::uint32_t(height) == info.height &&
        std::size_t(components) * info.width == rowBytes) {
        // Only 4-channel bitmaps whose fourth byte is padding get their alpha forced opaque.
        const bool opaque =
            info.container == ImageContainer::Bmp && components == 4 && BmpFourthByteIsPadding(data, size);
        for (std::uint32_t y = 0; y < info.height; ++y) {
            std::uint8_t* row = pixels + std::size_t(y) * rowPitch;
            // stb's buffer is packed at rowBytes per row, while the destination uses rowPitch.
            std::memcpy(row, decoded + std::size_t(y) * rowBytes, rowBytes);
            // Alpha is every fourth byte, starting at offset 3.
            for (std::size_t x = 3; opaque && x < rowBytes; x += 4)
                row[x] = 0xFF;
        }
        result = S_OK;
    }
    // Freed on both the matching and the mismatching path.
    stbi_image_free(decoded);
    return result;
}

} // namespace tessera::platform
