// The mesh, shadow and sprite draws on the null device: what each sends to its constant buffer,
// what it binds and draws, and that it leaves nothing bound behind.

#include "DrawTestSupport.h"

#include "render/BasicPNTDraw.h"
#include "render/RenderState.h"
#include "render/RenderTarget.h"
#include "render/Shadowmap.h"
#include "render/SimplePNTDraw.h"
#include "render/Sprite.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace tessera {
namespace {

using testing::Prop;

// Copies the 16 bytes at the given offset of a recorded constant-buffer snapshot into a Float4.
// memcpy is used so the offset needs no alignment. If the read would run past the end of the
// bytes, a test failure is recorded.
Float4 ReadFloat4(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    Float4 value;
    EXPECT_LE(offset + sizeof(Float4), bytes.size());
    std::memcpy(&value, bytes.data() + offset, sizeof(Float4));
    return value;
}

// Reads four consecutive Float4s as rows, so row r comes from offset + 16r and a whole matrix
// spans 64 bytes. The result is the raw layout the draw wrote. The caster test relies on this when
// it compares World with the transposed world matrix.
Matrix4 ReadMatrix(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    Matrix4 m;
    for (int row = 0; row < 4; ++row) {
        m.SetRow(row, ReadFloat4(bytes, offset + row * sizeof(Float4)));
    }
    return m;
}

// Returns the index-th 32-bit word after offset. The tests read three words of ActiveFlags this
// way: word 0 is 1 when a texture is bound, word 1 is 1 when the mesh receives the shadow, and
// word 2 holds the number of lights written.
std::uint32_t ReadFlag(const std::vector<std::uint8_t>& bytes, std::size_t offset, int index) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset + index * sizeof(std::uint32_t), sizeof(value));
    return value;
}

// Compares bytes, not float values. A field holding -0.0f or any other bit pattern therefore
// counts as non-zero, and "zero" here means the draw left the bytes exactly as cleared.
bool IsZero(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[offset + i] != 0) {
            return false;
        }
    }
    return true;
}

