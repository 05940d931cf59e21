/*
 * Builds the textured sky sphere. The constructor only stores the scale, rotation and position.
 * Create applies them to the transform, then adds a looping half-turn rotation and the sphere's
 * draw component.
 */
#include "game/BackGround.h"

#include "framework/Action.h"
#include "framework/Transform.h"
#include "render/BasicPNTDraw.h"

namespace tessera {

namespace {

// Seconds for one rotate-by of kPi radians about y, so a full turn takes 40 s.
const float HalfTurnSeconds = 20.0f;

} // namespace

struct BackGround::Impl {
    Vector3 m_Scale{};
    Vector3 m_Rotation{};
    Vector3 m_Position{};
};

BackGround::BackGround(const std::shared_ptr<Stage>& stage, const Vector3& scale, const Vector3& rotation,
                       const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Scale = scale;
    pImpl->m_Rotation = rotation;
    pImpl->m_Position = position;
}

BackGround::~BackGround() = default;

void BackGround::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position);

    SetAlphaEnabled(true);
    SetDrawLayer(-1);

    const auto action = AddComponent<Action>();
    action->AddRotateBy(HalfTurnSeconds, Vector3(0.0f, kPi, 0.0f));
    action->SetLooped(true);
    action->Start();

    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_SPHERE");
    draw->SetTextureResource(L"BACKGROUND_TX");
    // The sky takes no shadows from the objects inside it.
    draw->SetReceiveShadow(false);
}

} // namespace tessera
