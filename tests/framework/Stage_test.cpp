/*
 * Tests a Stage's per-frame passes, changes to its object list, shared objects and groups, and its
 * drawing, using the scene test harness. Each test builds a stage with MakeStage, adds objects
 * that write "<name>.<step>" into the shared m_Log, and runs Frame or DrawScene. It then compares
 * either that log or the device context's recorded commands with an expected sequence.
 * DrawSequence, BackgroundQuads and ColourClears reduce the command log to draw markers,
 * background colours and clear colours. Because m_Log and the context log outlive a single call,
 * tests clear them before the call they measure.
 */
#include "framework/Stage.h"

#include "framework/GameObjectGroup.h"
#include "tests/framework/SceneTestSupport.h"

#include "render/Particle.h"
#include "render/RenderTarget.h"
#include "render/ParticleManager.h"
#include "render/Shadowmap.h"
#include "render/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

namespace tessera {
namespace {

using testing::Log;
using testing::LogComponent;
using testing::LogObject;
using testing::LogStage;

// Adds to the harness a view of the shared log that leaves out drawing entries.
class StageTest : public testing::SceneTest {
protected:
    // The log without the draw steps.
    Log Updates() const {
        // Keeps the entries that contain neither ".draw" nor ".before", in their logged order. For
        // example, "a.update" and "a.late" stay, while "a.before" and "a.draw" are dropped.
        Log found;
        for (const auto& entry : *m_Log) {
            if (entry.find(L".draw") == std::wstring::npos && entry.find(L".before") == std::wstring::npos) {
                found.push_back(entry);
            }
        }
        return found;
    }
};

// In each of update, late and final, the objects run in list order before the stage. The component
// passes log only the objects.
TEST_F(StageTest, SixPassesVisitEveryObjectThenTheStage) {
    const auto stage = MakeStage();
    AddObject(stage, L"a")->AddComponent<LogComponent>();
    AddObject(stage, L"b")->AddComponent<LogComponent>();
    // Holds a's Transform so that its before-pose can be read after the frame.
    const auto before = stage->GetGameObjectVec()[0]->GetComponent<Transform>();
    // Set before the frame runs. Reading it back from GetBeforePosition afterwards shows the pose
    // was captured at the start of the frame.
    stage->GetGameObjectVec()[0]->GetComponent<Transform>()->SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    Frame();
    EXPECT_EQ(*m_Log, (Log{L"a.update", L"b.update", L"stage.update", L"a.component", L"b.component",
                           L"a.late", L"b.late", L"stage.late", L"a.componentLate", L"b.componentLate",
                           L"a.final", L"b.final", L"stage.final"}));
    // The snapshot pass ran first: the before pose is the one the frame started with.
    EXPECT_EQ(before->GetBeforePosition(), Vector3(1.0f, 2.0f, 3.0f));
}

// Each case runs on a fresh stage with one logging object "a", so the expected logs differ only by
// what prepare changes.
TEST_F(StageTest, PassesHonourTheUpdateFlagAtEachVisit) {
    struct Case {
        const char* name;
        std::function<void(LogStage&, LogObject&)> prepare;
        Log expected;
    };
    // Object off removes every "a" entry, and stage off removes only the stage's entries.
    // Switching off inside Update keeps "a.update" but drops a's later passes. Switching on in the
    // stage's late update lets "a" join the componentLate and final passes that come after it, so
    // the flag is read at each visit.
    const std::vector<Case> cases = {
        {"object off",
         [](LogStage&, LogObject& o) { o.SetUpdateEnabled(false); },
         {L"stage.update", L"stage.late", L"stage.final"}},
        {"stage off governs the stage alone",
         [](LogStage& s, LogObject&) { s.SetUpdateEnabled(false); },
         {L"a.update", L"a.component", L"a.late", L"a.componentLate", L"a.final"}},
        {"switched off in its Update",
         [](LogStage&, LogObject& o) { o.m_OnUpdate = [&o] { o.SetUpdateEnabled(false); }; },
         {L"a.update", L"stage.update", L"stage.late", L"stage.final"}},
        {"switched on by the stage's late update",
         [](LogStage& s, LogObject& o) {
             // Starts off, so "a" misses the update, component and late passes.
             o.SetUpdateEnabled(false);
             // Runs when the stage's late update logs, which comes after a's own late visit has
             // been skipped.
             s.m_OnLate = [&o] { o.SetUpdateEnabled(true); };
         },
         {L"stage.update", L"stage.late", L"a.componentLate", L"a.final", L"stage.final"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The log is shared across cases, so it is emptied before each one.
        m_Log->clear();
        const auto stage = MakeStage();
        const auto object = AddObject(stage, L"a");
        object->AddComponent<LogComponent>();
        // Runs after the component is added and before the frame, so the hooks are in place for
        // the first pass.
        each.prepare(*stage, *object);
        Frame();
        EXPECT_EQ(*m_Log, each.expected);
    }
}

// An object added during the update pass misses that pass but takes the late and final passes of
// the same frame, after the objects already listed.
TEST_F(StageTest, ObjectAddedDuringAPassJoinsTheNextPass) {
    const auto stage = MakeStage();
    const auto maker = AddObject(stage, L"maker");
    // Clears itself after adding once, so only one "late" object is made.
    maker->m_OnUpdate = [&] {
        AddObject(stage, L"late");
        maker->m_OnUpdate = nullptr;
    };
    Frame();
    EXPECT_EQ(Updates(), (Log{L"maker.update", L"stage.update", L"maker.late", L"late.late", L"stage.late",
                              L"maker.final", L"late.final", L"stage.final"}));
}

// The removal is asked for twice and for an object not held. The list ends as {a, c}, and b still
// takes every remaining pass of the frame.
TEST_F(StageTest, RemovedObjectsLeaveAfterTheLastPassAndTheRestKeepTheirOrder) {
    const auto stage = MakeStage();
    const auto a = AddObject(stage, L"a");
    const auto b = AddObject(stage, L"b");
    const auto c = AddObject(stage, L"c");
    // Asked for in a's update: b still takes every later pass of this frame.
    a->m_OnUpdate = [&] {
        stage->RemoveGameObject(b);
        // The duplicate request leaves the same outcome as a single one.
        stage->RemoveGameObject(b);
        a->m_OnUpdate = nullptr;
    };
    Frame();
    EXPECT_EQ(Updates(), (Log{L"a.update", L"b.update", L"c.update", L"stage.update", L"a.late", L"b.late",
                              L"c.late", L"stage.late", L"a.final", L"b.final", L"c.final", L"stage.final"}));
    // The survivors keep their relative order after b leaves.
    EXPECT_EQ(stage->GetGameObjectVec(), (std::vector<std::shared_ptr<GameObject>>{a, c}));
    m_Log->clear();
    // An object the stage does not hold changes nothing.
    stage->RemoveGameObject(std::make_shared<LogObject>(stage, m_Log, L"stranger"));
    Frame();
    EXPECT_EQ(Updates(), (Log{L"a.update", L"c.update", L"stage.update", L"a.late", L"c.late", L"stage.late",
                              L"a.final", L"c.final", L"stage.final"}));
    EXPECT_EQ(stage->GetGameObjectVec().size(), 2u);
}

// Makes a child from its own Create, so the child lands in the list first.
class Parent : public LogObject {
public:
    using LogObject::LogObject;
    // The child is created while the parent is still being made.
    void Create() override { GetStage()->CreateGameObject<LogObject>(m_Log, L"child"); }
};

TEST_F(StageTest, ObjectMadeInsideAnotherCreateIsAppendedBeforeIt) {
    const auto stage = MakeStage();
    // Two objects result, and the parent sits at index 1, after the child its Create made.
    const auto parent = stage->CreateGameObject<Parent>(m_Log, L"parent");
    ASSERT_EQ(stage->GetGameObjectVec().size(), 2u);
    EXPECT_EQ(stage->GetGameObjectVec()[1], parent);
    Frame();
    // List order is update order, so the child logs first.
    EXPECT_EQ(m_Log->at(0), L"child.update");
}

// "Alive" names an object kept in the stage list. "Gone" names an object held only by the local
// pointer, which is reset right after registering. The lookups with false return empty instead of
// throwing.
TEST_F(StageTest, SharedObjectsThrowOrStayQuiet) {
    const auto stage = MakeStage();
    auto object = AddObject(stage, L"a");
    // CreateObject does not add it to the stage, so resetting the local pointer releases it.
    auto loose = CreateObject<LogObject>(stage, m_Log, L"loose");
    stage->SetSharedGameObjectEx(L"Alive", object);
    stage->SetSharedGameObjectEx(L"Gone", loose);
    loose.reset();

    EXPECT_EQ(stage->GetSharedGameObject(L"Alive"), object);
    EXPECT_EQ(stage->GetSharedGameObject<LogObject>(L"Alive"), object);
    EXPECT_EQ(stage->FindSharedGameObject(L"Alive"), object);
    EXPECT_FALSE(stage->GetSharedGameObject(L"Gone", false));
    EXPECT_FALSE(stage->GetSharedGameObject(L"Absent", false));
    EXPECT_FALSE(stage->FindSharedGameObject(L"Gone"));
    // The quiet typed form: empty for an absent, gone or mistyped object.
    EXPECT_EQ(stage->GetSharedGameObject<LogObject>(L"Alive", false), object);
    EXPECT_FALSE(stage->GetSharedGameObject<LogObject>(L"Absent", false));
    EXPECT_FALSE(stage->GetSharedGameObject<LogObject>(L"Gone", false));
    // A live object that is not a LogStage gives an empty result in the quiet typed form.
    EXPECT_FALSE(stage->GetSharedGameObject<LogStage>(L"Alive", false));
    // Exact names only.
    EXPECT_FALSE(stage->FindSharedGameObject(L"alive"));

    // Pairs a call with the exact text it must throw. Each text is a message, the name and the
    // method, joined by "\r\n".
    const std::vector<std::pair<std::function<void()>, std::wstring>> failures = {
        {[&] { stage->GetSharedGameObject(L"Absent"); },
         L"オブジェクトが見つかりません\r\nAbsent\r\nStage::GetSharedGameObject()"},
        {[&] { stage->GetSharedGameObject(L"Gone"); },
         L"オブジェクトが無効です\r\nGone\r\nStage::GetSharedGameObject()"},
        {[&] { stage->GetSharedGameObject<LogStage>(L"Alive"); },
         L"オブジェクトをT型にキャストできません\r\nAlive\r\nStage::GetSharedGameObject()"},
        // Taken even though its object is gone.
        {[&] { stage->SetSharedGameObjectEx(L"Gone", object); },
         L"同名のシェアオブジェクトがあります\r\nGone\r\nStage::SetSharedGameObjectEx()"},
        {[&] { stage->GetSharedObjectGroup(L"Absent"); },
         L"オブジェクトが見つかりません\r\nAbsent\r\nStage::GetSharedObjectGroup() const"},
    };
    // A call that returns records a failure and the loop goes on, so every entry is checked.
    for (const auto& [call, text] : failures) {
        try {
            call();
            // The expected text is converted to UTF-8 for gtest's message.
            ADD_FAILURE() << "no exception for " << platform::WideToUtf8(text);
        } catch (const BaseException& e) {
            EXPECT_EQ(e.GetText(), text);
        }
    }
}

// A name used by a shared object does not block a group of the same name. A second group with that
// name throws.
TEST_F(StageTest, GroupsHaveTheirOwnNames) {
    const auto stage = MakeStage();
    const auto object = AddObject(stage, L"a");
    stage->SetSharedGameObjectEx(L"Items", object);
    const auto group = stage->CreateSharedObjectGroup(L"Items");
    ASSERT_TRUE(group);
    EXPECT_EQ(stage->GetSharedObjectGroup(L"Items"), group);
    // An unknown group in the quiet form is empty, not an exception.
    EXPECT_FALSE(stage->GetSharedObjectGroup(L"Players", false));
    try {
        stage->CreateSharedObjectGroup(L"Items");
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  L"同名のシェアオブジェクト配列があります\r\nItems\r\nStage::CreateSharedObjectGroup()");
    }
}

// A fresh stage comes with its particle manager, render targets and render state, has no parent
// stage, and starts at view index 0.
TEST_F(StageTest, NewStageHasItsParticleManagerAndResources) {
    const auto stage = MakeStage();
    EXPECT_TRUE(stage->GetParticleManager());
    EXPECT_TRUE(stage->GetDefaultRenderTarget());
    EXPECT_TRUE(stage->GetShadowMapRenderTarget());
    EXPECT_TRUE(stage->GetRenderState());
    EXPECT_FALSE(stage->GetParentStage());
    EXPECT_EQ(stage->GetViewIndex(), 0u);
    // The particle manager is no object of the stage's list.
    EXPECT_TRUE(stage->GetGameObjectVec().empty());
}

// A stage with no views still makes the frame's single colour clear. It issues no other command
// except depth clears, which go uncounted, and runs no object's before or draw step.
TEST_F(StageTest, StageWithoutViewsClearsOnceAndDrawsNothing) {
    const auto stage = MakeStage();
    AddObject(stage, L"a");
    AddObject(stage, L"b")->SetAlphaEnabled(true);
    // The context log is cleared so the counts cover DrawScene alone.
    gpu::Context* context = m_Device->GetD3DDeviceContext();
    context->ClearLog();
    m_Scene->DrawScene();
    std::size_t colourClears = 0;
    std::size_t others = 0;
    for (const auto& record : context->GetLog()) {
        if (record.kind == gpu::CommandKind::ClearRenderTarget) {
            ++colourClears;
        } else if (record.kind != gpu::CommandKind::ClearDepthStencil) {
            ++others;
        }
    }
    EXPECT_EQ(colourClears, 1u);
    EXPECT_EQ(others, 0u);
    EXPECT_TRUE(m_Log->empty());
}

// A stage made with CreateObject rather than MakeStage has no render targets, so drawing throws.
TEST_F(StageTest, StageWithoutRenderTargetsRefusesToDraw) {
    const auto stage = CreateObject<Stage>();
    EXPECT_THROW(stage->DrawStage(), BaseException);
}

// The device's draws as text: "bg" the background quad, "p" a particle draw, the marker otherwise.
std::vector<std::string> DrawSequence(gpu::Context* context) {
    // DrawIndexed counts as a particle draw, and a Draw with count 0 stands for a marker given by
    // its start value. Any other Draw is taken as the background quad, and other command kinds are
    // ignored.
    std::vector<std::string> sequence;
    for (const auto& record : context->GetLog()) {
        if (record.kind == gpu::CommandKind::DrawIndexed) {
            sequence.push_back("p");
        } else if (record.kind == gpu::CommandKind::Draw) {
            sequence.push_back(record.count == 0 ? std::to_string(record.start) : "bg");
        }
    }
    return sequence;
}

// Layers draw in ascending order. Within a layer, opaque objects come first, then alpha objects,
// then particles. The hidden object's layer 7 adds nothing.
TEST_F(StageTest, LayersAscendWithOpaqueThenAlphaThenParticles) {
    const auto stage = MakeStage();
    AddView(stage);
    // The particle groups below use this texture by name.
    RegisterTexture(L"A_TX", 255);
    struct Placed {
        const wchar_t* name;
        int layer;
        bool alpha;
        std::uint32_t marker;
    };
    // The objects are listed out of layer order, so the expected order comes from the layer and
    // alpha flags, not from insertion.
    for (const auto& each :
         {Placed{L"o2", 2, false, 102}, Placed{L"om1", -1, false, 99}, Placed{L"a0", 0, true, 200},
          Placed{L"o0", 0, false, 100}, Placed{L"am1", -1, true, 98}, Placed{L"a2", 2, true, 202},
          Placed{L"am2", -2, true, 97}}) {
        const auto object = AddObject(stage, each.name);
        object->SetDrawLayer(each.layer);
        object->SetAlphaEnabled(each.alpha);
        object->m_Marker = each.marker;
    }
    // Two effects, on layers 0 and 2, each with one particle. Each effect yields the "p", "p" pair
    // after its layer's alpha objects.
    for (const int layer : {0, 2}) {
        const auto effect = stage->CreateGameObject<MultiParticle>();
        effect->SetDrawLayer(layer);
        const auto group = effect->AcquireParticle(1);
        group->SetTextureResource(L"A_TX");
        group->SetEmitterPos(Vector3(0.0f, 0.0f, 5.0f));
    }
    // Switched off: neither drawn nor giving its layer.
    const auto hidden = AddObject(stage, L"hidden");
    hidden->SetDrawLayer(7);
    hidden->m_Marker = 107;
    hidden->SetDrawEnabled(false);

    // Blended particles draw each run twice (back faces, then front faces). The view's opaque
    // background over the whole target is a clear, not a draw.
    const struct {
        bool skyAfterOpaque;
        std::vector<std::string> expected;
    } orders[] = {
        // Each layer whole in turn.
        {false, {"97", "99", "98", "100", "200", "p", "p", "102", "202", "p", "p"}},
        // The alpha objects below 0 after layer 0's opaque objects, before its alpha objects.
        {true, {"99", "100", "97", "98", "200", "p", "p", "102", "202", "p", "p"}},
    };
    // A new stage starts with sky-after-opaque on, and the loop then tries both settings.
    EXPECT_TRUE(stage->IsSkyAfterOpaque());
    gpu::Context* context = m_Device->GetD3DDeviceContext();
    for (const auto& order : orders) {
        SCOPED_TRACE(order.skyAfterOpaque);
        stage->SetSkyAfterOpaque(order.skyAfterOpaque);
        context->ClearLog();
        m_Scene->DrawScene();
        EXPECT_EQ(DrawSequence(context), order.expected);
        // The manager holds no quads once the scene is drawn.
        EXPECT_EQ(stage->GetParticleManager()->GetQuadCount(), 0u);
    }
}

// With only layer −1 in use, the alpha object there is still drawn, after the opaque one: 99, then
// 98.
TEST_F(StageTest, AlphaObjectsBelowZeroWithNothingAtOrAboveZeroStillDraw) {
    const auto stage = MakeStage();
    AddView(stage);
    for (const auto& [name, alpha, marker] :
         {std::tuple{L"sky", true, 98u}, std::tuple{L"solid", false, 99u}}) {
        const auto object = AddObject(stage, name);
        object->SetDrawLayer(-1);
        object->SetAlphaEnabled(alpha);
        object->m_Marker = marker;
    }
    gpu::Context* context = m_Device->GetD3DDeviceContext();
    context->ClearLog();
    m_Scene->DrawScene();
    EXPECT_EQ(DrawSequence(context), (std::vector<std::string>{"99", "98"}));
}

// Alpha objects sort far to near from the origin given to the view: far at 10, middle at 7, near
// at 5. Opaque objects draw first. Sprites follow, by descending z (1.0, 0.75, 0.5), whatever
// their alpha flag.
TEST_F(StageTest, AlphaObjectsDrawFarToNearAndSpritesByZ) {
    const auto stage = MakeStage();
    AddView(stage, Vector3(0.0f, 0.0f, 0.0f));
    // A NaN coordinate makes the object's distance compare with nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Placed {
        const wchar_t* name;
        Vector3 position;
        bool alpha;
        bool sprite;
    };
    for (const auto& each :
         {Placed{L"near", Vector3(0, 0, 5), true, false}, Placed{L"lost", Vector3(nan, 0, 0), true, false},
          Placed{L"far", Vector3(0, 10, 0), true, false}, Placed{L"middle", Vector3(7, 0, 0), true, false},
          Placed{L"solid", Vector3(0, 0, 1), false, false}, Placed{L"low", Vector3(0, 0, 0.5f), false, true},
          Placed{L"high", Vector3(0, 0, 1.0f), false, true},
          // An alpha sprite still sorts with the sprites.
          Placed{L"alphaSprite", Vector3(0, 0, 0.75f), true, true}}) {
        const auto object = AddObject(stage, each.name);
        object->GetComponent<Transform>()->SetPosition(each.position);
        object->SetAlphaEnabled(each.alpha);
        object->SetSpriteDrawEnabled(each.sprite);
    }
    m_Scene->DrawScene();
    auto draws = Matching(L".draw");
    // Where the unmeasurable one lands is open; the rest keep their order.
    draws.erase(std::remove(draws.begin(), draws.end(), L"lost.draw"), draws.end());
    EXPECT_EQ(draws, (Log{L"solid.draw", L"far.draw", L"middle.draw", L"near.draw", L"high.draw",
                          L"alphaSprite.draw", L"low.draw"}));
    // It must still be drawn, and only once.
    EXPECT_EQ(Matching(L"lost.draw").size(), 1u);
}

// The background quads' colours, in the order drawn.
std::vector<ColorRGBA> BackgroundQuads(gpu::Context* context) {
    std::vector<ColorRGBA> backgrounds;
    for (const auto& record : context->GetLog()) {
        // A Draw of 4 vertices counts as a background quad. Its pixel constants should be one
        // ColorRGBA, copied byte for byte.
        if (record.kind == gpu::CommandKind::Draw && record.count == 4) {
            ColorRGBA colour;
            EXPECT_EQ(record.pixelConstants.size(), sizeof(colour));
            std::memcpy(static_cast<void*>(&colour), record.pixelConstants.data(), sizeof(colour));
            backgrounds.push_back(colour);
        }
    }
    return backgrounds;
}

// The colours the default target was cleared to, in order.
std::vector<ColorRGBA> ColourClears(gpu::Context* context) {
    std::vector<ColorRGBA> clears;
    for (const auto& record : context->GetLog()) {
        // Each colour clear's four floats become a ColorRGBA, in the order logged.
        if (record.kind == gpu::CommandKind::ClearRenderTarget) {
            clears.emplace_back(record.clearColor[0], record.clearColor[1], record.clearColor[2],
                                record.clearColor[3]);
        }
    }
    return clears;
}

// Each view runs every object's before and draw steps, so two views give the four-entry run twice.
TEST_F(StageTest, TwoViewsDrawEverythingTwiceAfterOneClear) {
    const auto stage = MakeStage();
    AddView(stage);
    AddView(stage, Vector3(0, 10, 0), Vector3(0, 0, 0));
    // The second view a corner of the screen.
    const auto second = stage->GetComponent<MultiView>()->GetView(1);
    second->SetParams(gpu::Viewport{0.0f, 0.0f, 320.0f, 180.0f, 0.0f, 1.0f},
                      ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), second->GetCamera(), second->GetMultiLight());
    AddObject(stage, L"a");
    AddObject(stage, L"s")->SetSpriteDrawEnabled(true);
    gpu::Context* context = m_Device->GetD3DDeviceContext();
    context->ClearLog();
    m_Scene->DrawScene();
    EXPECT_EQ(*m_Log, (Log{L"a.before", L"s.before", L"a.draw", L"s.draw", L"a.before", L"s.before",
                           L"a.draw", L"s.draw"}));
    // The frame's clear comes once (black, and the depth with it). The first view covers the
    // target with an opaque colour, which is then a clear of its own; the corner's is a quad.
    std::size_t targetDepthClears = 0;
    // Only depth clears of the default target's depth view are counted, so clears of other views
    // such as the shadow map are left out.
    for (const auto& record : context->GetLog()) {
        targetDepthClears +=
            record.kind == gpu::CommandKind::ClearDepthStencil &&
                    record.clearedView.get() == stage->GetDefaultRenderTarget()->GetDepthStencilView()
                ? 1
                : 0;
    }
    EXPECT_EQ(targetDepthClears, 1u);
    // A black frame clear, then the first view's full-target background as a second clear. The red
    // corner appears only as a quad.
    EXPECT_EQ(ColourClears(context), (std::vector<ColorRGBA>{ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f),
                                                             ColorRGBA(0.0f, 0.125f, 0.3f, 1.0f)}));
    // The index stays at the last view drawn.
    EXPECT_EQ(stage->GetViewIndex(), 1u);
    EXPECT_EQ(BackgroundQuads(context), (std::vector<ColorRGBA>{ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f)}));
}

