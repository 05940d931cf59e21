/*
 * Checks the shared utilities: reading a whole file into a buffer with a result code, splitting a
 * line on a delimiter, writing integers and floats as text, and reading the number at the start of
 * a text. ExpectNumberTexts holds the expected texts. It is run once in the default locale and
 * again under user locales and a decimal-comma locale, so the texts are checked not to change with
 * locale. The locale tests put the C and C++ global locales back after each use.
 */
#include "framework/Utilities.h"

#include "framework/MathTypes.h"
#include "platform/TextConv.h"
#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <unistd.h>

namespace tessera {
namespace {

namespace fs = std::filesystem;

TEST(Utilities, ReadWholeFileGivesBytesOrResultCode) {
    // The process id keeps test runs in separate processes from sharing one directory.
    const fs::path dir = fs::temp_directory_path() / ("wholefile_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A unique_ptr with a custom deleter acts as a scope guard, removing the directory on every
    // exit, including an ASSERT failure. The error_code overload keeps the cleanup from throwing.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removeDir(&dir, [](const fs::path* p) {
        std::error_code ignored;
        fs::remove_all(*p, ignored);
    });
    // Flushing a freshly opened stream creates a zero-byte file.
    std::ofstream(dir / "empty.cso", std::ios::binary).flush();
    std::ofstream(dir / "shader.cso", std::ios::binary) << "DXBC\x01\x02";

    // Empty file: success with nothing read.
    std::unique_ptr<std::uint8_t[]> data;
    // The size starts nonzero so the test shows that reading an empty file sets it to 0.
    std::size_t size = 7;
    EXPECT_EQ(ReadWholeFile((dir / "empty.cso").wstring(), data, &size), S_OK);
    EXPECT_EQ(size, 0u);

    // Regular file through a path written with '\'.
    std::wstring backslashed = (dir / "shader.cso").wstring();
    // Every '/' is turned into '\' so the path reaches ReadWholeFile in backslash form.
    std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
    EXPECT_EQ(ReadWholeFile(backslashed, data, &size), S_OK);
    ASSERT_EQ(size, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), "DXBC\x01\x02");

