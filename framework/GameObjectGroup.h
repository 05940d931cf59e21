#pragma once
// A stage's named set of game objects, held weakly in the order they were added: belonging to a
// group never keeps an object alive, and a destroyed member stays as an expired entry.

#include "framework/Object.h"

#include <memory>
#include <vector>

namespace tessera {

class GameObject;

class GameObjectGroup : public Object {
public:
    GameObjectGroup();
    ~GameObjectGroup() override;

    void AddObject(const std::shared_ptr<GameObject>& object);
    const std::vector<std::weak_ptr<GameObject>>& GetMembers() const;
    // Throws BaseException when the index is out of range or its member is gone.
    std::shared_ptr<GameObject> at(unsigned index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