// Exact component-wise equality with no tolerance. The values must reach the buffer unchanged, and
// a NaN anywhere makes the result false.
bool Same(const Float4& a, const Float4& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// A NaN or an infinity in any of the sixteen entries fails the check. It is used where the light's
// direction runs parallel to the up axis and a look-at frame could degenerate.
bool AllFinite(const Matrix4& m) {
    for (int row = 0; row < 4; ++row) {
        const Float4 r = m.GetRow(row);
        for (int i = 0; i < 4; ++i) {
            if (!std::isfinite(r[i])) {
                return false;
            }
        }
    }
    return true;
}

// Only BaseException is caught, so any other exception escapes and fails the test. When nothing is
// thrown, the marker text is returned instead; it matches no expected text, so EXPECT_EQ shows it
// in the failure.
std::wstring ThrownText(const std::function<void()>& call) {
    try {
        call();
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"(nothing thrown)";
}

// Builds the whole exception text a component is expected to give: its message, the condition that
// failed and the function name, separated by CR LF, in that order.
std::wstring Joined(const std::wstring& message, const std::wstring& condition,
                    const std::wstring& function) {
    return message + L"\r\n" + condition + L"\r\n" + function;
}

// Runs the draw components on the null backend, where each command goes into the context's log
// together with a snapshot of the bound state and of the constant bytes at the time of the call.
class DrawComponents : public testing::DrawTest {
protected:
    // The camera aims at (1, 0, 2). The shadow tests derive their expected light position and
    // light camera from that point, and the eye reads back as (0, 5, -8).
    void SetUp() override {
        MakeScene(gpu::BackendKind::Null);
        m_Camera->SetAt(Vector3(1.0f, 0.0f, 2.0f));
        // One frame is drawn and its commands are dropped, so every test starts from a stage that
        // has already drawn once and from an empty log.
        Frame();
        Context()->ClearLog();
    }

    // Appends to the view's shared light list. The index a light gets is the order of the calls,
    // which is the slot the lit draws write it to.
    std::shared_ptr<Light> AddLight(const Vector3& from, const ColorRGBA& diffuse,
                                    const ColorRGBA& specular) {
        auto light = m_Lights->AddLight();
        light->SetDirectionFromPosition(from);
        light->SetDiffuseColor(diffuse);
        light->SetSpecularColor(specular);
        return light;
    }

    // The default cube, whose 36 indices are the draw counts the tests expect for meshes.
    std::shared_ptr<BasicPNTDraw> AddBasic(const std::shared_ptr<Prop>& prop) {
        auto draw = prop->AddComponent<BasicPNTDraw>();
        draw->SetMeshResource(L"DEFAULT_CUBE");
        return draw;
    }

    // The indexed draws the call made.
    std::vector<gpu::CommandRecord> Draws(const std::function<void()>& call) {
        // The log is cleared first, so only the commands issued inside the call are collected.
        // Non-draw commands are filtered out.
        Context()->ClearLog();
        call();
        std::vector<gpu::CommandRecord> draws;
        for (const auto& record : Context()->GetLog()) {
            if (record.kind == gpu::CommandKind::DrawIndexed) {
                draws.push_back(record);
            }
        }
        return draws;
    }

    // The stage's shared state objects. The tests compare bound states with them by pointer
    // identity.
    std::shared_ptr<RenderState> States() const { return m_Stage->GetRenderState(); }

    // The state a draw component must restore on return: no shaders, no input layout, no slot-0
    // constant buffers, no resources in pixel slots 0 and 1, and no sampler in slot 1. Sampler
    // slot 0 must be back to LinearClamp, with opaque blending, back-face culling and default
    // depth. A component that leaves anything else bound changes how the next draw behaves.
    void ExpectNothingBound(const std::string& what) {
        SCOPED_TRACE(what);
        const gpu::BoundState& state = Context()->GetBoundState();
        EXPECT_FALSE(state.vertexShader);
        EXPECT_FALSE(state.pixelShader);
        EXPECT_FALSE(state.inputLayout);
        EXPECT_FALSE(state.ConstantBuffer(gpu::ShaderStage::Vertex, 0));
        EXPECT_FALSE(state.ConstantBuffer(gpu::ShaderStage::Pixel, 0));
        EXPECT_FALSE(state.pixelResources[0]);
        EXPECT_FALSE(state.pixelResources[1]);
        EXPECT_EQ(state.pixelSamplers[0].get(), States()->GetLinearClamp());
        EXPECT_FALSE(state.pixelSamplers[1]);
        EXPECT_EQ(state.blendState.get(), States()->GetOpaque());
        EXPECT_EQ(state.rasterizerState.get(), States()->GetCullBack());
        EXPECT_EQ(state.depthStencilState.get(), States()->GetDepthDefault());
    }
};

// The five arrays give each light its own colours and direction, so a misplaced slot shows up.
// Only three slots exist in the buffer.
TEST_F(DrawComponents, TheBasicDrawWritesUpToThreeLightsAndKeepsTheDefaultsOfTheRest) {
    const ColorRGBA diffuse[5] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    const ColorRGBA specular[5] = {
        {0.1f, 0, 0, 1}, {0, 0.2f, 0, 1}, {0, 0, 0.3f, 1}, {0.4f, 0, 0, 1}, {0, 0, 0, 1}};
    const Vector3 from[5] = {{-1, 1, -1}, {0, 10, 0}, {3, 1, 0}, {0, 1, 5}, {2, 2, 2}};
    const auto draw = AddBasic(AddProp(Vector3(0, 0, 0)));
    struct Case {
        int lights;
        std::uint32_t written;
    };
    // Lights accumulate across the cases. The 5-light case adds only entries 3 and 4 on top of the
    // three already present. It still writes three, so written = min(lights, 3).
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{5, 3}}) {
        SCOPED_TRACE(c.lights);
        while (static_cast<int>(m_Lights->GetLightCount()) < c.lights) {
            const int i = static_cast<int>(m_Lights->GetLightCount());
            AddLight(from[i], diffuse[i], specular[i]);
        }
        const auto draws = Draws([&] { draw->Draw(); });
        ASSERT_EQ(draws.size(), 1u);
        const auto& bytes = draws[0].vertexConstants;
        // The same bytes go to the vertex and the pixel stage, so the pixel constants must match
        // exactly.
        ASSERT_EQ(bytes.size(), sizeof(BasicConstantBuffer));
        EXPECT_EQ(draws[0].pixelConstants, bytes);
        EXPECT_EQ(ReadFlag(bytes, offsetof(BasicConstantBuffer, ActiveFlags), 2), c.written);
        // Each light field is an array of Float4, so slot i sits at 16·i bytes from the field's
        // start.
        for (std::uint32_t i = 0; i < 3; ++i) {
            const Float4 direction =
                ReadFloat4(bytes, offsetof(BasicConstantBuffer, LightDirection) + i * 16);
            const Float4 lightDiffuse =
                ReadFloat4(bytes, offsetof(BasicConstantBuffer, LightDiffuse) + i * 16);
            const Float4 lightSpecular =
                ReadFloat4(bytes, offsetof(BasicConstantBuffer, LightSpecular) + i * 16);
            if (i < c.written) {
                EXPECT_TRUE(Same(direction, m_Lights->GetLight(i)->GetDirection()));
                EXPECT_TRUE(Same(lightDiffuse, diffuse[i]));
                EXPECT_TRUE(Same(lightSpecular, specular[i]));
            } else {
                // Slots beyond the written count keep their defaults: pointing straight down and
                // black, not the values of the fourth or fifth light.
                EXPECT_TRUE(Same(direction, Float4(0, -1, 0, 0)));
                EXPECT_TRUE(Same(lightDiffuse, Float4()));
                EXPECT_TRUE(Same(lightSpecular, Float4()));
            }
        }
        // The material colours and the eye (w = 1) go along.
        EXPECT_TRUE(
            Same(ReadFloat4(bytes, offsetof(BasicConstantBuffer, Diffuse)), Float4(0.7f, 0.7f, 0.7f, 1)));
        // None of these tests sets the material colours, so the defaults 0.7 for diffuse and 0.4
        // for the third colour are read back.
        EXPECT_TRUE(
            Same(ReadFloat4(bytes, offsetof(BasicConstantBuffer, ThirdColor)), Float4(0.4f, 0.4f, 0.4f, 1)));
        // The eye goes here with w = 1, whereas the EyePos field of the shadow data carries it
        // with w = 0. x is not checked.
        const Float4 eye = ReadFloat4(bytes, offsetof(BasicConstantBuffer, EyePosition));
        EXPECT_NEAR(eye[1], 5.0f, 1e-4f);
        EXPECT_NEAR(eye[2], -8.0f, 1e-4f);
        EXPECT_FLOAT_EQ(eye[3], 1.0f);
    }
}

// A view whose light list is empty, or which was given none at all, has no light 0: every lit or
// shadow draw, and the stage's main light, give the light list's out-of-range text.
TEST_F(DrawComponents, AViewWithoutLightsThrowsFromTheLightList) {
    // The fixture adds no lights, so m_Lights is already an empty list when it is passed in.
    const auto prop = AddProp(Vector3());
    const auto basic = AddBasic(prop);
    const auto simple = prop->AddComponent<SimplePNTDraw>();
    simple->SetMeshResource(App::GetApp()->GetResource<MeshResource>(L"DEFAULT_CUBE"));
    const auto caster = prop->AddComponent<Shadowmap>();
    caster->SetMeshResource(L"DEFAULT_CUBE");
    // Assembled from the three parts the light list puts into its exception, compared as a whole.
    const std::wstring outOfRange =
        Joined(L"インデックスが範囲外です", L"if (0 >= pImpl->m_LightVec.size())", L"MultiLight::GetLight()");
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "an empty list" : "no list");
        // First the empty list is handed to the view, then a null one. Both cases must fail in the
        // same place with the same text.
        m_View->SetParams(m_View->GetViewport(), m_View->GetBackgroundColor(), m_Camera,
                          given ? m_Lights : nullptr);
        EXPECT_EQ(ThrownText([&] { basic->Draw(); }), outOfRange);
        EXPECT_EQ(ThrownText([&] { simple->Draw(); }), outOfRange);
        EXPECT_EQ(ThrownText([&] { caster->Draw(); }), outOfRange);
        EXPECT_EQ(ThrownText([&] { m_Stage->GetMainLight(); }), outOfRange);
    }
}

