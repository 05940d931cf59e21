/*
 * Checks GameObjectGroup's indexed access. at() throws a BaseException whose text joins a message,
 * the failing condition and the method name with CRLF, for an index past the end or an expired
 * entry. The group keeps duplicate entries and weak references, and it does not close up gaps left
 * by dead members.
 */
#include "framework/GameObjectGroup.h"

#include "framework/GameObject.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

// Returns the text of the BaseException thrown by group.at(index), or "(no throw)" when the call
// succeeds, so whole messages can be compared.
std::wstring AtFailure(const GameObjectGroup& group, unsigned index) {
    try {
        group.at(index);
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"(no throw)";
}

TEST(GameObjectGroup, RangeAndExpiryTexts) {
    const auto group = CreateObject<GameObjectGroup>();
    EXPECT_TRUE(group->GetMembers().empty());
    EXPECT_EQ(AtFailure(*group, 0), L"インデックスが範囲外です\r\n0 >= 0\r\nGameObjectGroup::at()");

    const auto first = CreateObject<GameObject>(nullptr);
    auto doomed = CreateObject<GameObject>(nullptr);
    group->AddObject(first);
    group->AddObject(doomed);
    // A second add of the same object makes a new entry, so the size becomes 3.
    group->AddObject(first);
    ASSERT_EQ(group->GetMembers().size(), 3u);
    EXPECT_EQ(group->at(0), first);
    EXPECT_EQ(group->at(2), first);
    // Index 3 equals the size 3, so the bound check fails and reports "3 >= 3".
    EXPECT_EQ(AtFailure(*group, 3), L"インデックスが範囲外です\r\n3 >= 3\r\nGameObjectGroup::at()");

    // Membership does not keep an object alive; later entries keep their indices.
    doomed.reset();
    EXPECT_TRUE(group->GetMembers()[1].expired());
    EXPECT_EQ(AtFailure(*group, 1),
              L"そのインデックスのオブジェクトは無効です。\r\n1\r\nGameObjectGroup::at()");
    EXPECT_EQ(group->at(2), first);
    EXPECT_EQ(group->GetMembers().size(), 3u);
}

} // namespace
} // namespace tessera
