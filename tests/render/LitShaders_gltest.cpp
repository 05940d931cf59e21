// The lit shaders draw a recognisable picture: a floor lit by the default light, a blocker over
// it, and the blocker's shadow on the floor where the light camera puts it.

#include "RenderTestSupport.h"

#include "render/RenderState.h"
#include "render/RenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessera {
namespace {

// Fixed cameras for both passes. The eye looks down at the origin from above and behind it. The
// light camera sits 20 units back along the light direction, and its 64 x 64 orthographic box
// covers the 12-wide floor.
struct Scene {
    Vector3 lightDirection = Vector3(1, -1, 1).Normalized();
    Vector3 eye{0, 5, -8};
    Vector3 at{0, 0, 0};
    Matrix4 view, projection, lightView, lightProjection;

    Scene() {
        view.LookAt(eye, at, Vector3(0, 1, 0));
        // The aspect ratio matches the 960 x 540 picture that ToPixel assumes.
        projection.PerspectiveFov(0.785398f, 960.0f / 540.0f, 0.5f, 100.0f);
        lightView.LookAt(at - lightDirection * 20.0f, at, Vector3(0, 1, 0));
        lightProjection.Orthographic(64.0f, 64.0f, 1.0f, 200.0f);
    }

    // Where a world point lands in the 960 x 540 picture.
    std::pair<std::uint32_t, std::uint32_t> ToPixel(const Vector3& p) const {
        // Points are row vectors multiplied on the left, so column 4 gives w. After dividing by w,
        // x from -1 to 1 maps to columns 0 to 960, and y is flipped so +1 is row 0. The origin,
        // straight ahead of the eye, lands at column 480.
        const Matrix4 m = view * projection;
        const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
        const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
        const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
        return {static_cast<std::uint32_t>((x / w * 0.5f + 0.5f) * 960.0f),
                static_cast<std::uint32_t>((0.5f - y / w * 0.5f) * 540.0f)};
    }
};

// A square in the XZ plane at height y, facing up, wound clockwise seen from above.
std::vector<VertexPositionNormalTexture> Square(float half, float y) {
    const Vector3 up(0, 1, 0);
    return {{Vector3(-half, y, half), up, {0, 0}},
            {Vector3(half, y, half), up, {1, 0}},
            {Vector3(-half, y, -half), up, {0, 1}},
            {Vector3(half, y, -half), up, {1, 1}}};
}

struct Mesh {
    std::shared_ptr<gpu::Buffer> vertices, indices;
};

Mesh MakeMesh(gpu::Device* device, const std::vector<VertexPositionNormalTexture>& vertices) {
    // Static, so its storage stays valid for the upload; six 16-bit indices are the 12 bytes given
    // to the index buffer.
    static const std::vector<std::uint16_t> indices = {0, 1, 2, 1, 3, 2};
    Mesh mesh;
    gpu::SubresourceData v{vertices.data(), 0, 0}, i{indices.data(), 0, 0};
    // 32 bytes per vertex, matching the stride BindMesh uses. EXPECT is used because gtest's
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(device->CreateBuffer({static_cast<std::uint32_t>(vertices.size() * 32), gpu::Usage::Default,
                                    gpu::BindFlag::VertexBuffer, 0, 0, 0},
                                   &v, &mesh.vertices),
              S_OK);
    EXPECT_EQ(device->CreateBuffer({12, gpu::Usage::Default, gpu::BindFlag::IndexBuffer, 0, 0, 0}, &i,
                                   &mesh.indices),
              S_OK);
    return mesh;
}

// Parameter 1 samples the shadow map through PSBasicPNT with linear clamp; parameter 2 uses
// PSBasicPNT2 with the comparison sampler.
struct LitShaders : ::testing::TestWithParam<int> {
    void SetUp() override {
        resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
        context = resources->GetD3DDeviceContext();
        states = std::make_shared<RenderState>();
        shadow = std::make_unique<ShadowMapRenderTarget>();
        // stageOwner keeps the stage alive. It is declared before target, so target is destroyed
        // first.
        target = std::make_unique<DefaultRenderTarget>(stageOwner = testing::MakeTestStage());
        floor = MakeMesh(resources->GetD3DDevice(), Square(6.0f, 0.0f));
        blocker = MakeMesh(resources->GetD3DDevice(), Square(1.0f, 2.0f));
    }

