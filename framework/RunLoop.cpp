/*
 * Wraps the game's lifetime: MainLoop starts the platform, creates the application with the
 * services' settings and scene, then polls window messages until Quit. It runs RunFrame on each
 * pass that found no message. Any exception ends the loop in one handler chain that shows an error
 * box and sets exit code 1. The application is then deleted, and the platform is stopped only if
 * it had started.
 */
#include "framework/RunLoop.h"

#include "framework/App.h"
#include "framework/Exceptions.h"
#include "framework/SceneBase.h"
#include "platform/MessageBox.h"
#include "platform/Pads.h"
#include "platform/Process.h"
#include "platform/TextConv.h"
#include "platform/Window.h"

#include <exception>
#include <string>

namespace tessera {

namespace {

const wchar_t* const ErrorCaption = L"エラー";

// The box belongs to the window while the window still exists.
const platform::Window* BoxOwner(const platform::Window* window) {
    return window && window->Exists() ? window : nullptr;
}

} // namespace

void RunFrame(App& app, platform::PadSource& pads) {
    InputState& input = app.GetInputState();
    input.PollGamepads(pads);
    StepTimer& timer = app.GetStepTimer();
    int updates = 0;
    timer.Advance([&app, &input, &updates] {
        // One press acts once, however many updates the frame runs.
        if (updates++ > 0) {
            // In a frame of three updates, the first sees the new edges, while the second and
            // third run after this clear.
            input.ClearEdges();
        }
        if (const auto scene = app.GetSceneBase()) {
            scene->UpdateScene();
        }
    });
    if (updates == 0) {
        // No update saw this poll's edges, so they are kept for the next frame's.
        input.CarryEdges();
    }
    // Never draw a scene that has not been updated once.
    if (timer.GetFrameCount() != 0) {
        if (const auto scene = app.GetSceneBase()) {
            scene->DrawScene();
        }
        app.Present(1, 0);
    }
}

int MainLoop(const RunLoopServices& services) {
    platform::Window* const window = services.window;
    int result = 0;
    // Set only once StartPlatform succeeds, so StopPlatform is never called for a platform that
    // did not start.
    bool platformStarted = false;
    try {
        if (Failed(platform::StartPlatform())) {
            throw BaseException(L"Com初期化に失敗しました。", L"FAILED(CoInitializeEx))", L"WinMain()");
        }
        platformStarted = true;

        App* const app = App::CreateApp(window, true, 960, 540, services.startup);
        app->SetFramePacing(services.framePacing);
        app->GetStepTimer().SetFixedTimeStep(services.fixedStep);
        if (services.addScene) {
            services.addScene(*app);
        }
        platform::PadSource& pads = services.pads ? *services.pads : platform::GetPadSource();

        for (;;) {
            const platform::WindowMessage message = window->PollMessage();
            if (message == platform::WindowMessage::Quit) {
                break;
            }
            // A pass that handled an event runs no frame.
            if (message == platform::WindowMessage::None) {
                RunFrame(*app, pads);
            }
        }
    } catch (const BaseException& e) {
        platform::ShowMessageBox(BoxOwner(window), e.GetText(), ErrorCaption);
        result = 1;
    } catch (const BaseMBException& e) {
        // This exception's text is Shift-JIS, converted to UTF-8 like the caption.
        platform::ShowMessageBoxUtf8(BoxOwner(window), platform::SjisToUtf8(e.GetText()),
                                     platform::WideToUtf8(ErrorCaption));
        result = 1;
    } catch (const std::exception& e) {
        platform::ShowMessageBoxUtf8(BoxOwner(window), e.what(), platform::WideToUtf8(ErrorCaption));
        result = 1;
    } catch (...) {
        platform::ShowMessageBox(BoxOwner(window), L"原因不明のエラーです", ErrorCaption);
        result = 1;
    }

    // Runs after a normal quit and after every caught exception alike.
    App::DeleteApp();
    if (platformStarted) {
        platform::StopPlatform();
    }
    return result;
}

} // namespace tessera
