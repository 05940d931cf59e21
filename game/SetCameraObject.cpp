#include "game/SetCameraObject.h"

#include "framework/MultiView.h"
#include "framework/Stage.h"
#include "render/Camera.h"

namespace tessera {

namespace {

// The main camera, or empty on a stage without a view.
std::shared_ptr<Camera> MainCameraOf(const Stage& stage) {
    const auto views = stage.GetComponent<MultiView>(false);
    return views && views->GetViewCount() > 0 ? stage.GetMainCamera() : nullptr;
}

} // namespace

SetCameraParent::SetCameraParent(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : GameObject(stage), m_Position(position) {}

SetCameraParent::~SetCameraParent() = default;

void SetCameraParent::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetPosition(m_Position);
    transform->SetScale(Vector3(0.25f, 2.25f, 0.25f));
    transform->SetOrbit(true);
}

SetCameraObject::SetCameraObject(const std::shared_ptr<Stage>& stage,
                                 const std::weak_ptr<SetCameraParent>& parent, const Vector3& centre)
    : GameObject(stage), m_Parent(parent), m_Centre(centre) {}

SetCameraObject::~SetCameraObject() = default;

void SetCameraObject::Create() {
    const auto transform = GetComponent<Transform>();
    if (const auto parent = m_Parent.lock()) {
        transform->SetParent(parent);
        m_At = parent->GetComponent<Transform>()->GetPosition();
    }
    // A world position: under the parent the Transform keeps it relative to the centre.
    transform->SetPosition(Vector3(-5.0f, m_Centre.y + 10.0f, -5.0f));
    transform->SetScale(Vector3(0.25f, 0.25f, 0.25f));
    transform->SetOrbit(true);
    if (const auto camera = MainCameraOf(*GetStage())) {
        camera->SetAt(m_At);
    }
}

void SetCameraObject::Update() {
    // With the orbit flag the turn swings the offset from the centre about it.
    const auto transform = GetComponent<Transform>();
    Quat4 rotation = transform->GetQuaternion();
    rotation.Multiply(Quat4::FromEulerAngles(Vector3(0.0f, TurnStep, 0.0f)));
    transform->SetRotation(rotation);
    if (const auto camera = MainCameraOf(*GetStage())) {
        camera->SetEye(transform->GetPosition());
        camera->SetAt(m_At);
    }
}

} // namespace tessera
