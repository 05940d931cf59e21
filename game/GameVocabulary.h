#pragma once
// The names the game's stages and objects talk by, in one place: the messages they post, the keys
// and groups under which a stage publishes its objects, the phase names of the play stage and the
// modes of a run. Objects hold no pointers to one another; they post these texts, look these names
// up and poll these phases.
//
// Messages are comma-separated tokens, the command first, compared case-sensitively. They are built
// and taken apart only by the functions below, which write and read numbers in the C numeric locale
// whatever the process's locale is:
//   stage number  decimal, no leading zeros ("ToGame,3")
//   float         fixed point, six decimals, '.' ("ToResult,3,41.250000,2")
//   miss count    signed decimal
// A receiver reads every number token as a leading decimal number (blanks skipped, text without a
// number reads 0) and converts it to the type it needs with the checked conversions below.

#include "framework/MathTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace tessera {

// To the scene, which switches the active stage. All posted with delay 0.
namespace SceneMessage {
inline constexpr const wchar_t* ToTitle = L"ToTitle";
inline constexpr const wchar_t* ToMenu = L"ToMenu";
inline constexpr const wchar_t* ToStageSelect = L"ToStageSelect";
inline constexpr const wchar_t* ToGameOpening = L"ToGameOpening";
inline constexpr const wchar_t* ToGame = L"ToGame";
inline constexpr const wchar_t* ToResult = L"ToResult";
inline constexpr const wchar_t* ToPause = L"ToPause";
inline constexpr const wchar_t* ToGameOver = L"ToGameOver";
} // namespace SceneMessage

// To the play stage.
namespace StageMessage {
inline constexpr const wchar_t* ChangeNextPlayer = L"ChangeNextPlayer";
inline constexpr const wchar_t* ControlLock = L"ControlLock";
inline constexpr const wchar_t* ControlUnlock = L"ControlUnlock";
inline constexpr const wchar_t* CreateMarkEvent = L"CreateMarkEvent";
inline constexpr const wchar_t* CreateDotEvent = L"CreateDotEvent";
inline constexpr const wchar_t* CreateShotEvent = L"CreateShotEvent";
// The recording phase lets the last recorded alter stand a moment before the next is selected.
inline constexpr float ChangeNextPlayerDelay = 1.0f;
} // namespace StageMessage

// To the objects of a stage: fade panels, cursors, players, items and signs.
namespace ObjectMessage {
inline constexpr const wchar_t* FadeIn = L"FadeIn";
inline constexpr const wchar_t* FadeOut = L"FadeOut";
inline constexpr const wchar_t* Flashing = L"Flashing";
inline constexpr const wchar_t* Respawn = L"Respawn";
inline constexpr const wchar_t* HitGoal = L"HitGoal";
// The colliders' own message; no handler of the game reads it.
inline constexpr const wchar_t* CollisionEvent = L"CollisionEvent";
// The title's prompt starts blinking a second after it has begun to appear.
inline constexpr float TitleFlashingDelay = 1.0f;
} // namespace ObjectMessage

// Names under which a stage publishes single objects (Stage::SetSharedGameObjectEx). Each switch
// of a field is also published under its channel text, "01" to "05".
namespace SharedKey {
inline constexpr const wchar_t* FadePanel = L"FadePanel";
inline constexpr const wchar_t* FlashingObject = L"FlashingObject";
inline constexpr const wchar_t* Title = L"Title";
inline constexpr const wchar_t* ControllerStick = L"ControllerStick";
inline constexpr const wchar_t* TimeIcon = L"TimeIcon";
inline constexpr const wchar_t* TimeNumber_10 = L"TimeNumber_10";
inline constexpr const wchar_t* TimeNumber_1 = L"TimeNumber_1";
inline constexpr const wchar_t* TimeNumber_0 = L"TimeNumber_0";
inline constexpr const wchar_t* TimeNumber_01 = L"TimeNumber_01";
inline constexpr const wchar_t* TimeNumber_001 = L"TimeNumber_001";
inline constexpr const wchar_t* PlayerNumber = L"PlayerNumber";
inline constexpr const wchar_t* StageNumber_01 = L"StageNumber_01";
inline constexpr const wchar_t* StageNumber_10 = L"StageNumber_10";
inline constexpr const wchar_t* NumberSprite = L"NumberSprite";
inline constexpr const wchar_t* MultiSpark = L"MultiSpark";
inline constexpr const wchar_t* PushEffect = L"PushEffect";
inline constexpr const wchar_t* ScorePoint = L"ScorePoint";
} // namespace SharedKey

// Names of a stage's object groups (Stage::CreateSharedObjectGroup).
namespace GroupName {
inline constexpr const wchar_t* Players = L"Players";
inline constexpr const wchar_t* Items = L"Items";
inline constexpr const wchar_t* Switches = L"Switches";
inline constexpr const wchar_t* FixedBox = L"FIXED_BOX";
inline constexpr const wchar_t* PauseUI = L"PauseUI";
inline constexpr const wchar_t* Sprites = L"Sprites";
} // namespace GroupName

// The play stage's phase, as its objects poll it: each phase state writes its own class name on
// entry. Before the first entry, and on the stage opening screen, the name is NotStarted.
namespace PhaseName {
inline constexpr const wchar_t* NotStarted = L"hoge";
inline constexpr const wchar_t* StartingState = L"StartingState";
inline constexpr const wchar_t* OperationPhaseState = L"OperationPhaseState";
inline constexpr const wchar_t* RecordingState = L"RecordingState";
inline constexpr const wchar_t* ExecutionPhaseState = L"ExecutionPhaseState";
inline constexpr const wchar_t* StageClear = L"StageClear";
inline constexpr const wchar_t* StageFailed = L"StageFailed";
} // namespace PhaseName

// The mode of a run, kept by the scene and written by the mode menu.
namespace GameMode {
inline constexpr const wchar_t* TutorialMode = L"TutorialMode";
inline constexpr const wchar_t* ArcadeMode = L"ArcadeMode";
inline constexpr const wchar_t* TrialMode = L"TrialMode";
inline constexpr const wchar_t* SelectMode = L"SelectMode";
} // namespace GameMode

// Building messages.

// "<command>,<stage>": "ToGame,3".
std::wstring MessageWithStage(const std::wstring& command, unsigned stage);
// "ToResult,<stage>,<play time>,<misses>".
std::wstring ResultMessage(unsigned stage, float playTime, int misses);
// "CreateShotEvent," and the six numbers of position and velocity, each followed by a comma.
std::wstring ShotMessage(const Vector3& position, const Vector3& velocity);
// "<command>,<switch name>": "CreateMarkEvent,02".
std::wstring MessageWithSwitch(const std::wstring& command, const std::wstring& switchName);

// Taking them apart.

// The tokens between commas. An empty token is dropped unless it is the last, so the result always
// holds at least the command, which may be empty.
std::vector<std::wstring> SplitMessage(const std::wstring& message);
// The token's leading decimal number; 0 when it starts with none.
double ReadMessageNumber(const std::wstring& token);
// A number read from a message as a stage number: truncated toward zero. Empty when it is negative,
// NaN, infinite or too large for an unsigned int, so a broken message cannot pick a stage by
// accident.
std::optional<unsigned> StageNumberFrom(double number);
// A number read from a message as a miss count: truncated toward zero and clamped into the range of
// an int; NaN gives 0.
int MissCountFrom(double number);
// A number read from a message as a play time in seconds, rounded to single precision.
float PlayTimeFrom(double number);

} // namespace tessera
