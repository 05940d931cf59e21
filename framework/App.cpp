/*
 * Holds the one application object in a file-level holder, along with the state it shares with the
 * game. That state covers the window and size, the graphics device, the current scene, a keyed
 * registry of resources, the frame timer, input state, the audio manager, and the data and shader
 * paths. CreateApp builds it once, and GetApp hands it out to any code, throwing when none exists.
 * DeleteApp tears it down scene first. The constructor makes the device, finds the media
 * directory, passes on the shader prefix, creates the audio manager and seeds the random source,
 * in that order.
 */
#include "framework/App.h"

#include "framework/AudioManager.h"
#include "framework/SceneBase.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/gpu/GpuDevice.h"
#include "render/DeviceResources.h"
#include "render/ShaderResource.h"

#include <map>

namespace tessera {

void AudioManagerDelete::operator()(AudioManager* manager) const noexcept {
    delete manager;
}

struct App::Impl {
    platform::Window* m_Window = nullptr;
    bool m_FullScreen = false;
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    // The one device the game draws with; the owners declared after it go first, so everything
    // made on it is released before it.
    std::shared_ptr<DeviceResources> m_DeviceResources = {};
    std::shared_ptr<SceneBase> m_SceneBase = {};
    // Ordered by plain code-unit comparison of the keys.
    std::map<std::wstring, std::shared_ptr<Object>> m_ResourceMap = {};
    StepTimer m_StepTimer = {};
    InputState m_InputState = {};
    AudioManagerPtr m_AudioManager = {};
    std::wstring m_ModuleFileName = {};
    std::wstring m_ModuleDirectory = {};
    std::wstring m_DataDirectory = {};
    std::wstring m_ShadersDirectory = {};
    std::wstring m_RelativeDataDirectory = {};
    std::wstring m_RelativeShadersDirectory = {};

    Impl(platform::Window* window, bool fullScreen, std::uint32_t width, std::uint32_t height)
        : m_Window(window), m_FullScreen(fullScreen), m_Width(width), m_Height(height) {}

    ~Impl() {
        // The scene goes first: stage destructors still stop their sounds on a live audio
        // manager, and may still reach the registry.
        m_SceneBase.reset();
        m_AudioManager.reset();
    }

