#pragma once
// The mode menu the title leads to: tutorial, arcade, trial and stage select, one under the other,
// with the blinking cursor that the left stick moves. The screen clears over 51 frames; A (once no
// fade runs) plays the confirm sound, locks the cursor and darkens the screen, and in the frame it
// is black the menu asks the scene for the stage of the chosen mode and stops its music.

#include "framework/Stage.h"

namespace tessera {

class MenuStage : public Stage {
public:
    MenuStage();
    ~MenuStage() override;

    void CreateResources();
    void Create() override;
    void Update() override;
};

} // namespace tessera
