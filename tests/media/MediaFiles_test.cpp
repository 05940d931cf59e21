// Every texture and sound that a stage registers must exist under media/, since registering loads
// it. These checks read the files' own headers (no decoder), so they run before any loader exists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Registration {
    const char* key;
    const char* path; // below media/, with '/' separators
};

// The registrars' lists, in their own order. A key registered twice keeps its first file; both
// files must still exist, since each registrar loads its own.
const std::vector<Registration> kPlayStage = {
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

const std::vector<Registration> kTitle = {
    {"BACKGROUND_TX", "Texture/utyuu1.png"},       {"TITLE_TX", "Texture/Title.png"},
    {"TITLEROGO_TX", "Texture/TitleRogo.png"},     {"NUMBER_TX", "Texture/Number.png"},
    {"BLOCKBLACK_TX", "Texture/Black.png"},        {"SELECT_WAV", "Sounds/Select.wav"},
    {"OPERATION_WAV", "Sounds/Operation.wav"},     {"EXECUTION_WAV", "Sounds/Execution.wav"},
    {"STAGESELECT_WAV", "Sounds/StageSelect.wav"}, {"STAGELIMIT_WAV", "Sounds/StageLimit.wav"},
    {"TITLEBGM_WAV", "Sounds/TitleBGM.wav"},       {"D_BGM_WAV", "Sounds/D_BGM.wav"},
};

const std::vector<Registration> kMenu = {
    {"TUTORIALMODE_TX", "Texture/TutorialMode.png"},   {"TRIALMODE_TX", "Texture/TrialMode.png"},
    {"ARCADEMODE_TX", "Texture/ArcadeMode.png"},       {"STAGESELECTMODE_TX", "Texture/StageSelectMode.png"},
    {"MODESELECT_TX", "Texture/ModeSelect.png"},       {"MODEICON_TX", "Texture/ModeIcon.png"},
    {"ABUTTONSELECT_TX", "Texture/AbuttonSelect.png"}, {"NUMBER_TX", "Texture/Number.png"},
    {"MENUBGM_WAV", "Sounds/Harushion.wav"},
};

const std::vector<Registration> kPauseScreen = {
    {"PAUSE_TX", "Texture/Pause.png"},
    {"STARTRT_TX", "Texture/Retry.png"},
    {"STARTSELECT2_TX", "Texture/TitleMudoru.png"},
    {"MODEICON_TX", "Texture/ModeIcon.png"},
    {"ABUTTONSELECT2_TX", "Texture/AbuttonSelect2.png"},
};

const std::vector<Registration> kGameOver = {
    {"GAMEOVER_TX", "Texture/GameOver.png"},
    {"STARTRT_TX", "Texture/AbuttonTA.png"},
    {"STARTSELECT2_TX", "Texture/StartModoru.png"},
};

const std::vector<Registration> kResult = {
    {"RESULT_TX", "Texture/Result.png"},         {"STARTSELECT_TX", "Texture/StartButton.png"},
    {"SCORE_TX", "Texture/ScoreVer2.png"},       {"RANKSABC_TX", "Texture/RankSABC.png"},
    {"NEXTSTAGE_TX", "Texture/AbuttonNext.png"}, {"BACKARROW_TX", "Texture/BackArrow.png"},
    {"PLAYTIME_TX", "Texture/PlayTime.png"},     {"ITEMRANK_TX", "Texture/ItemRank.png"},
    {"MISSCOUNT_TX", "Texture/MissCount.png"},   {"DIAGONAL_TX", "Texture/Diagonal.png"},
    {"TOTALSCORE_TX", "Texture/TotalScore.png"},
};

// Stage screenshots (Stage_n.png) are optional and not listed.
const std::vector<Registration> kStageSelect = {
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

const std::vector<const std::vector<Registration>*> kAllRegistrars = {
    &kPlayStage, &kTitle, &kMenu, &kPauseScreen, &kGameOver, &kResult, &kStageSelect};

// Width : height that the code relies on (atlas layout, sphere wrap, 4:3 pages, sprite sizes).
// Pictures drawn only on meshes or as particles have no entry.
const std::map<std::string, std::pair<int, int>> kAspect = {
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
const std::set<std::string> kMusic = {"Sounds/TitleBGM.wav", "Sounds/Harushion.wav", "Sounds/D_BGM.wav",
                                      "Sounds/Operation.wav", "Sounds/Execution.wav"};

fs::path MediaDir() {
    return fs::path(MORROWGATE_SOURCE_DIR) / "media";
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Width and height from the PNG's IHDR (which must come first) or the BMP's info header.
::testing::AssertionResult ImageSize(const fs::path& path, Size& size) {
    const auto b = ReadAll(path);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (path.extension() == ".png") {
        if (b.size() < 33 || !std::equal(kPng, kPng + 8, b.begin()))
            return ::testing::AssertionFailure() << "no PNG signature";
        if (Be32(b, 8) != 13 || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
            return ::testing::AssertionFailure() << "IHDR is not the first chunk";
        size = {Be32(b, 16), Be32(b, 20)};
        const uint8_t depth = b[24], colour = b[25];
        if (depth != 8 || (colour != 2 && colour != 6))
            return ::testing::AssertionFailure() << "expected 8-bit RGB or RGBA, got depth " << int(depth)
                                                 << " colour type " << int(colour);
    } else if (path.extension() == ".bmp") {
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
            return ::testing::AssertionFailure() << "no BMP signature";
        if (Le32(b, 2) != b.size())
            return ::testing::AssertionFailure() << "BMP size field disagrees with the file";
        const int32_t h = int32_t(Le32(b, 22));
        size = {Le32(b, 18), uint32_t(h < 0 ? -h : h)};
    } else {
        return ::testing::AssertionFailure() << "unexpected picture type";
    }
    if (size.width == 0 || size.height == 0 || size.width > 4096 || size.height > 4096)
        return ::testing::AssertionFailure() << "implausible size " << size.width << " x " << size.height;
    return ::testing::AssertionSuccess();
}

struct Wave {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples; // first channel only
};

::testing::AssertionResult ReadWave(const fs::path& path, Wave& w) {
    const auto b = ReadAll(path);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return ::testing::AssertionFailure() << "no RIFF/WAVE header";
    bool haveFormat = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const uint32_t len = Le32(b, at + 4);
        if (len > b.size() - at - 8)
            return ::testing::AssertionFailure() << "chunk " << id << " runs past the end";
        if (id == "fmt " && len >= 16) {
            w.format = Le16(b, at + 8);
            w.channels = Le16(b, at + 10);
            w.rate = Le32(b, at + 12);
            w.bits = Le16(b, at + 22);
            haveFormat = true;
        } else if (id == "data" && haveFormat && w.channels > 0 && w.bits == 16) {
            const size_t frame = 2u * w.channels;
            for (size_t i = 0; i + frame <= len; i += frame)
                w.samples.push_back(int16_t(Le16(b, at + 8 + i)));
            haveData = true;
        }
        at += 8 + len + (len & 1);
    }
    if (!haveFormat || !haveData)
        return ::testing::AssertionFailure() << "missing fmt or data chunk";
    return ::testing::AssertionSuccess();
}

std::set<std::string> AllPaths(const char* prefix) {
    std::set<std::string> paths;
    for (const auto* list : kAllRegistrars)
        for (const auto& r : *list)
            if (std::string(r.path).rfind(prefix, 0) == 0)
                paths.insert(r.path);
    return paths;
}

TEST(MediaFiles, PlayStageTableHasTheDocumentedCounts) {
    // 71 texture keys, 9 tutorial pages and 10 sounds; three files serve two keys each.
    size_t textures = 0, pages = 0, sounds = 0;
    std::set<std::string> keys, files;
    for (const auto& r : kPlayStage) {
        const std::string key = r.key;
        EXPECT_TRUE(keys.insert(key).second) << "key twice: " << key;
        files.insert(r.path);
        if (key.rfind("TUTORIAL_", 0) == 0)
            ++pages;
        else if (key.size() > 4 && key.compare(key.size() - 4, 4, "_WAV") == 0)
            ++sounds;
        else
            ++textures;
    }
    EXPECT_EQ(textures, 71u);
    EXPECT_EQ(pages, 9u);
    EXPECT_EQ(sounds, 10u);
    EXPECT_EQ(files.size(), kPlayStage.size() - 3);
}

TEST(MediaFiles, EveryRegisteredPictureExistsWithAValidHeaderAndItsAspect) {
    const auto paths = AllPaths("Texture/");
    EXPECT_GE(paths.size(), 100u);
    for (const auto& p : paths) {
        SCOPED_TRACE(p);
        const fs::path file = MediaDir() / p;
        ASSERT_TRUE(fs::is_regular_file(file)) << "missing";
        Size size;
        ASSERT_TRUE(ImageSize(file, size));
        const auto it = kAspect.find(p);
        if (it != kAspect.end()) {
            const double want = double(it->second.first) / it->second.second;
            const double got = double(size.width) / size.height;
            EXPECT_NEAR(got / want, 1.0, 0.01) << size.width << " x " << size.height;
        }
    }
}

TEST(MediaFiles, NumberAtlasCellsAreSquare) {
    Size size;
    ASSERT_TRUE(ImageSize(MediaDir() / "Texture/Number.png", size));
    EXPECT_EQ(size.width % 11, 0u);
    EXPECT_EQ(size.width / 11, size.height);
}

TEST(MediaFiles, EveryRegisteredSoundIs44kHz16BitPcmOfAPlausibleLength) {
    const auto paths = AllPaths("Sounds/");
    EXPECT_EQ(paths.size(), 18u);
    for (const auto& p : paths) {
        SCOPED_TRACE(p);
        const fs::path file = MediaDir() / p;
        ASSERT_TRUE(fs::is_regular_file(file)) << "missing";
        Wave w;
        ASSERT_TRUE(ReadWave(file, w));
        EXPECT_EQ(w.format, 1); // PCM
        EXPECT_TRUE(w.channels == 1 || w.channels == 2);
        EXPECT_EQ(w.rate, 44100u);
        EXPECT_EQ(w.bits, 16);
        const double seconds = double(w.samples.size()) / 44100.0;
        if (kMusic.count(p)) {
            EXPECT_GE(seconds, 20.0);
            EXPECT_LE(seconds, 60.0);
        } else if (p == "Sounds/ScoreCount.wav") {
            // Restarted every frame of the count-up: a click.
            EXPECT_GT(seconds, 0.0);
            EXPECT_LT(seconds, 0.05);
        } else {
            EXPECT_GT(seconds, 0.01);
            EXPECT_LE(seconds, 5.0);
        }
        const auto loudest = std::max_element(w.samples.begin(), w.samples.end(),
                                              [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*loudest), 3000) << "silent";
    }
}

TEST(MediaFiles, MusicLoopsJoinWithoutAJump) {
    // The step from the last sample back to the first is an ordinary step: no larger than 99.5 % of
    // the steps inside the loop, so the seam does not click.
    for (const auto& p : kMusic) {
        SCOPED_TRACE(p);
        Wave w;
        ASSERT_TRUE(ReadWave(MediaDir() / p, w));
        ASSERT_GT(w.samples.size(), 1000u);
        std::vector<int> steps;
        for (size_t i = 1; i < w.samples.size(); ++i)
            steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
        const size_t rank = steps.size() * 995 / 1000;
        std::nth_element(steps.begin(), steps.begin() + rank, steps.end());
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), steps[rank]);
    }
}

} // namespace
