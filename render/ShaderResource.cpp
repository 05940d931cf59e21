/*
 * Guards the shared shader-folder prefix with a mutex and turns the device's create calls into the
 * gpu objects the holders keep, throwing BaseException at any failed step so a holder's CreateOnce
 * leaves its slot empty. A holder calls ReadBinaryFile for the compiled bytes and then one of the
 * Create functions with them. All of these work on whatever device GetCurrentDeviceResources
 * returns at the time of the call.
 */
#include "render/ShaderResource.h"

#include "framework/Exceptions.h"
#include "framework/Utilities.h"
#include "platform/Files.h"
#include "render/DeviceResources.h"

namespace tessera {

namespace {

// Serialises both reading and writing the prefix, since a holder's constructor may read it while
// the application sets it.
std::mutex g_PrefixMutex;
// The prefix until SetRelativeShadersDirectory is called; holders constructed before then keep the
// prefix they read.
std::wstring g_ShadersPrefix = L"media\\Shaders\\";

} // namespace

void SetRelativeShadersDirectory(const std::wstring& prefix) {
    std::lock_guard<std::mutex> lock(g_PrefixMutex);
    g_ShadersPrefix = prefix;
}

std::wstring GetRelativeShadersDirectory() {
    std::lock_guard<std::mutex> lock(g_PrefixMutex);
    // Returns a copy taken under the lock, so the caller's string cannot change under it.
    return g_ShadersPrefix;
}

bool ShaderResource::IsForOtherDevice() {
    // Concurrent first calls all see either no device or this one: only a real change resets.
    const std::uint64_t current = GetCurrentDeviceResources()->GetSerial();
    // exchange records this device and reads the last one in one atomic step. Example: serial 0
    // (never asked) to 5 returns false; 5 to 5 returns false; 5 to 7 returns true once, because
    // the next call already sees 7.
    const std::uint64_t previous = m_DeviceSerial.exchange(current);
    return previous != 0 && previous != current;
}

void ShaderResource::ReadBinaryFile(const std::wstring& fileName, std::unique_ptr<std::uint8_t[]>& data,
                                    std::uint32_t& size) {
    const wchar_t* const function = L"ShaderResource::ReadBinaryFile()";
    // Checked before the file system is asked at all.
    if (fileName.empty()) {
        throw BaseException(L"ファイルが指定されていません", L"if(fileName == L\"\")", function);
    }
    // A missing path gets its own message, naming the file, before any read is tried.
    if (platform::GetPathKind(fileName) == platform::PathKind::Missing) {
        throw BaseException(L"ファイルが存在しません", fileName, function);
    }
    std::size_t bytes = 0;
    if (Failed(ReadWholeFile(fileName, data, &bytes))) {
        throw BaseException(L"ファイルの読み込みに失敗しました。", fileName, function);
    }
    // The device create calls take a 32-bit size.
    size = static_cast<std::uint32_t>(bytes);
}

std::shared_ptr<gpu::VertexShader> ShaderResource::CreateVertexShader(const std::uint8_t* code,
                                                                      std::uint32_t size) {
    std::shared_ptr<gpu::VertexShader> shader;
    // The returned shader is used only after success; on failure the throw means the caller
    // receives nothing.
    if (Failed(GetCurrentDeviceResources()->GetD3DDevice()->CreateVertexShader(code, size, &shader))) {
        throw BaseException(L"頂点シェーダの作成に失敗しました。",
                            L"if( FAILED( pDx11Device->CreateVertexShader() ) )",
                            L"ShaderResource::CreateVertexShader()");
    }
    return shader;
}

std::shared_ptr<gpu::InputLayout> ShaderResource::CreateInputLayout(const std::uint8_t* code,
                                                                    std::uint32_t size,
                                                                    const gpu::InputElementDesc* elements,
                                                                    std::uint32_t count) {
    std::shared_ptr<gpu::InputLayout> layout;
    // The element list is matched against the input signature inside the compiled bytes, so code
    // must be a vertex shader's bytes.
    if (Failed(GetCurrentDeviceResources()->GetD3DDevice()->CreateInputLayout(elements, count, code, size,
                                                                              &layout))) {
        throw BaseException(L"頂点シェーダのインプットレイアウトの作成に失敗しました。",
                            L"if( FAILED( pDx11Device->CreateInputLayout() ) )",
                            L"ShaderResource::CreateInputLayout()");
    }
    return layout;
}

std::shared_ptr<gpu::PixelShader> ShaderResource::CreatePixelShader(const std::uint8_t* code,
                                                                    std::uint32_t size) {
    std::shared_ptr<gpu::PixelShader> shader;
    if (Failed(GetCurrentDeviceResources()->GetD3DDevice()->CreatePixelShader(code, size, &shader))) {
        // The condition text lacks its first letter, as the framework has always reported it.
        throw BaseException(L"ピクセルシェーダの作成に失敗しました。",
                            L"f( FAILED( pDx11Device->CreatePixelShader() ) )",
                            L"ShaderResource::CreatePixelShader()");
    }
    return shader;
}

std::shared_ptr<gpu::Buffer> ShaderResource::CreateConstantBuffer(std::uint32_t byteWidth) {
    gpu::BufferDesc desc;
    desc.byteWidth = byteWidth;
    // Default usage: the draws fill the buffer through UpdateSubresource rather than Map.
    desc.usage = gpu::Usage::Default;
    desc.bindFlags = gpu::BindFlag::ConstantBuffer;
    std::shared_ptr<gpu::Buffer> buffer;
    // nullptr: the buffer starts with no initial contents.
    if (Failed(GetCurrentDeviceResources()->GetD3DDevice()->CreateBuffer(desc, nullptr, &buffer))) {
        throw BaseException(L"コンスタントバッファ作成に失敗しました。", L"if( FAILED( hr ) )",
                            L"ShaderResource::CreateConstantBuffer()");
    }
    return buffer;
}

} // namespace tessera
