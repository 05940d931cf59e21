#pragma once
// What the main ball and the alters share: the physics, sound and shadow set-up, the left stick of
// pad 0 turned into a direction seen from the camera, one steering step with the fall test, the
// rolling look, the bullet test and the respawn at the start.
//
// The stage never runs the movement step for the derived classes: their Update runs their state
// machine, and the states that may steer (the main ball running, the alter being recorded) call
// Player_Super::Update themselves. The derived classes' LateUpdate calls this one first.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>
#include <string>

namespace tessera {

class Stage;

// The stage opening screen builds the field as a picture: its balls stand still and its signs and
// rings follow the phase rules alone.
bool IsGameOpeningStage(const std::shared_ptr<Stage>& stage);

// Colour at half strength, alpha included: a player that is not the selected one.
ColorRGBA Dimmed(const ColorRGBA& color);

class Player_Super : public GameObject {
public:
    // Its sound keys.
    static constexpr const wchar_t* HitSound = L"HIT_WAV";
    static constexpr const wchar_t* FallSound = L"FALL_WAV";

    Player_Super(const std::shared_ptr<Stage>& stage, int playerId, const Vector3& startPosition);
    ~Player_Super() override;

    void Create() override;
    // One movement step: steer towards 1.5 units along the stick (or brake on the spot), then the
    // fall test.
    void Update() override;
    // Rolling, the collider switched back on and the bullet test.
    void LateUpdate() override;
    // A pending respawn.
    void FinalUpdate() override;
    // "Respawn".
    void HandleEvent(const std::shared_ptr<Event>& event) override;

    // The unit direction of pad 0's left stick as seen from the main camera, flat, or zero when the
    // stick is centred or the pad is not there.
    Vector3 GetMoveVector() const;
    // Puts the stage into its failed phase and throws sparks at the ball.
    void StartFailure();

    int GetPlayerId() const { return PlayerId; }
    const Vector3& GetStartPosition() const { return StartPosition; }

    // 0 for the main ball, 1.. for the alters in file order.
    int PlayerId = 0;
    Vector3 StartPosition{};
    // Distance of the steering target ahead of the ball; the top speed is four times it.
    float MoveSpeed = 1.5f;
    // Diameter, and so the uniform scale.
    float BodySize = 0.75f;
    // The phase as an alter last saw it.
    std::wstring LastPhaseName{};
    // Back to the start at the end of this frame.
    bool RespawnRequest = false;
    ColorRGBA Color{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace tessera
