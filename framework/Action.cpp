/*
 * Runs an Action's three tracks of ActionComponents, one Track each for scale, rotation and
 * movement. Each Add method creates an action on the same game object, sets it up with a linear
 * curve and appends it to its track. It also returns the action, so the caller can change it
 * before it plays. Start starts the first action of each track. Update then advances every track
 * once per call, in the order scale, rotation, movement, and stores whether each has ended for
 * IsFinished. Halt and Resume reach only the action each track is on.
 */
#include "framework/Action.h"

#include "framework/GameObject.h"

#include <cstddef>
#include <vector>

namespace tessera {

namespace {

// One sequence of actions played in order. m_Index is the one playing, and m_Finished is written
// by Action::Update from each Update result, not by Track itself.
struct Track {
    std::vector<std::shared_ptr<ActionComponent>> m_Actions = {};
    std::size_t m_Index = 0;
    bool m_Finished = false;

    // Also true on an ended non-looping track, since Update leaves the index on its last action,
    // so Halt and Resume still reach that action.
    bool HasCurrent() const { return m_Index < m_Actions.size(); }

    void Start() {
        if (!m_Actions.empty()) {
            m_Index = 0;
            m_Actions.front()->Start();
        }
    }

    // True once the track has played to its end. The next action starts in the frame the one
    // before it ends and advances from the following frame.
    bool Update(bool loop) {
        // Only an empty track lands here, as every other path keeps the index below the size.
        if (!HasCurrent()) {
            return false;
        }
        const auto& current = m_Actions[m_Index];
        // A switched-off action holds its track.
        if (!current->IsUpdateEnabled()) {
            return false;
        }
        current->Update();
        if (!current->IsFinished()) {
            return false;
        }
        ++m_Index;
        if (m_Index < m_Actions.size()) {
            m_Actions[m_Index]->Start();
            return false;
        }
        // A looping track restarts its first action in the same frame its last one ends and
        // reports false, so a looped Action never counts as finished.
        if (loop) {
            m_Index = 0;
            m_Actions.front()->Start();
            return false;
        }
        // Staying on the last action keeps later calls returning true: that action is no longer
        // running, so its Update does nothing and its IsFinished stays true.
        m_Index = m_Actions.size() - 1;
        return true;
    }
};

} // namespace

struct Action::Impl {
    bool m_Loop = false;
    Track m_ScaleTrack = {};
    Track m_RotateTrack = {};
    Track m_MoveTrack = {};
};

Action::Action(const std::shared_ptr<GameObject>& gameObject)
    : Component(gameObject), pImpl(std::make_unique<Impl>()) {}

Action::~Action() = default;

std::shared_ptr<ScaleTo> Action::AddScaleTo(float duration, const Vector3& targetScale) {
    auto action = CreateObject<ScaleTo>(GetGameObject());
    action->SetTargetScale(targetScale);
    action->SetDuration(duration);
    action->SetRate(EaseRate::Linear);
    pImpl->m_ScaleTrack.m_Actions.push_back(action);
    return action;
}

std::shared_ptr<ScaleBy> Action::AddScaleBy(float duration, const Vector3& factor) {
    auto action = CreateObject<ScaleBy>(GetGameObject());
    action->SetScaleFactor(factor);
    action->SetDuration(duration);
    action->SetRate(EaseRate::Linear);
    pImpl->m_ScaleTrack.m_Actions.push_back(action);
    return action;
}

std::shared_ptr<RotateBy> Action::AddRotateBy(float duration, const Vector3& angles) {
    auto action = CreateObject<RotateBy>(GetGameObject());
    action->SetDuration(duration);
    // The Euler angles become one normalized quaternion offset, which RotateBy applies to whatever
    // rotation the object has when it starts.
    Quat4 offset = Quat4::FromEulerAngles(angles);
    offset.Normalize();
    action->SetOffsetQuaternion(offset);
    pImpl->m_RotateTrack.m_Actions.push_back(action);
    return action;
}

std::shared_ptr<MoveTo> Action::AddMoveTo(float duration, const Vector3& target) {
    auto action = CreateObject<MoveTo>(GetGameObject());
    action->SetTargetPosition(target);
    action->SetDuration(duration);
    action->SetRateAll(EaseRate::Linear);
    pImpl->m_MoveTrack.m_Actions.push_back(action);
    return action;
}

std::shared_ptr<MoveBy> Action::AddMoveBy(float duration, const Vector3& offset) {
    auto action = CreateObject<MoveBy>(GetGameObject());
    action->SetOffset(offset);
    action->SetDuration(duration);
    action->SetRateAll(EaseRate::Linear);
    pImpl->m_MoveTrack.m_Actions.push_back(action);
    return action;
}

bool Action::IsLooped() const {
    return pImpl->m_Loop;
}
void Action::SetLooped(bool looped) {
    pImpl->m_Loop = looped;
}

void Action::Start() {
    pImpl->m_ScaleTrack.Start();
    pImpl->m_RotateTrack.Start();
    pImpl->m_MoveTrack.Start();
}

void Action::Halt() {
    for (Track* track : {&pImpl->m_ScaleTrack, &pImpl->m_RotateTrack, &pImpl->m_MoveTrack}) {
        if (track->HasCurrent()) {
            track->m_Actions[track->m_Index]->Halt();
        }
    }
}

void Action::Resume() {
    for (Track* track : {&pImpl->m_ScaleTrack, &pImpl->m_RotateTrack, &pImpl->m_MoveTrack}) {
        if (track->HasCurrent()) {
            track->m_Actions[track->m_Index]->Resume();
        }
    }
}

bool Action::IsFinished() const {
    for (const Track* track : {&pImpl->m_ScaleTrack, &pImpl->m_RotateTrack, &pImpl->m_MoveTrack}) {
        // Empty tracks count as finished. An Action with only a move track is finished when that
        // track ends, and one with no actions at all is always finished.
        if (!track->m_Actions.empty() && !track->m_Finished) {
            return false;
        }
    }
    return true;
}

void Action::Update() {
    // Each track's flag is overwritten on every call, so it reflects only the latest update.
    pImpl->m_ScaleTrack.m_Finished = pImpl->m_ScaleTrack.Update(pImpl->m_Loop);
    pImpl->m_RotateTrack.m_Finished = pImpl->m_RotateTrack.Update(pImpl->m_Loop);
    pImpl->m_MoveTrack.m_Finished = pImpl->m_MoveTrack.Update(pImpl->m_Loop);
}

} // namespace tessera
