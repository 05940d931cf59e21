// Oversized and truncated headers must fail before the readers allocate for them. The global
// allocation functions are replaced here to record the largest request made while a probe is armed.

#include "render/DdsReader.h"
#include "render/TgaReader.h"
#include "render/WicReader.h"
#include "platform/ImageDecode.h"
#include "tests/render/ImageBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Shared by the replaced allocation functions and AllocationProbe; with one flag and one maximum,
// only one probe can usefully be armed at a time.
std::atomic<bool> g_Armed{false};
std::atomic<std::size_t> g_Largest{0};

// Raises g_Largest to size while armed. A failed compare_exchange_weak reloads seen with the
// current maximum, so the loop ends once the stored value is at least size, even if another thread
// stored a larger one first.
void Note(std::size_t size) {
    if (!g_Armed.load(std::memory_order_relaxed))
        return;
    std::size_t seen = g_Largest.load(std::memory_order_relaxed);
    while (size > seen && !g_Largest.compare_exchange_weak(seen, size)) {
    }
}

// Records the size as requested, before any rounding. Over-aligned requests use aligned_alloc,
// which needs a size that is a multiple of the alignment: 100 bytes at 64 become 128, and 0
// becomes 64. Plain requests of 0 become 1 so the call still returns a distinct pointer. Throwing
// forms raise bad_alloc on failure; nothrow forms return null.
void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    Note(size);
    void* p = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    } else {
        p = std::malloc(size == 0 ? 1 : size);
    }
    if (!p && !nothrow)
        throw std::bad_alloc();
    return p;
}

// Arms recording for its lifetime. The constructor clears the maximum before arming, so an earlier
// probe's value cannot carry over; the destructor disarms.
class AllocationProbe {
public:
    AllocationProbe() {
        g_Largest = 0;
        g_Armed = true;
    }
    ~AllocationProbe() { g_Armed = false; }
    std::size_t Largest() const { return g_Largest.load(); }
};

} // namespace

