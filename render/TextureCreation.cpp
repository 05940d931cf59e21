/*
 * Turns the planes of a decoded image set into a GPU texture and then a shader view over it. The
 * gather helpers walk the planes in the order the device takes subresources, checking each one's
 * index, format, pixel pointer and pitches before adding a SubresourceData entry.
 * CreateTextureFromImages builds the texture description that matches the image dimension.
 * CreateShaderResourceView chooses the view dimension from the image dimension, the cube flag and
 * the array size.
 */
#include "render/TextureCreation.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessera {

namespace {

// The device takes 32-bit pitches; a plane whose pitches do not fit is beyond any texture it makes.
bool ToSubresource(const ImagePlane& plane, gpu::SubresourceData& data) {
    // Pitches too large for 32 bits fail the plane rather than being truncated.
    if (plane.rowPitch > UINT32_MAX || plane.slicePitch > UINT32_MAX)
        return false;
    data.data = plane.pixels;
    data.rowPitch = static_cast<std::uint32_t>(plane.rowPitch);
    data.slicePitch = static_cast<std::uint32_t>(plane.slicePitch);
    return true;
}

HRESULT GatherArrayPlanes(const ImagePlane* images, std::size_t imageCount, const ImageInfo& info,
                          std::vector<gpu::SubresourceData>& data) {
    // Entries go item by item with mip levels inner: item 0 levels 0..n-1, then item 1, and so on.
    // A cube map's faces count as items, so 6 faces with 3 levels give 18 entries.
    for (std::uint32_t item = 0; item < info.arraySize; ++item) {
        for (std::uint32_t level = 0; level < info.mipLevels; ++level) {
            const std::size_t index = ComputeImageIndex(info, level, item, 0);
            // When the set has fewer planes than info describes, this check turns the shortfall
            // into failure instead of a read past the end.
            if (index >= imageCount)
                return E_FAIL;
            const ImagePlane& plane = images[index];
            if (plane.format != info.format)
                return E_FAIL;
            if (!plane.pixels)
                return E_POINTER;
            gpu::SubresourceData subresource;
            if (!ToSubresource(plane, subresource))
                return E_INVALIDARG;
            data.push_back(subresource);
        }
    }
    return S_OK;
}

HRESULT GatherVolumePlanes(const ImagePlane* images, std::size_t imageCount, const ImageInfo& info,
                           std::vector<gpu::SubresourceData>& data) {
    if (info.depth == 0)
        return E_INVALIDARG;
    // A volume texture takes one array item only.
    if (info.arraySize > 1)
        return kResultNotSupported;
    // The slice count halves at each level but never drops below 1: a depth of 5 gives 5, 2, 1, 1.
    std::uint32_t depth = info.depth;
    for (std::uint32_t level = 0; level < info.mipLevels; ++level) {
        const std::size_t index = ComputeImageIndex(info, level, 0, 0);
        if (index >= imageCount)
            return E_FAIL;
        const ImagePlane& first = images[index];
        if (first.format != info.format)
            return E_FAIL;
        if (!first.pixels)
            return E_POINTER;
        // The device reads a level's slices as one block, so they must follow each other exactly.
        const ImagePlane* previous = &first;
        for (std::uint32_t slice = 1; slice < depth; ++slice) {
            const std::size_t next = ComputeImageIndex(info, level, 0, slice);
            if (next >= imageCount)
                return E_FAIL;
            const ImagePlane& plane = images[next];
            if (!plane.pixels)
                return E_POINTER;
            // Each slice must start exactly one slice pitch after the one before it and match the
            // first slice's format and pitches. Only the first slice's pointer is handed to the
            // device.
            if (plane.pixels != previous->pixels + previous->slicePitch || plane.format != first.format ||
                plane.rowPitch != first.rowPitch || plane.slicePitch != first.slicePitch)
                return E_FAIL;
            previous = &plane;
        }
        gpu::SubresourceData subresource;
        if (!ToSubresource(first, subresource))
            return E_INVALIDARG;
        data.push_back(subresource);
        depth = std::max(1u, depth / 2);
    }
    return S_OK;
}

} // namespace

