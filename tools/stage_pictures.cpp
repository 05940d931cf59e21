// Draws each arcade stage's picture for the stage select: the stage's field as its opening screen
// shows it, the camera rig circling the field's centre, drawn offscreen by the game's own renderer
// at 640 x 480 (the pictures' 4:3) and written as binary PPM files, Stage_<n>.ppm, into a folder.
// tools/stage_pictures.sh scales them down to the 256 x 192 pixels the stage select shows them at,
// as media/Texture/StageSelect/Stage_<n>.png, and makes the contact sheet in docs/.
//
//   stage_pictures OUT_FOLDER [FIRST [LAST]]     (needs a display: llvmpipe under Xvfb will do)

#include "framework/Event.h"
#include "framework/MultiView.h"
#include "frontend/Scene.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/SetCameraObject.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/Light.h"
#include "render/RenderTarget.h"
#include "render/View.h"
#include "framework/Exceptions.h"
#include "platform/TextConv.h"
#include "tests/support/HeadlessGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace tessera {
namespace {

constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 480;
// Frames the rig turns before the picture is taken: two seconds into the opening screen, when the
// traps that start off have made their first move back.
constexpr int kFrames = 120;

// The opening screen's field without its captions, music or buttons: resources, a plain camera, the
// sky, the field and the rig. No phase runs, so the balls stand at their starts.
class PictureStage : public GameStage {
public:
    explicit PictureStage(unsigned stage) : GameStage(stage) {}

    void Create() override {
        CreateResources();
        CreateDefaultRenderTargets();
        const auto view = GetComponent<MultiView>()->AddView();
        view->SetUpView<Camera>(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight),
                                ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
        GetMainCamera()->SetEye(Vector3(0.0f, 8.0f, -8.0f));
        GetMainCamera()->SetAt(Vector3(0.0f, 0.0f, 0.0f));
        GetMainLight()->SetDirection(Vector3(1.0f, -1.0f, 1.0f).Normalized());
        CreateBackGround();
        CreateCSVField();
        const Vector3 centre = GetFieldExtent() * 0.5f;
        const auto parent = CreateGameObject<SetCameraParent>(centre);
        CreateGameObject<SetCameraObject>(parent, centre);
    }
    void Update() override {}
    // No bullets, time marks or selections: the picture shows the field itself.
    void HandleEvent(const std::shared_ptr<Event>&) override {}
};

bool WritePicture(const std::filesystem::path& file) {
    const auto stage = App::GetApp()->GetSceneBase()->GetActiveStage();
    std::vector<std::uint8_t> rgba;
    if (App::GetApp()->GetDeviceResources()->GetD3DDeviceContext()->ReadPixels(
            stage->GetDefaultRenderTarget()->GetRenderTargetView(), 0, 0, kWidth, kHeight, &rgba) != S_OK) {
        return false;
    }
    FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) {
        return false;
    }
    std::fprintf(out, "P6\n%u %u\n255\n", kWidth, kHeight);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::fwrite(&rgba[i], 1, 3, out);
    }
    return std::fclose(out) == 0;
}

int Run(const std::filesystem::path& folder, unsigned first, unsigned last) {
    std::filesystem::create_directories(folder);
    testing::HeadlessGame game({.backend = gpu::BackendKind::OpenGL, .width = kWidth, .height = kHeight});
    const auto scene = game.MakeScene<Scene>();
    scene->Mode = GameMode::ArcadeMode;
    for (unsigned n = first; n <= last; ++n) {
        if (!std::filesystem::exists(game.GetMediaFolder() / "GameStage" /
                                     ("GameStage_" + std::to_string(n) + ".csv"))) {
            continue;
        }
        game.MakeStage<PictureStage>(n);
        game.Run(kFrames);
        const auto file = folder / ("Stage_" + std::to_string(n) + ".ppm");
        if (!WritePicture(file)) {
            std::cerr << "stage_pictures: cannot write " << file << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    return 0;
}

} // namespace
} // namespace tessera

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: stage_pictures OUT_FOLDER [FIRST [LAST]]\n";
        return 2;
    }
    const unsigned first = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    const unsigned last = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 20u;
    try {
        return tessera::Run(std::filesystem::absolute(argv[1]), first, last);
    } catch (const tessera::BaseException& e) {
        std::cerr << "stage_pictures: " << tessera::platform::WideToUtf8(e.GetText()) << "\n";
    } catch (const tessera::BaseMBException& e) {
        std::cerr << "stage_pictures: " << e.GetText() << "\n";
    }
    return 1;
}