TEST_F(DrawComponents, TheShadowFieldsStayZeroUnlessTheMeshReceivesTheShadow) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto prop = AddProp(Vector3(0, 1, 0));
    const auto basic = AddBasic(prop);
    const auto simple = prop->AddComponent<SimplePNTDraw>();
    // A sphere for the simple draw, so the check does not depend on the cube mesh.
    const auto mesh = App::GetApp()->GetResource<MeshResource>(L"DEFAULT_SPHERE");
    simple->SetMeshResource(mesh);

    // Holds the field offsets of one constant-buffer type, so the same loop checks the basic and
    // the simple layouts.
    struct Shadowed {
        std::function<void(bool)> receive;
        std::function<void()> draw;
        std::size_t lightWorldViewProj, flags, lightPos, lightView, lightProjection, eyePos;
    };
    const Shadowed kinds[] = {
        {[&](bool on) { basic->SetReceiveShadow(on); }, [&] { basic->Draw(); },
         offsetof(BasicConstantBuffer, LightWorldViewProj), offsetof(BasicConstantBuffer, ActiveFlags),
         offsetof(BasicConstantBuffer, LightPos), offsetof(BasicConstantBuffer, LightView),
         offsetof(BasicConstantBuffer, LightProjection), offsetof(BasicConstantBuffer, EyePos)},
        {[&](bool on) { simple->SetReceiveShadow(on); }, [&] { simple->Draw(); },
         offsetof(SimpleConstantBuffer, LightWorldViewProj), offsetof(SimpleConstantBuffer, ActiveFlags),
         offsetof(SimpleConstantBuffer, LightPos), offsetof(SimpleConstantBuffer, LightView),
         offsetof(SimpleConstantBuffer, LightProjection), offsetof(SimpleConstantBuffer, EyePos)},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(&kind == &kinds[0] ? "basic" : "simple");
        // With receiving off, every shadow field must stay as cleared, and pixel slot 1 — the
        // shadow map's resource and sampler — must stay empty.
        kind.receive(false);
        auto draws = Draws(kind.draw);
        ASSERT_EQ(draws.size(), 1u);
        const auto& off = draws[0].vertexConstants;
        EXPECT_TRUE(IsZero(off, kind.lightWorldViewProj, sizeof(Matrix4)));
        EXPECT_TRUE(IsZero(off, kind.lightPos, sizeof(Float4)));
        // Checks two matrices' worth of bytes starting at LightView.
        EXPECT_TRUE(IsZero(off, kind.lightView, 2 * sizeof(Matrix4)));
        EXPECT_TRUE(IsZero(off, kind.eyePos, sizeof(Float4)));
        EXPECT_EQ(ReadFlag(off, kind.flags, 1), 0u);
        EXPECT_FALSE(draws[0].state.pixelResources[1]);
        EXPECT_FALSE(draws[0].state.pixelSamplers[1]);

        // The draw is repeated with receiving switched on. Now flag word 1 is set, and the shadow
        // map's view is bound in pixel slot 1.
        kind.receive(true);
        draws = Draws(kind.draw);
        ASSERT_EQ(draws.size(), 1u);
        const auto& on = draws[0].vertexConstants;
        EXPECT_EQ(ReadFlag(on, kind.flags, 1), 1u);
        // The light eye stands 20 units back along the light from the camera's at point.
        const Float4 lightPos = ReadFloat4(on, kind.lightPos);
        // The light eye sits 20 times the light's direction behind the camera's at point (1, 0,
        // 2), so the map looks along the light towards the scene the camera sees.
        const Vector3 expected = Vector3(1, 0, 2) - m_Lights->GetLight(0)->GetDirection() * 20.0f;
        EXPECT_NEAR(lightPos[0], expected.x, 1e-4f);
        EXPECT_NEAR(lightPos[1], expected.y, 1e-4f);
        EXPECT_NEAR(lightPos[2], expected.z, 1e-4f);
        // The eye, (0, 5, -8), is sent here with w = 0.
        EXPECT_TRUE(Same(ReadFloat4(on, kind.eyePos), Float4(0, 5, -8, 0)));
        EXPECT_EQ(draws[0].state.pixelResources[1].get(),
                  m_Stage->GetShadowMapRenderTarget()->GetShaderResourceView());
    }
}

// The shader level persists on the component, so the cases run in order. Each "level" case first
// sets the level and then draws through a comma expression.
TEST_F(DrawComponents, TheShaderLevelChoosesThePixelShaderAndTheShadowSampler) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto prop = AddProp(Vector3());
    const auto basic = AddBasic(prop);
    basic->SetReceiveShadow(true);
    const auto simple = prop->AddComponent<SimplePNTDraw>();
    const auto mesh = App::GetApp()->GetResource<MeshResource>(L"DEFAULT_CUBE");
    simple->SetMeshResource(mesh);
    simple->SetReceiveShadow(true);

    struct Case {
        const char* name;
        std::function<void()> draw;
        gpu::PixelShader* shader;
        gpu::SamplerState* sampler;
    };
    // Level 1 pairs the PNT pixel shader with LinearClamp in slot 1. Level 2 pairs the PNT2 shader
    // with the comparison sampler. The basic draw starts at level 1, the simple draw at level 2.
    const Case cases[] = {
        {"basic at its default level 1", [&] { basic->Draw(); }, PSBasicPNT::Instance()->GetShader(),
         States()->GetLinearClamp()},
        {"basic at level 2", [&] { basic->SetShaderLevel(2), basic->Draw(); },
         PSBasicPNT2::Instance()->GetShader(), States()->GetComparisonLinear()},
        {"simple at its default level 2", [&] { simple->Draw(); }, PSSimplePNT2::Instance()->GetShader(),
         States()->GetComparisonLinear()},
        {"simple at level 1", [&] { simple->SetShaderLevel(1), simple->Draw(); },
         PSSimplePNT::Instance()->GetShader(), States()->GetLinearClamp()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draws = Draws(c.draw);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].state.pixelShader.get(), c.shader);
        EXPECT_EQ(draws[0].state.pixelSamplers[1].get(), c.sampler);
    }
}

