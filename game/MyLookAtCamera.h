#pragma once
// The play stage's camera: it follows whichever player made itself its target last, zooms along the
// line of sight with the d-pad and orbits with the right stick of pad 0, all by the frame time. With
// pad 0 gone it stands still, target or not.
//
// The target and the follow factor are the look-at camera's (GetTargetObject, GetToTargetLerp); only
// the way the camera moves is its own.

#include "render/Camera.h"

namespace tessera {

class MyLookAtCamera : public LookAtCamera {
public:
    // Zoom speed along the line of sight, units a second.
    static constexpr float ZoomSpeed = 20.0f;
    // Orbit speed at full tilt, radians a second.
    static constexpr float OrbitSpeed = 2.0f;

    void Update() override;
};

} // namespace tessera
