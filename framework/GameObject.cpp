/*
 * Holds a game object's state behind Impl and drives its components each frame. Map-held
 * components are keyed by their class's type_index, and m_Order keeps each key at its first
 * insertion, so the update, late-update and draw walks follow insertion order. The four fixed
 * slots run after the walk in a fixed order. The header's GetComponent and AddComponent templates
 * reach the map through LookUpComponent and AddComponentByType and reach the slots through the
 * slot getters and setters. Every access failure ends in ThrowAccessFailure, which throws a
 * BaseMBException.
 */
#include "framework/GameObject.h"

#include "platform/TextConv.h"
#include "render/CollisionWireframe.h"
#include "render/Shadowmap.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace tessera {

struct GameObject::Impl {
    explicit Impl(const std::shared_ptr<Stage>& stage) : m_Stage(stage) {}

    bool m_UpdateEnabled = true;
    bool m_DrawEnabled = true;
    bool m_AlphaEnabled = false;
    bool m_AlphaExEnabled = false;
    bool m_SpriteDrawEnabled = false;
    int m_DrawLayer = 0;
    std::weak_ptr<Stage> m_Stage;
    // Keyed by the class a component was added under; adding the same key a second time replaces
    // the value.
    std::map<std::type_index, std::shared_ptr<Component>> m_Components{};
    std::shared_ptr<Rigidbody> m_Rigidbody{};
    std::shared_ptr<Gravity> m_Gravity{};
    std::shared_ptr<Transform> m_Transform{};
    std::shared_ptr<Collision> m_Collision{};
    // Declared last so it goes first: the list, then the slots and the map, then the stage link.
    std::vector<std::type_index> m_Order{};
};

// The stage is held weakly, so an object never keeps its stage alive.
GameObject::GameObject(const std::shared_ptr<Stage>& stage) : pImpl(std::make_unique<Impl>(stage)) {}

GameObject::~GameObject() = default;

void GameObject::BeforeCreate() {
    // UpdateComponents, LateUpdateComponents and DrawComponents ask for the Transform with
    // throwing on, so this is what lets them run without a BaseMBException.
    AddComponent<Transform>();
}

void GameObject::Draw() {
    DrawComponents();
}

std::shared_ptr<Stage> GameObject::GetStage() const {
    return pImpl->m_Stage.lock();
}

bool GameObject::IsUpdateEnabled() const {
    return pImpl->m_UpdateEnabled;
}
void GameObject::SetUpdateEnabled(bool enabled) {
    pImpl->m_UpdateEnabled = enabled;
}
bool GameObject::IsDrawEnabled() const {
    return pImpl->m_DrawEnabled;
}
void GameObject::SetDrawEnabled(bool enabled) {
    pImpl->m_DrawEnabled = enabled;
}
bool GameObject::IsAlphaEnabled() const {
    return pImpl->m_AlphaEnabled;
}
void GameObject::SetAlphaEnabled(bool enabled) {
    pImpl->m_AlphaEnabled = enabled;
}
bool GameObject::IsAlphaExEnabled() const {
    return pImpl->m_AlphaExEnabled;
}
void GameObject::SetAlphaExEnabled(bool enabled) {
    pImpl->m_AlphaExEnabled = enabled;
}
bool GameObject::IsSpriteDrawEnabled() const {
    return pImpl->m_SpriteDrawEnabled;
}
void GameObject::SetSpriteDrawEnabled(bool enabled) {
    pImpl->m_SpriteDrawEnabled = enabled;
}
int GameObject::GetDrawLayer() const {
    return pImpl->m_DrawLayer;
}
void GameObject::SetDrawLayer(int layer) {
    pImpl->m_DrawLayer = layer;
}

std::shared_ptr<Component> GameObject::LookUpComponent(std::type_index type) const {
    const auto it = pImpl->m_Components.find(type);
    return it == pImpl->m_Components.end() ? nullptr : it->second;
}

void GameObject::AddComponentByType(std::type_index type, const std::shared_ptr<Component>& component) {
    // A key already holding a component keeps its place in m_Order; insert_or_assign then swaps
    // the component in place.
    if (!LookUpComponent(type)) {
        pImpl->m_Order.push_back(type);
    }
    pImpl->m_Components.insert_or_assign(type, component);
    if (component) {
        component->SetGameObject(GetThis<GameObject>());
    }
}

// Each slot setter links the new component to this object before storing it; an empty pointer just
// empties the slot.
void GameObject::SetRigidbody(const std::shared_ptr<Rigidbody>& rigidbody) {
    if (rigidbody) {
        rigidbody->SetGameObject(GetThis<GameObject>());
    }
    pImpl->m_Rigidbody = rigidbody;
}

void GameObject::SetGravity(const std::shared_ptr<Gravity>& gravity) {
    if (gravity) {
        gravity->SetGameObject(GetThis<GameObject>());
    }
    pImpl->m_Gravity = gravity;
}

void GameObject::SetTransform(const std::shared_ptr<Transform>& transform) {
    if (transform) {
        transform->SetGameObject(GetThis<GameObject>());
    }
    pImpl->m_Transform = transform;
}

void GameObject::SetCollision(const std::shared_ptr<Collision>& collision) {
    if (collision) {
        collision->SetGameObject(GetThis<GameObject>());
    }
    pImpl->m_Collision = collision;
}

