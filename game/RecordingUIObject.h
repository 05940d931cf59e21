#pragma once
// The phase indicators in the top left corner of the play screen. Each follows the play stage's
// phase name every frame and shows only in its phases, taking the phase's picture:
//   RecordingUIObject   "RECORDING_TX" while an alter is recorded, "RUNING_TX" during a run;
//   the three balls     blue while recording, red while running; they bob once a second for the
//                       stage's whole life, shown or not (the left one up, the middle one down
//                       and up, the right one down);
//   TimeRunObject       the "TIME_TX" label beside the time digits, during a run only.
// Until a phase first gives them a picture they draw nothing, and hidden they keep the last one.
// They live only in a play stage.

#include "framework/GameObject.h"
#include "framework/MathTypes.h"

#include <memory>

namespace tessera {

// A corner picture with one texture for the recording and one for the run (none: hidden in that
// phase); hidden in every other phase.
class PhasePicture : public GameObject {
public:
    PhasePicture(const std::shared_ptr<Stage>& stage, const Vector3& position, const Vector3& scale,
                 const wchar_t* recordingTexture, const wchar_t* executionTexture);
    ~PhasePicture() override;

    // A straight-alpha screen sprite without a texture.
    void Create() override;
    void Update() override;

    const Vector3& GetPosition() const;

private:
    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

class RecordingUIObject : public PhasePicture {
public:
    RecordingUIObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
};

// A bobbing ball; the three kinds differ only in their bob.
class RecordingBallObject : public PhasePicture {
public:
    enum class Bob { Rise, DipAndRise, Sink };

    RecordingBallObject(const std::shared_ptr<Stage>& stage, const Vector3& position, Bob bob);

    // The picture, then its looping bob of one second.
    void Create() override;

private:
    Bob m_Bob = Bob::Rise;
};

class RecordingActionObject : public RecordingBallObject {
public:
    RecordingActionObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
};

class RecordingActionCenterObject : public RecordingBallObject {
public:
    RecordingActionCenterObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
};

class RecordingActionRightObject : public RecordingBallObject {
public:
    RecordingActionRightObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
};

class TimeRunObject : public PhasePicture {
public:
    TimeRunObject(const std::shared_ptr<Stage>& stage, const Vector3& position);
};

} // namespace tessera
