/*
 * Decodes TGA data held in memory into a single-plane ImageSet. DecodeTgaHeader turns the 18-byte
 * header into an ImageInfo and a TgaConversion. ReadTgaMemory then checks that the remaining bytes
 * could fill the image, allocates the plane and runs TgaDecoder, which reads source rows in file
 * order and writes each texel to its flipped place. ApplyAlphaRule then corrects images that
 * stored no alpha. ReadTgaFile only passes a file through ReadImageFileWith into ReadTgaMemory.
 */
#include "render/TgaReader.h"

#include "render/ImageFile.h"

#include <memory>

namespace tessera {

namespace {

enum TgaImageType : std::uint8_t {
    kNoImage = 0,
    kColorMapped = 1,
    kTrueColor = 2,
    kGrayscale = 3,
    kRleColorMapped = 9,
    kRleTrueColor = 10,
    kRleGrayscale = 11,
};

// 0x10 mirrors the columns and 0x20 puts the first stored row at the top. Any of the 0xC0 bits
// makes the header refused.
constexpr std::uint8_t kDescriptorRightToLeft = 0x10;
constexpr std::uint8_t kDescriptorTopToBottom = 0x20;
constexpr std::uint8_t kDescriptorInterleaved = 0xC0;

// sourceBytes is a texel's size in the file and imageBytes its size in the plane. They differ only
// for 24-bit sources, which are widened to four bytes.
struct TexelLayout {
    std::size_t sourceBytes = 0;
    std::size_t imageBytes = 0;
};

// Any other format gives zero sizes, and ReadTgaMemory refuses those.
TexelLayout LayoutOf(gpu::Format format, bool expand) {
    switch (format) {
    case gpu::Format::R8G8B8A8_UNORM:
        return {expand ? 3u : 4u, 4};
    case gpu::Format::B5G5R5A1_UNORM:
        return {2, 2};
    case gpu::Format::R8_UNORM:
        return {1, 1};
    default:
        return {};
    }
}

// Stored B, G, R(, A) order becomes R, G, B, A: a 24-bit texel 10 20 30 is written as 30 20 10 FF.
// Two-byte texels are copied byte for byte, and greyscale copies its one byte.
void WriteTexel(const std::uint8_t* src, std::uint8_t* dst, const TexelLayout& layout) {
    switch (layout.sourceBytes) {
    case 4:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
        break;
    case 3:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 0xFF;
        break;
    case 2:
        dst[0] = src[0];
        dst[1] = src[1];
        break;
    default:
        dst[0] = src[0];
        break;
    }
}

// Writes source texels to their place; rows and packets are bounded by the data and never cross a row.
class TgaDecoder {
public:
    TgaDecoder(const std::uint8_t* data, std::size_t size, const TgaConversion& conversion,
               const ImagePlane& plane, const TexelLayout& layout)
        : m_Data(data), m_Size(size), m_Conversion(conversion), m_Plane(plane), m_Layout(layout) {}

    HRESULT Decode() {
        for (std::uint32_t y = 0; y < m_Plane.height; ++y) {
            // Without the top-to-bottom bit the first stored row goes last: with height 4, y = 0
            // fills row 3.
            const std::uint32_t row = m_Conversion.topToBottom ? y : m_Plane.height - 1 - y;
            m_Row = m_Plane.pixels + static_cast<std::size_t>(row) * m_Plane.rowPitch;
            const HRESULT hr = m_Conversion.runLength ? DecodeRunLengthRow() : DecodeRawRow();
            if (Failed(hr))
                return hr;
        }
        return S_OK;
    }

private:
    std::uint8_t* Texel(std::uint32_t x) const {
        // Mirroring maps x = 0 in a width of 8 to column 7.
        const std::uint32_t column = m_Conversion.rightToLeft ? m_Plane.width - 1 - x : x;
        return m_Row + static_cast<std::size_t>(column) * m_Layout.imageBytes;
    }

    bool Take(std::size_t bytes, const std::uint8_t*& at) {
        // Comparing against the bytes left, not m_Offset + bytes, means a large request cannot
        // overflow; m_Offset never passes m_Size.
        if (bytes > m_Size - m_Offset)
            return false;
        at = m_Data + m_Offset;
        m_Offset += bytes;
        return true;
    }

    HRESULT DecodeRawRow() {
        for (std::uint32_t x = 0; x < m_Plane.width; ++x) {
            const std::uint8_t* texel = nullptr;
            if (!Take(m_Layout.sourceBytes, texel))
                return E_FAIL;
            WriteTexel(texel, Texel(x), m_Layout);
        }
        return S_OK;
    }

