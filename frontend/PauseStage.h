#pragma once
// The screen the scene builds on "ToPause": a heading, the pictures of two choices and the pause
// cursor over the sky. A plays the confirm sound and acts on the cursor's entry: "Retry" goes to
// the title, "StartBack" plays the stage again, "Resume" changes nothing. No screen of the game
// posts "ToPause"; the play stage pauses with its own overlay.

#include "framework/Stage.h"

namespace tessera {

class PauseStage : public Stage {
public:
    // Stage 0, which names no stage: "StartBack" then leads to the title through the scene.
    PauseStage();
    explicit PauseStage(unsigned stageNumber);
    ~PauseStage() override;

    void CreateResources();
    void Create() override;
    void Update() override;

    unsigned GetStageNumber() const;

private:
    unsigned m_StageNumber = 0;
};

} // namespace tessera
