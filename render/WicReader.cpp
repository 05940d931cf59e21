#include "render/WicReader.h"

#include "platform/ImageDecode.h"
#include "render/ImageFile.h"

#include <vector>

namespace tessera {

namespace {

PixelFormat FormatOf(platform::DecodedLayout layout) {
    switch (layout) {
    case platform::DecodedLayout::Gray8:
        return PixelFormat::R8Unorm;
    case platform::DecodedLayout::Gray16:
        return PixelFormat::R16Unorm;
    case platform::DecodedLayout::Rgba8:
        return PixelFormat::R8G8B8A8Unorm;
    case platform::DecodedLayout::Bgra8:
        return PixelFormat::B8G8R8A8Unorm;
    case platform::DecodedLayout::Rgba16:
        return PixelFormat::R16G16B16A16Unorm;
    default:
        return PixelFormat::Unknown;
    }
}

} // namespace

HRESULT ReadWicMemory(const std::uint8_t* data, std::size_t size, ImageInfo* info, ImageSet& images) {
    images.Free();
    if (!data)
        return E_INVALIDARG;
    if (size > kMaxImageFileBytes)
        return kResultFileTooLarge;

    platform::DecodedImageInfo decoded;
    if (HRESULT hr = platform::ProbeImage(data, size, decoded); Failed(hr))
        return hr;
    PixelFormat format = FormatOf(decoded.layout);
    if (format == PixelFormat::Unknown)
        return kResultNotSupported;
    if (decoded.srgb)
        format = MakeSrgb(format);

    if (HRESULT hr = images.Allocate2D(format, decoded.width, decoded.height, 1); Failed(hr))
        return hr;
    const ImagePlane& plane = *images.GetImages();
    if (HRESULT hr =
            platform::DecodeImage(data, size, decoded, plane.pixels, plane.rowPitch, images.GetByteSize());
        Failed(hr)) {
        images.Free();
        return hr;
    }
    if (info)
        *info = images.GetInfo();
    return S_OK;
}

HRESULT ReadWicFile(const std::wstring& fileName, ImageInfo* info, ImageSet& images) {
    images.Free();
    std::vector<std::uint8_t> bytes;
    if (HRESULT hr = ReadImageFile(fileName, bytes); Failed(hr))
        return hr;
    static const std::uint8_t kEmpty = 0;
    return ReadWicMemory(bytes.empty() ? &kEmpty : bytes.data(), bytes.size(), info, images);
}

} // namespace tessera
