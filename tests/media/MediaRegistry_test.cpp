// The committed media through the real registry and readers: every key of every registrar
// registers in the order a run meets them, and every file decodes, pictures with their aspect and
// sounds as 44.1 kHz 16-bit PCM.

#include "tests/media/MediaList.h"

#include "framework/App.h"
#include "framework/AudioResource.h"
#include "platform/TextConv.h"
#include "render/TextureResource.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace tessera {
namespace {

using namespace media_list;

bool IsSound(const std::string& path) {
    return path.rfind("Sounds/", 0) == 0;
}

// The registrar's own spelling: the relative media prefix, then the sub-path with backslashes.
std::wstring GamePath(const App& app, const std::string& path) {
    std::wstring sub = platform::Utf8ToWide(path);
    for (auto& c : sub)
        if (c == L'/')
            c = L'\\';
    return app.GetRelativeDataDirectory() + sub;
}

// The game's media, opened through the relative prefix as in the game.
class MediaRegistryTest : public testing::HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        m_App = &m_Game->GetApp();
    }

    App* m_App = nullptr;
};

TEST_F(MediaRegistryTest, EveryRegistrarRegistersAllItsKeysInTheOrderOfARun) {
    // The title runs first; the others follow in any order, and a key taken earlier keeps its file.
    const std::vector<const std::vector<Registration>*> order = {
        &kTitle, &kMenu, &kPlayStage, &kPauseScreen, &kGameOver, &kResult, &kStageSelect};
    for (const auto* list : order) {
        for (const auto& r : *list) {
            SCOPED_TRACE(std::string(r.key) + " " + r.path);
            const std::wstring key = platform::Utf8ToWide(r.key);
            try {
                if (IsSound(r.path))
                    m_App->RegisterAudioResource(key, GamePath(*m_App, r.path));
                else
                    m_App->RegisterTextureResource(key, GamePath(*m_App, r.path), L"WIC");
            } catch (const BaseException& e) {
                ADD_FAILURE() << platform::WideToUtf8(e.GetText());
            }
            EXPECT_TRUE(IsSound(r.path) ? m_App->CheckResource<AudioResource>(key)
                                        : m_App->CheckResource<TextureResource>(key));
        }
    }
}

TEST_F(MediaRegistryTest, EveryFileDecodesWithItsAspectOrSoundFormat) {
    // Also the files whose keys an earlier registrar takes in a normal run (the game-over pictures).
    std::set<std::string> paths;
    for (const auto* list : kAllRegistrars)
        for (const auto& r : *list)
            paths.insert(r.path);
    for (const auto& p : paths) {
        SCOPED_TRACE(p);
        try {
            if (IsSound(p)) {
                const auto sound = CreateObject<AudioResource>(GamePath(*m_App, p));
                const auto* format = sound->GetOutputWaveFormatEx();
                EXPECT_EQ(format->formatTag, platform::WAVE_FORMAT_PCM);
                EXPECT_EQ(format->samplesPerSec, 44100u);
                EXPECT_EQ(format->bitsPerSample, 16);
                EXPECT_GT(sound->GetSoundData().size(), 1u);
            } else {
                const auto texture = CreateObject<TextureResource>(GamePath(*m_App, p), L"WIC");
                const auto& desc = texture->GetShaderResourceView()->GetTexture()->GetDesc();
                ASSERT_GT(desc.width, 0u);
                ASSERT_GT(desc.height, 0u);
                const auto it = kAspect.find(p);
                if (it != kAspect.end()) {
                    const double want = double(it->second.first) / it->second.second;
                    EXPECT_NEAR(double(desc.width) / desc.height / want, 1.0, 0.01)
                        << desc.width << " x " << desc.height;
                }
            }
        } catch (const BaseException& e) {
            ADD_FAILURE() << platform::WideToUtf8(e.GetText());
        }
    }
}

} // namespace
} // namespace tessera
