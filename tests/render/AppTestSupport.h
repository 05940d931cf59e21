#pragma once
// The application singleton for tests of code that reads it (client size, frame time, pads):
// made over the build tree's media on the null backend, with a scripted clock and scripted pads.

#include "framework/App.h"
#include "platform/Clock.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "platform/gpu/GpuDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessera::testing {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_PreviousBackend = gpu::GetDefaultBackend();
        gpu::SetDefaultBackend(gpu::BackendKind::Null);
        platform::SetClock(&m_Clock);
        App::SetModuleFilePath(platform::Utf8ToWide(std::string(MORROWGATE_BUILD_DIR) + "/morrowgate"));
        App::GetApp(nullptr, true, 960, 540);
    }
    void TearDown() override {
        App::DeleteApp();
        App::SetModuleFilePath(L"");
        platform::SetClock(nullptr);
        gpu::SetDefaultBackend(m_PreviousBackend);
    }

    App& GetApp() { return *App::GetApp(); }

    // One frame of the given length with pad 0 as given (or disconnected).
    void Frame(double seconds) {
        m_Clock.AdvanceSeconds(seconds);
        GetApp().GetStepTimer().Advance([] {});
        GetApp().GetInputState().PollGamepads(m_Pads);
    }
    void SetPad0(const platform::RawPadState& state) { m_Pads.SetPad(0, state); }
    void DisconnectPad0() { m_Pads.Disconnect(0); }

    gpu::BackendKind m_PreviousBackend = gpu::BackendKind::OpenGL;
    platform::ScriptedClock m_Clock{};
    platform::ScriptedPadSource m_Pads{};
};

} // namespace tessera::testing
