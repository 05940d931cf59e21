#pragma once
// Still images (PNG, BMP, GIF's first frame) into an ImageSet of one 2D image in a format the
// device samples, sRGB where the file says so. Results are codes; nothing throws.

#include "render/ImageSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessera {

// Reads a whole file held in memory; on failure the set is empty and info untouched.
HRESULT ReadWicMemory(const std::uint8_t* data, std::size_t size, ImageInfo* info, ImageSet& images);
HRESULT ReadWicFile(const std::wstring& fileName, ImageInfo* info, ImageSet& images);

} // namespace tessera
