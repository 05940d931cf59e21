/*
 * Each registrar's table is a vector of key/path pairs, and kAllRegistrars gathers pointers to all
 * seven so that checks needing only file names can walk them and collapse them into a set. kAspect
 * and kMusic are keyed by the same path strings, so a path missing from either gets only the
 * general picture or sound checks. The same file, and the same key, may appear in several tables.
 * A key may also name different files in different tables. Which file a key ends up with then
 * depends on which registrar reaches it first in a run.
 */
#pragma once
// The media the game registers, in one place: each registrar's keys and files in its own order,
// the aspect each picture must have, and which sounds are music loops. Used by the file check
// (headers only) and by the registry check (the real readers).

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessera::media_list {

// Both members point at string literals, so tests copy them into std::string before comparing text
// or checking prefixes and suffixes.
struct Registration {
    // Unique within one table, which the count test checks for kPlayStage. Across tables the same
    // key may name other files: STARTRT_TX is Retry.png in kPauseScreen but AbuttonTA.png in
    // kGameOver. The key's spelling also drives counting there: a TUTORIAL_ prefix makes a page
    // and a _WAV suffix a sound; BBUTTON_TX counts as a texture.
    const char* key;
    // The prefix picks the checks: "Sounds/" gets the wave checks and "Texture/" the picture
    // checks. A picture must end in .png or .bmp, or the header reader rejects it. The registry
    // test turns each '/' into a backslash.
    const char* path; // below media/, with '/' separators
};

// The registrars' lists, in their own order. A key registered twice keeps its first file; both
// files must still exist, since each registrar loads its own.
inline const std::vector<Registration> kPlayStage = {
    {"ITEM_TX", "Texture/yellow.png"},
    {"IRON_TX", "Texture/Ironball.png"},
    {"IRON_2_TX", "Texture/Ironball_2.png"},
    {"BLOCK_TX", "Texture/Iron.png"},
    {"PISTONTRAP_TX", "Texture/PistonTrap.png"},
    {"GOASTTRAP_TX", "Texture/GoastTrap.png"},
    {"LIFTTRAP_TX", "Texture/LiftTrap.png"},
    {"TIMEBARBG_TX", "Texture/TimeBarBG.png"},
    {"TIMEICON_TX", "Texture/TimeIcon.png"},
    {"TIMEMARKER_TX", "Texture/TimeMarker.png"},
    {"TIMEBAR_RED_TX", "Texture/TimeBar_Red2.png"},
    {"BACKGROUND_TX", "Texture/utyuu1.png"},
    {"SPARK_TX", "Texture/spark.bmp"},
    {"AURA_TX", "Texture/AuraEffect.png"},
    {"AURAGREEN_TX", "Texture/AuraGreen.png"},
    {"IMPACT_TX", "Texture/Impact.png"},
    {"IMPACT_RED_TX", "Texture/Impact_Red.png"},
    {"IMPACT_BLUE_TX", "Texture/Impact_Blue.png"},
    {"PUSH_DOWN_TX", "Texture/Push_Down.png"},
    {"SPARK_LONG_TX", "Texture/spark_long.bmp"},
    {"SCOREPOINT_TX", "Texture/ScoreUp.png"},
    {"KODOU_TX", "Texture/Run.png"},
    {"PHASE_TX", "Texture/Phase.png"},
    {"STRATEGY_TX", "Texture/Strategy.png"},
    {"TEXTBG_TX", "Texture/TextBackGround.png"},
    {"STARTBUTTUN_TX", "Texture/StratMenu.png"},
    {"RECORDING_TX", "Texture/RecordingWhite.png"},
    {"RUNING_TX", "Texture/RunWhite.png"},
    {"BLUEBALL_TX", "Texture/BlueBall.png"},
    {"REDBALL_TX", "Texture/RedBall.png"},
    {"YKEY_TX", "Texture/RedBall.png"},
    {"FBLOCK_TX", "Texture/Block.png"},
    {"BLOCKRED_TX", "Texture/BlockRed.png"},
    {"BLOCKBLUE_TX", "Texture/BlockBlue.png"},
    {"BLOCKGREEN_TX", "Texture/BlockGreen.png"},
    {"BLOCKPURPLE_TX", "Texture/BlockPurple.png"},
    {"BLOCKYELLOW_TX", "Texture/BlockYellow.png"},
    {"PISTONRED_TX", "Texture/Red.png"},
    {"PISTONBLUE_TX", "Texture/Blue.png"},
    {"PISTONGREEN_TX", "Texture/Green.png"},
    {"PISTONPURPLE_TX", "Texture/Purple.png"},
    {"PISTONYELLOW_TX", "Texture/yellow.png"},
    {"BLOCKBLACK_TX", "Texture/Black.png"},
    {"TACTICS_TX", "Texture/Strategy.png"},
    {"SIGN_TX", "Texture/Sign.png"},
    {"CROWN_TX", "Texture/Crown.png"},
    {"RECORDSTART_TX", "Texture/RecordStart.png"},
    {"RECORDEND_TX", "Texture/RecordEnd.png"},
    {"RUNSTART_TX", "Texture/RunStart.png"},
    {"IRONBALL_2_TX", "Texture/IronBlock.png"},
    {"GRAY_TX", "Texture/Gray.png"},
    {"TIMEBAR_TX", "Texture/TimeBar.png"},
    {"TIME_TX", "Texture/Time.png"},
    {"PNSTRATEGY_TX", "Texture/PhaseNowStrategy.png"},
    {"PNRUN_TX", "Texture/PhaseNowRun.png"},
    {"TUTORIAL_0_TX", "Texture/Tutorial/Tutorial_0.png"},
    {"TUTORIAL_1_TX", "Texture/Tutorial/Tutorial_1.png"},
    {"TUTORIAL_2_TX", "Texture/Tutorial/Tutorial_2.png"},
    {"TUTORIAL_3_TX", "Texture/Tutorial/Tutorial_3.png"},
    {"TUTORIAL_4_TX", "Texture/Tutorial/Tutorial_4.png"},
    {"TUTORIAL_5_TX", "Texture/Tutorial/Tutorial_5.png"},
    {"TUTORIAL_6_TX", "Texture/Tutorial/Tutorial_6.png"},
    {"TUTORIAL_7_TX", "Texture/Tutorial/Tutorial_7.png"},
    {"TUTORIAL_8_TX", "Texture/Tutorial/Tutorial_8.png"},
    {"BBUTTON_TX", "Texture/Tutorial/Bbutton.png"},
    {"A_STR_TX", "Texture/Buttons/w_str_A.png"},
    {"X_STR_TX", "Texture/Buttons/w_str_X.png"},
    {"Y_STR_TX", "Texture/Buttons/w_str_Y.png"},
    {"A_TX", "Texture/Buttons/w_A.png"},
    {"X_TX", "Texture/Buttons/w_X.png"},
    {"Y_TX", "Texture/Buttons/w_Y.png"},
    {"START_TX", "Texture/Buttons/w_Start.png"},
    {"PAUSE_TX", "Texture/Pause.png"},
    {"STARTRT_TX", "Texture/Retry.png"},
    {"STARTRESUME_TX", "Texture/Resume.png"},
    {"STARTSELECT2_TX", "Texture/TitleMudoru.png"},
    {"MODEICON_TX", "Texture/ModeIcon.png"},
    {"ABUTTONSTART_TX", "Texture/AbuttonStart.png"},
    {"STAGETEXT_TX", "Texture/StageText.png"},
    {"FINALSTAGE_TX", "Texture/FinalStage.png"},
    {"SWITCH_WAV", "Sounds/Switch.wav"},
    {"SCOREUP_WAV", "Sounds/ScoreUp.wav"},
    {"CLEAR_WAV", "Sounds/Clear.wav"},
    {"RESULT_WAV", "Sounds/Result.wav"},
    {"CHANGE_WAV", "Sounds/Change.wav"},
    {"BULLET_WAV", "Sounds/Bullet.wav"},
    {"HIT_WAV", "Sounds/Hit.wav"},
    {"FALL_WAV", "Sounds/Fall.wav"},
    {"SCORECOUNT_WAV", "Sounds/ScoreCount.wav"},
    {"ALERT_WAV", "Sounds/alert.wav"},
};

// The registry test registers this table first. It supplies seven of the eighteen distinct sounds,
// four of them music loops in kMusic. BACKGROUND_TX and BLOCKBLACK_TX also appear in kPlayStage
// with the same files, so the order does not change what those keys load. Number.png is held to
// eleven square cells.
inline const std::vector<Registration> kTitle = {
    {"BACKGROUND_TX", "Texture/utyuu1.png"},       {"TITLE_TX", "Texture/Title.png"},
    {"TITLEROGO_TX", "Texture/TitleRogo.png"},     {"NUMBER_TX", "Texture/Number.png"},
    {"BLOCKBLACK_TX", "Texture/Black.png"},        {"SELECT_WAV", "Sounds/Select.wav"},
    {"OPERATION_WAV", "Sounds/Operation.wav"},     {"EXECUTION_WAV", "Sounds/Execution.wav"},
    {"STAGESELECT_WAV", "Sounds/StageSelect.wav"}, {"STAGELIMIT_WAV", "Sounds/StageLimit.wav"},
    {"TITLEBGM_WAV", "Sounds/TitleBGM.wav"},       {"D_BGM_WAV", "Sounds/D_BGM.wav"},
};

// MENUBGM_WAV and SELECTBGM_WAV in kStageSelect name the same Harushion.wav, so the set built from
// all tables counts it once. With the ten play-stage sounds and seven title sounds, that gives the
// eighteen the sound test expects.
inline const std::vector<Registration> kMenu = {
    {"TUTORIALMODE_TX", "Texture/TutorialMode.png"},   {"TRIALMODE_TX", "Texture/TrialMode.png"},
    {"ARCADEMODE_TX", "Texture/ArcadeMode.png"},       {"STAGESELECTMODE_TX", "Texture/StageSelectMode.png"},
    {"MODESELECT_TX", "Texture/ModeSelect.png"},       {"MODEICON_TX", "Texture/ModeIcon.png"},
    {"ABUTTONSELECT_TX", "Texture/AbuttonSelect.png"}, {"NUMBER_TX", "Texture/Number.png"},
    {"MENUBGM_WAV", "Sounds/Harushion.wav"},
};

// Every key here except ABUTTONSELECT2_TX also appears in kPlayStage with the same file. So once
// the play stage has registered, only that one key adds a texture.
inline const std::vector<Registration> kPauseScreen = {
    {"PAUSE_TX", "Texture/Pause.png"},
    {"STARTRT_TX", "Texture/Retry.png"},
    {"STARTSELECT2_TX", "Texture/TitleMudoru.png"},
    {"MODEICON_TX", "Texture/ModeIcon.png"},
    {"ABUTTONSELECT2_TX", "Texture/AbuttonSelect2.png"},
};

// STARTRT_TX and STARTSELECT2_TX already name Retry.png and TitleMudoru.png in kPlayStage and
// kPauseScreen. When either registers first, these keys keep those files. AbuttonTA.png and
// StartModoru.png are then loaded only through the checks that walk every path regardless of key.
inline const std::vector<Registration> kGameOver = {
    {"GAMEOVER_TX", "Texture/GameOver.png"},
    {"STARTRT_TX", "Texture/AbuttonTA.png"},
    {"STARTSELECT2_TX", "Texture/StartModoru.png"},
};

// This table has no sounds. BACKARROW_TX and STARTSELECT_TX appear again in kStageSelect with the
// same files.
inline const std::vector<Registration> kResult = {
    {"RESULT_TX", "Texture/Result.png"},         {"STARTSELECT_TX", "Texture/StartButton.png"},
    {"SCORE_TX", "Texture/ScoreVer2.png"},       {"RANKSABC_TX", "Texture/RankSABC.png"},
    {"NEXTSTAGE_TX", "Texture/AbuttonNext.png"}, {"BACKARROW_TX", "Texture/BackArrow.png"},
    {"PLAYTIME_TX", "Texture/PlayTime.png"},     {"ITEMRANK_TX", "Texture/ItemRank.png"},
    {"MISSCOUNT_TX", "Texture/MissCount.png"},   {"DIAGONAL_TX", "Texture/Diagonal.png"},
    {"TOTALSCORE_TX", "Texture/TotalScore.png"},
};

// Stage screenshots (Stage_n.png) are optional and not listed.
inline const std::vector<Registration> kStageSelect = {
    {"SELECTSTAGE_TX", "Texture/SelectStage.png"},
    {"TITLERT_TX", "Texture/StartModoru.png"},
    {"MODEICON_TX", "Texture/ModeIcon.png"},
    {"STARTSTAGE_TX", "Texture/AbuttonStart.png"},
    {"BACKARROW_TX", "Texture/BackArrow.png"},
    {"STARTSELECT_TX", "Texture/StartButton.png"},
    {"RIGHT_TX", "Texture/Right.png"},
    {"LEFT_TX", "Texture/Left.png"},
    {"WHITEFRAME_TX", "Texture/StageSelect/WhiteFrame.png"},
    {"STAGE_NULL_TX", "Texture/StageSelect/Stage_NULL.png"},
    {"STAGE_TEXTURE_NULL_TX", "Texture/StageSelect/Stage_TextureNULL.png"},
    {"SELECTBGM_WAV", "Sounds/Harushion.wav"},
};

// This order is not the run order: the registry test lists its own order with kTitle first.
// AllPaths and the decode test iterate these pointers, so a registrar table left out of this list
// also escapes every file check.
inline const std::vector<const std::vector<Registration>*> kAllRegistrars = {
    &kPlayStage, &kTitle, &kMenu, &kPauseScreen, &kGameOver, &kResult, &kStageSelect};

// Width : height that the code relies on (atlas layout, sphere wrap, 4:3 pages, sprite sizes).
// Pictures drawn only on meshes or as particles have no entry.
inline const std::map<std::string, std::pair<int, int>> kAspect = {
    {"Texture/Number.png", {11, 1}},
    {"Texture/utyuu1.png", {2, 1}},
    {"Texture/TimeBarBG.png", {2, 1}},
    {"Texture/TimeBar.png", {2, 1}},
    {"Texture/TimeBar_Red2.png", {21, 22}},
    {"Texture/Right.png", {2, 1}},
    {"Texture/Left.png", {2, 1}},
    {"Texture/TutorialMode.png", {4, 1}},
    {"Texture/ArcadeMode.png", {4, 1}},
    {"Texture/TrialMode.png", {4, 1}},
    {"Texture/StageSelectMode.png", {4, 1}},
    {"Texture/AbuttonSelect2.png", {4, 1}},
    {"Texture/Title.png", {1, 1}},
    {"Texture/TitleRogo.png", {15, 8}},
    {"Texture/GameOver.png", {13, 10}},
    {"Texture/Result.png", {13, 15}},
    {"Texture/StartModoru.png", {10, 13}},
    {"Texture/StageSelect/WhiteFrame.png", {17, 13}},
    {"Texture/StageSelect/Stage_NULL.png", {4, 3}},
    {"Texture/StageSelect/Stage_TextureNULL.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_0.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_1.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_2.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_3.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_4.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_5.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_6.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_7.png", {4, 3}},
    {"Texture/Tutorial/Tutorial_8.png", {4, 3}},
    // Square screen pictures and camera-facing squares.
    {"Texture/ModeSelect.png", {1, 1}},
    {"Texture/AbuttonSelect.png", {1, 1}},
    {"Texture/Pause.png", {1, 1}},
    {"Texture/Resume.png", {1, 1}},
    {"Texture/Retry.png", {1, 1}},
    {"Texture/TitleMudoru.png", {1, 1}},
    {"Texture/AbuttonTA.png", {1, 1}},
    {"Texture/AbuttonStart.png", {1, 1}},
    {"Texture/AbuttonNext.png", {1, 1}},
    {"Texture/StageText.png", {1, 1}},
    {"Texture/FinalStage.png", {1, 1}},
    {"Texture/StartButton.png", {1, 1}},
    {"Texture/ScoreVer2.png", {1, 1}},
    {"Texture/PlayTime.png", {1, 1}},
    {"Texture/ItemRank.png", {1, 1}},
    {"Texture/MissCount.png", {1, 1}},
    {"Texture/TotalScore.png", {1, 1}},
    {"Texture/Diagonal.png", {1, 1}},
    {"Texture/BackArrow.png", {1, 1}},
    {"Texture/SelectStage.png", {1, 1}},
    {"Texture/RecordingWhite.png", {1, 1}},
    {"Texture/RunWhite.png", {1, 1}},
    {"Texture/BlueBall.png", {1, 1}},
    {"Texture/RedBall.png", {1, 1}},
    {"Texture/Time.png", {1, 1}},
    {"Texture/TimeIcon.png", {1, 1}},
    {"Texture/TimeMarker.png", {1, 1}},
    {"Texture/Run.png", {1, 1}},
    {"Texture/RecordStart.png", {1, 1}},
    {"Texture/RecordEnd.png", {1, 1}},
    {"Texture/RunStart.png", {1, 1}},
    {"Texture/Sign.png", {1, 1}},
    {"Texture/Crown.png", {1, 1}},
    {"Texture/Impact.png", {1, 1}},
    {"Texture/Impact_Red.png", {1, 1}},
    {"Texture/Impact_Blue.png", {1, 1}},
    {"Texture/Black.png", {1, 1}},
};

// Music loops: 20 to 60 seconds. Every other sound is a short effect.
inline const std::set<std::string> kMusic = {"Sounds/TitleBGM.wav", "Sounds/Harushion.wav",
                                             "Sounds/D_BGM.wav", "Sounds/Operation.wav",
                                             "Sounds/Execution.wav"};

} // namespace tessera::media_list
