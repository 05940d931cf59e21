#include "game/ScoreUpItem.h"

#include "framework/Action.h"
#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Stage.h"
#include "frontend/Scene.h"
#include "game/Bullet.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/MultiSpark.h"
#include "game/ScorePointEffect.h"
#include "physics/CollisionSphere.h"
#include "render/BasicPNTDraw.h"
#include "render/Shadowmap.h"

namespace tessera {

namespace {

template <typename T> std::shared_ptr<T> FindShared(const Stage& stage, const wchar_t* key) {
    return std::dynamic_pointer_cast<T>(stage.GetSharedGameObject(key, false));
}

} // namespace

struct ScoreUpItem::Impl {
    // No event state is registered; events pass through it for form's sake.
    std::shared_ptr<EventMachine<ScoreUpItem>> m_EventMachine{};
    Vector3 m_Scale = Vector3(0.5f, 0.5f, 0.5f);
    Vector3 m_Rotation = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 m_Position = Vector3(0.0f, 0.0f, 0.0f);
};

ScoreUpItem::ScoreUpItem(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
}

ScoreUpItem::~ScoreUpItem() = default;

void ScoreUpItem::Create() {
    const auto transform = GetComponent<Transform>();
    transform->SetScale(pImpl->m_Scale);
    transform->SetRotation(Quat4::FromEulerAngles(pImpl->m_Rotation));
    transform->SetPosition(pImpl->m_Position);
    AddComponent<Rigidbody>();
    // Nothing bounces off an item.
    AddComponent<CollisionSphere>()->SetCollisionResponse(false);
    const auto turn = AddComponent<Action>();
    turn->AddRotateBy(1.0f, Vector3(0.0f, kPi, 0.0f));
    turn->SetLooped(true);
    AddComponent<Shadowmap>()->SetMeshResource(L"DEFAULT_OCTAHEDRON");
    const auto draw = AddComponent<BasicPNTDraw>();
    draw->SetMeshResource(L"DEFAULT_OCTAHEDRON");
    draw->SetTextureResource(L"ITEM_TX");
    AddComponent<MultiSoundEffect>()->AddAudioResource(L"SCOREUP_WAV");
    pImpl->m_EventMachine = std::make_shared<EventMachine<ScoreUpItem>>(GetThis<ScoreUpItem>());
}

void ScoreUpItem::Update() {
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    const auto draw = GetComponent<BasicPNTDraw>();
    if (stage && stage->GetStateName() == PhaseName::ExecutionPhaseState) {
        draw->SetDiffuse(ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f));
        // Restarted every frame, the turn starts from where the item stands: half a turn a second.
        const auto turn = GetComponent<Action>();
        turn->SetUpdateEnabled(true);
        turn->Start();
    } else {
        draw->SetDiffuse(ColorRGBA(0.2f, 0.2f, 0.2f, 0.1f));
    }
}

void ScoreUpItem::LateUpdate() {
    const auto collision = GetComponent<CollisionSphere>();
    const auto stage = GetStage();
    const auto hitter = collision->GetHitObject();
    if (!hitter) {
        return;
    }
    // Neither side keeps the contact: no response, no event and no standing on the item.
    if (const auto hitterCollision = hitter->GetComponent<Collision>(false)) {
        hitterCollision->SetHitObject(nullptr);
    }
    collision->SetHitObject(nullptr);
    // A bullet ends at the first thing it meets, an item too; with its contact cleared it would
    // not see the item and would fly on.
    if (const auto bullet = std::dynamic_pointer_cast<Bullet>(hitter)) {
        bullet->End();
    }
    const Vector3 position = GetComponent<Transform>()->GetPosition();
    // The stage opening screen has neither effect: a pick-up there goes without them.
    if (const auto sparks = FindShared<MultiSpark>(*stage, SharedKey::MultiSpark)) {
        sparks->InsertSpark(position);
    }
    if (const auto points = FindShared<ScorePointEffect>(*stage, SharedKey::ScorePoint)) {
        points->InsertPoint(position);
    }
    GetComponent<MultiSoundEffect>()->Start(L"SCOREUP_WAV", 0, 1.0f);
    if (const auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase())) {
        scene->ItemCount += 1;
    }
    SetUpdateEnabled(false);
    SetDrawEnabled(false);
}

void ScoreUpItem::HandleEvent(const std::shared_ptr<Event>& event) {
    pImpl->m_EventMachine->HandleEvent(event);
    if (event->m_Message == ObjectMessage::Respawn) {
        SetDrawEnabled(true);
        SetUpdateEnabled(true);
    }
}

} // namespace tessera
