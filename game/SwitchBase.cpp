/*
 * Places a flattened black cube, 0.9 by 0.25 by 0.9, half a unit below the cell position it is
 * given, with a shadow and a textured draw and nothing else. The constructor only stores the
 * position; Create does all the setup.
 */
#include "game/SwitchBase.h"

#include "render/BasicPNTDraw.h"
#include "render/Shadowmap.h"

namespace tessera {

struct SwitchBase::Impl {
    // At 0.9 across, against the switch tile's 0.75, the plinth is the wider of the two.
    Vector3 m_Scale = Vector3(0.9f, 0.25f, 0.9f);
    Vector3 m_Rotation = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
};

SwitchBase::SwitchBase(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
}

SwitchBase::~SwitchBase() = default;

void SwitchBase::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position - Vector3(0.0f, 0.5f, 0.0f));
    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_CUBE");
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_CUBE");
    draw->SetTextureResource(L"BLOCKBLACK_TX");
}

} // namespace tessera
