#pragma once
// A picture whose alpha a small state machine drives once per frame: a fade-in lowers it to
// MinAlpha, a fade-out raises it to MaxAlpha, flashing runs a sawtooth down from MaxAlpha (a panel
// at MinAlpha or below starts the next tooth at MaxAlpha instead of staying there). The
// messages "FadeIn", "FadeOut" and "Flashing" steer it (whole texts). A new panel starts fading in
// from its colour's alpha, so a black one clears the screen over 51 frames by itself.
//
// The steps are per frame, not per second, and the sums stay single precision: the 51-frame fades
// of the screens depend on it.
//
// Stages read the four flags after the panel's update of the frame:
//   a fade-out has just ended  PrevFadingOut && !FadingOut
//   a fade-in has just ended   PrevFadingIn && !FadingIn
//   no fade is running         !FadingIn && !FadingOut
// Each "just ended" holds for exactly one frame.

#include "framework/StateMachine.h"
#include "game/UISpriteObject.h"

#include <memory>
#include <string>

namespace tessera {

class FadePanel : public UISpriteObject {
public:
    // The full-screen black panel over the screen's pictures (z -1), opaque at first.
    explicit FadePanel(const std::shared_ptr<Stage>& stage);
    // A white panel of the given place, size and texture, opaque at first.
    FadePanel(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
              const std::wstring& textureKey);
    ~FadePanel() override;

    void Create() override;
    void HandleEvent(const std::shared_ptr<Event>& event) override;
    void Update() override;

    std::shared_ptr<StateMachine<FadePanel>> GetStateMachine() const;

    // Written into the four vertices every frame; its alpha is the fade value.
    ColorRGBA Color{0.0f, 0.0f, 0.0f, 1.0f};
    float MaxAlpha = 1.0f;
    float MinAlpha = 0.0f;
    float AlphaStep = 0.02f;
    bool FadingIn = false;
    bool FadingOut = false;
    // The two flags as they were before the panel's last update.
    bool PrevFadingIn = false;
    bool PrevFadingOut = false;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class FadeInState : public ObjState<FadePanel>, public Singleton<FadeInState> {
public:
    void Enter(const std::shared_ptr<FadePanel>& panel) override;
    void Execute(const std::shared_ptr<FadePanel>& panel) override;
    void Exit(const std::shared_ptr<FadePanel>&) override {}
};

class FadeOutState : public ObjState<FadePanel>, public Singleton<FadeOutState> {
public:
    void Enter(const std::shared_ptr<FadePanel>& panel) override;
    void Execute(const std::shared_ptr<FadePanel>& panel) override;
    void Exit(const std::shared_ptr<FadePanel>&) override {}
};

class FlashingState : public ObjState<FadePanel>, public Singleton<FlashingState> {
public:
    void Enter(const std::shared_ptr<FadePanel>& panel) override;
    void Execute(const std::shared_ptr<FadePanel>& panel) override;
    void Exit(const std::shared_ptr<FadePanel>&) override {}
};

class FadeInEventState : public EventState<FadePanel>, public Singleton<FadeInEventState> {
public:
    void HandleEvent(const std::shared_ptr<FadePanel>& panel, const std::shared_ptr<Event>& event) override;
};

class FadeOutEventState : public EventState<FadePanel>, public Singleton<FadeOutEventState> {
public:
    void HandleEvent(const std::shared_ptr<FadePanel>& panel, const std::shared_ptr<Event>& event) override;
};

} // namespace tessera