// Without a texture, slot 0 is left fully empty — no view and no sampler — and flag word 0 stays
// 0, so the shader does not sample.
TEST_F(DrawComponents, ADrawWithoutATextureBindsNone) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto basic = AddBasic(AddProp(Vector3()));
    auto draws = Draws([&] { basic->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0].state.pixelResources[0]);
    EXPECT_FALSE(draws[0].state.pixelSamplers[0]);
    EXPECT_EQ(ReadFlag(draws[0].vertexConstants, offsetof(BasicConstantBuffer, ActiveFlags), 0), 0u);

    // With one: its view, through LinearClamp unless the component names a sampler.
    basic->SetTextureResource(L"WHITE_TX");
    // The registry's view for the key must be the one bound, not a copy of it.
    const auto texture = App::GetApp()->GetResource<TextureResource>(L"WHITE_TX");
    draws = Draws([&] { basic->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.pixelResources[0].get(), texture->GetShaderResourceView());
    EXPECT_EQ(draws[0].state.pixelSamplers[0].get(), States()->GetLinearClamp());
    EXPECT_EQ(ReadFlag(draws[0].vertexConstants, offsetof(BasicConstantBuffer, ActiveFlags), 0), 1u);
    // A sampler named on the component replaces LinearClamp for slot 0.
    basic->SetSamplerState(States()->GetLinearWrap());
    draws = Draws([&] { basic->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.pixelSamplers[0].get(), States()->GetLinearWrap());
    // Even after drawing with LinearWrap, slot 0 must be back to LinearClamp.
    ExpectNothingBound("after the textured draw");
}

// An alpha object is drawn in two passes. The first culls front faces, so only the far faces are
// drawn. The second culls back faces, or nothing if cull-none is set, and draws the near faces
// over them. An opaque object is drawn once.
TEST_F(DrawComponents, AlphaObjectsDrawBackFacesThenFrontFaces) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto prop = AddProp(Vector3());
    const auto basic = AddBasic(prop);
    const auto simple = prop->AddComponent<SimplePNTDraw>();
    const auto mesh = App::GetApp()->GetResource<MeshResource>(L"DEFAULT_CUBE");
    simple->SetMeshResource(mesh);
    const auto spriteProp = AddProp(Vector3());
    const auto sprite = spriteProp->AddComponent<Sprite>(ColorRGBA(1, 1, 1, 1), 1.0f, 1.0f);
    sprite->SetTextureResource(L"WHITE_TX");

    // Captured once so each case can name the expected states by pointer.
    auto* const opaque = States()->GetOpaque();
    auto* const alphaBlend = States()->GetAlphaBlend();
    auto* const alphaBlendEx = States()->GetAlphaBlendEx();
    auto* const front = States()->GetCullFront();
    auto* const back = States()->GetCullBack();
    auto* const none = States()->GetCullNone();
    struct Case {
        const char* name;
        bool alpha, alphaEx, cullNone;
        std::function<void()> draw;
        gpu::BlendState* blend;
        std::vector<gpu::RasterizerState*> passes;
        // Defaults to the cube's index count. The sprite cases give 6.
        std::uint32_t indices = 36; // The cube's; the sprite's quad has 6.
    };
    const std::function<void()> drawBasic = [&] { basic->Draw(); };
    const std::function<void()> drawSimple = [&] { simple->Draw(); };
    const std::function<void()> drawSprite = [&] { sprite->Draw(); };
    // The simple draw uses the plain alpha blend even with alpha-ex on. The basic draw and the
    // sprite switch to AlphaBlendEx. Cull-none is only set on the basic draw.
    const Case cases[] = {
        {"basic opaque", false, false, false, drawBasic, opaque, {back}},
        {"basic alpha", true, false, false, drawBasic, alphaBlend, {front, back}},
        {"basic alpha-ex", true, true, false, drawBasic, alphaBlendEx, {front, back}},
        {"basic alpha, cull none", true, false, true, drawBasic, alphaBlend, {front, none}},
        {"basic opaque, cull none", false, false, true, drawBasic, opaque, {none}},
        {"simple alpha-ex blends plainly", true, true, false, drawSimple, alphaBlend, {front, back}},
        {"simple opaque", false, false, false, drawSimple, opaque, {back}},
        {"sprite opaque", false, false, false, drawSprite, opaque, {back}, 6},
        {"sprite alpha", true, false, false, drawSprite, alphaBlend, {front, back}, 6},
        {"sprite alpha-ex", true, true, false, drawSprite, alphaBlendEx, {front, back}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both objects get the flags, so whichever one the case draws has them.
        for (const auto& object : {prop, spriteProp}) {
            object->SetAlphaEnabled(c.alpha);
            object->SetAlphaExEnabled(c.alphaEx);
        }
        basic->SetCullNone(c.cullNone);
        const auto draws = Draws(c.draw);
        // One recorded draw per expected pass. The rasterizer state, the blend and the index count
        // are checked for each pass.
        ASSERT_EQ(draws.size(), c.passes.size());
        for (std::size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].state.rasterizerState.get(), c.passes[i]) << "pass " << i;
            EXPECT_EQ(draws[i].state.blendState.get(), c.blend) << "pass " << i;
            EXPECT_EQ(draws[i].count, c.indices) << "pass " << i;
        }
        // The restore check runs after every case, so both single-pass and two-pass draws must
        // unbind.
        ExpectNothingBound(c.name);
    }
}

