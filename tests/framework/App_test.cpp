/*
 * Tests the App singleton: how it finds its media folder from the executable path in AppStartup,
 * its create, get and delete life cycle with the exact BaseException texts, how scenes are stored
 * and released, and its resource registry keyed by wide strings. Each test runs in a fresh
 * temporary tree with a bin folder and the Null GPU backend, so no window or GPU is needed.
 * TearDown deletes the application before removing the tree, so no singleton is left for the next
 * test, which would otherwise be refused by CreateApp.
 */
#include "framework/App.h"

#include "framework/BaseResource.h"
#include "framework/SceneBase.h"
#include "render/DeviceResources.h"
#include "render/ShaderResource.h"
#include "render/TextureResource.h"
#include "platform/Process.h"
#include "platform/TextConv.h"
#include "platform/gpu/GpuDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace tessera {
namespace {

namespace fs = std::filesystem;

// A throw-away folder tree; the application is told its executable lies in <root>/bin.
class AppTest : public ::testing::Test {
protected:
    // mkdtemp needs a writable buffer ending in XXXXXX and fills in the name in place, hence the
    // copy of the pattern.
    void SetUp() override {
        const std::string pattern = (fs::temp_directory_path() / "morrowgate-app-XXXXXX").string();
        std::string buffer = pattern;
        // ASSERT in SetUp stops the test rather than letting it run without a folder.
        ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
        m_Root = buffer;
        fs::create_directories(m_Root / "bin");
        // The executable file need not exist; the application is only told this path.
        m_Startup.moduleFilePath = platform::Utf8ToWide((m_Root / "bin" / "morrowgate").string());
        m_Startup.backend = gpu::BackendKind::Null;
    }
    void TearDown() override {
        App::DeleteApp();
        fs::remove_all(m_Root);
    }

    // Full screen and 960 × 540, the values the tests read back.
    App& Create() { return *App::CreateApp(nullptr, true, 960, 540, m_Startup); }
    // Converts a path to the wide form the application reports its directories in.
    std::wstring Wide(const fs::path& path) const { return platform::Utf8ToWide(path.string()); }

    fs::path m_Root;
    AppStartup m_Startup;
};

// The directories are reported as the bin folder ending in a forward slash, followed by
// backslash-separated relative parts.
TEST_F(AppTest, MediaBesideTheExecutable) {
    fs::create_directories(m_Root / "bin" / "media");
    // One in the parent folder too: the one beside wins.
    fs::create_directories(m_Root / "media");
    const App& app = Create();
    const std::wstring dir = Wide(m_Root / "bin") + L"/";
    EXPECT_EQ(app.GetModuleDirectory(), dir);
    EXPECT_EQ(app.GetDataDirectory(), dir + L"media\\");
    EXPECT_EQ(app.GetShadersDirectory(), dir + L"media\\Shaders\\");
    EXPECT_EQ(app.GetRelativeDataDirectory(), L"media\\");
    EXPECT_EQ(app.GetRelativeShadersDirectory(), L"media\\Shaders\\");
    EXPECT_EQ(app.GetGameWidth(), 960u);
    EXPECT_EQ(app.GetGameHeight(), 540u);
    EXPECT_TRUE(app.IsFullScreen());
}

// With media only in the parent, the relative prefix becomes "..\\media\\".
TEST_F(AppTest, MediaInTheParentFolder) {
    fs::create_directories(m_Root / "media");
    const App& app = Create();
    // The shader holders open their files through the same prefix, on the application's device.
    EXPECT_EQ(GetRelativeShadersDirectory(), L"..\\media\\Shaders\\");
    EXPECT_EQ(GetCurrentDeviceResources(), app.GetDeviceResources());
    EXPECT_EQ(app.GetDeviceResources()->GetWidth(), 960u);
    const std::wstring dir = Wide(m_Root / "bin") + L"/";
    EXPECT_EQ(app.GetDataDirectory(), dir + L"..\\media\\");
    EXPECT_EQ(app.GetShadersDirectory(), dir + L"..\\media\\Shaders\\");
    EXPECT_EQ(app.GetRelativeDataDirectory(), L"..\\media\\");
    EXPECT_EQ(app.GetRelativeShadersDirectory(), L"..\\media\\Shaders\\");
}

// Only the name is checked: a plain file called media passes as well.
TEST_F(AppTest, AnyEntryNamedMediaPasses) {
    std::ofstream(m_Root / "bin" / "media") << "not a folder";
    const App& app = Create();
    EXPECT_EQ(app.GetRelativeDataDirectory(), L"media\\");
}

// The exception text is three parts joined by CR LF. A failed construction leaves no singleton
// behind, so a later Create succeeds.
TEST_F(AppTest, NoMediaFolderFailsWithTheThreeLineText) {
    try {
        Create();
        FAIL() << "no media folder was accepted";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  L"mediaディレクトリを確認できません。\r\nif(RetCode == 0xFFFFFFFF)\r\nApp::App()");
    }
    // Nothing was kept: there is still no application, and one can be made once media is there.
    EXPECT_THROW(App::GetApp(), BaseException);
    fs::create_directories(m_Root / "media");
    App* const made = &Create();
    EXPECT_EQ(App::GetApp(), made);
}

