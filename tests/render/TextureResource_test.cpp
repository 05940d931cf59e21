/*
 * Checks how TextureResource loads files on the Null backend. It covers which reader the type
 * string and the file's extension select, the exact text of each failure, paths written with
 * backslashes, and the shape of the view made from a DDS file with mipmaps. Each test writes its
 * files into a temporary folder named after the process and removes the folder afterwards. Load
 * reduces one construction to a single string, either empty or the thrown text, so each case is
 * checked with one string comparison.
 */
#include "render/TextureResource.h"

#include "RenderTestSupport.h"
#include "framework/Object.h"
#include "tests/render/ImageBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tessera {
namespace {

using test::Bytes;

// Function name that ends every texture error text checked here.
const wchar_t* const kFunction = L"Texture::Impl::Impl()";

// Builds the text in the layout GetText returns here: message, condition and function, joined by
// CRLF.
std::wstring Joined(const std::wstring& message, const std::wstring& condition) {
    return message + L"\r\n" + condition + L"\r\n" + kFunction;
}

class TextureResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Null backend is enough because these tests only read views and their descriptions
        // and never draw.
        m_Resources = testing::MakeTestDevice(gpu::BackendKind::Null);
        m_Folder =
            std::filesystem::temp_directory_path() / ("texture_resource_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::wstring Write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.wstring();
    }

    // The text of the exception the constructor throws, or empty when it loads.
    std::wstring Load(const std::wstring& fileName, const std::wstring& type, gpu::Format* format = nullptr) {
        // Only BaseException is caught; any other exception escapes and fails the test. When a
        // format pointer is given, it is filled from the view's description.
        try {
            auto texture = CreateObject<TextureResource>(fileName, type);
            EXPECT_NE(texture->GetShaderResourceView(), nullptr);
            if (format)
                *format = texture->GetShaderResourceView()->GetDesc().format;
            return std::wstring();
        } catch (const BaseException& e) {
            return e.GetText();
        }
    }

    std::shared_ptr<DeviceResources> m_Resources{};
    std::filesystem::path m_Folder{};
};

// A PNG built from the default fields with two rows of 8 bytes.
Bytes PngBytes() {
    return test::Png(test::PngFields{}, {Bytes(8, 200), Bytes(8, 100)});
}
// A DDS with the DX10 header and 16 bytes of texel data.
Bytes DdsBytes() {
    test::DdsFields s;
    s.dx10 = true;
    return test::Dds(s, Bytes(16, 7));
}
// A 24-bit TGA with 12 bytes of texel data.
Bytes TgaBytes() {
    test::TgaFields s;
    s.bits = 24;
    return test::Tga(s, Bytes(12, 9));
}

