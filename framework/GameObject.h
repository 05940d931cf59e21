#pragma once
// A stage's unit of update and draw, assembled from components. Most components sit in a map
// keyed by class and remembered in insertion order; the rigid body, gravity, transform and
// collider have fixed slots because the framework drives them itself.

#include "framework/Component.h"
#include "framework/Transform.h"
#include "physics/Collision.h"
#include "physics/Gravity.h"
#include "physics/Rigidbody.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tessera {

class Stage;

class GameObject : public Object, public ShapeInterface {
public:
    explicit GameObject(const std::shared_ptr<Stage>& stage);
    ~GameObject() override;

    // Gives every factory-made object its Transform before its own Create runs.
    void BeforeCreate() override;
    // Called by the stage's draw pass before the object is drawn.
    virtual void BeforeDraw() {}

    void Update() override {}
    void LateUpdate() override {}
    void FinalUpdate() override {}
    void Draw() override;

    // Empty when the stage is gone or was never set.
    std::shared_ptr<Stage> GetStage() const;

    bool IsUpdateEnabled() const;
    void SetUpdateEnabled(bool enabled);
    bool IsDrawEnabled() const;
    void SetDrawEnabled(bool enabled);
    bool IsAlphaEnabled() const;
    void SetAlphaEnabled(bool enabled);
    bool IsAlphaExEnabled() const;
    void SetAlphaExEnabled(bool enabled);
    bool IsSpriteDrawEnabled() const;
    void SetSpriteDrawEnabled(bool enabled);
    int GetDrawLayer() const;
    void SetDrawLayer(int layer);

    std::shared_ptr<Component> LookUpComponent(std::type_index type) const;
    void AddComponentByType(std::type_index type, const std::shared_ptr<Component>& component);

    // Each setter takes the component in and releases what the slot held.
    void SetRigidbody(const std::shared_ptr<Rigidbody>& rigidbody);
    void SetGravity(const std::shared_ptr<Gravity>& gravity);
    void SetTransform(const std::shared_ptr<Transform>& transform);
    void SetCollision(const std::shared_ptr<Collision>& collision);

    // The collider as T; empty when the slot is empty or holds another collider class.
    template <typename T> std::shared_ptr<T> GetCollisionAs() const {
        return std::dynamic_pointer_cast<T>(CollisionSlot());
    }

    void UpdateComponents();
    void LateUpdateComponents();
    void DrawComponents();

    // The component of class T. Missing (or, for map-held classes, of another class): throws
    // BaseMBException, or returns empty when throwIfMissing is false.
    template <typename T> std::shared_ptr<T> GetComponent(bool throwIfMissing = true) const {
        if constexpr (IsSlotClass<T>) {
            auto found = ReadSlot<T>();
            if (!found && throwIfMissing) {
                ThrowAccessFailure(AccessFailure::NotFound, SlotName<T>(),
                                   "GameObject::GetComponent<" + SlotName<T>() + ">()");
            }
            return found;
        } else {
            const auto found = LookUpComponent(std::type_index(typeid(T)));
            if (!found) {
                if (!throwIfMissing) {
                    return nullptr;
                }
                ThrowAccessFailure(AccessFailure::NotFound, ReadableTypeName(typeid(T)),
                                   "GameObject::GetComponent<T>()");
            }
            auto typed = std::dynamic_pointer_cast<T>(found);
            if (!typed && throwIfMissing) {
                ThrowAccessFailure(AccessFailure::CannotCast, ReadableTypeName(typeid(T)),
                                   "GameObject::GetComponent<T>()");
            }
            return typed;
        }
    }

    // The component of class T, made with (this object, args...) on the first request; later
    // requests return it unchanged and ignore their arguments. A collider of another class in
    // the slot is replaced.
    template <typename T, typename... Args> std::shared_ptr<T> AddComponent(Args&&... args) {
        if constexpr (IsSlotClass<T>) {
            if (auto found = ReadSlot<T>()) {
                return found;
            }
            auto made = CreateObject<T>(GetThis<GameObject>(), std::forward<Args>(args)...);
            if constexpr (std::is_same_v<T, Rigidbody>) {
                SetRigidbody(made);
            } else if constexpr (std::is_same_v<T, Gravity>) {
                SetGravity(made);
            } else if constexpr (std::is_same_v<T, Transform>) {
                SetTransform(made);
            } else {
                SetCollision(made);
            }
            return made;
        } else {
            const std::type_index type(typeid(T));
            if (const auto found = LookUpComponent(type)) {
                auto typed = std::dynamic_pointer_cast<T>(found);
                if (!typed) {
                    ThrowAccessFailure(AccessFailure::ExistingCannotCast, ReadableTypeName(typeid(T)),
                                       "GameObject::AddComponent<T>()");
                }
                return typed;
            }
            auto made = CreateObject<T>(GetThis<GameObject>(), std::forward<Args>(args)...);
            AddComponentByType(type, made);
            return made;
        }
    }

    // The first map-held component (in the map's key order) that converts to T; the fixed slots
    // are not searched.
    template <typename T> std::shared_ptr<T> GetDynamicComponent(bool throwIfMissing = true) const {
        for (const auto& component : CopyComponentMap()) {
            if (auto typed = std::dynamic_pointer_cast<T>(component)) {
                return typed;
            }
        }
        if (throwIfMissing) {
            ThrowAccessFailure(AccessFailure::NoneCastable, ReadableTypeName(typeid(T)),
                               "GameObject::GetDynamicComponent<T>()");
        }
        return nullptr;
    }

    // "class " and the namespace-qualified name, as the access failures report a type.
    static std::string ReadableTypeName(const std::type_info& type);

private:
    template <typename T>
    static constexpr bool IsSlotClass = std::is_same_v<T, Rigidbody> || std::is_same_v<T, Gravity> ||
                                        std::is_same_v<T, Transform> || std::is_base_of_v<Collision, T>;

    template <typename T> std::shared_ptr<T> ReadSlot() const {
        if constexpr (std::is_same_v<T, Rigidbody>) {
            return RigidbodySlot();
        } else if constexpr (std::is_same_v<T, Gravity>) {
            return GravitySlot();
        } else if constexpr (std::is_same_v<T, Transform>) {
            return TransformSlot();
        } else {
            return GetCollisionAs<T>();
        }
    }

    // The slot classes report their bare class name.
    template <typename T> static std::string SlotName() {
        if constexpr (std::is_same_v<T, Rigidbody>) {
            return "Rigidbody";
        } else if constexpr (std::is_same_v<T, Gravity>) {
            return "Gravity";
        } else if constexpr (std::is_same_v<T, Transform>) {
            return "Transform";
        } else {
            return BareClassName(typeid(T));
        }
    }

    enum class AccessFailure { NotFound, CannotCast, ExistingCannotCast, NoneCastable };
    [[noreturn]] static void ThrowAccessFailure(AccessFailure failure, const std::string& typeName,
                                                const std::string& function);
    static std::string BareClassName(const std::type_info& type);

    std::vector<std::shared_ptr<Component>> CopyComponentMap() const;
    std::shared_ptr<Rigidbody> RigidbodySlot() const;
    std::shared_ptr<Gravity> GravitySlot() const;
    std::shared_ptr<Transform> TransformSlot() const;
    std::shared_ptr<Collision> CollisionSlot() const;

    template <typename Step> void WalkMapComponents(Step step);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
