/*
 * Builds textured squares that hover over a player or alter and turn each frame to face the main
 * camera. SignSquare keeps a weak reference to its owner; once the owner is gone, Create adds no
 * draw component and Update does nothing. Update picks visibility from the owner's kind and the
 * play stage's phase, then places the square over the owner. NumberSquare runs the base Update,
 * lifts itself higher, and rewrites its own mesh's texture coordinates to show one digit cell.
 */
#include "game/SignSquare.h"

#include "framework/Event.h"
#include "framework/Stage.h"
#include "game/AlterPlayer.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/NumberSprite.h"
#include "game/Player.h"
#include "render/Camera.h"
#include "render/MeshResource.h"
#include "render/SimplePNTDraw.h"

namespace tessera {

namespace {

// The sign floats 0.75 above the owner's centre and the digit at 1.2, so the digit sits above the
// sign.
constexpr float SignHeight = 0.75f;
constexpr float DigitHeight = 1.2f;

} // namespace

// Faces along the camera's view direction, At minus Eye, so the square turns with the camera
// rather than with its owner.
Quat4 FacingTheCamera(const Stage& stage) {
    const auto camera = stage.GetMainCamera();
    Quat4 rotation;
    rotation.FacingRotation(camera->GetAt() - camera->GetEye());
    return rotation;
}

SignSquare::SignSquare(const std::shared_ptr<Stage>& stage, const std::weak_ptr<GameObject>& owner)
    : GameObject(stage), m_Owner(owner) {}

SignSquare::~SignSquare() = default;

void SignSquare::Create() {
    const auto owner = GetOwner();
    if (!owner) {
        return;
    }
    const auto ownerTransform = owner->GetComponent<Transform>();
    const auto transform = GetComponent<Transform>();
    transform->SetPosition(ownerTransform->GetPosition() + Vector3(0.0f, SignHeight, 0.0f));
    transform->SetScale(Vector3(0.4f, 0.4f, 0.4f));
    // The square takes the owner's rotation until the first Update turns it toward the camera.
    transform->SetRotation(ownerTransform->GetQuaternion());

    // The square has a mesh of its own, so rewriting a digit's texture coordinates changes no
    // other square.
    m_Mesh = CommonMeshResource::CreateSquare(true);
    const auto draw = AddComponent<SimplePNTDraw>();
    draw->SetMeshResource(m_Mesh);
    draw->SetTextureResource(L"SIGN_TX");
    SetAlphaEnabled(true);
    SetAlphaExEnabled(true);
    SetDrawLayer(1);
}

void SignSquare::HandleEvent(const std::shared_ptr<Event>& event) {
    if (event->m_Message == ObjectMessage::HitGoal) {
        SetUpdateEnabled(false);
        SetDrawEnabled(false);
    }
}

void SignSquare::Update() {
    const auto owner = GetOwner();
    if (!owner) {
        return;
    }
    const auto stage = GetStage();
    const auto game = std::dynamic_pointer_cast<GameStage>(stage);
    // Off the play stage the phase is empty, so a player's crown stays hidden there.
    const std::wstring phase = game ? game->GetStateName() : std::wstring();
    if (std::dynamic_pointer_cast<Player>(owner)) {
        GetComponent<SimplePNTDraw>()->SetTextureResource(L"CROWN_TX");
        GetComponent<Transform>()->SetScale(Vector3(0.6f, 0.6f, 0.6f));
        bool visible = phase == PhaseName::ExecutionPhaseState || phase == PhaseName::OperationPhaseState;
        // With player number 0, outside the opening stage, the crown shows in every phase except a
        // failed one.
        if (game && game->GetPlayerNumber() == 0 && !IsGameOpeningStage(stage)) {
            visible = true;
        }
        SetDrawEnabled(visible);
    } else if (const auto alter = std::dynamic_pointer_cast<AlterPlayer>(owner)) {
        const std::wstring state = alter->GetStateName();
        SetDrawEnabled(state == L"OffTimeState" || state == L"OnTimeState");
    }
    if (phase == PhaseName::StageFailed) {
        SetDrawEnabled(false);
    }
    // Placed every frame even while hidden, so it is already in position when it shows again.
    FollowOwner(*owner, SignHeight);
}

void SignSquare::FollowOwner(const GameObject& owner, float height) {
    const auto transform = GetComponent<Transform>();
    transform->SetPosition(owner.GetComponent<Transform>()->GetPosition() + Vector3(0.0f, height, 0.0f));
    transform->SetRotation(FacingTheCamera(*GetStage()));
}

NumberSquare::NumberSquare(const std::shared_ptr<Stage>& stage, const std::weak_ptr<GameObject>& owner,
                           int digit)
    : SignSquare(stage, owner), Digit(digit) {}

NumberSquare::~NumberSquare() = default;

void NumberSquare::Create() {
    SignSquare::Create();
    if (!GetOwner()) {
        return;
    }
    GetComponent<Transform>()->SetScale(Vector3(0.5f, 0.5f, 0.5f));
    const auto draw = GetComponent<SimplePNTDraw>();
    draw->SetTextureResource(L"NUMBER_TX");
    draw->SetDiffuse(ColorRGBA(2.0f, 0.0f, 0.0f, 1.0f));
    SetDrawLayer(1);
}

void NumberSquare::Update() {
    SignSquare::Update();
    const auto owner = GetOwner();
    if (!owner) {
        return;
    }
    // Overrides the base Update's placement at sign height, lifting the digit to 1.2.
    FollowOwner(*owner, DigitHeight);
    // The digit's cell of the eleven side by side; ids past 10 wrap rather than read past the
    // texture's edge.
    float u0 = 0.0f;
    float u1 = 0.0f;
    NumberSprite::CellColumns(Digit, u0, u1);
    // Each frame starts from the backup vertices, so the cell is set afresh rather than built on
    // the last frame's coordinates.
    std::vector<VertexPositionNormalTexture> vertices = GetMesh()->GetBackupVertices();
    vertices[0].textureCoordinate = TexCoord{u0, 0.0f};
    vertices[1].textureCoordinate = TexCoord{u1, 0.0f};
    vertices[2].textureCoordinate = TexCoord{u0, 1.0f};
    vertices[3].textureCoordinate = TexCoord{u1, 1.0f};
    GetMesh()->UpdateVirtexBuffer(vertices);
}

} // namespace tessera