HRESULT CreateTextureFromImages(gpu::Device* device, const ImagePlane* images, std::size_t imageCount,
                                const ImageInfo& info, std::shared_ptr<gpu::Texture>* texture) {
    if (!device || !images || imageCount == 0 || !texture)
        return E_INVALIDARG;
    // The output is cleared only after the argument check, so a null argument leaves *texture as
    // it was; every later failure returns it empty.
    texture->reset();
    if (info.mipLevels == 0 || info.arraySize == 0)
        return E_INVALIDARG;

    std::vector<gpu::SubresourceData> data;
    HRESULT hr = S_OK;
    switch (info.dimension) {
    case ImageDimension::Texture1D:
    case ImageDimension::Texture2D:
        hr = GatherArrayPlanes(images, imageCount, info, data);
        break;
    case ImageDimension::Texture3D:
        hr = GatherVolumePlanes(images, imageCount, info, data);
        break;
    // An unknown dimension gathers nothing and is refused by the second switch.
    default:
        break;
    }
    if (Failed(hr))
        return hr;

    switch (info.dimension) {
    case ImageDimension::Texture1D: {
        gpu::Texture1DDesc desc;
        desc.width = info.width;
        desc.mipLevels = info.mipLevels;
        desc.arraySize = info.arraySize;
        desc.format = info.format;
        desc.usage = gpu::Usage::Default;
        desc.bindFlags = gpu::BindFlag::ShaderResource;
        // data holds mipLevels times arraySize entries, in the order they were gathered.
        return device->CreateTexture1D(desc, data.data(), texture);
    }
    case ImageDimension::Texture2D: {
        gpu::Texture2DDesc desc;
        desc.width = info.width;
        desc.height = info.height;
        desc.mipLevels = info.mipLevels;
        desc.arraySize = info.arraySize;
        desc.format = info.format;
        desc.sampleCount = 1;
        desc.sampleQuality = 0;
        desc.usage = gpu::Usage::Default;
        desc.bindFlags = gpu::BindFlag::ShaderResource;
        // A cube map stays a 2D array texture and is marked with the cube flag.
        desc.miscFlags = info.IsCubeMap() ? gpu::MiscFlag::TextureCube : 0;
        return device->CreateTexture2D(desc, data.data(), texture);
    }
    case ImageDimension::Texture3D: {
        gpu::Texture3DDesc desc;
        desc.width = info.width;
        desc.height = info.height;
        desc.depth = info.depth;
        desc.mipLevels = info.mipLevels;
        desc.format = info.format;
        desc.usage = gpu::Usage::Default;
        desc.bindFlags = gpu::BindFlag::ShaderResource;
        return device->CreateTexture3D(desc, data.data(), texture);
    }
    default:
        return E_FAIL;
    }
}

HRESULT CreateShaderResourceView(gpu::Device* device, const ImagePlane* images, std::size_t imageCount,
                                 const ImageInfo& info, std::shared_ptr<gpu::ShaderView>* view) {
    if (!view)
        return E_INVALIDARG;
    // The view is emptied before anything else, so every failure below returns it empty.
    view->reset();
    // The view keeps the only reference to the texture once this returns.
    std::shared_ptr<gpu::Texture> texture;
    if (HRESULT hr = CreateTextureFromImages(device, images, imageCount, info, &texture); Failed(hr))
        return hr;

    gpu::ShaderViewDesc desc;
    desc.format = info.format;
    desc.mostDetailedMip = 0;
    desc.mipLevels = info.mipLevels;
    desc.firstArraySlice = 0;
    switch (info.dimension) {
    case ImageDimension::Texture1D:
        desc.dimension =
            info.arraySize <= 1 ? gpu::ViewDimension::Texture1D : gpu::ViewDimension::Texture1DArray;
        desc.arraySize = info.arraySize;
        break;
    case ImageDimension::Texture2D:
        if (info.IsCubeMap()) {
            desc.dimension =
                info.arraySize <= 6 ? gpu::ViewDimension::TextureCube : gpu::ViewDimension::TextureCubeArray;
            // arraySize counts faces, while the view counts cubes: 12 faces exceed 6, so they give
            // a TextureCubeArray of 2.
            desc.arraySize = info.arraySize / 6;
        } else {
            desc.dimension =
                info.arraySize <= 1 ? gpu::ViewDimension::Texture2D : gpu::ViewDimension::Texture2DArray;
            desc.arraySize = info.arraySize;
        }
        break;
    case ImageDimension::Texture3D:
        desc.dimension = gpu::ViewDimension::Texture3D;
        // A volume is a single item, whatever arraySize holds.
        desc.arraySize = 1;
        break;
    default:
        return E_FAIL;
    }
    return device->CreateShaderView(texture.get(), &desc, view);
}

} // namespace tessera
