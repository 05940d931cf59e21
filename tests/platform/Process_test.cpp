/*
 * Tests the process helpers: cutting the folder off a wide path, finding the running executable
 * and its folder, moving the working directory there, and the seeded random generator's range and
 * repeatability.
 */
#include "platform/Process.h"

#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace tessera::platform {
namespace {

namespace fs = std::filesystem;

TEST(Process, DirectoryOfKeepsTheTrailingSeparator) {
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
    };
    // Each folder keeps the path's last separator, slash or backslash alike; a path with none, or
    // an empty one, gives an empty folder.
    for (const Case& c : {Case{L"/a/b/game", L"/a/b/"},
                          {L"/game", L"/"},
                          {L"game", L""},
                          {L"", L""},
                          {L"/a/b/", L"/a/b/"},
                          {L"..\\media\\Shaders\\x.cso", L"..\\media\\Shaders\\"},
                          {L"/ゲーム/走る", L"/ゲーム/"}}) {
        EXPECT_EQ(DirectoryOf(c.path), c.folder) << WideToUtf8(c.path);
    }
}

TEST(Process, ModulePathIsTheRunningExecutable) {
    const std::wstring path = ModuleFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(
        fs::equivalent(fs::path(WideToUtf8(path)), fs::path(MORROWGATE_BUILD_DIR) / "tests" / "unit_tests"));
    // ModuleDirectory ends in a separator, so adding the bare file name rebuilds the full path
    // exactly.
    EXPECT_EQ(ModuleDirectory() + L"unit_tests", path);
}

TEST(Process, StartUpMovesIntoTheExecutablesFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    const bool entered = EnterModuleDirectory();
    const fs::path now = fs::current_path();
    // The working directory is put back before any assertion, so a failure cannot leave later
    // tests running from the temporary folder.
    fs::current_path(before);
    ASSERT_TRUE(entered);
    EXPECT_TRUE(fs::equivalent(now, fs::path(MORROWGATE_BUILD_DIR) / "tests"));
}

TEST(Process, RandomStaysInRangeAndRepeatsForASeed) {
    Random random;
    random.Seed(1);
    // The classic sequence of this generator for seed 1.
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);

    Random a;
    Random b;
    a.Seed(20261213);
    b.Seed(20261213);
    std::set<int> seen;
    // Equal seeds must agree on every draw, each within 0 to Random::Max, and more than 8000
    // distinct values out of 10000 demands a wide spread.
    for (int i = 0; i < 10000; ++i) {
        const int value = a.Next();
        ASSERT_EQ(value, b.Next());
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Random::Max);
        seen.insert(value);
    }
    EXPECT_GT(seen.size(), 8000u) << "values spread over the range";
}

} // namespace
} // namespace tessera::platform