// A quad that leaves every pixel's colour as it was is not drawn: under the premultiplied alpha
// blend one of zero colour, under the straight alpha blend one of zero alpha, whatever its colour
// (it would only write its alpha into the target's, which nothing reads). Opaque, with alpha
// left, with colour left under the premultiplied blend, or writing depth, it is drawn.
TEST_F(DrawComponents, ASpriteOfZeroColourUnderTheAlphaBlendIsNotDrawn) {
    // The test decides from the vertex colours whether the draw happens. When alpha is on and the
    // draw is not skipped, it takes two passes, which is why the expected counts are 2 rather than
    // 1.
    const auto prop = AddProp(Vector3());
    const auto sprite = prop->AddComponent<Sprite>(ColorRGBA(1, 1, 1, 1), 1.0f, 1.0f);
    sprite->SetTextureResource(L"WHITE_TX");
    struct Case {
        const char* name;
        ColorRGBA colour;
        bool alpha, alphaEx, depthTest;
        std::size_t draws;
    };
    // All four channels at zero.
    const ColorRGBA zero(0, 0, 0, 0);
    // Negative zero skips like zero, so the test for "no colour" compares values, not bits.
    // Turning on the depth test always draws, since the quad would still write depth.
    const Case cases[] = {
        {"faded out", zero, true, false, false, 0},
        {"negative zero", ColorRGBA(-0.0f, 0, -0.0f, -0.0f), true, false, false, 0},
        // The blend adds what the quad carries, whatever its alpha.
        {"colour without alpha", ColorRGBA(0.1f, 0, 0, 0), true, false, false, 2},
        {"alpha left", ColorRGBA(0, 0, 0, 0.01f), true, false, false, 2},
        {"alpha-ex", zero, true, true, false, 0},
        // The straight blend weighs the quad's colour by its alpha.
        {"alpha-ex, colour without alpha", ColorRGBA(1, 1, 1, 0), true, true, false, 0},
        {"alpha-ex, alpha left", ColorRGBA(0, 0, 0, 0.01f), true, true, false, 2},
        {"alpha-ex, depth test writes depth", ColorRGBA(1, 1, 1, 0), true, true, true, 2},
        {"depth test writes depth", zero, true, false, true, 2},
        {"opaque", zero, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prop->SetAlphaEnabled(c.alpha);
        prop->SetAlphaExEnabled(c.alphaEx);
        sprite->SetDepthTest(c.depthTest);
        // GetVertices gives the quad to change. Every corner gets the case's colour, and
        // UpdateVirtexBuffer writes it back before the draw.
        auto quad = sprite->GetVertices();
        for (auto& vertex : quad) {
            vertex.color = c.colour;
        }
        sprite->UpdateVirtexBuffer(quad);
        EXPECT_EQ(Draws([&] { sprite->Draw(); }).size(), c.draws);
    }
    // One corner with colour draws the quad.
    auto quad = sprite->GetVertices();
    for (auto& vertex : quad) {
        vertex.color = zero;
    }
    // Three corners stay at zero and only one gets alpha 0.5. This is enough to draw both passes,
    // so the check must look at every corner.
    quad[3].color.a = 0.5f;
    prop->SetAlphaEnabled(true);
    prop->SetAlphaExEnabled(false);
    sprite->SetDepthTest(false);
    sprite->UpdateVirtexBuffer(quad);
    EXPECT_EQ(Draws([&] { sprite->Draw(); }).size(), 2u);
}

TEST_F(DrawComponents, TheDepthTestSwitchChoosesTheDepthState) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto prop = AddProp(Vector3());
    const auto basic = AddBasic(prop);
    const auto sprite = AddProp(Vector3())->AddComponent<Sprite>(ColorRGBA(1, 1, 1, 1), 1.0f, 1.0f);
    sprite->SetTextureResource(L"WHITE_TX");
    // Meshes test depth by default, sprites do not.
    EXPECT_EQ(Draws([&] { basic->Draw(); })[0].state.depthStencilState.get(), States()->GetDepthDefault());
    // Sprites start with depth testing off, so they use DepthNone, while meshes start with
    // DepthDefault.
    EXPECT_EQ(Draws([&] { sprite->Draw(); })[0].state.depthStencilState.get(), States()->GetDepthNone());
    // Flipping each switch swaps the two states between the draws.
    basic->SetDepthTest(false);
    sprite->SetDepthTest(true);
    EXPECT_EQ(Draws([&] { basic->Draw(); })[0].state.depthStencilState.get(), States()->GetDepthNone());
    EXPECT_EQ(Draws([&] { sprite->Draw(); })[0].state.depthStencilState.get(), States()->GetDepthDefault());
}

