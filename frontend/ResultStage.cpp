/*
 * Builds the result screen that follows a cleared stage and drives its score count. Create clamps
 * the given play time and miss count, registers textures and sounds, lays out one row of sprites
 * per figure and starts the state machine. The total row publishes its seven digit sprites under
 * shared names, so Update can rewrite them each frame from the shown score. The states read and
 * write the shown and target totals through the stage's accessors, and the end of the count writes
 * the new total into the scene's Score, the same value CreateTotalRow reads as its starting total.
 */
#include "frontend/ResultStage.h"

#include "framework/App.h"
#include "framework/Event.h"
#include "framework/MultiSoundEffect.h"
#include "framework/Utilities.h"
#include "frontend/Scene.h"
#include "frontend/ScreenSetUp.h"
#include "game/GameVocabulary.h"
#include "game/NumberSprite.h"
#include "game/UISpriteObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessera {

namespace {

const wchar_t* const ConfirmSound = L"SELECT_WAV";
const wchar_t* const ResultSound = L"RESULT_WAV";
const wchar_t* const CountSound = L"SCORECOUNT_WAV";

// The total rises by this much a frame.
const std::int32_t CountStep = 10;
// Places of the stage score and the total.
const int ScoreDigits = 7;

// Digit `place` (0 for the ones) of n.
int DigitOf(std::uint32_t n, int place) {
    // Each division drops one decimal place, and a place past the number's length leaves 0:
    // DigitOf(1234, 2) is 2 and DigitOf(1234, 5) is 0.
    for (int i = 0; i < place; ++i) {
        n /= 10;
    }
    return static_cast<int>(n % 10);
}

// A float truncated toward zero, held within the range of an int (NaN gives 0).
std::int32_t TruncatedToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The clamp keeps the cast defined, since converting a float outside the int range is
    // undefined; the low end, -2^31, is exact as a float.
    const float low = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    // The largest float below 2^31.
    const float high = 2147483520.0f;
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

std::int32_t ClampedSum(std::int64_t a, std::int64_t b) {
    // The sum is taken in 64 bits so two int32 values cannot overflow before the clamp; INT32_MAX
    // plus 10 gives INT32_MAX.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool IsPressed(const GamepadState& pad, std::uint16_t button) {
    // A disconnected pad reads as no button pressed, whatever its stored bits hold.
    return pad.bConnected && (pad.wPressedButtons & button) != 0;
}

const GamepadState& Pad0() {
    // Only the first gamepad drives this screen.
    return App::GetApp()->GetInputState().GetGamepads()[0];
}

} // namespace

// Private state behind pImpl. The shown and target totals stay 0 until CreateTotalRow and the
// count state fill them.
struct ResultStage::Impl {
    std::shared_ptr<StateMachine<ResultStage>> m_StateMachine{};
    unsigned m_StageNumber = 1;
    float m_PlayTime = 0.0f;
    std::int32_t m_ShownScore = 0;
    std::int32_t m_TargetScore = 0;
    int m_MissCount = 0;
    // The seven total digits, ones first, as the shared names they are published under.
    std::wstring m_TotalKeys[ScoreDigits] = {};
};

ResultStage::ResultStage() : ResultStage(1, 0.0f, 0) {}

ResultStage::ResultStage(unsigned stageNumber, float playTime) : ResultStage(stageNumber, playTime, 0) {}

ResultStage::ResultStage(unsigned stageNumber, float playTime, int missCount)
    : pImpl(std::make_unique<Impl>()) {
    pImpl->m_StageNumber = stageNumber;
    pImpl->m_PlayTime = playTime;
    pImpl->m_MissCount = missCount;
    unsigned place = 1;
    // The keys end in 1, 10, 100 and so on up to 1000000, one per place, so index i names the
    // digit for 10^i.
    for (auto& key : pImpl->m_TotalKeys) {
        key = SharedKey::NumberSprite + UIntToWString(place);
        place *= 10;
    }
}

ResultStage::~ResultStage() = default;

void ResultStage::CreateResources() {
    RegisterScreenResources({
        {L"RESULT_TX", L"Texture\\Result.png"},
        {L"STARTSELECT_TX", L"Texture\\StartButton.png"},
        {L"SCORE_TX", L"Texture\\ScoreVer2.png"},
        {L"RANKSABC_TX", L"Texture\\RankSABC.png"},
        {L"NEXTSTAGE_TX", L"Texture\\AbuttonNext.png"},
        {L"BACKARROW_TX", L"Texture\\BackArrow.png"},
        {L"PLAYTIME_TX", L"Texture\\PlayTime.png"},
        {L"ITEMRANK_TX", L"Texture\\ItemRank.png"},
        {L"MISSCOUNT_TX", L"Texture\\MissCount.png"},
        {L"DIAGONAL_TX", L"Texture\\Diagonal.png"},
        {L"TOTALSCORE_TX", L"Texture\\TotalScore.png"},
    });
}

