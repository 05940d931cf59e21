// Shows a picture whose four quarters are red, green, blue and white, through the game's own
// application, full screen as the game is, and prints "shown" once it has presented a few frames;
// runs until Escape or the given number of seconds. The end-to-end test takes screenshots of it
// on screens of several sizes.
//   present_check [SECONDS]

#include "framework/App.h"
#include "framework/MultiView.h"
#include "framework/SceneBase.h"
#include "framework/Stage.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/View.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace tessera;

namespace {

// Splits the 960 x 540 target into four 480 x 270 views, each with its own camera and light.
class QuartersStage : public Stage {
public:
    void Create() override {
        CreateDefaultRenderTargets();
        const ColorRGBA colours[4] = {{1.0f, 0.0f, 0.0f, 1.0f},
                                      {0.0f, 1.0f, 0.0f, 1.0f},
                                      {0.0f, 0.0f, 1.0f, 1.0f},
                                      {1.0f, 1.0f, 1.0f, 1.0f}};
        for (int i = 0; i < 4; ++i) {
            // Column is i % 2 and row is i / 2: i = 1 sits at (480, 0) and i = 2 at (0, 270), so
            // red and green share the first row, with blue and white below.
            const gpu::Viewport quarter{static_cast<float>(i % 2) * 480.0f,
                                        static_cast<float>(i / 2) * 270.0f,
                                        480.0f,
                                        270.0f,
                                        0.0f,
                                        1.0f};
            GetComponent<MultiView>()->AddView()->SetParams(quarter, colours[i], CreateObject<Camera>(),
                                                            CreateObject<MultiLight>());
        }
    }
};

class QuartersScene : public SceneBase {
public:
    // The stage becomes active as soon as the scene is created.
    void Create() override { ResetActiveStage<QuartersStage>(); }
};

} // namespace

int main(int argc, char** argv) {
    // atof yields 0 for text that is not a number, so the loop below never runs and "shown" is
    // never printed.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    platform::EnterModuleDirectory();
    if (Failed(platform::StartPlatform())) {
        return 1;
    }
    int result = 0;
    {
        // The same 960 x 540 as the quarters' viewports add up to.
        auto window = platform::SdlWindow::Create({L"MORROWGATE", 0, 0, 960, 540});
        if (!window) {
            platform::StopPlatform();
            return 1;
        }
        window->Show();
        try {
            App* app = App::CreateApp(window.get(), true, 960, 540);
            app->AddScene<QuartersScene>();
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
                const platform::WindowMessage message = window->PollMessage();
                if (message == platform::WindowMessage::Quit) {
                    break;
                }
                // An Other message skips the update, draw and present of that pass, so only the
                // remaining messages drive a frame.
                if (message != platform::WindowMessage::Other) {
                    app->GetSceneBase()->UpdateScene();
                    app->GetSceneBase()->DrawScene();
                    app->Present(1, 0);
                }
                // frame counts every pass, Other ones included, so "shown" is printed once, on the
                // eleventh pass.
                if (frame == 10) {
                    std::printf("shown\n");
                    std::fflush(stdout);
                }
            }
        } catch (const BaseException& e) {
            std::fprintf(stderr, "present_check failed\n");
            result = 1;
        }
        // Reached both after the loop ends and after a caught BaseException, while the window
        // still exists and before the platform stops.
        App::DeleteApp();
    }
    platform::StopPlatform();
    return result;
}
