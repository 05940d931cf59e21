#pragma once
// The blink of the play screen's cursor and alert: a timer that counts down the frame time and
// starts over at the period, and an alpha drawn from it. With a period of 1 s the picture fades from
// opaque to clear over the first half second, jumps to half opacity and comes back to opaque over
// the second half.

namespace tessera {

struct Blink {
    float Period = 1.0f;
    float Timer = 1.0f;

    // Counts the timer down by the frame's seconds (at least 0.001) and gives this frame's alpha,
    // held within [0, 1] (HeldAlpha).
    float Advance(float frameSeconds);

    // The alpha with the given time left of the period. Not held within [0, 1]: a period well below
    // 1 s gives values far below 0 in its second half (about -9 at 0.05 s).
    static float Alpha(float period, float timer);
    // The same held within [0, 1], as the pictures are drawn: the fast blink's second half is clear.
    static float HeldAlpha(float period, float timer);
};

} // namespace tessera
