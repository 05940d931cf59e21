/*
 * Animates the goal's cylinder marker. The constructor sets its size, texture and draw layer, and
 * Update chooses its colour and turn each frame from the GameStage's phase.
 */
#include "game/AuraVertexCylinder.h"

#include "framework/App.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"

namespace tessera {

AuraVertexCylinder::AuraVertexCylinder(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : VertexCylinder(stage, Vector3(1.5f, 1.0f, 1.5f), Vector3(0.0f, 0.0f, 0.0f), position) {
    SetTexture(L"AURA_TX");
    SetDrawLayer(1);
}

AuraVertexCylinder::~AuraVertexCylinder() = default;

void AuraVertexCylinder::Update() {
    const float dt = App::GetApp()->GetFrameSeconds();
    const auto transform = GetComponent<Transform>();
    Quat4 turned = transform->GetQuaternion();
    // At dt = 0.016 this adds 0.048 radians about y.
    turned.Multiply(Quat4::FromEulerAngles(Vector3(0.0f, 3.0f * dt, 0.0f)));
    // Normalising keeps the repeated products at unit length.
    turned.Normalize();
    // A stage that is not a GameStage takes the grey branch.
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    if (stage && stage->GetStateName() == PhaseName::ExecutionPhaseState) {
        Color = ColorRGBA(0.7f, 0.1f, 0.1f, 0.5f);
        // The turn is applied only here, so the cylinder resumes from its last angle.
        transform->SetRotation(turned);
    } else {
        Color = ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f);
    }
}

} // namespace tessera
