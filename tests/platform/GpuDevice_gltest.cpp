/*
 * Runs the OpenGL backend end to end. The fixture creates the device and binds the first
 * swap-chain buffer as the only render target, with a 960 by 540 viewport. It also builds one
 * vertex shader, one pixel shader, one input layout and one 16-byte constant buffer, which every
 * draw reuses. DrawTriangles uploads a fresh vertex buffer, writes the tint into the constant
 * buffer and binds the whole pipeline before drawing. Pixel reads one pixel's RGBA bytes back from
 * the target. The checks therefore depend on how the backend rounds unit floats to 8 bits and on
 * which pixel row it treats as row zero.
 */
#include "platform/gpu/GpuDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tessera::gpu {
namespace {

// The input names double as the semantics the input layout matches against. The shader passes the
// position straight through as clip space and forwards the texture coordinate.
const char* kVertexSource = R"(#version 450
layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec2 TEXCOORD;
layout(location = 0) out vec2 uv;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(SV_Position, 1.0); uv = TEXCOORD; }
)";

// A negative tint alpha selects the sampled texture, and any other alpha paints the flat tint. The
// Tint block holds one vec4, which is why the constant buffer is 16 bytes.
const char* kPixelSource = R"(#version 450
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
layout(binding = 0) uniform sampler2D image;
layout(std140, binding = 0) uniform Tint { vec4 tint; };
void main() { colour = tint.a < 0.0 ? texture(image, uv) : tint; }
)";

// Matches the input layout built in SetUp: three position floats at offset 0, then two coordinate
// floats at offset 12, for 20 bytes per vertex.
struct Vertex {
    float x, y, z, u, v;
};

