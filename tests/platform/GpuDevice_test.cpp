/*
 * Exercises the Null backend, which applies the device's argument checks without rendering. It
 * keeps buffer contents readable through GetContents and records draws and clears in a command
 * log. Tests create resources from good and bad descriptions, then check the HRESULT and whether
 * an object came back. They then read contents, descriptions, view shapes or log records to see
 * what the device derived. A fresh device and immediate context are made for every fixture test,
 * and one free test checks the vertex-input parser that input layouts rely on.
 */
#include "platform/gpu/GpuDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tessera::gpu {
namespace {

// NORMAL and TEXCOORD take locations 1 and 2. The COLOR line sits behind //, and the three-element
// layout below still succeeds without a COLOR element. The body reads every input.
const char* kVertexSource = R"(#version 450
layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec3 NORMAL;
// layout(location = 5) in vec4 COLOR;
layout(location = 2) in vec2 TEXCOORD;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(SV_Position + NORMAL * TEXCOORD.x, 1.0); }
)";

struct NullDevice : ::testing::Test {
    void SetUp() override {
        DeviceOptions options;
        options.backend = BackendKind::Null;
        ASSERT_EQ(CreateDevice(options, &device), S_OK);
        context = device->GetImmediateContext();
    }
    std::shared_ptr<Device> device;
    Context* context = nullptr;
};

