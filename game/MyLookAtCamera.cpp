#include "game/MyLookAtCamera.h"

#include "framework/App.h"
#include "framework/GameObject.h"

#include <algorithm>

namespace tessera {

void MyLookAtCamera::Update() {
    const auto app = App::GetApp();
    const float dt = app->GetFrameSeconds();
    const GamepadState pad = app->GetInputState().GetGamepads()[0];
    if (!pad.bConnected) {
        Camera::Update();
        return;
    }
    Vector3 at = GetAt();
    Vector3 eye = GetEye();

    // Follow; the eye keeps its offset from the point looked at. Without a target both stay.
    if (const auto target = GetTargetObject()) {
        const Vector3 p = target->GetComponent<Transform>()->GetPosition();
        const float h = std::clamp(GetToTargetLerp(), 0.0f, 1.0f);
        const Vector3 newAt = p * h + at * (1.0f - h);
        eye = newAt - (at - eye);
        at = newAt;
    }

    // Zoom by the held d-pad; a step past a limit is taken back.
    const Vector3 step = (at - eye).Normalized() * dt * ZoomSpeed;
    if (pad.wButtons & platform::PadButton::DpadDown) {
        eye -= step;
        if ((at - eye).Length() > GetFar() * 0.05f) {
            eye += step;
        }
    }
    if (pad.wButtons & platform::PadButton::DpadUp) {
        eye += step;
        if ((at - eye).Length() < GetNear() * 2.0f) {
            eye -= step;
        }
    }

    // Orbit. Near a pole (more than about 54.7 degrees up or down) a push further towards it is
    // refused and a push back turns by pitch alone.
    const Vector3 arm = eye - at;
    const float yaw = pad.fThumbRX != 0.0f ? pad.fThumbRX * dt * -OrbitSpeed : 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    if (pad.fThumbRY != 0.0f) {
        pitch = pad.fThumbRY * dt * OrbitSpeed;
        roll = pitch;
        if (arm.y * arm.y * 0.5f > arm.x * arm.x + arm.z * arm.z) {
            roll = 0.0f;
            if ((pad.fThumbRY > 0.0f && arm.y > 0.0f) || (pad.fThumbRY < 0.0f && arm.y < 0.0f)) {
                pitch = 0.0f;
            }
        }
    }
    if (arm.z > 0.0f) {
        pitch = -pitch;
    }
    if (arm.x < 0.0f) {
        roll = -roll;
    }
    Quat4 turn = Quat4::FromEulerAngles(Vector3(pitch, yaw, roll));
    turn.Normalize();
    Matrix4 swing;
    swing.ScaleTranslateRotate(Vector3(1.0f, 1.0f, 1.0f), arm, turn);
    Matrix4 toAt;
    toAt.MakeTranslation(at);
    eye = (swing * toAt).GetTranslation();

    SetEye(eye);
    SetAt(at);
    Camera::Update();
}

} // namespace tessera