void ResultStage::Create() {
    const auto sound = AddComponent<MultiSoundEffect>();
    sound->AddAudioResource(ConfirmSound);
    sound->AddAudioResource(ResultSound);
    sound->AddAudioResource(CountSound);

    // Clamped before any row is built, so the time digits, the stage score and the count all see
    // the same value.
    pImpl->m_PlayTime = ClampPlayTime(pImpl->m_PlayTime);
    pImpl->m_MissCount = ClampMissCount(pImpl->m_MissCount);

    CreateResources();
    CreateView(*this);
    CreateBackGround(*this);

    // In the modes that show a stage caption, the result heading moves left to make room for it.
    const std::wstring mode = GetGameScene()->GetMode();
    const bool besideLabel =
        mode == GameMode::ArcadeMode || mode == GameMode::SelectMode || mode == GameMode::TrialMode;
    CreateGameObject<UISpriteObject>(Vector3(besideLabel ? -2.0f : 0.0f, 5, 0), Vector3(13, 15, 1),
                                     L"RESULT_TX");
    CreateGameObject<UISpriteObject>(Vector3(6, -6.5f, 0), Vector3(10, 10, 1), L"NEXTSTAGE_TX");

    CreateStageLabel();
    CreateItemRow();
    CreatePlayTimeRow();
    CreateStageScoreRow();
    CreateTotalRow();
    CreateMissRow();

    // The sounds must be added to the component before Start can play any of them.
    sound->Start(ResultSound, 0, 1.0f);

    // The machine is made last, after CreateTotalRow has set the shown total, because the count
    // state's Enter adds the stage score to that total.
    pImpl->m_StateMachine = std::make_shared<StateMachine<ResultStage>>(GetThis<ResultStage>());
    pImpl->m_StateMachine->SetCurrentState(ResultStartState::Instance());
    ResultStartState::Instance()->Enter(GetThis<ResultStage>());
}

void ResultStage::CreateStageLabel() {
    const unsigned stage = pImpl->m_StageNumber;
    const StageCaption label = CaptionOfStage(stage);
    float height = 5.5f;
    // Any other caption creates no label sprite and keeps the height at 5.5.
    if (label == StageCaption::Stage) {
        CreateGameObject<UISpriteObject>(Vector3(7, height, 0), Vector3(5, 5, 5), L"STAGETEXT_TX");
    } else if (label == StageCaption::Final) {
        height = 5.0f;
        CreateGameObject<UISpriteObject>(Vector3(7, height, 0), Vector3(5, 5, 5), L"FINALSTAGE_TX");
    }
    const float y = height - 1.25f;
    // Only the last two digits appear: stage 12 puts 2 at x 7.5 and 1 at x 6.5, and stage 112
    // shows the same.
    const int ones = static_cast<int>(stage % 10);
    const int tens = static_cast<int>(stage / 10 % 10);
    for (const auto& [x, digit] : {std::pair{7.5f, ones}, std::pair{6.5f, tens}}) {
        const auto number = CreateGameObject<NumberSprite>(Vector3(1, 1, 1), Vector3(x, y, 0), digit);
        // The digits exist for every caption but are drawn only with the stage caption; the
        // final-stage label stands without a number.
        number->SetDrawEnabled(label == StageCaption::Stage);
    }
}

void ResultStage::CreateItemRow() {
    const auto scene = GetGameScene();
    CreateGameObject<UISpriteObject>(Vector3(-5, 0.5f, 0), Vector3(5, 5, 5), L"ITEMRANK_TX");
    const Vector3 one(1, 1, 1);
    // Each count shows as two digits, tens first: 7 of 12 reads 07 / 12, and a count of 100 or
    // more shows only its lower two digits.
    CreateGameObject<NumberSprite>(one, Vector3(4, 0.5f, 0), DigitOf(scene->ItemCount, 1));
    CreateGameObject<NumberSprite>(one, Vector3(5, 0.5f, 0), DigitOf(scene->ItemCount, 0));
    CreateGameObject<UISpriteObject>(Vector3(6, 0.5f, 0), one, L"DIAGONAL_TX");
    CreateGameObject<NumberSprite>(one, Vector3(7, 0.5f, 0), DigitOf(scene->ItemTotal, 1));
    CreateGameObject<NumberSprite>(one, Vector3(8, 0.5f, 0), DigitOf(scene->ItemTotal, 0));
}