std::shared_ptr<Rigidbody> GameObject::RigidbodySlot() const {
    return pImpl->m_Rigidbody;
}
std::shared_ptr<Gravity> GameObject::GravitySlot() const {
    return pImpl->m_Gravity;
}
std::shared_ptr<Transform> GameObject::TransformSlot() const {
    return pImpl->m_Transform;
}
std::shared_ptr<Collision> GameObject::CollisionSlot() const {
    return pImpl->m_Collision;
}

// A snapshot in std::map's type_index order, not m_Order, so GetDynamicComponent casts over a list
// that stays fixed while it runs.
std::vector<std::shared_ptr<Component>> GameObject::CopyComponentMap() const {
    std::vector<std::shared_ptr<Component>> copy;
    copy.reserve(pImpl->m_Components.size());
    for (const auto& entry : pImpl->m_Components) {
        copy.push_back(entry.second);
    }
    return copy;
}

// Reads the live list by index, so a component added during the walk is reached by it; each
// component is held for the length of its call.
template <typename Step> void GameObject::WalkMapComponents(Step step) {
    for (std::size_t i = 0; i < pImpl->m_Order.size(); ++i) {
        const auto component = LookUpComponent(pImpl->m_Order[i]);
        if (component) {
            step(*component);
        }
    }
}

void GameObject::UpdateComponents() {
    // Only the Transform is required. The rigid body and gravity are read before the walk, so one
    // added by a component's Update this frame first updates next frame.
    const auto transform = GetComponent<Transform>();
    const auto rigidbody = GetComponent<Rigidbody>(false);
    const auto gravity = GetComponent<Gravity>(false);
    // Forces added by this frame's component updates start from zero.
    if (rigidbody) {
        rigidbody->SetForce(Vector3(0.0f, 0.0f, 0.0f));
    }
    // Run order: map components in insertion order, then rigid body, gravity and transform, with
    // the collider last.
    WalkMapComponents([](Component& component) {
        if (component.IsUpdateEnabled()) {
            component.Update();
        }
    });
    if (rigidbody && rigidbody->IsUpdateEnabled()) {
        rigidbody->Update();
    }
    if (gravity && gravity->IsUpdateEnabled()) {
        gravity->Update();
    }
    if (transform->IsUpdateEnabled()) {
        transform->Update();
    }
    // Read after the other updates, so a collider set during this frame's walk is updated in the
    // same frame.
    const auto collision = GetComponent<Collision>(false);
    if (collision && collision->IsUpdateEnabled()) {
        collision->Update();
    }
}

void GameObject::LateUpdateComponents() {
    const auto transform = GetComponent<Transform>();
    WalkMapComponents([](Component& component) {
        if (component.IsLateUpdateEnabled()) {
            component.LateUpdate();
        }
    });
    // Late updates follow the same slot order as Update and are read after the map walk; unlike
    // Update, there is no force reset.
    const std::shared_ptr<Component> slots[] = {GetComponent<Rigidbody>(false), GetComponent<Gravity>(false),
                                                transform, GetComponent<Collision>(false)};
    for (const auto& component : slots) {
        if (component && component->IsLateUpdateEnabled()) {
            component->LateUpdate();
        }
    }
}

void GameObject::DrawComponents() {
    const auto transform = GetComponent<Transform>();
    WalkMapComponents([](Component& component) {
        // Shadow casters draw only in the stage's shadow pass, whatever their switch says.
        if (dynamic_cast<Shadowmap*>(&component)) {
            return;
        }
        if (component.IsDrawEnabled()) {
            component.Draw();
        }
    });
    // The gravity takes no part in drawing.
    const std::shared_ptr<Component> slots[] = {GetComponent<Rigidbody>(false), transform};
    for (const auto& component : slots) {
        if (component && component->IsDrawEnabled()) {
            component->Draw();
        }
    }
    // The collider's debug wireframe is drawn on its behalf, so the physics stays below the
    // renderer.
    if (const auto collision = GetComponent<Collision>(false); collision && collision->IsDrawEnabled()) {
        collision->Draw();
        // Drawn only when the collider's own draw switch is on.
        DrawCollisionWireframe(*this, *collision);
    }
}

std::string GameObject::ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, or null with a nonzero status. In that case the
    // raw name is used, and std::free(nullptr) does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    // For example, tessera::Foo becomes "class tessera::Foo".
    return "class " + name;
}

std::string GameObject::BareClassName(const std::type_info& type) {
    std::string name = ReadableTypeName(type);
    const auto scope = name.rfind("::");
    // Strips everything through the last "::", so "class tessera::Foo" gives "Foo". With no scope,
    // substr(6) drops the six characters of "class ", so "class Foo" gives "Foo".
    return scope == std::string::npos ? name.substr(6) : name.substr(scope + 2);
}

void GameObject::ThrowAccessFailure(AccessFailure failure, const std::string& typeName,
                                    const std::string& function) {
    const wchar_t* message = L"";
    // Every enumerator has its own case, so the empty default text is never thrown.
    switch (failure) {
    case AccessFailure::NotFound:
        message = L"コンポーネントが見つかりません";
        break;
    case AccessFailure::CannotCast:
        message = L"コンポーネントがありましたが、型キャストできません";
        break;
    case AccessFailure::ExistingCannotCast:
        message = L"すでにコンポーネントがありましたが、型キャストできません";
        break;
    case AccessFailure::NoneCastable:
        message = L"型キャストできるコンポーネントが見つかりません";
        break;
    }
    // The fixed message is converted to Shift-JIS so that all three parts of the narrow exception
    // are byte strings; the type name becomes the condition part.
    throw BaseMBException(platform::WideToSjis(message), typeName, function);
}

} // namespace tessera
