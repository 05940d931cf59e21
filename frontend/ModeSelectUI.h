#pragma once
// The mode menu's cursor: a blinking frame that the left stick of pad 0 moves between the four
// entries, one step per push. Reaching an entry writes its mode into the scene at once, so the mode
// that counts is the last one reached before the screen is black. "Flashing" speeds the blink up
// twenty times and locks the cursor.
//
// The frame is the texture squeezed into the upper half of the object's square: with the scale
// (11, 4.5) it is 11 units wide and 2.25 high, its lower edge on the position, its upper edge on
// the upper edge of the entry (1.25 above the entry's centre, the position 1 below it).

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "framework/StateMachine.h"

#include <memory>

namespace tessera {

class ModeSelectUI : public GameObject {
public:
    explicit ModeSelectUI(const std::shared_ptr<Stage>& stage);
    ~ModeSelectUI() override;

    // On the tutorial entry, with the scene's mode set to "TutorialMode".
    void Create() override;
    // Runs the state (a cursor step), then the blink.
    void Update() override;
    // "Flashing" (whole text): the fast blink and the lock.
    void HandleEvent(const std::shared_ptr<Event>& event) override;

    std::shared_ptr<StateMachine<ModeSelectUI>> GetStateMachine() const;
    // +1 when the stick has just been pushed up past 0.5, -1 down past -0.5, else 0. A stick held
    // past the line steps once; it must come back inside before it steps again. With pad 0
    // disconnected: 0, and the last reading is kept.
    int GetStickStep();

    // Length of one blink and the time left in it, in seconds.
    float GetBlinkPeriod() const;
    float GetBlinkTime() const;
    // The alpha the frame was last drawn with, 0 to 1.
    float GetBlinkAlpha() const;

    // The blink's alpha at time t left of a blink of period p: falling from 1 to 0 over the first
    // half, then 1 - t / p^2 over the second (from 1/2 back to 1 at the slow blink), held within
    // [0, 1]: at the fast blink that curve would dip to about -9.
    static float BlinkAlpha(float period, float t);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// A state of the cursor on one entry: Enter writes the entry's mode into the scene, Execute steps
// to the entry above or below on a stick push while the cursor is at rest.
class ModeEntryState : public ObjState<ModeSelectUI> {
public:
    // The cursor's place on the entry, in screen units.
    virtual Vector3 GetCursorPosition() const = 0;
    virtual const wchar_t* GetMode() const = 0;
    // Empty at the ends of the list.
    virtual std::shared_ptr<ModeEntryState> GetAbove() const = 0;
    virtual std::shared_ptr<ModeEntryState> GetBelow() const = 0;

    void Enter(const std::shared_ptr<ModeSelectUI>& cursor) override;
    void Execute(const std::shared_ptr<ModeSelectUI>& cursor) override;
    void Exit(const std::shared_ptr<ModeSelectUI>&) override {}
};

class TutorialState : public ModeEntryState, public Singleton<TutorialState> {
public:
    Vector3 GetCursorPosition() const override;
    const wchar_t* GetMode() const override;
    std::shared_ptr<ModeEntryState> GetAbove() const override;
    std::shared_ptr<ModeEntryState> GetBelow() const override;
};

class ArcadeState : public ModeEntryState, public Singleton<ArcadeState> {
public:
    Vector3 GetCursorPosition() const override;
    const wchar_t* GetMode() const override;
    std::shared_ptr<ModeEntryState> GetAbove() const override;
    std::shared_ptr<ModeEntryState> GetBelow() const override;
};

class TrialState : public ModeEntryState, public Singleton<TrialState> {
public:
    Vector3 GetCursorPosition() const override;
    const wchar_t* GetMode() const override;
    std::shared_ptr<ModeEntryState> GetAbove() const override;
    std::shared_ptr<ModeEntryState> GetBelow() const override;
};

class StageSelectState : public ModeEntryState, public Singleton<StageSelectState> {
public:
    Vector3 GetCursorPosition() const override;
    const wchar_t* GetMode() const override;
    std::shared_ptr<ModeEntryState> GetAbove() const override;
    std::shared_ptr<ModeEntryState> GetBelow() const override;
};

// After the choice: the cursor stays where it stands and does nothing.
class LockState : public ObjState<ModeSelectUI>, public Singleton<LockState> {
public:
    void Enter(const std::shared_ptr<ModeSelectUI>&) override {}
    void Execute(const std::shared_ptr<ModeSelectUI>&) override {}
    void Exit(const std::shared_ptr<ModeSelectUI>&) override {}
};

} // namespace tessera