// A background blended over the whole target with full alpha is every pixel's colour, so it is
// cleared to; any other background is blended as the quad.
TEST_F(StageTest, AnOpaqueBackgroundOverTheWholeTargetIsAClear) {
    // Each case varies the first view's viewport or alpha. Only a viewport reaching every edge of
    // the 960×540 target with alpha 1 becomes a clear.
    struct Case {
        const char* name;
        gpu::Viewport viewport;
        ColorRGBA colour;
        bool cleared;
    };
    const ColorRGBA blue(0.0f, 0.125f, 0.3f, 1.0f);
    const Case cases[] = {
        {"whole target, opaque", {0.0f, 0.0f, 960.0f, 540.0f, 0.0f, 1.0f}, blue, true},
        {"past the target's edges", {-10.0f, -10.0f, 1000.0f, 600.0f, 0.0f, 1.0f}, blue, true},
        {"translucent", {0.0f, 0.0f, 960.0f, 540.0f, 0.0f, 1.0f}, ColorRGBA(0.0f, 0.125f, 0.3f, 0.5f), false},
        {"a pixel short", {0.0f, 0.0f, 960.0f, 539.0f, 0.0f, 1.0f}, blue, false},
        {"moved right", {1.0f, 0.0f, 960.0f, 540.0f, 0.0f, 1.0f}, blue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stage per case, so no view settings carry over.
        const auto stage = MakeStage();
        AddView(stage);
        const auto view = stage->GetComponent<MultiView>()->GetView(0);
        view->SetParams(c.viewport, c.colour, view->GetCamera(), view->GetMultiLight());
        gpu::Context* context = m_Device->GetD3DDeviceContext();
        context->ClearLog();
        m_Scene->DrawScene();
        const ColorRGBA black(0.0f, 0.0f, 0.0f, 1.0f);
        // When cleared, the colour follows the black frame clear and no quad is drawn. Otherwise,
        // the frame clear stands alone and one quad carries the colour.
        const std::vector<ColorRGBA> clears =
            c.cleared ? std::vector<ColorRGBA>{black, c.colour} : std::vector<ColorRGBA>{black};
        const std::vector<ColorRGBA> quads =
            c.cleared ? std::vector<ColorRGBA>{} : std::vector<ColorRGBA>{c.colour};
        EXPECT_EQ(ColourClears(context), clears);
        EXPECT_EQ(BackgroundQuads(context), quads);
    }
}

// Writes "<owner>.shadow" when the shadow pass draws it.
class LogCaster : public Shadowmap {
public:
    using Shadowmap::Shadowmap;
    // Owners that are not LogObject write nothing.
    void Draw() override {
        if (const auto owner = std::dynamic_pointer_cast<LogObject>(GetGameObject())) {
            owner->Write(L"shadow");
        }
    }
};

class PlainSprite : public Sprite {
public:
    // A white 1×1 sprite.
    explicit PlainSprite(const std::shared_ptr<GameObject>& owner)
        : Sprite(owner, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 1.0f) {}
};

// Per view, the shadow pass comes first, then the before and draw steps. Opaque and alpha objects
// cast. The sprite-step object and the hidden object do not, whatever their caster's switch says.
TEST_F(StageTest, ShadowPassDrawsTheCastersOfTheDrawnMeshesOncePerView) {
    const auto stage = MakeStage();
    AddView(stage);
    AddView(stage);
    // Its object is switched off: no shadow either.
    const auto hidden = AddObject(stage, L"hidden");
    hidden->AddComponent<LogCaster>()->SetDrawEnabled(true);
    hidden->SetDrawEnabled(false);
    // A sprite component sends its object to the sprite step, whatever the alpha flag says.
    const auto sprite = AddObject(stage, L"sprite");
    sprite->AddComponent<PlainSprite>();
    sprite->AddComponent<LogCaster>()->SetDrawEnabled(true);
    sprite->SetAlphaEnabled(true);
    // The caster's own switch plays no part in the shadow pass.
    const auto opaque = AddObject(stage, L"opaque");
    opaque->AddComponent<LogCaster>()->SetDrawEnabled(false);
    const auto alpha = AddObject(stage, L"alpha");
    alpha->AddComponent<LogCaster>()->SetDrawEnabled(true);
    alpha->SetAlphaEnabled(true);

    m_Scene->DrawScene();
    const Log view = {L"opaque.shadow", L"alpha.shadow", L"opaque.before", L"alpha.before",
                      L"sprite.before", L"opaque.draw",  L"alpha.draw",    L"sprite.draw"};
    // Two views, so the per-view sequence appears twice.
    Log expected = view;
    expected.insert(expected.end(), view.begin(), view.end());
    EXPECT_EQ(*m_Log, expected);
}

// The stages of a device share one shadow map. It is cleared for a stage whose objects cast, and
// for one that casts nothing only when casters were drawn into it since its last clear.
TEST_F(StageTest, StagesShareOneShadowMapClearedOnlyWhenItHoldsCasters) {
    // The first stage has an object with a caster, and the second has none.
    const auto casting = MakeStage();
    AddView(casting);
    AddObject(casting, L"caster")->AddComponent<LogCaster>();
    const auto plain = MakeStage();
    AddView(plain);
    AddObject(plain, L"plain");
    const auto map = plain->GetShadowMapRenderTarget();
    // Both stages return the same shadow map target.
    ASSERT_EQ(casting->GetShadowMapRenderTarget(), map);

    gpu::Context* context = GetCurrentDeviceResources()->GetD3DDeviceContext();
    // Clears the context log, draws one stage, and counts depth clears of the shared map's depth
    // view.
    const auto shadowClears = [&](Stage& stage) {
        context->ClearLog();
        stage.DrawStage();
        return std::count_if(context->GetLog().begin(), context->GetLog().end(), [&](const auto& record) {
            return record.kind == gpu::CommandKind::ClearDepthStencil &&
                   record.clearedView.get() == map->GetDepthStencilView();
        });
    };
    const struct {
        const char* name;
        // Refers to the stages held by casting and plain, which outlive the loop.
        Stage& stage;
        long clears;
    } steps[] = {
        {"a new map, whatever it holds", *plain, 1},
        {"holds only its clear", *plain, 0},
        {"casters", *casting, 1},
        {"casters again", *casting, 1},
        {"after the casters", *plain, 1},
        {"holds only its clear again", *plain, 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(shadowClears(step.stage), step.clears) << step.name;
    }
    // The two casting draws, one view each, give two shadow entries.
    EXPECT_EQ(std::count(m_Log->begin(), m_Log->end(), L"caster.shadow"), 2);
}

} // namespace
} // namespace tessera
