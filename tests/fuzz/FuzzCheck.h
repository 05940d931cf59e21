#pragma once
// What every successful read must hold, checked on each fuzz input: planes lie inside the pixel
// memory and the description returned is the set's own. A violation stops the fuzzer as a finding.

#include "render/ImageSet.h"

#include <cstdint>

namespace tessera::fuzz {

inline void CheckImageSet(const ImageSet& set, const ImageInfo& info) {
    if (set.IsEmpty())
        __builtin_trap();
    const ImageInfo& own = set.GetInfo();
    if (own.width != info.width || own.height != info.height || own.format != info.format ||
        own.mipLevels != info.mipLevels || own.arraySize != info.arraySize)
        __builtin_trap();
    const std::uint8_t* begin = set.GetPixels();
    const std::uint8_t* end = begin + set.GetByteSize();
    unsigned sum = 0;
    for (std::size_t i = 0; i < set.GetImageCount(); ++i) {
        const ImagePlane& plane = set.GetImages()[i];
        if (plane.pixels < begin || plane.pixels > end ||
            plane.slicePitch > std::size_t(end - plane.pixels) || plane.rowPitch > plane.slicePitch)
            __builtin_trap();
    }
    // Touch every byte so the sanitizers see any use of memory that was never written.
    for (const std::uint8_t* p = begin; p < end; ++p)
        sum += *p;
    if (sum == 0xFFFFFFFFu)
        __builtin_trap();
}

} // namespace tessera::fuzz
