/*
 * Routes scene messages to the screen each one names and holds the run's state between screens.
 * HandleEvent splits a message into a command and its tokens, resets the score or item counters
 * where the command needs it, and calls one Open method, which replaces the active stage.
 * ScanStageFiles fills StageExists and LastStage, and NextExistingStage and the screens use them
 * to skip stage numbers that have no file.
 */
#include "frontend/Scene.h"

#include "framework/App.h"
#include "framework/CsvFile.h"
#include "framework/Event.h"
#include "framework/Utilities.h"
#include "frontend/GameOpeningStage.h"
#include "frontend/GameOverStage.h"
#include "frontend/MenuStage.h"
#include "frontend/PauseStage.h"
#include "frontend/ResultStage.h"
#include "frontend/StageSelectStage.h"
#include "frontend/TitleStage.h"
#include "game/GameStage.h"

#include <optional>

namespace tessera {

namespace {

// Token 1 as a stage number: `absent` when the message has no token 1, empty when the number does
// not fit an unsigned int.
std::optional<unsigned> StageToken(const std::vector<std::wstring>& tokens, unsigned absent) {
    // The caller's default decides the bare command: 1 for result and stage select, 0 for pause
    // and game over.
    if (tokens.size() < 2) {
        return absent;
    }
    return StageNumberFrom(ReadMessageNumber(tokens[1]));
}

} // namespace

Scene::Scene() = default;
Scene::~Scene() = default;

void Scene::Create() {
    OpenTitle();
    ScanStageFiles();
}

void Scene::ScanStageFiles() {
    // Cleared first so a second scan does not append after the old entries.
    StageExists.clear();
    const std::wstring prefix = App::GetApp()->GetRelativeDataDirectory() + L"GameStage\\GameStage_";
    for (unsigned stage = 1; stage <= ScannedStages; ++stage) {
        CsvFile file(prefix + UIntToWString(stage) + L".csv");
        const bool exists = file.ReadCsv();
        // Example: files 1, 2 and 5 leave entries true, true, false, false, true, then false, and
        // LastStage 5. When no file is found, LastStage keeps its previous value.
        StageExists.push_back(exists);
        if (exists) {
            LastStage = static_cast<std::int32_t>(stage);
        }
    }
}

unsigned Scene::NextExistingStage(unsigned n) const {
    const auto count = static_cast<unsigned>(StageExists.size());
    if (n == 0 || n > count) {
        return 0;
    }
    // With files 1, 2 and 5, n = 3 returns 5 and n = 6 returns 0. An n above the table size
    // returns 0 before any lookup.
    for (unsigned stage = n; stage <= count; ++stage) {
        if (StageExists[stage - 1]) {
            return stage;
        }
    }
    return 0;
}

std::wstring Scene::GetMode() const {
    return Mode;
}

void Scene::HandleEvent(const std::shared_ptr<Event>& event) {
    const std::wstring& message = event->m_Message;
    const std::vector<std::wstring> tokens = SplitMessage(message);
    const std::wstring& command = tokens[0];

    // ToMenu and ToTitle match only the bare message, so either one followed by a number is
    // ignored.
    if (message == SceneMessage::ToMenu) {
        OpenMenu();
        // A run started from the menu begins with a zero score and no items.
        Score = 0;
        ItemCount = 0;
        ItemTotal = 0;
    } else if (command == SceneMessage::ToGameOpening || command == SceneMessage::ToGame) {
        // Cleared before the stage is built, so the field loader counts from 0.
        ItemCount = 0;
        ItemTotal = 0;
        // Without a number the stage is 1, whether or not its file exists; stage 0 names none.
        const unsigned stage = tokens.size() < 2 ? 1 : NextExistingStage(StageToken(tokens, 1).value_or(0));
        if (stage == 0) {
            OpenTitle();
        } else if (command == SceneMessage::ToGame) {
            OpenGame(stage);
        } else {
            OpenGameOpening(stage);
        }
    } else if (command == SceneMessage::ToResult) {
        const auto stage = StageToken(tokens, 1);
        if (!stage) {
            OpenTitle();
        } else if (tokens.size() >= 4) {
            OpenResult(*stage, PlayTimeFrom(ReadMessageNumber(tokens[2])),
                       MissCountFrom(ReadMessageNumber(tokens[3])));
        } else {
            // Three tokens read as two: the play time without its miss count is dropped.
            OpenResult(*stage, 0.0f, 0);
        }
    } else if (command == SceneMessage::ToPause) {
        // A bare command gives stage 0 here.
        if (const auto stage = StageToken(tokens, 0)) {
            OpenPause(*stage);
        } else {
            OpenTitle();
        }
    } else if (command == SceneMessage::ToGameOver) {
        if (const auto stage = StageToken(tokens, 0)) {
            OpenGameOver(*stage);
        } else {
            OpenTitle();
        }
    } else if (message == SceneMessage::ToTitle) {
        OpenTitle();
    } else if (command == SceneMessage::ToStageSelect) {
        if (const auto stage = StageToken(tokens, 1)) {
            OpenStageSelect(*stage);
        } else {
            OpenTitle();
        }
    }
}

// The screens, one line each. A screen that is not built yet opens the title instead.

void Scene::OpenTitle() {
    ResetActiveStage<TitleStage>();
}
void Scene::OpenMenu() {
    ResetActiveStage<MenuStage>();
}
void Scene::OpenGameOpening(unsigned stage) {
    ResetActiveStage<GameOpeningStage>(stage);
}
void Scene::OpenGame(unsigned stage) {
    ResetActiveStage<GameStage>(stage);
}
void Scene::OpenResult(unsigned stage, float playTime, int misses) {
    ResetActiveStage<ResultStage>(stage, playTime, misses);
}
void Scene::OpenPause(unsigned stage) {
    ResetActiveStage<PauseStage>(stage);
}
void Scene::OpenGameOver(unsigned stage) {
    ResetActiveStage<GameOverStage>(stage);
}
void Scene::OpenStageSelect(unsigned stage) {
    ResetActiveStage<StageSelectStage>(stage);
}

} // namespace tessera
