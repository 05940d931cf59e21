/*
 * Loads one image file into a shader view at construction. The Impl constructor checks that a name
 * was given and that the path exists, then picks the DDS, TGA or WIC reader from the requested
 * type and the file's extension. It decodes into a local ImageSet and creates the view once, under
 * its own mutex, through CreateOnce. The getter only returns what that slot holds.
 */
#include "render/TextureResource.h"

#include "framework/Exceptions.h"
#include "platform/Files.h"
#include "render/DdsReader.h"
#include "render/DeviceResources.h"
#include "render/ImageSet.h"
#include "render/ShaderResource.h"
#include "render/TextureCreation.h"
#include "render/TgaReader.h"
#include "render/WicReader.h"

#include <mutex>

namespace tessera {

namespace {

const wchar_t* const kFunction = L"Texture::Impl::Impl()";

enum class Reader { Dds, Tga, Wic };

// The extension as the path splitter gives it: from the last dot of the last path component.
std::wstring ExtensionOf(const std::wstring& fileName) {
    // Both separators count. L"a/b.tar.DDS" gives L".DDS", while L"dir.v2/file" has its last dot
    // before the name and gives an empty string.
    const std::size_t folderEnd = fileName.find_last_of(L"\\/");
    const std::size_t nameStart = folderEnd == std::wstring::npos ? 0 : folderEnd + 1;
    const std::size_t dot = fileName.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart)
        return std::wstring();
    return fileName.substr(dot);
}

// The type must be one of these three exact, case-sensitive strings; any other throws before the
// file is read.
Reader ChooseReader(const std::wstring& fileName, const std::wstring& textureType) {
    if (textureType == L"WIC") {
        // Case-sensitive on purpose: only these two spellings of each name the raw readers.
        const std::wstring extension = ExtensionOf(fileName);
        if (extension == L".dds" || extension == L".DDS")
            return Reader::Dds;
        if (extension == L".tga" || extension == L".TGA")
            return Reader::Tga;
        return Reader::Wic;
    }
    if (textureType == L"DDS")
        return Reader::Dds;
    if (textureType == L"TGA")
        return Reader::Tga;
    throw BaseException(L"そのタイプは対応していません", textureType, kFunction);
}

} // namespace

struct TextureResource::Impl {
    // Filled once by CreateOnce and never changed afterwards.
    OnceSlot<gpu::ShaderView> m_ShaderResourceView{};
    std::wstring m_FileName{};
    std::mutex m_Mutex{};

    Impl(const std::wstring& fileName, const std::wstring& textureType) : m_FileName(fileName) {
        if (m_FileName.empty())
            throw BaseException(L"ファイルが指定されていません", L"if(FileName == L\"\")", kFunction);
        // Any existing path passes, a folder included; the reader then refuses it.
        if (platform::GetPathKind(m_FileName) == platform::PathKind::Missing)
            throw BaseException(L"ファイルが存在しません", m_FileName, kFunction);

        ImageSet images;
        ImageInfo info;
        HRESULT hr = E_FAIL;
        // The switch covers every Reader value, so hr always comes from one of the three readers.
        switch (ChooseReader(m_FileName, textureType)) {
        case Reader::Dds:
            hr = ReadDdsFile(m_FileName, &info, images);
            break;
        case Reader::Tga:
            hr = ReadTgaFile(m_FileName, &info, images);
            break;
        case Reader::Wic:
            hr = ReadWicFile(m_FileName, &info, images);
            break;
        }
        if (Failed(hr))
            throw BaseException(L"テクスチャの読み込みに失敗しました", m_FileName, kFunction);

        // The view is made on the device that is current when the resource is constructed.
        gpu::Device* device = GetCurrentDeviceResources()->GetD3DDevice();
        // The lambda captures images and info by reference; both are still alive while it runs
        // inside this constructor.
        CreateOnce(m_ShaderResourceView, m_Mutex, [&] {
            std::shared_ptr<gpu::ShaderView> view;
            if (Failed(CreateShaderResourceView(device, images.GetImages(), images.GetImageCount(), info,
                                                &view)))
                throw BaseException(L"シェーダーリソースビューを作成できません",
                                    L"if( FAILED( CreateShaderResourceView() ) )", kFunction);
            return view;
        });
        // The image set and its pixels go with this scope.
    }
};

TextureResource::TextureResource(const std::wstring& fileName, const std::wstring& textureType)
    : m_Impl(std::make_unique<Impl>(fileName, textureType)) {}

TextureResource::~TextureResource() = default;

// Hands out the raw pointer without adding a reference, so it is only valid while this resource
// exists.
gpu::ShaderView* TextureResource::GetShaderResourceView() const {
    return m_Impl->m_ShaderResourceView.Get();
}

} // namespace tessera
