// Takes the pictures that the tutorial's pages are made from. Each tutorial stage is played by its
// shipped solution (tests/game/solutions) as a player would play it, on the game's own renderer, and
// at chosen moments two pictures are written as binary PPM files into a folder:
//   <shot>.ppm        the 960 x 540 frame as the player sees it, HUD and all;
//   <shot>.txt        where the time bar's icon, marks and dots stand in it, as below;
//   <shot>-field.ppm  the same moment drawn again from a camera of the page's own, without the
//                     HUD's sprites, the signs over the balls turned to that camera;
//   <shot>-field.txt  where the balls, the goal, the switches, traps, bullets and items stand in
//                     that picture, a line each: class, id or switch name ("-" for none), x, y in
//                     pixels from the top left, and 1 when it is drawn, else 0.
// tools/tutorial_pages.sh composes the pages and docs/tutorial-pages.png from them.
//
//   tutorial_pictures OUT_FOLDER [--every N STAGE]   (needs a display: llvmpipe under Xvfb will do)
//
// --every writes only the frames as the player sees them, every N frames of each phase of the
// stage, named after the run, the phase and its frame: for choosing the moments below.

#include "framework/Event.h"
#include "framework/Exceptions.h"
#include "framework/Transform.h"
#include "frontend/Scene.h"
#include "game/Bullet.h"
#include "game/ChangeEffect.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/GoalObject.h"
#include "game/Player_Super.h"
#include "game/ScoreUpItem.h"
#include "game/SignSquare.h"
#include "game/SwitchTrap.h"
#include "game/TimeBarObject.h"
#include "game/TimeMarker.h"
#include "game/TrapObject.h"
#include "platform/Pads.h"
#include "platform/TextConv.h"
#include "render/Camera.h"
#include "render/DeviceResources.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"
#include "tests/support/GameDriver.h"
#include "tests/support/PpmFile.h"
#include "tests/support/StagePixels.h"
#include "tests/support/StageSolution.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace tessera {
namespace {

constexpr std::uint32_t kWidth = 960;
constexpr std::uint32_t kHeight = 540;

// Plays of their own, where the shipped solution does not show a thing well: switch presses spread
// over the time bar, and a fall off the bridge.
const char* const kTimedPresses = "alter 1\n  at 200\n  stop 5 3\n"
                                  "alter 2\n  at 700\n  go 4 1\n  go 4 5\n  go 4 7\n  stop 3 8\n  wait 120\n"
                                  "main\n  stop 4 2\n";
const char* const kFall = "main\n  stop 5 2\n  go 5 3\n  go 8 3\n";

// A moment of a play and the camera its field picture is drawn from.
using Moment = std::function<bool(GameStage& stage, const testing::SolutionMoment& moment)>;
struct Shot {
    std::string name;
    Moment when;
    Vector3 eye;
    Vector3 at;
};
// A tutorial stage played by its shipped solution, which must clear it, or by a text of its own,
// which ends with its commands or its first failure; and the shots taken on the way.
struct Play {
    unsigned stage;
    const char* solution;
    std::vector<Shot> shots;
};

// The update of a run's phase.
Moment At(std::size_t run, const wchar_t* phase, int update) {
    return [=](GameStage&, const testing::SolutionMoment& moment) {
        return moment.run == run && moment.phase == phase && moment.phaseUpdate == update;
    };
}
// The frame in which a recording's commands are all done, the recording about to end.
Moment Done(std::size_t run) {
    return [=](GameStage&, const testing::SolutionMoment& moment) {
        return moment.run == run && moment.phase == PhaseName::RecordingState && moment.stepsDone;
    };
}
// The frame in which the main ball has dropped below a height.
Moment Below(float height) {
    return [=](GameStage& stage, const testing::SolutionMoment&) {
        for (const auto& object : stage.GetGameObjectVec()) {
            const auto player = std::dynamic_pointer_cast<Player_Super>(object);
            if (player && player->GetPlayerId() == 0) {
                return object->GetComponent<Transform>()->GetPosition().y < height;
            }
        }
        return false;
    };
}

// A frame of the execution, from the frame given on, in which a bullet crosses the line x.
Moment Crossing(int from, float x) {
    return [=](GameStage& stage, const testing::SolutionMoment& moment) {
        if (moment.phase != PhaseName::ExecutionPhaseState || moment.phaseUpdate < from) {
            return false;
        }
        for (const auto& object : stage.GetGameObjectVec()) {
            if (std::dynamic_pointer_cast<Bullet>(object) && object->IsDrawEnabled() &&
                std::abs(object->GetComponent<Transform>()->GetPosition().x - x) < 0.1f) {
                return true;
            }
        }
        return false;
    };
}

const std::vector<Play>& Plays() {
    using namespace PhaseName;
    // Side views along the fields of stages 1 and 5; stages 2 and 4 seen from behind their start, as
    // the game's camera sees them; stage 3 from high up its side, so the gates show.
    const Vector3 side1(13.0f, 9.5f, 1.5f), along1(4.0f, 0.5f, 4.2f);
    const Vector3 behind2(7.5f, 8.0f, -3.5f), along2(4.0f, 0.5f, 4.0f);
    const Vector3 high3(12.0f, 12.0f, 5.0f), along3(4.0f, 0.5f, 6.5f);
    const Vector3 behind4(3.0f, 7.0f, -3.0f), along4(5.0f, 0.0f, 4.5f);
    const Vector3 side5(11.0f, 8.0f, 2.5f), along5(4.0f, 0.5f, 5.0f);
    static const std::vector<Play> plays = {
        {1,
         nullptr,
         {{"tutorial1-main", At(1, OperationPhaseState, 120), side1, along1},
          {"tutorial1-record", At(0, RecordingState, 150), side1, along1},
          {"tutorial1-run", At(1, ExecutionPhaseState, 170), side1, along1}}},
        {2,
         nullptr,
         {{"tutorial2-before", At(0, OperationPhaseState, 100), behind2, along2},
          {"tutorial2-switch", At(1, ExecutionPhaseState, 200), behind2, along2}}},
        {3, nullptr, {{"tutorial3-together", At(1, RecordingState, 200), high3, along3}}},
        {3, kTimedPresses, {{"tutorial3-timing", Done(1), high3, along3}}},
        {4, nullptr, {{"tutorial4-bullets", Crossing(150, 5.0f), behind4, along4}}},
        {4, kFall, {{"tutorial4-fall", Below(-1.5f), behind4, along4}}},
        {5, nullptr, {{"tutorial5-items", At(0, ExecutionPhaseState, 190), side5, along5}}},
    };
    return plays;
}

testing::Solution SolutionOf(const Play& play) {
    if (play.solution) {
        return testing::ParseSolution(play.solution);
    }
    return testing::ReadCommittedSolution("Tutorial_" + std::to_string(play.stage));
}

std::vector<std::uint8_t> Pixels(const Stage& stage) {
    std::vector<std::uint8_t> rgba;
    if (App::GetApp()->GetDeviceResources()->GetD3DDeviceContext()->ReadPixels(
            stage.GetDefaultRenderTarget()->GetRenderTargetView(), 0, 0, kWidth, kHeight, &rgba) != S_OK) {
        throw std::runtime_error("cannot read the picture back");
    }
    return rgba;
}

void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba) {
    testing::WritePpm(file.string(), rgba, kWidth, kHeight);
    if (!std::filesystem::exists(file)) {
        throw std::runtime_error("cannot write " + file.string());
    }
    std::cout << file.string() << "\n";
}

