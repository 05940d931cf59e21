/*
 * Checks the image-set helpers against worked layouts. GetImagePitch is tested for each format
 * class and for its overflow refusal. Allocate is tested for its mip chains, for the order of
 * subresource planes in one contiguous aligned buffer, and for the validation that must refuse a
 * description before the set changes. MakeSrgb is tested for its sRGB twins. Each test builds its
 * own ImageSet, so the tests share no state.
 */
#include "render/ImageSet.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tessera {
namespace {

// A single-depth 2D description; a mips value of 0 asks Allocate for the full chain.
ImageInfo Info2D(gpu::Format format, std::uint32_t w, std::uint32_t h, std::uint32_t mips = 1,
                 std::uint32_t array = 1) {
    ImageInfo info;
    info.width = w;
    info.height = h;
    info.depth = 1;
    info.arraySize = array;
    info.mipLevels = mips;
    info.format = format;
    info.dimension = ImageDimension::Texture2D;
    return info;
}

TEST(ImageSetTest, PitchesFollowTheFormatClass) {
    struct Case {
        std::uint32_t format, width, height, flags;
        std::size_t row, slice;
    };
    // Worked cases: BC7 at 9 x 9 rounds up to 3 blocks of 16 bytes, 48, over 3 block rows, 144.
    // P010 at 4 x 3 has 8-byte rows and 24 bytes of luma; its chroma is 2 rows, rounded up from
    // 1.5, adding 16 for 40. Legacy flags replace the format's 32 bits, so 5 texels at 24 bits
    // give 15.
    const Case cases[] = {
        {28, 5, 3, 0, 20, 60},            // 32-bit texels, no row alignment
        {71, 5, 3, 0, 16, 16},            // BC1: two 8-byte blocks wide, one high
        {77, 1, 1, 0, 16, 16},            // BC3: at least one 16-byte block
        {98, 9, 9, 0, 48, 144},           // BC7: 3 x 3 blocks
        {107, 5, 2, 0, 12, 24},           // YUY2: texel pairs of 4 bytes
        {109, 3, 1, 0, 16, 16},           // Y216: pairs of 8 bytes
        {110, 5, 2, 0, 8, 32},            // NV11
        {103, 4, 4, 0, 4, 24},            // NV12: a half-height chroma plane below
        {104, 4, 3, 0, 8, 40},            // P010
        {66, 9, 2, 0, 2, 4},              // 1 bit per texel, whole bytes
        {28, 5, 1, kPitchBits24, 15, 15}, // legacy source overrides
        {28, 5, 2, kPitchBits16, 10, 20},
        {85, 5, 2, kPitchBits8, 5, 10},
    };
    for (const Case& c : cases) {
        std::size_t row = 0, slice = 0;
        EXPECT_EQ(GetImagePitch(gpu::Format(c.format), c.width, c.height, row, slice, c.flags), S_OK);
        EXPECT_EQ(row, c.row) << "format " << c.format;
        EXPECT_EQ(slice, c.slice) << "format " << c.format;
    }
}

TEST(ImageSetTest, PitchesThatOverflowAreRefused) {
    // Both start at 1 so the last checks prove a refusal zeroes them. The first width overflows
    // the row itself. In the second the row, (2^32 - 1) x 16, fits, but times a height of (2^32 -
    // 1) x 16 the slice passes 64 bits.
    std::size_t row = 1, slice = 1;
    EXPECT_EQ(GetImagePitch(gpu::Format::R32G32B32A32_FLOAT, 0xFFFFFFFFull << 28, 1, row, slice),
              kResultOverflow);
    EXPECT_EQ(GetImagePitch(gpu::Format::R32G32B32A32_FLOAT, 0xFFFFFFFFull, 0xFFFFFFFFull << 4, row, slice),
              kResultOverflow);
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(slice, 0u);
}

TEST(ImageSetTest, MipChainsAndRequests) {
    ImageSet set;
    // Widths 256 down to 1 are 9 levels; the height reaches 1 at level 7 and stays there. Level 1
    // is 128 wide, so its row is 128 x 4 = 512.
    EXPECT_EQ(set.Allocate(Info2D(gpu::Format::R8G8B8A8_UNORM, 256, 128, 0)), S_OK);
    EXPECT_EQ(set.GetInfo().mipLevels, 9u);
    ASSERT_EQ(set.GetImageCount(), 9u);
    EXPECT_EQ(set.GetImages()[8].width, 1u);
    EXPECT_EQ(set.GetImages()[8].height, 1u);
    EXPECT_EQ(set.GetImages()[1].rowPitch, 512u);

    EXPECT_EQ(set.Allocate(Info2D(gpu::Format::R8G8B8A8_UNORM, 256, 128, 10)), E_INVALIDARG);
    // A rejected description leaves the set as it was.
    EXPECT_EQ(set.GetImageCount(), 9u);
}

TEST(ImageSetTest, PlanesFollowEachOtherInSubresourceOrder) {
    ImageSet set;
    // Levels 4 x 2, 2 x 1 and 1 x 1 for each of 3 items make 9 planes, item-major, so item 1
    // starts at plane 3. ComputeImageIndex takes level, item, slice: level 2 of item 1 is 1 x 3 +
    // 2 = 5.
    ASSERT_EQ(set.Allocate(Info2D(gpu::Format::R8G8B8A8_UNORM, 4, 2, 0, 3)), S_OK);
    ASSERT_EQ(set.GetImageCount(), 9u); // 3 items x 3 levels
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(set.GetPixels()) % 16, 0u);
    const ImagePlane* planes = set.GetImages();
    // Each plane begins where the previous one ends, and the last ends at the buffer's end, so
    // there is no padding between subresources.
    for (std::size_t i = 1; i < set.GetImageCount(); ++i)
        EXPECT_EQ(planes[i].pixels, planes[i - 1].pixels + planes[i - 1].slicePitch);
    EXPECT_EQ(planes[8].pixels + planes[8].slicePitch, set.GetPixels() + set.GetByteSize());
    EXPECT_EQ(set.GetImage(1), &planes[3]);
    EXPECT_EQ(set.GetImage(3), nullptr);
    EXPECT_EQ(ComputeImageIndex(set.GetInfo(), 2, 1, 0), 5u);
    EXPECT_EQ(ComputeImageIndex(set.GetInfo(), 3, 0, 0), kInvalidImageIndex);
    EXPECT_EQ(ComputeImageIndex(set.GetInfo(), 0, 0, 1), kInvalidImageIndex);
}

