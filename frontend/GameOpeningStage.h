#pragma once
// The stage opening screen: the stage's field, built from the same stage file as the play, under a
// camera that circles it, with the stage caption and number (or the final-stage caption) and a
// prompt for A. A starts the play of the stage; LB hides the caption and the prompt so the field
// can be looked at, RB shows them again. It is a play stage without phases: the field's objects
// see no phase name ("hoge") and behave as they do outside every phase, and there is no fade, HUD,
// pause or tutorial. Its music stops with it, in the play stage's release.

#include "game/GameStage.h"

namespace tessera {

class GameOpeningStage : public GameStage {
public:
    // Stage 1.
    GameOpeningStage();
    explicit GameOpeningStage(unsigned stageNumber);

    void Create() override;
    // The stage digits, then A, LB and RB (each on the frame it goes down, all in one frame).
    void Update() override;

    // A black view whose camera the rig around the field moves.
    void CreateView();
    // The prompt and the caption of the mode, in the group "Sprites".
    void CreateSprites();
    // "StageNumber_01" and "StageNumber_10", shown only under the stage caption.
    void CreateStageNumber();
};

} // namespace tessera
