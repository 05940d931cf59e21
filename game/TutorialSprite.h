#pragma once
// The tutorial's panel of instruction pages in the upper right of the play screen, made by the play
// stage in tutorial mode. It grows open when the stage starts and locks the player's control; A
// turns the pages, and the A on the last page shrinks the panel away and unlocks control (from the
// next frame, so that A starts no phase). Some first pages also turn by themselves after a while
// (frames, not seconds). Which pages show depends on the stage number, one state per tutorial stage:
//   stage 1  pages 0, 1, 2   page 0 turns by itself after 600 frames
//   stage 2  page 3
//   stage 3  pages 4, 5      page 4 turns by itself after 600 frames
//   stage 4  pages 6, 7      page 6 turns by itself after 300 frames
//   stage 5  page 8
//   others   page 0, open for good, no lock, A does nothing
// Page n is the texture "TUTORIAL_<n>_TX". The panel is never reopened once shut.

#include "framework/StateMachine.h"
#include "game/UISpriteObject.h"

#include <memory>

namespace tessera {

class TutorialSprite : public UISpriteObject {
public:
    TutorialSprite(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~TutorialSprite() override;

    // Opens on the first page of the stage's state.
    void Create() override;
    // The state's page turning, the end of a glide, the page's picture.
    void Update() override;

    // Opens a shut panel or shuts an open one; nothing while it glides.
    void OpenClose();

    std::shared_ptr<StateMachine<TutorialSprite>> GetStateMachine() const;

    // The panel is shut or shutting.
    bool IsClosed() const;
    // Time on the current page, advanced by the states a fixed 1/60 per frame.
    float Timer = 0.0f;
    int Page = 0;
    // Where the state stands in its sequence of pages.
    int Step = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// What the tutorial states share: Enter shows the first page and locks control, Execute reads A.
class TutorialPageState : public ObjState<TutorialSprite> {
public:
    void Enter(const std::shared_ptr<TutorialSprite>& panel) override;
    void Exit(const std::shared_ptr<TutorialSprite>&) override {}

protected:
    virtual int GetFirstPage() const = 0;
    // A among the buttons of pad 0 pressed in this frame.
    static bool APressed();
    // The next page, with the timer back at 0.
    static void TurnPage(TutorialSprite& panel);
    // A first page: its timer runs a step, and A, or the timer past ten seconds, turns it.
    static void FirstPage(TutorialSprite& panel, bool a);
    // A last page: its timer runs a step, and A shuts the panel.
    static void LastPage(TutorialSprite& panel, bool a);
};

class Tutorial01State : public TutorialPageState, public Singleton<Tutorial01State> {
public:
    void Execute(const std::shared_ptr<TutorialSprite>& panel) override;

protected:
    int GetFirstPage() const override { return 0; }
};

class Tutorial02State : public TutorialPageState, public Singleton<Tutorial02State> {
public:
    void Execute(const std::shared_ptr<TutorialSprite>& panel) override;

protected:
    int GetFirstPage() const override { return 3; }
};

class Tutorial03State : public TutorialPageState, public Singleton<Tutorial03State> {
public:
    void Execute(const std::shared_ptr<TutorialSprite>& panel) override;

protected:
    int GetFirstPage() const override { return 4; }
};

class Tutorial04State : public TutorialPageState, public Singleton<Tutorial04State> {
public:
    void Execute(const std::shared_ptr<TutorialSprite>& panel) override;

protected:
    int GetFirstPage() const override { return 6; }
};

class Tutorial05State : public TutorialPageState, public Singleton<Tutorial05State> {
public:
    void Execute(const std::shared_ptr<TutorialSprite>& panel) override;

protected:
    int GetFirstPage() const override { return 8; }
};

// Stages 6 and 7: the panel stays open on page 0 and takes no input.
class Tutorial06State : public ObjState<TutorialSprite>, public Singleton<Tutorial06State> {
public:
    void Enter(const std::shared_ptr<TutorialSprite>&) override {}
    void Execute(const std::shared_ptr<TutorialSprite>&) override {}
    void Exit(const std::shared_ptr<TutorialSprite>&) override {}
};

class Tutorial07State : public ObjState<TutorialSprite>, public Singleton<Tutorial07State> {
public:
    void Enter(const std::shared_ptr<TutorialSprite>&) override {}
    void Execute(const std::shared_ptr<TutorialSprite>&) override {}
    void Exit(const std::shared_ptr<TutorialSprite>&) override {}
};

} // namespace tessera
