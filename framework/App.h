#pragma once
// The application singleton: it owns what lives for the whole run (the device the game draws
// with, the scene, the keyed resource registry, the step timer with the frame's time record, the
// pad input and the audio manager) and knows where the data files are. The run loop (or a test's
// headless game) makes it with App::CreateApp; everything else reaches it through App::GetApp().

#include "framework/Exceptions.h"
#include "framework/FrameTime.h"
#include "framework/InputState.h"
#include "framework/Object.h"
#include "framework/StepTimer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessera {

namespace platform {
class Window;
}
namespace gpu {
enum class BackendKind : std::uint32_t;
}

class SceneBase;
class DeviceResources;
class AudioManager;
class TextureResource;
class AudioResource;

// The audio manager is deleted in App.cpp, so users of App need not see its definition.
struct AudioManagerDelete {
    void operator()(AudioManager* manager) const noexcept;
};
using AudioManagerPtr = std::unique_ptr<AudioManager, AudioManagerDelete>;

// What a start-up may choose besides the window and the size. The game leaves all of it unset;
// tests pin it.
struct AppStartup {
    // The backend of the application's device; unset: the process default (gpu::GetDefaultBackend).
    std::optional<gpu::BackendKind> backend = {};
    // The effect generator's seed; unset: the calendar time.
    std::optional<std::uint32_t> randomSeed = {};
    // Where the application believes its executable lies, and so where it looks for "media";
    // empty: the real executable.
    std::wstring moduleFilePath = {};
};

class App {
public:
    // Makes the one application. Throws BaseException when one exists already; whatever the
    // construction throws leaves none behind.
    static App* CreateApp(platform::Window* window, bool fullScreen, std::uint32_t width,
                          std::uint32_t height, const AppStartup& startup = {});
    // The application. Throws BaseException when there is none: it is never made on first use.
    static App* GetApp();
    // Releases the scene, forgets the application, then deletes it; nothing when there is none.
    static void DeleteApp();

    App(const App&) = delete;
    App& operator=(const App&) = delete;
    virtual ~App();

    // Shows the drawn frame; the swap chain holds the game to 60 frames a second.
    virtual void Present(std::uint32_t syncInterval, std::uint32_t flags);
    // The 60 Hz wait in Present; tests that run many frames turn it off.
    void SetFramePacing(bool pace);

    std::shared_ptr<DeviceResources> GetDeviceResources() const;

    platform::Window* GetWindow() const;
    bool IsFullScreen() const;
    std::uint32_t GetGameWidth() const;
    std::uint32_t GetGameHeight() const;

    std::shared_ptr<SceneBase> GetSceneBase() const;
    // Makes the scene, keeps it (releasing any earlier one), then runs its BeforeCreate and
    // Create: the scene is already reachable through GetSceneBase while it creates its stage.
    template <typename T, typename... Args> std::shared_ptr<T> AddScene(Args&&... args);

    StepTimer& GetStepTimer();
    // The time record of the update being run (written by the step timer before each update).
    const FrameTime& GetFrameTime() const;
    // The last update step in seconds: at least 0.001, never above 0.1; 0.0166666 on the game's
    // fixed step.
    float GetFrameSeconds() const;
    InputState& GetInputState();
    AudioManagerPtr& GetAudioManager();

    const std::wstring& GetModuleFileName() const;
    const std::wstring& GetModuleDirectory() const;
    // Absolute data and shader folders, used only to check the data folder at start-up.
    const std::wstring& GetDataDirectory() const;
    const std::wstring& GetShadersDirectory() const;
    // "media\" or "..\media\": every data file is opened through these, against the working
    // directory.
    const std::wstring& GetRelativeDataDirectory() const;
    const std::wstring& GetRelativeShadersDirectory() const;

    // The registry: resources under wide-string keys for the whole run. The first registration
    // of a key wins.
    void RegisterResource(const std::wstring& key, const std::shared_ptr<Object>& resource);
    template <typename T> bool CheckResource(const std::wstring& key) const;
    template <typename T> std::shared_ptr<T> GetResource(const std::wstring& key) const;
    // The texture or sound already under the key, or a new one loaded from the file.
    template <typename T = TextureResource>
    std::shared_ptr<T> RegisterTextureResource(const std::wstring& key, const std::wstring& fileName,
                                               const std::wstring& textureType);
    template <typename T = AudioResource>
    std::shared_ptr<T> RegisterAudioResource(const std::wstring& key, const std::wstring& fileName);

private:
    App(platform::Window* window, bool fullScreen, std::uint32_t width, std::uint32_t height,
        const AppStartup& startup);

    // The object under the key, or null.
    std::shared_ptr<Object> FindResource(const std::wstring& key) const;
    void SetSceneBase(const std::shared_ptr<SceneBase>& scene);
    [[noreturn]] static void ThrowEmptyKey(const wchar_t* function);
    [[noreturn]] static void ThrowNoKey(const std::wstring& key, const wchar_t* function);
    [[noreturn]] static void ThrowWrongType(const std::wstring& key, const wchar_t* function);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

template <typename T, typename... Args> std::shared_ptr<T> App::AddScene(Args&&... args) {
    auto scene = std::make_shared<T>(std::forward<Args>(args)...);
    if (!scene) {
        throw BaseException(L"シーンを作成できません", L"if (!Ptr)", L"App::AddScene<T>()");
    }
    SetSceneBase(scene);
    scene->BeforeCreate();
    scene->Create();
    return scene;
}

template <typename T> bool App::CheckResource(const std::wstring& key) const {
    if (key.empty()) {
        ThrowEmptyKey(L"App::CheckResource()");
    }
    const auto found = FindResource(key);
    if (!found) {
        return false;
    }
    if (!std::dynamic_pointer_cast<T>(found)) {
        ThrowWrongType(key, L"App::CheckResource()");
    }
    return true;
}

template <typename T> std::shared_ptr<T> App::GetResource(const std::wstring& key) const {
    if (key.empty()) {
        ThrowEmptyKey(L"App::GetResource()");
    }
    const auto found = FindResource(key);
    if (!found) {
        ThrowNoKey(key, L"App::GetResource()");
    }
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) {
        ThrowWrongType(key, L"App::GetResource()");
    }
    return typed;
}

template <typename T>
std::shared_ptr<T> App::RegisterTextureResource(const std::wstring& key, const std::wstring& fileName,
                                                const std::wstring& textureType) {
    if (CheckResource<T>(key)) {
        return GetResource<T>(key);
    }
    auto texture = CreateObject<T>(fileName, textureType);
    RegisterResource(key, texture);
    return texture;
}

template <typename T>
std::shared_ptr<T> App::RegisterAudioResource(const std::wstring& key, const std::wstring& fileName) {
    if (CheckResource<T>(key)) {
        return GetResource<T>(key);
    }
    auto sound = CreateObject<T>(fileName);
    RegisterResource(key, sound);
    return sound;
}

} // namespace tessera
