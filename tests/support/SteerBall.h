#pragma once
// Steering a player ball to a point from a test, the way a player does it with pad 0's left stick.
//
// The ball heads where the stick points as the game camera sees it. With e the flat direction from
// the camera's eye to the ball and (LX, LY) the stick (LY positive up), the ball heads at the angle
//     atan2(e.z, e.x) + atan2(-LX, LY)
// in the x-z plane: stick up (keyboard W) away from the camera, right (D) to its right. Any stick
// outside the dead zone (7849 on both axes) is a full push: the ball seeks a point 1.5 units ahead
// and tops out at 6 units a second; a centred stick brakes it. So, to head along a flat direction
// d, take t = atan2(d.z, d.x) - atan2(e.z, e.x) and hold LX = -sin(t), LY = cos(t), scaled to
// 32767. The ball steers only when its state lets it (the main ball in the execution phase, an
// alter while it is recorded) and while the stage's control is on (not under a phase banner).
//
//   const StickPush push = StickTowards(*stage, *ball, point);  // the stick for this frame
//   game.Stick(push.x, push.y, game.GetFrame() + 1);
//   game.Run(1);
//   SteerTo(game, *ball, point);   // or: frames of that until the ball is near the point
//
// SteerTo looks again every frame (the camera follows the ball and turns with it) and leaves the
// stick centred afterwards, so the ball brakes from the next frame on.

#include "framework/GameObject.h"
#include "framework/Stage.h"
#include "render/Camera.h"
#include "tests/support/GameDriver.h"

#include <cmath>
#include <cstdint>

namespace tessera::testing {

struct StickPush {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// The flat distance from the ball to the point.
inline float FlatDistance(const GameObject& ball, const Vector3& point) {
    const Vector3 at = ball.GetComponent<Transform>()->GetPosition();
    return std::hypot(point.x - at.x, point.z - at.z);
}

// The full push of the left stick that heads the ball at the point (height ignored), as the
// stage's main camera sees it now; centred when the ball is over the point.
inline StickPush StickTowards(const Stage& stage, const GameObject& ball, const Vector3& point) {
    const Vector3 at = ball.GetComponent<Transform>()->GetPosition();
    const Vector3 eye = stage.GetMainCamera()->GetEye();
    const float dx = point.x - at.x;
    const float dz = point.z - at.z;
    if (dx == 0.0f && dz == 0.0f) {
        return {};
    }
    const float turn = std::atan2(dz, dx) - std::atan2(at.z - eye.z, at.x - eye.x);
    return {static_cast<std::int16_t>(std::lround(-std::sin(turn) * 32767.0f)),
            static_cast<std::int16_t>(std::lround(std::cos(turn) * 32767.0f))};
}

// Runs frames with the stick towards the point until the ball is within `near` of it (height
// ignored): the frames taken, or -1 when `limit` frames did not bring it there.
inline int SteerTo(GameDriver& game, const GameObject& ball, const Vector3& point, float near = 0.2f,
                   int limit = 600) {
    const auto stage = ball.GetStage();
    for (int frames = 0; frames < limit; ++frames) {
        if (FlatDistance(ball, point) <= near) {
            return frames;
        }
        const StickPush push = StickTowards(*stage, ball, point);
        game.Stick(push.x, push.y, game.GetFrame() + 1);
        game.Run(1);
    }
    return FlatDistance(ball, point) <= near ? limit : -1;
}

} // namespace tessera::testing
