/*
 * Checks how GameObject keeps and runs its components. Most components sit in a map keyed by type
 * identity and run in insertion order; the Rigidbody, Gravity and Collision slots run after the
 * map, and a Transform is created with the object. The Logging templates append "<name>.<step>" to
 * the shared g_Steps vector, and each test clears it before calling the step methods, so the list
 * records which steps ran and in what order. Other tests cover replacing the collider slot,
 * lookups that throw BaseMBException or return empty when told not to, readable type names, and
 * the object's weak link to its stage.
 */
#include "framework/GameObject.h"

#include "physics/CollisionCapsule.h"
#include "physics/CollisionObb.h"
#include "physics/CollisionSphere.h"
#include "platform/TextConv.h"
#include "render/Shadowmap.h"
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tessera {

// Named outside the anonymous namespace so the reported type name reads plainly.
class UnaddedComponent : public Component {
public:
    using Component::Component;
    void Update() override {}
    void Draw() override {}
};

namespace {

// Shared by every Logging component and never reset automatically, so each test clears it right
// before the calls it checks.
std::vector<std::string> g_Steps;

// Records each step it is asked to run as "<name>.<step>".
template <typename Base> class Logging : public Base {
public:
    // The name defaults to "?" for components built without one, for example through a plain
    // AddComponent<T>().
    Logging(const std::shared_ptr<GameObject>& owner, std::string name = "?")
        : Base(owner), m_Name(std::move(name)) {}
    void Update() override { g_Steps.push_back(m_Name + ".update"); }
    void LateUpdate() override { g_Steps.push_back(m_Name + ".late"); }
    void Draw() override { g_Steps.push_back(m_Name + ".draw"); }

protected:
    std::string m_Name;
};

// The int parameter only makes FittingA, FittingB and FittingC distinct types, so each gets its
// own map entry under its own type identity.
template <int N> class Fitting : public Logging<Component> {
public:
    using Logging<Component>::Logging;
};
using FittingA = Fitting<0>;
using FittingB = Fitting<1>;
using FittingC = Fitting<2>;

// A Rigidbody that also records the force it held when its Update ran; the -1 start value shows
// whether Update ran at all.
class Body : public Logging<Rigidbody> {
public:
    using Logging<Rigidbody>::Logging;
    void Update() override {
        Logging<Rigidbody>::Update();
        m_ForceAtUpdate = GetForce();
    }
    Vector3 m_ForceAtUpdate = Vector3(-1.0f, -1.0f, -1.0f);
};
using Fall = Logging<Gravity>;
// A collider without a volume: the slot tests need only its class.
class NullCollider : public Collision {
public:
    using Collision::Collision;
    void CollisionTestSphere(const std::shared_ptr<GameObject>&) override {}
    void CollisionTestCapsule(const std::shared_ptr<GameObject>&) override {}
    void CollisionTestObb(const std::shared_ptr<GameObject>&) override {}
    void GetHitNormal(const std::shared_ptr<GameObject>&, Vector3&, Vector3&) const override {}
    void CollisionEscape(const std::shared_ptr<GameObject>&, const Vector3&, const Vector3&) override {}
    void EscapeFromObb(const std::shared_ptr<GameObject>&) override {}
    Matrix4 GetCollisionMatrix() const override { return Matrix4(); }
};
// SphereProbe and BoxProbe differ only in class, which lets the tests see which one occupies the
// collider slot.
class SphereProbe : public Logging<NullCollider> {
public:
    using Logging<NullCollider>::Logging;
};
class BoxProbe : public Logging<NullCollider> {
public:
    using Logging<NullCollider>::Logging;
};

std::shared_ptr<GameObject> MakeObject() {
    return CreateObject<GameObject>(nullptr);
}

// A fully assembled object: A, B, C in the map, then the four slots.
std::shared_ptr<GameObject> MakeAssembled() {
    // Body and Fall are built with the object as owner and stored through the slot setters, while
    // the SphereProbe goes through AddComponent, which puts a collider into the Collision slot
    // rather than the map.
    const auto object = MakeObject();
    object->AddComponent<FittingA>("A");
    object->AddComponent<FittingB>("B");
    object->AddComponent<FittingC>("C");
    object->SetRigidbody(CreateObject<Body>(object, "body"));
    object->SetGravity(CreateObject<Fall>(object, "gravity"));
    object->AddComponent<SphereProbe>("collider");
    return object;
}

TEST(GameObject, NewObjectDefaults) {
    const auto object = MakeObject();
    const auto transform = object->GetComponent<Transform>();
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->GetGameObject(), object);
    EXPECT_TRUE(object->IsUpdateEnabled());
    EXPECT_TRUE(object->IsDrawEnabled());
    EXPECT_FALSE(object->IsAlphaEnabled());
    EXPECT_FALSE(object->IsAlphaExEnabled());
    EXPECT_FALSE(object->IsSpriteDrawEnabled());
    EXPECT_EQ(object->GetDrawLayer(), 0);
    EXPECT_FALSE(object->GetStage());
    // Dynamic lookup searches only the map, so a new object whose one component is the Transform
    // gives empty.
    EXPECT_FALSE(object->GetDynamicComponent<Component>(false));
    EXPECT_FALSE(object->GetComponent<Rigidbody>(false));
    EXPECT_FALSE(object->GetComponent<Gravity>(false));
    EXPECT_FALSE(object->GetComponent<Collision>(false));
}

TEST(GameObject, StepsRunMapComponentsInInsertionOrderThenTheSlots) {
    const auto object = MakeAssembled();
    g_Steps.clear();
    object->UpdateComponents();
    object->LateUpdateComponents();
    // Draw is the object's own draw call here, not DrawComponents; the list has no Transform entry
    // because the Transform does not log.
    object->Draw();
    // The Transform does not log; the gravity takes no part in drawing.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{
                           "A.update", "B.update", "C.update", "body.update", "gravity.update",
                           "collider.update", "A.late", "B.late", "C.late", "body.late", "gravity.late",
                           "collider.late", "A.draw", "B.draw", "C.draw", "body.draw", "collider.draw"}));
}

