/*
 * Fuzzes the WIC image reader: a successful read must pass the shared image-set checks, and a
 * failed one must leave the set empty.
 */
#include "render/WicReader.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With zero size the reader gets the address of this static byte instead of data.
    static const std::uint8_t kEmpty = 0;
    tessera::ImageSet set;
    tessera::ImageInfo info;
    if (tessera::Succeeded(tessera::ReadWicMemory(size ? data : &kEmpty, size, &info, set)))
        tessera::fuzz::CheckImageSet(set, info);
    else if (!set.IsEmpty())
        __builtin_trap();
    return 0;
}
