#include "game/GameStageStates.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/GameObjectGroup.h"
#include "frontend/Scene.h"
#include "game/ControllerLTilt.h"
#include "game/FadePanel.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "game/MyLookAtCamera.h"

#include <cmath>

namespace tessera {

namespace {

const ColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

std::shared_ptr<FadePanel> Panel(const std::shared_ptr<GameStage>& stage) {
    return stage->GetSharedGameObject<FadePanel>(SharedKey::FadePanel);
}

// A pressed on pad 0 in this frame while the players may be controlled.
bool APressed(const std::shared_ptr<GameStage>& stage) {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    return pad.bConnected && (pad.wPressedButtons & platform::PadButton::A) != 0 && stage->IsControlEnabled();
}

bool FadeOutEnded(const FadePanel& panel) {
    return panel.PrevFadingOut && !panel.FadingOut;
}

bool FadeInEnded(const FadePanel& panel) {
    return panel.PrevFadingIn && !panel.FadingIn;
}

void Post(const std::shared_ptr<GameStage>& stage, const std::shared_ptr<Object>& receiver,
          const std::wstring& message, float delay = 0.0f) {
    QueueEvent(delay, stage, receiver, message);
}

// The next player in turn is selected a second after a recording ends.
void PostNextPlayer(const std::shared_ptr<GameStage>& stage) {
    Post(stage, stage, StageMessage::ChangeNextPlayer, StageMessage::ChangeNextPlayerDelay);
}

template <typename Each>
void ForEachMember(const std::shared_ptr<GameStage>& stage, const wchar_t* group, Each each) {
    for (const auto& member : stage->GetSharedObjectGroup(group)->GetMembers()) {
        if (const auto object = member.lock()) {
            each(*object);
        }
    }
}

// The time digits count the run: white, yellow in its last ten seconds, pulsing red in its last five.
ColorRGBA RunTimeColor(float t) {
    const float d = std::fabs(PhaseClock::Limit - t);
    if (d >= 10.0f) {
        return kWhite;
    }
    if (d >= 5.0f) {
        return ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f);
    }
    const float c = 0.5f + 0.25f * std::cos(10.0f * d);
    return ColorRGBA(1.0f, c, c, 1.0f);
}

} // namespace

void StartingState::Enter(const std::shared_ptr<GameStage>& stage) {
    stage->SetStateName(PhaseName::StartingState);
    Post(stage, Panel(stage), ObjectMessage::FadeIn);
    stage->SetTimeDisplay(PhaseClock::Limit, false, kWhite);
    stage->GetStateMachine()->ChangeState(OperationPhaseState::Instance());
}

void OperationPhaseState::Enter(const std::shared_ptr<GameStage>& stage) {
    stage->SetStateName(PhaseName::OperationPhaseState);
    stage->PlayStageBGM();
}

void OperationPhaseState::Execute(const std::shared_ptr<GameStage>& stage) {
    // The operation phase does not run without the stick's edge reader.
    stage->GetSharedGameObject<ControllerLTilt>(SharedKey::ControllerStick);
    if (!APressed(stage)) {
        return;
    }
    if (stage->GetPlayerNumber() != 0) {
        stage->GetStateMachine()->ChangeState(RecordingState::Instance());
    } else {
        stage->GetStateMachine()->ChangeState(ExecutionPhaseState::Instance());
    }
}

void RecordingState::Enter(const std::shared_ptr<GameStage>& stage) {
    stage->SetStateName(PhaseName::RecordingState);
    stage->PlayOperationMusic();
    stage->StopStageBGM();
    stage->SetPhaseTime(0.0f);
}