TEST(GameObject, EachSwitchSkipsOnlyItsOwnStep) {
    const struct {
        const char* name;
        // A pointer to a Component member function, applied to A through ->* so that one loop can
        // turn off each switch in turn.
        void (Component::*turnOff)(bool);
        std::vector<std::string> expected;
    } cases[] = {
        {"update", &Component::SetUpdateEnabled, {"A.late", "B.late", "B.update", "A.draw", "B.draw"}},
        {"late", &Component::SetLateUpdateEnabled, {"A.update", "B.late", "B.update", "A.draw", "B.draw"}},
        {"draw", &Component::SetDrawEnabled, {"A.update", "A.late", "B.late", "B.update", "B.draw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = MakeObject();
        const auto a = object->AddComponent<FittingA>("A");
        object->AddComponent<FittingB>("B");
        (a.get()->*c.turnOff)(false);
        g_Steps.clear();
        object->UpdateComponents();
        object->LateUpdateComponents();
        object->DrawComponents();
        // Both lists are sorted before the comparison, so this test checks which steps ran and not
        // their order.
        auto steps = g_Steps;
        std::sort(steps.begin(), steps.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(steps, expected);
    }
}

TEST(GameObject, SlotSwitchesAreHonoured) {
    const auto object = MakeAssembled();
    // Slot components obey the same switches as map components: body.update and collider.late drop
    // out, and the gravity's draw switch has no effect because nothing is drawn here.
    object->GetComponent<Rigidbody>()->SetUpdateEnabled(false);
    object->GetComponent<Collision>()->SetLateUpdateEnabled(false);
    object->GetComponent<Gravity>()->SetDrawEnabled(false);
    g_Steps.clear();
    object->UpdateComponents();
    object->LateUpdateComponents();
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"A.update", "B.update", "C.update", "gravity.update",
                                                 "collider.update", "A.late", "B.late", "C.late", "body.late",
                                                 "gravity.late"}));
}

// Adds a force in its update, as steering does, and reads the force it found.
class Pusher : public Component {
public:
    using Component::Component;
    void Update() override {
        const auto body = GetGameObject()->GetComponent<Rigidbody>();
        m_ForceSeen = body->GetForce();
        body->SetForce(m_ForceSeen + Vector3(0.0f, 0.0f, 4.0f));
    }
    void Draw() override {}
    Vector3 m_ForceSeen = Vector3(-1.0f, -1.0f, -1.0f);
};

