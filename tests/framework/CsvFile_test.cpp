#include "framework/CsvFile.h"

#include "framework/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tessera {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::wstring>;

// A fresh folder per test process, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Path = fs::temp_directory_path() /
                 ("csv_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    std::wstring Write(const std::string& name, const std::string& bytes) const {
        const fs::path file = m_Path / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.wstring();
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path = {};
};

std::wstring FixturePath(const std::string& name) {
    return (fs::path(MORROWGATE_SOURCE_DIR) / "tests" / "data" / name).wstring();
}

std::wstring ExceptionText(const std::wstring& message, const std::wstring& condition,
                           const std::wstring& function) {
    return message + L"\r\n" + condition + L"\r\n" + function;
}

// Reads and returns the text of the BaseException thrown, or L"" when none was thrown.
std::wstring ReadFailure(CsvFile& csv) {
    try {
        csv.ReadCsv();
    } catch (const BaseException& e) {
        return e.GetText();
    }
    return L"";
}

TEST(CsvFile, EmptyNameIsRefused) {
    try {
        CsvFile csv(L"");
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(),
                  ExceptionText(L"Csvファイル名が不定です。", L"FileName == L\"\"", L"CsvFile::CsvFile()"));
    }
}

TEST(CsvFile, ShiftJisCrLfFileGivesLinesWithoutCr) {
    const Lines expected = {L"ステージ表示,1:2:3", L"床ソ,ブロック,-2.5", L"", L"終わり,end"};
    CsvFile csv(FixturePath("sjis_crlf.csv"));
    ASSERT_TRUE(csv.ReadCsv());
    EXPECT_EQ(csv.GetCsvVec(), expected);

    // The same file named the framework's way, with '\' between folders.
    std::wstring backslashed = FixturePath("sjis_crlf.csv");
    std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
    CsvFile same(backslashed);
    ASSERT_TRUE(same.ReadCsv());
    EXPECT_EQ(same.GetCsvVec(), expected);
}

TEST(CsvFile, LineEndsAreReadAsInTextMode) {
    const ScratchDir dir;
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"1,2\n\n3,4\n", {L"1,2", L"", L"3,4"}},
        {"1,2\r\n\r\n3,4\r\n", {L"1,2", L"", L"3,4"}},
        {"", {}},
        {"\n", {L""}},
        {"\n\n", {L"", L""}},
        {"last", {L"last"}},
        {"a\nlast", {L"a", L"last"}},
        // Only a CR right before an LF belongs to the line end.
        {"a\r\r\nb\rc\r", {L"a\r", L"b\rc\r"}},
        {" a , b \t\n", {L" a , b \t"}},
        {std::string("a\0b\n", 4), {std::wstring(L"a\0b", 3)}},
        // 0x5C as a trail byte stays inside its character.
        {"\x95\x5C,\x83\x5C\n", {L"表,ソ"}},
        // A UTF-8 byte-order mark starting the file is no part of the text; anywhere else it is
        // no Shift-JIS (see below).
        {"\xEF\xBB\xBF"
         "0,floor\r\n1,goal\r\n",
         {L"0,floor", L"1,goal"}},
        {"\xEF\xBB\xBF", {}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index);
        CsvFile csv(dir.Write("case" + std::to_string(index++) + ".csv", c.bytes));
        ASSERT_TRUE(csv.ReadCsv());
        EXPECT_EQ(csv.GetCsvVec(), c.lines);
    }
}

TEST(CsvFile, MissingFileReturnsFalseAndKeepsLines) {
    const ScratchDir dir;
    const std::wstring name = dir.Write("stage.csv", "a,b\nc\n");
    CsvFile csv(name);
    EXPECT_TRUE(csv.ReadCsv());
    fs::remove(fs::path(name));
    EXPECT_FALSE(csv.ReadCsv());
    EXPECT_EQ(csv.GetCsvVec(), (Lines{L"a,b", L"c"}));

    CsvFile never((dir.Path() / "GameStage_99.csv").wstring());
    EXPECT_FALSE(never.ReadCsv());
    EXPECT_TRUE(never.GetCsvVec().empty());
}

