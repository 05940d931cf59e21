#pragma once
// The 3-D scene that every screen outside play starts with (title, menu, pause, game over, result,
// stage select): one view over the whole window, a fixed camera and light, and the sky around the
// origin. Each screen calls CreateView, then CreateBackGround, from its Create, right after
// registering its resources and before making any other object.

#include <memory>
#include <vector>

namespace tessera {

class Scene;
class Stage;

// A file a screen registers: its key and its path below the media folder.
struct ScreenResource {
    const wchar_t* key;
    const wchar_t* path;
};

// Registers the files in order through the App's media prefix: keys ending in "_WAV" as sounds,
// the others as textures (type "WIC"). The first registration of a key in a run wins, and a new
// one loads its file at once, so a missing file throws.
void RegisterScreenResources(const std::vector<ScreenResource>& resources);

// The stage's render targets and its one view: viewport the App's window size, a dark blue
// background, a camera looking from (0, 2, -5) at the origin, one light along (1, -1, 1).
void CreateView(Stage& stage);
// The sky sphere of scale 100 around the origin, a quarter turn about the vertical axis.
void CreateBackGround(Stage& stage);

// The trial run has five stages.
inline constexpr unsigned LastTrialStage = 5;

// The caption over the stage number on the opening and result screens, by the mode of the run:
// the stage caption (with the number) while a later stage file exists in arcade and select runs and
// before the last trial stage, the final-stage caption (without it) at the end of the run, and none
// in the tutorial or a mode the menu never writes.
enum class StageCaption { Stage, Final, None };
StageCaption CaptionOfStage(unsigned stage);

// The game's scene, which keeps the mode, score and stage table the screens read. Throws
// BaseException when the App's scene is of another kind.
std::shared_ptr<Scene> GetGameScene();

} // namespace tessera
