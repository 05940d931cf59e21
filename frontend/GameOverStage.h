#pragma once
// The screen the scene builds on "ToGameOver": a heading and two hints over the sky. A plays the
// stage again ("ToGame," and the stage number, silently); START plays the confirm sound and goes
// to the title. Each acts on the frame its button goes down; when both go down in one frame A
// acts and START is let go, as two scene messages in one frame would build the play stage only to
// drop it at once. No screen of the game posts "ToGameOver"; the play stage restarts a failed
// attempt itself.

#include "framework/Stage.h"

namespace tessera {

class GameOverStage : public Stage {
public:
    // Stage 0, which names no stage: A then leads to the title through the scene.
    GameOverStage();
    explicit GameOverStage(unsigned stageNumber);
    ~GameOverStage() override;

    void CreateResources();
    void Create() override;
    void Update() override;

    unsigned GetStageNumber() const;

private:
    unsigned m_StageNumber = 0;
};

} // namespace tessera
