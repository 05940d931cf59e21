/*
 * Tests ReadTgaMemory on TGA files assembled byte by byte with test::Tga. Successful reads must
 * report the format, one mip level and Texture2D, and give pixels top row first. The tests also
 * check that an ID field is skipped and that each kind of bad input returns its own code. Every
 * failure must leave the ImageSet empty and the ImageInfo unchanged, even when the set held an
 * earlier image.
 */
#include "render/TgaReader.h"

#include "tests/render/ImageBytes.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

using test::Bytes;
using test::Tga;
using test::TgaFields;

// Puts the test's arguments into ReadTgaMemory's order; info is optional.
HRESULT Read(const Bytes& file, ImageSet& set, ImageInfo* info = nullptr) {
    return ReadTgaMemory(file.data(), file.size(), info, set);
}

// Copies the set's pixel bytes so whole images compare with one EXPECT_EQ.
Bytes Pixels(const ImageSet& set) {
    return Bytes(set.GetPixels(), set.GetPixels() + set.GetByteSize());
}

// In the descriptor, 0x20 means top row first, 0x10 means right to left, and 0x40 asks for
// interleaving. 0 means bottom row first, left to right.
TgaFields Fields(std::uint8_t type, std::uint8_t bits, std::uint16_t w, std::uint16_t h,
                 std::uint8_t descriptor = 0) {
    TgaFields s;
    s.imageType = type;
    s.bits = bits;
    s.width = w;
    s.height = h;
    s.descriptor = descriptor;
    return s;
}