TEST_F(DrawComponents, TheCasterDrawsItsMeshAsTheReceiversSeeTheLight) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    // The scale (2, 1, 1) is not uniform, so the World check would catch a matrix that drops or
    // reorders the scale.
    const auto prop = AddProp(Vector3(0, 2, 0), Vector3(2, 1, 1));
    const auto caster = prop->AddComponent<Shadowmap>();
    caster->SetMeshResource(L"DEFAULT_CUBE");
    const auto receiver = AddBasic(prop);
    receiver->SetReceiveShadow(true);

    const auto shadow = Draws([&] { caster->Draw(); });
    ASSERT_EQ(shadow.size(), 1u);
    // The whole cube is drawn with only the shadow vertex shader. No pixel shader and no pixel
    // constants are bound, so the pass writes depth only.
    EXPECT_EQ(shadow[0].count, 36u);
    EXPECT_EQ(shadow[0].state.vertexShader.get(), VSShadowmap::Instance()->GetShader());
    EXPECT_FALSE(shadow[0].state.pixelShader);
    EXPECT_FALSE(shadow[0].state.ConstantBuffer(gpu::ShaderStage::Pixel, 0));
    // 32 bytes per vertex, that is eight floats.
    EXPECT_EQ(shadow[0].state.vertexBuffers[0].stride, 32u);
    const auto& cast = shadow[0].vertexConstants;
    ASSERT_EQ(cast.size(), sizeof(ShadowConstantBuffer));
    // Without skinning, the bone array is left as cleared.
    EXPECT_TRUE(IsZero(cast, offsetof(ShadowConstantBuffer, Bones), sizeof(ShadowConstantBuffer::Bones)));
    EXPECT_EQ(ReadMatrix(cast, offsetof(ShadowConstantBuffer, World)),
              Matrix4::Transposed(prop->GetComponent<Transform>()->GetWorldMatrix()));
    ExpectNothingBound("after the caster");

    const auto lit = Draws([&] { receiver->Draw(); });
    ASSERT_EQ(lit.size(), 1u);
    const auto& received = lit[0].vertexConstants;
    // The receiver's light view and projection must equal the ones the caster rendered with. Only
    // then do its lookups into the shadow map land where the caster's depth was written.
    EXPECT_EQ(ReadMatrix(received, offsetof(BasicConstantBuffer, LightView)),
              ReadMatrix(cast, offsetof(ShadowConstantBuffer, View)));
    EXPECT_EQ(ReadMatrix(received, offsetof(BasicConstantBuffer, LightProjection)),
              ReadMatrix(cast, offsetof(ShadowConstantBuffer, Projection)));
}

TEST_F(DrawComponents, CastersDrawInTheShadowPassOnly) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    // Two casters at x = 0 and 1. Each prop also gets a basic mesh.
    for (int i = 0; i < 2; ++i) {
        const auto prop = AddProp(Vector3(static_cast<float>(i), 1, 0));
        const auto caster = prop->AddComponent<Shadowmap>();
        caster->SetMeshResource(L"DEFAULT_CUBE");
        // The switch stays on as for any component; the object's own walk passes casters by.
        EXPECT_TRUE(caster->IsDrawEnabled());
        AddBasic(prop);
    }
    // A whole frame runs, so the stage decides which draws go into which target.
    const auto draws = Draws([&] { Frame(); });
    // Two casters into the shadow map, then the background and the two meshes into the picture.
    auto* const shadowMap = m_Stage->GetShadowMapRenderTarget()->GetDepthStencilView();
    std::vector<bool> intoShadowMap;
    // A draw into the shadow map's depth view has no pixel shader. Every draw into the picture has
    // one.
    for (const auto& draw : draws) {
        intoShadowMap.push_back(draw.state.depthStencil.get() == shadowMap);
        EXPECT_EQ(!draw.state.pixelShader, intoShadowMap.back());
    }
    // The two casters come first, then the two meshes. No caster is drawn again in the main pass.
    EXPECT_EQ(intoShadowMap, (std::vector<bool>{true, true, false, false}));
}

