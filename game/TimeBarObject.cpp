/*
 * Three screen sprites that read the play stage's phase name and phase time each frame. The bar
 * recolours its quad. The alert shows, plays its sound once per entry into its window, and blinks
 * between 25 and 30 s of a run. The icon moves along x. The three keep no shared state; each casts
 * the stage to GameStage every frame. When the cast fails, the bar repaints its last colour, the
 * alert hides and resets, and the icon stays where it is.
 */
#include "game/TimeBarObject.h"

#include "framework/App.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Transform.h"
#include "game/Blink.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/UISpriteObject.h"
#include "render/Sprite.h"

#include <algorithm>

namespace tessera {

namespace {

const wchar_t* const AlertSound = L"ALERT_WAV";
// Seconds of a recording or a run.
const float PhaseLimit = 30.0f;
const float AlertFrom = 25.0f;

// The bar and the icon blend with the stage's plain alpha preset (source factor one); the alert, the
// bar's frame and the markers with straight alpha.
void SetUpPlainAlphaSprite(GameObject& object, const Vector3& position, const Vector3& scale,
                           const wchar_t* texture) {
    SetUpScreenSprite(object, position, scale, texture);
    // Runs after the common screen-sprite setup, so this flag setting is the one that stays.
    object.SetAlphaExEnabled(false);
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct TimeBarObject::Impl {
    Vector3 m_Position{};
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
};

TimeBarObject::TimeBarObject(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    // Kept only for Create, which places the sprite here; Update never moves the bar.
    pImpl->m_Position = position;
}

TimeBarObject::~TimeBarObject() = default;

void TimeBarObject::Create() {
    SetUpPlainAlphaSprite(*this, pImpl->m_Position, Vector3(10.0f, 5.0f, 1.0f), L"TIMEBARBG_TX");
}

ColorRGBA TimeBarObject::PhaseColor(const std::wstring& phase, float phaseTime, const ColorRGBA& other) {
    if (phase == PhaseName::OperationPhaseState) {
        return ColorRGBA(0.7f, 0.7f, 0.7f, 0.7f);
    }
    if (phase == PhaseName::RecordingState) {
        return ColorRGBA(0.5f, 0.5f, 0.8f, 0.5f);
    }
    if (phase == PhaseName::ExecutionPhaseState) {
        // Seconds left in the run: at phaseTime 20, left is 10, so g = max(0.5, 0.125) * 0.5 =
        // 0.25. Past 30 s, left goes negative and g stays at 0.0625.
        const float left = PhaseLimit - phaseTime;
        if (left >= 15.0f) {
            return ColorRGBA(0.8f, 0.5f, 0.5f, 0.5f);
        }
        // Green and blue fall from 0.5 at 15 s left to 0.0625 at 5 s left and stay there.
        const float g = std::max((left - 5.0f) * 0.1f, 0.125f) * 0.5f;
        return ColorRGBA(0.8f, g, g, 0.5f);
    }
    // In any other phase the bar keeps the colour it already had.
    return other;
}

void TimeBarObject::Update() {
    if (const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage())) {
        // The current colour is the fallback, so an unrecognised phase freezes the bar's colour
        // rather than resetting it.
        pImpl->m_Color = PhaseColor(stage->GetStateName(), stage->GetPhaseTime(), pImpl->m_Color);
    }
    // Rewritten every frame, even without a play stage, so the quad always shows the colour held
    // in pImpl.
    GetComponent<Sprite>()->UpdateVirtexBuffer(SpriteQuad(pImpl->m_Color));
}

// ---------------------------------------------------------------------------------------------

struct TimeBarRedUI::Impl {
    Blink m_Blink{};
    Vector3 m_Position{};
    bool m_AlertPlayed = false;
};

TimeBarRedUI::TimeBarRedUI(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
}

TimeBarRedUI::~TimeBarRedUI() = default;

void TimeBarRedUI::Create() {
    SetUpScreenSprite(*this, pImpl->m_Position, Vector3(10.5f, 11.0f, 1.0f), L"TIMEBAR_RED_TX");
    AddComponent<MultiSoundEffect>()->AddAudioResource(AlertSound);
}

bool TimeBarRedUI::AlertOn(const std::wstring& phase, float phaseTime) {
    // Both ends are inclusive; a phase time past 30 s turns the alert off again.
    return phase == PhaseName::ExecutionPhaseState && phaseTime >= AlertFrom && phaseTime <= PhaseLimit;
}

void TimeBarRedUI::Update() {
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    if (!stage || !AlertOn(stage->GetStateName(), stage->GetPhaseTime())) {
        SetDrawEnabled(false);
        // Cleared whenever the alert is off, so the next run's alert plays its sound again.
        pImpl->m_AlertPlayed = false;
        return;
    }
    SetDrawEnabled(true);
    if (!pImpl->m_AlertPlayed) {
        // Reached once per stretch of on-frames, because the flag is set right after.
        GetComponent<MultiSoundEffect>()->Start(AlertSound, 0, 1.0f);
        pImpl->m_AlertPlayed = true;
    }
    // The blink keeps its place while the alert is off.
    const float alpha = pImpl->m_Blink.Advance(App::GetApp()->GetFrameSeconds());
    GetComponent<Sprite>()->UpdateVirtexBuffer(SpriteQuad(ColorRGBA(1.0f, 1.0f, 1.0f, alpha)));
}

// ---------------------------------------------------------------------------------------------

struct TimeIconObject::Impl {
    Vector3 m_Position{};
};

TimeIconObject::TimeIconObject(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : GameObject(stage), pImpl(std::make_unique<Impl>()) {
    pImpl->m_Position = position;
}

TimeIconObject::~TimeIconObject() = default;

void TimeIconObject::Create() {
    SetUpPlainAlphaSprite(*this, pImpl->m_Position, Vector3(1.5f, 1.5f, 1.0f), L"TIMEICON_TX");
}

Vector3 TimeIconObject::PositionAt(float phaseTime) {
    // The factor is about 1/15, so x = (t / 15 - 1) * 4: t = 0 gives -4, t = 15 gives 0, t = 30
    // gives 4. The constructor's position is replaced here, and y is always -6.2.
    return Vector3((phaseTime * 0.06666667f - 1.0f) * 4.0f, -6.2f, 0.0f);
}

void TimeIconObject::Update() {
    if (const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage())) {
        GetComponent<Transform>()->SetPosition(PositionAt(stage->GetPhaseTime()));
    }
}

} // namespace tessera
