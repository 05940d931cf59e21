#pragma once
// The per-frame interface and the base of every part a game object is assembled from.

#include "framework/Object.h"

#include <memory>

namespace tessera {

class GameObject;

class ShapeInterface {
public:
    ShapeInterface() = default;
    ShapeInterface(const ShapeInterface&) = delete;
    ShapeInterface& operator=(const ShapeInterface&) = delete;
    virtual ~ShapeInterface() = default;

    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
    virtual void FinalUpdate() {}
    virtual void Draw() = 0;
};

// Owned by its game object; points back weakly so the pair forms no cycle. The three switches
// only matter when the owner runs its component steps.
class Component : public Object, public ShapeInterface {
public:
    explicit Component(const std::shared_ptr<GameObject>& gameObject);
    ~Component() override;

    // Throws BaseException when the owner is gone.
    std::shared_ptr<GameObject> GetGameObject() const;
    void SetGameObject(const std::shared_ptr<GameObject>& gameObject);

    bool IsUpdateEnabled() const;
    void SetUpdateEnabled(bool enabled);
    bool IsLateUpdateEnabled() const;
    void SetLateUpdateEnabled(bool enabled);
    bool IsDrawEnabled() const;
    void SetDrawEnabled(bool enabled);

    void LateUpdate() override {}
    void FinalUpdate() override {}

protected:
    // A non-throwing test for steps that quietly do nothing once the owner is gone.
    bool IsGameObjectAlive() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
