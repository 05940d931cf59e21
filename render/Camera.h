#pragma once
// Where a view looks from and how it projects. Once per frame the camera rebuilds a left-handed
// view matrix and a perspective or orthographic projection from its fields; until then both
// are the identity. A camera object, when set and alive, lends its world position as the eye.

#include "framework/Component.h"
#include "framework/MathTypes.h"
#include "platform/gpu/GpuTypes.h"

#include <memory>

namespace tessera {

class GameObject;

class Camera : public Object, public ShapeInterface {
public:
    // Width, height and aspect follow the application's client size.
    Camera();
    ~Camera() override;

    const Vector3& GetEye() const;
    void SetEye(const Vector3& eye);
    const Vector3& GetAt() const;
    void SetAt(const Vector3& at);
    const Vector3& GetUp() const;
    void SetUp(const Vector3& up);
    bool IsPerspective() const;
    void SetPerspective(bool perspective);
    // Vertical, in radians.
    float GetFovY() const;
    void SetFovY(float fovY);
    float GetAspect() const;
    void SetAspect(float aspect);
    // The orthographic view's size.
    float GetWidth() const;
    void SetWidth(float width);
    float GetHeight() const;
    void SetHeight(float height);
    float GetNear() const;
    void SetNear(float nearZ);
    float GetFar() const;
    void SetFar(float farZ);
    // Empty when none is set or it has gone.
    std::shared_ptr<GameObject> GetCameraObject() const;
    void SetCameraObject(const std::shared_ptr<GameObject>& cameraObject);

    const gpu::Viewport& GetViewport() const;
    // Also makes the width and height the viewport's and the aspect their ratio.
    void SetViewport(const gpu::Viewport& viewport);

    const Matrix4& GetViewMatrix() const;
    const Matrix4& GetProjMatrix() const;

    // Rebuilds both matrices.
    void Update() override;
    void LateUpdate() override {}
    void FinalUpdate() override {}
    void Draw() override {}

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// Follows a target object and is steered by pad 0: the d-pad zooms along the line of sight,
// the right stick orbits the eye about the point looked at.
class LookAtCamera : public Camera {
public:
    LookAtCamera();
    ~LookAtCamera() override;

    // Empty when none is set or it has gone.
    std::shared_ptr<GameObject> GetTargetObject() const;
    void SetTargetObject(const std::shared_ptr<GameObject>& target);
    // How much of the way to the target the point looked at closes per frame: 0 stays, 1 jumps.
    float GetToTargetLerp() const;
    void SetToTargetLerp(float factor);

    // Follows, zooms and orbits (only while pad 0 is connected), then rebuilds the matrices.
    void Update() override;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