TEST(CsvFile, OnlyRegularFilesCanBeOpened) {
    const ScratchDir dir;
    const std::wstring folder = (dir.Path() / "folder.csv").wstring();
    fs::create_directory(fs::path(folder));
    // A pipe left among the stage files must not block the stage scan.
    const std::wstring pipe = (dir.Path() / "pipe.csv").wstring();
    ASSERT_EQ(::mkfifo(fs::path(pipe).c_str(), 0600), 0);
    for (const std::wstring& name : {folder, pipe, std::wstring(L"/dev/null")}) {
        CsvFile csv(name);
        EXPECT_EQ(ReadFailure(csv),
                  ExceptionText(L"Csvファイル名のオープンに失敗しました。", name, L"CsvFile::ReadCsv()"));
    }
}

TEST(CsvFile, BadShiftJisThrowsAndKeepsLines) {
    const ScratchDir dir;
    const std::wstring name = dir.Write("stage.csv", "good\n");
    CsvFile csv(name);
    ASSERT_TRUE(csv.ReadCsv());
    // A cut-off two-byte character at the end, a lead byte before LF, and an invalid trail byte.
    const std::string badFiles[] = {"a\nb\x83", "a\n\x83\nb\n", "a\n\x81\x20\n", "a\n\xEF\xBB\xBF"};
    for (const std::string& bytes : badFiles) {
        dir.Write("stage.csv", bytes);
        EXPECT_EQ(ReadFailure(csv),
                  ExceptionText(L"Csvファイルの文字コードが不正です。", name, L"CsvFile::ReadCsv()"));
        EXPECT_EQ(csv.GetCsvVec(), Lines{L"good"});
    }
}

TEST(CsvFile, UntrustedBytesGiveLinesOrTheException) {
    const ScratchDir dir;
    std::mt19937 random(20261213);
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) {
        std::string bytes(random() % 300, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random());
        }
        files.push_back(bytes);
    }
    // Valid text cut at every length, so some cuts end inside a two-byte character.
    const std::string text = "\x83\x58\x83\x65\x81\x5B\x83\x57,1\r\n\x8F\xB0:2\r\n";
    for (std::size_t length = 0; length <= text.size(); ++length) {
        files.push_back(text.substr(0, length));
    }
    files.push_back(std::string(4096, '\0'));
    files.push_back(std::string(1 << 20, 'x') + "\n" + std::string(1 << 20, '\x82'));

    for (std::size_t i = 0; i < files.size(); ++i) {
        CsvFile csv(dir.Write("garbage.csv", files[i]));
        try {
            ASSERT_TRUE(csv.ReadCsv());
            std::size_t characters = 0;
            for (const auto& line : csv.GetCsvVec()) {
                characters += line.size();
            }
            EXPECT_LE(characters, files[i].size()) << "file " << i;
        } catch (const BaseException& e) {
            EXPECT_NE(e.GetText().find(L"Csvファイルの文字コードが不正です。"), std::wstring::npos)
                << "file " << i;
        }
    }

    // Known outcomes among them: NULs are characters, a huge line is one line.
    CsvFile nuls(dir.Write("nuls.csv", std::string(4096, '\0')));
    ASSERT_TRUE(nuls.ReadCsv());
    EXPECT_EQ(nuls.GetCsvVec(), Lines{std::wstring(4096, L'\0')});
    CsvFile huge(dir.Write("huge.csv", std::string(1 << 22, 'y')));
    ASSERT_TRUE(huge.ReadCsv());
    ASSERT_EQ(huge.GetCsvVec().size(), 1u);
    EXPECT_EQ(huge.GetCsvVec()[0].size(), std::size_t(1) << 22);
}

} // namespace
} // namespace tessera
