#pragma once
// The stages the game ships: their names ("Tutorial_1", "7", "Trial_2"), their files in the
// source tree's media folder, and how the scene opens each one (mode and number).

#include "game/GameVocabulary.h"

#include <filesystem>
#include <ostream>
#include <ostream>
#include <string>
#include <vector>

namespace tessera::testing {

struct ShippedStage {
    std::string name;    // the file name's part after "GameStage_"
    const wchar_t* mode; // the scene's mode that reads this file
    unsigned number = 0; // the stage number the scene is given
};

// Test names and messages show the stage by its name.
inline void PrintTo(const ShippedStage& stage, std::ostream* out) {
    *out << stage.name;
}

// The shipped counts of each mode's stages.
inline constexpr unsigned kTutorialStages = 5;
inline constexpr unsigned kArcadeStages = 20;
inline constexpr unsigned kTrialStages = 5;

inline std::vector<ShippedStage> ShippedStages() {
    std::vector<ShippedStage> stages;
    for (unsigned n = 1; n <= kTutorialStages; ++n) {
        stages.push_back({"Tutorial_" + std::to_string(n), GameMode::TutorialMode, n});
    }
    for (unsigned n = 1; n <= kArcadeStages; ++n) {
        stages.push_back({std::to_string(n), GameMode::ArcadeMode, n});
    }
    for (unsigned n = 1; n <= kTrialStages; ++n) {
        stages.push_back({"Trial_" + std::to_string(n), GameMode::TrialMode, n});
    }
    return stages;
}

inline std::filesystem::path ShippedStageFolder() {
    return std::filesystem::path(MORROWGATE_SOURCE_DIR) / "media" / "GameStage";
}

inline std::filesystem::path ShippedStageFile(const std::string& name) {
    return ShippedStageFolder() / ("GameStage_" + name + ".csv");
}

} // namespace tessera::testing