void RecordingState::Execute(const std::shared_ptr<GameStage>& stage) {
    if (stage->IsControlEnabled()) {
        stage->SetPhaseTime(stage->GetPhaseTime() + PhaseClock::Step);
    }
    // A time-out ends the recording as A would. A pressed in that same frame must not end it a
    // second time, or the selection would skip a player.
    if (stage->GetPhaseTime() > PhaseClock::Limit) {
        PostNextPlayer(stage);
        stage->PlayStageBGM();
        stage->StopPhaseMusic();
        stage->GetStateMachine()->ChangeState(OperationPhaseState::Instance());
        return;
    }
    if (APressed(stage)) {
        PostNextPlayer(stage);
        stage->StopPhaseMusic();
        stage->GetStateMachine()->ChangeState(OperationPhaseState::Instance());
    }
}

void ExecutionPhaseState::Enter(const std::shared_ptr<GameStage>& stage) {
    stage->SetStateName(PhaseName::ExecutionPhaseState);
    stage->PlayExecutionMusic();
    stage->StopStageBGM();
    stage->SetPhaseTime(0.0f);
    stage->SetTimeDisplay(PhaseClock::Limit, true, kWhite);
}

void ExecutionPhaseState::Execute(const std::shared_ptr<GameStage>& stage) {
    if (stage->IsControlEnabled()) {
        stage->SetPhaseTime(stage->GetPhaseTime() + PhaseClock::Step);
    }
    const float t = stage->GetPhaseTime();
    stage->SetTimeDisplay(t, true, RunTimeColor(t));
    // The main player sees the phase leave the run without the goal and fails the attempt.
    if (t > PhaseClock::Limit) {
        stage->GetStateMachine()->ChangeState(OperationPhaseState::Instance());
        stage->PlayOperationMusic();
    }
}

void ExecutionPhaseState::Exit(const std::shared_ptr<GameStage>& stage) {
    stage->SetTimeDisplay(PhaseClock::Limit, false, kWhite);
}

void StageClear::Enter(const std::shared_ptr<GameStage>& stage) {
    stage->SetStateName(PhaseName::StageClear);
    Post(stage, Panel(stage), ObjectMessage::FadeOut);
}

void StageClear::Execute(const std::shared_ptr<GameStage>& stage) {
    // The panel updates before the stage, so its fade-out ends in exactly one frame's flags.
    if (!FadeOutEnded(*Panel(stage))) {
        return;
    }
    stage->StopPhaseMusic();
    Post(stage, App::GetApp()->GetSceneBase(),
         ResultMessage(stage->GetStageNumber(), stage->GetPhaseTime(), stage->GetMissCount()));
}

void StageFailed::Enter(const std::shared_ptr<GameStage>& stage) {
    stage->SetStateName(PhaseName::StageFailed);
    const auto panel = Panel(stage);
    stage->StopPhaseMusic();
    Post(stage, panel, ObjectMessage::FadeOut);
    ForEachMember(stage, GroupName::Players, [](GameObject& player) { player.SetDrawEnabled(false); });
    if (const auto scene = std::dynamic_pointer_cast<Scene>(App::GetApp()->GetSceneBase())) {
        scene->ItemCount = 0;
    }
}

void StageFailed::Execute(const std::shared_ptr<GameStage>& stage) {
    const auto panel = Panel(stage);
    if (FadeOutEnded(*panel)) {
        ForEachMember(stage, GroupName::Players, [&](GameObject& player) {
            Post(stage, player.GetThis<GameObject>(), ObjectMessage::Respawn);
        });
        if (const auto camera = std::dynamic_pointer_cast<MyLookAtCamera>(stage->GetMainCamera())) {
            camera->SetEye(Vector3(0.0f, 5.0f, -8.0f));
            camera->SetAt(Vector3(0.0f, 0.0f, 0.0f));
        }
        Post(stage, panel, ObjectMessage::FadeIn);
    } else if (FadeInEnded(*panel)) {
        // Every item comes back, also those collected in earlier recordings.
        ForEachMember(stage, GroupName::Items, [](GameObject& item) {
            item.SetUpdateEnabled(true);
            item.SetDrawEnabled(true);
        });
        stage->GetStateMachine()->ChangeState(OperationPhaseState::Instance());
    }
}

} // namespace tessera
