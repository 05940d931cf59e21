// The device resources, targets and shaders on OpenGL (Mesa llvmpipe under Xvfb).

#include "RenderTestSupport.h"

#include "framework/Exceptions.h"
#include "platform/Window.h"
#include "render/RenderState.h"
#include "render/RenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>

namespace tessera {
namespace {

using Rgba = std::vector<std::uint8_t>;

// Runs f and returns the BaseException text, or a marker string when nothing is thrown, so a test
// can compare texts in one expression. Exceptions of other types pass through.
template <typename F> std::wstring ThrownText(F&& f) {
    try {
        f();
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"(nothing thrown)";
}

template <typename T>
std::shared_ptr<gpu::Buffer> MakeBuffer(gpu::Device* device, const std::vector<T>& items,
                                        std::uint32_t bind) {
    // The data pointer is read at creation. Both pitch fields are zero because a buffer has no
    // rows or slices.
    gpu::SubresourceData data{items.data(), 0, 0};
    std::shared_ptr<gpu::Buffer> buffer;
    // Default usage with no CPU access. The size is the items' byte count, so 4 VertexPosition
    // give 48 bytes, and a failed creation is only recorded.
    EXPECT_EQ(device->CreateBuffer(
                  {static_cast<std::uint32_t>(items.size() * sizeof(T)), gpu::Usage::Default, bind, 0, 0, 0},
                  &data, &buffer),
              S_OK);
    return buffer;
}

struct GlPipeline : ::testing::Test {
    // The render target is built last, once the device exists. stageOwner is assigned inside the
    // constructor argument, so the fixture keeps the stage alive as long as the target.
    void SetUp() override {
        resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
        context = resources->GetD3DDeviceContext();
        device = resources->GetD3DDevice();
        states = std::make_shared<RenderState>();
        target = std::make_unique<DefaultRenderTarget>(stageOwner = testing::MakeTestStage());
    }

    // Reads one RGBA pixel from the back buffer. A failed read is recorded, and the vector then
    // comes back without the pixel.
    Rgba Pixel(std::uint32_t x, std::uint32_t y) {
        Rgba rgba;
        EXPECT_EQ(context->ReadPixels(target->GetRenderTargetView(), x, y, 1, 1, &rgba), S_OK);
        return rgba;
    }

    std::shared_ptr<Stage> stageOwner{};
    std::shared_ptr<DeviceResources> resources;
    gpu::Context* context = nullptr;
    gpu::Device* device = nullptr;
    std::shared_ptr<RenderState> states;
    std::unique_ptr<DefaultRenderTarget> target;
};

TEST_F(GlPipeline, BackBufferClearsToOpaqueBlackAndTheShadowMapToDepthOne) {
    const float white[4] = {1, 1, 1, 1};
    context->ClearRenderTargetView(target->GetRenderTargetView(), white);
    target->ClearRenderTarget();
    // These are opposite corners of the 960 × 540 back buffer, and the white clear must be fully
    // replaced by ClearRenderTarget.
    EXPECT_EQ(Pixel(0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(959, 539), (Rgba{0, 0, 0, 255}));

    ShadowMapRenderTarget shadow;
    shadow.StartRenderTarget();
    // Clearing to 0.5 first shows that ClearRenderTarget writes depth 1 and does not just leave an
    // earlier clear in place.
    context->ClearDepthStencilView(shadow.GetDepthStencilView(), gpu::ClearFlag::Depth, 0.5f, 0);
    shadow.ClearRenderTarget();
    shadow.EndRenderTarget();
    std::vector<float> depth;
    ASSERT_EQ(context->ReadDepth(shadow.GetDepthStencilView(), 0, 0, 2048, 2048, &depth), S_OK);
    EXPECT_EQ(depth.front(), 1.0f);
    // Samples the first texel, the centre (row 1024, column 1024) of the 2048 × 2048 map, and the
    // last texel.
    EXPECT_EQ(depth[1024 * 2048 + 1024], 1.0f);
    EXPECT_EQ(depth.back(), 1.0f);
}

TEST_F(GlPipeline, InitializeStatesLeavesTheDriverInTheDefaultState) {
    ShadowMapRenderTarget shadow;
    // Non-default textures, samplers, blend, rasterizer, depth, constants and pixel shader are
    // bound, so that InitializeStates has something to undo.
    gpu::ShaderView* views[2] = {shadow.GetShaderResourceView(), shadow.GetShaderResourceView()};
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 2, views);
    gpu::SamplerState* samplers[3] = {states->GetLinearWrap(), states->GetComparisonLinear(),
                                      states->GetLinearWrap()};
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 3, samplers);
    context->SetBlendState(states->GetAlphaBlend(), nullptr, 0xFFFFFFFF);
    context->SetRasterizerState(states->GetWireframe());
    context->SetDepthStencilState(states->GetDepthNone(), 0);
    gpu::Buffer* cb = CBBasic::Instance()->GetBuffer();
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, &cb);
    context->SetPixelShader(PSBasicPNT::Instance()->GetShader());
    const gpu::DriverState before = context->QueryDriverState();
    // Guards the test: if these bindings never reached the driver, the checks after
    // InitializeStates would pass trivially.
    ASSERT_TRUE(before.blendEnabled && before.textures[1] && before.pixelConstants[0] &&
                before.pixelShaderBound);

