#pragma once
// The game's one scene. It switches the active stage when a stage posts one of the scene messages
// ("ToTitle", "ToMenu", "ToGameOpening", "ToGame", "ToResult", "ToStageSelect", "ToPause",
// "ToGameOver"), and it keeps what outlives a stage: the mode of the run, the running score, the
// score items of the current stage and which stage files exist. Stages reach it through
// App::GetSceneBase and a dynamic cast.
//
// A message with a stage number that is negative, not a number, infinite or too large for an
// unsigned int opens the title, whatever the command; so does "ToGame" or "ToGameOpening" with
// stage 0, which names no stage. A miss count out of the range of an int is clamped into it.

#include "framework/SceneBase.h"
#include "game/GameVocabulary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

class Scene : public SceneBase {
public:
    // The highest stage number the scan looks for, and LastStage when it finds none.
    static constexpr unsigned ScannedStages = 99;
    static constexpr std::int32_t DefaultLastStage = 20;

    Scene();
    ~Scene() override;

    // Opens the title, then records which of the stage files "GameStage\GameStage_<n>.csv",
    // n = 1 to 99, exist (the title is built before the table is filled).
    void Create() override;
    // Switches the stage on a scene message; anything else is ignored.
    void HandleEvent(const std::shared_ptr<Event>& event) override;

    // The smallest existing stage number not below n; 0 when there is none (or n is 0).
    unsigned NextExistingStage(unsigned n) const;
    std::wstring GetMode() const;

    // "TutorialMode", "ArcadeMode", "TrialMode" or "SelectMode": the mode menu writes it.
    std::wstring Mode = GameMode::TutorialMode;
    // The running score of the current run of stages.
    std::int32_t Score = 0;
    // The highest stage file found by the scan.
    std::int32_t LastStage = DefaultLastStage;
    // Entry k - 1 is set when the stage file of number k exists.
    std::vector<bool> StageExists = {};
    // Score items collected in, and placed on, the current stage.
    std::uint32_t ItemCount = 0;
    std::uint32_t ItemTotal = 0;

protected:
    // One per screen: builds the screen and makes it the active stage. A test's scene overrides
    // them to see where a message leads.
    virtual void OpenTitle();
    virtual void OpenMenu();
    virtual void OpenGameOpening(unsigned stage);
    virtual void OpenGame(unsigned stage);
    virtual void OpenResult(unsigned stage, float playTime, int misses);
    virtual void OpenPause(unsigned stage);
    virtual void OpenGameOver(unsigned stage);
    virtual void OpenStageSelect(unsigned stage);

private:
    void ScanStageFiles();
};

} // namespace tessera
