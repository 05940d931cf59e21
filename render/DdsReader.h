#pragma once
// DirectDraw Surface files, with the legacy header or the "DX10" extension header, into an ImageSet
// with every mip level, array item, cube face and volume slice. Results are codes; nothing throws.

#include "render/ImageSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessera {

// What a legacy pixel layout needs on the way in.
enum class DdsTreatment : std::uint8_t {
    None,
    Expand888,          // 24-bit BGR to RGBA, alpha 255
    Expand8332,         // 8:3:3:2 to RGBA
    Expand332,          // 3:3:2 to 5:6:5
    ExpandPalette,      // 8-bit index to the 32-bit palette entry
    ExpandPaletteAlpha, // 16-bit index and alpha to the palette entry with that alpha
    Expand44,           // 4-bit luminance and alpha to 4:4:4:4
    MakeOpaque,
    SwapRedBlue, // 10:10:10:2 with red in the low bits
    SwapBytes,   // UYVY to YUY2
};

struct DdsConversion {
    bool extensionHeader = false;
    DdsTreatment treatment = DdsTreatment::None;
};

// Checks and decodes the first bytes of a file (up to 148).
HRESULT DecodeDdsHeader(const std::uint8_t* data, std::size_t size, ImageInfo& info,
                        DdsConversion& conversion);

// Reads a whole file held in memory; on failure the set is empty and info untouched.
HRESULT ReadDdsMemory(const std::uint8_t* data, std::size_t size, ImageInfo* info, ImageSet& images);
HRESULT ReadDdsFile(const std::wstring& fileName, ImageInfo* info, ImageSet& images);

} // namespace tessera