TEST_F(NullDevice, BuffersRefuseWhatTheOriginalDeviceRefuses) {
    struct Case {
        const char* name;
        BufferDesc desc;
        bool withData;
        HRESULT expected;
    };
    // Each failing case breaks one rule. Size must be above zero, and a constant buffer must be a
    // multiple of 16 bytes (464 = 29 × 16 passes, 20 fails). A Dynamic buffer needs CPU write
    // access, a Default one must not have it, and an Immutable one needs initial data.
    const Case cases[] = {
        {"zero size", {0, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, true, E_INVALIDARG},
        {"constant buffer not a multiple of 16",
         {20, Usage::Default, BindFlag::ConstantBuffer, 0, 0, 0},
         false,
         E_INVALIDARG},
        {"dynamic without write access",
         {16, Usage::Dynamic, BindFlag::VertexBuffer, 0, 0, 0},
         false,
         E_INVALIDARG},
        {"default with write access",
         {16, Usage::Default, BindFlag::VertexBuffer, CpuAccess::Write, 0, 0},
         false,
         E_INVALIDARG},
        {"immutable without data",
         {16, Usage::Immutable, BindFlag::VertexBuffer, 0, 0, 0},
         false,
         E_INVALIDARG},
        {"dynamic vertex buffer",
         {16, Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write, 0, 0},
         true,
         S_OK},
        {"constant buffer", {464, Usage::Default, BindFlag::ConstantBuffer, 0, 0, 0}, false, S_OK},
    };
    // 464 bytes, so the initial data covers the largest buffer in the table; the bytes after the
    // first three are zero.
    const std::uint8_t bytes[464] = {1, 2, 3};
    for (const Case& c : cases) {
        SubresourceData data{bytes, 0, 0};
        std::shared_ptr<Buffer> buffer;
        EXPECT_EQ(device->CreateBuffer(c.desc, c.withData ? &data : nullptr, &buffer), c.expected) << c.name;
        // A failed creation must leave the output pointer null, and a successful one must set it.
        EXPECT_EQ(buffer != nullptr, Succeeded(c.expected)) << c.name;
    }
}

TEST_F(NullDevice, OnlyDynamicBuffersMapAndTheWriteLands) {
    const std::uint8_t initial[16] = {9};
    SubresourceData data{initial, 0, 0};
    std::shared_ptr<Buffer> fixed, dynamic;
    ASSERT_EQ(device->CreateBuffer({16, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, &data, &fixed),
              S_OK);
    ASSERT_EQ(device->CreateBuffer({16, Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write, 0, 0},
                                   &data, &dynamic),
              S_OK);
    MappedSubresource mapped;
    // A Default buffer cannot be mapped, and the refused call leaves mapped.data null.
    EXPECT_EQ(context->Map(fixed.get(), 0, MapType::WriteDiscard, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(mapped.data, nullptr);
    // A read map of a buffer that only has write access is refused.
    EXPECT_EQ(context->Map(dynamic.get(), 0, MapType::Read, 0, &mapped), E_INVALIDARG);
    ASSERT_EQ(context->Map(dynamic.get(), 0, MapType::WriteDiscard, 0, &mapped), S_OK);
    MappedSubresource again;
    // A second map while the first is still open is refused.
    EXPECT_EQ(context->Map(dynamic.get(), 0, MapType::WriteDiscard, 0, &again), E_INVALIDARG)
        << "already mapped";
    // Only the last byte is written. Byte 0 still reads 9 after Unmap, so a discard map on this
    // device keeps the earlier contents rather than clearing them.
    static_cast<std::uint8_t*>(mapped.data)[15] = 7;
    context->Unmap(dynamic.get(), 0);
    EXPECT_EQ(dynamic->GetContents()[0], 9);
    EXPECT_EQ(dynamic->GetContents()[15], 7);

    const std::uint8_t update[16] = {4, 4, 4};
    // A Default buffer takes updates through the context instead of Map; a null box replaces the
    // whole buffer.
    context->UpdateSubresource(fixed.get(), 0, nullptr, update, 0, 0);
    EXPECT_EQ(fixed->GetContents()[2], 4);
}

TEST_F(NullDevice, TexturesCheckSizesMipsAndFormats) {
    struct Case {
        const char* name;
        Texture2DDesc desc;
        HRESULT expected;
        std::uint32_t mips;
    };
    auto make = [](std::uint32_t w, std::uint32_t h, std::uint32_t mips, std::uint32_t array, Format format,
                   std::uint32_t misc) {
        Texture2DDesc d;
        d.width = w, d.height = h, d.mipLevels = mips, d.arraySize = array, d.format = format;
        d.bindFlags = BindFlag::ShaderResource, d.miscFlags = misc;
        return d;
    };
    // A full chain for 256 by 128 is log2(256) + 1 = 9 levels, so asking for 10 fails. A width of
    // 16385 is refused. Twelve cube faces make two cubes, but seven is not a whole number of
    // cubes. Palette and video formats are refused, while packed 16-bit is accepted.
    const Case cases[] = {
        {"full chain", make(256, 128, 0, 1, Format::R8G8B8A8_UNORM, 0), S_OK, 9},
        {"too many mips", make(256, 128, 10, 1, Format::R8G8B8A8_UNORM, 0), E_INVALIDARG, 0},
        {"zero width", make(0, 4, 1, 1, Format::R8G8B8A8_UNORM, 0), E_INVALIDARG, 0},
        {"too wide", make(16385, 4, 1, 1, Format::R8G8B8A8_UNORM, 0), E_INVALIDARG, 0},
        {"cube of 12", make(8, 8, 1, 12, Format::BC1_UNORM, MiscFlag::TextureCube), S_OK, 1},
        {"cube of 7", make(8, 8, 1, 7, Format::BC1_UNORM, MiscFlag::TextureCube), E_INVALIDARG, 0},
        {"packed 16-bit", make(4, 4, 1, 1, Format::B5G6R5_UNORM, 0), S_OK, 1},
        {"palette", make(4, 4, 1, 1, Format::P8, 0), E_INVALIDARG, 0},
        {"video", make(4, 4, 1, 1, Format::NV12, 0), E_INVALIDARG, 0},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Texture> texture;
        EXPECT_EQ(device->CreateTexture2D(c.desc, nullptr, &texture), c.expected) << c.name;
        // Only successful cases return a texture, so only they have their level count checked;
        // mips 0 in the table marks the failures.
        if (texture) {
            EXPECT_EQ(texture->GetDesc().mipLevels, c.mips) << c.name;
        }
    }
    // Format support is asked directly, without creating anything.
    EXPECT_TRUE(device->IsFormatSupported(Format::B8G8R8A8_UNORM));
    EXPECT_TRUE(device->IsFormatSupported(Format::BC7_UNORM));
    EXPECT_FALSE(device->IsFormatSupported(Format::R1_UNORM));
}

TEST_F(NullDevice, ShaderViewsFollowTheTextureShape) {
    Texture2DDesc desc;
    desc.width = desc.height = 4;
    desc.arraySize = 12;
    desc.format = Format::R8G8B8A8_UNORM;
    desc.bindFlags = BindFlag::ShaderResource;
    desc.miscFlags = MiscFlag::TextureCube;
    std::shared_ptr<Texture> cubes;
    ASSERT_EQ(device->CreateTexture2D(desc, nullptr, &cubes), S_OK);
    std::shared_ptr<ShaderView> view;
    ASSERT_EQ(device->CreateShaderView(cubes.get(), nullptr, &view), S_OK);
    // Twelve cube faces become a cube-array view of 12 / 6 = 2 cubes.
    EXPECT_EQ(view->GetDesc().dimension, ViewDimension::TextureCubeArray);
    EXPECT_EQ(view->GetDesc().arraySize, 2u);
}

TEST_F(NullDevice, InputLayoutsMatchShaderInputsBySemantic) {
    const InputElementDesc pnt[] = {
        {"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
        {"NORMAL", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
        {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned},
    };
    // Leaves out NORMAL, which the shader reads, and writes the position semantic in capitals.
    const InputElementDesc missingNormal[] = {
        {"SV_POSITION", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
        {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned},
    };
    // Every name is present, but NORMAL is given as unsigned integers where the shader reads a
    // float vec3.
    const InputElementDesc wrongKind[] = {
        {"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
        {"NORMAL", 0, Format::R32G32B32_UINT, 0, kAppendAligned},
        {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned},
    };
    const std::size_t size = std::strlen(kVertexSource);
    std::shared_ptr<InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(pnt, 3, kVertexSource, size, &layout), S_OK);
    ASSERT_EQ(layout->GetElements().size(), 3u);
    // kAppendAligned packs elements back to back. The position is 3 × 4 = 12 bytes, so NORMAL
    // starts at 12 and TEXCOORD at 24. Locations come from the shader's layout qualifiers.
    EXPECT_EQ(layout->GetElements()[1].offset, 12u);
    EXPECT_EQ(layout->GetElements()[2].offset, 24u);
    EXPECT_EQ(layout->GetElements()[2].location, 2);
    EXPECT_EQ(device->CreateInputLayout(missingNormal, 2, kVertexSource, size, &layout), E_INVALIDARG);
    EXPECT_EQ(device->CreateInputLayout(wrongKind, 3, kVertexSource, size, &layout), E_INVALIDARG);
    // Each refused layout resets the output pointer, so the layout from the first call is replaced
    // by null.
    EXPECT_EQ(layout, nullptr);
}

TEST(GpuShaderInputs, ParsesLocationsTypesAndSemanticIndices) {
    // Only the three in declarations count; the out declaration is skipped. The type sets the kind
    // and component count, so uvec4 gives Uint with 4. A trailing digit on a name becomes the
    // semantic index, and a missing layout qualifier gives location −1.
    const auto inputs = ParseVertexInputs("#version 450\n"
                                          "layout(location=3) in uvec4 BLENDINDICES;\n"
                                          "layout (location = 4) in vec4 TEXCOORD1;\n"
                                          "in float BLENDWEIGHT;\n"
                                          "layout(location = 0) out vec4 colour;\n");
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].semanticName, "BLENDINDICES");
    EXPECT_EQ(inputs[0].kind, ScalarKind::Uint);
    EXPECT_EQ(inputs[0].components, 4u);
    EXPECT_EQ(inputs[0].location, 3);
    EXPECT_EQ(inputs[1].semanticName, "TEXCOORD");
    EXPECT_EQ(inputs[1].semanticIndex, 1u);
    EXPECT_EQ(inputs[2].location, -1);
}

TEST_F(NullDevice, ContextKeepsBindingsAliveAndLogsDraws) {
    std::shared_ptr<Buffer> constants;
    ASSERT_EQ(
        device->CreateBuffer({16, Usage::Default, BindFlag::ConstantBuffer, 0, 0, 0}, nullptr, &constants),
        S_OK);
    const float colour[4] = {0.0f, 0.125f, 0.3f, 1.0f};
    // A null box with zero pitches writes the whole 16-byte buffer.
    context->UpdateSubresource(constants.get(), 0, nullptr, colour, 0, 0);
    Buffer* slot0 = constants.get();
    context->SetConstantBuffers(ShaderStage::Pixel, 0, 1, &slot0);
    // The weak pointer shows whether anything besides the test still holds the buffer once the
    // test drops its own pointer.
    std::weak_ptr<Buffer> watch = constants;
    constants.reset();
    EXPECT_FALSE(watch.expired()) << "the context holds what is bound";
    context->SetPrimitiveTopology(PrimitiveTopology::TriangleStrip);
    context->Draw(4, 0);
    ASSERT_EQ(context->GetLog().size(), 1u);
    const CommandRecord& draw = context->GetLog()[0];
    EXPECT_EQ(draw.kind, CommandKind::Draw);
    EXPECT_EQ(draw.count, 4u);
    EXPECT_EQ(draw.state.topology, PrimitiveTopology::TriangleStrip);
    // The draw record keeps a 16-byte copy of the pixel constants taken at draw time. seen[2] is
    // the third float, 0.3.
    ASSERT_EQ(draw.pixelConstants.size(), 16u);
    float seen[4] = {};
    std::memcpy(seen, draw.pixelConstants.data(), 16);
    EXPECT_FLOAT_EQ(seen[2], 0.3f);
    // The buffer may be freed only after the slot is unbound with a null array and the log is
    // cleared, and the test does both before checking.
    context->SetConstantBuffers(ShaderStage::Pixel, 0, 1, nullptr);
    context->ClearLog();
    EXPECT_TRUE(watch.expired());
}

TEST_F(NullDevice, ClearsCanBeReadBack) {
    std::shared_ptr<Texture> back;
    ASSERT_EQ(device->GetSwapChain()->GetBuffer(0, &back), S_OK);
    // The swap chain's first buffer is 960 wide, so column 959 is its last.
    EXPECT_EQ(back->GetDesc().width, 960u);
    std::shared_ptr<RenderTargetView> target;
    ASSERT_EQ(device->CreateRenderTargetView(back.get(), nullptr, &target), S_OK);
    const float colour[4] = {0.0f, 0.125f, 0.3f, 1.0f};
    context->ClearRenderTargetView(target.get(), colour);
    std::vector<std::uint8_t> pixels;
    ASSERT_EQ(context->ReadPixels(target.get(), 959, 539, 1, 1, &pixels), S_OK);
    // 0.125 × 255 = 31.875 rounds to 32, and 0.3 × 255 = 76.5 rounds to 77.
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 32, 77, 255}));
    // Two pixels starting at column 959 would run past the 960-wide buffer, so the read is
    // refused.
    EXPECT_EQ(context->ReadPixels(target.get(), 959, 539, 2, 1, &pixels), E_INVALIDARG);

    Texture2DDesc depthDesc;
    depthDesc.width = depthDesc.height = 16;
    depthDesc.format = Format::R24G8_TYPELESS;
    depthDesc.bindFlags = BindFlag::DepthStencil | BindFlag::ShaderResource;
    std::shared_ptr<Texture> depthTexture;
    ASSERT_EQ(device->CreateTexture2D(depthDesc, nullptr, &depthTexture), S_OK);
    DepthStencilViewDesc dsv;
    dsv.format = Format::D24_UNORM_S8_UINT;
    std::shared_ptr<DepthStencilView> depth;
    ASSERT_EQ(device->CreateDepthStencilView(depthTexture.get(), &dsv, &depth), S_OK);
    context->ClearDepthStencilView(depth.get(), ClearFlag::Depth, 1.0f, 0);
    std::vector<float> depths;
    ASSERT_EQ(context->ReadDepth(depth.get(), 0, 0, 16, 16, &depths), S_OK);
    // All 16 × 16 = 256 depths read back as the cleared 1.0.
    EXPECT_EQ(depths, std::vector<float>(256, 1.0f));
    // Two records: the colour clear and the depth clear. Neither read-back adds one.
    ASSERT_EQ(context->GetLog().size(), 2u);
    EXPECT_EQ(context->GetLog()[1].kind, CommandKind::ClearDepthStencil);
}

} // namespace
} // namespace tessera::gpu
