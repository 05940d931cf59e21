/*
 * Keeps each component's owner link and its three step switches in a private Impl. The owner is
 * held as a weak_ptr, so GetGameObject locks it on every call and throws once the owner has gone,
 * while IsGameObjectAlive only tests whether it has expired.
 */
#include "framework/Component.h"

namespace tessera {

struct Component::Impl {
    explicit Impl(const std::shared_ptr<GameObject>& gameObject) : m_GameObject(gameObject) {}

    std::weak_ptr<GameObject> m_GameObject;
    // All three switches start on, so a new component takes part in every step until one is turned
    // off.
    bool m_UpdateEnabled = true;
    bool m_LateUpdateEnabled = true;
    bool m_DrawEnabled = true;
};

Component::Component(const std::shared_ptr<GameObject>& gameObject)
    : pImpl(std::make_unique<Impl>(gameObject)) {}

Component::~Component() = default;

std::shared_ptr<GameObject> Component::GetGameObject() const {
    // The pointer is locked once and that locked pointer is returned, so the owner cannot expire
    // between the test and the use.
    auto owner = pImpl->m_GameObject.lock();
    if (!owner) {
        throw BaseException(L"GameObjectは有効ではありません", L"if (pImpl->m_GameObject.expired())",
                            L"Component::GetGameObject()");
    }
    return owner;
}

void Component::SetGameObject(const std::shared_ptr<GameObject>& gameObject) {
    // A null owner leaves the link expired, after which GetGameObject throws.
    pImpl->m_GameObject = gameObject;
}

bool Component::IsGameObjectAlive() const {
    return !pImpl->m_GameObject.expired();
}

bool Component::IsUpdateEnabled() const {
    return pImpl->m_UpdateEnabled;
}
void Component::SetUpdateEnabled(bool enabled) {
    pImpl->m_UpdateEnabled = enabled;
}
bool Component::IsLateUpdateEnabled() const {
    return pImpl->m_LateUpdateEnabled;
}
void Component::SetLateUpdateEnabled(bool enabled) {
    pImpl->m_LateUpdateEnabled = enabled;
}
bool Component::IsDrawEnabled() const {
    return pImpl->m_DrawEnabled;
}
void Component::SetDrawEnabled(bool enabled) {
    pImpl->m_DrawEnabled = enabled;
}

} // namespace tessera