    void FindDataDirectory(const std::wstring& moduleFilePath) {
        // An empty path from startup means the running module's own path is asked for, and an
        // empty answer from that throws.
        m_ModuleFileName = moduleFilePath.empty() ? platform::ModuleFilePath() : moduleFilePath;
        if (m_ModuleFileName.empty()) {
            throw BaseException(L"モジュールが取得できません。", L"if(!::GetModuleFileName())",
                                L"App::App()");
        }
        m_ModuleDirectory = platform::DirectoryOf(m_ModuleFileName);

        // Any existing entry passes; the readers open their files through the relative prefix.
        m_DataDirectory = m_ModuleDirectory + L"media";
        m_RelativeDataDirectory = L"media\\";
        // The media directory beside the module's directory is tried first, then media one level
        // up. If neither exists, the constructor throws, so CreateApp stores nothing.
        if (platform::GetPathKind(m_DataDirectory) == platform::PathKind::Missing) {
            m_DataDirectory = m_ModuleDirectory + L"..\\media";
            m_RelativeDataDirectory = L"..\\media\\";
            if (platform::GetPathKind(m_DataDirectory) == platform::PathKind::Missing) {
                throw BaseException(L"mediaディレクトリを確認できません。", L"if(RetCode == 0xFFFFFFFF)",
                                    L"App::App()");
            }
        }
        m_DataDirectory += L"\\";
        m_ShadersDirectory = m_DataDirectory + L"Shaders\\";
        m_RelativeShadersDirectory = m_RelativeDataDirectory + L"Shaders\\";
    }
};

namespace {
std::unique_ptr<App> g_App;
}

App* App::CreateApp(platform::Window* window, bool fullScreen, std::uint32_t width, std::uint32_t height,
                    const AppStartup& startup) {
    // A second call throws instead of replacing the live application.
    if (g_App) {
        throw BaseException(L"アプリケーションはすでに作成されています", L"if(m_App)", L"App::CreateApp()");
    }
    // Stored only once whole: a construction that throws leaves the holder empty.
    g_App.reset(new App(window, fullScreen, width, height, startup));
    return g_App.get();
}

App* App::GetApp() {
    // Throws rather than returning null. Callers such as ActionComponent::UpdateTime therefore
    // need no check, but they fail if run before CreateApp or after DeleteApp.
    if (!g_App) {
        throw BaseException(L"アプリケーションがありません", L"if(!m_App)", L"App::GetApp()");
    }
    return g_App.get();
}

void App::DeleteApp() {
    if (g_App) {
        // The scene goes while the application is still whole and reachable: stage destructors
        // may still stop sounds or read the registry through App::GetApp().
        g_App->m_Impl->m_SceneBase.reset();
    }
    // reset() stores the empty pointer before the old application is deleted.
    g_App.reset();
}

App::App(platform::Window* window, bool fullScreen, std::uint32_t width, std::uint32_t height,
         const AppStartup& startup)
    : m_Impl(std::make_unique<Impl>(window, fullScreen, width, height)) {
    // The device is created before the path search, so a missing media directory throws after the
    // device exists, and the destruction of m_Impl then releases it.
    m_Impl->m_DeviceResources = std::make_shared<DeviceResources>(
        window, fullScreen, width, height, startup.backend.value_or(gpu::GetDefaultBackend()));
    m_Impl->FindDataDirectory(startup.moduleFilePath);
    SetRelativeShadersDirectory(m_Impl->m_RelativeShadersDirectory);
    // Called for its side effect: the audio manager is created now rather than on first use.
    GetAudioManager();
    // A given seed makes the random sequence repeatable; without one, the seed is taken from the
    // time.
    if (startup.randomSeed) {
        platform::GetRandom().Seed(*startup.randomSeed);
    } else {
        platform::SeedRandomFromTime();
    }
}

App::~App() = default;

void App::Present(std::uint32_t syncInterval, std::uint32_t flags) {
    // As on the original device, a failed present is not looked at.
    static_cast<void>(m_Impl->m_DeviceResources->GetSwapChain()->Present(syncInterval, flags));
}

void App::SetFramePacing(bool pace) {
    m_Impl->m_DeviceResources->GetSwapChain()->SetPacing(pace);
}

std::shared_ptr<DeviceResources> App::GetDeviceResources() const {
    return m_Impl->m_DeviceResources;
}

platform::Window* App::GetWindow() const {
    return m_Impl->m_Window;
}
bool App::IsFullScreen() const {
    return m_Impl->m_FullScreen;
}
std::uint32_t App::GetGameWidth() const {
    return m_Impl->m_Width;
}
std::uint32_t App::GetGameHeight() const {
    return m_Impl->m_Height;
}

std::shared_ptr<SceneBase> App::GetSceneBase() const {
    return m_Impl->m_SceneBase;
}
void App::SetSceneBase(const std::shared_ptr<SceneBase>& scene) {
    m_Impl->m_SceneBase = scene;
}

StepTimer& App::GetStepTimer() {
    return m_Impl->m_StepTimer;
}
const FrameTime& App::GetFrameTime() const {
    return m_Impl->m_StepTimer.GetFrameTime();
}
float App::GetFrameSeconds() const {
    return m_Impl->m_StepTimer.GetFrameSeconds();
}
InputState& App::GetInputState() {
    return m_Impl->m_InputState;
}

AudioManagerPtr& App::GetAudioManager() {
    // Created and set up on the first call only; every call returns the same holder by reference.
    if (!m_Impl->m_AudioManager) {
        m_Impl->m_AudioManager.reset(new AudioManager());
        m_Impl->m_AudioManager->CreateDeviceIndependentResources();
    }
    return m_Impl->m_AudioManager;
}

const std::wstring& App::GetModuleFileName() const {
    return m_Impl->m_ModuleFileName;
}
const std::wstring& App::GetModuleDirectory() const {
    return m_Impl->m_ModuleDirectory;
}
const std::wstring& App::GetDataDirectory() const {
    return m_Impl->m_DataDirectory;
}
const std::wstring& App::GetShadersDirectory() const {
    return m_Impl->m_ShadersDirectory;
}
const std::wstring& App::GetRelativeDataDirectory() const {
    return m_Impl->m_RelativeDataDirectory;
}
const std::wstring& App::GetRelativeShadersDirectory() const {
    return m_Impl->m_RelativeShadersDirectory;
}

void App::RegisterResource(const std::wstring& key, const std::shared_ptr<Object>& resource) {
    if (key.empty()) {
        throw BaseException(L"キーが空白です", L"if(Key == L\"\")", L"App::RegisterResource()");
    }
    if (!resource) {
        throw BaseException(L"リソースが不定です", L"if(!pResObj)", L"App::RegisterResource()");
    }
    // A linear scan by value, since the map is keyed by name. Registering the same object again
    // under the same key does nothing, while the same object under another key throws. Example: X
    // as a, then X as a again returns quietly, and X as b then throws.
    for (const auto& [heldKey, held] : m_Impl->m_ResourceMap) {
        if (held == resource) {
            if (heldKey == key) {
                return;
            }
            throw BaseException(L"すでにそのリソースは登録されています", key, L"App::RegisterResource()");
        }
    }
    // A different object under a key already in use throws, so keys are never replaced.
    if (m_Impl->m_ResourceMap.contains(key)) {
        throw BaseException(L"すでにそのキーは登録されています", key, L"App::RegisterResource()");
    }
    m_Impl->m_ResourceMap.emplace(key, resource);
}

std::shared_ptr<Object> App::FindResource(const std::wstring& key) const {
    const auto found = m_Impl->m_ResourceMap.find(key);
    // A missing key gives null rather than throwing.
    return found == m_Impl->m_ResourceMap.end() ? nullptr : found->second;
}

// Each of these three always throws a BaseException naming the given function.
void App::ThrowEmptyKey(const wchar_t* function) {
    throw BaseException(L"キーが空白です", L"if(Key == L\"\")", function);
}

void App::ThrowNoKey(const std::wstring& key, const wchar_t* function) {
    throw BaseException(L"指定のキーは存在しません", key, function);
}

void App::ThrowWrongType(const std::wstring& key, const wchar_t* function) {
    throw BaseException(L"指定のキーはT*型に変換できません", key, function);
}

} // namespace tessera
