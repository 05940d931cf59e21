#include "game/TutorialSprite.h"

#include "framework/ActionComponent.h"
#include "framework/App.h"
#include "framework/Event.h"
#include "framework/Transform.h"
#include "framework/Utilities.h"
#include "game/GameStage.h"
#include "game/GameVocabulary.h"
#include "render/Sprite.h"

namespace tessera {

namespace {

// Open: 12 by 9 units centred at (9, 3.75), x from 3 to 15 and y from -0.75 to 8.25.
const Vector3 OpenPosition(9.0f, 3.75f, 0.0f);
const Vector3 OpenScale(12.0f, 9.0f, 0.0f);
// Shut: shrunk to nothing on the way to the upper right corner.
const Vector3 ShutPosition(10.0f, 8.0f, 0.0f);
const Vector3 ShutScale(0.0f, 0.0f, 0.0f);
const float GlideSeconds = 0.25f;
// The page timer's fixed step and the time after which a first page may turn by itself.
const float FrameStep = 1.0f / 60.0f;
const float AutoTurnAfter = 10.0f;

std::wstring PageTexture(int page) {
    return L"TUTORIAL_" + UIntToWString(static_cast<unsigned>(page)) + L"_TX";
}

std::shared_ptr<ObjState<TutorialSprite>> StateForStage(unsigned stageNumber) {
    switch (stageNumber) {
    case 1:
        return Tutorial01State::Instance();
    case 2:
        return Tutorial02State::Instance();
    case 3:
        return Tutorial03State::Instance();
    case 4:
        return Tutorial04State::Instance();
    case 5:
        return Tutorial05State::Instance();
    case 6:
        return Tutorial06State::Instance();
    case 7:
        return Tutorial07State::Instance();
    default:
        return nullptr;
    }
}

// Plays the panel's move and scale from where it stands to the targets.
void Glide(MoveTo& move, const Vector3& position, ScaleTo& scale, const Vector3& size) {
    move.SetTargetPosition(position);
    scale.SetTargetScale(size);
    for (ActionComponent* action :
         {static_cast<ActionComponent*>(&move), static_cast<ActionComponent*>(&scale)}) {
        action->SetDuration(GlideSeconds);
        action->SetUpdateEnabled(true);
        action->Start();
    }
}

} // namespace

struct TutorialSprite::Impl {
    std::shared_ptr<StateMachine<TutorialSprite>> m_StateMachine{};
    bool m_Closed = true;
    // Shut once: the panel is not opened again.
    bool m_Shut = false;
};

TutorialSprite::TutorialSprite(const std::shared_ptr<Stage>& stage, const Vector3& position)
    : UISpriteObject(stage, position), pImpl(std::make_unique<Impl>()) {}

TutorialSprite::~TutorialSprite() = default;

void TutorialSprite::Create() {
    UISpriteObject::Create();
    const auto transform = GetComponent<Transform>();
    transform->SetPosition(OpenPosition);
    transform->SetScale(Vector3(0.0f, 0.0f, 1.0f));
    transform->SetRotation(Quat4());
    GetComponent<Sprite>()->SetTextureResource(PageTexture(0));
    AddComponent<MoveTo>()->SetUpdateEnabled(false);
    AddComponent<ScaleTo>()->SetUpdateEnabled(false);
    OpenClose();

    const auto self = GetThis<TutorialSprite>();
    pImpl->m_StateMachine = std::make_shared<StateMachine<TutorialSprite>>(self);
    const auto stage = std::dynamic_pointer_cast<GameStage>(GetStage());
    if (const auto state = stage ? StateForStage(stage->GetStageNumber()) : nullptr) {
        pImpl->m_StateMachine->SetCurrentState(state);
        state->Enter(self);
    }
}

void TutorialSprite::Update() {
    pImpl->m_StateMachine->Update();
    const auto move = GetComponent<MoveTo>();
    const auto scale = GetComponent<ScaleTo>();
    if (!move->IsRunning() || !scale->IsRunning()) {
        move->SetUpdateEnabled(false);
        scale->SetUpdateEnabled(false);
        // Shut and done shrinking: stopped for good.
        if (pImpl->m_Closed) {
            SetUpdateEnabled(false);
        }
    }
    GetComponent<Sprite>()->SetTextureResource(PageTexture(Page));
}

void TutorialSprite::OpenClose() {
    const auto move = GetComponent<MoveTo>();
    const auto scale = GetComponent<ScaleTo>();
    if (move->IsRunning() && scale->IsRunning()) {
        return;
    }
    if (pImpl->m_Closed) {
        // Only Create opens the panel. Without this an A in the frame after the shrinking ended,
        // before the panel stops, would open it again.
        if (pImpl->m_Shut) {
            return;
        }
        pImpl->m_Closed = false;
        Glide(*move, OpenPosition, *scale, OpenScale);
        return;
    }
    pImpl->m_Closed = true;
    pImpl->m_Shut = true;
    Glide(*move, ShutPosition, *scale, ShutScale);
    QueueEvent(0.0f, GetThis<TutorialSprite>(), GetStage(), StageMessage::ControlUnlock);
}

std::shared_ptr<StateMachine<TutorialSprite>> TutorialSprite::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

bool TutorialSprite::IsClosed() const {
    return pImpl->m_Closed;
}

// ---------------------------------------------------------------------------------------------

void TutorialPageState::Enter(const std::shared_ptr<TutorialSprite>& panel) {
    panel->Page = GetFirstPage();
    panel->Step = 0;
    QueueEvent(0.0f, panel, panel->GetStage(), StageMessage::ControlLock);
}

bool TutorialPageState::APressed() {
    const GamepadState& pad = App::GetApp()->GetInputState().GetGamepads()[0];
    return pad.bConnected && (pad.wPressedButtons & platform::PadButton::A) != 0;
}

void TutorialPageState::TurnPage(TutorialSprite& panel) {
    panel.Page += 1;
    panel.Timer = 0.0f;
}

// The timer has just been advanced, so it is above 0 and A alone decides.
void TutorialPageState::FirstPage(TutorialSprite& panel, bool a) {
    panel.Timer += FrameStep;
    if ((panel.Timer > 0.0f && a) || panel.Timer > AutoTurnAfter) {
        panel.Step = 1;
        TurnPage(panel);
    }
}

void TutorialPageState::LastPage(TutorialSprite& panel, bool a) {
    panel.Timer += FrameStep;
    if (panel.Timer > 0.0f && a) {
        panel.OpenClose();
    }
}

void Tutorial01State::Execute(const std::shared_ptr<TutorialSprite>& panel) {
    const bool a = APressed();
    if (panel->Step == 0) {
        FirstPage(*panel, a);
    } else if (panel->Step == 1) {
        // The middle page waits for A without its timer.
        if (a) {
            panel->Step = 2;
            TurnPage(*panel);
        }
    } else if (panel->Step == 2) {
        LastPage(*panel, a);
    }
}

void Tutorial02State::Execute(const std::shared_ptr<TutorialSprite>& panel) {
    LastPage(*panel, APressed());
}

void Tutorial03State::Execute(const std::shared_ptr<TutorialSprite>& panel) {
    const bool a = APressed();
    if (panel->Step == 0) {
        FirstPage(*panel, a);
    } else if (panel->Step == 1) {
        LastPage(*panel, a);
    }
}

void Tutorial04State::Execute(const std::shared_ptr<TutorialSprite>& panel) {
    const bool a = APressed();
    // Every frame one step, and on the first page a second: it turns by itself after 300 frames.
    panel->Timer += FrameStep;
    if (panel->Step == 0) {
        FirstPage(*panel, a);
    } else if (panel->Step == 1) {
        panel->Timer += FrameStep;
        // Done only once the panel has really begun to shut: an A refused while the panel still
        // grows must not leave it open for good with control locked.
        if (a) {
            panel->OpenClose();
            if (panel->IsClosed()) {
                panel->Step = 2;
            }
        }
    }
}

void Tutorial05State::Execute(const std::shared_ptr<TutorialSprite>& panel) {
    if (panel->Step == 0) {
        LastPage(*panel, APressed());
    }
}

} // namespace tessera
