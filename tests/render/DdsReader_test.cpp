/*
 * Tests the DDS reader on files built in memory by the test helpers. It checks which gpu format
 * each legacy layout, code or extension header gives, and which layouts are rewritten while
 * reading, including palettes. It also covers mip chains, arrays, cubes and volumes, the error
 * codes for bad headers and short data, and reading from disk. Every case goes through
 * ReadDdsMemory or ReadDdsFile into an ImageSet, optionally filling an ImageInfo.
 */
#include "render/DdsReader.h"

#include "tests/render/ImageBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tessera {
namespace {

using test::Bytes;
using test::Cc;
using test::Dds;
using test::DdsFields;

// Reads a whole in-memory file; info may stay null when a case needs only the image set.
HRESULT Read(const Bytes& file, ImageSet& set, ImageInfo* info = nullptr) {
    return ReadDdsMemory(file.data(), file.size(), info, set);
}

// Describes a legacy layout by its flags, bit count and red, green, blue and alpha masks, leaving
// the other header fields at their defaults.
DdsFields Legacy(std::uint32_t pfFlags, std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                 std::uint32_t a) {
    DdsFields s;
    s.pfFlags = pfFlags;
    s.bits = bits;
    s.masks[0] = r;
    s.masks[1] = g;
    s.masks[2] = b;
    s.masks[3] = a;
    return s;
}

// Describes a layout named only by a code, four characters or a number, with the bit count and
// every mask cleared.
DdsFields FourCcFields(std::uint32_t code) {
    DdsFields s;
    s.pfFlags = 0x4;
    s.fourCc = code;
    s.bits = 0;
    for (auto& m : s.masks)
        m = 0;
    return s;
}

TEST(DdsReaderTest, LegacyLayoutsGiveTheirFormats) {
    struct Case {
        const char* what;
        DdsFields fields;
        std::size_t dataBytes;
        gpu::Format format;
        std::uint32_t miscFlags2;
        std::size_t rowPitch;
    };
    // The default image is 2 by 2, so 32-bit BGRA has rows of 8 bytes and 16 bytes in all. A block
    // format needs one block of 8 or 16 bytes, which is also its row, and two-pixel packed formats
    // like RGBG and YUY2 take 4 bytes a row. DXT2 and DXT4 give the same formats as DXT3 and DXT5
    // and differ only by miscFlags2 of 2.
    const Case cases[] = {
        {"DXT1", FourCcFields(Cc("DXT1")), 8, gpu::Format::BC1_UNORM, 0, 8},
        {"DXT2", FourCcFields(Cc("DXT2")), 16, gpu::Format::BC2_UNORM, 2, 16},
        {"DXT3", FourCcFields(Cc("DXT3")), 16, gpu::Format::BC2_UNORM, 0, 16},
        {"DXT4", FourCcFields(Cc("DXT4")), 16, gpu::Format::BC3_UNORM, 2, 16},
        {"ATI2", FourCcFields(Cc("ATI2")), 16, gpu::Format::BC5_UNORM, 0, 16},
        {"BC4S", FourCcFields(Cc("BC4S")), 8, gpu::Format::BC4_SNORM, 0, 8},
        {"RGBG", FourCcFields(Cc("RGBG")), 8, gpu::Format::R8G8_B8G8_UNORM, 0, 4},
        {"code 113", FourCcFields(113), 32, gpu::Format::R16G16B16A16_FLOAT, 0, 16},
        {"code 116", FourCcFields(116), 64, gpu::Format::R32G32B32A32_FLOAT, 0, 32},
        {"BGRA", Legacy(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 16, gpu::Format::B8G8R8A8_UNORM, 0, 8},
        {"BGRX", Legacy(0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0), 16, gpu::Format::B8G8R8X8_UNORM, 0, 8},
        {"RGBA", Legacy(0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 16, gpu::Format::R8G8B8A8_UNORM, 0, 8},
        {"G16R16", Legacy(0x40, 32, 0xFFFF, 0xFFFF0000, 0, 0), 16, gpu::Format::R16G16_UNORM, 0, 8},
        {"565", Legacy(0x40, 16, 0xF800, 0x7E0, 0x1F, 0), 8, gpu::Format::B5G6R5_UNORM, 0, 4},
        {"1555", Legacy(0x41, 16, 0x7C00, 0x3E0, 0x1F, 0x8000), 8, gpu::Format::B5G5R5A1_UNORM, 0, 4},
        {"L8", Legacy(0x20000, 8, 0xFF, 0, 0, 0), 4, gpu::Format::R8_UNORM, 0, 2},
        {"L16", Legacy(0x20000, 16, 0xFFFF, 0, 0, 0), 8, gpu::Format::R16_UNORM, 0, 4},
        {"A8L8", Legacy(0x20001, 16, 0xFF, 0, 0, 0xFF00), 8, gpu::Format::R8G8_UNORM, 0, 4},
        {"A8", Legacy(0x2, 8, 0, 0, 0, 0xFF), 4, gpu::Format::A8_UNORM, 0, 2},
        {"R32F by masks", Legacy(0x40, 32, 0xFFFFFFFF, 0, 0, 0), 16, gpu::Format::R32_FLOAT, 0, 8},
        {"4444", Legacy(0x41, 16, 0xF00, 0xF0, 0xF, 0xF000), 8, gpu::Format::B4G4R4A4_UNORM, 0, 4},
        {"YUY2", FourCcFields(Cc("YUY2")), 8, gpu::Format::YUY2, 0, 4},
        {"DXT5", FourCcFields(Cc("DXT5")), 16, gpu::Format::BC3_UNORM, 0, 16},
        {"BC4U", FourCcFields(Cc("BC4U")), 8, gpu::Format::BC4_UNORM, 0, 8},
        {"ATI1", FourCcFields(Cc("ATI1")), 8, gpu::Format::BC4_UNORM, 0, 8},
        {"BC5U", FourCcFields(Cc("BC5U")), 16, gpu::Format::BC5_UNORM, 0, 16},
        {"BC5S", FourCcFields(Cc("BC5S")), 16, gpu::Format::BC5_SNORM, 0, 16},
        {"GRGB", FourCcFields(Cc("GRGB")), 8, gpu::Format::G8R8_G8B8_UNORM, 0, 4},
        {"code 36", FourCcFields(36), 32, gpu::Format::R16G16B16A16_UNORM, 0, 16},
        {"code 110", FourCcFields(110), 32, gpu::Format::R16G16B16A16_SNORM, 0, 16},
        {"code 111", FourCcFields(111), 8, gpu::Format::R16_FLOAT, 0, 4},
        {"code 112", FourCcFields(112), 16, gpu::Format::R16G16_FLOAT, 0, 8},
        {"code 114", FourCcFields(114), 16, gpu::Format::R32_FLOAT, 0, 8},
        {"code 115", FourCcFields(115), 32, gpu::Format::R32G32_FLOAT, 0, 16},
    };
    for (const Case& c : cases) {
        ImageSet set;
        ImageInfo info;
        // The 0x5A filler only supplies the amount of data; its value is not checked.
        ASSERT_EQ(Read(Dds(c.fields, Bytes(c.dataBytes, 0x5A)), set, &info), S_OK) << c.what;
        EXPECT_EQ(info.format, c.format) << c.what;
        EXPECT_EQ(info.miscFlags2, c.miscFlags2) << c.what;
        EXPECT_EQ(info.dimension, ImageDimension::Texture2D) << c.what;
        EXPECT_EQ(set.GetImages()[0].rowPitch, c.rowPitch) << c.what;
        EXPECT_EQ(set.GetByteSize(), c.dataBytes) << c.what;
    }
}

TEST(DdsReaderTest, LegacyLayoutsAreConvertedOnTheWayIn) {
    struct Case {
        const char* what;
        DdsFields fields;
        Bytes data;
        gpu::Format format;
        Bytes pixels;
    };
    // Each layout gets a size of one or two pixels so every converted byte can be listed.
    DdsFields wide = Legacy(0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    wide.width = 2;
    wide.height = 1;
    DdsFields opaque = Legacy(0x40, 32, 0xFF, 0xFF00, 0xFF0000, 0);
    opaque.width = 2;
    opaque.height = 1;
    DdsFields swapped = Legacy(0x40, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000);
    swapped.width = swapped.height = 1;
    DdsFields asStored = Legacy(0x40, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000);
    asStored.width = asStored.height = 1;
    DdsFields x1555 = Legacy(0x40, 16, 0x7C00, 0x3E0, 0x1F, 0);
    x1555.width = x1555.height = 1;
    DdsFields x4444 = Legacy(0x40, 16, 0xF00, 0xF0, 0xF, 0);
    x4444.width = x4444.height = 1;
    DdsFields a8332 = Legacy(0x40, 16, 0xE0, 0x1C, 0x3, 0xFF00);
    a8332.width = a8332.height = 1;
    DdsFields r332 = Legacy(0x40, 8, 0xE0, 0x1C, 0x3, 0);
    r332.width = 2;
    r332.height = 1;
    DdsFields a4l4 = Legacy(0x20000, 8, 0xF, 0, 0, 0xF0);
    a4l4.width = a4l4.height = 1;
    DdsFields uyvy = FourCcFields(Cc("UYVY"));
    uyvy.width = 2;
    uyvy.height = 1;
    // Bit widths grow by repeating high bits: 3-bit red 7 becomes 0xFF, 3-bit green 2 becomes
    // 0x49, and 2-bit blue 1 becomes 0x55. In 5:6:5, red 1 becomes 4 and green 7 becomes 63.
    // A4L4's luminance 0xA fills red, green and blue while alpha 5 stays, and UYVY swaps each byte
    // pair.
    const Case cases[] = {
        {"8:8:8 to RGBA with alpha 255",
         wide,
         {1, 2, 3, 4, 5, 6},
         gpu::Format::R8G8B8A8_UNORM,
         {3, 2, 1, 255, 6, 5, 4, 255}},
        {"RGB without alpha mask made opaque",
         opaque,
         {1, 2, 3, 0, 4, 5, 6, 7},
         gpu::Format::R8G8B8A8_UNORM,
         {1, 2, 3, 255, 4, 5, 6, 255}},
        // Red 0x001, green 0x002, blue 0x003, alpha 1 as stored with red low.
        {"10:10:10:2 with red low swapped",
         swapped,
         {0x01, 0x08, 0x30, 0x40},
         gpu::Format::R10G10B10A2_UNORM,
         {0x03, 0x08, 0x10, 0x40}},
        {"10:10:10:2 with red high as stored",
         asStored,
         {0x01, 0x08, 0x30, 0x40},
         gpu::Format::R10G10B10A2_UNORM,
         {0x01, 0x08, 0x30, 0x40}},
        {"X1R5G5B5 made opaque", x1555, {0x34, 0x12}, gpu::Format::B5G5R5A1_UNORM, {0x34, 0x92}},
        {"X4R4G4B4 made opaque", x4444, {0x34, 0x02}, gpu::Format::B4G4R4A4_UNORM, {0x34, 0xF2}},
        // Red 7, green 2, blue 1, alpha 0x80.
        {"A8R3G3B2 widened", a8332, {0xE9, 0x80}, gpu::Format::R8G8B8A8_UNORM, {0xFF, 0x49, 0x55, 0x80}},
        // Red 7, green 0, blue 3; then red 1, green 7, blue 0.
        {"R3G3B2 to 5:6:5", r332, {0xE3, 0x3C}, gpu::Format::B5G6R5_UNORM, {0x1F, 0xF8, 0xE0, 0x27}},
        {"A4L4 to 4:4:4:4", a4l4, {0x5A}, gpu::Format::B4G4R4A4_UNORM, {0xAA, 0x5A}},
        {"UYVY to YUY2", uyvy, {1, 2, 3, 4}, gpu::Format::YUY2, {2, 1, 4, 3}},
    };
    for (const Case& c : cases) {
        ImageSet set;
        ASSERT_EQ(Read(Dds(c.fields, c.data), set), S_OK) << c.what;
        EXPECT_EQ(set.GetInfo().format, c.format) << c.what;
        ASSERT_EQ(set.GetByteSize(), c.pixels.size()) << c.what;
        // The whole converted buffer is compared, so its size is checked first.
        EXPECT_EQ(Bytes(set.GetPixels(), set.GetPixels() + set.GetByteSize()), c.pixels) << c.what;
    }
}

TEST(DdsReaderTest, PalettesExpandToTheirEntries) {
    Bytes palette(1024, 0);
    // Entry i holds 0x00010203 * i + 0x10, stored little-endian, so entry 2 is the bytes 16 04 02
    // 00 and entry 0 is 10 00 00 00.
    for (int i = 0; i < 256; ++i)
        test::Put32(palette, 4 * i, 0x00010203u * i + 0x10);
    DdsFields eight = Legacy(0x20, 8, 0, 0, 0, 0);
    eight.width = 2;
    eight.height = 1;
    Bytes file = Dds(eight, palette);
    // Two 8-bit indices, 2 then 0, follow the 1024-byte palette.
    test::Append(file, {2, 0});
    ImageSet set;
    ASSERT_EQ(Read(file, set), S_OK);
    EXPECT_EQ(set.GetInfo().format, gpu::Format::R8G8B8A8_UNORM);
    EXPECT_EQ(Bytes(set.GetPixels(), set.GetPixels() + 8), (Bytes{0x16, 0x04, 0x02, 0x00, 0x10, 0, 0, 0}));

    // Here each pixel is an index byte and an alpha byte: index 1 gives 13 02 01, with the alpha
    // byte 0x80 taking the entry's place.
    DdsFields withAlpha = Legacy(0x20, 16, 0, 0, 0, 0);
    withAlpha.width = withAlpha.height = 1;
    file = Dds(withAlpha, palette);
    test::Append(file, {1, 0x80});
    ASSERT_EQ(Read(file, set), S_OK);
    EXPECT_EQ(Bytes(set.GetPixels(), set.GetPixels() + 4), (Bytes{0x13, 0x02, 0x01, 0x80}));

    // A palette cut short fails without reading past the end.
    file = Dds(eight, Bytes(1000, 0));
    EXPECT_EQ(Read(file, set), E_FAIL);
}

TEST(DdsReaderTest, MipChainsArraysCubesAndVolumes) {
    ImageSet set;
    DdsFields mips = Legacy(0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    mips.width = 4;
    mips.height = 4;
    mips.mipCount = 3;
    // A 4 by 4 image with three levels needs 64 + 16 + 4 bytes: level 1 has rows of 8 bytes and
    // level 2 is a single 4-byte pixel.
    ASSERT_EQ(Read(Dds(mips, Bytes(64 + 16 + 4, 1)), set), S_OK);
    ASSERT_EQ(set.GetImageCount(), 3u);
    EXPECT_EQ(set.GetImages()[1].rowPitch, 8u);
    EXPECT_EQ(set.GetImages()[2].slicePitch, 4u);

    DdsFields cubes;
    cubes.dx10 = true;
    cubes.format = 28;
    cubes.miscFlag = 0x4;
    cubes.arraySize = 2;
    cubes.width = cubes.height = 1;
    ImageInfo info;
    // A cube array of 2 counts six faces each, so arraySize becomes 12, with one 1 by 1 image of 4
    // bytes per face.
    ASSERT_EQ(Read(Dds(cubes, Bytes(12 * 4, 7)), set, &info), S_OK);
    EXPECT_EQ(info.arraySize, 12u);
    EXPECT_TRUE(info.IsCubeMap());
    EXPECT_EQ(set.GetImageCount(), 12u);

    DdsFields legacyCube = mips;
    legacyCube.mipCount = 1;
    legacyCube.width = legacyCube.height = 1;
    legacyCube.caps2 = 0xFE00;
    ASSERT_EQ(Read(Dds(legacyCube, Bytes(24, 0)), set, &info), S_OK);
    EXPECT_EQ(info.arraySize, 6u);
    legacyCube.caps2 = 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000; // five faces
    EXPECT_EQ(Read(Dds(legacyCube, Bytes(24, 0)), set), kResultNotSupported);

    DdsFields volume = mips;
    volume.flags |= 0x800000;
    volume.width = volume.height = volume.depth = 2;
    volume.mipCount = 2;
    // At 2 by 2 by 2, level 0 holds two slices of 16 bytes and level 1 one 4-byte slice, which
    // makes three images from 36 bytes.
    ASSERT_EQ(Read(Dds(volume, Bytes(32 + 4, 0)), set, &info), S_OK);
    EXPECT_EQ(info.dimension, ImageDimension::Texture3D);
    EXPECT_EQ(set.GetImageCount(), 3u);

    DdsFields line;
    line.dx10 = true;
    line.dimension = 2;
    line.width = 4;
    line.height = 1;
    // 16 bytes hold a 4-pixel line, the same amount as the default 2 by 2 image.
    ASSERT_EQ(Read(Dds(line, Bytes(16, 0)), set, &info), S_OK);
    EXPECT_EQ(info.dimension, ImageDimension::Texture1D);
}

TEST(DdsReaderTest, BadHeadersGiveTheirCodes) {
    struct Case {
        const char* what;
        Bytes file;
        HRESULT result;
    };
    // Builds a file with the extension header after one edit, followed by 16 bytes, enough for the
    // default image.
    auto dx10 = [](auto edit) {
        DdsFields s;
        s.dx10 = true;
        edit(s);
        return Dds(s, Bytes(16, 0));
    };
    Bytes badMagic = Dds(DdsFields{}, Bytes(16, 0));
    badMagic[0] = 'X';
    Bytes badSize = Dds(DdsFields{}, Bytes(16, 0));
    badSize[4] = 100;
    Bytes cutExtension = dx10([](DdsFields&) {});
    // Cut at 140 bytes, past the main header but inside the extension header.
    cutExtension.resize(140);
    // The magic and main header take 128 bytes, so 127 fails at once. The default height of 2
    // makes a 1D image invalid, and 3 mips exceed what a 2 by 2 image has.
    const Case cases[] = {
        {"shorter than a header", Bytes(127, 0), E_FAIL},
        {"wrong magic", badMagic, E_FAIL},
        {"wrong header size", badSize, E_FAIL},
        {"extension header cut short", cutExtension, E_FAIL},
        {"header only", test::DdsHeader(DdsFields{}), E_FAIL},
        {"array size 0", dx10([](DdsFields& s) { s.arraySize = 0; }), kResultInvalidData},
        {"format 0", dx10([](DdsFields& s) { s.format = 0; }), kResultNotSupported},
        {"format 121", dx10([](DdsFields& s) { s.format = 121; }), kResultNotSupported},
        {"palettized format", dx10([](DdsFields& s) { s.format = 113; }), kResultNotSupported},
        {"dimension 5", dx10([](DdsFields& s) { s.dimension = 5; }), kResultInvalidData},
        {"1D of height 2", dx10([](DdsFields& s) { s.dimension = 2; }), kResultInvalidData},
        {"3D without the volume flag", dx10([](DdsFields& s) { s.dimension = 4; }), kResultInvalidData},
        {"3D array", dx10([](DdsFields& s) {
             s.dimension = 4;
             s.flags |= 0x800000;
             s.arraySize = 2;
         }),
         kResultNotSupported},
        {"legacy layout not in the table", Dds(Legacy(0x40, 32, 1, 2, 4, 8), Bytes(16, 0)),
         kResultNotSupported},
        {"zero width", dx10([](DdsFields& s) { s.width = 0; }), E_INVALIDARG},
        {"too many mips", dx10([](DdsFields& s) { s.mipCount = 3; }), E_INVALIDARG},
    };
    // No failure touches its outputs: the set stays empty and the 99 planted in info.width
    // survives.
    for (const Case& c : cases) {
        ImageSet set;
        ImageInfo info;
        info.width = 99;
        EXPECT_EQ(Read(c.file, set, &info), c.result) << c.what;
        EXPECT_TRUE(set.IsEmpty()) << c.what;
        EXPECT_EQ(info.width, 99u) << c.what;
    }
}

TEST(DdsReaderTest, DataMustHoldTheWholeImage) {
    DdsFields s;
    s.dx10 = true;
    ImageSet set;
    // 16 bytes is exactly the default image, so one byte extra is accepted, while one byte short
    // fails and leaves the set empty.
    EXPECT_EQ(Read(Dds(s, Bytes(17, 0)), set), S_OK);
    EXPECT_EQ(Read(Dds(s, Bytes(15, 0)), set), E_FAIL);
    EXPECT_TRUE(set.IsEmpty());
    // The expanded 24-bit source must be there in full as well.
    DdsFields wide = Legacy(0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    // The 24-bit source is checked at its own size, 2 by 2 by 3 = 12 bytes, before it is widened.
    EXPECT_EQ(Read(Dds(wide, Bytes(12, 0)), set), S_OK);
    EXPECT_EQ(Read(Dds(wide, Bytes(11, 0)), set), E_FAIL);
}

TEST(DdsReaderTest, ReadsFilesAndReportsMissingOnes) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "dds_reader_test.dds";
    DdsFields s;
    s.dx10 = true;
    const Bytes file = Dds(s, Bytes(16, 9));
    // The file is written and closed within this statement, before it is read back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    ImageSet set;
    ImageInfo info;
    EXPECT_EQ(ReadDdsFile(path.wstring(), &info, set), S_OK);
    EXPECT_EQ(info.width, 2u);
    std::filesystem::remove(path);
    // After removal the same path reports file not found, and reading a directory reports access
    // denied.
    EXPECT_EQ(ReadDdsFile(path.wstring(), &info, set), HresultFromWin32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadDdsFile(std::filesystem::temp_directory_path().wstring(), &info, set),
              HresultFromWin32(ERROR_ACCESS_DENIED));
}

} // namespace
} // namespace tessera