TEST(TgaReaderTest, StorageOrdersAndConversions) {
    // Traced examples. A 32-bit file whose alphas are all 0 becomes opaque, but one nonzero alpha
    // keeps every stored alpha. 16-bit 0x1234 with bit 15 clear becomes 0x9234, stored as bytes
    // 0x34 and 0x92. In run-length data, a header with the high bit set repeats one texel (low
    // bits + 1) times, so 0x82 gives 3. A header without it gives (low bits + 1) raw texels, so
    // 0x00 gives 1.
    struct Case {
        const char* what;
        Bytes file;
        gpu::Format format;
        Bytes pixels; // top row first
    };
    // Stored texels are blue, green, red(, alpha).
    const Case cases[] = {
        {"32-bit bottom-up with all alpha 0 becomes opaque",
         Tga(Fields(2, 32, 2, 2), {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}),
         gpu::Format::R8G8B8A8_UNORM,
         {9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
        {"32-bit with one alpha of 1 keeps every alpha",
         Tga(Fields(2, 32, 2, 1, 0x20), {1, 2, 3, 0, 4, 5, 6, 1}),
         gpu::Format::R8G8B8A8_UNORM,
         {3, 2, 1, 0, 6, 5, 4, 1}},
        {"24-bit bottom-up: first stored row at the bottom, alpha 255",
         Tga(Fields(2, 24, 1, 2), {1, 2, 3, 4, 5, 6}),
         gpu::Format::R8G8B8A8_UNORM,
         {6, 5, 4, 255, 3, 2, 1, 255}},
        {"right to left, top to bottom",
         Tga(Fields(3, 8, 3, 2, 0x30), {1, 2, 3, 4, 5, 6}),
         gpu::Format::R8_UNORM,
         {3, 2, 1, 6, 5, 4}},
        {"right to left, bottom up",
         Tga(Fields(3, 8, 2, 2, 0x10), {1, 2, 3, 4}),
         gpu::Format::R8_UNORM,
         {4, 3, 2, 1}},
        {"16-bit without alpha bits gets bit 15",
         Tga(Fields(2, 16, 2, 1, 0x20), {0x34, 0x12, 0x78, 0x56}),
         gpu::Format::B5G5R5A1_UNORM,
         {0x34, 0x92, 0x78, 0xD6}},
        {"16-bit with an alpha bit kept as stored",
         Tga(Fields(2, 16, 2, 1, 0x20), {0x34, 0x92, 0x78, 0x56}),
         gpu::Format::B5G5R5A1_UNORM,
         {0x34, 0x92, 0x78, 0x56}},
        {"bytes after the last texel are ignored",
         Tga(Fields(3, 8, 2, 1, 0x20), {1, 2, 3, 4}),
         gpu::Format::R8_UNORM,
         {1, 2}},
        // A run of 3 and a raw packet of 1 fill row 0; a run of 4 fills row 1.
        {"run-length rows",
         Tga(Fields(11, 8, 4, 2, 0x20), {0x82, 7, 0x00, 9, 0x83, 5}),
         gpu::Format::R8_UNORM,
         {7, 7, 7, 9, 5, 5, 5, 5}},
        {"run-length 24-bit bottom-up",
         Tga(Fields(10, 24, 2, 2), {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
         gpu::Format::R8G8B8A8_UNORM,
         {6, 5, 4, 255, 9, 8, 7, 255, 3, 2, 1, 255, 3, 2, 1, 255}},
    };
    // Each case starts with a new set and info, so one case's output cannot carry over into the
    // next.
    for (const Case& c : cases) {
        ImageSet set;
        ImageInfo info;
        ASSERT_EQ(Read(c.file, set, &info), S_OK) << c.what;
        EXPECT_EQ(info.format, c.format) << c.what;
        EXPECT_EQ(info.mipLevels, 1u) << c.what;
        EXPECT_EQ(info.dimension, ImageDimension::Texture2D) << c.what;
        EXPECT_EQ(Pixels(set), c.pixels) << c.what;
    }
}

TEST(TgaReaderTest, IdFieldIsSkipped) {
    // 20 ID bytes follow the 18-byte header, so the pixels start at offset 38 and the file is 40
    // bytes.
    TgaFields s = Fields(3, 8, 2, 1, 0x20);
    s.idLength = 20;
    const Bytes file = Tga(s, {11, 22});
    ASSERT_EQ(file.size(), 40u);
    ImageSet set;
    ASSERT_EQ(Read(file, set), S_OK);
    EXPECT_EQ(Pixels(set), (Bytes{11, 22}));

    // An ID field reaching the end leaves no pixels; one beyond it must not wrap.
    Bytes cut = file;
    cut.resize(38);
    // Cut to 38 bytes, the ID field ends exactly at the end of the file and leaves no pixels.
    EXPECT_EQ(Read(cut, set), E_FAIL);
    cut.resize(30);
    // Cut to 30 bytes, the ID field would end at 38, past the end; a subtraction that wrapped
    // around would give a huge remaining size instead of a failure.
    EXPECT_EQ(Read(cut, set), E_FAIL);
    // The set held the earlier good image, so a failed read empties it.
    EXPECT_TRUE(set.IsEmpty());
}

TEST(TgaReaderTest, FailuresGiveTheirCodes) {
    struct Case {
        const char* what;
        Bytes file;
        HRESULT result;
    };
    // Colour-mapped input is refused whether the map shows in the map type or only in the map
    // length.
    TgaFields colorMap = Fields(1, 8, 2, 2);
    colorMap.colorMapType = 1;
    TgaFields mapLength = Fields(2, 32, 2, 2);
    mapLength.colorMapLength = 4;
    // The header is 18 bytes, so 17 bytes are too short. A 2x2 32-bit image needs 16 bytes, so 15
    // fail, and a 24-bit one needs 12, so 11 fail. Run and raw packets may not run past the end of
    // a row: 0x82 repeats 3 texels and 0x02 gives 3 raw ones in a row only 2 wide. A width of
    // 16385 is rejected with E_INVALIDARG.
    const Case cases[] = {
        {"shorter than a header", Bytes(17, 0), E_FAIL},
        {"colour-mapped", Tga(colorMap, Bytes(4, 0)), kResultNotSupported},
        {"colour-map length", Tga(mapLength, Bytes(16, 0)), kResultNotSupported},
        {"interleaved", Tga(Fields(2, 32, 2, 2, 0x40), Bytes(16, 0)), kResultNotSupported},
        {"zero width", Tga(Fields(2, 32, 0, 2), Bytes(16, 0)), kResultInvalidData},
        {"type 0", Tga(Fields(0, 32, 2, 2), Bytes(16, 0)), kResultNotSupported},
        {"type 1", Tga(Fields(1, 8, 2, 2), Bytes(4, 0)), kResultNotSupported},
        {"type 9", Tga(Fields(9, 8, 2, 2), Bytes(4, 0)), kResultNotSupported},
        {"type 5", Tga(Fields(5, 8, 2, 2), Bytes(4, 0)), kResultInvalidData},
        {"type 12", Tga(Fields(12, 8, 2, 2), Bytes(4, 0)), kResultInvalidData},
        {"16-bit greyscale", Tga(Fields(3, 16, 2, 2), Bytes(8, 0)), kResultNotSupported},
        {"15-bit true colour", Tga(Fields(2, 15, 2, 2), Bytes(8, 0)), E_INVALIDARG},
        {"header only", Tga(Fields(2, 32, 2, 2), {}), E_FAIL},
        {"one byte short of the image", Tga(Fields(2, 32, 2, 2, 0x20), Bytes(15, 0)), E_FAIL},
        {"24-bit one byte short", Tga(Fields(2, 24, 2, 2), Bytes(11, 0)), E_FAIL},
        {"run packet crossing the end of a row", Tga(Fields(11, 8, 2, 2), {0x82, 1, 0x80, 2}), E_FAIL},
        {"raw packet crossing the end of a row", Tga(Fields(11, 8, 2, 2), {0x02, 1, 2, 3, 0x80, 4}), E_FAIL},
        {"run-length data ending early", Tga(Fields(11, 8, 2, 2), {0x81, 1, 0x80}), E_FAIL},
        {"run packet without its texel", Tga(Fields(10, 32, 1, 2), {0x80, 1, 2, 3, 4, 0x80, 1, 2}), E_FAIL},
        {"wider than the device", Tga(Fields(2, 32, 16385, 1), Bytes(4 * 16385, 0)), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        ImageSet set;
        ImageInfo info;
        // 99 marks info untouched; any write to it by a failing read shows up in the last check.
        info.width = 99;
        EXPECT_EQ(Read(c.file, set, &info), c.result) << c.what;
        EXPECT_TRUE(set.IsEmpty()) << c.what;
        EXPECT_EQ(info.width, 99u) << c.what;
    }
}

} // namespace
} // namespace tessera
