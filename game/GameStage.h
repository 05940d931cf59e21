#pragma once
// The stage in which one stage file is played. It builds the field and the HUD, runs the phase
// machine (operation, recording, execution, clear, failed), publishes the phase name that every
// object of the stage polls, keeps the selected player and the control flag, counts the misses,
// hosts the in-play pause, turns the game messages sent to it into objects and plays the music.
//
// The objects of the field read the stage through the accessors below every frame; they call into
// it only to start the clear or the failure and to count a miss. The stage updates after its
// objects, so a phase change shows to them in the next frame, when the current name differs from
// the previous one.

#include "framework/MathTypes.h"
#include "framework/Stage.h"
#include "framework/StateMachine.h"

#include <memory>
#include <string>

namespace tessera {

class Event;

class GameStage : public Stage {
public:
    // Stage 1.
    GameStage();
    explicit GameStage(unsigned stageNumber);
    // Stops the operation, execution and stage music, which the sound component would leave
    // playing.
    ~GameStage() override;

    // Resources, view, sky, HUD, pause overlay, fade panel, tutorial, field, sounds; then the phase
    // machine, which leaves the stage in the operation phase with the first alter selected.
    void Create() override;
    // The selected-player digit, START for the pause, then the pause or the phase machine.
    void Update() override;
    // "CreateShotEvent", "ChangeNextPlayer", "ControlLock", "ControlUnlock", "CreateMarkEvent",
    // "CreateDotEvent"; anything else is ignored.
    void HandleEvent(const std::shared_ptr<Event>& event) override;
    virtual std::shared_ptr<StateMachine<GameStage>> GetStateMachine() const;

    // What the field's objects read.

    unsigned GetStageNumber() const;
    // "%u" of the stage number, as messages and file names carry it.
    std::wstring GetStageNumberString() const;
    // 0: the main player; 1 to GetAlterCount: the alters in file order.
    int GetPlayerNumber() const;
    // Selects player n: a number below 0 wraps to the last alter, above the last alter to the main
    // player; a change plays CHANGE_WAV.
    void SetPlayerNumber(int n);
    int GetAlterCount() const;
    void SetAlterCount(int count);
    // The phase names of PhaseName. GetPreviousStateName is the name as it was when the stage's last
    // update began; the two differ for one frame after a change.
    std::wstring GetStateName() const;
    std::wstring GetPreviousStateName() const;
    // Written by each phase state on entry.
    void SetStateName(const std::wstring& name);
    // Seconds of the current recording or execution, advanced by 1/60 per frame of enabled control.
    float GetPhaseTime() const;
    void SetPhaseTime(float seconds);
    // While off, A and START do nothing, no ball is steered and the phase clocks stand still.
    bool IsControlEnabled() const;
    void SetControlEnabled(bool enabled);
    // Failed executions; the main player raises it.
    int GetMissCount() const;
    void SetMissCount(int count);
    // World length of one repeat of the block texture along x, y and z.
    const Vector3& GetBlockTextureSize() const;
    // Height layers the field loader scans.
    int GetLayerCount() const;
    // The field's size in cells: most cells in a line, last layer, most lines in a layer.
    const Vector3& GetFieldExtent() const;
    void SetFieldExtent(const Vector3& extent);
    bool IsPaused() const;

    // Requests of the players: the goal reached, an attempt failed. Taken at once.
    void GoStageClear();
    void GoStageFailed();

    // The time digits: tens, ones, point, tenths, hundredths of t.
    void SetTimeDisplay(float t, bool visible, const ColorRGBA& color);

    // Objects made on messages: a bullet with BULLET_WAV; a time marker or a row of dots where the
    // time icon stands now.
    void CreateBullet(const Vector3& position, const Vector3& velocity);
    void CreateTimeMarker(const std::wstring& switchName);
    void CreateTimeMarkerDots(const std::wstring& switchName);

    // Music: each Play starts its loop from the beginning.
    void PlayOperationMusic();
    void PlayExecutionMusic();
    void StopPhaseMusic();
    void PlayStageBGM();
    void StopStageBGM();

    // The in-play pause: opened by START, run instead of the phase machine while open, closed by
    // its "Resume" choice.
    void OpenPause();
    void UpdatePause();
    void ClosePause();

    // Steps of Create that the stage opening screen shares.
    void CreateResources();
    void CreateView();
    void CreateBackGround();
    // Reads the stage file of the stage number for the scene's mode and builds the field.
    void CreateCSVField();

private:
    void CreateHud();
    void CreatePauseOverlay();
    void CreateTimeDigits();
    void CreateTutorial();
    void CreateSounds();
    void StartPhaseMachine();
    // Shows or hides the overlay and freezes or frees the players.
    void ShowPause(bool open);

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

} // namespace tessera