TEST(GameObject, RigidbodyForceIsClearedBeforeAnyComponentUpdate) {
    const auto object = MakeObject();
    const auto pusher = object->AddComponent<Pusher>();
    const auto body = CreateObject<Body>(object, "body");
    object->SetRigidbody(body);
    // This force is cleared at the start of UpdateComponents. Pusher, the first map entry,
    // therefore sees zero, and Body, which runs after the map, sees only Pusher's (0,0,4).
    body->SetForce(Vector3(1.0f, 2.0f, 3.0f));
    object->UpdateComponents();
    EXPECT_EQ(pusher->m_ForceSeen, Vector3(0.0f, 0.0f, 0.0f));
    // The body's own update, after the map, sees this frame's forces only.
    EXPECT_EQ(body->m_ForceAtUpdate, Vector3(0.0f, 0.0f, 4.0f));
}

// Adds a FittingC the first time it is updated.
class Spawner : public Component {
public:
    using Component::Component;
    // This runs on every update, but a repeated AddComponent of one type returns the existing
    // component, so only one FittingC is ever made.
    void Update() override { GetGameObject()->AddComponent<FittingC>("late-comer"); }
    void Draw() override {}
};

TEST(GameObject, ComponentAddedDuringTheWalkIsReachedByIt) {
    const auto object = MakeObject();
    object->AddComponent<Spawner>();
    g_Steps.clear();
    object->UpdateComponents();
    // The FittingC added during the walk is updated in the same pass; the Spawner itself logs
    // nothing.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"late-comer.update"}));
}

TEST(GameObject, AddComponentTwiceGivesTheSameComponentOnce) {
    const auto object = MakeObject();
    const auto first = object->AddComponent<FittingA>("first");
    const auto second = object->AddComponent<FittingA>("second");
    // The second call returns the first component and drops the "second" name, as the single
    // "first.update" entry shows; the same holds for the Rigidbody slot and for the Transform.
    EXPECT_EQ(first, second);
    EXPECT_EQ(object->GetComponent<FittingA>(), first);
    EXPECT_EQ(first->GetGameObject(), object);
    g_Steps.clear();
    object->UpdateComponents();
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"first.update"}));

    const auto body = object->AddComponent<Rigidbody>();
    EXPECT_EQ(object->AddComponent<Rigidbody>(), body);
    EXPECT_EQ(body->GetGameObject(), object);
    EXPECT_EQ(object->AddComponent<Transform>(), object->GetComponent<Transform>());
}

TEST(GameObject, ColliderOfAnotherClassIsReplacedInTheSlot) {
    const auto object = MakeObject();
    std::weak_ptr<SphereProbe> sphere = object->AddComponent<SphereProbe>("sphere");
    EXPECT_FALSE(object->GetComponent<BoxProbe>(false));
    EXPECT_EQ(object->GetComponent<Collision>(false), sphere.lock());

    const auto box = object->AddComponent<BoxProbe>("box");
    // Adding a collider of another class discards the old one: the weak_ptr expires because
    // nothing else held the sphere.
    EXPECT_TRUE(sphere.expired());
    EXPECT_EQ(object->GetComponent<Collision>(), box);
    // GetCollisionAs casts the slot's collider to the class asked for and returns empty when the
    // class does not match.
    EXPECT_EQ(object->GetCollisionAs<BoxProbe>(), box);
    EXPECT_FALSE(object->GetCollisionAs<SphereProbe>());
    EXPECT_FALSE(object->GetComponent<SphereProbe>(false));
    EXPECT_EQ(object->AddComponent<BoxProbe>("again"), box);

    // Storing directly through the slot setter replaces too.
    const auto other = CreateObject<SphereProbe>(nullptr, "other");
    // The setter also makes the object the owner of a component created with a null owner, as the
    // next check confirms.
    object->SetCollision(other);
    EXPECT_EQ(other->GetGameObject(), object);
    EXPECT_FALSE(object->GetComponent<BoxProbe>(false));
}

class LoggingCaster : public Shadowmap {
public:
    using Shadowmap::Shadowmap;
    void Draw() override { g_Steps.push_back("caster.draw"); }
};

