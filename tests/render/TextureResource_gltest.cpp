// Textures loaded from files and drawn full screen on OpenGL (Mesa llvmpipe under Xvfb): each
// texel must land in its own quadrant, so row order, channel order and row alignment all show.

#include "render/TextureResource.h"

#include "RenderTestSupport.h"
#include "framework/Object.h"
#include "render/RenderState.h"
#include "tests/render/ImageBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tessera {
namespace {

using test::Bytes;
using Rgba = std::vector<std::uint8_t>;

// Each test gets a new OpenGL test device with its context and device, a render state, a default
// render target built from a test stage, and a scratch folder named after the process id, which
// TearDown deletes.
class TextureDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Resources = testing::MakeTestDevice(gpu::BackendKind::OpenGL);
        m_Context = m_Resources->GetD3DDeviceContext();
        m_Device = m_Resources->GetD3DDevice();
        m_States = std::make_shared<RenderState>();
        // The assignment stores the stage in m_StageOwner and passes the same pointer to the
        // target, so the fixture keeps its own reference to it.
        m_Target = std::make_unique<DefaultRenderTarget>(m_StageOwner = testing::MakeTestStage());
        m_Folder =
            std::filesystem::temp_directory_path() / ("texture_draw_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // The temporary ofstream is destroyed at the end of the statement, so the file is closed and
    // complete before its wide path is returned for the loader.
    std::wstring Write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.wstring();
    }

    // Draws the texture over the whole target with point sampling and returns the target's pixels.
    Rgba DrawFullScreen(gpu::ShaderView* view) {
        const ColorRGBA white(1, 1, 1, 1);
        // Triangle-strip order: top-left, top-right, bottom-left, bottom-right. Because v is 0 at
        // y = 1, the image's first row must appear at the top of the target.
        const std::vector<VertexPositionColorTexture> quad = {
            {Vector3(-1, 1, 0), white, {0, 0}},
            {Vector3(1, 1, 0), white, {1, 0}},
            {Vector3(-1, -1, 0), white, {0, 1}},
            {Vector3(1, -1, 0), white, {1, 1}},
        };
        gpu::SubresourceData data{quad.data(), 0, 0};
        std::shared_ptr<gpu::Buffer> vertices;
        // The buffer size is 4 vertices times the vertex size; the data pointer gives its initial
        // contents.
        EXPECT_EQ(m_Device->CreateBuffer({static_cast<std::uint32_t>(quad.size() * sizeof(quad[0])),
                                          gpu::Usage::Default, gpu::BindFlag::VertexBuffer, 0, 0, 0},
                                         &data, &vertices),
                  S_OK);
        gpu::SamplerDesc pointDesc;
        // Point sampling gives each pixel exactly one texel, so the colour at a cell centre comes
        // straight from one texel with no blending from its neighbours.
        pointDesc.filter = gpu::Filter::MinMagMipPoint;
        std::shared_ptr<gpu::SamplerState> point;
        EXPECT_EQ(m_Device->CreateSamplerState(pointDesc, &point), S_OK);

        // The target is cleared and started before any state is bound or the draw is issued.
        m_Target->ClearRenderTarget();
        m_Target->StartRenderTarget();
        SpriteConstantBuffer constants{};
        // With an identity transform, the quad's corners at ±1 fill the whole target.
        constants.Transform = Matrix4();
        gpu::Buffer* cb = CBSprite::Instance()->GetBuffer();
        // The constants are uploaded into the shared sprite buffer before that buffer is bound to
        // the vertex stage.
        m_Context->UpdateSubresource(cb, 0, nullptr, &constants, 0, 0);
        gpu::Buffer* buffers[1] = {vertices.get()};
        const std::uint32_t stride = sizeof(VertexPositionColorTexture), offset = 0;
        m_Context->SetVertexBuffers(0, 1, buffers, &stride, &offset);
        m_Context->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleStrip);
        m_Context->SetConstantBuffers(gpu::ShaderStage::Vertex, 0, 1, &cb);
        m_Context->SetShaderResources(gpu::ShaderStage::Pixel, 0, 1, &view);
        gpu::SamplerState* samplers[1] = {point.get()};
        m_Context->SetSamplers(gpu::ShaderStage::Pixel, 0, 1, samplers);
        m_Context->SetVertexShader(VSSpritePCT::Instance()->GetShader());
        m_Context->SetPixelShader(PSSpritePCT::Instance()->GetShader());
        m_Context->SetInputLayout(VSSpritePCT::Instance()->GetInputLayout());
        // Opaque blending, no depth test and no culling let the quad draw whatever its winding and
        // texel alpha.
        m_Context->SetBlendState(m_States->GetOpaque(), nullptr, 0xFFFFFFFF);
        m_Context->SetDepthStencilState(m_States->GetDepthNone(), 0);
        m_Context->SetRasterizerState(m_States->GetCullNone());
        // Four strip vertices make the two triangles that cover the target.
        m_Context->Draw(4, 0);
        m_Resources->InitializeStates(m_States);
        m_Target->EndRenderTarget();