    resources->InitializeStates(states);
    const gpu::DriverState after = context->QueryDriverState();
    // Only sampler 0 stays bound, as linear clamp with no comparison, and every other sampler slot
    // is unbound.
    EXPECT_TRUE(after.samplers[0].bound);
    EXPECT_EQ(after.samplers[0].filter, gpu::Filter::MinMagMipLinear);
    EXPECT_EQ(after.samplers[0].addressU, gpu::AddressMode::Clamp);
    EXPECT_EQ(after.samplers[0].addressV, gpu::AddressMode::Clamp);
    EXPECT_EQ(after.samplers[0].comparison, gpu::ComparisonFunc::Never);
    for (std::size_t i = 1; i < after.samplers.size(); ++i) {
        EXPECT_FALSE(after.samplers[i].bound) << "sampler " << i;
    }
    EXPECT_FALSE(after.textures[0]);
    EXPECT_FALSE(after.textures[1]);
    EXPECT_FALSE(after.blendEnabled);
    // The driver must be left with back-face culling, clockwise fronts, solid fill, and depth test
    // and write with less-or-equal.
    EXPECT_TRUE(after.cullEnabled);
    EXPECT_EQ(after.cullFace, gpu::CullMode::Back);
    EXPECT_FALSE(after.frontCounterClockwise) << "clockwise fronts";
    EXPECT_EQ(after.fillMode, gpu::FillMode::Solid);
    EXPECT_TRUE(after.depthTestEnabled);
    EXPECT_TRUE(after.depthWriteEnabled);
    EXPECT_EQ(after.depthFunc, gpu::ComparisonFunc::LessEqual);
    EXPECT_FALSE(after.stencilEnabled);
    EXPECT_FALSE(after.vertexShaderBound);
    EXPECT_FALSE(after.pixelShaderBound);
    EXPECT_FALSE(after.pixelConstants[0]);
}

// Offsets of the C++ layouts, by the names the shader blocks give their members.
struct BlockLayout {
    const char* block;
    std::uint32_t size;
    // Maps the names the shader reports to byte offsets. Array members are listed by their first
    // element with explicit numbers, because offsetof cannot be written with those reflected
    // names.
    std::map<std::string, std::uint32_t> offsets;
};

// Stringizes the member, so the key matches the reflected member name and is paired with the C++
// offset.
#define AT(Struct, member)                                                                                   \
    { #member, static_cast < std::uint32_t>(offsetof(Struct, member)) }
const BlockLayout kSimple{"SimpleConstantBuffer",
                          sizeof(SimpleConstantBuffer),
                          {AT(SimpleConstantBuffer, World), AT(SimpleConstantBuffer, View),
                           AT(SimpleConstantBuffer, Projection), AT(SimpleConstantBuffer, LightDir),
                           AT(SimpleConstantBuffer, Diffuse), AT(SimpleConstantBuffer, LightWorldViewProj),
                           AT(SimpleConstantBuffer, ActiveFlags), AT(SimpleConstantBuffer, LightPos),
                           AT(SimpleConstantBuffer, LightView), AT(SimpleConstantBuffer, LightProjection),
                           AT(SimpleConstantBuffer, EyePos)}};
// The light arrays start 48 bytes apart, at 48, 96 and 144, so each holds three 16-byte elements.
const BlockLayout kBasic{"BasicConstantBuffer",
                         sizeof(BasicConstantBuffer),
                         {AT(BasicConstantBuffer, Diffuse),
                          AT(BasicConstantBuffer, SecondColor),
                          AT(BasicConstantBuffer, ThirdColor),
                          {"LightDirection[0]", 48},
                          {"LightDiffuse[0]", 96},
                          {"LightSpecular[0]", 144},
                          AT(BasicConstantBuffer, EyePosition),
                          {"Reserved[0]", 208},
                          AT(BasicConstantBuffer, World),
                          {"WorldInverseRows[0]", 304},
                          AT(BasicConstantBuffer, WorldViewProj),
                          AT(BasicConstantBuffer, LightWorldViewProj),
                          AT(BasicConstantBuffer, ActiveFlags),
                          AT(BasicConstantBuffer, LightPos),
                          AT(BasicConstantBuffer, LightView),
                          AT(BasicConstantBuffer, LightProjection),
                          AT(BasicConstantBuffer, EyePos)}};
// Bones starts after three 64-byte matrices: 3 × 64 = 192.
const BlockLayout kShadow{"ShadowConstantBuffer",
                          sizeof(ShadowConstantBuffer),
                          {AT(ShadowConstantBuffer, World),
                           AT(ShadowConstantBuffer, View),
                           AT(ShadowConstantBuffer, Projection),
                           {"Bones[0]", 192}}};
const BlockLayout kSprite{
    "SpriteConstantBuffer", sizeof(SpriteConstantBuffer), {AT(SpriteConstantBuffer, Transform)}};
const BlockLayout kDirect{"SimpleDirectConstantBuffer",
                          sizeof(SimpleDirectConstantBuffer),
                          {AT(SimpleDirectConstantBuffer, Color)}};
#undef AT

// A null expected layout means the shader must declare no constant block at all.
void ExpectLayout(gpu::Device* device, gpu::DeviceObject* shader, const BlockLayout* expected,
                  const char* name) {
    std::vector<gpu::ConstantBlock> blocks;
    ASSERT_EQ(device->ReflectConstantBlocks(shader, &blocks), S_OK) << name;
    if (!expected) {
        EXPECT_TRUE(blocks.empty()) << name;
        return;
    }
    // The shader must have exactly one block, at slot 0, and its size must equal the C++ struct's,
    // so the struct's bytes line up with the block.
    ASSERT_EQ(blocks.size(), 1u) << name;
    EXPECT_EQ(blocks[0].name, expected->block) << name;
    EXPECT_EQ(blocks[0].slot, 0u) << name;
    EXPECT_EQ(blocks[0].size, expected->size) << name;
    std::size_t matched = 0;
    // Reflected members missing from the table are ignored, but any array must step 16 bytes per
    // element, the spacing the explicit offsets above assume.
    for (const gpu::ConstantMember& member : blocks[0].members) {
        auto found = expected->offsets.find(member.name);
        if (found != expected->offsets.end()) {
            EXPECT_EQ(member.offset, found->second) << name << " " << member.name;
            ++matched;
        }
        if (member.arrayStride != 0) {
            EXPECT_EQ(member.arrayStride, 16u) << name << " " << member.name;
        }
    }
    // Counting the matches makes the test fail when a table entry has no reflected member of that
    // name.
    EXPECT_EQ(matched, expected->offsets.size()) << name;
}

TEST_F(GlPipeline, EveryShaderCompilesWithBlocksLaidOutLikeTheStructs) {
    // The shadow map shaders share one layout with and without bones. The pixel shaders use the
    // block of their vertex shader, except the sprite and direct pairs, where only one side has a
    // block.
    ExpectLayout(device, VSShadowmap::Instance()->GetShader(), &kShadow, "VSShadowmap");
    ExpectLayout(device, VSShadowmapBone::Instance()->GetShader(), &kShadow, "VSShadowmapBone");
    ExpectLayout(device, VSSpritePCT::Instance()->GetShader(), &kSprite, "VSSpritePCT");
    ExpectLayout(device, PSSpritePCT::Instance()->GetShader(), nullptr, "PSSpritePCT");
    ExpectLayout(device, VSSimplePNT::Instance()->GetShader(), &kSimple, "VSSimplePNT");
    ExpectLayout(device, PSSimplePNT::Instance()->GetShader(), &kSimple, "PSSimplePNT");
    ExpectLayout(device, PSSimplePNT2::Instance()->GetShader(), &kSimple, "PSSimplePNT2");
    ExpectLayout(device, VSSimpleDirect::Instance()->GetShader(), nullptr, "VSSimpleDirect");
    ExpectLayout(device, PSSimpleDirect::Instance()->GetShader(), &kDirect, "PSSimpleDirect");
    ExpectLayout(device, VSBasicPNT::Instance()->GetShader(), &kBasic, "VSBasicPNT");
    ExpectLayout(device, PSBasicPNT::Instance()->GetShader(), &kBasic, "PSBasicPNT");
    ExpectLayout(device, PSBasicPNT2::Instance()->GetShader(), &kBasic, "PSBasicPNT2");
    // Only vertex shaders have input layouts, and each of these six must exist.
    for (gpu::InputLayout* layout :
         {VSShadowmap::Instance()->GetInputLayout(), VSShadowmapBone::Instance()->GetInputLayout(),
          VSSpritePCT::Instance()->GetInputLayout(), VSSimplePNT::Instance()->GetInputLayout(),
          VSSimpleDirect::Instance()->GetInputLayout(), VSBasicPNT::Instance()->GetInputLayout()}) {
        EXPECT_NE(layout, nullptr);
    }
}

// Names a shader file that does not exist.
class VSGone : public VertexShader<VSGone, VertexPosition> {
public:
    VSGone() : VertexShader(L"VSGone.cso") {}
};
// Loads the sprite shader but declares a position-normal-texture vertex, so the declared input
// does not match what the shader reads.
class VSSpriteAsMesh : public VertexShader<VSSpriteAsMesh, VertexPositionNormalTexture> {
public:
    VSSpriteAsMesh() : VertexShader(L"VSSpritePCT.cso") {}
};

TEST_F(GlPipeline, MissingFilesAndMismatchedLayoutsFailAtFirstUse) {
    auto& gone = VSGone::Instance();
    // Instance() itself succeeds. The missing file throws only when GetShader loads it, and the
    // message carries the full file name.
    EXPECT_EQ(ThrownText([&] { gone->GetShader(); }),
              L"ファイルが存在しません\r\n" + gone->GetFileName() + L"\r\nShaderResource::ReadBinaryFile()");
    // GetFileName holds a longer path that contains the given name.
    EXPECT_NE(gone->GetFileName().find(L"VSGone.cso"), std::wstring::npos);
    EXPECT_EQ(ThrownText([] { VSSpriteAsMesh::Instance()->GetInputLayout(); }),
              L"頂点シェーダのインプットレイアウトの作成に失敗しました。\r\nif( FAILED( "
              L"pDx11Device->CreateInputLayout() ) )"
              L"\r\nShaderResource::CreateInputLayout()");
}

TEST_F(GlPipeline, BackgroundQuadFillsTheTargetWithTheViewColour) {
    // Four corners at depth 1 that cover the whole clip space, drawn as a triangle strip.
    const std::vector<VertexPosition> quad = {
        VertexPosition(Vector3(-1, 1, 1)), VertexPosition(Vector3(1, 1, 1)),
        VertexPosition(Vector3(-1, -1, 1)), VertexPosition(Vector3(1, -1, 1))};
    auto vertices = MakeBuffer(device, quad, gpu::BindFlag::VertexBuffer);
    target->ClearRenderTarget();
    target->StartRenderTarget();

    // 0.125 × 255 = 31.9 and 0.3 × 255 = 76.5, so the expected bytes are 0, 32, 77 and 255, each
    // within 1 for rounding.
    const SimpleDirectConstantBuffer constants{ColorRGBA(0.0f, 0.125f, 0.3f, 1.0f)};
    gpu::Buffer* cb = CBSimpleDirect::Instance()->GetBuffer();
    context->UpdateSubresource(cb, 0, nullptr, &constants, 0, 0);
    gpu::Buffer* buffers[1] = {vertices.get()};
    const std::uint32_t stride = sizeof(VertexPosition), offset = 0;
    context->SetVertexBuffers(0, 1, buffers, &stride, &offset);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleStrip);
    gpu::Buffer* none[1] = {nullptr};
    // The direct vertex shader takes no constants, so its slot is cleared and only the pixel stage
    // gets the colour buffer.
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, none);
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, &cb);
    context->SetVertexShader(VSSimpleDirect::Instance()->GetShader());
    context->SetPixelShader(PSSimpleDirect::Instance()->GetShader());
    context->SetInputLayout(VSSimpleDirect::Instance()->GetInputLayout());
    context->SetBlendState(states->GetOpaque(), nullptr, 0xFFFFFFFF);
    // Without a depth test, the quad's depth cannot reject any pixel.
    context->SetDepthStencilState(states->GetDepthNone(), 0);
    // The colour has alpha 1, so alpha blending gives the same result that the opaque state would.
    context->SetBlendState(states->GetAlphaBlend(), nullptr, 0xFFFFFFFF);
    context->Draw(4, 0);
    resources->InitializeStates(states);
    target->EndRenderTarget();

    std::vector<std::uint8_t> pixels;
    ASSERT_EQ(context->ReadPixels(target->GetRenderTargetView(), 0, 0, 960, 540, &pixels), S_OK);
    const int expected[4] = {0, 32, 77, 255};
    std::size_t off = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Counts the channels that differ from the expected colour by more than 1, across all 960
        // × 540 pixels.
        off += std::abs(static_cast<int>(pixels[i]) - expected[i % 4]) > 1 ? 1 : 0;
    }
    EXPECT_EQ(off, 0u) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]);
    // Presenting after the read checks that the swap chain still accepts the frame.
    EXPECT_EQ(resources->GetSwapChain()->Present(1, 0), S_OK);
}

} // namespace
} // namespace tessera