TEST_F(TextureResourceTest, TheTypeAndExtensionChooseTheReader) {
    struct Case {
        const char* name;
        Bytes bytes;
        const wchar_t* type;
        bool loads;
        gpu::Format format;
    };
    // An extension is recognised only in all-upper or all-lower case, so ".Dds" and ".tGa" fail.
    // Only the last extension counts, so "dotted.dds.png" loads as PNG, and a name without an
    // extension loads through WIC. A "DDS" or "TGA" type picks that reader whatever the extension
    // says, so PNG bytes forced through DDS fail. PNG comes back as B8G8R8A8 and DDS and TGA as
    // R8G8B8A8.
    const Case cases[] = {
        {"ironball.png", PngBytes(), L"WIC", true, gpu::Format::B8G8R8A8_UNORM},
        {"upper.DDS", DdsBytes(), L"WIC", true, gpu::Format::R8G8B8A8_UNORM},
        {"lower.dds", DdsBytes(), L"WIC", true, gpu::Format::R8G8B8A8_UNORM},
        {"mixed.Dds", DdsBytes(), L"WIC", false, gpu::Format::UNKNOWN},
        {"upper.TGA", TgaBytes(), L"WIC", true, gpu::Format::R8G8B8A8_UNORM},
        {"mixed.tGa", TgaBytes(), L"WIC", false, gpu::Format::UNKNOWN},
        {"dotted.dds.png", PngBytes(), L"WIC", true, gpu::Format::B8G8R8A8_UNORM},
        {"no_extension", PngBytes(), L"WIC", true, gpu::Format::B8G8R8A8_UNORM},
        {"forced.png", DdsBytes(), L"DDS", true, gpu::Format::R8G8B8A8_UNORM},
        {"forced.bin", TgaBytes(), L"TGA", true, gpu::Format::R8G8B8A8_UNORM},
        {"png_as_dds.png", PngBytes(), L"DDS", false, gpu::Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        const std::wstring path = Write(c.name, c.bytes);
        gpu::Format format = gpu::Format::UNKNOWN;
        const std::wstring thrown = Load(path, c.type, &format);
        if (c.loads) {
            EXPECT_EQ(thrown, L"") << c.name;
            EXPECT_EQ(format, c.format) << c.name;
        } else {
            // A read failure puts the path itself in the condition slot of the text.
            EXPECT_EQ(thrown, Joined(L"テクスチャの読み込みに失敗しました", path)) << c.name;
        }
    }
}

TEST_F(TextureResourceTest, FailuresThrowTheirTexts) {
    const std::wstring png = Write("ok.png", PngBytes());
    const std::wstring yuy2 = Write("video.dds", [] {
        test::DdsFields s;
        s.dx10 = true;
        // A DX10 DDS that declares format 107 and carries 8 bytes of data.
        s.format = 107;
        return test::Dds(s, Bytes(8, 0));
    }());
    const std::wstring missing = (m_Folder / "missing.png").wstring();
    const std::wstring folder = m_Folder.wstring();

    EXPECT_EQ(Load(L"", L"WIC"), Joined(L"ファイルが指定されていません", L"if(FileName == L\"\")"));
    // The empty name is tested before the type.
    EXPECT_EQ(Load(L"", L"wic"), Joined(L"ファイルが指定されていません", L"if(FileName == L\"\")"));
    EXPECT_EQ(Load(missing, L"WIC"), Joined(L"ファイルが存在しません", missing));
    // The type must match exactly, so "wic" and an empty type are both refused, and the refused
    // type appears in the text.
    EXPECT_EQ(Load(png, L"wic"), Joined(L"そのタイプは対応していません", L"wic"));
    EXPECT_EQ(Load(png, L""), Joined(L"そのタイプは対応していません", L""));
    // A folder exists but cannot be read as an image, so it fails at the read step and not at the
    // existence check.
    EXPECT_EQ(Load(folder, L"WIC"), Joined(L"テクスチャの読み込みに失敗しました", folder));
    // Read into an image set, but nothing on the device can hold it.
    EXPECT_EQ(Load(yuy2, L"DDS"), Joined(L"シェーダーリソースビューを作成できません",
                                         L"if( FAILED( CreateShaderResourceView() ) )"));
}

TEST_F(TextureResourceTest, PathsMayUseBackslashes) {
    std::filesystem::create_directories(m_Folder / "Texture");
    Write("Texture/ironball.png", PngBytes());
    // Backslash separators follow the folder part of the path; the load succeeding shows the
    // loader accepts them here.
    const std::wstring path = m_Folder.wstring() + L"\\Texture\\ironball.png";
    EXPECT_EQ(Load(path, L"WIC"), L"");
}

TEST_F(TextureResourceTest, TheViewHoldsTheWholeImage) {
    test::DdsFields s;
    s.dx10 = true;
    s.width = 8;
    s.height = 4;
    s.mipCount = 4;
    // 172 data bytes are the four levels at 4 bytes per texel: 8x4 gives 128, 4x2 gives 32, 2x1
    // gives 8 and 1x1 gives 4.
    const std::wstring path = Write("mips.dds", test::Dds(s, Bytes(128 + 32 + 8 + 4, 0)));
    auto texture = CreateObject<TextureResource>(path, L"WIC");
    gpu::ShaderView* view = texture->GetShaderResourceView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDesc().dimension, gpu::ViewDimension::Texture2D);
    // The view must cover all four levels, not only the top one.
    EXPECT_EQ(view->GetDesc().mipLevels, 4u);
    EXPECT_EQ(view->GetTexture()->GetDesc().width, 8u);
    EXPECT_EQ(view->GetTexture()->GetDesc().height, 4u);
}

} // namespace
} // namespace tessera
