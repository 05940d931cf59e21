#pragma once
// The container every image reader fills: a description, one plane per mip level, array item or
// volume slice, and one 16-byte-aligned block of pixel memory the planes point into.
// Sizes are computed in checked 64-bit arithmetic; nothing here throws.

#include "platform/Result.h"
#include "render/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessera {

enum class ImageDimension : std::uint32_t {
    None = 0,
    Texture1D = 2,
    Texture2D = 3,
    Texture3D = 4,
};

// The cube-map bit of ImageInfo::miscFlags.
constexpr std::uint32_t kImageMiscTextureCube = 0x4;
// miscFlags2 of images whose colour is premultiplied by alpha.
constexpr std::uint32_t kImageAlphaModePremultiplied = 2;

// What the device accepts; larger images are refused before any pixel memory is allocated.
constexpr std::uint32_t kMaxTextureDimension2D = 16384; // also the 1D width
constexpr std::uint32_t kMaxTextureDimension3D = 2048;
constexpr std::uint32_t kMaxTextureArraySize = 2048;

// The result for formats and shapes the readers do not handle.
constexpr HRESULT kResultNotSupported = HresultFromWin32(ERROR_NOT_SUPPORTED);
constexpr HRESULT kResultInvalidData = HresultFromWin32(ERROR_INVALID_DATA);
constexpr HRESULT kResultOverflow = HresultFromWin32(ERROR_ARITHMETIC_OVERFLOW);

struct ImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t arraySize = 0; // six per cube for cube maps
    std::uint32_t mipLevels = 0;
    std::uint32_t miscFlags = 0;
    std::uint32_t miscFlags2 = 0;
    gpu::Format format = gpu::Format::UNKNOWN;
    ImageDimension dimension = ImageDimension::None;

    bool IsCubeMap() const { return (miscFlags & kImageMiscTextureCube) != 0; }
};

// One mip level of one array item, or one slice of one mip level of a volume.
struct ImagePlane {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    gpu::Format format = gpu::Format::UNKNOWN;
    std::size_t rowPitch = 0;
    std::size_t slicePitch = 0;
    std::uint8_t* pixels = nullptr; // into the owning ImageSet's memory
};

// Bits-per-pixel overrides of GetImagePitch, for the source layout of legacy DDS files.
constexpr std::uint32_t kPitchBits24 = 0x10000;
constexpr std::uint32_t kPitchBits16 = 0x20000;
constexpr std::uint32_t kPitchBits8 = 0x40000;

// Byte pitches of one image; kResultOverflow when they do not fit 64 bits.
HRESULT GetImagePitch(gpu::Format format, std::uint64_t width, std::uint64_t height, std::size_t& rowPitch,
                      std::size_t& slicePitch, std::uint32_t flags = 0);

// The mip count to use for a requested count (0 = the full chain); false when the request is too long.
bool CalculateMipLevels(std::uint32_t width, std::uint32_t height, std::uint32_t& mipLevels);
bool CalculateMipLevels3D(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                          std::uint32_t& mipLevels);

constexpr std::size_t kInvalidImageIndex = static_cast<std::size_t>(-1);
std::size_t ComputeImageIndex(const ImageInfo& info, std::uint32_t mip, std::uint32_t item,
                              std::uint32_t slice);

// Checks a description as Allocate does and fills in its mip count, allocating nothing.
HRESULT ValidateImageInfo(ImageInfo& info);
// Plane count and total bytes of a validated description (with an override as GetImagePitch takes).
HRESULT MeasureImages(const ImageInfo& info, std::size_t& imageCount, std::size_t& byteSize,
                      std::uint32_t pitchFlags = 0);

class ImageSet {
public:
    ImageSet();
    ~ImageSet();
    ImageSet(const ImageSet&) = delete;
    ImageSet& operator=(const ImageSet&) = delete;

    HRESULT Allocate(const ImageInfo& info);
    HRESULT Allocate2D(gpu::Format format, std::uint32_t width, std::uint32_t height,
                       std::uint32_t arraySize);
    void Free();

    // Mip level 0 of an array item (1D/2D) or the first slice of a volume (item 0); null when absent.
    const ImagePlane* GetImage(std::uint32_t item) const;

    std::size_t GetImageCount() const;
    std::size_t GetByteSize() const;
    const ImageInfo& GetInfo() const;
    ImagePlane* GetImages();
    const ImagePlane* GetImages() const;
    std::uint8_t* GetPixels();
    const std::uint8_t* GetPixels() const;
    bool IsEmpty() const { return GetImageCount() == 0; }

private:
    HRESULT Lay(const ImageInfo& info);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace tessera
