#include "game/Bullet.h"

#include "framework/FrameTime.h"
#include "framework/Stage.h"
#include "game/GameStage.h"
#include "physics/CollisionSphere.h"
#include "render/BasicPNTDraw.h"
#include "render/Shadowmap.h"

namespace tessera {

struct Bullet::Impl {
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Velocity = Vector3(0.0f, 0.0f, 0.0f);
    float m_LifeTime = 3.0f;
    float m_Age = 0.0f;
    bool m_Ended = false;
};

Bullet::Bullet(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& velocity)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
    pImpl->m_Velocity = velocity;
}

Bullet::~Bullet() = default;

void Bullet::Create() {
    pImpl->m_Position.y += 0.125f;
    const auto transform = GetComponent<Transform>();
    transform->SetPosition(pImpl->m_Position);
    transform->SetScale(Vector3(0.25f, 0.25f, 0.25f));
    AddComponent<Rigidbody>()->SetMass(0.0625f);
    AddComponent<CollisionSphere>();
    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_SPHERE");
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_SPHERE");
    draw->SetTextureResource(L"GRAY_TX");
    draw->SetReceiveShadow(true);
    draw->SetDiffuse(ColorRGBA(0.7f, 0.7f, 0.7f, 0.5f));
    // From here on a step per frame: the stage runs at a fixed 60 updates a second.
    pImpl->m_Velocity /= 60.0f;
}

void Bullet::Update() {
    const auto transform = GetComponent<Transform>();
    transform->SetPosition(transform->GetPosition() + pImpl->m_Velocity);
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    if (stage && stage->GetStateName() != stage->GetPreviousStateName()) {
        End();
    }
    if (pImpl->m_Age > pImpl->m_LifeTime) {
        End();
    }
    pImpl->m_Age += FrameTime::FixedStep;
}

void Bullet::LateUpdate() {
    if (GetComponent<Collision>()->GetHitObject()) {
        End();
    }
}

const Vector3& Bullet::GetPosition() const {
    return pImpl->m_Position;
}

const Vector3& Bullet::GetVelocity() const {
    return pImpl->m_Velocity;
}

float Bullet::GetLifeTime() const {
    return pImpl->m_LifeTime;
}

float Bullet::GetAge() const {
    return pImpl->m_Age;
}

void Bullet::End() {
    SetUpdateEnabled(false);
    SetDrawEnabled(false);
    if (pImpl->m_Ended) {
        return;
    }
    pImpl->m_Ended = true;
    // Left in the stage, every ended bullet would cost every pass a flag test for the rest of the
    // stage; removal after the frame keeps the other objects' order, which the pair loop follows.
    if (const auto stage = GetStage()) {
        stage->RemoveGameObject(GetThis<GameObject>());
    }
}

} // namespace tessera
