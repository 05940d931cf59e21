/*
 * Checks ShowMessageBox and ShowMessageBoxUtf8 through the replaceable message-box hook. The
 * fixture installs a hook that records each call's text, caption and owned flag. Afterwards it
 * restores the previous hook, which SetMessageBoxHook hands back. stderr is captured around each
 * call, and the first test also finds the message there.
 */
#include "platform/MessageBox.h"

#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessera::platform {
namespace {

struct Shown {
    std::string text;
    std::string caption;
    bool owned = false;
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Previous =
            SetMessageBoxHook([this](const std::string& text, const std::string& caption, bool owned) {
                m_Shown.push_back({text, caption, owned});
            });
    }
    // Restoring the hook returned in SetUp stops later code from calling into this fixture's
    // lambda after the fixture is destroyed.
    void TearDown() override { SetMessageBoxHook(m_Previous); }

    std::vector<Shown> m_Shown = {};
    MessageBoxHook m_Previous = {};
};

TEST_F(MessageBoxTest, HookGetsUtf8TextAndStderrGetsItToo) {
    ScriptedWindow window;
    ::testing::internal::CaptureStderr();
    // Wide text mixing CR LF pairs and ASCII. The hook must receive it as UTF-8 with those pairs
    // and the ASCII part kept byte for byte.
    ShowMessageBox(&window, L"mediaディレクトリを確認できません。\r\nif(RetCode == 0xFFFFFFFF)\r\nApp::App()",
                   L"エラー");
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0].text,
              "media\xE3\x83\x87\xE3\x82\xA3\xE3\x83\xAC\xE3\x82\xAF\xE3\x83\x88\xE3\x83\xAA"
              "\xE3\x82\x92\xE7\xA2\xBA\xE8\xAA\x8D\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE"
              "\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82\r\nif(RetCode == 0xFFFFFFFF)\r\nApp::App()");
    EXPECT_EQ(m_Shown[0].caption, "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");
    // A live window makes the box owned by it.
    EXPECT_TRUE(m_Shown[0].owned);
    EXPECT_NE(err.find(m_Shown[0].caption), std::string::npos);
    EXPECT_NE(err.find("App::App()"), std::string::npos);
}

TEST_F(MessageBoxTest, BoxStandsAloneOnceTheWindowIsGone) {
    ScriptedWindow window;
    // After the window is destroyed, and also when no window is passed, the box is shown without
    // an owner.
    window.Destroy();
    ::testing::internal::CaptureStderr();
    ShowMessageBox(&window, L"原因不明のエラーです", L"エラー");
    ShowMessageBoxUtf8(nullptr, "what()", "caption");
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(m_Shown.size(), 2u);
    EXPECT_FALSE(m_Shown[0].owned);
    EXPECT_FALSE(m_Shown[1].owned);
    EXPECT_EQ(m_Shown[1].text, "what()");
}

TEST_F(MessageBoxTest, SettingAHookHandsBackThePreviousOne) {
    int calls = 0;
    MessageBoxHook ours =
        SetMessageBoxHook([&calls](const std::string&, const std::string&, bool) { ++calls; });
    ::testing::internal::CaptureStderr();
    ShowMessageBoxUtf8(nullptr, "a", "b");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(m_Shown.empty());
    SetMessageBoxHook(ours);
}

} // namespace
} // namespace tessera::platform
