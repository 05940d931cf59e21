#pragma once
// The screen after a cleared stage: the stage (or the final-stage label), the play time, the items
// collected of those placed, the misses, the stage score and the running total, which counts up by
// 10 a frame from the total before this stage to the new one. Once the count is done A moves on by
// the mode of the run: the next stage's opening, back to the stage select, or the title.
//
// This screen owns the scoring rule and is the only place that raises the scene's running score.
// Its three states are ResultStartState (one frame), ScoreCountUpState (until the total reaches
// its target; A jumps there) and ScoreCountEndState (until A).

#include "framework/Stage.h"
#include "framework/StateMachine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tessera {

class ResultStage : public Stage {
public:
    // Times and miss counts are clamped into what the screen shows (see ClampPlayTime and
    // ClampMissCount).
    static constexpr float LongestPlayTime = 99.99f;
    static constexpr int MostMisses = 99;

    // Stage 1, play time 0, no misses.
    ResultStage();
    ResultStage(unsigned stageNumber, float playTime);
    ResultStage(unsigned stageNumber, float playTime, int missCount);
    ~ResultStage() override;

    void CreateResources();
    void Create() override;
    // Runs the state, then shows ShownScore on the seven total digits.
    void Update() override;

    std::shared_ptr<StateMachine<ResultStage>> GetStateMachine() const;

    unsigned GetStageNumber() const;
    float GetPlayTime() const;
    int GetMissCount() const;
    // The total on display.
    std::int32_t GetShownScore() const;
    void SetShownScore(std::int32_t score);
    // The new total: the shown total at the start of the count plus the stage score.
    std::int32_t GetTargetScore() const;
    void SetTargetScore(std::int32_t score);

    // The stage score of a play time and a count of collected items, in single precision:
    // k = trunc(60 - t + 1), b = max(10 k, 0), score = trunc((items / 2 + 1) (b + 100)). Each item
    // adds half of the time-and-base value. Held within the range of an int.
    static std::int32_t StageScore(float playTime, std::uint32_t items);
    // A play time as the screen takes it: within [0, 99.99], and 99.99 for a time that is not a
    // number, so every digit and the score stay defined.
    static float ClampPlayTime(float playTime);
    // A miss count within [0, 99].
    static int ClampMissCount(int missCount);
    // What A sends once the count is done, by the mode of the run; empty for a mode the menu never
    // writes, which the scene ignores.
    std::wstring NextMessage() const;

private:
    void CreateStageLabel();
    void CreateItemRow();
    void CreatePlayTimeRow();
    void CreateStageScoreRow();
    void CreateTotalRow();
    void CreateMissRow();

    struct Impl;
    std::unique_ptr<Impl> pImpl;
};

// The first update: on to the count.
class ResultStartState : public ObjState<ResultStage>, public Singleton<ResultStartState> {
public:
    void Enter(const std::shared_ptr<ResultStage>&) override {}
    void Execute(const std::shared_ptr<ResultStage>& stage) override;
    void Exit(const std::shared_ptr<ResultStage>&) override {}
};

// The total rises by 10 a frame with SCORECOUNT_WAV until it reaches the target, which is then
// stored in the scene. The last step may pass the target by less than 10 for one frame.
class ScoreCountUpState : public ObjState<ResultStage>, public Singleton<ScoreCountUpState> {
public:
    void Enter(const std::shared_ptr<ResultStage>& stage) override;
    void Execute(const std::shared_ptr<ResultStage>& stage) override;
    void Exit(const std::shared_ptr<ResultStage>&) override {}
};

// Waits for A, then posts the next message with the confirm sound; the scene replaces the screen.
class ScoreCountEndState : public ObjState<ResultStage>, public Singleton<ScoreCountEndState> {
public:
    void Enter(const std::shared_ptr<ResultStage>&) override {}
    void Execute(const std::shared_ptr<ResultStage>& stage) override;
    void Exit(const std::shared_ptr<ResultStage>&) override {}
};

} // namespace tessera
