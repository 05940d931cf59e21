#pragma once
// The time bar along the bottom of the play screen. Each piece follows the play stage's phase name
// and phase time every frame:
//   TimeBarObject   the bar's background, in the colour of the phase; it reddens as a run's
//                   last 15 seconds go by.
//   TimeBarRedUI    the red alert under the bar, blinking with a warning sound through the last
//                   five seconds of a run (25 to 30 s); the sound plays once per run.
//   TimeIconObject  the icon that slides along the bar from x = -4 at 0 s to 4 at 30 s, standing
//                   still while the phase time does. Time markers are made where it stands.
// They live only in a play stage; on any other stage they do nothing.
//
// Sprites draw from the largest z to the smallest, in the order they were made at one z: the bar's
// background, alert and frame at BarDepth, the time markers over them at MarkDepth, then the icon
// and the rest of the screen at 0, so the icon shows over a row of dots. z places nothing on the
// screen.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>
#include <string>

namespace tessera {

inline constexpr float BarDepth = 0.2f;
inline constexpr float MarkDepth = 0.1f;

class TimeBarObject : public GameObject {
public:
    TimeBarObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~TimeBarObject() override;

    void Create() override;
    void Update() override;

    // The colour of the bar for a phase and its time; the given colour in any other phase.
    static ColorRGBA PhaseColor(const std::wstring& phase, float phaseTime, const ColorRGBA& other);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class TimeBarRedUI : public GameObject {
public:
    TimeBarRedUI(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~TimeBarRedUI() override;

    // The alert picture and its sound, "ALERT_WAV".
    void Create() override;
    void Update() override;

    // On from 25 to 30 seconds of a run, both ends included.
    static bool AlertOn(const std::wstring& phase, float phaseTime);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class TimeIconObject : public GameObject {
public:
    TimeIconObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
    ~TimeIconObject() override;

    void Create() override;
    void Update() override;

    // Where the icon stands at a phase time.
    static Vector3 PositionAt(float phaseTime);

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