// Every depth slice of a level comes before the next level: 4 + 2 + 1 = 7 planes. Level 1 holds
// planes 4 and 5, so slice 2 there is past its depth of 2, and plane 4 is level 1 at width 2.
TEST(ImageSetTest, VolumesAreLevelMajor) {
    ImageInfo info;
    info.width = info.height = info.depth = 4;
    info.arraySize = 1;
    info.mipLevels = 3;
    info.format = gpu::Format::R8_UNORM;
    info.dimension = ImageDimension::Texture3D;
    ImageSet set;
    ASSERT_EQ(set.Allocate(info), S_OK);
    EXPECT_EQ(set.GetImageCount(), 7u);
    EXPECT_EQ(ComputeImageIndex(set.GetInfo(), 2, 0, 0), 6u);
    EXPECT_EQ(ComputeImageIndex(set.GetInfo(), 1, 0, 1), 5u);
    EXPECT_EQ(ComputeImageIndex(set.GetInfo(), 1, 0, 2), kInvalidImageIndex);
    EXPECT_EQ(set.GetImages()[4].width, 2u);
    EXPECT_EQ(set.GetImage(0), &set.GetImages()[0]);
    EXPECT_EQ(set.GetImage(1), nullptr);
}

TEST(ImageSetTest, DescriptionsAreCheckedBeforeAllocating) {
    struct Case {
        const char* what;
        ImageInfo info;
        HRESULT result;
    };
    // A cube needs a multiple of 6 items, so 7 is refused and 12 accepted; a 1D image must be 1
    // high.
    ImageInfo cube7 = Info2D(gpu::Format::R8G8B8A8_UNORM, 4, 4, 1, 7);
    cube7.miscFlags = kImageMiscTextureCube;
    ImageInfo cube12 = cube7;
    cube12.arraySize = 12;
    ImageInfo oneD = Info2D(gpu::Format::R8_UNORM, 16, 2);
    oneD.dimension = ImageDimension::Texture1D;
    // A volume's limit is lower than a 2D image's: width 2049 is refused here, while 16384 passes
    // for 2D.
    ImageInfo volume = Info2D(gpu::Format::R8_UNORM, 2049, 4);
    volume.dimension = ImageDimension::Texture3D;
    ImageInfo volumeStencil = Info2D(gpu::Format::D24_UNORM_S8_UINT, 4, 4);
    volumeStencil.dimension = ImageDimension::Texture3D;
    ImageInfo noDimension = Info2D(gpu::Format::R8_UNORM, 4, 4);
    noDimension.dimension = ImageDimension::None;
    const Case cases[] = {
        {"cube of 7 faces", cube7, E_INVALIDARG},
        {"two cubes", cube12, S_OK},
        {"1D with height 2", oneD, E_INVALIDARG},
        {"palettized", Info2D(gpu::Format::P8, 4, 4), kResultNotSupported},
        {"unknown format", Info2D(gpu::Format::UNKNOWN, 4, 4), E_INVALIDARG},
        {"format 121", Info2D(gpu::Format(121), 4, 4), E_INVALIDARG},
        {"format 120 sizes", Info2D(gpu::Format(120), 4, 4), S_OK},
        {"wider than the device", Info2D(gpu::Format::R8_UNORM, 16385, 1), E_INVALIDARG},
        {"as wide as the device", Info2D(gpu::Format::R8_UNORM, 16384, 1), S_OK},
        {"more items than the device", Info2D(gpu::Format::R8_UNORM, 1, 1, 1, 2049), E_INVALIDARG},
        {"volume wider than the device", volume, E_INVALIDARG},
        {"depth-stencil volume", volumeStencil, kResultNotSupported},
        {"no dimension", noDimension, kResultNotSupported},
    };
    // A fresh set for each case: a refused description must leave it empty, and an accepted one
    // must not.
    for (const Case& c : cases) {
        ImageSet set;
        EXPECT_EQ(set.Allocate(c.info), c.result) << c.what;
        EXPECT_EQ(set.IsEmpty(), c.result != S_OK) << c.what;
    }
    ImageSet set;
    EXPECT_EQ(set.Allocate2D(gpu::Format::P8, 4, 4, 1), kResultNotSupported);
    EXPECT_EQ(set.Allocate2D(gpu::Format::R8_UNORM, 0, 4, 1), E_INVALIDARG);
    EXPECT_EQ(set.Allocate2D(gpu::Format::R8_UNORM, 4, 16385, 1), E_INVALIDARG);
    // Two levels of 3 x 2 are 3 x 2 and 1 x 1, hence 2 images.
    EXPECT_EQ(set.Allocate2D(gpu::Format::R8_UNORM, 3, 2, 2), S_OK);
    EXPECT_EQ(set.GetImageCount(), 2u);
    // Free drops the pixels and resets the description, so the format reads UNKNOWN again.
    set.Free();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.GetPixels(), nullptr);
    EXPECT_EQ(set.GetInfo().format, gpu::Format::UNKNOWN);
}

TEST(ImageSetTest, SrgbTwins) {
    EXPECT_EQ(MakeSrgb(gpu::Format::R8G8B8A8_UNORM), gpu::Format::R8G8B8A8_UNORM_SRGB);
    EXPECT_EQ(MakeSrgb(gpu::Format::B8G8R8A8_UNORM), gpu::Format::B8G8R8A8_UNORM_SRGB);
    EXPECT_EQ(MakeSrgb(gpu::Format::B8G8R8X8_UNORM), gpu::Format::B8G8R8X8_UNORM_SRGB);
    EXPECT_EQ(MakeSrgb(gpu::Format::BC7_UNORM), gpu::Format::BC7_UNORM_SRGB);
    // Formats without an sRGB twin come back unchanged.
    EXPECT_EQ(MakeSrgb(gpu::Format::R8_UNORM), gpu::Format::R8_UNORM);
    EXPECT_EQ(MakeSrgb(gpu::Format::R16G16B16A16_UNORM), gpu::Format::R16G16B16A16_UNORM);
}

} // namespace
} // namespace tessera
