/*
 * Tests the reader that decodes image bytes, from memory or from a file, into an ImageSet plus
 * ImageInfo. PNG and bitmap files are built in memory by the test helpers from fields and pixel
 * rows. Each case checks the GPU format chosen and the exact bytes written. Failing inputs are
 * checked for their HRESULT and for leaving the set empty. Fixture files under the source tree
 * cover interlacing and multi-frame GIFs.
 */
#include "render/WicReader.h"

#include "platform/ImageDecode.h"
#include "tests/render/ImageBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tessera {
namespace {

using test::Bytes;
using test::Png;
using test::PngFields;

// Puts the reader's arguments in the order the tests use; info may be left null when only the
// result matters.
HRESULT Read(const Bytes& file, ImageSet& set, ImageInfo* info = nullptr) {
    return ReadWicMemory(file.data(), file.size(), info, set);
}

// Copies GetByteSize bytes from the set's pixel pointer, so each case compares against a plain
// byte vector.
Bytes Pixels(const ImageSet& set) {
    return Bytes(set.GetPixels(), set.GetPixels() + set.GetByteSize());
}

// colorType uses the PNG numbering (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA); images
// are 2 by 2 unless sizes are given.
PngFields Fields(std::uint8_t colorType, std::uint8_t bitDepth, std::uint32_t w = 2, std::uint32_t h = 2) {
    PngFields s;
    s.colorType = colorType;
    s.bitDepth = bitDepth;
    s.width = w;
    s.height = h;
    return s;
}

PngFields WithSrgb(PngFields s) {
    s.srgb = true;
    return s;
}

// Two rows of two pixels: red opaque and green at alpha 128, then blue opaque and white at alpha
// 0; the RGB rows hold the same colors without alpha.
const std::vector<Bytes> kRgbaRows = {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 255, 255, 255, 255, 0}};
const std::vector<Bytes> kRgbRows = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};

// An 8-bit palette of two entries, (10, 20, 30) and (40, 50, 60), which the index rows {0, 1}, {1,
// 0} pick from.
PngFields Palette(bool srgb) {
    PngFields s = Fields(3, 8);
    s.palette = {10, 20, 30, 40, 50, 60};
    s.srgb = srgb;
    return s;
}

