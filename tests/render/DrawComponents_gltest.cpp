// The draws as pixels through a stage's whole draw pass: sprites where the screen units put
// them, lit faces against faces turned away, the caster's shadow on a receiving floor, and an
// alpha mesh whose far faces show through its near ones.

#include "DrawTestSupport.h"

#include "render/BasicPNTDraw.h"
#include "render/RenderTarget.h"
#include "render/Shadowmap.h"
#include "render/Sprite.h"
#include "render/SpriteQuadDraw.h"
#include "tests/support/PpmFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tessera {
namespace {

using testing::Prop;

class DrawPixels : public testing::DrawTest {
protected:
    void SetUp() override { MakeScene(gpu::BackendKind::OpenGL); }

    std::vector<std::uint8_t> Read(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                   std::uint32_t height) {
        std::vector<std::uint8_t> rgba;
        EXPECT_EQ(Context()->ReadPixels(m_Stage->GetDefaultRenderTarget()->GetRenderTargetView(), x, y, width,
                                        height, &rgba),
                  S_OK);
        return rgba;
    }

    int Brightness(std::uint32_t x, std::uint32_t y) {
        const auto rgba = Read(x, y, 1, 1);
        return rgba[0] + rgba[1] + rgba[2];
    }

    // The brightness where a world point lands in the picture.
    int Brightness(const Vector3& world) {
        const Matrix4 m = m_Camera->GetViewMatrix() * m_Camera->GetProjMatrix();
        const float x = world.x * m._11 + world.y * m._21 + world.z * m._31 + m._41;
        const float y = world.x * m._12 + world.y * m._22 + world.z * m._32 + m._42;
        const float w = world.x * m._14 + world.y * m._24 + world.z * m._34 + m._44;
        return Brightness(static_cast<std::uint32_t>((x / w * 0.5f + 0.5f) * 960.0f),
                          static_cast<std::uint32_t>((0.5f - y / w * 0.5f) * 540.0f));
    }

    float Depth(std::uint32_t x, std::uint32_t y) {
        std::vector<float> depth;
        EXPECT_EQ(Context()->ReadDepth(m_Stage->GetDefaultRenderTarget()->GetDepthStencilView(), x, y, 1, 1,
                                       &depth),
                  S_OK);
        return depth.empty() ? -1.0f : depth[0];
    }

    // The columns and rows of the picture where the sprite's white shows.
    struct Covered {
        int left = -1, right = -1, top = -1, bottom = -1;
    };
    Covered WhiteArea() {
        const auto rgba = Read(0, 0, 960, 540);
        Covered c;
        for (int y = 0; y < 540; ++y) {
            for (int x = 0; x < 960; ++x) {
                if (rgba[(y * 960 + x) * 4] == 255) {
                    c.left = c.left < 0 ? x : std::min(c.left, x);
                    c.right = std::max(c.right, x);
                    c.top = c.top < 0 ? y : c.top;
                    c.bottom = y;
                }
            }
        }
        return c;
    }

    // Lit cubes and a sphere on a floor, their shadows, and a sprite with alpha.
    void BuildTestScene() {
        m_Lights->AddLight()->SetDirectionFromPosition(Vector3(-1, 1.6f, -0.6f));
        const auto second = m_Lights->AddLight();
        second->SetDirectionFromPosition(Vector3(1, 0.5f, -1));
        second->SetDiffuseColor(ColorRGBA(0.25f, 0.3f, 0.45f, 1));
        second->SetSpecularColor(ColorRGBA(0, 0, 0, 1));
        m_Camera->SetEye(Vector3(2, 6, -9));
        m_Camera->SetAt(Vector3(0, 0.5f, 0));
        m_View->SetParams(m_View->GetViewport(), ColorRGBA(0.02f, 0.04f, 0.1f, 1), m_Camera, m_Lights);

        const auto floor = AddProp(Vector3(0, -0.25f, 0), Vector3(14, 0.5f, 10));
        AddMesh(floor, L"DEFAULT_CUBE", ColorRGBA(0.75f, 0.75f, 0.78f, 1))->SetReceiveShadow(true);
        struct Shape {
            const wchar_t* mesh;
            Vector3 position, scale;
            ColorRGBA colour;
        };
        const Shape shapes[] = {
            {L"DEFAULT_CUBE", {-2.5f, 1.0f, 0.5f}, {1.5f, 2.0f, 1.5f}, {0.25f, 0.45f, 0.95f, 1}},
            {L"DEFAULT_CUBE", {0.5f, 0.5f, -1.5f}, {1, 1, 1}, {0.95f, 0.3f, 0.25f, 1}},
            {L"DEFAULT_SPHERE", {2.5f, 1.0f, 1.0f}, {2, 2, 2}, {0.3f, 0.85f, 0.4f, 1}},
        };
        std::vector<std::shared_ptr<Prop>> props;
        for (const auto& shape : shapes) {
            const auto prop = AddProp(shape.position, shape.scale);
            AddMesh(prop, shape.mesh, shape.colour)->SetReceiveShadow(true);
            prop->AddComponent<Shadowmap>()->SetMeshResource(shape.mesh);
            props.push_back(prop);
        }
        const auto badge = AddProp(Vector3(-12.5f, 6.5f, 0), Vector3(1, 1, 1));
        AddSprite(badge, ColorRGBA(1.0f, 0.8f, 0.2f, 0.85f), 3.0f);
        badge->SetAlphaEnabled(true);
    }