struct GlDevice : ::testing::Test {
    void SetUp() override {
        DeviceOptions options;
        options.backend = BackendKind::OpenGL;
        ASSERT_EQ(CreateDevice(options, &device), S_OK);
        context = device->GetImmediateContext();
        device->GetSwapChain()->SetPacing(false);
        std::shared_ptr<Texture> back;
        ASSERT_EQ(device->GetSwapChain()->GetBuffer(0, &back), S_OK);
        // A null view description views the whole back buffer. The fixture keeps the view, not the
        // texture, and every clear and read-back goes through that view.
        ASSERT_EQ(device->CreateRenderTargetView(back.get(), nullptr, &target), S_OK);
        RenderTargetView* targets[] = {target.get()};
        context->SetRenderTargets(1, targets, nullptr);
        // Covers x 0 to 960 and y 0 to 540 with depth range 0 to 1. Every pixel the tests read
        // lies inside it, up to (959, 539).
        Viewport viewport{0, 0, 960, 540, 0, 1};
        context->SetViewports(1, &viewport);
        ASSERT_EQ(device->CreateVertexShader(kVertexSource, std::strlen(kVertexSource), &vs), S_OK);
        ASSERT_EQ(device->CreatePixelShader(kPixelSource, std::strlen(kPixelSource), &ps), S_OK);
        // kAppendAligned places each element right after the one before it, so TEXCOORD lands at
        // offset 12 and matches Vertex.
        const InputElementDesc elements[] = {{"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
                                             {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned}};
        // The layout is checked against the vertex shader source, so its element names must match
        // the shader's input names.
        ASSERT_EQ(device->CreateInputLayout(elements, 2, kVertexSource, std::strlen(kVertexSource), &layout),
                  S_OK);
        // Created with Default usage and no initial data. DrawTriangles fills it through
        // UpdateSubresource before each draw.
        ASSERT_EQ(
            device->CreateBuffer({16, Usage::Default, BindFlag::ConstantBuffer, 0, 0, 0}, nullptr, &tint),
            S_OK);
    }

    // Draws a triangle list through the test shaders with the given tint (alpha < 0: the texture).
    void DrawTriangles(const std::vector<Vertex>& vertices, const float tintColour[4]) {
        SubresourceData data{vertices.data(), 0, 0};
        std::shared_ptr<Buffer> buffer;
        // For example, three vertices take 3 × 20 = 60 bytes.
        const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
        ASSERT_EQ(
            device->CreateBuffer({bytes, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, &data, &buffer),
            S_OK);
        // The four floats fill the whole 16-byte buffer, so the box is null and both pitches are
        // 0.
        context->UpdateSubresource(tint.get(), 0, nullptr, tintColour, 0, 0);
        Buffer* buffers[] = {buffer.get()};
        const std::uint32_t stride = sizeof(Vertex), offset = 0;
        context->SetVertexBuffers(0, 1, buffers, &stride, &offset);
        context->SetInputLayout(layout.get());
        context->SetPrimitiveTopology(PrimitiveTopology::TriangleList);
        context->SetVertexShader(vs.get());
        context->SetPixelShader(ps.get());
        Buffer* constants[] = {tint.get()};
        // Only the pixel stage reads the tint, at slot 0, which matches binding = 0 in the shader.
        context->SetConstantBuffers(ShaderStage::Pixel, 0, 1, constants);
        // Draws the vector's size in vertices, starting at vertex 0. A triangle list needs a
        // multiple of three.
        context->Draw(static_cast<std::uint32_t>(vertices.size()), 0);
    }

    // Reads a 1 by 1 region at (x, y). A failed read is reported through EXPECT_EQ rather than
    // aborting, so the test goes on and its own comparison fails as well.
    std::vector<std::uint8_t> Pixel(std::uint32_t x, std::uint32_t y) {
        std::vector<std::uint8_t> rgba;
        EXPECT_EQ(context->ReadPixels(target.get(), x, y, 1, 1, &rgba), S_OK);
        return rgba;
    }

    std::shared_ptr<Device> device;
    // Raw pointer returned by the device; the fixture never releases it.
    Context* context = nullptr;
    std::shared_ptr<RenderTargetView> target;
    std::shared_ptr<VertexShader> vs;
    std::shared_ptr<PixelShader> ps;
    std::shared_ptr<InputLayout> layout;
    std::shared_ptr<Buffer> tint;
};

using Rgba = std::vector<std::uint8_t>;

TEST_F(GlDevice, ClearReadsBackAndPresentKeepsTheBackBuffer) {
    const float colour[4] = {0.25f, 0.5f, 1.0f, 1.0f};
    context->ClearRenderTargetView(target.get(), colour);
    // 0.25 × 255 = 63.75 rounds to 64, and 0.5 × 255 = 127.5 rounds to 128. The centre must still
    // hold this colour after Present, so Present leaves the back buffer's contents in place.
    EXPECT_EQ(Pixel(0, 0), (Rgba{64, 128, 255, 255}));
    EXPECT_EQ(Pixel(959, 539), (Rgba{64, 128, 255, 255}));
    EXPECT_EQ(device->GetSwapChain()->Present(1, 0), S_OK);
    EXPECT_EQ(Pixel(480, 270), (Rgba{64, 128, 255, 255}));
}

TEST_F(GlDevice, ClockwiseTrianglesFaceFrontAndTheTopIsRowZero) {
    const float black[4] = {0, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(target.get(), black);
    // Top half of the screen, wound clockwise as seen on screen; the bottom half anticlockwise.
    const std::vector<Vertex> top = {{-1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {-1, 0.2f, 0, 0, 0}};
    const std::vector<Vertex> bottom = {{-1, -1, 0, 0, 0}, {1, -1, 0, 0, 0}, {-1, -0.2f, 0, 0, 0}};
    DrawTriangles(top, red);
    DrawTriangles(bottom, red);
    // Row 10 lies near NDC y = 1, so with the top as row zero it falls inside the top triangle.
    // Row 529 lies near y = −1, inside the bottom one.
    EXPECT_EQ(Pixel(10, 10), (Rgba{255, 0, 0, 255})) << "front face drawn at the top";
    EXPECT_EQ(Pixel(10, 529), (Rgba{0, 0, 0, 255})) << "back face culled";
    // Besides the pixels, the reported driver state must show culling on, with clockwise as the
    // front face.
    const DriverState state = context->QueryDriverState();
    EXPECT_TRUE(state.cullEnabled);
    EXPECT_FALSE(state.frontCounterClockwise);
}

TEST_F(GlDevice, TexturesUploadInTheirOwnChannelOrder) {
    // The A8 texel shows only in the alpha of a back buffer that keeps it: the offscreen one.
    device->GetSwapChain()->SetDrawIntoWindow(false);
    const float black[4] = {0, 0, 0, 1};
    // An alpha of −1 makes the pixel shader sample the texture instead of painting the tint.
    const float useTexture[4] = {0, 0, 0, -1};
    struct Case {
        const char* name;
        Format format;
        std::vector<std::uint8_t> texel;
        Rgba expected;
    };
    // Packed 16-bit texels are little-endian. {0x00, 0xF8} is 0xF800, the five red bits of B5G6R5.
    // {0x1F, 0x80} is 0x801F, all the blue bits plus the alpha bit. {0xF0, 0xF0} is 0xF0F0, whose
    // set nibbles are green and alpha. BGRX ignores its fourth byte, so alpha reads 255 although
    // the texel holds 0.
    const Case cases[] = {
        {"RGBA", Format::R8G8B8A8_UNORM, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {"BGRA", Format::B8G8R8A8_UNORM, {10, 20, 30, 255}, {30, 20, 10, 255}},
        {"BGRX", Format::B8G8R8X8_UNORM, {10, 20, 30, 0}, {30, 20, 10, 255}},
        {"B5G6R5 red", Format::B5G6R5_UNORM, {0x00, 0xF8}, {255, 0, 0, 255}},
        {"B5G5R5A1 blue", Format::B5G5R5A1_UNORM, {0x1F, 0x80}, {0, 0, 255, 255}},
        {"B4G4R4A4 green", Format::B4G4R4A4_UNORM, {0xF0, 0xF0}, {0, 255, 0, 255}},
        {"A8", Format::A8_UNORM, {200}, {0, 0, 0, 200}},
        // One 4x4 block each: BC1 with both end colours red, BC4 with red 255 at index 0.
        {"BC1 red", Format::BC1_UNORM, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, {255, 0, 0, 255}},
        {"BC4 red", Format::BC4_UNORM, {255, 0, 0, 0, 0, 0, 0, 0}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Cleared to black on every pass, so one case's pixel cannot carry over to the next.
        context->ClearRenderTargetView(target.get(), black);
        Texture2DDesc desc;
        // A block-compressed texture needs at least one whole 4 by 4 block, so those textures are
        // 4 by 4. All the others are a single texel.
        desc.width = desc.height = IsBlockCompressed(c.format) ? 4 : 1;
        desc.format = c.format;
        desc.bindFlags = BindFlag::ShaderResource;
        // The row pitch is the texel's byte count; for the block cases that is the whole 8-byte
        // block.
        SubresourceData data{c.texel.data(), static_cast<std::uint32_t>(c.texel.size()), 0};
        std::shared_ptr<Texture> texture;
        ASSERT_EQ(device->CreateTexture2D(desc, &data, &texture), S_OK) << c.name;
        std::shared_ptr<ShaderView> view;
        ASSERT_EQ(device->CreateShaderView(texture.get(), nullptr, &view), S_OK) << c.name;
        ShaderView* views[] = {view.get()};
        context->SetShaderResources(ShaderStage::Pixel, 0, 1, views);
        // One oversized triangle, clockwise on screen, covers the whole viewport. Every vertex has
        // UV (0.5, 0.5), so each pixel samples the texture's middle. That is the texture's only
        // colour, both for the 1 by 1 textures and for the uniform blocks.
        DrawTriangles({{-1, 1, 0, 0.5f, 0.5f}, {3, 1, 0, 0.5f, 0.5f}, {-1, -3, 0, 0.5f, 0.5f}}, useTexture);
        EXPECT_EQ(Pixel(100, 100), c.expected) << c.name;
    }
}

TEST_F(GlDevice, TextureShapesTakeTheirSubresourcesAndUpdates) {
    // 3072 bytes of mid grey, more than any single level or slice below reads. Every
    // SubresourceData points at its start.
    const std::vector<std::uint8_t> texels(8 * 8 * 4 * 12, 128);
    // Makes count identical entries with the given row pitch and a slice pitch of eight rows. For
    // example, pitch 32 (eight RGBA8 texels) gives a slice pitch of 256.
    auto planes = [&](std::size_t count, std::uint32_t pitch) {
        return std::vector<SubresourceData>(count, SubresourceData{texels.data(), pitch, pitch * 8});
    };
    Texture2DDesc mipped;
    mipped.width = mipped.height = 8;
    // mipLevels 0 asks for the full chain 8, 4, 2, 1: four levels, hence four initial-data
    // entries.
    mipped.mipLevels = 0;
    mipped.format = Format::R8G8B8A8_UNORM;
    mipped.bindFlags = BindFlag::ShaderResource;
    std::shared_ptr<Texture> texture;
    EXPECT_EQ(device->CreateTexture2D(mipped, planes(4, 32).data(), &texture), S_OK);
    EXPECT_EQ(texture->GetDesc().mipLevels, 4u);
    Texture2DDesc cubes = mipped;
    cubes.mipLevels = 1;
    // Twelve faces with the cube flag make two cubes, with one data entry per face.
    cubes.arraySize = 12;
    cubes.miscFlags = MiscFlag::TextureCube;
    EXPECT_EQ(device->CreateTexture2D(cubes, planes(12, 32).data(), &texture), S_OK);
    std::shared_ptr<ShaderView> view;
    EXPECT_EQ(device->CreateShaderView(texture.get(), nullptr, &view), S_OK);
    Texture3DDesc volume;
    volume.width = volume.height = volume.depth = 4;
    // Three levels of 4, 2 and 1 texels per side. Row pitch 16 is four B8G8R8A8 texels.
    volume.mipLevels = 3;
    volume.format = Format::B8G8R8A8_UNORM;
    volume.bindFlags = BindFlag::ShaderResource;
    EXPECT_EQ(device->CreateTexture3D(volume, planes(3, 16).data(), &texture), S_OK);
    Texture1DDesc line;
    line.width = 8;
    // Two array slices of eight one-byte texels, hence a pitch of 8.
    line.arraySize = 2;
    line.format = Format::R8_UNORM;
    line.bindFlags = BindFlag::ShaderResource;
    EXPECT_EQ(device->CreateTexture1D(line, planes(2, 8).data(), &texture), S_OK);

    // A 2 x 1 texture whose right texel is replaced afterwards.
    const std::uint8_t black[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    Texture2DDesc pair;
    pair.width = 2;
    pair.height = 1;
    pair.format = Format::R8G8B8A8_UNORM;
    pair.bindFlags = BindFlag::ShaderResource;
    // Row pitch 8 is two RGBA8 texels.
    SubresourceData data{black, 8, 8};
    ASSERT_EQ(device->CreateTexture2D(pair, &data, &texture), S_OK);
    const std::uint8_t green[4] = {0, 255, 0, 255};
    Box right;
    right.left = 1;
    right.right = 2;
    // Left 1 to right 2 covers one texel, the right-hand one, so four bytes of source are enough.
    context->UpdateSubresource(texture.get(), 0, &right, green, 4, 4);
    ASSERT_EQ(device->CreateShaderView(texture.get(), nullptr, &view), S_OK);
    ShaderView* views[] = {view.get()};
    context->SetShaderResources(ShaderStage::Pixel, 0, 1, views);
    const float useTexture[4] = {0, 0, 0, -1};
    // u = 0.75 is the centre of texel 1 in a texture 2 texels wide. Green proves the update
    // landed, while black would show the original texel.
    DrawTriangles({{-1, 1, 0, 0.75f, 0.5f}, {3, 1, 0, 0.75f, 0.5f}, {-1, -3, 0, 0.75f, 0.5f}}, useTexture);
    EXPECT_EQ(Pixel(10, 10), (Rgba{0, 255, 0, 255}));
}

TEST_F(GlDevice, DepthClearsReadBack) {
    Texture2DDesc desc;
    desc.width = desc.height = 64;
    // The typeless format is viewed as D24 depth with 8 bits of stencil.
    desc.format = Format::R24G8_TYPELESS;
    desc.bindFlags = BindFlag::DepthStencil | BindFlag::ShaderResource;
    std::shared_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture2D(desc, nullptr, &texture), S_OK);
    DepthStencilViewDesc dsv;
    dsv.format = Format::D24_UNORM_S8_UINT;
    std::shared_ptr<DepthStencilView> depth;
    ASSERT_EQ(device->CreateDepthStencilView(texture.get(), &dsv, &depth), S_OK);
    // Only depth is cleared, to 0.25. The 64 by 64 read-back returns one float per texel, and the
    // first and last are checked, with a tolerance for 24-bit fixed-point storage.
    context->ClearDepthStencilView(depth.get(), ClearFlag::Depth, 0.25f, 0);
    std::vector<float> values;
    ASSERT_EQ(context->ReadDepth(depth.get(), 0, 0, 64, 64, &values), S_OK);
    EXPECT_NEAR(values.front(), 0.25f, 1e-6f);
    EXPECT_NEAR(values.back(), 0.25f, 1e-6f);
}

} // namespace
} // namespace tessera::gpu
