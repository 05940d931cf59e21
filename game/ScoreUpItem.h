#pragma once
// A score item: the collectible of a stage. It stands still and dim until the first execution
// phase, is lit yellow and turns half a turn a second while the phase lasts, and keeps turning,
// dimmed, afterwards. Whatever collider touches it collects it, in any phase: sparks, a rising
// score sprite, "SCOREUP_WAV", one more collected item in the scene, and the item leaves play until
// a failed attempt brings every item back.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "framework/StateMachine.h"

#include <memory>

namespace tessera {

class Stage;

class ScoreUpItem : public GameObject {
public:
    ScoreUpItem(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~ScoreUpItem() override;

    void Create() override;
    // The look by phase.
    void Update() override;
    // The pick-up.
    void LateUpdate() override;
    // "Respawn" puts the item back in play.
    void HandleEvent(const std::shared_ptr<Event>& event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