// The shadow covers a 64 x 64 square across the light around the camera's at point, and depths
// from 19 units towards the light to 180 units away from it.
TEST(ShadowLightCamera, CoversASquareAroundTheAtPoint) {
    // The at point is off the origin, so the test shows the square follows it.
    const Vector3 at(10, 0, -4);
    const Vector3 light = Vector3(1, -1, 1).Normalized();
    const ShadowLightCamera camera = ShadowLightCamera::Make(at, light);
    const auto toMap = [&](const Vector3& p) {
        // Takes a world point through the light's view and then through its projection, into map
        // coordinates.
        return TransformPoint(TransformPoint(p, camera.view), camera.projection);
    };
    // Across the light, perpendicular to it and to the up axis.
    const Vector3 side = Cross(Vector3(0, 1, 0), light).Normalized();
    struct Case {
        Vector3 point;
        float x, z;
    };
    // The depth range runs from 19 units before the at point to 180 after it, 199 in all. The at
    // point therefore lands at 19/199, about 0.0955, and the two ends land at 0 and 1. Across the
    // light, ±32 units map to ±1.
    const Case cases[] = {
        {at, 0.0f, 19.0f / 199.0f},
        {at + side * 32.0f, 1.0f, 19.0f / 199.0f},
        {at - side * 32.0f, -1.0f, 19.0f / 199.0f},
        {at - light * 19.0f, 0.0f, 0.0f},
        {at + light * 180.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const Vector3 mapped = toMap(c.point);
        EXPECT_NEAR(mapped.x, c.x, 1e-4f);
        EXPECT_NEAR(mapped.y, 0.0f, 1e-4f);
        EXPECT_NEAR(mapped.z, c.z, 1e-4f);
    }
    // Moving the at point moves the square with it.
    const ShadowLightCamera moved = ShadowLightCamera::Make(at + side * 40.0f, light);
    const Vector3 far = TransformPoint(TransformPoint(at, moved.view), moved.projection);
    EXPECT_NEAR(far.x, -1.25f, 1e-4f);
}

TEST_F(DrawComponents, ALightStraightDownStillGivesAShadowCamera) {
    // From (0, 10, 0) the light runs parallel to the up axis used for the side direction.
    AddLight(Vector3(0, 10, 0), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto prop = AddProp(Vector3(0, 2, 0));
    const auto caster = prop->AddComponent<Shadowmap>();
    caster->SetMeshResource(L"DEFAULT_CUBE");
    const auto receiver = AddBasic(prop);
    receiver->SetReceiveShadow(true);
    const auto shadow = Draws([&] { caster->Draw(); });
    ASSERT_EQ(shadow.size(), 1u);
    // Both the caster's view and the receiver's combined light matrix must stay finite for this
    // light.
    EXPECT_TRUE(AllFinite(ReadMatrix(shadow[0].vertexConstants, offsetof(ShadowConstantBuffer, View))));
    const auto lit = Draws([&] { receiver->Draw(); });
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_TRUE(
        AllFinite(ReadMatrix(lit[0].vertexConstants, offsetof(BasicConstantBuffer, LightWorldViewProj))));
    // The caster's centre lands in the middle of the map: the light looks straight down at it.
    const ShadowLightCamera camera = ShadowLightCamera::Make(Vector3(1, 0, 2), Vector3(0, -1, 0));
    // The point (1, 2, 2) lies straight above the at point (1, 0, 2), along the light, so it lands
    // in the map's centre.
    const Vector3 centre = TransformPoint(TransformPoint(Vector3(1, 2, 2), camera.view), camera.projection);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
}

TEST_F(DrawComponents, MissingKeysAndMeshesThrowTheirTexts) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto prop = AddProp(Vector3());
    const auto caster = prop->AddComponent<Shadowmap>();
    // None of these components is given a mesh or a texture before the calls.
    const auto basic = prop->AddComponent<BasicPNTDraw>();
    const auto simple = prop->AddComponent<SimplePNTDraw>();
    const auto sprite = prop->AddComponent<Sprite>(ColorRGBA(1, 1, 1, 1), 1.0f, 1.0f);
    const std::wstring noMesh = L"メッシュリソースが見つかりません";
    // The condition text of the mesh getter. A component that was never given a mesh fails here as
    // well.
    const std::wstring expired = L"if (pImpl->m_MeshResource.expired())";
    const std::wstring emptyKey = L"if (ResKey == L\"\"";
    struct Case {
        std::function<void()> call;
        std::wstring text;
    };
    // Drawing without a mesh fails in the getter. An empty key fails in the setter. Fewer than
    // four vertices are refused by the sprite.
    const Case cases[] = {
        {[&] { caster->Draw(); }, Joined(noMesh, expired, L"ShadowmapComp::GetMeshResource()")},
        {[&] { basic->Draw(); }, Joined(noMesh, expired, L"BasicPNTDraw::GetMeshResource()")},
        {[&] { simple->Draw(); }, Joined(noMesh, expired, L"SimplePNTDraw::GetMeshResource()")},
        {[&] { caster->SetMeshResource(L""); },
         Joined(L"メッシュキーが空白です", emptyKey, L"ShadowmapComp::SetMeshResource()")},
        {[&] { basic->SetMeshResource(L""); },
         Joined(L"メッシュキーが空白です", emptyKey, L"BasicPNTDraw::SetMeshResource()")},
        {[&] { basic->SetTextureResource(L""); },
         Joined(L"テクスチャキーが空白です", emptyKey, L"BasicPNTDraw::SetTextureResource()")},
        {[&] { simple->SetTextureResource(L""); },
         Joined(L"テクスチャキーが空白です", emptyKey, L"SimplePNTDraw::SetTextureResource()")},
        {[&] { sprite->SetTextureResource(L""); },
         Joined(L"テクスチャキーが空白です", emptyKey, L"Sprite::SetTextureResource()")},
        {[&] { sprite->UpdateVirtexBuffer(std::vector<VertexPositionColorTexture>(3)); },
         Joined(L"変更する頂点の数が足りません", L"if (NewBuffer.size() < 4)",
                L"Sprite::UpdateVirtexBuffer()")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThrownText(c.call), c.text);
    }
    // A failed set keeps the mesh held before; a key of another type is the registry's failure.
    caster->SetMeshResource(L"DEFAULT_CUBE");
    EXPECT_ANY_THROW(caster->SetMeshResource(L"WHITE_TX"));
    EXPECT_ANY_THROW(caster->SetMeshResource(L"NO_SUCH_MESH"));
    EXPECT_ANY_THROW(caster->SetMeshResource(L""));
    EXPECT_EQ(caster->GetMeshResource(), App::GetApp()->GetResource<MeshResource>(L"DEFAULT_CUBE"));
    // A mesh the giver let go is gone for the simple draw too.
    {
        // The component does not keep the mesh alive. When own leaves the block, the next draw
        // finds the mesh expired.
        auto own = CommonMeshResource::CreateCube();
        simple->SetMeshResource(own);
        EXPECT_EQ(simple->GetMeshResource(), own);
    }
    EXPECT_EQ(ThrownText([&] { simple->Draw(); }),
              Joined(noMesh, expired, L"SimplePNTDraw::GetMeshResource()"));
}

TEST_F(DrawComponents, ObjectsOfAStageThatIsGoneDrawNothing) {
    AddLight(Vector3(-1, 1, -1), ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    const auto prop = AddProp(Vector3());
    const auto caster = prop->AddComponent<Shadowmap>();
    caster->SetMeshResource(L"DEFAULT_CUBE");
    const auto basic = AddBasic(prop);
    const auto simple = prop->AddComponent<SimplePNTDraw>();
    const auto sprite = prop->AddComponent<Sprite>(ColorRGBA(1, 1, 1, 1), 1.0f, 1.0f);
    sprite->SetTextureResource(L"WHITE_TX");
    // The test drops its own references to the view and the stage before the scene replaces the
    // stage.
    m_View.reset();
    m_Stage.reset();
    // Another stage takes its place in the scene, which lets the old one go.
    m_Game->MakeStage<testing::PropStage>();
    // The prop's link to its stage is gone, so the components have no stage to draw into.
    ASSERT_FALSE(prop->GetStage());
    // Nothing catches inside this lambda, so each draw must return without throwing and without
    // issuing an indexed draw.
    const auto draws = Draws([&] {
        caster->Draw();
        basic->Draw();
        simple->Draw();
        sprite->Draw();
    });
    EXPECT_TRUE(draws.empty());
}

// Sprites.

TEST_F(DrawComponents, TheSpriteMatrixPlacesTheQuadByOriginMode) {
    const auto prop = AddProp(Vector3());
    const auto sprite = prop->AddComponent<Sprite>(ColorRGBA(1, 1, 1, 1), 1.0f, 1.0f);
    // Mode 0 is the default, at 32 pixels per unit.
    EXPECT_EQ(sprite->GetOriginMode(), 0);
    EXPECT_FLOAT_EQ(sprite->GetPixelsPerUnit(), 32.0f);
    // 960 x 540 at 32 pixels: 30 x 16.875 units.
    struct Case {
        int mode;
        Vector3 position;
        float x, y, z;
    };
    // 2 clip units span 30 world units across and 16.875 down. So x = 1 maps to 2/30, and y = 2
    // moves 4/16.875. Mode 0 starts at the top-left corner (-1, 1) with y downward; mode 1 starts
    // at the bottom-left corner with y upward. Depths of -3 and 5 are clamped to 0 and 1.
    const Case cases[] = {
        {2, {0, 0, 0}, 0.0f, 0.0f, 0.0f},
        {2, {1, 0, 0}, 2.0f / 30.0f, 0.0f, 0.0f},
        {2, {0, 1, 0.5f}, 0.0f, 2.0f / 16.875f, 0.5f},
        {7, {15, 0, 0}, 1.0f, 0.0f, 0.0f},
        {0, {0, 0, 0}, -1.0f, 1.0f, 0.0f},
        {0, {0, 2, 0}, -1.0f, 1.0f - 4.0f / 16.875f, 0.0f},
        {1, {0, 2, 0}, -1.0f, -1.0f + 4.0f / 16.875f, 0.0f},
        {2, {0, 0, -3}, 0.0f, 0.0f, 0.0f},
        {2, {0, 0, 5}, 0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        sprite->SetOriginMode(c.mode);
        prop->GetComponent<Transform>()->SetPosition(c.position);
        // The matrix is refreshed so the sprite reads the position just set.
        prop->GetComponent<Transform>()->UpdateMatrix();
        Matrix4 m;
        sprite->GetSpriteMatrix(m);
        // The quad's centre, and its right edge half a unit (16 px, 1/30 of the clip width) further.
        const Vector3 centre = TransformPoint(Vector3(), m);
        EXPECT_NEAR(centre.x, c.x, 1e-5f);
        EXPECT_NEAR(centre.y, c.y, 1e-5f);
        EXPECT_NEAR(centre.z, c.z, 1e-5f);
        // Half a unit is 0.5 × 2/30 = 1/30 of clip space whatever the mode, so the scale does not
        // depend on the origin.
        EXPECT_NEAR(TransformPoint(Vector3(0.5f, 0, 0), m).x - centre.x, 1.0f / 30.0f, 1e-5f);
    }
}

TEST_F(DrawComponents, TheSpriteSendsItsMatrixAsComputedAndRewritesItsQuad) {
    const auto prop = AddProp(Vector3(2, 1, 0.25f));
    const auto sprite = prop->AddComponent<Sprite>(ColorRGBA(1, 0, 0, 1), 2.0f, 1.0f);
    sprite->SetOriginMode(2);
    Frame();
    // A sprite with no texture issues no draw.
    EXPECT_TRUE(Draws([&] { sprite->Draw(); }).empty()) << "no texture, no draw";

    sprite->SetTextureResource(L"WHITE_TX");
    sprite->SetWrapSampler(true);
    auto draws = Draws([&] { sprite->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    Matrix4 expected;
    sprite->GetSpriteMatrix(expected);
    // The draw sends the same matrix that GetSpriteMatrix computes, as the first 64 bytes.
    EXPECT_EQ(ReadMatrix(draws[0].vertexConstants, 0), expected);
    EXPECT_EQ(draws[0].state.pixelSamplers[0].get(), States()->GetLinearWrap());
    // 36 bytes per vertex: nine floats for position, colour and texture coordinate.
    EXPECT_EQ(draws[0].state.vertexBuffers[0].stride, 36u);
    EXPECT_FALSE(draws[0].state.ConstantBuffer(gpu::ShaderStage::Pixel, 0));
    const auto& vertexBuffer = draws[0].state.vertexBuffers[0].buffer;
    // Reads the first four vertices straight from the bound vertex buffer's contents, so the
    // checks see what the GPU would see.
    auto quad = [&] {
        std::vector<VertexPositionColorTexture> vertices(4);
        std::memcpy(static_cast<void*>(vertices.data()), vertexBuffer->GetContents().data(),
                    4 * sizeof(VertexPositionColorTexture));
        return vertices;
    };
    // A 2 × 1 sprite spans ±1 across and ±0.5 down from its centre, from the top-left corner to
    // the bottom-right one.
    EXPECT_EQ(quad()[0].position, Vector3(-1.0f, 0.5f, 0.0f));
    EXPECT_EQ(quad()[3].position, Vector3(1.0f, -0.5f, 0.0f));
    EXPECT_EQ(quad()[3].color, ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(sprite->GetVertices()[3].position, quad()[3].position);

    // Six vertices: the first four replace the quad; three: refused, the quad unchanged.
    std::vector<VertexPositionColorTexture> six(6, {Vector3(9, 9, 9), ColorRGBA(0, 1, 0, 1), {0, 0}});
    for (int i = 0; i < 4; ++i) {
        six[i].position = Vector3(static_cast<float>(i), 0, 0);
    }
    // Of the six vertices only the first four are taken.
    sprite->UpdateVirtexBuffer(six);
    // The refused three-vertex call must leave the quad written just before it.
    EXPECT_ANY_THROW(sprite->UpdateVirtexBuffer(std::vector<VertexPositionColorTexture>(3)));
    const auto rewritten = quad();
    // The kept copy stays at four vertices, matching the buffer.
    ASSERT_EQ(sprite->GetVertices().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rewritten[i].position, Vector3(static_cast<float>(i), 0, 0));
        EXPECT_EQ(rewritten[i].color, ColorRGBA(0, 1, 0, 1));
        EXPECT_EQ(sprite->GetVertices()[i].position, rewritten[i].position);
    }
}

} // namespace
} // namespace tessera
