#include "game/GameResources.h"

#include "framework/App.h"
#include "framework/AudioResource.h"
#include "platform/TextConv.h"
#include "render/TextureResource.h"
#include "tests/media/MediaList.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(GameResources, TheTableListsTheKeysAndFilesInOrder) {
    const auto& table = GameResources();
    ASSERT_EQ(table.size(), media_list::kPlayStage.size());
    int textures = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::wstring file = table[i].file;
        for (auto& c : file)
            if (c == L'\\')
                c = L'/';
        EXPECT_EQ(platform::WideToUtf8(table[i].key), media_list::kPlayStage[i].key) << i;
        EXPECT_EQ(platform::WideToUtf8(file), media_list::kPlayStage[i].path) << i;
        EXPECT_EQ(table[i].sound, file.rfind(L"Sounds/", 0) == 0) << i;
        textures += !table[i].sound;
    }
    // 71 pictures, 9 tutorial pages and 10 sounds.
    EXPECT_EQ(textures, 80);
    EXPECT_EQ(table.size(), 90u);
}

// The shipped media of the build tree, reached the game's way: relative to the working directory.
class GameResourcesTest : public testing::HeadlessGameTest {
protected:
    std::shared_ptr<Object> Find(const GameResource& r) const {
        if (r.sound)
            return App::GetApp()->GetResource<AudioResource>(r.key);
        return App::GetApp()->GetResource<TextureResource>(r.key);
    }
};

TEST_F(GameResourcesTest, EveryKeyRegistersOnceAndAStageAfterTheFirstLoadsNothing) {
    // The title screen registers the sky before any play stage, from the same file.
    const auto app = App::GetApp();
    const auto sky = app->RegisterTextureResource(
        L"BACKGROUND_TX", app->GetRelativeDataDirectory() + L"Texture\\utyuu1.png", L"WIC");

    RegisterGameResources();

    std::vector<std::shared_ptr<Object>> first;
    for (const auto& r : GameResources()) {
        SCOPED_TRACE(platform::WideToUtf8(r.key));
        ASSERT_TRUE(r.sound ? app->CheckResource<AudioResource>(r.key)
                            : app->CheckResource<TextureResource>(r.key));
        first.push_back(Find(r));
    }
    EXPECT_EQ(app->GetResource<TextureResource>(L"BACKGROUND_TX"), sky);
    // Two keys of one file are two loads of it.
    EXPECT_NE(app->GetResource<TextureResource>(L"ITEM_TX"),
              app->GetResource<TextureResource>(L"PISTONYELLOW_TX"));

    RegisterGameResources();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(Find(GameResources()[i]), first[i]) << i;
    }
}

} // namespace
} // namespace tessera
