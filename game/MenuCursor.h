#pragma once
// What the blinking menu cursors share, the mode menu's and the pause's: a frame picture of
// "MODEICON_TX" that glides from entry to entry, one entry per push of pad 0's left stick.

#include "framework/ActionComponent.h"
#include "framework/MathTypes.h"
#include "framework/MultiSoundEffect.h"

#include <memory>

namespace tessera {

class GameObject;

// The frame picture (11 x 4.5 units) at the position, an idle glide and the step sounds.
void SetUpMenuCursor(GameObject& cursor, const Vector3& position);

// +1 when pad 0's left stick has just been pushed up past 0.5, -1 down past -0.5, else 0; a stick
// at exactly 0.5 is not past it, and one held past the line steps once. `previous` is minus the
// stick's y at the last reading: updated on every call, kept while pad 0 is disconnected (then 0).
int ReadStickStep(float& previous);

// An entry state's Execute: the stick is read every frame, so the last reading follows it also
// while the cursor glides; at rest, a push that leads to an entry glides the cursor there in 0.1 s,
// plays the step sound and changes the state at once. A push during a glide is spent.
template <typename Cursor, typename Entry>
void StepMenuCursor(const std::shared_ptr<Cursor>& cursor, const Entry& entry) {
    const int step = cursor->GetStickStep();
    const auto glide = cursor->template GetComponent<MoveTo>();
    if (glide->IsRunning()) {
        return;
    }
    glide->SetUpdateEnabled(false);
    const auto next = step > 0 ? entry.GetAbove() : step < 0 ? entry.GetBelow() : nullptr;
    if (!next) {
        return;
    }
    glide->Configure(0.1f, next->GetCursorPosition());
    glide->SetUpdateEnabled(true);
    glide->Start();
    cursor->template GetComponent<MultiSoundEffect>()->Start(L"STAGESELECT_WAV", 0, 1.0f);
    cursor->GetStateMachine()->ChangeState(next);
}

} // namespace tessera