// Returns "" when the call does not throw, so an expected text can be compared in one check.
std::wstring ThrownText(const std::function<void()>& call) {
    try {
        call();
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"";
}

// GetApp never creates an application and throws when there is none; a second CreateApp throws and
// leaves the first as it was (width still 960, not 1); DeleteApp with nothing made does nothing.
TEST_F(AppTest, MadeOnceReachedUntilDeleted) {
    fs::create_directories(m_Root / "bin" / "media");
    const std::wstring none = L"アプリケーションがありません\r\nif(!m_App)\r\nApp::GetApp()";
    // Reaching it never makes one.
    EXPECT_EQ(ThrownText([] { App::GetApp(); }), none);
    App* const first = &Create();
    EXPECT_EQ(App::GetApp(), first);
    EXPECT_EQ(ThrownText([] { App::CreateApp(nullptr, false, 1, 2); }),
              L"アプリケーションはすでに作成されています\r\nif(m_App)\r\nApp::CreateApp()");
    EXPECT_EQ(App::GetApp(), first);
    EXPECT_EQ(App::GetApp()->GetGameWidth(), 960u);
    App::DeleteApp();
    EXPECT_EQ(ThrownText([] { App::GetApp(); }), none);
    App::DeleteApp(); // Nothing left to delete.
}

// The seed in AppStartup seeds platform::GetRandom: a Random seeded 7 gives the same first three
// values.
TEST_F(AppTest, StartupPinsTheBackendAndTheEffectSeed) {
    fs::create_directories(m_Root / "bin" / "media");
    m_Startup.randomSeed = 7;
    const App& app = Create();
    EXPECT_EQ(app.GetDeviceResources()->GetDriverType(), gpu::BackendKind::Null);
    platform::Random expected;
    expected.Seed(7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(platform::GetRandom().Next(), expected.Next());
    }
}

// Records the order of its two hooks and what the application returns as its scene while Create
// runs.
class RecordingScene : public SceneBase {
public:
    void BeforeCreate() override { m_Steps += L"before,"; }
    void Create() override {
        m_Steps += L"create,";
        m_SeenDuringCreate = App::GetApp()->GetSceneBase().get();
    }
    std::wstring m_Steps;
    SceneBase* m_SeenDuringCreate = nullptr;
};

// AddScene stores the scene in the application before calling BeforeCreate and then Create, so
// Create can already reach it through App::GetApp.
TEST_F(AppTest, AddSceneStoresTheSceneBeforeItsHooksRun) {
    fs::create_directories(m_Root / "bin" / "media");
    App* const app = &Create();
    const auto scene = app->AddScene<RecordingScene>();
    EXPECT_EQ(scene->m_Steps, L"before,create,");
    EXPECT_EQ(scene->m_SeenDuringCreate, scene.get());
    EXPECT_EQ(app->GetSceneBase(), scene);
}

// On deletion it looks for the application it lived in.
class LeavingScene : public SceneBase {
public:
    // Writes to the test's locals from its destructor, which runs inside DeleteApp, after the test
    // can no longer ask the scene.
    LeavingScene(App** seen, AudioManager** audio) : m_Seen(seen), m_Audio(audio) {}
    ~LeavingScene() override {
        // GetApp throws when there is no application, so reaching it here shows the singleton is
        // still set while the scene is destroyed.
        App* const holder = App::GetApp();
        *m_Seen = holder;
        // The registry is still there.
        EXPECT_TRUE(holder->CheckResource<BaseResource>(L"KEPT_TX"));
        // So is the audio manager the stages stop their sounds on (a deleted one would be made anew).
        *m_Audio = holder->GetAudioManager().get();
    }
    App** m_Seen = nullptr;
    AudioManager** m_Audio = nullptr;
};

// DeleteApp releases the scene first: the destructor still sees the same application, a registered
// resource and the very audio manager taken before deletion.
TEST_F(AppTest, SceneIsReleasedWhileTheApplicationIsStillWhole) {
    fs::create_directories(m_Root / "bin" / "media");
    App* seen = nullptr;
    AudioManager* audio = nullptr;
    App* const app = &Create();
    AudioManager* const manager = app->GetAudioManager().get();
    ASSERT_NE(manager, nullptr);
    app->RegisterResource(L"KEPT_TX", std::make_shared<BaseResource>());
    app->AddScene<LeavingScene>(&seen, &audio);
    App::DeleteApp();
    EXPECT_EQ(seen, app);
    EXPECT_EQ(audio, manager);
}

// Stands for a texture: counts how many files it was made from.
class CountedResource : public BaseResource {
public:
    // Counts constructions, so a test can tell whether a second registration built anything.
    CountedResource(const std::wstring& file, const std::wstring& type) : m_File(file), m_Type(type) {
        ++s_Made;
    }
    std::wstring m_File;
    std::wstring m_Type;
    // Shared by all tests; each test using it resets it first.
    static inline int s_Made = 0;
};

// A second resource type, so lookups can ask for a type the stored object is not.
class OtherResource : public BaseResource {};

class RegistryTest : public AppTest {
protected:
    // Every registry test starts with media beside the executable and an application made.
    void SetUp() override {
        AppTest::SetUp();
        fs::create_directories(m_Root / "bin" / "media");
        m_App = &Create();
    }

    // The joined text of what the call threw, or "" when it did not throw.
    template <typename F> static std::wstring Thrown(F&& call) {
        try {
            call();
        } catch (const BaseException& e) {
            return e.GetText();
        }
        return L"";
    }

    App* m_App = nullptr;
};

// Refusals of RegisterResource with their texts: empty key, no object, the registered object under
// a new key, and a new object under a taken key; the duplicate texts name the key.
TEST_F(RegistryTest, RefusalsOfRegisterResource) {
    const auto first = std::make_shared<OtherResource>();
    const auto second = std::make_shared<OtherResource>();
    m_App->RegisterResource(L"FIRST_TX", first);

    struct Case {
        const char* name;
        std::wstring key;
        std::shared_ptr<Object> resource;
        std::wstring text;
    };
    const Case cases[] = {
        {"empty key", L"", second, L"キーが空白です\r\nif(Key == L\"\")\r\nApp::RegisterResource()"},
        {"no object", L"SECOND_TX", nullptr,
         L"リソースが不定です\r\nif(!pResObj)\r\nApp::RegisterResource()"},
        {"one object under a second key", L"AGAIN_TX", first,
         L"すでにそのリソースは登録されています\r\nAGAIN_TX\r\nApp::RegisterResource()"},
        {"a second object under a taken key", L"FIRST_TX", second,
         L"すでにそのキーは登録されています\r\nFIRST_TX\r\nApp::RegisterResource()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Thrown([&] { m_App->RegisterResource(c.key, c.resource); }), c.text);
    }
    // Nothing was added by the refusals; the same pair again is accepted and changes nothing.
    EXPECT_FALSE(m_App->CheckResource<OtherResource>(L"AGAIN_TX"));
    EXPECT_FALSE(m_App->CheckResource<OtherResource>(L"SECOND_TX"));
    // Registering the same object under its own key again is accepted and keeps it.
    m_App->RegisterResource(L"FIRST_TX", first);
    EXPECT_EQ(m_App->GetResource<OtherResource>(L"FIRST_TX"), first);
}

// CheckResource accepts the stored type and any base of it and returns false for an absent key,
// but throws on an empty key and on a key whose object cannot be cast to the type asked for.
// GetResource throws on the absent key too.
TEST_F(RegistryTest, LookupsByKeyAndType) {
    const auto resource = std::make_shared<OtherResource>();
    m_App->RegisterResource(L"THING_WAV", resource);

    EXPECT_TRUE(m_App->CheckResource<OtherResource>(L"THING_WAV"));
    EXPECT_TRUE(m_App->CheckResource<BaseResource>(L"THING_WAV"));
    EXPECT_FALSE(m_App->CheckResource<OtherResource>(L"ABSENT_WAV"));
    EXPECT_EQ(m_App->GetResource<Object>(L"THING_WAV"), resource);

    EXPECT_EQ(Thrown([&] { m_App->CheckResource<OtherResource>(L""); }),
              L"キーが空白です\r\nif(Key == L\"\")\r\nApp::CheckResource()");
    EXPECT_EQ(Thrown([&] { m_App->CheckResource<CountedResource>(L"THING_WAV"); }),
              L"指定のキーはT*型に変換できません\r\nTHING_WAV\r\nApp::CheckResource()");
    EXPECT_EQ(Thrown([&] { m_App->GetResource<OtherResource>(L""); }),
              L"キーが空白です\r\nif(Key == L\"\")\r\nApp::GetResource()");
    EXPECT_EQ(Thrown([&] { m_App->GetResource<OtherResource>(L"ABSENT_WAV"); }),
              L"指定のキーは存在しません\r\nABSENT_WAV\r\nApp::GetResource()");
    EXPECT_EQ(Thrown([&] { m_App->GetResource<CountedResource>(L"THING_WAV"); }),
              L"指定のキーはT*型に変換できません\r\nTHING_WAV\r\nApp::GetResource()");
}

// A second registration of a taken key returns the first resource without constructing another, so
// its file stays a.png.
TEST_F(RegistryTest, FirstRegistrationOfAKeyWins) {
    CountedResource::s_Made = 0;
    const auto first = m_App->RegisterTextureResource<CountedResource>(L"BALL_TX", L"media\\a.png", L"WIC");
    const auto again = m_App->RegisterTextureResource<CountedResource>(L"BALL_TX", L"media\\b.png", L"WIC");
    EXPECT_EQ(first, again);
    EXPECT_EQ(CountedResource::s_Made, 1);
    EXPECT_EQ(again->m_File, L"media\\a.png");
    EXPECT_EQ(again->m_Type, L"WIC");

    // A key holding another type refuses the registration.
    m_App->RegisterResource(L"OTHER_TX", std::make_shared<OtherResource>());
    // The refusal text comes from CheckResource, and the count stays 1: the type is checked before
    // anything is constructed.
    EXPECT_EQ(Thrown([&] { m_App->RegisterTextureResource<CountedResource>(L"OTHER_TX", L"c.png", L"WIC"); }),
              L"指定のキーはT*型に変換できません\r\nOTHER_TX\r\nApp::CheckResource()");
    EXPECT_EQ(CountedResource::s_Made, 1);
}

// A real texture from the source tree loads on the Null backend and has a shader resource view;
// the second call names a missing file yet returns the first, so nothing is loaded again.
TEST_F(RegistryTest, RealTextureIsLoadedOnceUnderItsKey) {
    // Concatenating L"" with the macro's narrow literal makes the whole path a wide literal.
    const std::wstring texture = L"" MORROWGATE_SOURCE_DIR L"/media/Texture/";
    const auto first = m_App->RegisterTextureResource(L"NUMBER_TX", texture + L"Number.png", L"WIC");
    const auto again = m_App->RegisterTextureResource(L"NUMBER_TX", texture + L"Missing.png", L"WIC");
    EXPECT_EQ(first, again);
    EXPECT_NE(first->GetShaderResourceView(), nullptr);
    EXPECT_EQ(m_App->GetResource<TextureResource>(L"NUMBER_TX"), first);
}

// Stands for a sound: made from a file name alone.
class CountedSound : public BaseResource {
public:
    // One argument only, since RegisterAudioResource passes just the file name.
    explicit CountedSound(const std::wstring& file) : m_File(file) { ++s_Made; }
    std::wstring m_File;
    static inline int s_Made = 0;
};

// Sounds follow the same rule as textures: the first registration of a key wins, and a key holding
// another type is refused with the CheckResource text.
TEST_F(RegistryTest, FirstRegistrationOfASoundWins) {
    CountedSound::s_Made = 0;
    const auto first = m_App->RegisterAudioResource<CountedSound>(L"TITLEBGM_WAV", L"media\\Sounds\\a.wav");
    const auto again = m_App->RegisterAudioResource<CountedSound>(L"TITLEBGM_WAV", L"media\\Sounds\\b.wav");
    EXPECT_EQ(first, again);
    EXPECT_EQ(CountedSound::s_Made, 1);
    EXPECT_EQ(again->m_File, L"media\\Sounds\\a.wav");
    // A texture's key is no sound.
    m_App->RegisterTextureResource<CountedResource>(L"BALL_TX", L"a.png", L"WIC");
    EXPECT_EQ(Thrown([&] { m_App->RegisterAudioResource<CountedSound>(L"BALL_TX", L"a.wav"); }),
              L"指定のキーはT*型に変換できません\r\nBALL_TX\r\nApp::CheckResource()");
}

} // namespace
} // namespace tessera