TEST(WicReaderTest, PngLayoutsGiveTheirFormats) {
    struct Case {
        const char* what;
        Bytes file;
        gpu::Format format;
        Bytes pixels;
    };
    PngFields paletteAlpha = Palette(false);
    // A single transparency entry gives alpha 0x40 to palette index 0 only; index 1 keeps 255.
    paletteAlpha.transparency = {0x40};
    PngFields gammaOnly = Fields(2, 8);
    gammaOnly.gamma = true;
    // Worked cases: the 1-bit row 0xA5 is 1010 0101, read high bit first, giving 255, 0, 255, 0,
    // 0, 255, 0, 255; PNG stores 16-bit samples big-endian, so 0x1234 comes out as 0x34, 0x12.
    const Case cases[] = {
        {"RGBA comes out in blue-green-red order",
         Png(Fields(6, 8), kRgbaRows),
         gpu::Format::B8G8R8A8_UNORM,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255, 255, 255, 255, 0}},
        {"RGBA with an sRGB chunk",
         Png(WithSrgb(Fields(6, 8)), kRgbaRows),
         gpu::Format::B8G8R8A8_UNORM_SRGB,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255, 255, 255, 255, 0}},
        {"RGB gains alpha 255",
         Png(Fields(2, 8), kRgbRows),
         gpu::Format::R8G8B8A8_UNORM,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
        {"RGB with an sRGB chunk",
         Png(WithSrgb(Fields(2, 8)), kRgbRows),
         gpu::Format::R8G8B8A8_UNORM_SRGB,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
        {"a gamma chunk alone is not sRGB",
         Png(gammaOnly, kRgbRows),
         gpu::Format::R8G8B8A8_UNORM,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
        {"palette",
         Png(Palette(false), {{0, 1}, {1, 0}}),
         gpu::Format::R8G8B8A8_UNORM,
         {10, 20, 30, 255, 40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 255}},
        {"palette with an sRGB chunk",
         Png(Palette(true), {{0, 1}, {1, 0}}),
         gpu::Format::R8G8B8A8_UNORM_SRGB,
         {10, 20, 30, 255, 40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 255}},
        {"palette with transparency",
         Png(paletteAlpha, {{0, 1}, {1, 0}}),
         gpu::Format::R8G8B8A8_UNORM,
         {10, 20, 30, 0x40, 40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 0x40}},
        {"black and white widens to 8 bits",
         Png(Fields(0, 1, 8, 1), {{0xA5}}),
         gpu::Format::R8_UNORM,
         {255, 0, 255, 0, 0, 255, 0, 255}},
        {"grey", Png(Fields(0, 8, 2, 1), {{7, 9}}), gpu::Format::R8_UNORM, {7, 9}},
        {"16-bit grey, little-endian",
         Png(Fields(0, 16, 2, 1), {{0x12, 0x34, 0xAB, 0xCD}}),
         gpu::Format::R16_UNORM,
         {0x34, 0x12, 0xCD, 0xAB}},
        {"16-bit grey with an sRGB chunk stays",
         Png(WithSrgb(Fields(0, 16, 1, 1)), {{0x12, 0x34}}),
         gpu::Format::R16_UNORM,
         {0x34, 0x12}},
        {"grey and alpha", Png(Fields(4, 8, 1, 1), {{9, 200}}), gpu::Format::B8G8R8A8_UNORM, {9, 9, 9, 200}},
        {"16-bit RGB",
         Png(Fields(2, 16, 1, 1), {{1, 2, 3, 4, 5, 6}}),
         gpu::Format::R16G16B16A16_UNORM,
         {2, 1, 4, 3, 6, 5, 255, 255}},
    };
    // A failed decode ends the test at its ASSERT, so no later check reads a half-filled set;
    // every message names its case.
    for (const Case& c : cases) {
        ImageSet set;
        ImageInfo info;
        ASSERT_EQ(Read(c.file, set, &info), S_OK) << c.what;
        EXPECT_EQ(info.format, c.format) << c.what;
        EXPECT_EQ(info.mipLevels, 1u) << c.what;
        EXPECT_EQ(info.arraySize, 1u) << c.what;
        EXPECT_EQ(Pixels(set), c.pixels) << c.what;
    }
}

TEST(WicReaderTest, BitmapsComeOutTopRowFirst) {
    // Rows given top first, blue-green-red; stored bottom-up, or top-down under a negative height.
    const std::vector<Bytes> rows = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
    ImageSet set;
    ImageInfo info;
    // The same set and info are reused, and the second read's pixels equal just the new image, so
    // a read replaces what the set held.
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        ASSERT_EQ(Read(test::Bmp(2, 2, 24, rows, topDown), set, &info), S_OK);
        EXPECT_EQ(info.format, gpu::Format::R8G8B8A8_UNORM);
        EXPECT_EQ(info.width, 2u);
        EXPECT_EQ(info.height, 2u);
        EXPECT_EQ(Pixels(set), (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
    }

    // The fourth byte of a plain 32-bit bitmap is padding, whatever it holds.
    const Bytes bmp32 = test::Bmp(2, 1, 32, {{1, 2, 3, 0, 4, 5, 6, 7}});
    ASSERT_EQ(Read(bmp32, set, &info), S_OK);
    EXPECT_EQ(info.format, gpu::Format::R8G8B8A8_UNORM);
    EXPECT_EQ(Pixels(set), (Bytes{3, 2, 1, 255, 6, 5, 4, 255}));
}

TEST(WicReaderTest, BadFilesFailCleanly) {
    struct Case {
        const char* what;
        Bytes file;
        HRESULT result;
    };
    Bytes cutPng = Png(Fields(6, 8), kRgbaRows);
    // Dropping the last 30 bytes cuts into the image data; keeping 20 bytes stops inside IHDR,
    // which begins after the 8-byte signature and its own 8-byte length and type.
    cutPng.resize(cutPng.size() - 30);
    Bytes cutHeader = cutPng;
    cutHeader.resize(20);
    Bytes cutBmp = test::Bmp(4, 4, 24, {{}, {}, {}, {}});
    cutBmp.resize(cutBmp.size() - 10);
    const Case cases[] = {
        {"empty", Bytes{}, platform::kDecodeNoCodec},
        {"not an image", Bytes(64, 'x'), platform::kDecodeNoCodec},
        {"PNG cut in its image data", cutPng, platform::kDecodeBadImage},
        {"PNG cut in its header", cutHeader, platform::kDecodeBadHeader},
        {"bitmap short of its rows", cutBmp, platform::kDecodeBadImage},
        {"bitmap wider than the device", test::Bmp(16385, 1, 8, {Bytes(16385, 0)}), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        ImageSet set;
        // An empty vector's data() may be null, so the empty case passes a real address with
        // length zero, testing the length rather than a null pointer.
        static const std::uint8_t none = 0;
        EXPECT_EQ(ReadWicMemory(c.file.empty() ? &none : c.file.data(), c.file.size(), nullptr, set),
                  c.result)
            << c.what;
        EXPECT_TRUE(set.IsEmpty()) << c.what;
    }
}

// Inputs the fuzzer found; each once broke a decoder.
TEST(WicReaderTest, FoundInputsFailCleanly) {
    struct Case {
        const char* file;
        HRESULT result;
    };
    const Case cases[] = {
        {"huffman_table_overflow.jpg", platform::kDecodeNoCodec},
        {"negative_compression.bmp", platform::kDecodeBadImage},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path =
            std::filesystem::path(MORROWGATE_SOURCE_DIR) / "tests/render/fixtures" / c.file;
        // A missing fixture fails here instead of showing up as a file-not-found result from the
        // reader.
        ASSERT_TRUE(std::filesystem::exists(path)) << c.file;
        ImageSet set;
        EXPECT_EQ(ReadWicFile(path.wstring(), nullptr, set), c.result) << c.file;
        EXPECT_TRUE(set.IsEmpty()) << c.file;
    }
}

TEST(WicReaderTest, InterlacedPngsAndTheFirstFrameOfAGif) {
    struct Case {
        const char* file;
        gpu::Format format;
        Bytes pixels;
    };
    const Case cases[] = {
        // Adam7: red, clear, green / clear, blue, clear / white, clear, half-transparent black.
        {"interlaced.png", gpu::Format::B8G8R8A8_UNORM,
         [] {
             // The BGRA bytes of the 3 by 3 image, one row per statement, joined in a lambda that
             // is called at once so the case stays a single initializer.
             Bytes rows = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255};
             test::Append(rows, {0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0});
             test::Append(rows, {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 127});
             return rows;
         }()},
        // Red, then blue: only the first frame is read.
        {"two_frames.gif", gpu::Format::R8G8B8A8_UNORM, {255, 0, 0, 255, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path =
            std::filesystem::path(MORROWGATE_SOURCE_DIR) / "tests/render/fixtures" / c.file;
        ImageSet set;
        ImageInfo info;
        ASSERT_EQ(ReadWicFile(path.wstring(), &info, set), S_OK) << c.file;
        EXPECT_EQ(info.format, c.format) << c.file;
        EXPECT_EQ(Pixels(set), c.pixels) << c.file;
    }
}

TEST(WicReaderTest, ReadsFiles) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "wic_reader_test.png";
    const Bytes file = Png(Fields(6, 8), kRgbaRows);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // ReadWicFile opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    ImageSet set;
    ImageInfo info;
    EXPECT_EQ(ReadWicFile(path.wstring(), &info, set), S_OK);
    EXPECT_EQ(info.format, gpu::Format::B8G8R8A8_UNORM);
    std::filesystem::remove(path);
    // With the file removed, the reader returns the Win32 file-not-found code converted to an
    // HRESULT.
    EXPECT_EQ(ReadWicFile(path.wstring(), &info, set), HresultFromWin32(ERROR_FILE_NOT_FOUND));
}

} // namespace
} // namespace tessera
