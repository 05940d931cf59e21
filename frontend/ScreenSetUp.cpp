/*
 * Shared setup for every screen outside play: resource registration by key suffix, the one view
 * with its camera and light, the sky, access to the game's scene, and the caption rule that reads
 * the scene's mode and stage table.
 */
#include "frontend/ScreenSetUp.h"

#include "framework/App.h"
#include "framework/AudioResource.h"
#include "framework/MultiView.h"
#include "framework/Stage.h"
#include "frontend/Scene.h"
#include "game/GameVocabulary.h"
#include "game/BackGround.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/TextureResource.h"
#include "render/View.h"

#include <cmath>
#include <string>

namespace tessera {

void RegisterScreenResources(const std::vector<ScreenResource>& resources) {
    const auto& app = App::GetApp();
    const std::wstring& media = app->GetRelativeDataDirectory();
    for (const auto& resource : resources) {
        const std::wstring key = resource.key;
        // Only the suffix decides the kind, so a sound key that does not end in "_WAV" is loaded
        // as a texture.
        if (key.ends_with(L"_WAV")) {
            app->RegisterAudioResource(key, media + resource.path);
        } else {
            app->RegisterTextureResource(key, media + resource.path, L"WIC");
        }
    }
}

void CreateView(Stage& stage) {
    stage.CreateDefaultRenderTargets();
    const auto view = stage.GetComponent<MultiView>()->AddView();
    const auto& app = App::GetApp();
    view->SetUpView<Camera>(0.0f, 0.0f, static_cast<float>(app->GetGameWidth()),
                            static_cast<float>(app->GetGameHeight()), ColorRGBA(0.0f, 0.125f, 0.3f, 1.0f));
    const auto camera = stage.GetMainCamera();
    camera->SetEye(Vector3(0.0f, 2.0f, -5.0f));
    camera->SetAt(Vector3(0.0f, 0.0f, 0.0f));
    // Dividing by the square root of 3 gives the direction unit length.
    stage.GetMainLight()->SetDirection(Vector3(1.0f, -1.0f, 1.0f) / std::sqrt(3.0f));
}

void CreateBackGround(Stage& stage) {
    const float quarterTurn = kPi / 2.0f;
    stage.CreateGameObject<BackGround>(Vector3(100.0f, 100.0f, 100.0f), Vector3(0.0f, quarterTurn, 0.0f),
                                       Vector3(0.0f, 0.0f, 0.0f));
}

std::shared_ptr<Scene> GetGameScene() {
    // Every screen reads the run's state through this cast, so a scene of another type stops with
    // an exception rather than handing back a null pointer.
    auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase());
    if (!scene) {
        throw BaseException(L"ゲームのシーンがありません", L"if (!scene)", L"GetGameScene()");
    }
    return scene;
}

StageCaption CaptionOfStage(unsigned stage) {
    const auto scene = GetGameScene();
    const std::wstring mode = scene->GetMode();
    if (mode == GameMode::ArcadeMode || mode == GameMode::SelectMode) {
        // With files 1, 2 and 5, stage 2 finds stage 5 after it and shows the stage caption, while
        // stage 5 finds no later file and shows the final caption.
        return scene->NextExistingStage(stage + 1) != 0 ? StageCaption::Stage : StageCaption::Final;
    }
    if (mode == GameMode::TrialMode) {
        return stage != LastTrialStage ? StageCaption::Stage : StageCaption::Final;
    }
    return StageCaption::None;
}

} // namespace tessera