namespace tessera {
namespace {

// A separate shader holder, so its instance is first created in this test and can be released
// after the device.
class PSLate : public PixelShader<PSLate> {
public:
    PSLate() : PixelShader(L"PSSimpleDirect.cso") {}
};

TEST(GlShutdown, HoldersReleasedAfterTheDeviceDoNotTouchTheDeadContext) {
    auto resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
    ASSERT_NE(PSLate::Instance()->GetShader(), nullptr);
    auto states = std::make_shared<RenderState>();
    ASSERT_NE(states->GetLinearClamp(), nullptr);
    // The device is released first, then the shader holder and the states, and the test passes if
    // these releases do not crash.
    resources.reset();
    PSLate::Instance().reset();
    states.reset();
    SUCCEED();
}

} // namespace
} // namespace tessera

namespace tessera {
namespace {

TEST(GlShutdown, TheGameWindowClosingBeforeTheDeviceIsHarmless) {
    // A real SDL window of 960 × 540 is handed to the headless game, so the device presents to
    // that window.
    auto window = platform::SdlWindow::Create(platform::WindowDesc{L"MORROWGATE", 0, 0, 960, 540});
    ASSERT_NE(window, nullptr);
    auto game = std::make_unique<testing::HeadlessGame>(
        testing::HeadlessOptions{.backend = gpu::BackendKind::OpenGL, .window = window.get()});
    DeviceResources* const resources = game->GetApp().GetDeviceResources().get();
    auto states = std::make_shared<RenderState>();
    auto shadow = std::make_shared<ShadowMapRenderTarget>();
    // Binds the default states and presents once, so the window has a working swap chain before it
    // is closed.
    resources->InitializeStates(states);
    EXPECT_EQ(resources->GetSwapChain()->Present(1, 0), S_OK);
    // Escape destroys the window first; the application and its device go after it.
    window->Destroy();
    // After the window is destroyed, the shadow target, the game with its device, the states and
    // finally the window object are released, and the test passes if none of these releases fails.
    shadow.reset();
    game.reset();
    states.reset();
    window.reset();
    SUCCEED();
}

} // namespace
} // namespace tessera
