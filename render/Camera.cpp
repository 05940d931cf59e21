/*
 * Implements the scene camera and a gamepad-driven camera that follows a target. Camera stores
 * eye, at, up and projection parameters, and rebuilds its view and projection matrices only in
 * Update, so the matrix getters return the last build until Update runs again. LookAtCamera moves
 * the at point toward its target, applies zoom and orbit from the first gamepad, writes eye and at
 * back through the setters, and then always calls Camera::Update.
 */
#include "render/Camera.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "platform/Pads.h"
#include "render/Light.h"

#include <algorithm>

namespace tessera {

struct Camera::Impl {
    Vector3 m_Eye{0.0f, 10.0f, -20.0f};
    Vector3 m_At{0.0f, 0.0f, 0.0f};
    Vector3 m_Up{0.0f, 1.0f, 0.0f};
    bool m_Pers = true;
    std::weak_ptr<GameObject> m_CameraObject{};
    gpu::Viewport m_Viewport{};
    float m_FovY = 0.7853982f;
    float m_Aspect = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float m_Near = 0.5f;
    float m_Far = 1000.0f;
    Matrix4 m_ViewMatrix{};
    Matrix4 m_ProjMatrix{};

    // Starts with the game's size: for example, 1280 x 720 gives an aspect of 1.777; the viewport
    // keeps its top-left at 0 and depth 0 to 1.
    Impl() {
        const auto& app = App::GetApp();
        m_Width = static_cast<float>(app->GetGameWidth());
        m_Height = static_cast<float>(app->GetGameHeight());
        m_Aspect = m_Width / m_Height;
        m_Viewport.width = m_Width;
        m_Viewport.height = m_Height;
    }
};

Camera::Camera() : pImpl(std::make_unique<Impl>()) {}
Camera::~Camera() = default;

const Vector3& Camera::GetEye() const {
    return pImpl->m_Eye;
}
void Camera::SetEye(const Vector3& eye) {
    pImpl->m_Eye = eye;
}
const Vector3& Camera::GetAt() const {
    return pImpl->m_At;
}
void Camera::SetAt(const Vector3& at) {
    pImpl->m_At = at;
}
const Vector3& Camera::GetUp() const {
    return pImpl->m_Up;
}
void Camera::SetUp(const Vector3& up) {
    pImpl->m_Up = up;
}
bool Camera::IsPerspective() const {
    return pImpl->m_Pers;
}
void Camera::SetPerspective(bool perspective) {
    pImpl->m_Pers = perspective;
}
float Camera::GetFovY() const {
    return pImpl->m_FovY;
}
void Camera::SetFovY(float fovY) {
    pImpl->m_FovY = fovY;
}
float Camera::GetAspect() const {
    return pImpl->m_Aspect;
}
void Camera::SetAspect(float aspect) {
    pImpl->m_Aspect = aspect;
}
float Camera::GetWidth() const {
    return pImpl->m_Width;
}
void Camera::SetWidth(float width) {
    pImpl->m_Width = width;
}
float Camera::GetHeight() const {
    return pImpl->m_Height;
}
void Camera::SetHeight(float height) {
    pImpl->m_Height = height;
}
float Camera::GetNear() const {
    return pImpl->m_Near;
}
void Camera::SetNear(float nearZ) {
    pImpl->m_Near = nearZ;
}
float Camera::GetFar() const {
    return pImpl->m_Far;
}
void Camera::SetFar(float farZ) {
    pImpl->m_Far = farZ;
}
std::shared_ptr<GameObject> Camera::GetCameraObject() const {
    return pImpl->m_CameraObject.lock();
}
void Camera::SetCameraObject(const std::shared_ptr<GameObject>& cameraObject) {
    pImpl->m_CameraObject = cameraObject;
}
const gpu::Viewport& Camera::GetViewport() const {
    return pImpl->m_Viewport;
}
// Also resets width, height and aspect, so a 640 x 480 viewport sets the aspect to 1.333. SetWidth
// and SetHeight alone leave the aspect unchanged.
void Camera::SetViewport(const gpu::Viewport& viewport) {
    pImpl->m_Viewport = viewport;
    pImpl->m_Width = viewport.width;
    pImpl->m_Height = viewport.height;
    pImpl->m_Aspect = pImpl->m_Width / pImpl->m_Height;
}
// Holds the result of the last Update; before the first Update it is a default-constructed matrix.
const Matrix4& Camera::GetViewMatrix() const {
    return pImpl->m_ViewMatrix;
}
const Matrix4& Camera::GetProjMatrix() const {
    return pImpl->m_ProjMatrix;
}

void Camera::Update() {
    Vector3 eye = pImpl->m_Eye;
    // A camera object's position is used only for this view; m_Eye is not changed, and GetEye
    // still returns the stored eye.
    if (const auto cameraObject = pImpl->m_CameraObject.lock()) {
        eye = cameraObject->GetComponent<Transform>()->GetPosition();
    }
    // Looking straight along the up vector leaves the view without a sideways axis.
    const Vector3 up = SafeUpVector(pImpl->m_At - eye, pImpl->m_Up);
    pImpl->m_ViewMatrix.LookAt(eye, pImpl->m_At, up);
    if (pImpl->m_Pers) {
        pImpl->m_ProjMatrix.PerspectiveFov(pImpl->m_FovY, pImpl->m_Aspect, pImpl->m_Near, pImpl->m_Far);
    } else {
        // The orthographic volume uses the same width and height as the viewport.
        pImpl->m_ProjMatrix.Orthographic(pImpl->m_Width, pImpl->m_Height, pImpl->m_Near, pImpl->m_Far);
    }
}

struct LookAtCamera::Impl {
    std::weak_ptr<GameObject> m_TargetObject{};
    // At 1, the at point jumps to the target each update; at 0, it never moves.
    float m_ToTargetLerp = 1.0f;
};

LookAtCamera::LookAtCamera() : pImpl(std::make_unique<Impl>()) {}
LookAtCamera::~LookAtCamera() = default;

std::shared_ptr<GameObject> LookAtCamera::GetTargetObject() const {
    return pImpl->m_TargetObject.lock();
}
void LookAtCamera::SetTargetObject(const std::shared_ptr<GameObject>& target) {
    pImpl->m_TargetObject = target;
}
float LookAtCamera::GetToTargetLerp() const {
    return pImpl->m_ToTargetLerp;
}
void LookAtCamera::SetToTargetLerp(float factor) {
    pImpl->m_ToTargetLerp = factor;
}

void LookAtCamera::Update() {
    const auto& app = App::GetApp();
    const float dt = app->GetFrameSeconds();
    const GamepadState& pad = app->GetInputState().GetGamepads()[0];
    // Without gamepad 0 connected, eye and at stay as set and only the matrices are rebuilt.
    if (pad.bConnected) {
        // Follow: the eye keeps its offset from the point looked at.
        Vector3 newAt;
        if (const auto target = pImpl->m_TargetObject.lock()) {
            const Vector3 targetPosition = target->GetComponent<Transform>()->GetPosition();
            // Clamped blend: with f = 0.25, at (0, 0, 0) and target (4, 0, 0), the new at is (1,
            // 0, 0).
            const float f = std::clamp(pImpl->m_ToTargetLerp, 0.0f, 1.0f);
            newAt = targetPosition * f + GetAt() * (1.0f - f);
        }
        // The eye shifts by the same amount as the at point, so their offset is kept.
        Vector3 eye = newAt - (GetAt() - GetEye());
        const Vector3 at = newAt;

        // Zoom at 10 units a second, kept between twice the near and a tenth of the far distance.
        const Vector3 step = (at - eye).Normalized() * (dt * 10.0f);
        // Down backs away; a step that would pass a tenth of the far distance (100 units with the
        // default far of 1000) is undone.
        if (pad.wButtons & platform::PadButton::DpadDown) {
            const Vector3 before = eye;
            eye -= step;
            if ((at - eye).Length() > GetFar() * 0.1f) {
                eye = before;
            }
        }
        // Up moves closer; a step that would come within twice the near distance (1 unit with the
        // default near of 0.5) is undone.
        if (pad.wButtons & platform::PadButton::DpadUp) {
            const Vector3 before = eye;
            eye += step;
            if ((at - eye).Length() < GetNear() * 2.0f) {
                eye = before;
            }
        }

        // Orbit; the eye stays at least 0.5 high and rises at most 45 degrees over the point.
        const Vector3 arm = eye - at;
        // Right stick X turns the eye about the vertical axis, and stick Y tilts it; both scale
        // with frame time.
        const float yaw = pad.fThumbRX != 0.0f ? -(pad.fThumbRX * dt) : 0.0f;
        const float p = pad.fThumbRY != 0.0f ? pad.fThumbRY * dt : 0.0f;
        // The tilt sign flips with the side of the at point the arm lies on, so stick Y tilts the
        // same way whichever side the eye is on.
        const Vector3 angles(arm.z > 0.0f ? -p : p, yaw, arm.x < 0.0f ? -p : p);
        Quat4 rotation = Quat4::FromEulerAngles(angles);
        rotation.Normalize();
        Matrix4 swing;
        // The arm is rotated, then translated by the at point, to give the candidate eye in world
        // space.
        swing.ScaleTranslateRotate(Vector3(1.0f, 1.0f, 1.0f), arm, rotation);
        Matrix4 toAt;
        toAt.MakeTranslation(at);
        Vector3 candidate = (swing * toAt).GetTranslation();
        if (candidate.y < 0.5f) {
            candidate.y = 0.5f;
        }
        const Vector3 w = (candidate - at).Normalized();
        // The candidate is accepted only while its horizontal share is at least its vertical
        // share: w = (0.6, 0.8, 0) gives 0.36 < 0.64 and is rejected, so the eye keeps its zoomed
        // position.
        if (w.x * w.x + w.z * w.z >= w.y * w.y) {
            eye = candidate;
        }
        SetEye(eye);
        SetAt(at);
    }
    // Runs in every case, so the matrices reflect this frame's eye and at.
    Camera::Update();
}

} // namespace tessera