        Rgba pixels;
        // Reads the whole 960 x 540 target as RGBA, 2,073,600 bytes, which the caller checks
        // before sampling.
        EXPECT_EQ(m_Context->ReadPixels(m_Target->GetRenderTargetView(), 0, 0, 960, 540, &pixels), S_OK);
        return pixels;
    }

    std::shared_ptr<Stage> m_StageOwner{};
    std::shared_ptr<DeviceResources> m_Resources{};
    gpu::Context* m_Context = nullptr;
    gpu::Device* m_Device = nullptr;
    std::shared_ptr<RenderState> m_States{};
    std::unique_ptr<DefaultRenderTarget> m_Target{};
    std::filesystem::path m_Folder{};
};

// Integer division picks the cell centre: 3 columns, column 1 gives x = 3*960/6 = 480, and 2 rows,
// row 1 gives y = 3*540/4 = 405.
Rgba At(const Rgba& pixels, std::uint32_t columns, std::uint32_t rows, std::uint32_t column,
        std::uint32_t row) {
    // The centre of cell (column, row) of a columns x rows grid over the 960 x 540 target.
    const std::uint32_t x = (2 * column + 1) * 960 / (2 * columns);
    const std::uint32_t y = (2 * row + 1) * 540 / (2 * rows);
    // Pixels are rows of 960 pixels with 4 bytes each, and row 0 of the buffer is taken as the
    // top, matching the expected values, which are listed top row first.
    const std::size_t at = (std::size_t(y) * 960 + x) * 4;
    return Rgba(pixels.begin() + at, pixels.begin() + at + 4);
}

TEST_F(TextureDrawTest, EachTexelLandsInItsQuadrant) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t columns, rows;
        std::vector<Rgba> expected; // row by row, top first
    };
    // Expected colours in the order red, green, blue, alpha, all opaque.
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    test::PngFields rgb;
    // PNG colour type 2 is truecolour without alpha and colour type 0 is greyscale.
    rgb.colorType = 2;
    test::PngFields grey;
    grey.colorType = 0;
    grey.width = 3;
    // The BMP rows are written blue, green, red, so {0,0,255} is red. Grey texels come back in the
    // red channel only, with green and blue at 0 and alpha at 255. The second grey row is the
    // first one shifted by one texel, so sheared rows would show.
    const Case cases[] = {
        {"rgba.png",
         test::Png(test::PngFields{},
                   {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 255, 255, 255, 255}}),
         2,
         2,
         {red, green, blue, white}},
        {"rgb.png",
         test::Png(rgb, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}}),
         2,
         2,
         {red, green, blue, white}},
        // Rows of 3 bytes: any row alignment of 4 would shear the second row.
        {"grey.png",
         test::Png(grey, {{0, 128, 255}, {255, 0, 128}}),
         3,
         2,
         {{0, 0, 0, 255},
          {128, 0, 0, 255},
          {255, 0, 0, 255},
          {255, 0, 0, 255},
          {0, 0, 0, 255},
          {128, 0, 0, 255}}},
        {"bgr.bmp",
         test::Bmp(2, 2, 24, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}),
         2,
         2,
         {red, green, blue, white}},
    };
    // Each case writes its own file, loads it through WIC, draws it, and checks the centre of
    // every cell.
    for (const Case& c : cases) {
        auto texture = CreateObject<TextureResource>(Write(c.name, c.file), L"WIC");
        const Rgba pixels = DrawFullScreen(texture->GetShaderResourceView());
        // ASSERT stops the test when the size is wrong, so At never reads past the end of the
        // buffer.
        ASSERT_EQ(pixels.size(), 960u * 540u * 4u) << c.name;
        for (std::uint32_t row = 0; row < c.rows; ++row) {
            for (std::uint32_t column = 0; column < c.columns; ++column)
                EXPECT_EQ(At(pixels, c.columns, c.rows, column, row), c.expected[row * c.columns + column])
                    << c.name << " cell " << column << "," << row;
        }
    }
}

} // namespace
} // namespace tessera
