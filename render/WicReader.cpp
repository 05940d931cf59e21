/*
 * Decodes an in-memory image through the platform decoder into an ImageSet holding a single 2D
 * image. Files are read by passing that decoder to the common file reader. The buffer is probed
 * first for its size and pixel layout, the layout picks a GPU format, and only then is storage
 * allocated and filled.
 */
#include "render/WicReader.h"

#include "platform/ImageDecode.h"
#include "render/ImageFile.h"

#include <memory>

namespace tessera {

namespace {

gpu::Format FormatOf(platform::DecodedLayout layout) {
    // Any layout not listed maps to UNKNOWN, which the reader rejects as not supported.
    switch (layout) {
    case platform::DecodedLayout::Gray8:
        return gpu::Format::R8_UNORM;
    case platform::DecodedLayout::Gray16:
        return gpu::Format::R16_UNORM;
    case platform::DecodedLayout::Rgba8:
        return gpu::Format::R8G8B8A8_UNORM;
    case platform::DecodedLayout::Bgra8:
        return gpu::Format::B8G8R8A8_UNORM;
    case platform::DecodedLayout::Rgba16:
        return gpu::Format::R16G16B16A16_UNORM;
    default:
        return gpu::Format::UNKNOWN;
    }
}

} // namespace

HRESULT ReadWicMemory(const std::uint8_t* data, std::size_t size, ImageInfo* info, ImageSet& images) {
    // Freed before any check, so the early returns before allocation leave images empty. A decode
    // failure below frees it again.
    images.Free();
    if (!data)
        return E_INVALIDARG;
    if (size > kMaxImageFileBytes)
        return kResultFileTooLarge;

    platform::DecodedImageInfo decoded;
    if (HRESULT hr = platform::ProbeImage(data, size, decoded); Failed(hr))
        return hr;
    gpu::Format format = FormatOf(decoded.layout);
    if (format == gpu::Format::UNKNOWN)
        return kResultNotSupported;
    // The sRGB flag from the probe switches the chosen format to its sRGB form.
    if (decoded.srgb)
        format = MakeSrgb(format);

    if (HRESULT hr = images.Allocate2D(format, decoded.width, decoded.height, 1); Failed(hr))
        return hr;
    // Decoding writes into the first plane using its row pitch, bounded by the set's total byte
    // size.
    const ImagePlane& plane = *images.GetImages();
    if (HRESULT hr =
            platform::DecodeImage(data, size, decoded, plane.pixels, plane.rowPitch, images.GetByteSize());
        Failed(hr)) {
        images.Free();
        return hr;
    }
    // info is optional and is written only on success.
    if (info)
        *info = images.GetInfo();
    return S_OK;
}

HRESULT ReadWicFile(const std::wstring& fileName, ImageInfo* info, ImageSet& images) {
    return ReadImageFileWith(fileName, info, images, ReadWicMemory);
}

} // namespace tessera
