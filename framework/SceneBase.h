#pragma once
// The base of the game's scene as the application and the run loop reach it: the object hooks
// BeforeCreate, Create and HandleEvent (from Object) and the per-frame update and draw.
// Only what the run loop needs stands here so far; the stage and event handling join it.

#include "framework/Object.h"

namespace tessera {

class SceneBase : public Object {
public:
    SceneBase() = default;
    ~SceneBase() override = default;

    virtual void UpdateScene() {}
    virtual void DrawScene() {}
};

} // namespace tessera
