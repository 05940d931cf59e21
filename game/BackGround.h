#pragma once
// The sky of every screen with a 3-D scene: a large textured sphere around the camera, seen from
// inside, turning half a turn about the vertical axis every 20 seconds of measured time. It is an
// alpha object of draw layer -1, so every 3-D object of layer 0 and above is drawn over it.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

class BackGround : public GameObject {
public:
    // The rotation is the starting orientation as Euler angles in radians (x pitch, y yaw, z roll).
    BackGround(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& rotation,
               const Vector3& position);
    ~BackGround() override;

    void Create() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
