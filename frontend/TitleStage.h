#pragma once
// The first screen of every run, and where "ToTitle" leads: the sky, the title picture and a
// blinking prompt over the title music. Once the screen has cleared from black, any button newly
// pressed on pad 0 plays the confirm sound, speeds the prompt's blink up and darkens the screen;
// in the frame it is black the title asks the scene for the mode menu.
//
// Being always first, its registration puts the sounds every later screen shares (confirm, cursor,
// the play stage's music) into the registry.

#include "framework/Stage.h"

namespace tessera {

class TitleStage : public Stage {
public:
    TitleStage();
    // Stops the title music, which the sound component would leave playing.
    ~TitleStage() override;

    void CreateResources();
    void Create() override;
    void Update() override;
};

} // namespace tessera
