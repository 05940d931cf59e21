/*
 * Builds, once, the ordered table of resource keys and their files below the media folder: the
 * listed textures, then one generated entry per tutorial page, then the remaining textures, then
 * the sounds. RegisterGameResources walks that table and registers each entry with the app,
 * sending sounds to the audio registry and everything else to the texture registry through the WIC
 * loader. Some keys share one file (ITEM_TX and PISTONYELLOW_TX, YKEY_TX and REDBALL_TX).
 */
#include "game/GameResources.h"

#include "framework/App.h"
#include "framework/AudioResource.h"
#include "framework/Utilities.h"
#include "render/TextureResource.h"

namespace tessera {

namespace {

// Static key and file text, joined to a folder only when the table is built.
struct KeyAndFile {
    const wchar_t* key;
    const wchar_t* file;
};

// Below "Texture\". Some keys are read by nothing; they are registered, and so loaded, all the same.
const KeyAndFile kTextures[] = {
    {L"ITEM_TX", L"yellow.png"},
    {L"IRON_TX", L"Ironball.png"},
    {L"IRON_2_TX", L"Ironball_2.png"},
    {L"BLOCK_TX", L"Iron.png"},
    {L"PISTONTRAP_TX", L"PistonTrap.png"},
    {L"GOASTTRAP_TX", L"GoastTrap.png"},
    {L"LIFTTRAP_TX", L"LiftTrap.png"},
    {L"TIMEBARBG_TX", L"TimeBarBG.png"},
    {L"TIMEICON_TX", L"TimeIcon.png"},
    {L"TIMEMARKER_TX", L"TimeMarker.png"},
    {L"TIMEBAR_RED_TX", L"TimeBar_Red2.png"},
    {L"BACKGROUND_TX", L"utyuu1.png"},
    {L"SPARK_TX", L"spark.bmp"},
    {L"AURA_TX", L"AuraEffect.png"},
    {L"AURAGREEN_TX", L"AuraGreen.png"},
    {L"IMPACT_TX", L"Impact.png"},
    {L"IMPACT_RED_TX", L"Impact_Red.png"},
    {L"IMPACT_BLUE_TX", L"Impact_Blue.png"},
    {L"PUSH_DOWN_TX", L"Push_Down.png"},
    {L"SPARK_LONG_TX", L"spark_long.bmp"},
    {L"SCOREPOINT_TX", L"ScoreUp.png"},
    {L"KODOU_TX", L"Run.png"},
    {L"PHASE_TX", L"Phase.png"},
    {L"STRATEGY_TX", L"Strategy.png"},
    {L"TEXTBG_TX", L"TextBackGround.png"},
    {L"STARTBUTTUN_TX", L"StratMenu.png"},
    {L"RECORDING_TX", L"RecordingWhite.png"},
    {L"RUNING_TX", L"RunWhite.png"},
    {L"BLUEBALL_TX", L"BlueBall.png"},
    {L"REDBALL_TX", L"RedBall.png"},
    {L"YKEY_TX", L"RedBall.png"},
    {L"FBLOCK_TX", L"Block.png"},
    {L"BLOCKRED_TX", L"BlockRed.png"},
    {L"BLOCKBLUE_TX", L"BlockBlue.png"},
    {L"BLOCKGREEN_TX", L"BlockGreen.png"},
    {L"BLOCKPURPLE_TX", L"BlockPurple.png"},
    {L"BLOCKYELLOW_TX", L"BlockYellow.png"},
    {L"PISTONRED_TX", L"Red.png"},
    {L"PISTONBLUE_TX", L"Blue.png"},
    {L"PISTONGREEN_TX", L"Green.png"},
    {L"PISTONPURPLE_TX", L"Purple.png"},
    {L"PISTONYELLOW_TX", L"yellow.png"},
    {L"BLOCKBLACK_TX", L"Black.png"},
    {L"TACTICS_TX", L"Strategy.png"},
    {L"SIGN_TX", L"Sign.png"},
    {L"CROWN_TX", L"Crown.png"},
    {L"RECORDSTART_TX", L"RecordStart.png"},
    {L"RECORDEND_TX", L"RecordEnd.png"},
    {L"RUNSTART_TX", L"RunStart.png"},
    {L"IRONBALL_2_TX", L"IronBlock.png"},
    {L"GRAY_TX", L"Gray.png"},
    {L"TIMEBAR_TX", L"TimeBar.png"},
    {L"TIME_TX", L"Time.png"},
    {L"PNSTRATEGY_TX", L"PhaseNowStrategy.png"},
    {L"PNRUN_TX", L"PhaseNowRun.png"},
};

// Below "Texture\", after the tutorial pages.
const KeyAndFile kMoreTextures[] = {
    {L"BBUTTON_TX", L"Tutorial\\Bbutton.png"},
    {L"A_STR_TX", L"Buttons\\w_str_A.png"},
    {L"X_STR_TX", L"Buttons\\w_str_X.png"},
    {L"Y_STR_TX", L"Buttons\\w_str_Y.png"},
    {L"A_TX", L"Buttons\\w_A.png"},
    {L"X_TX", L"Buttons\\w_X.png"},
    {L"Y_TX", L"Buttons\\w_Y.png"},
    {L"START_TX", L"Buttons\\w_Start.png"},
    {L"PAUSE_TX", L"Pause.png"},
    {L"STARTRT_TX", L"Retry.png"},
    {L"STARTRESUME_TX", L"Resume.png"},
    {L"STARTSELECT2_TX", L"TitleMudoru.png"},
    {L"MODEICON_TX", L"ModeIcon.png"},
    {L"ABUTTONSTART_TX", L"AbuttonStart.png"},
    {L"STAGETEXT_TX", L"StageText.png"},
    {L"FINALSTAGE_TX", L"FinalStage.png"},
};

// Below "Sounds\".
const KeyAndFile kSounds[] = {
    {L"SWITCH_WAV", L"Switch.wav"}, {L"SCOREUP_WAV", L"ScoreUp.wav"}, {L"CLEAR_WAV", L"Clear.wav"},
    {L"RESULT_WAV", L"Result.wav"}, {L"CHANGE_WAV", L"Change.wav"},   {L"BULLET_WAV", L"Bullet.wav"},
    {L"HIT_WAV", L"Hit.wav"},       {L"FALL_WAV", L"Fall.wav"},       {L"SCORECOUNT_WAV", L"ScoreCount.wav"},
    {L"ALERT_WAV", L"alert.wav"},
};

// Pages are numbered from 0, so this yields Tutorial_0 through Tutorial_8.
constexpr unsigned kTutorialPages = 9;

// N comes from the array's own length, so an entry added to a list needs no count changed
// anywhere.
template <std::size_t N>
void Append(std::vector<GameResource>& table, const KeyAndFile (&list)[N], const wchar_t* folder,
            bool sound) {
    for (const auto& entry : list) {
        table.push_back({entry.key, folder + std::wstring(entry.file), sound});
    }
}

// The order here is the registration order that GameResources reports: the tutorial pages fall
// between kTextures and kMoreTextures, and sounds come last.
std::vector<GameResource> MakeTable() {
    std::vector<GameResource> table;
    Append(table, kTextures, L"Texture\\", false);
    // Example: n = 3 gives key TUTORIAL_3_TX and file Texture\Tutorial\Tutorial_3.png.
    for (unsigned n = 0; n < kTutorialPages; ++n) {
        const std::wstring page = UIntToWString(n);
        table.push_back(
            {L"TUTORIAL_" + page + L"_TX", L"Texture\\Tutorial\\Tutorial_" + page + L".png", false});
    }
    Append(table, kMoreTextures, L"Texture\\", false);
    Append(table, kSounds, L"Sounds\\", true);
    return table;
}

} // namespace

const std::vector<GameResource>& GameResources() {
    // A function-local static: built on the first call, then the same table is returned each time.
    static const std::vector<GameResource> table = MakeTable();
    return table;
}

void RegisterGameResources() {
    const auto& app = App::GetApp();
    // Every file path in the table is relative to this data directory.
    const std::wstring& media = app->GetRelativeDataDirectory();
    for (const GameResource& r : GameResources()) {
        if (r.sound) {
            app->RegisterAudioResource(r.key, media + r.file);
        } else {
            // Each texture goes through the WIC loader; the sound flag alone picks audio or
            // texture.
            app->RegisterTextureResource(r.key, media + r.file, L"WIC");
        }
    }
}

} // namespace tessera
