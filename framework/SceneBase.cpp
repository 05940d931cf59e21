/*
 * Implements the scene. Its constructor registers the primitive meshes under fixed keys with the
 * application, and BeforeCreate makes the event dispatcher once the scene is shared. Each frame,
 * UpdateScene delivers queued events before updating the stage, and DrawScene draws it.
 * ResetActiveStage in the header reaches SetActiveStage here, and a type that is not a stage ends
 * in ThrowNotAStage.
 */
#include "framework/SceneBase.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/GameObject.h"
#include "framework/Stage.h"
#include "render/MeshResource.h"
#include "platform/TextConv.h"

namespace tessera {

// Declared in this order so that the dispatcher goes before the stage.
struct SceneBase::Impl {
    std::shared_ptr<Stage> m_ActiveStage{};
    std::shared_ptr<EventDispatcher> m_EventDispatcher{};
};

// Needs the application to exist already; each scene constructed registers the same eleven keys
// again.
SceneBase::SceneBase() : pImpl(std::make_unique<Impl>()) {
    // The primitive shapes that stages and the collision debug drawing reach by key.
    App* const app = App::GetApp();
    app->RegisterResource(L"DEFAULT_SQUARE", CommonMeshResource::CreateSquare(false));
    app->RegisterResource(L"DEFAULT_CUBE", CommonMeshResource::CreateCube());
    app->RegisterResource(L"DEFAULT_SPHERE", CommonMeshResource::CreateSphere());
    app->RegisterResource(L"DEFAULT_CAPSULE", CommonMeshResource::CreateCapsule());
    app->RegisterResource(L"DEFAULT_CYLINDER", CommonMeshResource::CreateCylinder());
    app->RegisterResource(L"DEFAULT_CONE", CommonMeshResource::CreateCone());
    app->RegisterResource(L"DEFAULT_TORUS", CommonMeshResource::CreateTorus());
    app->RegisterResource(L"DEFAULT_TETRAHEDRON", CommonMeshResource::CreateTetrahedron());
    app->RegisterResource(L"DEFAULT_OCTAHEDRON", CommonMeshResource::CreateOctahedron());
    app->RegisterResource(L"DEFAULT_DODECAHEDRON", CommonMeshResource::CreateDodecahedron());
    app->RegisterResource(L"DEFAULT_ICOSAHEDRON", CommonMeshResource::CreateIcosahedron());
}

SceneBase::~SceneBase() = default;

void SceneBase::BeforeCreate() {
    // Not in the constructor: GetThis needs the scene to be owned by a shared pointer, which
    // CreateObject sets up before calling this.
    pImpl->m_EventDispatcher = std::make_shared<EventDispatcher>(GetThis<SceneBase>());
}

void SceneBase::UpdateScene() {
    // With no stage, queued events also stay queued until one is set.
    if (!pImpl->m_ActiveStage) {
        return;
    }
    // Held for the walk: a handler may replace the dispatcher's owner's stage, not the dispatcher.
    const auto dispatcher = pImpl->m_EventDispatcher;
    if (dispatcher) {
        dispatcher->DispatchQueuedEvents();
    }
    // Read again: a delivered event may have switched the stage.
    if (const auto stage = pImpl->m_ActiveStage) {
        stage->UpdateStage();
    }
}

void SceneBase::DrawScene() {
    // The copy keeps the stage alive for the whole draw.
    if (const auto stage = pImpl->m_ActiveStage) {
        stage->DrawStage();
    }
}

std::shared_ptr<Stage> SceneBase::GetActiveStage() const {
    if (!pImpl->m_ActiveStage) {
        throw BaseException(L"アクティブなステージがありません", L"if(!m_ActiveStage.get())",
                            L"SceneBase::GetActiveStage()");
    }
    return pImpl->m_ActiveStage;
}

std::shared_ptr<EventDispatcher> SceneBase::GetEventDispatcher() const {
    return pImpl->m_EventDispatcher;
}

void SceneBase::SetActiveStage(const std::shared_ptr<Stage>& stage) {
    // Drops this scene's reference to the old stage, which is destroyed here if nothing else holds
    // it.
    pImpl->m_ActiveStage = stage;
}

void SceneBase::ThrowNotAStage(const std::type_info& type) {
    throw BaseMBException(platform::WideToSjis(L"以下はStageに型キャストできません。"),
                          GameObject::ReadableTypeName(type), "SceneBase::ResetActiveStage<T>()");
}

} // namespace tessera
