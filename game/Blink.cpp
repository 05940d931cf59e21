/*
 * Counts a blink timer down each frame and turns the time left into an alpha: with period 1, a
 * timer of 0.75 gives 0.5 and a timer of 0.25 gives 0.75.
 */
#include "game/Blink.h"

#include <algorithm>

namespace tessera {

float Blink::Advance(float frameSeconds) {
    Timer -= std::max(frameSeconds, 0.001f);
    if (Timer < 0.0f) {
        Timer = Period;
    }
    return HeldAlpha(Period, Timer);
}

float Blink::Alpha(float period, float timer) {
    if (timer < period * 0.5f) {
        return 1.0f - timer / (period * period);
    }
    return 1.0f - (period - timer) / (period * 0.5f);
}

float Blink::HeldAlpha(float period, float timer) {
    return std::clamp(Alpha(period, timer), 0.0f, 1.0f);
}

} // namespace tessera
