// Every texture and sound that a stage registers must exist under media/, since registering loads
// it. These checks read the files' own headers (no decoder), so they run before any loader exists.

#include "tests/media/MediaList.h"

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
using namespace tessera::media_list;

// Every registered sub-path is joined onto this root, which is built from the
// MORROWGATE_SOURCE_DIR macro. std::filesystem accepts the paths' '/' separators as they stand.
fs::path MediaDir() {
    return fs::path(MORROWGATE_SOURCE_DIR) / "media";
}

// If the file cannot be opened, the stream fails and the iterator pair yields an empty vector. The
// size checks in the header readers then report a missing signature.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Big-endian, as PNG stores it: bytes 00 00 01 E0 give 480. There is no bounds check, so callers
// must have made sure that at + 3 is inside b.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
// Little-endian, as BMP and RIFF store it: bytes 36 00 00 00 give 54.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

// The zero defaults are never a valid result, since ImageSize rejects a zero width or height.
struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Width and height from the PNG's IHDR (which must come first) or the BMP's info header.
::testing::AssertionResult ImageSize(const fs::path& path, Size& size) {
    const auto b = ReadAll(path);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (path.extension() == ".png") {
        // 33 bytes is the signature (8) plus IHDR's length (4), type (4), data (13) and CRC (4).
        // Every later read stays inside that.
        if (b.size() < 33 || !std::equal(kPng, kPng + 8, b.begin()))
            return ::testing::AssertionFailure() << "no PNG signature";
        if (Be32(b, 8) != 13 || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
            return ::testing::AssertionFailure() << "IHDR is not the first chunk";
        size = {Be32(b, 16), Be32(b, 20)};
        // Per the PNG format, colour type 2 is truecolour RGB and 6 is RGB with alpha.
        const uint8_t depth = b[24], colour = b[25];
        if (depth != 8 || (colour != 2 && colour != 6))
            return ::testing::AssertionFailure() << "expected 8-bit RGB or RGBA, got depth " << int(depth)
                                                 << " colour type " << int(colour);
    } else if (path.extension() == ".bmp") {
        // 54 bytes covers the 14-byte file header and the 40-byte info header that the width and
        // height are read from.
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
            return ::testing::AssertionFailure() << "no BMP signature";
        // The total size at offset 2 must equal the bytes actually read, so a truncated copy fails
        // here.
        if (Le32(b, 2) != b.size())
            return ::testing::AssertionFailure() << "BMP size field disagrees with the file";
        // A negative height marks top-down row order, so only its magnitude counts: -64 gives 64.
        const int32_t h = int32_t(Le32(b, 22));
        size = {Le32(b, 18), uint32_t(h < 0 ? -h : h)};
    } else {
        return ::testing::AssertionFailure() << "unexpected picture type";
    }
    // Both bounds apply to either format, after a successful header parse.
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
    // Chunks start after the 12-byte RIFF/WAVE header. Each one is a 4-byte id and a 4-byte
    // little-endian length, then the body.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const uint32_t len = Le32(b, at + 4);
        // The loop condition keeps at + 8 within the size, so this subtraction cannot wrap.
        if (len > b.size() - at - 8)
            return ::testing::AssertionFailure() << "chunk " << id << " runs past the end";
        if (id == "fmt " && len >= 16) {
            w.format = Le16(b, at + 8);
            w.channels = Le16(b, at + 10);
            w.rate = Le32(b, at + 12);
            // Offset 22 skips the byte rate and block align to reach bits per sample.
            w.bits = Le16(b, at + 22);
            haveFormat = true;
        } else if (id == "data" && haveFormat && w.channels > 0 && w.bits == 16) {
            const size_t frame = 2u * w.channels;
            // A stereo frame is 4 bytes and only its first 2 are kept. A 10-byte body gives two
            // samples, and the trailing partial frame is dropped.
            for (size_t i = 0; i + frame <= len; i += frame)
                w.samples.push_back(int16_t(Le16(b, at + 8 + i)));
            haveData = true;
        }
        // Odd-length bodies carry a pad byte: a length of 3 advances 12 bytes.
        at += 8 + len + (len & 1);
    }
    if (!haveFormat || !haveData)
        return ::testing::AssertionFailure() << "missing fmt or data chunk";
    return ::testing::AssertionSuccess();
}

// rfind(prefix, 0) tests only for a prefix. The set keeps one entry per file even when several
// registrars list it.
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
        // Only insert's bool matters here: false means the key was already seen.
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
    // The three shared files are yellow.png, RedBall.png and Strategy.png.
    EXPECT_EQ(files.size(), kPlayStage.size() - 3);
}

TEST(MediaFiles, EveryRegisteredPictureExistsWithAValidHeaderAndItsAspect) {
    const auto paths = AllPaths("Texture/");
    EXPECT_GE(paths.size(), 100u);
    for (const auto& p : paths) {
        SCOPED_TRACE(p);
        const fs::path file = MediaDir() / p;
        // ASSERT ends the whole test at the first missing file, so the paths after it go
        // unchecked.
        ASSERT_TRUE(fs::is_regular_file(file)) << "missing";
        Size size;
        ASSERT_TRUE(ImageSize(file, size));
        const auto it = kAspect.find(p);
        if (it != kAspect.end()) {
            const double want = double(it->second.first) / it->second.second;
            const double got = double(size.width) / size.height;
            // Ratio of ratios within 1%: for Number.png at 352 x 32, got is 11 and want is 11, so
            // the value is exactly 1.
            EXPECT_NEAR(got / want, 1.0, 0.01) << size.width << " x " << size.height;
        }
    }
}

TEST(MediaFiles, TutorialPagesAreAsLargeAsThePanelShowsThem) {
    // The panel is 12 x 9 units of 32 pixels at 960 x 540; a larger page only costs memory.
    for (int n = 0; n <= 8; ++n) {
        SCOPED_TRACE(n);
        Size size;
        ASSERT_TRUE(
            ImageSize(MediaDir() / ("Texture/Tutorial/Tutorial_" + std::to_string(n) + ".png"), size));
        // 384 x 288 is also the 4:3 that kAspect asks of these pages.
        EXPECT_EQ(size.width, 12u * 32u);
        EXPECT_EQ(size.height, 9u * 32u);
    }
}

TEST(MediaFiles, NumberAtlasCellsAreSquare) {
    Size size;
    ASSERT_TRUE(ImageSize(MediaDir() / "Texture/Number.png", size));
    // Eleven cells side by side: 352 x 32 gives 32 x 32 cells.
    EXPECT_EQ(size.width % 11, 0u);
    EXPECT_EQ(size.width / 11, size.height);
}

TEST(MediaFiles, EveryRegisteredSoundIs44kHz16BitPcmOfAPlausibleLength) {
    const auto paths = AllPaths("Sounds/");
    // There are ten play-stage sounds and seven title sounds, plus Harushion.wav, which is counted
    // once.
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
        // samples holds one channel, so its count is the frame count: 88200 samples is 2 seconds.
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
        // Integer arithmetic: 999,999 steps give rank 994,999.
        const size_t rank = steps.size() * 995 / 1000;
        // Only steps[rank] is needed: it becomes the value a full sort would put there, the 99.5th
        // percentile.
        std::nth_element(steps.begin(), steps.begin() + rank, steps.end());
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), steps[rank]);
    }
}

} // namespace