void ResultStage::CreatePlayTimeRow() {
    CreateGameObject<UISpriteObject>(Vector3(-5, 2, 0), Vector3(5, 5, 1), L"PLAYTIME_TX");
    const float t = pImpl->m_PlayTime;
    // The whole parts of the single-precision products, as the time has always been shown.
    const auto place = [](float product) { return static_cast<int>(static_cast<unsigned>(product) % 10); };
    const struct {
        float x;
        int digit;
    } cells[] = {
        {4, place(t * 0.1f)},  {5, place(t)},          {6, NumberSprite::DecimalPoint},
        {7, place(t * 10.0f)}, {8, place(t * 100.0f)},
    };
    for (const auto& cell : cells) {
        CreateGameObject<NumberSprite>(Vector3(1, 1, 0), Vector3(cell.x, 2, 0), cell.digit);
    }
}

void ResultStage::CreateStageScoreRow() {
    CreateGameObject<UISpriteObject>(Vector3(-5, -2.5f, 0), Vector3(5, 5, 5), L"SCORE_TX");
    // Worked example: t = 30 with 4 items gives k = 31, a base of 310 and a score of (4 × 0.5 + 1)
    // × 410 = 1230, shown as 0001230 from x 8 leftward.
    const auto score = static_cast<std::uint32_t>(StageScore(pImpl->m_PlayTime, GetGameScene()->ItemCount));
    for (int i = 0; i < ScoreDigits; ++i) {
        CreateGameObject<NumberSprite>(Vector3(1, 1, 1), Vector3(8.0f - static_cast<float>(i), -2.5f, 0),
                                       DigitOf(score, i));
    }
}

void ResultStage::CreateTotalRow() {
    CreateGameObject<UISpriteObject>(Vector3(-5, -4.5f, 0), Vector3(8.75f, 8.75f, 8.75f), L"TOTALSCORE_TX");
    // The row starts from the scene's running total before this stage. ScoreCountUpState::Enter
    // then adds the stage score to it to get the target.
    pImpl->m_ShownScore = GetGameScene()->Score;
    const auto shown = static_cast<std::uint32_t>(pImpl->m_ShownScore);
    for (int i = 0; i < ScoreDigits; ++i) {
        const auto number = CreateGameObject<NumberSprite>(
            Vector3(1.75f, 1.75f, 1.75f), Vector3(8.0f - 1.25f * static_cast<float>(i), -4.5f, 0),
            DigitOf(shown, i));
        // Published so Update can find each digit sprite again by its place and rewrite it every
        // frame.
        SetSharedGameObjectEx(pImpl->m_TotalKeys[i], number);
    }
}

void ResultStage::CreateMissRow() {
    CreateGameObject<UISpriteObject>(Vector3(-5, -1, 0), Vector3(5, 5, 5), L"MISSCOUNT_TX");
    const int misses = pImpl->m_MissCount;
    CreateGameObject<NumberSprite>(Vector3(1, 1, 1), Vector3(7, -1, 0), misses / 10 % 10);
    // Tens go on the left at x 7 and ones at x 8; ClampMissCount keeps the value within two
    // digits.
    CreateGameObject<NumberSprite>(Vector3(1, 1, 1), Vector3(8, -1, 0), misses % 10);
}

void ResultStage::Update() {
    // The state runs first so the digits show this frame's total rather than last frame's.
    pImpl->m_StateMachine->Update();
    // Cast to unsigned for DigitOf. A total of 1230 sets places 0 to 3 to 0, 3, 2 and 1, and the
    // rest to 0.
    const auto shown = static_cast<std::uint32_t>(pImpl->m_ShownScore);
    for (int i = 0; i < ScoreDigits; ++i) {
        GetSharedGameObject<NumberSprite>(pImpl->m_TotalKeys[i])->Digit = DigitOf(shown, i);
    }
}

std::shared_ptr<StateMachine<ResultStage>> ResultStage::GetStateMachine() const {
    return pImpl->m_StateMachine;
}

unsigned ResultStage::GetStageNumber() const {
    return pImpl->m_StageNumber;
}
float ResultStage::GetPlayTime() const {
    return pImpl->m_PlayTime;
}
int ResultStage::GetMissCount() const {
    return pImpl->m_MissCount;
}
std::int32_t ResultStage::GetShownScore() const {
    return pImpl->m_ShownScore;
}
void ResultStage::SetShownScore(std::int32_t score) {
    pImpl->m_ShownScore = score;
}
std::int32_t ResultStage::GetTargetScore() const {
    return pImpl->m_TargetScore;
}
void ResultStage::SetTargetScore(std::int32_t score) {
    pImpl->m_TargetScore = score;
}

