// The device resources, presets, targets and shader holders on the null backend.

#include "RenderTestSupport.h"

#include "framework/Exceptions.h"
#include "render/RenderState.h"
#include "render/RenderTarget.h"
#include "render/View.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace tessera {
namespace {

using ::testing::HasSubstr;

// Copies each wchar_t into a char, so only ASCII text comes through intact; the checks that use it
// match ASCII parts only, such as function names and file names.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Runs f and returns the text of the BaseException it throws. If the call returns normally, the
// result is "(nothing thrown)", so a failed comparison shows a readable value. Exceptions of other
// types pass out of the helper unchanged.
template <typename F> std::wstring ThrownText(F&& f) {
    try {
        f();
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"(nothing thrown)";
}

// Each test gets a fresh device from a headless game on the null backend, plus that device's
// immediate context. The tests drive the context directly and inspect it through GetBoundState and
// QueryDriverState.
struct RenderPipeline : ::testing::Test {
    void SetUp() override {
        resources = testing::MakeTestDevice(gpu::BackendKind::Null);
        // A raw pointer is enough here because resources keeps the device alive for the whole
        // test.
        context = resources->GetD3DDeviceContext();
    }
    std::shared_ptr<DeviceResources> resources;
    gpu::Context* context = nullptr;
};

TEST_F(RenderPipeline, DeviceStartsWithTheBackBufferAndPlaceholders) {
    // The fixture device reports the null backend and a 960x540 R8G8B8A8 back buffer at index 0.
    EXPECT_EQ(resources->GetDriverType(), gpu::BackendKind::Null);
    EXPECT_NE(resources->GetD2DDeviceContext(), nullptr);
    std::shared_ptr<gpu::Texture> back;
    ASSERT_EQ(resources->GetSwapChain()->GetBuffer(0, &back), S_OK);
    EXPECT_EQ(back->GetDesc().width, 960u);
    EXPECT_EQ(back->GetDesc().height, 540u);
    EXPECT_EQ(back->GetDesc().format, gpu::Format::R8G8B8A8_UNORM);
    // A second device with the fullscreen flag set reports a fullscreen swap chain.
    auto full = std::make_shared<DeviceResources>(nullptr, true, 960, 540, gpu::BackendKind::Null);
    EXPECT_TRUE(full->GetSwapChain()->GetFullscreenState());
    // A zero width makes construction throw, and the thrown text names the device-and-swap-chain
    // creation call.
    EXPECT_THAT(Narrow(ThrownText([] { DeviceResources(nullptr, false, 0, 540, gpu::BackendKind::Null); })),
                HasSubstr("D3D11CreateDeviceAndSwapChain()"));
}

TEST_F(RenderPipeline, InitializeStatesUnbindsEverythingAndBindsTheFourDefaults) {
    // Binds a non-default set of views, samplers, constant buffers, shaders and states first, so
    // that every reset InitializeStates makes can be seen.
    auto states = std::make_shared<RenderState>();
    auto shadow = std::make_shared<ShadowMapRenderTarget>();
    gpu::ShaderView* views[2] = {shadow->GetShaderResourceView(), shadow->GetShaderResourceView()};
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 2, views);
    gpu::SamplerState* samplers[2] = {states->GetLinearWrap(), states->GetComparisonLinear()};
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 2, samplers);
    gpu::Buffer* cb = CBSimple::Instance()->GetBuffer();
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &cb);
    // Pixel slot 13, far from slot 0, checks that the reset empties every constant-buffer slot and
    // not only the first few.
    context->SetConstantBuffers(gpu::ShaderStage::Pixel, 13, 1, &cb);
    context->SetVertexShader(VSSimplePNT::Instance()->GetShader());
    context->SetInputLayout(VSSimplePNT::Instance()->GetInputLayout());
    context->SetBlendState(states->GetAlphaBlend(), nullptr, 0xFFFFFFFF);
    context->SetRasterizerState(states->GetCullNone());
    context->SetDepthStencilState(states->GetDepthNone(), 3);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleStrip);

    // After this call every constant-buffer slot of every stage and every pixel resource slot must
    // be empty. Pixel sampler 0 must hold LinearClamp and the rest must be empty. Shaders and
    // input layout must be unbound. Blend, rasterizer and depth must be the Opaque, CullBack and
    // DepthDefault presets, with a full sample mask and a stencil reference of 0.
    resources->InitializeStates(states);
    const gpu::BoundState& bound = context->GetBoundState();
    for (const auto& stage : bound.constantBuffers) {
        for (const auto& slot : stage) {
            EXPECT_EQ(slot, nullptr);
        }
    }
    for (const auto& view : bound.pixelResources) {
        EXPECT_EQ(view, nullptr);
    }
    EXPECT_EQ(bound.pixelSamplers[0].get(), states->GetLinearClamp());
    for (std::size_t i = 1; i < bound.pixelSamplers.size(); ++i) {
        EXPECT_EQ(bound.pixelSamplers[i], nullptr) << i;
    }
    EXPECT_EQ(bound.vertexShader, nullptr);
    EXPECT_EQ(bound.pixelShader, nullptr);
    EXPECT_EQ(bound.inputLayout, nullptr);
    EXPECT_EQ(bound.blendState.get(), states->GetOpaque());
    EXPECT_EQ(bound.sampleMask, 0xFFFFFFFFu);
    EXPECT_EQ(bound.rasterizerState.get(), states->GetCullBack());
    EXPECT_EQ(bound.depthStencilState.get(), states->GetDepthDefault());
    EXPECT_EQ(bound.stencilRef, 0u);
    EXPECT_EQ(bound.topology, gpu::PrimitiveTopology::TriangleStrip) << "the topology is left alone";

    // QueryDriverState reads the backend's own record, so these checks show that the presets
    // reached the driver and were not only recorded in the bound state.
    const gpu::DriverState driver = context->QueryDriverState();
    EXPECT_FALSE(driver.blendEnabled);
    EXPECT_TRUE(driver.cullEnabled);
    EXPECT_EQ(driver.cullFace, gpu::CullMode::Back);
    EXPECT_FALSE(driver.frontCounterClockwise);
    EXPECT_TRUE(driver.depthTestEnabled);
    EXPECT_EQ(driver.depthFunc, gpu::ComparisonFunc::LessEqual);
    EXPECT_TRUE(driver.samplers[0].bound);
    EXPECT_EQ(driver.samplers[0].addressU, gpu::AddressMode::Clamp);
}

