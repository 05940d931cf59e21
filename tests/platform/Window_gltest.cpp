#include "platform/Window.h"

#include "platform/MessageBox.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessera::platform {
namespace {

// The real window on the test X server.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(StartPlatform(), S_OK);
    }
    void TearDown() override { StopPlatform(); }

    // Takes what the server has sent so far; true when the pump went idle.
    static bool DrainEvents(Window& window) {
        for (int i = 0; i < 1000; ++i) {
            if (window.PollMessage() == WindowMessage::None) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SdlWindowTest, ClosingHidesTheWindowAndTheNextPassQuits) {
    auto window = SdlWindow::Create({L"MORROWGATE テスト", 0, 0, 960, 540});
    ASSERT_NE(window, nullptr);
    window->Show();
    EXPECT_TRUE(DrainEvents(*window));
    EXPECT_TRUE(window->Exists());
    EXPECT_EQ(window->GetWidth(), 960);
    EXPECT_EQ(window->GetHeight(), 540);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(window->ShowCursor(false), -1);
    EXPECT_EQ(window->ShowCursor(false), -2);
    EXPECT_EQ(window->ShowCursor(true), -1);

    window->Destroy();
    EXPECT_FALSE(window->Exists());
    // The GL layer may still tear its context down on the handle.
    EXPECT_NE(window->GetSdlWindow(), nullptr);
    EXPECT_EQ(window->PollMessage(), WindowMessage::Quit);
    EXPECT_EQ(window->PollMessage(), WindowMessage::Quit);
}

TEST_F(SdlWindowTest, ShutdownBeforeTheWindowObjectIsSafe) {
    auto window = SdlWindow::Create({L"MORROWGATE", 0, 0, 320, 200});
    ASSERT_NE(window, nullptr);
    StopPlatform();
    // SDL took the window with it; the object notices and neither touches nor frees it again.
    EXPECT_FALSE(window->Exists());
    EXPECT_EQ(window->GetSdlWindow(), nullptr);
    window->Show();
    window.reset();
    ASSERT_EQ(StartPlatform(), S_OK);
}

TEST_F(SdlWindowTest, ErrorBoxBelongsToTheWindowUntilItCloses) {
    auto window = SdlWindow::Create({L"MORROWGATE", 0, 0, 320, 200});
    ASSERT_NE(window, nullptr);
    std::vector<bool> owned;
    const MessageBoxHook previous = SetMessageBoxHook(
        [&owned](const std::string&, const std::string&, bool isOwned) { owned.push_back(isOwned); });
    ::testing::internal::CaptureStderr();
    ShowMessageBox(window.get(), L"a", L"b");
    window->Destroy();
    ShowMessageBox(window.get(), L"a", L"b");
    ::testing::internal::GetCapturedStderr();
    SetMessageBoxHook(previous);
    EXPECT_EQ(owned, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace tessera::platform
