/*
 * Computes pitches and subresource layouts for image descriptions and lays every plane of an
 * ImageSet over one 16-byte aligned block. Allocate validates a copy of the description, resolving
 * a mip count of zero to the full chain. Lay then measures the set by walking its planes and
 * summing slice pitches, allocates the plane table and pixel block, and walks again to point each
 * plane at its offset. Multiplies and adds on sizes are checked and reported as kResultOverflow.
 * The set is emptied before laying and filled only after every step succeeds.
 */
#include "render/ImageSet.h"

#include <algorithm>
#include <new>

namespace tessera {

namespace {

// The builtins store the wrapped result and report overflow; these helpers return true only when
// the value fits in 64 bits.
bool CheckedMul(std::uint64_t a, std::uint64_t b, std::uint64_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}
bool CheckedAdd(std::uint64_t a, std::uint64_t b, std::uint64_t& out) {
    return !__builtin_add_overflow(a, b, &out);
}

// Counts halvings down to 1, plus one: 256 gives 9 levels, 5 goes 5, 2, 1 for 3, and 0 or 1 give
// 1.
std::uint32_t FullMipChain(std::uint32_t largest) {
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Zero asks for the full chain and is replaced by it; any other request is kept and accepted up to
// the full chain, so 10 against a chain of 9 fails.
bool ResolveMipRequest(std::uint32_t fullChain, std::uint32_t& mipLevels) {
    if (mipLevels == 0) {
        mipLevels = fullChain;
        return true;
    }
    return mipLevels <= fullChain;
}

// Walks the planes of a validated description in subresource order; visit(width, height, rowPitch,
// slicePitch) returns false to stop. Stops with kResultOverflow when a pitch does not fit.
template <typename Visit> HRESULT WalkPlanes(const ImageInfo& info, std::uint32_t pitchFlags, Visit&& visit) {
    // A volume lists each mip level's depth slices before the next level, with depth halving too:
    // 4x4x4 with 3 levels gives 4 + 2 + 1 = 7 planes.
    if (info.dimension == ImageDimension::Texture3D) {
        std::uint32_t w = info.width, h = info.height, d = info.depth;
        for (std::uint32_t level = 0; level < info.mipLevels; ++level) {
            std::size_t row = 0, slice = 0;
            if (HRESULT hr = GetImagePitch(info.format, w, h, row, slice, pitchFlags); Failed(hr))
                return hr;
            for (std::uint32_t s = 0; s < d; ++s) {
                // A visitor that returns false ends the walk with E_FAIL.
                if (!visit(w, h, row, slice))
                    return E_FAIL;
            }
            // Sizes halve with a floor of 1, so 5 goes 5, 2, 1 and then stays 1 for further
            // levels.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
            d = std::max(1u, d / 2);
        }
        return S_OK;
    }
    // 1D and 2D sets list all mip levels of one item before the next item, giving arraySize ×
    // mipLevels planes.
    for (std::uint32_t item = 0; item < info.arraySize; ++item) {
        std::uint32_t w = info.width, h = info.height;
        for (std::uint32_t level = 0; level < info.mipLevels; ++level) {
            std::size_t row = 0, slice = 0;
            if (HRESULT hr = GetImagePitch(info.format, w, h, row, slice, pitchFlags); Failed(hr))
                return hr;
            if (!visit(w, h, row, slice))
                return E_FAIL;
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    return S_OK;
}

// Must match the aligned array operator new used in Lay.
struct AlignedDelete {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{16}); }
};

} // namespace

// Picks a size rule by format family; all arithmetic is in 64 bits and checked before narrowing to
// size_t.
HRESULT GetImagePitch(gpu::Format format, std::uint64_t width, std::uint64_t height, std::size_t& rowPitch,
                      std::size_t& slicePitch, std::uint32_t flags) {
    const std::uint32_t code = FormatCode(format);
    std::uint64_t row = 0, slice = 0;
    bool ok = true;
    if (const std::uint32_t blockBytes = CompressedBlockBytes(format); blockBytes != 0) {
        // Compressed formats count whole 4x4 blocks, at least one each way: width 10, height 6 and
        // 8-byte blocks give 3 blocks, a 24-byte row and a 48-byte slice over 2 block rows.
        const std::uint64_t blocksWide = std::max<std::uint64_t>(1, width / 4 + (width % 4 != 0));
        const std::uint64_t blocksHigh = std::max<std::uint64_t>(1, height / 4 + (height % 4 != 0));
        ok = CheckedMul(blocksWide, blockBytes, row) && CheckedMul(row, blocksHigh, slice);
    } else if (IsPacked(format)) {
        // Packed formats store pixel pairs, with an odd width rounded up: width 5 at 4 bytes a
        // pair gives a 12-byte row; two format codes use 8 bytes a pair.
        const std::uint64_t pairBytes = (code == 108 || code == 109) ? 8 : 4;
        ok = CheckedMul(width / 2 + width % 2, pairBytes, row) && CheckedMul(row, height, slice);
    } else if (code == FormatCode(gpu::Format::NV11)) {
        // The row rounds up to a multiple of 4 bytes and the slice doubles: width 6 and height 4
        // give an 8-byte row and a 64-byte slice.
        std::uint64_t twice = 0;
        ok = CheckedMul(width / 4 + (width % 4 != 0), 4, row) && CheckedMul(row, height, twice) &&
             CheckedMul(twice, 2, slice);
    } else if (IsPlanar(format)) {
        // Planar formats add half the rows again, rounded up, below the full-height plane: width 5
        // and height 5 at 2 bytes per pair give a 6-byte row, 8 rows and 48 bytes; the listed
        // codes use 4 bytes per pair.
        const bool wide = code == 104 || code == 105 || code >= 118;
        std::uint64_t rows = 0;
        ok = CheckedMul(width / 2 + width % 2, wide ? 4 : 2, row) &&
             CheckedAdd(height, height / 2 + height % 2, rows) && CheckedMul(row, rows, slice);
    } else {
        std::uint64_t bits = BitsPerPixel(format);
        // A pitch flag overrides the format's bits per pixel, with 24 checked before 16 and 16
        // before 8.
        if (flags & kPitchBits24)
            bits = 24;
        else if (flags & kPitchBits16)
            bits = 16;
        else if (flags & kPitchBits8)
            bits = 8;
        std::uint64_t totalBits = 0;
        // Rows round up to whole bytes: width 3 at 4 bits is 12 bits, plus 7 is 19, giving 2
        // bytes.
        ok = CheckedMul(width, bits, totalBits) && CheckedAdd(totalBits, 7, totalBits);
        row = totalBits / 8;
        ok = ok && CheckedMul(row, height, slice);
    }
    // On overflow both outputs are zeroed as well as the code being returned.
    if (!ok || row > SIZE_MAX || slice > SIZE_MAX) {
        rowPitch = slicePitch = 0;
        return kResultOverflow;
    }
    rowPitch = static_cast<std::size_t>(row);
    slicePitch = static_cast<std::size_t>(slice);
    return S_OK;
}

bool CalculateMipLevels(std::uint32_t width, std::uint32_t height, std::uint32_t& mipLevels) {
    return ResolveMipRequest(FullMipChain(std::max(width, height)), mipLevels);
}

bool CalculateMipLevels3D(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                          std::uint32_t& mipLevels) {
    return ResolveMipRequest(FullMipChain(std::max({width, height, depth})), mipLevels);
}

// Returns the plane's position in the order WalkPlanes lays them, or kInvalidImageIndex for any
// coordinate outside the set.
std::size_t ComputeImageIndex(const ImageInfo& info, std::uint32_t mip, std::uint32_t item,
                              std::uint32_t slice) {
    if (mip >= info.mipLevels)
        return kInvalidImageIndex;
    switch (info.dimension) {
    case ImageDimension::Texture1D:
    case ImageDimension::Texture2D:
        if (slice != 0 || item >= info.arraySize)
            return kInvalidImageIndex;
        // With mipLevels 3, item 2 and mip 1 this gives 1 + 2 × 3 = 7.
        return static_cast<std::size_t>(mip) + static_cast<std::size_t>(item) * info.mipLevels;
    case ImageDimension::Texture3D: {
        if (item != 0)
            return kInvalidImageIndex;
        std::size_t index = 0;
        std::uint32_t d = info.depth;
        // Skips the slices of every earlier level: depth 4, mip 2 and slice 0 give 4 + 2 = 6.
        for (std::uint32_t level = 0; level < mip; ++level) {
            index += d;
            d = std::max(1u, d / 2);
        }
        if (slice >= d)
            return kInvalidImageIndex;
        return index + slice;
    }
    default:
        return kInvalidImageIndex;
    }
}

// Checks run in a fixed order, so a description with several faults gets the code of the first;
// info is written only on success, and then only its mipLevels.
HRESULT ValidateImageInfo(ImageInfo& info) {
    const std::uint32_t code = FormatCode(info.format);
    if (code == 0 || code > kLastPixelFormatCode)
        return E_INVALIDARG;
    if (IsPalettized(info.format))
        return kResultNotSupported;

    std::uint32_t mipLevels = info.mipLevels;
    switch (info.dimension) {
    case ImageDimension::Texture1D:
        if (info.width == 0 || info.height != 1 || info.depth != 1 || info.arraySize == 0)
            return E_INVALIDARG;
        if (IsVideo(info.format))
            return kResultNotSupported;
        if (info.width > kMaxTextureDimension2D || info.arraySize > kMaxTextureArraySize)
            return E_INVALIDARG;
        if (!CalculateMipLevels(info.width, 1, mipLevels))
            return E_INVALIDARG;
        break;
    case ImageDimension::Texture2D:
        if (info.width == 0 || info.height == 0 || info.depth != 1 || info.arraySize == 0)
            return E_INVALIDARG;
        // A cube map needs whole sets of six faces: arraySize 12 passes, 8 fails.
        if (info.IsCubeMap()) {
            if (info.arraySize % 6 != 0)
                return E_INVALIDARG;
            if (IsVideo(info.format))
                return kResultNotSupported;
        }
        if (info.width > kMaxTextureDimension2D || info.height > kMaxTextureDimension2D ||
            info.arraySize > kMaxTextureArraySize)
            return E_INVALIDARG;
        if (!CalculateMipLevels(info.width, info.height, mipLevels))
            return E_INVALIDARG;
        break;
    case ImageDimension::Texture3D:
        if (info.width == 0 || info.height == 0 || info.depth == 0 || info.arraySize != 1)
            return E_INVALIDARG;
        if (IsVideo(info.format) || IsPlanar(info.format) || IsDepthStencil(info.format))
            return kResultNotSupported;
        if (info.width > kMaxTextureDimension3D || info.height > kMaxTextureDimension3D ||
            info.depth > kMaxTextureDimension3D)
            return E_INVALIDARG;
        if (!CalculateMipLevels3D(info.width, info.height, info.depth, mipLevels))
            return E_INVALIDARG;
        break;
    default:
        return kResultNotSupported;
    }
    // A requested count of 0 becomes the full chain here.
    info.mipLevels = mipLevels;
    return S_OK;
}

HRESULT MeasureImages(const ImageInfo& info, std::size_t& imageCount, std::size_t& byteSize,
                      std::uint32_t pitchFlags) {
    std::uint64_t count = 0, bytes = 0;
    bool overflow = false;
    // Counts every plane and sums slice pitches, stopping the walk when the sum would overflow.
    const HRESULT hr =
        WalkPlanes(info, pitchFlags, [&](std::uint32_t, std::uint32_t, std::size_t, std::size_t slice) {
            ++count;
            overflow = !CheckedAdd(bytes, slice, bytes);
            return !overflow;
        });
    // Zeroed before any return so a failure leaves both outputs at 0; overflow is tested before hr
    // because a stopped walk reports E_FAIL.
    imageCount = byteSize = 0;
    if (overflow || bytes > SIZE_MAX)
        return kResultOverflow;
    if (Failed(hr))
        return hr;
    imageCount = static_cast<std::size_t>(count);
    byteSize = static_cast<std::size_t>(bytes);
    return S_OK;
}

struct ImageSet::Impl {
    std::size_t m_ImageCount = 0;
    std::size_t m_ByteSize = 0;
    ImageInfo m_Info{};
    std::unique_ptr<ImagePlane[]> m_Images{};
    std::unique_ptr<std::uint8_t[], AlignedDelete> m_Memory{};
};

ImageSet::ImageSet() : m_Impl(std::make_unique<Impl>()) {}
ImageSet::~ImageSet() = default;

HRESULT ImageSet::Allocate(const ImageInfo& info) {
    // Validates a copy, so the caller's description keeps its original mipLevels.
    ImageInfo checked = info;
    if (HRESULT hr = ValidateImageInfo(checked); Failed(hr))
        return hr;
    return Lay(checked);
}

// Checks format and size directly instead of through ValidateImageInfo, and fixes one mip level
// and Texture2D.
HRESULT ImageSet::Allocate2D(gpu::Format format, std::uint32_t width, std::uint32_t height,
                             std::uint32_t arraySize) {
    const std::uint32_t code = FormatCode(format);
    if (code == 0 || code > kLastPixelFormatCode || width == 0 || height == 0 || arraySize == 0)
        return E_INVALIDARG;
    if (IsPalettized(format))
        return kResultNotSupported;
    if (width > kMaxTextureDimension2D || height > kMaxTextureDimension2D || arraySize > kMaxTextureArraySize)
        return E_INVALIDARG;
    ImageInfo info;
    info.width = width;
    info.height = height;
    info.depth = 1;
    info.arraySize = arraySize;
    info.mipLevels = 1;
    info.format = format;
    info.dimension = ImageDimension::Texture2D;
    return Lay(info);
}

HRESULT ImageSet::Lay(const ImageInfo& info) {
    // Empties the set first, so any failure below leaves it empty.
    Free();
    std::size_t count = 0, bytes = 0;
    if (HRESULT hr = MeasureImages(info, count, bytes); Failed(hr))
        return hr;
    // The nothrow allocations turn exhaustion into E_OUTOFMEMORY instead of an exception.
    std::unique_ptr<ImagePlane[]> planes(new (std::nothrow) ImagePlane[count]);
    if (!planes)
        return E_OUTOFMEMORY;
    std::unique_ptr<std::uint8_t[], AlignedDelete> memory(
        static_cast<std::uint8_t*>(::operator new[](bytes, std::align_val_t{16}, std::nothrow)));
    if (!memory)
        return E_OUTOFMEMORY;

    std::size_t index = 0, offset = 0;
    // The second walk repeats the first in the same order; the guard stops it if it would pass the
    // measured plane count or byte size.
    const HRESULT hr =
        WalkPlanes(info, 0, [&](std::uint32_t w, std::uint32_t h, std::size_t row, std::size_t slice) {
            if (index >= count || slice > bytes - offset)
                return false;
            planes[index] = ImagePlane{w, h, info.format, row, slice, memory.get() + offset};
            offset += slice;
            ++index;
            return true;
        });
    if (Failed(hr))
        return E_FAIL;

    // The set takes its new contents only after both allocations and the walk succeed.
    m_Impl->m_ImageCount = count;
    m_Impl->m_ByteSize = bytes;
    m_Impl->m_Info = info;
    m_Impl->m_Images = std::move(planes);
    m_Impl->m_Memory = std::move(memory);
    return S_OK;
}

void ImageSet::Free() {
    m_Impl->m_Images.reset();
    m_Impl->m_Memory.reset();
    m_Impl->m_ImageCount = 0;
    m_Impl->m_ByteSize = 0;
    // Info returns to a default ImageInfo along with the released memory.
    m_Impl->m_Info = ImageInfo{};
}

// Returns the top mip of an array item, or of the volume when item is 0, and null for an empty set
// or an item out of range.
const ImagePlane* ImageSet::GetImage(std::uint32_t item) const {
    if (m_Impl->m_ImageCount == 0)
        return nullptr;
    const ImageInfo& info = m_Impl->m_Info;
    std::size_t index = kInvalidImageIndex;
    if (info.dimension == ImageDimension::Texture3D)
        index = item == 0 ? 0 : kInvalidImageIndex;
    else
        index = ComputeImageIndex(info, 0, item, 0);
    if (index >= m_Impl->m_ImageCount)
        return nullptr;
    return &m_Impl->m_Images[index];
}

std::size_t ImageSet::GetImageCount() const {
    return m_Impl->m_ImageCount;
}
std::size_t ImageSet::GetByteSize() const {
    return m_Impl->m_ByteSize;
}
const ImageInfo& ImageSet::GetInfo() const {
    return m_Impl->m_Info;
}
ImagePlane* ImageSet::GetImages() {
    return m_Impl->m_Images.get();
}
const ImagePlane* ImageSet::GetImages() const {
    return m_Impl->m_Images.get();
}
std::uint8_t* ImageSet::GetPixels() {
    return m_Impl->m_Memory.get();
}
const std::uint8_t* ImageSet::GetPixels() const {
    return m_Impl->m_Memory.get();
}

} // namespace tessera
