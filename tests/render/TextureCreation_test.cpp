/*
 * Tests that textures and shader views built from an ImageSet on a null-backend device follow the
 * image description, accept a list of formats, refuse formats the device cannot hold, and reject
 * image planes that do not match the description. SetUp creates a fresh device for each test.
 * MakeView allocates an ImageSet from an ImageInfo and hands its images, count and info to
 * CreateShaderResourceView. It returns the first failure, from either step.
 */
#include "render/TextureCreation.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

class TextureCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        gpu::DeviceOptions options;
        options.backend = gpu::BackendKind::Null;
        ASSERT_EQ(gpu::CreateDevice(options, &m_Device), S_OK);
    }

    // Builds an ImageInfo field by field. misc defaults to no flags and format to R8G8B8A8_UNORM.
    ImageInfo Info(ImageDimension dimension, std::uint32_t w, std::uint32_t h, std::uint32_t d,
                   std::uint32_t array, std::uint32_t mips, std::uint32_t misc = 0,
                   gpu::Format format = gpu::Format::R8G8B8A8_UNORM) {
        ImageInfo info;
        info.width = w;
        info.height = h;
        info.depth = d;
        info.arraySize = array;
        info.mipLevels = mips;
        info.miscFlags = misc;
        info.format = format;
        info.dimension = dimension;
        return info;
    }

    HRESULT MakeView(const ImageInfo& info, std::shared_ptr<gpu::ShaderView>* view) {
        ImageSet set;
        const HRESULT hr = set.Allocate(info);
        // If allocation fails, its result is returned as is and no device call is made.
        if (Failed(hr))
            return hr;
        return CreateShaderResourceView(m_Device.get(), set.GetImages(), set.GetImageCount(), set.GetInfo(),
                                        view);
    }

    std::shared_ptr<gpu::Device> m_Device{};
};

TEST_F(TextureCreationTest, ViewsFollowTheDescription) {
    struct Case {
        const char* what;
        ImageInfo info;
        gpu::ViewDimension dimension;
        std::uint32_t arraySize;
        std::uint32_t mipLevels;
    };
    // A mip count of 0 asks for the full chain: 8x4, 4x2, 2x1 and 1x1 make four levels. With the
    // cube flag, 6 faces give one cube and 12 give a cube array of 2, so the view's array size
    // counts cubes, not faces.
    const Case cases[] = {
        {"2D with its mip chain", Info(ImageDimension::Texture2D, 8, 4, 1, 1, 0),
         gpu::ViewDimension::Texture2D, 1, 4},
        {"2D array", Info(ImageDimension::Texture2D, 4, 4, 1, 3, 1), gpu::ViewDimension::Texture2DArray, 3,
         1},
        {"one cube", Info(ImageDimension::Texture2D, 4, 4, 1, 6, 1, kImageMiscTextureCube),
         gpu::ViewDimension::TextureCube, 1, 1},
        {"two cubes", Info(ImageDimension::Texture2D, 4, 4, 1, 12, 1, kImageMiscTextureCube),
         gpu::ViewDimension::TextureCubeArray, 2, 1},
        {"1D", Info(ImageDimension::Texture1D, 8, 1, 1, 1, 2), gpu::ViewDimension::Texture1D, 1, 2},
        {"1D array", Info(ImageDimension::Texture1D, 8, 1, 1, 2, 1), gpu::ViewDimension::Texture1DArray, 2,
         1},
        {"volume", Info(ImageDimension::Texture3D, 4, 4, 4, 1, 3), gpu::ViewDimension::Texture3D, 1, 3},
    };
    for (const Case& c : cases) {
        std::shared_ptr<gpu::ShaderView> view;
        ASSERT_EQ(MakeView(c.info, &view), S_OK) << c.what;
        ASSERT_TRUE(view) << c.what;
        EXPECT_EQ(view->GetDesc().dimension, c.dimension) << c.what;
        EXPECT_EQ(view->GetDesc().arraySize, c.arraySize) << c.what;
        EXPECT_EQ(view->GetDesc().mipLevels, c.mipLevels) << c.what;
        EXPECT_EQ(view->GetDesc().format, c.info.format) << c.what;
        const gpu::TextureDesc& texture = view->GetTexture()->GetDesc();
        // Every created texture is bound only as a shader resource and has default usage.
        EXPECT_EQ(texture.bindFlags, gpu::BindFlag::ShaderResource) << c.what;
        EXPECT_EQ(texture.usage, gpu::Usage::Default) << c.what;
        EXPECT_EQ(texture.mipLevels, c.mipLevels) << c.what;
        // The view holds the only reference to its texture.
        EXPECT_EQ(view.use_count(), 1) << c.what;
    }
}