// What a page's words may point at, with its id or switch name ("-" for none); "" for the rest. The
// field's objects, or the time bar's icon, marks and dots.
std::string TagOf(const std::shared_ptr<GameObject>& object, bool hud) {
    if (hud) {
        if (const auto marker = std::dynamic_pointer_cast<TimeMarker>(object)) {
            return platform::WideToUtf8(marker->GetSwitchName());
        }
        return std::dynamic_pointer_cast<TimeIconObject>(object) ? "-" : "";
    }
    if (const auto player = std::dynamic_pointer_cast<Player_Super>(object)) {
        return std::to_string(player->GetPlayerId());
    }
    if (const auto button = std::dynamic_pointer_cast<SwitchTrap>(object)) {
        return platform::WideToUtf8(button->GetSwitchName());
    }
    if (const auto trap = std::dynamic_pointer_cast<TrapObject>(object)) {
        return platform::WideToUtf8(trap->GetSwitchName());
    }
    const bool named = std::dynamic_pointer_cast<GoalObject>(object) ||
                       std::dynamic_pointer_cast<Bullet>(object) ||
                       std::dynamic_pointer_cast<ScoreUpItem>(object);
    return named ? "-" : "";
}

// Where those objects stand in the picture: the field's as the stage's camera shows them, the HUD's
// on the screen (32 pixels a unit, the origin at the centre, y up).
void WriteMarks(const std::filesystem::path& file, const Stage& stage, bool hud) {
    std::ofstream out(file);
    for (const auto& object : stage.GetGameObjectVec()) {
        const std::string tag = TagOf(object, hud);
        if (tag.empty()) {
            continue;
        }
        const Vector3 at = object->GetComponent<Transform>()->GetPosition();
        const auto [x, y] = hud ? std::pair(static_cast<std::uint32_t>(kWidth / 2 + at.x * 32.0f),
                                            static_cast<std::uint32_t>(kHeight / 2 - at.y * 32.0f))
                                : testing::StagePixelOf(stage, at);
        out << platform::WideToUtf8(testing::ClassName(*object)) << " " << tag << " " << x << " " << y << " "
            << (object->IsDrawEnabled() ? 1 : 0) << "\n";
    }
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// The stage drawn once more, without updating it, from the shot's camera and without the sprites
// of the HUD; then the camera and the sprites are as they were.
std::vector<std::uint8_t> FieldPicture(GameStage& stage, const Shot& shot,
                                       const std::filesystem::path& marks) {
    const auto camera = stage.GetMainCamera();
    const Vector3 eye = camera->GetEye();
    const Vector3 at = camera->GetAt();
    camera->SetEye(shot.eye);
    camera->SetAt(shot.at);
    camera->Camera::Update();
    std::vector<std::shared_ptr<GameObject>> hidden;
    for (const auto& object : stage.GetGameObjectVec()) {
        if (std::dynamic_pointer_cast<SignSquare>(object) ||
            std::dynamic_pointer_cast<ChangeEffect>(object)) {
            object->GetComponent<Transform>()->SetRotation(FacingTheCamera(stage));
        }
        const bool sprite = object->IsSpriteDrawEnabled() || object->GetComponent<Sprite>(false);
        if (sprite && object->IsDrawEnabled()) {
            object->SetDrawEnabled(false);
            hidden.push_back(object);
        }
    }
    App::GetApp()->GetSceneBase()->DrawScene();
    auto rgba = Pixels(stage);
    WriteMarks(marks, stage, false);
    for (const auto& object : hidden) {
        object->SetDrawEnabled(true);
    }
    camera->SetEye(eye);
    camera->SetAt(at);
    camera->Camera::Update();
    return rgba;
}

std::string Frame(const testing::SolutionMoment& moment) {
    return "r" + std::to_string(moment.run) + "-" + platform::WideToUtf8(moment.phase) + "-" +
           std::to_string(moment.phaseUpdate);
}

void TakePictures(const std::filesystem::path& folder, const Play& play, int every) {
    testing::GameDriver game({.backend = gpu::BackendKind::OpenGL, .width = kWidth, .height = kHeight});
    std::vector<bool> taken(play.shots.size(), false);
    testing::SolutionOptions options{GameMode::TutorialMode, play.stage};
    options.watch = [&](GameStage& stage, const testing::SolutionMoment& moment) {
        if (every > 0) {
            if (moment.phaseUpdate % every == 0) {
                Write(folder / ("tutorial" + std::to_string(play.stage) + "-" + Frame(moment) + ".ppm"),
                      Pixels(stage));
            }
            return;
        }
        for (std::size_t i = 0; i < play.shots.size(); ++i) {
            const Shot& shot = play.shots[i];
            if (taken[i] || !shot.when(stage, moment)) {
                continue;
            }
            taken[i] = true;
            Write(folder / (shot.name + ".ppm"), Pixels(stage));
            WriteMarks(folder / (shot.name + ".txt"), stage, true);
            Write(folder / (shot.name + "-field.ppm"),
                  FieldPicture(stage, shot, folder / (shot.name + "-field.txt")));
        }
    };
    const auto outcome = testing::PlaySolution(game, SolutionOf(play), options);
    if (!play.solution && !outcome.cleared) {
        throw std::runtime_error("tutorial stage " + std::to_string(play.stage) + " was not cleared");
    }
    for (std::size_t i = 0; i < play.shots.size() && every == 0; ++i) {
        if (!taken[i]) {
            throw std::runtime_error("the moment of " + play.shots[i].name + " never came");
        }
    }
}

// The pause over tutorial stage 4's field, its cursor on Retry.
void TakePause(const std::filesystem::path& folder) {
    testing::GameDriver game({.backend = gpu::BackendKind::OpenGL, .width = kWidth, .height = kHeight});
    const auto scene = game.StartGame();
    scene->Mode = GameMode::TutorialMode;
    QueueEvent(0.0f, nullptr, scene, MessageWithStage(SceneMessage::ToGame, 4));
    game.Run(1);
    const auto stage = [&] { return std::dynamic_pointer_cast<GameStage>(scene->GetActiveStage()); };
    // The pages are turned as they come; then the field settles.
    for (int frame = 0; frame < 600 && stage() && !stage()->IsControlEnabled(); ++frame) {
        game.Press(frame % 20 == 0 ? platform::PadButton::A : 0, game.GetFrame() + 1);
        game.Run(1);
    }
    if (!stage() || !stage()->IsControlEnabled()) {
        throw std::runtime_error("tutorial stage 4's pages did not close");
    }
    game.Run(60);
    game.Press(platform::PadButton::Start, game.GetFrame() + 1);
    game.Run(40);
    game.Stick(0, platform::StickMin, game.GetFrame() + 1);
    game.Run(20);
    Write(folder / "tutorial4-pause.ppm", Pixels(*stage()));
}

void Run(const std::filesystem::path& folder, int every, unsigned only) {
    std::filesystem::create_directories(folder);
    for (const Play& play : Plays()) {
        if (only == 0 || (play.stage == only && !play.solution)) {
            TakePictures(folder, play, every);
        }
    }
    if (every == 0) {
        TakePause(folder);
    }
}

} // namespace
} // namespace tessera

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 5 && std::string(argv[2]) == "--every")) {
        std::cerr << "usage: tutorial_pictures OUT_FOLDER [--every N STAGE]\n";
        return 2;
    }
    const int every = argc == 5 ? std::atoi(argv[3]) : 0;
    const unsigned only = argc == 5 ? static_cast<unsigned>(std::atoi(argv[4])) : 0u;
    try {
        tessera::Run(std::filesystem::absolute(argv[1]), every, only);
        return 0;
    } catch (const tessera::BaseException& e) {
        std::cerr << "tutorial_pictures: " << tessera::platform::WideToUtf8(e.GetText()) << "\n";
    } catch (const tessera::BaseMBException& e) {
        std::cerr << "tutorial_pictures: " << e.GetText() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "tutorial_pictures: " << e.what() << "\n";
    }
    return 1;
}
