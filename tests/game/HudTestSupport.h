#pragma once
// The play screen's HUD in a running play stage: finders for the HUD's objects and the pictures
// their sprites show, on top of the play stage fixture.

#include "tests/game/GameStageTestSupport.h"

#include "framework/App.h"
#include "framework/Transform.h"
#include "render/Sprite.h"
#include "render/TextureResource.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace tessera::testing {

class HudTest : public GameStageTest {
protected:
    // The stage's objects of exactly the class T (not of its subclasses), in creation order.
    template <typename T> std::vector<std::shared_ptr<T>> FindAll() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& object : m_Stage->GetGameObjectVec()) {
            if (typeid(*object) == typeid(T)) {
                found.push_back(std::static_pointer_cast<T>(object));
            }
        }
        return found;
    }
    template <typename T> std::shared_ptr<T> Find() const {
        const auto all = FindAll<T>();
        return all.empty() ? nullptr : all.front();
    }

    // True when the object's sprite shows the texture of the key.
    static bool Shows(const GameObject& object, const wchar_t* key) {
        const auto texture = object.GetComponent<Sprite>()->GetTextureResource();
        return texture && texture == App::GetApp()->GetResource<TextureResource>(key);
    }
    static ColorRGBA VertexColor(const GameObject& object) {
        return object.GetComponent<Sprite>()->GetVertices()[0].color;
    }
    static Vector3 PositionOf(const GameObject& object) {
        return object.GetComponent<Transform>()->GetPosition();
    }
    static Vector3 ScaleOf(const GameObject& object) { return object.GetComponent<Transform>()->GetScale(); }

    // A run that times out fails the main ball: the stage fades out and in to the operation phase.
    void UntilOperation() {
        FramesUntil([&] { return Phase() == PhaseName::OperationPhaseState; });
    }
    // How often a sound was started.
    int Starts(const std::wstring& key) const { return static_cast<int>(m_Game->FramesOfSound(key).size()); }
};

} // namespace tessera::testing