std::int32_t ResultStage::StageScore(float playTime, std::uint32_t items) {
    // Each second under 61 adds 10 to the base. t = 5.25 gives k = trunc(55.75) = 55 and a base of
    // 550. t = 99.99 gives k = -38, which max turns into a base of 0, so the slowest time still
    // scores (items / 2 + 1) × 100.
    const std::int32_t k = TruncatedToInt((60.0f - playTime) + 1.0f);
    const std::int32_t base = std::max(10 * k, 0);
    return TruncatedToInt((static_cast<float>(items) * 0.5f + 1.0f) * static_cast<float>(base + 100));
}

float ResultStage::ClampPlayTime(float playTime) {
    // std::clamp returns a NaN unchanged, because every comparison with it is false, so NaN has to
    // be caught first.
    if (std::isnan(playTime)) {
        return LongestPlayTime;
    }
    return std::clamp(playTime, 0.0f, LongestPlayTime);
}

int ResultStage::ClampMissCount(int missCount) {
    // A negative count becomes 0 and a count of 150 becomes 99.
    return std::clamp(missCount, 0, MostMisses);
}

std::wstring ResultStage::NextMessage() const {
    const std::wstring mode = GetGameScene()->GetMode();
    const unsigned stage = pImpl->m_StageNumber;
    const unsigned next = stage + 1;
    if (mode == GameMode::ArcadeMode) {
        const auto last = static_cast<unsigned>(GetGameScene()->LastStage);
        // In arcade mode, stage 3 with LastStage 20 sends the opening of stage 4, and stage 20
        // sends the title. The scene moves a number without a file on to the next existing one.
        return next <= last ? MessageWithStage(SceneMessage::ToGameOpening, next) : SceneMessage::ToTitle;
    }
    if (mode == GameMode::SelectMode) {
        // A select run returns to the select screen with the cleared stage as its starting
        // selection.
        return MessageWithStage(SceneMessage::ToStageSelect, stage);
    }
    // The tutorial goes straight into play of the next stage, while trial mode goes through its
    // opening; both end at the title after stage 5.
    if (mode == GameMode::TrialMode || mode == GameMode::TutorialMode) {
        if (next > LastTrialStage) {
            return SceneMessage::ToTitle;
        }
        return MessageWithStage(
            mode == GameMode::TrialMode ? SceneMessage::ToGameOpening : SceneMessage::ToGame, next);
    }
    return {};
}

void ResultStartState::Execute(const std::shared_ptr<ResultStage>& stage) {
    // This state lasts one frame, then moves on to the count, whose Enter sets the target.
    stage->GetStateMachine()->ChangeState(ScoreCountUpState::Instance());
}

void ScoreCountUpState::Enter(const std::shared_ptr<ResultStage>& stage) {
    const std::int32_t score = ResultStage::StageScore(stage->GetPlayTime(), GetGameScene()->ItemCount);
    // The sum goes through ClampedSum, so a total near the int limit stops at INT32_MAX instead of
    // wrapping.
    stage->SetTargetScore(ClampedSum(score, stage->GetShownScore()));
}

void ScoreCountUpState::Execute(const std::shared_ptr<ResultStage>& stage) {
    // Held in 64 bits so that target minus shown cannot overflow.
    const std::int64_t shown = stage->GetShownScore();
    const std::int32_t target = stage->GetTargetScore();
    // Worked example: shown 1000 and target 1025 step through 1010, 1020 and 1030. At 1030 the
    // difference is -5, so the shown total snaps back to 1025, the scene's Score takes that value
    // and the state ends.
    if (target - shown < 1) {
        stage->SetShownScore(target);
        GetGameScene()->Score = target;
        stage->GetStateMachine()->ChangeState(ScoreCountEndState::Instance());
        return;
    }
    stage->SetShownScore(ClampedSum(shown, CountStep));
    stage->GetComponent<MultiSoundEffect>()->Start(CountSound, 0, 1.0f);
    // A sets the shown total to the target after this frame's step, and the next frame finds no
    // difference and ends the count.
    if (IsPressed(Pad0(), platform::PadButton::A)) {
        stage->SetShownScore(target);
    }
}

void ScoreCountEndState::Execute(const std::shared_ptr<ResultStage>& stage) {
    if (!IsPressed(Pad0(), platform::PadButton::A)) {
        return;
    }
    // The message is empty in a mode none of the branches names, and it is still posted.
    const std::wstring message = stage->NextMessage();
    stage->GetComponent<MultiSoundEffect>()->Start(ConfirmSound, 0, 1.0f);
    QueueEvent(0.0f, stage, App::GetApp()->GetSceneBase(), message);
}

} // namespace tessera