    std::shared_ptr<Sprite> AddSprite(const std::shared_ptr<Prop>& prop, const ColorRGBA& color, float size) {
        auto sprite = prop->AddComponent<Sprite>(color, size, size);
        sprite->SetTextureResource(L"WHITE_TX");
        sprite->SetOriginMode(Sprite::Center);
        return sprite;
    }

    std::shared_ptr<BasicPNTDraw> AddMesh(const std::shared_ptr<Prop>& prop, const std::wstring& mesh,
                                          const ColorRGBA& diffuse) {
        auto draw = prop->AddComponent<BasicPNTDraw>();
        draw->SetMeshResource(mesh);
        draw->SetDiffuse(diffuse);
        return draw;
    }
};

TEST_F(DrawPixels, ASpriteUnitIs32PixelsFromTheCentreOfTheView) {
    const auto prop = AddProp(Vector3(0, 0, 0));
    AddSprite(prop, ColorRGBA(1, 1, 1, 1), 1.0f);
    struct Case {
        Vector3 position;
        int left, top;
    };
    for (const Case& c : {Case{{0, 0, 0}, 464, 254}, Case{{1, 0, 0}, 496, 254}, Case{{-2, 1, 0}, 400, 222}}) {
        SCOPED_TRACE(c.left);
        prop->GetComponent<Transform>()->SetPosition(c.position);
        Frame();
        const Covered area = WhiteArea();
        EXPECT_EQ(area.left, c.left);
        EXPECT_EQ(area.right, c.left + 31);
        EXPECT_EQ(area.top, c.top);
        EXPECT_EQ(area.bottom, c.top + 31);
    }
}

TEST_F(DrawPixels, ASpriteBeyondTheDepthRangeIsClampedIntoIt) {
    const auto prop = AddProp(Vector3(0, 0, 0));
    AddSprite(prop, ColorRGBA(1, 1, 1, 1), 1.0f)->SetDepthTest(true);
    // Unclamped, both would fall outside the clip volume and vanish.
    for (const auto& [z, depth] : {std::pair{-3.0f, 0.0f}, std::pair{5.0f, 1.0f}, std::pair{0.25f, 0.25f}}) {
        SCOPED_TRACE(z);
        prop->GetComponent<Transform>()->SetPosition(Vector3(0, 0, z));
        Frame();
        EXPECT_EQ(Brightness(480, 270), 765);
        EXPECT_NEAR(Depth(480, 270), depth, 1e-3f);
    }
}

TEST_F(DrawPixels, LitFacesAreBrighterAndTheCasterShadowsTheFloor) {
    m_Lights->AddLight()->SetDirectionFromPosition(Vector3(-1, 1, -1));
    m_Camera->SetEye(Vector3(6, 6, -8));
    const auto floor = AddProp(Vector3(0, -0.5f, 0), Vector3(16, 1, 16));
    AddMesh(floor, L"DEFAULT_CUBE", ColorRGBA(0.8f, 0.8f, 0.8f, 1))->SetReceiveShadow(true);
    // Two cubes in one place: one casts a shadow, the other does not; one is drawn at a time.
    const auto caster = AddProp(Vector3(0, 2, 0));
    AddMesh(caster, L"DEFAULT_CUBE", ColorRGBA(0.8f, 0.8f, 0.8f, 1));
    caster->AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_CUBE");
    const auto plain = AddProp(Vector3(0, 2, 0));
    AddMesh(plain, L"DEFAULT_CUBE", ColorRGBA(0.8f, 0.8f, 0.8f, 1));
    plain->SetDrawEnabled(false);
    Frame();

    // The light travels along (1, -1, 1): it falls on the top and away from the +x side.
    const int top = Brightness(Vector3(0, 2.5f, 0));
    const int turnedAway = Brightness(Vector3(0.5f, 2, 0));
    EXPECT_GT(top, turnedAway + 100);
    // The cube 1.5 to 2.5 above the floor shades it around (2, 0, 2).
    const int shaded = Brightness(Vector3(2, 0, 2));
    const int open = Brightness(Vector3(-2, 0, -2));
    const int openBeside = Brightness(Vector3(2, 0, -2));
    EXPECT_GT(open, 200);
    EXPECT_LT(shaded, open * 3 / 4);
    EXPECT_GT(openBeside, open * 9 / 10);

    // The shadow pass is skipped while nothing casts and the map holds only its clear depth. The
    // frame right after the last caster goes is not such a frame: the map still holds the cube's
    // depth, and a pass skipped there would leave its shadow on the floor.
    const auto shadowMap = m_Stage->GetShadowMapRenderTarget();
    const auto shadowMapClears = [&] {
        const auto& log = Context()->GetLog();
        return std::count_if(log.begin(), log.end(), [&](const gpu::CommandRecord& record) {
            return record.kind == gpu::CommandKind::ClearDepthStencil &&
                   record.clearedView.get() == shadowMap->GetDepthStencilView();
        });
    };
    Context()->SetLogging(true);
    caster->SetDrawEnabled(false);
    plain->SetDrawEnabled(true);
    Frame();
    EXPECT_EQ(shadowMapClears(), 1);
    EXPECT_GT(Brightness(Vector3(2, 0, 2)), open * 9 / 10) << "no caster, no shadow";
    EXPECT_EQ(Brightness(Vector3(0, 2.5f, 0)), top);
    // From the next frame on the pass is skipped, and the picture stays.
    const int cleared = Brightness(Vector3(2, 0, 2));
    Frame();
    EXPECT_EQ(shadowMapClears(), 0);
    EXPECT_EQ(Brightness(Vector3(2, 0, 2)), cleared);
}

TEST_F(DrawPixels, AnAlphaMeshShowsItsFarFacesThroughItsNearOnes) {
    m_Lights->AddLight()->SetDirectionFromPosition(Vector3(-1, 1, -1));
    m_Camera->SetEye(Vector3(0, 3, -6));
    const auto cube = AddProp(Vector3(0, 0, 0), Vector3(2, 2, 2));
    const auto draw = AddMesh(cube, L"DEFAULT_CUBE", ColorRGBA(0.9f, 0.9f, 0.9f, 1));
    Frame();
    const Vector3 nearFace(0, 0, -1);
    const int opaque = Brightness(nearFace);

    cube->SetAlphaEnabled(true);
    draw->SetDiffuse(ColorRGBA(0.9f, 0.9f, 0.9f, 0.5f));
    Frame();
    // The plain alpha blend adds the near face's colour to what its alpha lets through of the
    // far faces drawn first. Near faces drawn first would have kept the far ones out by depth,
    // leaving the near face's colour alone.
    EXPECT_GT(Brightness(nearFace), opaque + 40);
}

// The picture in docs/: lit cubes and a sphere on a floor, their shadows, and a sprite. Set
// MORROWGATE_SCENE_SHOT to a file name to have it written as a binary PPM.
TEST_F(DrawPixels, TheTestScene) {
    BuildTestScene();
    Frame();

    const auto rgba = Read(0, 0, 960, 540);
    testing::WritePpmIfAsked("MORROWGATE_SCENE_SHOT", rgba, 960, 540);
    // The sprite's amber over the top-left, the sphere's green, the sky's dark blue.
    const auto sprite = Read(80, 60, 1, 1);
    EXPECT_GT(sprite[0], 180);
    EXPECT_LT(sprite[2], 100);
    const auto sky = Read(480, 2, 1, 1);
    EXPECT_LT(sky[0] + sky[1] + sky[2], 60);
    EXPECT_GT(Brightness(Vector3(2.5f, 2.0f, 1.0f)), 150);
}

// The window's own framebuffer (rows bottom up, clip origin lower-left) and the offscreen back
// buffer draw the same picture and depth, also in a view that covers part of the target.
TEST_F(DrawPixels, TheWindowAndTheOffscreenBackBufferDrawTheSamePicture) {
    BuildTestScene();
    const auto corner = m_Stage->GetComponent<MultiView>()->AddView();
    corner->SetParams(gpu::Viewport{600.0f, 300.0f, 320.0f, 200.0f, 0.0f, 1.0f},
                      ColorRGBA(0.3f, 0.1f, 0.1f, 0.6f), m_Camera, m_Lights);
    gpu::SwapChain* swapChain = m_Device->GetSwapChain();
    struct Picture {
        std::vector<std::uint8_t> rgb;
        std::vector<float> depth;
    };
    const auto draw = [&](bool intoWindow) {
        swapChain->SetDrawIntoWindow(intoWindow);
        EXPECT_EQ(swapChain->IsDrawingIntoWindow(), intoWindow);
        Frame();
        Picture picture;
        const auto rgba = Read(0, 0, 960, 540);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            picture.rgb.insert(picture.rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                               rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
        EXPECT_EQ(Context()->ReadDepth(m_Stage->GetDefaultRenderTarget()->GetDepthStencilView(), 0, 0, 960,
                                       540, &picture.depth),
                  S_OK);
        return picture;
    };
    const Picture window = draw(true);
    const Picture offscreen = draw(false);
    ASSERT_EQ(window.rgb.size(), offscreen.rgb.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < window.rgb.size(); ++i) {
        differing += window.rgb[i] != offscreen.rgb[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "colour bytes differ";
    EXPECT_TRUE(window.depth == offscreen.depth) << "depth differs";
    // The corner view's background is in its place, not mirrored.
    EXPECT_GT(window.rgb[(450 * 960 + 900) * 3], window.rgb[(90 * 960 + 900) * 3]);
}

// A quad whose colour is zero everywhere adds nothing under the premultiplied alpha blend and
// keeps the destination to the byte, its alpha too: what lets a faded-out sprite skip its draw.
TEST_F(DrawPixels, AQuadOfZeroColourUnderTheAlphaBlendLeavesEveryByte) {
    BuildTestScene();
    const std::vector<VertexPositionColorTexture> corners = {
        {Vector3(-1, 1, 0), ColorRGBA(0, 0, 0, 0), {0, 0}},
        {Vector3(1, 1, 0), ColorRGBA(0, 0, 0, 0), {1, 0}},
        {Vector3(-1, -1, 0), ColorRGBA(0, 0, 0, 0), {0, 1}},
        {Vector3(1, -1, 0), ColorRGBA(0, 0, 0, 0), {1, 1}},
    };
    const std::vector<std::uint16_t> indices = {0, 1, 2, 1, 3, 2};
    gpu::Device* device = m_Device->GetD3DDevice();
    std::shared_ptr<gpu::Buffer> vertexBuffer;
    std::shared_ptr<gpu::Buffer> indexBuffer;
    const gpu::SubresourceData vertexData{corners.data(), 0, 0};
    const gpu::SubresourceData indexData{indices.data(), 0, 0};
    ASSERT_EQ(device->CreateBuffer({static_cast<std::uint32_t>(corners.size() * sizeof(corners[0])),
                                    gpu::Usage::Default, gpu::BindFlag::VertexBuffer, 0, 0, 0},
                                   &vertexData, &vertexBuffer),
              S_OK);
    ASSERT_EQ(device->CreateBuffer({static_cast<std::uint32_t>(indices.size() * sizeof(indices[0])),
                                    gpu::Usage::Default, gpu::BindFlag::IndexBuffer, 0, 0, 0},
                                   &indexData, &indexBuffer),
              S_OK);
    for (const bool intoWindow : {true, false}) {
        SCOPED_TRACE(intoWindow ? "into the window" : "offscreen");
        m_Device->GetSwapChain()->SetDrawIntoWindow(intoWindow);
        Frame();
        const auto before = Read(0, 0, 960, 540);
        const auto target = m_Stage->GetDefaultRenderTarget();
        target->StartRenderTarget();
        SpriteQuadDraw draw;
        draw.renderState = m_Stage->GetRenderState();
        draw.vertexBuffer = vertexBuffer.get();
        draw.indexBuffer = indexBuffer.get();
        draw.texture = App::GetApp()->GetResource<TextureResource>(L"WHITE_TX")->GetShaderResourceView();
        draw.depthTest = false;
        draw.alpha = true;
        draw.indexCount = 6;
        DrawSpriteQuads(draw);
        target->EndRenderTarget();
        EXPECT_TRUE(Read(0, 0, 960, 540) == before);
    }
}

} // namespace
} // namespace tessera
