/*
 * Tests the scene base on a headless game. Making a scene registers the built-in meshes under
 * fixed keys, so a second scene in the same run collides on them. With no active stage, the getter
 * throws, and a frame neither updates, draws nor delivers the event queued for a stage. A
 * replacement stage is built while the old one is still active. Asking for a non-stage type throws
 * the narrow-text exception and keeps the current stage. Releasing the scene and the app frees its
 * dispatcher and stage.
 */
#include "framework/SceneBase.h"

#include "render/MeshResource.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

using testing::LogStage;

class SceneBaseTest : public testing::SceneTest {};

// Notes which stage the scene called active while this one was being made.
class WatchingStage : public LogStage {
public:
    // The base Create runs first so the render targets exist; the active stage is read during
    // creation, before the scene switches to this one.
    void Create() override {
        LogStage::Create();
        m_SeenActive = App::GetApp()->GetSceneBase()->GetActiveStage();
    }
    std::shared_ptr<Stage> m_SeenActive{};
};

class PlainObject : public Object {};

TEST_F(SceneBaseTest, DefaultMeshesAreRegistered) {
    for (const wchar_t* key : {L"DEFAULT_SQUARE", L"DEFAULT_CUBE", L"DEFAULT_SPHERE", L"DEFAULT_CAPSULE",
                               L"DEFAULT_CYLINDER", L"DEFAULT_CONE", L"DEFAULT_TORUS", L"DEFAULT_TETRAHEDRON",
                               L"DEFAULT_OCTAHEDRON", L"DEFAULT_DODECAHEDRON", L"DEFAULT_ICOSAHEDRON"}) {
        EXPECT_TRUE(App::GetApp()->GetResource<MeshResource>(key)) << platform::WideToUtf8(key);
    }
    // A second scene of the run finds the keys taken.
    try {
        App::GetApp()->AddScene<testing::TestScene>();
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        // Only the colliding key's presence in the text is checked.
        EXPECT_NE(e.GetText().find(L"DEFAULT_SQUARE"), std::wstring::npos);
    }
}

TEST_F(SceneBaseTest, NoActiveStageThrowsAndTheFrameDoesNothing) {
    try {
        m_Scene->GetActiveStage();
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        EXPECT_EQ(
            e.GetText(),
            L"アクティブなステージがありません\r\nif(!m_ActiveStage.get())\r\nSceneBase::GetActiveStage()");
    }
    // Events wait for a stage.
    auto receiver = CreateObject<testing::LogObject>(nullptr, m_Log, L"r");
    QueueEvent(0.0f, nullptr, receiver, L"Waiting");
    Frame();
    m_Scene->DrawScene();
    EXPECT_TRUE(m_Log->empty());
    // The event stays queued rather than being dropped.
    EXPECT_EQ(m_Scene->GetEventDispatcher()->GetQueuedCount(), 1u);
}

TEST_F(SceneBaseTest, NewStageIsMadeWhileTheOldOneIsActive) {
    const auto first = MakeStage();
    std::weak_ptr<Stage> firstWeak = first;
    const auto second = m_Scene->ResetActiveStage<WatchingStage>();
    EXPECT_EQ(second->m_SeenActive, first);
    EXPECT_EQ(m_Scene->GetActiveStage(), second);
    second->m_SeenActive.reset();
    // Only the test holds the old one now.
    EXPECT_EQ(firstWeak.use_count(), 1);
}

TEST_F(SceneBaseTest, ResetWithANonStageTypeThrowsTheNarrowException) {
    const auto first = MakeStage();
    try {
        m_Scene->ResetActiveStage<PlainObject>();
        FAIL() << "no exception";
    } catch (const BaseMBException& e) {
        // The class name in the text is the one this build produces for a type in an anonymous
        // namespace.
        EXPECT_EQ(e.GetText(), platform::WideToSjis(L"以下はStageに型キャストできません。") +
                                   "\r\nclass tessera::(anonymous namespace)::PlainObject\r\n"
                                   "SceneBase::ResetActiveStage<T>()");
    }
    // A failed reset leaves the previous stage active.
    EXPECT_EQ(m_Scene->GetActiveStage(), first);
}

TEST_F(SceneBaseTest, ReleasingTheSceneReleasesItsDispatcherAndStage) {
    std::weak_ptr<EventDispatcher> dispatcher = m_Scene->GetEventDispatcher();
    std::weak_ptr<Stage> stage = MakeStage();
    // The test drops its own scene pointer and deletes the app before checking that both weak
    // pointers have expired.
    m_Scene.reset();
    App::DeleteApp();
    EXPECT_TRUE(dispatcher.expired());
    EXPECT_TRUE(stage.expired());
}

} // namespace
} // namespace tessera
