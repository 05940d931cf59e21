#pragma once
// Textures and shader views made from an image set's planes, with every subresource filled.
// Results are codes; nothing throws. A format the device cannot hold is refused by the device.

#include "platform/gpu/GpuDevice.h"
#include "render/ImageSet.h"

#include <cstddef>
#include <memory>

namespace tessera {

HRESULT CreateTextureFromImages(gpu::Device* device, const ImagePlane* images, std::size_t imageCount,
                                const ImageInfo& info, std::shared_ptr<gpu::Texture>* texture);

HRESULT CreateShaderResourceView(gpu::Device* device, const ImagePlane* images, std::size_t imageCount,
                                 const ImageInfo& info, std::shared_ptr<gpu::ShaderView>* view);

} // namespace tessera
