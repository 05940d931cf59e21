#pragma once
// The physics tests' stage: a headless game whose active stage holds the test's objects, stepped
// through the game's frame at a fixed frame time, with every collision event the scene's
// dispatcher hands on or queues written down as it is sent.

#include "framework/Event.h"
#include "framework/GameObject.h"
#include "framework/SceneBase.h"
#include "tests/support/HeadlessGame.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tessera::testing {

struct RecordedEvent {
    bool m_Queued = false;
    float m_Delay = 0.0f;
    std::shared_ptr<Object> m_Sender{};
    std::shared_ptr<Object> m_Receiver{};
    std::wstring m_Message{};
    std::shared_ptr<GameObject> m_Extra{};
};

class PhysicsScene {
public:
    // Every frame measures the given seconds. On the game's fixed step a 60 Hz frame is one
    // update; frames of other lengths, one update each of that length, need the variable step.
    explicit PhysicsScene(double frameSeconds = 1.0 / 60.0, bool variableStep = false)
        : m_FrameSeconds(frameSeconds), m_Game({.variableStep = variableStep}),
          m_Stage(m_Game.MakeStage<TestStage>()) {
        m_Game.GetScene()->GetEventDispatcher()->SetWatcher(
            [this](EventDispatcher::EventStep step, const Event& event) { Record(step, event); });
    }
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    template <typename T = GameObject> std::shared_ptr<T> Add() { return m_Stage->CreateGameObject<T>(); }
    const std::vector<std::shared_ptr<GameObject>>& Objects() const { return m_Stage->GetGameObjectVec(); }

    void Step() { m_Game.StepSeconds(m_FrameSeconds); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }

    HeadlessGame& Game() { return m_Game; }

    // Deliveries at once and postings to the queue, in the order they were sent.
    std::vector<RecordedEvent> m_Events{};

private:
    void Record(EventDispatcher::EventStep step, const Event& event) {
        // A posted record is written down when it is queued, not again when it arrives.
        if (step != EventDispatcher::EventStep::Queued && m_Waiting.erase(&event) != 0) {
            return;
        }
        if (step == EventDispatcher::EventStep::Queued) {
            m_Waiting.insert(&event);
        }
        m_Events.push_back(RecordedEvent{step == EventDispatcher::EventStep::Queued, event.m_Delay,
                                         event.m_Sender.lock(), event.m_Receiver.lock(), event.m_Message,
                                         std::static_pointer_cast<GameObject>(event.m_Info)});
    }

    double m_FrameSeconds = 0.0;
    HeadlessGame m_Game;
    std::shared_ptr<TestStage> m_Stage{};
    std::set<const Event*> m_Waiting{};
};

} // namespace tessera::testing
