/*
 * Checks how scene and stage messages are written as comma-joined text, with floats at six
 * decimals, and how SplitMessage turns that text back into tokens. It also checks the readers that
 * turn a token into a stage number, a play time or a miss count, including their range limits, and
 * that neither writing nor reading depends on the process locale.
 */
#include "game/GameVocabulary.h"

#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tessera {
namespace {

using Tokens = std::vector<std::wstring>;

TEST(GameVocabulary, MessagesAreBuiltWithTheirNumberForms) {
    EXPECT_EQ(MessageWithStage(SceneMessage::ToGame, 3), L"ToGame,3");
    // The largest 32-bit unsigned value comes out in full, with no sign wrap.
    EXPECT_EQ(MessageWithStage(SceneMessage::ToStageSelect, 4294967295u), L"ToStageSelect,4294967295");
    // Floats print like %f with six decimals, and negative play times and miss counts keep their
    // minus sign.
    EXPECT_EQ(ResultMessage(12, 41.25f, 2), L"ToResult,12,41.250000,2");
    EXPECT_EQ(ResultMessage(1, -0.5f, -3), L"ToResult,1,-0.500000,-3");
    // The shot's text ends with a comma.
    EXPECT_EQ(ShotMessage(Vector3(1.0f, -2.5f, 0.0f), Vector3(0.0f, 0.0f, -2.0f)),
              L"CreateShotEvent,1.000000,-2.500000,0.000000,0.000000,0.000000,-2.000000,");
    EXPECT_EQ(MessageWithSwitch(StageMessage::CreateMarkEvent, L"02"), L"CreateMarkEvent,02");
}

// Runs of commas collapse into one and a leading comma gives no token. Only a trailing comma
// leaves an empty last token, and an empty message gives one empty token. A shot message, which
// ends in a comma, therefore splits into eight tokens.
TEST(GameVocabulary, SplittingKeepsOnlyTheLastEmptyToken) {
    const struct {
        const wchar_t* message;
        Tokens tokens;
    } cases[] = {
        {L"ToMenu", {L"ToMenu"}},
        {L"ToGame,7", {L"ToGame", L"7"}},
        {L"ToGame,,7", {L"ToGame", L"7"}},
        {L"ToGame,", {L"ToGame", L""}},
        {L"", {L""}},
        {L",ToGame", {L"ToGame"}},
        {L"CreateShotEvent,1,2,3,4,5,6,", {L"CreateShotEvent", L"1", L"2", L"3", L"4", L"5", L"6", L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(SplitMessage(c.message), c.tokens);
    }
}

// Round trip: each number written by ResultMessage reads back through its own converter.
TEST(GameVocabulary, BuiltMessagesSplitBackIntoTheirNumbers) {
    const Tokens result = SplitMessage(ResultMessage(7, 12.5f, 4));
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0], SceneMessage::ToResult);
    EXPECT_EQ(StageNumberFrom(ReadMessageNumber(result[1])), 7u);
    // 12.5 is exact in float and "12.500000" reads back to it, so exact equality holds.
    EXPECT_EQ(PlayTimeFrom(ReadMessageNumber(result[2])), 12.5f);
    EXPECT_EQ(MissCountFrom(ReadMessageNumber(result[3])), 4);
}

// StageNumberFrom drops the fraction and keeps only results that fit an unsigned. For example
// 4294967295.9 gives 4294967295, while 4294967296.0 is refused. Any negative input is refused even
// when it would truncate to 0, as -0.5 does, but -0.0 is accepted. NaN and both infinities are
// refused.
TEST(GameVocabulary, StageNumbersThatDoNotFitAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double number;
        std::optional<unsigned> stage;
    } cases[] = {
        {0.0, 0u},
        {-0.0, 0u},
        {2.9, 2u},
        {9.0, 9u},
        {4294967295.0, 4294967295u},
        {4294967295.9, 4294967295u},
        {4294967296.0, std::nullopt},
        {1e300, std::nullopt},
        {-0.5, std::nullopt},
        {-1.0, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(StageNumberFrom(c.number), c.stage);
    }
}

// MissCountFrom also truncates toward zero, so -3.9 gives -3. Out-of-range values, including the
// infinities, clamp to INT_MAX or INT_MIN, and NaN gives 0.
TEST(GameVocabulary, MissCountsAreClampedIntoAnInt) {
    const double inf = std::numeric_limits<double>::infinity();
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    const struct {
        double number;
        int misses;
    } cases[] = {
        {3.0, 3},
        {3.9, 3},
        {-3.9, -3},
        {2147483647.0, most},
        {2147483648.0, most},
        {1e300, most},
        {inf, most},
        {-2147483648.0, least},
        {-1e300, least},
        {-inf, least},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(MissCountFrom(c.number), c.misses);
    }
}

// The scoped locale uses a comma as its decimal mark for the whole test body. Formatting still
// writes a point, and reading still accepts one.
TEST(GameVocabulary, NumbersIgnoreTheProcessLocale) {
    const testing::ScopedDecimalCommaLocale comma;

    EXPECT_EQ(ResultMessage(2, 1.5f, 0), L"ToResult,2,1.500000,0");
    EXPECT_EQ(ReadMessageNumber(L"2.9"), 2.9);
    // A comma never belongs to a number: it separates the tokens.
    EXPECT_EQ(ReadMessageNumber(L"2,9"), 2.0);
}

} // namespace
} // namespace tessera