TEST_F(TextureCreationTest, DeviceFormatsAndRefusals) {
    std::shared_ptr<gpu::ShaderView> view;
    const gpu::Format uploadable[] = {gpu::Format::B8G8R8A8_UNORM_SRGB, gpu::Format::B5G6R5_UNORM,
                                      gpu::Format::B5G5R5A1_UNORM,      gpu::Format::B4G4R4A4_UNORM,
                                      gpu::Format::BC4_UNORM,           gpu::Format::BC5_SNORM,
                                      gpu::Format::BC7_UNORM_SRGB,      gpu::Format::R16_UNORM};
    // Covers sRGB, 16-bit packed, block-compressed and single-channel 16-bit formats.
    for (gpu::Format format : uploadable)
        EXPECT_EQ(MakeView(Info(ImageDimension::Texture2D, 4, 4, 1, 1, 1, 0, format), &view), S_OK)
            << int(format);
    // The readers fill these, but the device has nothing to hold them.
    const gpu::Format refused[] = {gpu::Format::YUY2, gpu::Format::R8G8_B8G8_UNORM, gpu::Format::NV12,
                                   gpu::Format::R1_UNORM};
    for (gpu::Format format : refused) {
        EXPECT_TRUE(Failed(MakeView(Info(ImageDimension::Texture2D, 4, 4, 1, 1, 1, 0, format), &view)))
            << int(format);
        // A failed creation leaves the output view empty.
        EXPECT_FALSE(view);
    }
}

TEST_F(TextureCreationTest, InconsistentPlanesAreRefused) {
    ImageSet set;
    ASSERT_EQ(set.Allocate(Info(ImageDimension::Texture2D, 4, 4, 1, 2, 1)), S_OK);
    std::shared_ptr<gpu::Texture> texture;
    gpu::Device* device = m_Device.get();
    const ImageInfo& info = set.GetInfo();

    // A null device or a count of zero is an argument error. Passing one image when the info
    // describes an array of two gives E_FAIL.
    EXPECT_EQ(CreateTextureFromImages(nullptr, set.GetImages(), 2, info, &texture), E_INVALIDARG);
    EXPECT_EQ(CreateTextureFromImages(device, set.GetImages(), 0, info, &texture), E_INVALIDARG);
    EXPECT_EQ(CreateTextureFromImages(device, set.GetImages(), 1, info, &texture), E_FAIL);
    // A plane whose format differs from the info's fails as well.
    set.GetImages()[1].format = gpu::Format::R8_UNORM;
    EXPECT_EQ(CreateTextureFromImages(device, set.GetImages(), 2, info, &texture), E_FAIL);
    // Restores the format, so only the null pixel pointer is wrong and the result is E_POINTER.
    // The texture stays empty after every refusal.
    set.GetImages()[1].format = info.format;
    set.GetImages()[1].pixels = nullptr;
    EXPECT_EQ(CreateTextureFromImages(device, set.GetImages(), 2, info, &texture), E_POINTER);
    EXPECT_FALSE(texture);

    ImageSet volume;
    ASSERT_EQ(volume.Allocate(Info(ImageDimension::Texture3D, 2, 2, 2, 1, 1)), S_OK);
    volume.GetImages()[1].pixels += 4; // no longer right after slice 0
    // The slices of a volume must follow each other in memory; after the shift, creation fails.
    EXPECT_EQ(CreateTextureFromImages(device, volume.GetImages(), 2, volume.GetInfo(), &texture), E_FAIL);
    ImageInfo noDepth = volume.GetInfo();
    noDepth.depth = 0;
    // A depth of 0 is an argument error, and an array of volumes returns kResultNotSupported.
    EXPECT_EQ(CreateTextureFromImages(device, volume.GetImages(), 2, noDepth, &texture), E_INVALIDARG);
    ImageInfo volumeArray = volume.GetInfo();
    volumeArray.arraySize = 2;
    EXPECT_EQ(CreateTextureFromImages(device, volume.GetImages(), 2, volumeArray, &texture),
              kResultNotSupported);
}

} // namespace
} // namespace tessera
