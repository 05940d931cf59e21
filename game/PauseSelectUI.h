#pragma once
// The pause menu's cursor: a blinking highlight that the left stick of pad 0 moves between the
// three entries Resume, Retry and StartBack, one entry per push. It names the chosen entry for its
// owner, which reads it when A is pressed; the cursor reads no button itself. The play stage keeps
// one hidden and idle until its pause opens, and the pause screen has its own; both publish it as
// "FlashingObject".
//
// A step glides the cursor to the new entry in 0.1 s; the name changes at once, the glide takes no
// further step, and a push made during it is spent. "Flashing" speeds the blink up twenty times
// and freezes the choice for good.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"
#include "framework/StateMachine.h"

#include <memory>
#include <string>

namespace tessera {

class PauseSelectUI : public GameObject {
public:
    explicit PauseSelectUI(const std::shared_ptr<Stage>& stage);
    ~PauseSelectUI() override;

    // On Resume, at (0, 0, -2).
    void Create() override;
    // The entry's step, then the blink.
    void Update() override;
    // "Flashing" (whole text): the fast blink and the frozen choice.
    void HandleEvent(const std::shared_ptr<Event>& event) override;

    // "Resume", "Retry" or "StartBack".
    std::wstring GetSelectName() const;
    void SetSelectName(const std::wstring& name);
    std::shared_ptr<StateMachine<PauseSelectUI>> GetStateMachine() const;

    // +1 when the stick has just been pushed up past 0.5, -1 down past -0.5, else 0; a stick at
    // exactly 0.5 is not past it. Holding the stick steps once. With pad 0 disconnected: 0, and the
    // last reading is kept.
    int GetStickStep();

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// The cursor on one entry: Enter names the entry; Execute steps to the entry above or below on a
// stick push while the cursor is at rest.
class PauseEntryState : public ObjState<PauseSelectUI> {
public:
    virtual const wchar_t* GetName() const = 0;
    // The cursor's place on the entry, in screen units.
    virtual Vector3 GetCursorPosition() const = 0;
    // Empty at the ends of the list.
    virtual std::shared_ptr<PauseEntryState> GetAbove() const = 0;
    virtual std::shared_ptr<PauseEntryState> GetBelow() const = 0;

    void Enter(const std::shared_ptr<PauseSelectUI>& cursor) override;
    void Execute(const std::shared_ptr<PauseSelectUI>& cursor) override;
    void Exit(const std::shared_ptr<PauseSelectUI>&) override {}
};

class ResumeState : public PauseEntryState, public Singleton<ResumeState> {
public:
    const wchar_t* GetName() const override;
    Vector3 GetCursorPosition() const override;
    std::shared_ptr<PauseEntryState> GetAbove() const override;
    std::shared_ptr<PauseEntryState> GetBelow() const override;
};

class RetryState : public PauseEntryState, public Singleton<RetryState> {
public:
    const wchar_t* GetName() const override;
    Vector3 GetCursorPosition() const override;
    std::shared_ptr<PauseEntryState> GetAbove() const override;
    std::shared_ptr<PauseEntryState> GetBelow() const override;
};

class StartBackState : public PauseEntryState, public Singleton<StartBackState> {
public:
    const wchar_t* GetName() const override;
    Vector3 GetCursorPosition() const override;
    std::shared_ptr<PauseEntryState> GetAbove() const override;
    std::shared_ptr<PauseEntryState> GetBelow() const override;
};

// After "Flashing": the cursor stays where it stands and the choice no longer changes.
class NoState : public ObjState<PauseSelectUI>, public Singleton<NoState> {
public:
    void Enter(const std::shared_ptr<PauseSelectUI>&) override {}
    void Execute(const std::shared_ptr<PauseSelectUI>&) override {}
    void Exit(const std::shared_ptr<PauseSelectUI>&) override {}
};

} // namespace tessera