    void BindMesh(const Mesh& mesh) {
        gpu::Buffer* buffers[1] = {mesh.vertices.get()};
        const std::uint32_t stride = 32, offset = 0;
        context->SetVertexBuffers(0, 1, buffers, &stride, &offset);
        context->SetIndexBuffer(mesh.indices.get(), gpu::Format::R16_UINT, 0);
        context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);
    }

    // A depth-only pass from the light camera: clear the shadow target, start it, then draw floor
    // and blocker with the identity world and no pixel shader.
    void DrawShadows() {
        shadow->ClearRenderTarget();
        shadow->StartRenderTarget();
        for (const Mesh* mesh : {&floor, &blocker}) {
            ShadowConstantBuffer constants{};
            constants.World = Matrix4::Transposed(Matrix4());
            constants.View = Matrix4::Transposed(scene.lightView);
            constants.Projection = Matrix4::Transposed(scene.lightProjection);
            gpu::Buffer* cb = CBShadow::Instance()->GetBuffer();
            context->UpdateSubresource(cb, 0, nullptr, &constants, 0, 0);
            context->SetInputLayout(VSShadowmap::Instance()->GetInputLayout());
            BindMesh(*mesh);
            context->SetVertexShader(VSShadowmap::Instance()->GetShader());
            context->SetPixelShader(nullptr);
            context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &cb);
            context->DrawIndexed(6, 0, 0);
            // Resets the context after every draw, which is why each draw binds its layout,
            // buffers and shaders again.
            resources->InitializeStates(states);
        }
        shadow->EndRenderTarget();
    }

    // The basic draw with the shadow on, at the given shader level.
    void DrawBasic(const Mesh& mesh, bool comparison) {
        BasicConstantBuffer constants;
        constants.Diffuse = ColorRGBA(0.7f, 0.7f, 0.7f, 1.0f);
        constants.SecondColor = ColorRGBA(0.4f, 0.4f, 0.4f, 1.0f);
        constants.ThirdColor = ColorRGBA(0.4f, 0.4f, 0.4f, 1.0f);
        constants.LightDirection[0] =
            Float4(scene.lightDirection.x, scene.lightDirection.y, scene.lightDirection.z, 0);
        constants.LightDiffuse[0] = Float4(1.0f, 0.9607844f, 0.8078432f, 1.0f);
        constants.LightSpecular[0] = Float4(1.0f, 0.9607844f, 0.8078432f, 1.0f);
        constants.ActiveFlags[2] = 1;
        Matrix4 inverseView = scene.view;
        inverseView.Inverse();
        // In the row-vector convention, row 3 of the inverse view is the camera's world position,
        // the eye at (0, 5, -8).
        constants.EyePosition = inverseView.GetRow(3);
        const Matrix4 world;
        constants.World = Matrix4::Transposed(world);
        Matrix4 inverseWorld = world;
        inverseWorld.Inverse();
        for (int row = 0; row < 3; ++row) {
            constants.WorldInverseRows[row] = inverseWorld.GetRow(row);
        }
        constants.WorldViewProj = Matrix4::Transposed(world * scene.view * scene.projection);
        constants.LightWorldViewProj = Matrix4::Transposed(world * scene.lightView * scene.lightProjection);
        constants.LightView = Matrix4::Transposed(scene.lightView);
        constants.LightProjection = Matrix4::Transposed(scene.lightProjection);
        constants.ActiveFlags[1] = 1;
        gpu::Buffer* cb = CBBasic::Instance()->GetBuffer();
        context->UpdateSubresource(cb, 0, nullptr, &constants, 0, 0);
        BindMesh(mesh);
        // Slot 0 stays empty; the shadow map goes in slot 1 with the sampler the parameter picks.
        gpu::ShaderView* views[2] = {nullptr, shadow->GetShaderResourceView()};
        context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 2, views);
        gpu::SamplerState* samplers[2] = {nullptr, comparison ? states->GetComparisonLinear()
                                                              : states->GetLinearClamp()};
        context->SetSamplers(gpu::ShaderStage::Pixel, 0, 2, samplers);
        context->SetPixelShader(comparison ? PSBasicPNT2::Instance()->GetShader()
                                           : PSBasicPNT::Instance()->GetShader());
        context->SetVertexShader(VSBasicPNT::Instance()->GetShader());
        context->SetInputLayout(VSBasicPNT::Instance()->GetInputLayout());
        context->SetDepthStencilState(states->GetDepthDefault(), 0);
        context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &cb);
        context->SetConstantBuffers(gpu::ShaderStage::Pixel, 0, 1, &cb);
        context->SetBlendState(states->GetOpaque(), nullptr, 0xFFFFFFFF);
        context->SetRasterizerState(states->GetCullBack());
        context->DrawIndexed(6, 0, 0);
        resources->InitializeStates(states);
    }

    int Brightness(const Vector3& world) {
        const auto [x, y] = scene.ToPixel(world);
        return Brightness(x, y);
    }
    // Returns the sum of red, green and blue, from 0 to 765; a read outside the picture records a
    // failure and returns -1.
    int Brightness(std::uint32_t x, std::uint32_t y) {
        std::vector<std::uint8_t> rgba;
        if (context->ReadPixels(target->GetRenderTargetView(), x, y, 1, 1, &rgba) != S_OK) {
            ADD_FAILURE() << "off the picture: " << x << ", " << y;
            return -1;
        }
        return rgba[0] + rgba[1] + rgba[2];
    }

    Scene scene;
    std::shared_ptr<Stage> stageOwner{};
    std::shared_ptr<DeviceResources> resources;
    gpu::Context* context = nullptr;
    std::shared_ptr<RenderState> states;
    std::unique_ptr<ShadowMapRenderTarget> shadow;
    std::unique_ptr<DefaultRenderTarget> target;
    Mesh floor, blocker;
};

