#pragma once
// The stage opening screen's camera rig: a marker at the centre of the field, and an eye object
// that circles it at a fixed height, turning by a fixed step per frame, and places the stage's main
// camera on itself, looking at the centre.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

// The centre the eye circles.
class SetCameraParent : public GameObject {
public:
    SetCameraParent(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~SetCameraParent() override;

    void Create() override;

private:
    Vector3 m_Position{};
};

class SetCameraObject : public GameObject {
public:
    // Radians the eye turns about the centre each frame.
    static constexpr float TurnStep = 0.01f;

    SetCameraObject(const std::shared_ptr<Stage>& stage, const std::weak_ptr<SetCameraParent>& parent,
                    const Vector3& centre);
    ~SetCameraObject() override;

    void Create() override;
    void Update() override;

private:
    std::weak_ptr<SetCameraParent> m_Parent{};
    Vector3 m_Centre{};
    Vector3 m_At{};
};

} // namespace tessera