TEST(GameObject, ShadowCasterIsNeverDrawnByItsObject) {
    const auto object = MakeObject();
    object->AddComponent<FittingA>("A");
    const auto caster = object->AddComponent<LoggingCaster>();
    object->AddComponent<FittingB>("B");
    // Even with drawing switched on, the object's Draw skips the Shadowmap, so only A and B log.
    caster->SetDrawEnabled(true);
    g_Steps.clear();
    object->Draw();
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"A.draw", "B.draw"}));
}

// No map entry derives from this class until it is added, so dynamic lookups for it can be made to
// fail.
class DerivedFromA : public FittingA {
public:
    using FittingA::FittingA;
};

// The failing call's narrow text, or "(no throw)" with the empty result's state.
template <typename Call> std::string Failure(Call call) {
    // A throwing call yields the BaseMBException's narrow text; a call that returns gives
    // "(empty)" or "(found)" from its boolean result.
    try {
        const bool empty = !call();
        return empty ? "(empty)" : "(found)";
    } catch (const BaseMBException& e) {
        return e.GetText();
    }
}

std::string Text(const wchar_t* message, const std::string& type, const std::string& function) {
    // Expected text is the message converted by platform::WideToSjis, then the type name, then the
    // function name, joined by CRLF.
    return platform::WideToSjis(message) + "\r\n" + type + "\r\n" + function;
}

TEST(GameObject, AccessTemplatesThrowOrReturnEmpty) {
    const auto object = MakeObject();
    // A component of another class filed under FittingB's identity.
    object->AddComponentByType(typeid(FittingB), CreateObject<FittingC>(nullptr, "C"));
    const std::string unadded = "class tessera::UnaddedComponent";
    const std::string partB = GameObject::ReadableTypeName(typeid(FittingB));
    const std::string derived = GameObject::ReadableTypeName(typeid(DerivedFromA));
    // Only the "class tessera::" prefix is checked, because FittingB sits in the anonymous
    // namespace.
    EXPECT_EQ(partB.rfind("class tessera::", 0), 0u) << partB;

    const struct {
        const char* name;
        std::string text;
        std::function<bool()> call;
    } cases[] = {
        {"map get, missing",
         Text(L"コンポーネントが見つかりません", unadded, "GameObject::GetComponent<T>()"),
         [&] { return bool(object->GetComponent<UnaddedComponent>()); }},
        {"map get, missing, no throw", "(empty)",
         [&] { return bool(object->GetComponent<UnaddedComponent>(false)); }},
        {"map get, wrong class",
         Text(L"コンポーネントがありましたが、型キャストできません", partB, "GameObject::GetComponent<T>()"),
         [&] { return bool(object->GetComponent<FittingB>()); }},
        {"map add, wrong class",
         Text(L"すでにコンポーネントがありましたが、型キャストできません", partB,
              "GameObject::AddComponent<T>()"),
         [&] { return bool(object->AddComponent<FittingB>("B")); }},
        {"dynamic, none",
         Text(L"型キャストできるコンポーネントが見つかりません", derived,
              "GameObject::GetDynamicComponent<T>()"),
         [&] { return bool(object->GetDynamicComponent<DerivedFromA>()); }},
        {"dynamic, none, no throw", "(empty)",
         [&] { return bool(object->GetDynamicComponent<DerivedFromA>(false)); }},
        {"dynamic, found", "(found)",
         [&] { return bool(object->GetDynamicComponent<Logging<Component>>()); }},
        {"rigidbody",
         Text(L"コンポーネントが見つかりません", "Rigidbody", "GameObject::GetComponent<Rigidbody>()"),
         [&] { return bool(object->GetComponent<Rigidbody>()); }},
        {"rigidbody, no throw", "(empty)", [&] { return bool(object->GetComponent<Rigidbody>(false)); }},
        {"gravity", Text(L"コンポーネントが見つかりません", "Gravity", "GameObject::GetComponent<Gravity>()"),
         [&] { return bool(object->GetComponent<Gravity>()); }},
        {"collision",
         Text(L"コンポーネントが見つかりません", "Collision", "GameObject::GetComponent<Collision>()"),
         [&] { return bool(object->GetComponent<Collision>()); }},
        {"collider class",
         Text(L"コンポーネントが見つかりません", "SphereProbe", "GameObject::GetComponent<SphereProbe>()"),
         [&] { return bool(object->GetComponent<SphereProbe>()); }},
        {"collider class, no throw", "(empty)",
         [&] { return bool(object->GetComponent<SphereProbe>(false)); }},
    };
    // Map lookups name the type through ReadableTypeName, while slot lookups use the bare class
    // name; "dynamic, found" succeeds because the stored FittingC derives from Logging<Component>.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure(c.call), c.text);
    }
    // Nothing was changed by the failing calls.
    EXPECT_FALSE(object->LookUpComponent(typeid(UnaddedComponent)));
    EXPECT_FALSE(object->GetComponent<Rigidbody>(false));

    object->SetTransform(nullptr);
    EXPECT_EQ(Failure([&] { return bool(object->GetComponent<Transform>()); }),
              Text(L"コンポーネントが見つかりません", "Transform", "GameObject::GetComponent<Transform>()"));
    // With the Transform slot emptied, the update pass also throws, so UpdateComponents needs a
    // Transform.
    EXPECT_THROW(object->UpdateComponents(), BaseMBException);
}

