#pragma once
// The game's one scene. For now it only stands in the run loop: no stage is active yet, so its
// update and draw do nothing. The title and the stage flow come with the front end.

#include "framework/SceneBase.h"

namespace tessera {

class Scene : public SceneBase {
public:
    Scene();
    ~Scene() override;

    void Create() override;
};

} // namespace tessera
