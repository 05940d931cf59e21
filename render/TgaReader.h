#pragma once
// Truevision TGA files (raw and run-length true colour of 16, 24 and 32 bits, 8-bit greyscale) into an
// ImageSet of one 2D image, top row first, left to right. Results are codes; nothing throws.

#include "render/ImageSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessera {

struct TgaConversion {
    bool expand = false; // 24-bit source
    bool rightToLeft = false;
    bool topToBottom = false;
    bool runLength = false;
};

constexpr std::size_t kTgaHeaderBytes = 18;

HRESULT DecodeTgaHeader(const std::uint8_t* data, std::size_t size, ImageInfo& info, std::size_t& dataOffset,
                        TgaConversion& conversion);

// Reads a whole file held in memory; on failure the set is empty and info untouched.
HRESULT ReadTgaMemory(const std::uint8_t* data, std::size_t size, ImageInfo* info, ImageSet& images);
HRESULT ReadTgaFile(const std::wstring& fileName, ImageInfo* info, ImageSet& images);

} // namespace tessera
