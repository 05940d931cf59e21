/*
 * Drives a selection ring for one owner. Create places a square with its own mesh over the owner.
 * Each Update decides from the stage phase and the owner's kind whether a burst is wanted, and
 * lets Burst count and grow or reset it. It then moves the ring onto the owner, facing the camera.
 * RingTime and RingScale carry the burst from frame to frame.
 */
#include "game/ChangeEffect.h"

#include "framework/FrameTime.h"
#include "framework/Stage.h"
#include "game/AlterPlayer.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/Player.h"
#include "game/SignSquare.h"
#include "render/MeshResource.h"
#include "render/SimplePNTDraw.h"

namespace tessera {

ChangeEffect::ChangeEffect(const std::shared_ptr<Stage>& stage, const std::weak_ptr<GameObject>& owner)
    : GameObject(stage), m_Owner(owner) {}

ChangeEffect::~ChangeEffect() = default;

void ChangeEffect::Create() {
    // A ring whose owner is already gone gets no draw component, and Update then returns early as
    // well.
    const auto owner = m_Owner.lock();
    if (!owner) {
        return;
    }
    const auto ownerTransform = owner->GetComponent<Transform>();
    const auto transform = GetComponent<Transform>();
    transform->SetPosition(ownerTransform->GetPosition() + Vector3(0.0f, 1.0f, 0.0f));
    transform->SetScale(Vector3(2.0f, 2.0f, 2.0f));
    transform->SetRotation(ownerTransform->GetQuaternion());

    m_Mesh = CommonMeshResource::CreateSquare(true);
    const auto draw = AddComponent<SimplePNTDraw>();
    draw->SetMeshResource(m_Mesh);
    draw->SetTextureResource(L"IMPACT_TX");
    draw->SetDepthTest(false);
    SetAlphaEnabled(true);
    SetAlphaExEnabled(true);
    // Over the signs.
    SetDrawLayer(2);
}

void ChangeEffect::Update() {
    const auto owner = m_Owner.lock();
    if (!owner) {
        return;
    }
    const auto stage = GetStage();
    const auto game = std::dynamic_pointer_cast<GameStage>(stage);
    const std::wstring phase = game ? game->GetStateName() : std::wstring();
    const bool opening = IsGameOpeningStage(stage);
    if (std::dynamic_pointer_cast<Player>(owner)) {
        const bool running =
            phase == PhaseName::ExecutionPhaseState || phase == PhaseName::OperationPhaseState;
        // The main ball's ring is red and shows only for player number 0 while execution or
        // operation runs, never on the opening screen.
        Burst(!opening && game && game->GetPlayerNumber() == 0 && running, L"IMPACT_RED_TX");
    } else if (const auto alter = std::dynamic_pointer_cast<AlterPlayer>(owner)) {
        // An alter's ring runs at twice the pace: it counts here and again in its burst.
        RingTime += FrameTime::FixedStep;
        const bool selected = alter->GetStateName() != L"DifferentIDState";
        Burst(!opening && selected && phase == PhaseName::OperationPhaseState, L"IMPACT_TX");
    }

    const auto transform = GetComponent<Transform>();
    // Create set the ring one unit above the owner; from the first update it sits at the owner's
    // own position.
    transform->SetPosition(owner->GetComponent<Transform>()->GetPosition());
    transform->SetScale(RingScale);
    transform->SetRotation(FacingTheCamera(*stage));
}

void ChangeEffect::Burst(bool wanted, const wchar_t* texture) {
    if (!wanted) {
        SetDrawEnabled(false);
        // Resetting here is what lets the next wanted frame start a fresh burst.
        RingTime = 0.0f;
        RingScale = Vector3(2.0f, 2.0f, 2.0f);
        return;
    }
    const auto draw = GetComponent<SimplePNTDraw>();
    draw->SetTextureResource(texture);
    draw->SetDepthTest(false);
    RingTime += FrameTime::FixedStep;
    SetDrawEnabled(true);
    // After n frames RingTime is n steps, so x and y have grown by RingGrowth times the sum of
    // 1..n steps, while z stays 2.
    RingScale.x += RingGrowth * RingTime;
    RingScale.y += RingGrowth * RingTime;
    if (RingTime > RingLife) {
        SetDrawEnabled(false);
    }
}

} // namespace tessera