    HRESULT DecodeRunLengthRow() {
        std::uint32_t x = 0;
        while (x < m_Plane.width) {
            const std::uint8_t* header = nullptr;
            if (!Take(1, header))
                return E_FAIL;
            // The low seven bits hold the count minus one, so a packet covers 1 to 128 texels.
            // With the high bit set, one texel is repeated; otherwise count literal texels follow.
            const std::uint32_t count = (header[0] & 0x7Fu) + 1;
            // A packet that would run into the next row is refused, so each row decodes on its
            // own.
            if (count > m_Plane.width - x)
                return E_FAIL;
            if (header[0] & 0x80) {
                const std::uint8_t* texel = nullptr;
                if (!Take(m_Layout.sourceBytes, texel))
                    return E_FAIL;
                for (std::uint32_t i = 0; i < count; ++i)
                    WriteTexel(texel, Texel(x++), m_Layout);
            } else {
                for (std::uint32_t i = 0; i < count; ++i) {
                    const std::uint8_t* texel = nullptr;
                    if (!Take(m_Layout.sourceBytes, texel))
                        return E_FAIL;
                    WriteTexel(texel, Texel(x++), m_Layout);
                }
            }
        }
        return S_OK;
    }

    const std::uint8_t* m_Data = nullptr;
    std::size_t m_Size = 0;
    std::size_t m_Offset = 0;
    TgaConversion m_Conversion{};
    ImagePlane m_Plane{};
    TexelLayout m_Layout{};
    std::uint8_t* m_Row = nullptr;
};

// A 32-bit image whose alpha is zero everywhere, or a 16-bit one without a single alpha bit, was
// written by a tool that did not store alpha: it is shown opaque.
void ApplyAlphaRule(gpu::Format format, bool expanded, std::uint8_t* pixels, std::size_t bytes) {
    // Only 32-bit sources are checked, because expanded 24-bit texels already got 0xFF alpha in
    // WriteTexel.
    if (format == gpu::Format::R8G8B8A8_UNORM && !expanded) {
        // Starts at 3, the alpha byte of the first texel, and steps one texel at a time; a single
        // non-zero alpha keeps the image as it is.
        for (std::size_t i = 3; i < bytes; i += 4) {
            if (pixels[i] != 0)
                return;
        }
        for (std::size_t i = 3; i < bytes; i += 4)
            pixels[i] = 0xFF;
    } else if (format == gpu::Format::B5G5R5A1_UNORM) {
        // The one-bit alpha is the top bit of each texel's second, high byte.
        for (std::size_t i = 1; i < bytes; i += 2) {
            if (pixels[i] & 0x80)
                return;
        }
        for (std::size_t i = 1; i < bytes; i += 2)
            pixels[i] |= 0x80;
    }
}

} // namespace

HRESULT DecodeTgaHeader(const std::uint8_t* data, std::size_t size, ImageInfo& info, std::size_t& dataOffset,
                        TgaConversion& conversion) {
    if (!data)
        return E_INVALIDARG;
    // Both outputs are reset before the size check, so even a short buffer leaves them at their
    // defaults; dataOffset is written only on success.
    info = ImageInfo{};
    conversion = TgaConversion{};
    if (size < kTgaHeaderBytes)
        return kResultInvalidData;

    const std::uint8_t idLength = data[0];
    const std::uint8_t colorMapType = data[1];
    const std::uint8_t imageType = data[2];
    // Header fields are little-endian 16-bit values built from byte pairs.
    const std::uint16_t colorMapLength = static_cast<std::uint16_t>(data[5] | data[6] << 8);
    const std::uint16_t width = static_cast<std::uint16_t>(data[12] | data[13] << 8);
    const std::uint16_t height = static_cast<std::uint16_t>(data[14] | data[15] << 8);
    const std::uint8_t bitsPerPixel = data[16];
    const std::uint8_t descriptor = data[17];

    // dataOffset skips only the ID field, so an image with any colour map is refused.
    if (colorMapType != 0 || colorMapLength != 0)
        return kResultNotSupported;
    if (descriptor & kDescriptorInterleaved)
        return kResultNotSupported;
    if (width == 0 || height == 0)
        return kResultInvalidData;

    switch (imageType) {
    case kNoImage:
    case kColorMapped:
    case kRleColorMapped:
        return kResultNotSupported;
    case kTrueColor:
    case kRleTrueColor:
        // Other bit depths leave the format at its default, and the header still succeeds.
        if (bitsPerPixel == 16) {
            info.format = gpu::Format::B5G5R5A1_UNORM;
        } else if (bitsPerPixel == 24) {
            info.format = gpu::Format::R8G8B8A8_UNORM;
            conversion.expand = true;
        } else if (bitsPerPixel == 32) {
            info.format = gpu::Format::R8G8B8A8_UNORM;
        }
        break;
    case kGrayscale:
    case kRleGrayscale:
        if (bitsPerPixel != 8)
            return kResultNotSupported;
        info.format = gpu::Format::R8_UNORM;
        break;
    // Type codes outside this list count as invalid data, not as unsupported.
    default:
        return kResultInvalidData;
    }
    conversion.runLength = imageType == kRleTrueColor || imageType == kRleGrayscale;

    info.width = width;
    info.height = height;
    info.depth = 1;
    info.arraySize = 1;
    info.mipLevels = 1;
    info.dimension = ImageDimension::Texture2D;
    conversion.rightToLeft = (descriptor & kDescriptorRightToLeft) != 0;
    conversion.topToBottom = (descriptor & kDescriptorTopToBottom) != 0;
    // Pixel data starts right after the header and the ID field: an idLength of 5 gives offset 23.
    dataOffset = kTgaHeaderBytes + idLength;
    return S_OK;
}

HRESULT ReadTgaMemory(const std::uint8_t* data, std::size_t size, ImageInfo* info, ImageSet& images) {
    // The set is freed first, so every failure path leaves it empty.
    images.Free();
    if (!data)
        return E_INVALIDARG;
    if (size > kMaxImageFileBytes)
        return kResultFileTooLarge;
    if (size < kTgaHeaderBytes)
        return E_FAIL;

    ImageInfo decoded;
    std::size_t offset = 0;
    TgaConversion conversion;
    // Only the fixed header is passed, so the checks inside see exactly 18 bytes.
    if (HRESULT hr = DecodeTgaHeader(data, kTgaHeaderBytes, decoded, offset, conversion); Failed(hr))
        return hr;
    // An ID field that runs up to or past the end leaves no pixel data.
    if (offset >= size)
        return E_FAIL;
    const std::size_t remaining = size - offset;

    // The allocation's own refusals come first, then the data must be able to fill the image:
    // raw texels one by one, run-length rows at least one packet per 128 texels.
    const TexelLayout layout = LayoutOf(decoded.format, conversion.expand);
    // Zero sizes mean a format the decoder cannot write.
    if (layout.sourceBytes == 0 || decoded.width > kMaxTextureDimension2D ||
        decoded.height > kMaxTextureDimension2D)
        return E_INVALIDARG;
    const std::uint64_t texels = std::uint64_t(decoded.width) * decoded.height;
    // The run-length minimum assumes every packet repeats the largest count. A 24-bit image 300
    // wide needs 3 packets per row of 1 + 3 bytes, so 12 bytes per row. Raw data needs exactly one
    // source texel per texel.
    const std::uint64_t packetsPerRow = (decoded.width + 127) / 128;
    const std::uint64_t needed = conversion.runLength
                                     ? packetsPerRow * (1 + layout.sourceBytes) * decoded.height
                                     : texels * layout.sourceBytes;
    // This only rules out data that is certainly too short; the decoder still bounds every read.
    if (needed > remaining)
        return E_FAIL;

    if (HRESULT hr = images.Allocate2D(decoded.format, decoded.width, decoded.height, 1); Failed(hr))
        return hr;
    // The decoder gets a copy of the plane, whose pixel pointer writes straight into the
    // allocation.
    TgaDecoder decoder(data + offset, remaining, conversion, *images.GetImages(), layout);
    if (HRESULT hr = decoder.Decode(); Failed(hr)) {
        images.Free();
        return hr;
    }
    // Runs after decoding, so it sees the final alpha of every texel.
    ApplyAlphaRule(decoded.format, conversion.expand, images.GetPixels(), images.GetByteSize());

    // info is written only on success and only when the caller passed one.
    if (info)
        *info = images.GetInfo();
    return S_OK;
}

HRESULT ReadTgaFile(const std::wstring& fileName, ImageInfo* info, ImageSet& images) {
    return ReadImageFileWith(fileName, info, images, ReadTgaMemory);
}

} // namespace tessera