    // Missing file: the system's code, and the caller's buffer is left alone.
    const std::uint8_t* held = data.get();
    // When the read fails, the error code comes back and both the buffer pointer and the size from
    // the previous read stay as they were.
    EXPECT_EQ(ReadWholeFile((dir / "none.cso").wstring(), data, &size),
              HresultFromWin32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(data.get(), held);
    EXPECT_EQ(size, 6u);
}

// Empty tokens are dropped except a trailing one. For example, "x,,y," gives x, y and "", while
// "::" and "" each give a single "".
TEST(Utilities, TokenizeDropsEmptyTokensButTheLast) {
    const struct {
        std::wstring line;
        wchar_t delimiter;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"a:b", L':', {L"a", L"b"}},
        {L"::", L':', {L""}},
        {L"x,,y,", L',', {L"x", L"y", L""}},
        {L"a,,b", L',', {L"a", L"b"}},
        {L",a", L',', {L"a"}},
        {L"", L',', {L""}},
        {L"床,1:2:3", L',', {L"床", L"1:2:3"}},
        {L"1:2:3", L',', {L"1:2:3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> out;
        Tokenize(out, c.line, c.delimiter);
        // gtest prints narrow text, so the line is converted to UTF-8 for the failure message.
        EXPECT_EQ(out, c.tokens) << "line \"" << platform::WideToUtf8(c.line) << "\"";
    }

    // Tokens are appended to what out already holds.
    std::vector<std::wstring> out = {L"kept"};
    Tokenize(out, L"a,b", L',');
    EXPECT_EQ(out, (std::vector<std::wstring>{L"kept", L"a", L"b"}));
}

// Floats come out with six fixed decimals and no digit grouping, so 1e-7 rounds to "0.000000".
// INT_MIN and UINT_MAX check the ends of each range.
void ExpectNumberTexts() {
    EXPECT_EQ(IntToWString(0), L"0");
    EXPECT_EQ(IntToWString(42), L"42");
    EXPECT_EQ(IntToWString(-7), L"-7");
    EXPECT_EQ(IntToWString(INT_MIN), L"-2147483648");
    EXPECT_EQ(IntToWString(INT_MAX), L"2147483647");
    EXPECT_EQ(UIntToWString(7), L"7");
    EXPECT_EQ(UIntToWString(0), L"0");
    EXPECT_EQ(UIntToWString(UINT_MAX), L"4294967295");
    EXPECT_EQ(FloatToWString(0.0f), L"0.000000");
    EXPECT_EQ(FloatToWString(1.5f), L"1.500000");
    EXPECT_EQ(FloatToWString(-0.25f), L"-0.250000");
    EXPECT_EQ(FloatToWString(1234567.0f), L"1234567.000000");
    EXPECT_EQ(FloatToWString(0.1f), L"0.100000");
    EXPECT_EQ(FloatToWString(1e-7f), L"0.000000");
    EXPECT_EQ(FloatToWString(16777216.0f), L"16777216.000000");
}

// The cases cover the following: leading blanks are skipped, trailing text is ignored, an exponent
// with no digits stops before the 'e', text with no digits reads 0, overflow gives ±infinity and
// underflow gives 0.
TEST(Utilities, LeadingNumbersReadAsTheCRuntimeReadsThemInTheCLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const wchar_t* text;
        double number;
    } cases[] = {
        {L"7", 7.0},      {L" \t2.9", 2.9},  {L"-3", -3.0},    {L"+4.5e1", 45.0},
        {L"12abc", 12.0}, {L".5", 0.5},      {L"5.", 5.0},     {L"1e", 1.0},
        {L"2e+", 2.0},    {L"abc", 0.0},     {L"", 0.0},       {L"-", 0.0},
        {L"1e999", inf},  {L"-1e999", -inf}, {L"1e-999", 0.0}, {L"4294967296", 4294967296.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.text));
        EXPECT_EQ(ReadLeadingNumber(c.text), c.number);
    }
}

TEST(Utilities, NumbersBecomeDecimalText) {
    ExpectNumberTexts();
}

TEST(Utilities, NumberTextIgnoresTheUserLocale) {
    // The user's own locale, then locales with ',' as the decimal point or digit grouping.
    const char* const names[] = {"", "de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "ja_JP.UTF-8", "ja_JP.SJIS"};
    int tried = 0;
    for (const char* name : names) {
        // setlocale returns null for a locale the system lacks, and that name is skipped.
        if (!std::setlocale(LC_ALL, name)) {
            continue;
        }
        ++tried;
        SCOPED_TRACE(name);
        try {
            // The C++ global locale is switched as well, so streams made inside the helpers would
            // also use the user's formatting.
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            // The C library knows the locale but the C++ library does not; the C one alone is still a test.
        }
        ExpectNumberTexts();
        // Both locales are put back to C after each name so later names and later tests start from
        // C.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
    if (tried == 0) {
        GTEST_SKIP() << "no locale other than C could be set";
    }
}

TEST(Utilities, NumbersIgnoreADecimalCommaInTheProgramsLocale) {
    const testing::ScopedDecimalCommaLocale comma;

    // A stream made now writes numbers the user's way...
    std::wostringstream stream;
    stream << 1234.5;
    // The ASSERT stops the test if the comma locale is not in effect, since the checks below would
    // then prove nothing.
    ASSERT_EQ(stream.str(), L"1.234,5");
    // ...but the texts for file names, keys and messages, and the numbers read from stage files, don't.
    ExpectNumberTexts();
    // "1,5" reads as 1 because the ',' ends the number, just as trailing text does in
    // ReadLeadingNumber.
    EXPECT_EQ(Vector3(L"1.5", L"1,5", L"-2.25e1"), Vector3(1.5f, 1.0f, -22.5f));
}

} // namespace
} // namespace tessera
