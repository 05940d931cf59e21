#pragma once
// A stand-in for a stage in physics tests: a list of game objects run through the stage's six
// update passes at a fixed frame time, with the collision events recorded instead of delivered.

#include "framework/GameObject.h"
#include "physics/PhysicsServices.h"
#include "tests/support/HeadlessGame.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera::testing {

struct RecordedEvent {
    bool m_Queued = false;
    float m_Delay = 0.0f;
    std::shared_ptr<GameObject> m_Sender{};
    std::shared_ptr<GameObject> m_Receiver{};
    std::wstring m_Message{};
    std::shared_ptr<GameObject> m_Extra{};
};

class HeadlessScene {
public:
    // Every frame measures the given seconds.
    explicit HeadlessScene(double frameSeconds = 1.0 / 60.0) : m_FrameSeconds(frameSeconds) {
        PhysicsServices::SetObjectListSource(
            [this](const std::shared_ptr<GameObject>&) { return m_Objects; });
        PhysicsServices::SetEventSink(
            [this](bool queued, float delay, const std::shared_ptr<GameObject>& sender,
                   const std::shared_ptr<GameObject>& receiver, const std::wstring& message,
                   const std::shared_ptr<GameObject>& extra) {
                m_Events.push_back(RecordedEvent{queued, delay, sender, receiver, message, extra});
            });
    }
    HeadlessScene(const HeadlessScene&) = delete;
    HeadlessScene& operator=(const HeadlessScene&) = delete;
    ~HeadlessScene() {
        PhysicsServices::SetObjectListSource(nullptr);
        PhysicsServices::SetEventSink(nullptr);
    }

    template <typename T = GameObject> std::shared_ptr<T> Add() {
        auto object = CreateObject<T>(nullptr);
        m_Objects.push_back(object);
        return object;
    }

    // One frame: the stage's six passes over the objects whose update flag is set.
    void Step() {
        // The game's frame, with no scene, only moves the frame's time on.
        m_Game.StepSeconds(m_FrameSeconds);
        const auto each = [this](auto call) {
            const auto objects = m_Objects;
            for (const auto& object : objects) {
                if (object->IsUpdateEnabled()) {
                    call(*object);
                }
            }
        };
        each([](GameObject& o) { o.GetComponent<Transform>()->SnapshotBefore(); });
        each([](GameObject& o) { o.Update(); });
        each([](GameObject& o) { o.UpdateComponents(); });
        each([](GameObject& o) { o.LateUpdate(); });
        each([](GameObject& o) { o.LateUpdateComponents(); });
        each([](GameObject& o) { o.FinalUpdate(); });
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }

    double m_FrameSeconds = 0.0;
    HeadlessGame m_Game{};
    std::vector<std::shared_ptr<GameObject>> m_Objects{};
    std::vector<RecordedEvent> m_Events{};
};

} // namespace tessera::testing
