/*
 * Keeps the members as weak pointers in Impl and hands them out either as the raw list or, through
 * at, locked into a shared pointer.
 */
#include "framework/GameObjectGroup.h"

#include "framework/Utilities.h"

namespace tessera {

struct GameObjectGroup::Impl {
    std::vector<std::weak_ptr<GameObject>> m_Members{};
};

GameObjectGroup::GameObjectGroup() : pImpl(std::make_unique<Impl>()) {}

GameObjectGroup::~GameObjectGroup() = default;

void GameObjectGroup::AddObject(const std::shared_ptr<GameObject>& object) {
    // There is no duplicate check: adding an object twice gives it two indices.
    pImpl->m_Members.push_back(object);
}

const std::vector<std::weak_ptr<GameObject>>& GameObjectGroup::GetMembers() const {
    return pImpl->m_Members;
}

std::shared_ptr<GameObject> GameObjectGroup::at(unsigned index) const {
    const auto& members = pImpl->m_Members;
    // Expired entries still count, so indices never shift; with three members, index 3 reports "3
    // >= 3".
    if (index >= members.size()) {
        throw BaseException(L"インデックスが範囲外です",
                            UIntToWString(index) + L" >= " +
                                UIntToWString(static_cast<unsigned>(members.size())),
                            L"GameObjectGroup::at()");
    }
    auto member = members[index].lock();
    if (!member) {
        throw BaseException(L"そのインデックスのオブジェクトは無効です。", UIntToWString(index),
                            L"GameObjectGroup::at()");
    }
    return member;
}

} // namespace tessera
