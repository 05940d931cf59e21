// The game's process: the window, the run loop and the exit code.

#include "framework/App.h"
#include "framework/RunLoop.h"
#include "frontend/Scene.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Window.h"

#include <clocale>

int main() {
    using namespace tessera;

    // Numbers in text read and print the same whatever the user's locale is.
    std::setlocale(LC_ALL, "C");
    // As a desktop launch does, so the relative media prefixes resolve wherever we were started.
    platform::EnterModuleDirectory();

    platform::WindowFailure failure = platform::WindowFailure::None;
    auto window = platform::SdlWindow::Create({L"MORROWGATE", 0, 0, 960, 540}, &failure);
    if (window) {
        window->Show();
    } else {
        const wchar_t* const text = L"ウインドウ作成に失敗しました";
        const wchar_t* const caption = L"エラー";
        if (failure == platform::WindowFailure::NoDisplay) {
            // Without a display the box could not show either; its text goes to stderr alone.
            platform::WriteMessageBoxText(text, caption);
        } else {
            platform::ShowMessageBox(nullptr, text, caption);
        }
        // The game never started: a failure, not a normal end.
        return 1;
    }
    window->ShowCursor(false);
    window->ShowCursor(false);

    RunLoopServices services;
    services.window = window.get();
    services.addScene = [](App& app) { app.AddScene<Scene>(); };
    const int result = MainLoop(services);

    window->ShowCursor(true);
    return result;
}