TEST_P(LitShaders, TheBlockerShadowsTheFloorWhereTheLightPutsIt) {
    const bool comparison = GetParam() == 2;
    // The shadow map must be drawn before the main pass samples it; the main pass then draws
    // floor, then blocker, into the cleared default target.
    DrawShadows();
    target->ClearRenderTarget();
    target->StartRenderTarget();
    DrawBasic(floor, comparison);
    DrawBasic(blocker, comparison);
    target->EndRenderTarget();

    // The light travels along (1, -1, 1): the blocker 2 above the origin shades around (2, 0, 2).
    const int shaded = Brightness(Vector3(2.0f, 0.0f, 2.0f));
    // The mirror of the shaded spot is lit, and so is (4.5, 0, 0): the blocker, of half-size 1,
    // casts a shadow square from 1 to 3 in x and z.
    const int lit = Brightness(Vector3(-2.0f, 0.0f, -2.0f));
    const int litBeside = Brightness(Vector3(4.5f, 0.0f, 0.0f));
    // The blocker's top, at height 2, faces up into the light. Row 2 of the centre column looks
    // past the floor at the cleared black background.
    const int top = Brightness(Vector3(0.0f, 2.0f, 0.0f));
    const int background = Brightness(480, 2);
    EXPECT_GT(lit, 150) << "a lit floor is clearly visible";
    EXPECT_LT(shaded, lit * 3 / 4) << "the shadow is clearly darker";
    EXPECT_GT(litBeside, lit * 3 / 4) << "only the shadow is dark";
    EXPECT_GT(top, 150) << "the blocker's top faces the light";
    EXPECT_EQ(background, 0) << "the top of the picture looks past the floor";
}

INSTANTIATE_TEST_SUITE_P(ShaderLevels, LitShaders, ::testing::Values(1, 2));

} // namespace
} // namespace tessera

