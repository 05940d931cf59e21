#pragma once
// The players on a real play stage, driven headless: the fixture field "players.csv" (a 7 x 5 floor
// with the main ball at (3, 1, 2) and alters 1 and 2 at (5, 1, 2) and (7, 1, 2)), lookups of the
// players, their signs and rings by creation order, and the stick.
//
// Stick(x, y, frames) holds pad 0's left stick for the coming frames. The ball heads where the stick
// points as the camera sees it (up away from the camera, right to its right), at full speed for any
// push outside the dead zone; tests/support/SteerBall.h turns a point on the field into that push
// (StickTowards) and runs frames until the ball is there (SteerTo).

#include "tests/game/GameStageTestSupport.h"

#include "game/AlterPlayer.h"
#include "game/ChangeEffect.h"
#include "game/MultiSpark.h"
#include "game/Player.h"
#include "game/SignSquare.h"
#include "platform/Pads.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessera::testing {

inline std::string ReadFixtureStage(const char* name) {
    std::ifstream in(std::filesystem::path(MORROWGATE_SOURCE_DIR) / "tests" / "game" / "stages" / name,
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PlayersTest : public GameStageTest {
protected:
    std::shared_ptr<GameStage> PlayField(const char* fixture = "players.csv") {
        return Play(ReadFixtureStage(fixture));
    }

    // The members of "Players" in creation order: the main ball first, then the alters by id.
    std::shared_ptr<Player> MainBall() const {
        return std::dynamic_pointer_cast<Player>(m_Stage->GetSharedObjectGroup(GroupName::Players)->at(0));
    }
    std::shared_ptr<AlterPlayer> Alter(unsigned id) const {
        return std::dynamic_pointer_cast<AlterPlayer>(
            m_Stage->GetSharedObjectGroup(GroupName::Players)->at(id));
    }
    // Objects of the stage of exactly class T, in creation order (so by player).
    template <typename T> std::vector<std::shared_ptr<T>> ObjectsOf() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& object : m_Stage->GetGameObjectVec()) {
            if (object && typeid(*object) == typeid(T)) {
                found.push_back(std::dynamic_pointer_cast<T>(object));
            }
        }
        return found;
    }

    Vector3 PositionOf(const GameObject& object) const {
        return object.GetComponent<Transform>()->GetPosition();
    }

    // Frames with the left stick held.
    void Stick(std::int16_t x, std::int16_t y, std::uint32_t frames = 1) {
        Game().Stick(x, y, Game().GetFrame() + 1, frames);
        Game().Run(frames);
    }
    // One frame with pad 0 gone.
    void StepDisconnected() {
        Game().Disconnect(Game().GetFrame() + 1);
        Game().Run(1);
    }

    // Bursts of sparks still showing.
    int LiveSparkBursts() const {
        int live = 0;
        for (const auto& burst :
             m_Stage->GetSharedGameObject<MultiSpark>(SharedKey::MultiSpark)->GetParticleVec()) {
            live += burst->IsAllInactive() ? 0 : 1;
        }
        return live;
    }

    // The sounds started ("+KEY ...") and stopped ("-KEY") since the last ClearSounds that begin
    // with the text.
    int CountSounds(const std::wstring& start) {
        for (auto& text : Sounds()) {
            m_Heard.push_back(std::move(text));
        }
        int count = 0;
        for (const auto& s : m_Heard) {
            count += s.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    void ClearSounds() {
        ForgetSounds();
        m_Heard.clear();
    }

    std::vector<std::wstring> m_Heard{};
};

} // namespace tessera::testing