TEST(GameObject, GameCollidersShareTheSlotUnderTheirOwnNames) {
    const auto object = MakeObject();
    const struct {
        const char* name;
        std::function<bool()> call;
    } missing[] = {
        {"CollisionSphere", [&] { return bool(object->GetComponent<CollisionSphere>()); }},
        {"CollisionObb", [&] { return bool(object->GetComponent<CollisionObb>()); }},
        {"CollisionCapsule", [&] { return bool(object->GetComponent<CollisionCapsule>()); }},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure(c.call), Text(L"コンポーネントが見つかりません", c.name,
                                        std::string("GameObject::GetComponent<") + c.name + ">()"));
    }

    // Every game collider class shares the one Collision slot, and its lookups report that class's
    // own name; adding an Obb discards the sphere.
    const std::weak_ptr<CollisionSphere> sphere = object->AddComponent<CollisionSphere>();
    EXPECT_EQ(object->GetComponent<Collision>(false), sphere.lock());
    EXPECT_FALSE(object->GetComponent<CollisionObb>(false));
    const auto box = object->AddComponent<CollisionObb>();
    EXPECT_TRUE(sphere.expired());
    EXPECT_FALSE(object->GetComponent<CollisionSphere>(false));
    EXPECT_FALSE(object->GetComponent<CollisionCapsule>(false));
    EXPECT_EQ(object->GetComponent<Collision>(), box);
}

TEST(GameObject, DynamicLookupIgnoresTheSlots) {
    const auto object = MakeObject();
    object->AddComponent<Rigidbody>();
    object->AddComponent<SphereProbe>();
    // The Rigidbody and SphereProbe went into slots, so the map stays empty until DerivedFromA is
    // added; that entry then matches both Component and its base FittingA.
    EXPECT_FALSE(object->GetDynamicComponent<Component>(false));
    EXPECT_FALSE(object->GetDynamicComponent<Transform>(false));
    const auto a = object->AddComponent<DerivedFromA>("derived");
    EXPECT_EQ(object->GetDynamicComponent<Component>(), a);
    EXPECT_EQ(object->GetDynamicComponent<FittingA>(), a);
}

TEST(GameObject, ReadableTypeNames) {
    // Names take the "class namespace::Name" form for classes outside the anonymous namespace.
    EXPECT_EQ(GameObject::ReadableTypeName(typeid(UnaddedComponent)), "class tessera::UnaddedComponent");
    EXPECT_EQ(GameObject::ReadableTypeName(typeid(Transform)), "class tessera::Transform");
}

class GameObjectOnStage : public testing::SceneTest {};

TEST_F(GameObjectOnStage, KnowsItsStageUntilTheStageIsReleased) {
    std::shared_ptr<GameObject> object;
    {
        const auto stage = MakeStage();
        object = stage->CreateGameObject<GameObject>();
        // The stage's CreateGameObject records the stage on the object.
        EXPECT_EQ(object->GetStage(), stage);
        // A game object that is not a stage cannot be taken as one.
        EXPECT_THROW(object->GetThis<Stage>(), BaseException);
    }
    MakeStage(); // Releases the first stage.
    // The object keeps only a weak link to its stage, so once the stage has no owner left,
    // GetStage is empty.
    EXPECT_FALSE(object->GetStage());
}

} // namespace
} // namespace tessera