namespace tessera {
namespace {

// A sprite pass without depth: a unit quad, scaled to half and moved right, is drawn with a white
// 1 x 1 texture tinted orange. Transform goes in as built, while the lit pass transposes its
// matrices.
TEST(SpriteShaders, TheUntransposedMatrixPlacesTheQuadAndTheColourTintsTheTexture) {
    auto resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
    gpu::Device* device = resources->GetD3DDevice();
    gpu::Context* context = resources->GetD3DDeviceContext();
    auto states = std::make_shared<RenderState>();
    auto owner = testing::MakeTestStage();
    DefaultRenderTarget target(owner);
    target.ClearRenderTarget();
    target.StartRenderTarget();

    const ColorRGBA tint(1.0f, 0.6f, 0.0f, 1.0f);
    const std::vector<VertexPositionColorTexture> quad = {{Vector3(-1, 1, 0), tint, {0, 0}},
                                                          {Vector3(1, 1, 0), tint, {1, 0}},
                                                          {Vector3(-1, -1, 0), tint, {0, 1}},
                                                          {Vector3(1, -1, 0), tint, {1, 1}}};
    const std::vector<std::uint16_t> indices = {0, 1, 2, 1, 3, 2};
    gpu::SubresourceData vertexData{quad.data(), 0, 0}, indexData{indices.data(), 0, 0};
    std::shared_ptr<gpu::Buffer> vertices, indexBuffer;
    // 36 bytes per vertex, the same stride bound below; the index buffer holds six 16-bit indices.
    ASSERT_EQ(device->CreateBuffer({4 * 36, gpu::Usage::Default, gpu::BindFlag::VertexBuffer, 0, 0, 0},
                                   &vertexData, &vertices),
              S_OK);
    ASSERT_EQ(device->CreateBuffer({12, gpu::Usage::Default, gpu::BindFlag::IndexBuffer, 0, 0, 0}, &indexData,
                                   &indexBuffer),
              S_OK);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    gpu::Texture2DDesc desc;
    desc.width = desc.height = 1;
    desc.format = gpu::Format::R8G8B8A8_UNORM;
    desc.bindFlags = gpu::BindFlag::ShaderResource;
    // One white texel with 4-byte row and slice pitches, so the sampled colour times the tint is
    // exactly the tint.
    gpu::SubresourceData texel{white, 4, 4};
    std::shared_ptr<gpu::Texture> texture;
    std::shared_ptr<gpu::ShaderView> view;
    ASSERT_EQ(device->CreateTexture2D(desc, &texel, &texture), S_OK);
    ASSERT_EQ(device->CreateShaderView(texture.get(), nullptr, &view), S_OK);

    // Half size, moved right by half the screen: the right half, middle rows.
    SpriteConstantBuffer constants;
    // Scale, then translate, in row-vector order: x from -1..1 becomes -0.5..0.5 and then 0..1; y
    // becomes -0.5..0.5.
    constants.Transform.MakeScale(Vector3(0.5f, 0.5f, 1.0f));
    Matrix4 move;
    move.MakeTranslation(Vector3(0.5f, 0.0f, 0.0f));
    constants.Transform = constants.Transform * move;
    gpu::Buffer* cb = CBSprite::Instance()->GetBuffer();
    context->UpdateSubresource(cb, 0, nullptr, &constants, 0, 0);
    gpu::Buffer* buffers[1] = {vertices.get()};
    const std::uint32_t stride = 36, offset = 0;
    context->SetVertexBuffers(0, 1, buffers, &stride, &offset);
    context->SetIndexBuffer(indexBuffer.get(), gpu::Format::R16_UINT, 0);
    context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);
    context->SetVertexShader(VSSpritePCT::Instance()->GetShader());
    context->SetInputLayout(VSSpritePCT::Instance()->GetInputLayout());
    context->SetPixelShader(PSSpritePCT::Instance()->GetShader());
    context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &cb);
    gpu::ShaderView* views[1] = {view.get()};
    context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 1, views);
    gpu::SamplerState* samplers[1] = {states->GetLinearClamp()};
    context->SetSamplers(gpu::ShaderStage::Pixel, 0, 1, samplers);
    context->SetDepthStencilState(states->GetDepthNone(), 0);
    context->SetRasterizerState(states->GetCullBack());
    context->DrawIndexed(6, 0, 0);
    resources->InitializeStates(states);

    auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        std::vector<std::uint8_t> rgba;
        EXPECT_EQ(context->ReadPixels(target.GetRenderTargetView(), x, y, 1, 1, &rgba), S_OK);
        return rgba;
    };
    // NDC x from 0 to 1 covers columns 480 to 960, and y from 0.5 to -0.5 covers rows 135 to 405;
    // a green tint of 0.6 gives 153. So (720, 270) is the quad's centre and (490, 140) lies just
    // inside it, while (470, 270), left of the quad, and (720, 120), above it, keep the cleared
    // black.
    EXPECT_EQ(pixel(720, 270), (std::vector<std::uint8_t>{255, 153, 0, 255}));
    EXPECT_EQ(pixel(480 + 10, 140), (std::vector<std::uint8_t>{255, 153, 0, 255}));
    EXPECT_EQ(pixel(480 - 10, 270), (std::vector<std::uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(720, 120), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

} // namespace
} // namespace tessera
