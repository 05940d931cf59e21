/*
 * Tests that a component made through its owning object starts with its update, late-update and
 * draw switches on and points back to that owner. They also check that asking for the owner throws
 * once the owner has been destroyed or was never set.
 */
#include "framework/GameObject.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

// Update and Draw are overridden with no-op bodies so the component can be instantiated.
class Plain : public Component {
public:
    using Component::Component;
    void Update() override {}
    void Draw() override {}
};

TEST(Component, StartsWithEverySwitchOnAndItsOwner) {
    const auto owner = CreateObject<GameObject>(nullptr);
    const auto component = owner->AddComponent<Plain>();
    EXPECT_TRUE(component->IsUpdateEnabled());
    EXPECT_TRUE(component->IsLateUpdateEnabled());
    EXPECT_TRUE(component->IsDrawEnabled());
    EXPECT_EQ(component->GetGameObject(), owner);

    // Turning late update off leaves the other two switches on, so each switch is stored on its
    // own.
    component->SetLateUpdateEnabled(false);
    EXPECT_TRUE(component->IsUpdateEnabled());
    EXPECT_FALSE(component->IsLateUpdateEnabled());
    EXPECT_TRUE(component->IsDrawEnabled());
}

TEST(Component, OwnerGoneThrows) {
    std::shared_ptr<Plain> component;
    {
        const auto owner = CreateObject<GameObject>(nullptr);
        component = owner->AddComponent<Plain>();
    }
    try {
        component->GetGameObject();
        FAIL() << "an expired owner did not throw";
    } catch (const BaseException& e) {
        // The text joins message, condition and function with CRLF.
        EXPECT_EQ(e.GetText(), L"GameObjectは有効ではありません\r\n"
                               L"if (pImpl->m_GameObject.expired())\r\n"
                               L"Component::GetGameObject()");
    }

    // Never given an owner at all.
    const auto orphan = CreateObject<Plain>(nullptr);
    EXPECT_THROW(orphan->GetGameObject(), BaseException);
}

} // namespace
} // namespace tessera