TEST_F(RenderPipeline, PresetsAreMadeOnFirstUseOnceEach) {
    RenderState states;
    // Repeated calls to a getter return the same pointer, so each preset is created once and then
    // reused.
    EXPECT_EQ(states.GetOpaque(), states.GetOpaque());
    EXPECT_EQ(states.GetAlphaBlendEx(), states.GetAlphaBlendEx());
    EXPECT_EQ(states.GetComparisonLinear(), states.GetComparisonLinear());

    struct BlendCase {
        const char* name;
        gpu::BlendState* state;
        bool enable;
        gpu::Blend src, dest, srcAlpha, destAlpha;
    };
    // Expected settings for target 0. Opaque passes the source through. AlphaBlend uses
    // One/InvSrcAlpha on both colour and alpha. AlphaBlendEx uses SrcAlpha/InvSrcAlpha on colour
    // while alpha stays One/Zero.
    const BlendCase blends[] = {
        {"Opaque", states.GetOpaque(), false, gpu::Blend::One, gpu::Blend::Zero, gpu::Blend::One,
         gpu::Blend::Zero},
        {"AlphaBlend", states.GetAlphaBlend(), true, gpu::Blend::One, gpu::Blend::InvSrcAlpha,
         gpu::Blend::One, gpu::Blend::InvSrcAlpha},
        {"AlphaBlendEx", states.GetAlphaBlendEx(), true, gpu::Blend::SrcAlpha, gpu::Blend::InvSrcAlpha,
         gpu::Blend::One, gpu::Blend::Zero},
    };
    for (const BlendCase& c : blends) {
        const auto& target = c.state->GetDesc().renderTarget[0];
        EXPECT_EQ(target.blendEnable, c.enable) << c.name;
        EXPECT_EQ(target.srcBlend, c.src) << c.name;
        EXPECT_EQ(target.destBlend, c.dest) << c.name;
        EXPECT_EQ(target.srcBlendAlpha, c.srcAlpha) << c.name;
        EXPECT_EQ(target.destBlendAlpha, c.destAlpha) << c.name;
        // 0x0F enables writes to all four channels.
        EXPECT_EQ(target.renderTargetWriteMask, 0x0F) << c.name;
        EXPECT_FALSE(c.state->GetDesc().independentBlendEnable) << c.name;
        // Independent blending is off, so only target 0 is used; targets 1 to 7 keep zeroed
        // descriptors with a write mask of 0.
        for (std::size_t i = 1; i < 8; ++i) {
            const auto& unused = c.state->GetDesc().renderTarget[i];
            EXPECT_FALSE(unused.blendEnable) << c.name << " " << i;
            EXPECT_EQ(unused.renderTargetWriteMask, 0) << c.name << " target " << i << " stays zero";
        }
    }
    EXPECT_FALSE(states.GetDepthNone()->GetDesc().depthEnable);
    EXPECT_EQ(states.GetDepthNone()->GetDesc().depthWriteMask, gpu::DepthWriteMask::Zero);
    EXPECT_TRUE(states.GetDepthDefault()->GetDesc().depthEnable);
    EXPECT_EQ(states.GetDepthDefault()->GetDesc().depthFunc, gpu::ComparisonFunc::LessEqual);

    struct RasterCase {
        gpu::RasterizerState* state;
        gpu::FillMode fill;
        gpu::CullMode cull;
    };
    // Every rasterizer preset treats clockwise faces as front. Wireframe still culls back faces.
    const RasterCase rasters[] = {
        {states.GetCullNone(), gpu::FillMode::Solid, gpu::CullMode::None},
        {states.GetCullFront(), gpu::FillMode::Solid, gpu::CullMode::Front},
        {states.GetCullBack(), gpu::FillMode::Solid, gpu::CullMode::Back},
        {states.GetWireframe(), gpu::FillMode::Wireframe, gpu::CullMode::Back},
    };
    for (const RasterCase& c : rasters) {
        EXPECT_EQ(c.state->GetDesc().fillMode, c.fill);
        EXPECT_EQ(c.state->GetDesc().cullMode, c.cull);
        EXPECT_FALSE(c.state->GetDesc().frontCounterClockwise);
    }
    EXPECT_EQ(states.GetLinearWrap()->GetDesc().addressU, gpu::AddressMode::Wrap);
    EXPECT_EQ(states.GetLinearClamp()->GetDesc().addressV, gpu::AddressMode::Clamp);
    // LinearClamp also sets anisotropy to 16.
    EXPECT_EQ(states.GetLinearClamp()->GetDesc().maxAnisotropy, 16u);
    // The shadow comparison sampler compares with LessEqual and uses a border of all ones, so
    // lookups outside the map compare against a depth of 1.0.
    const gpu::SamplerDesc& comparison = states.GetComparisonLinear()->GetDesc();
    EXPECT_EQ(comparison.filter, gpu::Filter::ComparisonMinMagMipLinear);
    EXPECT_EQ(comparison.addressU, gpu::AddressMode::Border);
    EXPECT_EQ(comparison.comparisonFunc, gpu::ComparisonFunc::LessEqual);
    EXPECT_EQ(comparison.borderColor, (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(RenderPipeline, TargetsClearStartAndEnd) {
    ShadowMapRenderTarget shadow;
    // Clearing sets the depth to 1.0. Texel (2047, 2047) is the last corner of the 2048-square
    // map, so reading it shows the clear covered the whole map.
    shadow.ClearRenderTarget();
    std::vector<float> depth;
    ASSERT_EQ(context->ReadDepth(shadow.GetDepthStencilView(), 2047, 2047, 1, 1, &depth), S_OK);
    EXPECT_EQ(depth[0], 1.0f);
    // Starting binds the map's depth view with a viewport that is 2048 wide.
    shadow.StartRenderTarget();
    EXPECT_EQ(context->GetBoundState().depthStencil.get(), shadow.GetDepthStencilView());
    EXPECT_EQ(context->GetBoundState().viewports.at(0).width, 2048.0f);
    shadow.EndRenderTarget();
    EXPECT_EQ(context->GetBoundState().depthStencil, nullptr) << "the map can be read right after";

    auto owner = testing::MakeTestStage();
    DefaultRenderTarget target(owner);
    // Clearing the default target gives opaque black, read at the centre (480, 270) of the 960x540
    // back buffer.
    target.ClearRenderTarget();
    std::vector<std::uint8_t> pixel;
    ASSERT_EQ(context->ReadPixels(target.GetRenderTargetView(), 480, 270, 1, 1, &pixel), S_OK);
    EXPECT_EQ(pixel, (std::vector<std::uint8_t>{0, 0, 0, 255}));
    // The default target's depth buffer is as wide as the back buffer.
    EXPECT_EQ(target.GetDepthStencilView()->GetTexture()->GetDesc().width, 960u);
    EXPECT_EQ(resources->GetD2DDeviceContext()->GetTarget() != nullptr, true);

    // Starting binds the viewport of the stage's current view and empties the texture slots.
    const auto view = owner->GetComponent<MultiView>()->GetView(0);
    // A 480x270 viewport whose left edge is at x 480. The check on the bound viewport after
    // StartRenderTarget below shows that it came from the view.
    const gpu::Viewport half{480.0f, 0.0f, 480.0f, 270.0f, 0.0f, 1.0f};
    // Only the viewport changes; the background colour, camera and lights are passed back as they
    // were.
    view->SetParams(half, view->GetBackgroundColor(), view->GetCamera(), view->GetMultiLight());
    // Puts the shadow map into pixel slots 0 and 1, so the emptying done by StartRenderTarget can
    // be seen.
    gpu::ShaderView* textures[2] = {shadow.GetShaderResourceView(), shadow.GetShaderResourceView()};
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 2, textures);
    target.StartRenderTarget();
    const gpu::BoundState& started = context->GetBoundState();
    ASSERT_EQ(started.viewports.size(), 1u);
    EXPECT_EQ(started.viewports[0].topLeftX, 480.0f);
    EXPECT_EQ(started.viewports[0].width, 480.0f);
    EXPECT_EQ(started.viewports[0].height, 270.0f);
    EXPECT_EQ(started.pixelResources[0], nullptr);
    EXPECT_EQ(started.pixelResources[1], nullptr);

    // Once the stage is released, StartRenderTarget throws with a text naming itself. The render
    // target view was already bound before the throw.
    owner.reset();
    EXPECT_THAT(Narrow(ThrownText([&] { target.StartRenderTarget(); })), HasSubstr("StartRenderTarget()"));
    EXPECT_EQ(context->GetBoundState().renderTargets[0].get(), target.GetRenderTargetView())
        << "bound before the throw";
    // An empty stage pointer makes construction throw at once, and the text quotes the expiry
    // check.
    EXPECT_THAT(Narrow(ThrownText([] { DefaultRenderTarget gone(std::shared_ptr<Stage>{}); })),
                HasSubstr("if (pImpl->m_Stage.expired())"));
}

TEST_F(RenderPipeline, ConstantBuffersHaveTheLayoutSizesAndDefaults) {
    // Each byte width is a multiple of 16, for example 464 = 29 × 16 and 3648 = 228 × 16.
    EXPECT_EQ(CBShadow::Instance()->GetBuffer()->GetDesc().byteWidth, 3648u);
    EXPECT_EQ(CBSimple::Instance()->GetBuffer()->GetDesc().byteWidth, 464u);
    EXPECT_EQ(CBSimpleDirect::Instance()->GetBuffer()->GetDesc().byteWidth, 16u);
    EXPECT_EQ(CBBasic::Instance()->GetBuffer()->GetDesc().byteWidth, 656u);
    EXPECT_EQ(CBSprite::Instance()->GetBuffer()->GetDesc().byteWidth, 64u);
    // Instance gives one holder, and that holder gives one buffer.
    EXPECT_EQ(CBSimple::Instance()->GetBuffer(), CBSimple::Instance()->GetBuffer());

    const SimpleConstantBuffer simple;
    // A default-constructed SimpleConstantBuffer is zero in every byte, padding included.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&simple);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(simple), [](std::uint8_t b) { return b == 0; }));
    const BasicConstantBuffer basic;
    EXPECT_EQ(basic.Diffuse, ColorRGBA(1, 1, 1, 1));
    // Each light direction must have y equal to -1, with x, z and w summing to zero.
    for (const Float4& direction : basic.LightDirection) {
        EXPECT_EQ(direction[1], -1.0f);
        EXPECT_EQ(direction[0] + direction[2] + direction[3], 0.0f);
    }
    // World starts as the zero matrix, not as the identity.
    EXPECT_EQ(basic.World, ZeroMatrix4());
    EXPECT_EQ(basic.ActiveFlags[2], 0u);
}

TEST_F(RenderPipeline, VertexFormatsGiveTheirElementOffsets) {
    struct Case {
        const char* name;
        const gpu::InputElementDesc* elements;
        std::uint32_t count;
        const char* file;
        std::vector<std::uint32_t> offsets;
    };
    // Each vertex format is paired with a compiled shader whose input it must match. The offsets
    // are byte positions of the elements. In the colour-texture format, the colour starts at 12
    // after the position, and the texture coordinate starts at 12 + 16 = 28.
    const Case cases[] = {
        {"position",
         VertexPosition::GetInputElements(),
         VertexPosition::GetNumElements(),
         "VSSimpleDirect",
         {0}},
        {"normal-texture",
         VertexPositionNormalTexture::GetInputElements(),
         VertexPositionNormalTexture::GetNumElements(),
         "VSBasicPNT",
         {0, 12, 24}},
        {"colour-texture",
         VertexPositionColorTexture::GetInputElements(),
         VertexPositionColorTexture::GetNumElements(),
         "VSSpritePCT",
         {0, 12, 28}},
        {"skinning",
         VertexPositionNormalTextureSkinning::GetInputElements(),
         VertexPositionNormalTextureSkinning::GetNumElements(),
         "VSShadowmapBone",
         {0, 12, 24, 32, 48}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<std::uint8_t[]> code;
        std::uint32_t size = 0;
        // The path is the shader directory, then the ASCII name widened one char at a time, then
        // ".cso".
        ShaderResource::ReadBinaryFile(GetRelativeShadersDirectory() +
                                           std::wstring(c.file, c.file + std::strlen(c.file)) + L".cso",
                                       code, size);
        // The offsets read back are the ones the created layout holds, not the ones written in the
        // element table.
        auto layout = ShaderResource::CreateInputLayout(code.get(), size, c.elements, c.count);
        std::vector<std::uint32_t> offsets;
        for (const auto& element : layout->GetElements()) {
            offsets.push_back(element.offset);
        }
        EXPECT_EQ(offsets, c.offsets) << c.name;
    }
}

// Holders of files that don't fit, to see the failures at first use.
class VSNotThere : public VertexShader<VSNotThere, VertexPositionNormalTexture> {
public:
    // Names a file that is not in the shader directory.
    VSNotThere() : VertexShader(L"VSNotThere.cso") {}
};
class VSWrongLayout : public VertexShader<VSWrongLayout, VertexPosition> {
public:
    // Pairs the position-only format with a shader built for position, normal and texture. The
    // shader loads, but creating the layout fails.
    VSWrongLayout() : VertexShader(L"VSBasicPNT.cso") {}
};

TEST_F(RenderPipeline, ShaderFilesAreReadAtFirstUseWithTheFrameworkTexts) {
    auto& missing = VSNotThere::Instance();
    // Getting the Instance does not throw; the file is read only at the first GetShader. The
    // thrown text is the framework message, then the file name, then the function name, joined by
    // CRLF.
    const std::wstring text = ThrownText([&] { missing->GetShader(); });
    EXPECT_EQ(text, L"ファイルが存在しません\r\n" + missing->GetFileName() +
                        L"\r\nShaderResource::ReadBinaryFile()");
    // A second call throws again with the file name, so a failed load is not kept and the read is
    // tried again.
    EXPECT_THAT(Narrow(ThrownText([&] { missing->GetShader(); })), HasSubstr("VSNotThere.cso")) << "retried";
    EXPECT_EQ(ThrownText([] { VSWrongLayout::Instance()->GetInputLayout(); }),
              L"頂点シェーダのインプットレイアウトの作成に失敗しました。\r\nif( FAILED( "
              L"pDx11Device->CreateInputLayout() ) )"
              L"\r\nShaderResource::CreateInputLayout()");
    EXPECT_NE(VSWrongLayout::Instance()->GetShader(), nullptr) << "the shader itself is fine";
    std::unique_ptr<std::uint8_t[]> code;
    std::uint32_t size = 0;
    // An empty file name is refused before any read, and the text quotes the check on it.
    EXPECT_EQ(ThrownText([&] { ShaderResource::ReadBinaryFile(L"", code, size); }),
              L"ファイルが指定されていません\r\nif(fileName == L\"\")\r\nShaderResource::ReadBinaryFile()");
    // A folder exists but cannot be read as a file.
    const std::wstring folder = GetRelativeShadersDirectory();
    // The text for a failed read has the same three parts as the one for a missing file, with the
    // folder path as the name.
    EXPECT_EQ(ThrownText([&] { ShaderResource::ReadBinaryFile(folder, code, size); }),
              L"ファイルの読み込みに失敗しました。\r\n" + folder + L"\r\nShaderResource::ReadBinaryFile()");
}

// Holders nothing else asks for, so their first calls happen here, from several threads at once.
class VSRacedFirst : public VertexShader<VSRacedFirst, VertexPosition> {
public:
    VSRacedFirst() : VertexShader(L"VSSimpleDirect.cso") {}
};
class PSRacedFirst : public PixelShader<PSRacedFirst> {
public:
    PSRacedFirst() : PixelShader(L"PSSimpleDirect.cso") {}
};
// Uses the SimpleDirect layout, like the two shader holders above.
class CBRacedFirst : public ConstantBuffer<CBRacedFirst, SimpleDirectConstantBuffer> {};

TEST_F(RenderPipeline, ConcurrentFirstCallsMakeOneObject) {
    RenderState states;
    // Instance itself is for the main thread only.
    VSRacedFirst* vs = VSRacedFirst::Instance().get();
    PSRacedFirst* ps = PSRacedFirst::Instance().get();
    CBRacedFirst* cb = CBRacedFirst::Instance().get();
    constexpr int kThreads = 8;
    struct Seen {
        const void* shader = nullptr;
        const void* layout = nullptr;
        const void* pixel = nullptr;
        const void* buffer = nullptr;
        const void* preset = nullptr;
    };
    std::vector<Seen> seen(kThreads);
    // Start gate: each thread counts down and then spins until all eight have arrived, so their
    // first getter calls overlap as closely as possible.
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
            }
            // Each thread takes the getters in its own order.
            if (i % 2 == 0) {
                // Even threads ask for the buffer before the shader and odd threads do the
                // reverse, so each object's creation is raced from both call orders.
                seen[i].buffer = cb->GetBuffer();
                seen[i].shader = vs->GetShader();
            } else {
                seen[i].shader = vs->GetShader();
                seen[i].buffer = cb->GetBuffer();
            }
            seen[i].layout = vs->GetInputLayout();
            seen[i].pixel = ps->GetShader();
            // All threads share one RenderState, so its lazy preset creation is raced too.
            seen[i].preset = states.GetLinearClamp();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // After the join, every thread must have seen the same pointer the main thread now gets, which
    // shows each object was made once.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.shader, vs->GetShader());
        EXPECT_EQ(s.layout, vs->GetInputLayout());
        EXPECT_EQ(s.pixel, ps->GetShader());
        EXPECT_EQ(s.buffer, cb->GetBuffer());
        EXPECT_EQ(s.preset, states.GetLinearClamp());
    }
    // The agreed pointers must also be real objects and not a null that every thread saw.
    EXPECT_NE(vs->GetShader(), nullptr);
    EXPECT_NE(cb->GetBuffer(), nullptr);
}

TEST_F(RenderPipeline, EveryShaderLoads) {
    // Each holder reads its file on first use, and vertex holders also build their layout then; a
    // null result would mean the load failed.
    EXPECT_NE(VSShadowmap::Instance()->GetShader(), nullptr);
    EXPECT_NE(VSShadowmap::Instance()->GetInputLayout(), nullptr);
    EXPECT_NE(VSShadowmapBone::Instance()->GetInputLayout(), nullptr);
    EXPECT_NE(VSSpritePCT::Instance()->GetInputLayout(), nullptr);
    EXPECT_NE(PSSpritePCT::Instance()->GetShader(), nullptr);
    EXPECT_NE(VSSimplePNT::Instance()->GetInputLayout(), nullptr);
    EXPECT_NE(PSSimplePNT::Instance()->GetShader(), nullptr);
    EXPECT_NE(PSSimplePNT2::Instance()->GetShader(), nullptr);
    EXPECT_NE(VSSimpleDirect::Instance()->GetInputLayout(), nullptr);
    EXPECT_NE(PSSimpleDirect::Instance()->GetShader(), nullptr);
    EXPECT_NE(VSBasicPNT::Instance()->GetInputLayout(), nullptr);
    EXPECT_NE(PSBasicPNT::Instance()->GetShader(), nullptr);
    EXPECT_NE(PSBasicPNT2::Instance()->GetShader(), nullptr);
    // Three holders of one vertex format each make their own layout.
    EXPECT_NE(VSShadowmap::Instance()->GetInputLayout(), VSBasicPNT::Instance()->GetInputLayout());
}

} // namespace
} // namespace tessera
