/*
 * Holds the pieces both menu cursors share: SetUpMenuCursor builds the sprite, an idle MoveTo and
 * the two step sounds, and ReadStickStep turns pad 0's left stick into single steps using a
 * reading the caller keeps.
 */
#include "game/MenuCursor.h"

#include "framework/App.h"
#include "framework/GameObject.h"
#include "game/UISpriteObject.h"

namespace tessera {

namespace {

const float StickLine = 0.5f;

} // namespace

void SetUpMenuCursor(GameObject& cursor, const Vector3& position) {
    SetUpScreenSprite(cursor, position, Vector3(11.0f, 4.5f, 1.0f), L"MODEICON_TX");
    cursor.AddComponent<MoveTo>()->SetUpdateEnabled(false);
    const auto sound = cursor.AddComponent<MultiSoundEffect>();
    sound->AddAudioResource(L"STAGESELECT_WAV");
    sound->AddAudioResource(L"STAGELIMIT_WAV");
}

int ReadStickStep(float& previous) {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    if (!pad.bConnected) {
        return 0;
    }
    const float now = -pad.fThumbLY;
    int step = 0;
    // Negating y makes up negative: from rest, a push up to y 0.6 gives now -0.6, which crosses
    // -0.5, so the step is 1.
    if (previous > -StickLine && now < -StickLine) {
        step = 1;
    } else if (previous < StickLine && now > StickLine) {
        step = -1;
    }
    previous = now;
    return step;
}

} // namespace tessera