// Every form of global new is replaced, so no allocation misses Note; an alignment of 0 sends
// these through malloc.
void* operator new(std::size_t n) {
    return Allocate(n, 0, false);
}
void* operator new[](std::size_t n) {
    return Allocate(n, 0, false);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0, true);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0, true);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return Allocate(n, std::size_t(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return Allocate(n, std::size_t(a), false);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, std::size_t(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, std::size_t(a), true);
}
// Memory from both malloc and aligned_alloc is released with free, so every delete form, sized or
// aligned, ends the same way.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace tessera {
namespace {

using test::Bytes;

// 64 KiB is exactly the 128 x 128 x 4 pixel payload of the control test, so that test shows the
// probe can see a request of this size.
constexpr std::size_t kSmall = 64 * 1024;

using Reader = HRESULT (*)(const std::uint8_t*, std::size_t, ImageInfo*, ImageSet&);

struct Case {
    const char* what;
    Reader reader;
    Bytes file;
    HRESULT result;
};

// The probe is armed only around the reader call, so allocations made by the expectations are not
// counted. The reader must return the expected code, leave the set empty, and never ask for 64 KiB
// or more in one request.
void ExpectRefusedCheaply(const Case& c) {
    ImageSet set;
    HRESULT hr = S_OK;
    std::size_t largest = 0;
    {
        AllocationProbe probe;
        hr = c.reader(c.file.data(), c.file.size(), nullptr, set);
        largest = probe.Largest();
    }
    EXPECT_EQ(hr, c.result) << c.what;
    EXPECT_TRUE(set.IsEmpty()) << c.what;
    EXPECT_LT(largest, kSmall) << c.what;
}

// Control for the refusal tests: its 65,536 pixel bytes must reach the probe. If the replaced
// functions were bypassed, every refusal below would pass without proving anything.
TEST(ImageLimitsTest, TheProbeSeesPixelMemory) {
    test::DdsFields s;
    s.dx10 = true;
    s.width = s.height = 128;
    const Bytes file = test::Dds(s, Bytes(128 * 128 * 4, 0));
    ImageSet set;
    AllocationProbe probe;
    EXPECT_EQ(ReadDdsMemory(file.data(), file.size(), nullptr, set), S_OK);
    EXPECT_GE(probe.Largest(), 128u * 128u * 4u);
}

TEST(ImageLimitsTest, DdsHeadersThatPromiseTooMuch) {
    // Each header promises far more than its data bytes hold; the payload is 1 byte unless a case
    // passes another size.
    auto dx10 = [](auto edit, std::size_t data = 1) {
        test::DdsFields s;
        s.dx10 = true;
        edit(s);
        return test::Dds(s, Bytes(data, 0));
    };
    // E_FAIL cases stay within the size limits and must be refused because the data is short;
    // E_INVALIDARG cases break a limit and must be refused on the header alone.
    const Case cases[] = {
        {"16384 x 16384 of 128-bit texels in 149 bytes", ReadDdsMemory, dx10([](test::DdsFields& s) {
             s.format = 2;
             s.width = s.height = 16384;
         }),
         E_FAIL},
        {"a full mip chain of 2048 cubes", ReadDdsMemory, dx10([](test::DdsFields& s) {
             // 341 cubes are 2046 faces, under the 2049 items the later case rejects, so only the
             // missing data can refuse this file.
             s.width = s.height = 4096;
             s.miscFlag = 4;
             s.arraySize = 341;
         }),
         E_FAIL},
        {"a 2048 cubed volume", ReadDdsMemory, dx10([](test::DdsFields& s) {
             s.format = 2;
             s.dimension = 4;
             s.flags |= 0x800000;
             // 2048 cubed texels of 16 bytes would be 128 GiB.
             s.width = s.height = s.depth = 2048;
         }),
         E_FAIL},
        {"wider than the device", ReadDdsMemory, dx10([](test::DdsFields& s) { s.width = 16385; }),
         E_INVALIDARG},
        {"a volume deeper than the device", ReadDdsMemory, dx10([](test::DdsFields& s) {
             s.dimension = 4;
             s.flags |= 0x800000;
             s.width = s.height = 1;
             s.depth = 2049;
         }),
         E_INVALIDARG},
        {"more items than the device", ReadDdsMemory, dx10([](test::DdsFields& s) { s.arraySize = 2049; }),
         E_INVALIDARG},
        {"cube count that would wrap", ReadDdsMemory, dx10([](test::DdsFields& s) {
             s.miscFlag = 4;
             // Times 6 faces this is 12,884,901,888, which is 0 modulo 2^32, so a 32-bit product
             // would describe an empty array rather than an oversized one.
             s.arraySize = 0x80000000u;
         }),
         E_INVALIDARG},
        {"every width and height bit set", ReadDdsMemory,
         dx10([](test::DdsFields& s) { s.width = s.height = 0xFFFFFFFFu; }), E_INVALIDARG},
        {"mip count beyond the chain", ReadDdsMemory,
         dx10([](test::DdsFields& s) { s.mipCount = 0xFFFFFFFFu; }), E_INVALIDARG},
        {"legacy 24-bit source cut short", ReadDdsMemory,
         [] {
             // dx10 is left unset: a 24-bit header with no alpha mask, so 16384 x 16384 x 3
             // promises 805,306,368 bytes against 100.
             test::DdsFields s;
             s.bits = 24;
             s.masks[3] = 0;
             s.width = s.height = 16384;
             return test::Dds(s, Bytes(100, 0));
         }(),
         E_FAIL},
    };
    for (const Case& c : cases)
        ExpectRefusedCheaply(c);
}

TEST(ImageLimitsTest, TgaHeadersThatPromiseTooMuch) {
    auto tga = [](std::uint8_t type, std::uint16_t w, std::uint16_t h, std::size_t data) {
        test::TgaFields s;
        s.imageType = type;
        s.width = w;
        s.height = h;
        return test::Tga(s, Bytes(data, 0));
    };
    // Both 16384-square files are within the limit and fail on their 10 data bytes, raw and
    // run-length alike; 65535 square breaks the limit and fails on the header.
    const Case cases[] = {
        {"16384 square raw in 10 bytes", ReadTgaMemory, tga(2, 16384, 16384, 10), E_FAIL},
        {"16384 square run-length in 10 bytes", ReadTgaMemory, tga(10, 16384, 16384, 10), E_FAIL},
        {"65535 square", ReadTgaMemory, tga(2, 65535, 65535, 10), E_INVALIDARG},
    };
    for (const Case& c : cases)
        ExpectRefusedCheaply(c);
}

TEST(ImageLimitsTest, StillImagesThatPromiseTooMuch) {
    test::PngFields big;
    big.width = big.height = 16384;
    test::PngFields wide = big;
    // 400,000 bytes give all 100,000 texels 4 bytes each, so only the width limit can refuse this
    // file.
    wide.width = 100000;
    wide.height = 1;
    const Case cases[] = {
        {"16384 square PNG of a few bytes", ReadWicMemory, test::Png(big, {Bytes(8, 0)}),
         platform::kDecodeBadHeader},
        {"PNG wider than the device", ReadWicMemory, test::Png(wide, {Bytes(400000, 0)}), E_INVALIDARG},
        {"16384 square bitmap of a few bytes", ReadWicMemory,
         [] {
             // A valid 1 x 1 bitmap is patched at offsets 18 and 22, where the standard BMP info
             // header keeps width and height, so it now claims 16384 square over 4 bytes of
             // pixels.
             Bytes b = test::Bmp(1, 1, 32, {Bytes(4, 0)});
             test::Put32(b, 18, 16384);
             test::Put32(b, 22, 16384);
             return b;
         }(),
         platform::kDecodeBadImage},
    };
    for (const Case& c : cases)
        ExpectRefusedCheaply(c);
}

} // namespace
} // namespace tessera
