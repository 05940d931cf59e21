/*
 * Tests the platform file helpers against the real filesystem: converting paths to native form,
 * telling what a path names, reading whole files with their result codes, and mapping errno values
 * to result codes. Each filesystem test builds a ScratchDir, writes its fixture files through it
 * and leaves cleanup to the ScratchDir's destructor. Read failures are also checked for leaving
 * the caller's outputs untouched.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tessera::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test process, removed afterwards.
class ScratchDir {
public:
    // Only valid inside a running test, because current_test_info is used. The name joins the test
    // name and the process id, so tests and concurrent test processes never share a folder.
    // Removing first clears anything left by an earlier run that had the same pid.
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Path = fs::temp_directory_path() /
                 ("files_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~ScratchDir() {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        const fs::path file = m_Path / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path = {};
};

std::wstring Wide(const fs::path& path) {
    return path.wstring();
}

// Gives the same path with Windows separators, so the tests can check that the helpers accept
// backslashes on a real path.
std::wstring WithBackslashes(const fs::path& path) {
    std::wstring text = path.wstring();
    for (wchar_t& c : text) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return text;
}

TEST(Files, NativePathsUseSlashesAndUtf8) {
    const struct {
        std::wstring given;
        std::string native;
    } cases[] = {
        {L"media\\Texture\\x.png", "media/Texture/x.png"},
        {L"..\\media\\Shaders\\VSSpritePCT.cso", "../media/Shaders/VSSpritePCT.cso"},
        {L"a/b\\c", "a/b/c"},
        {L"ステージ\\表.csv", "\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8/\xE8\xA1\xA8.csv"},
        {L"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToNativePath(c.given).string(), c.native);
    }
}

TEST(Files, PathKindsTellMissingFileAndFolder) {
    const ScratchDir dir;
    const fs::path file = dir.Write("a.txt", "x");
    fs::create_directory(dir.Path() / "sub");
    EXPECT_EQ(GetPathKind(Wide(file)), PathKind::File);
    EXPECT_EQ(GetPathKind(WithBackslashes(file)), PathKind::File);
    EXPECT_EQ(GetPathKind(Wide(dir.Path() / "sub")), PathKind::Directory);
    EXPECT_EQ(GetPathKind(Wide(dir.Path() / "none.txt")), PathKind::Missing);
    // A path below a regular file is reported as Missing rather than as an error.
    EXPECT_EQ(GetPathKind(Wide(file / "below")), PathKind::Missing);
    EXPECT_EQ(GetPathKind(L""), PathKind::Missing);
}

TEST(Files, ReadsWholeFilesAndReportsFailures) {
    const ScratchDir dir;
    // The length argument keeps the embedded NUL; without it the string would stop after "ab".
    const std::string bytes("ab\0\r\n\xFF", 6);
    const fs::path file = dir.Write("data.bin", bytes);
    const fs::path empty = dir.Write("empty.bin", "");
    fs::create_directory(dir.Path() / "sub");
    // Neither has a size to read: a pipe without a writer would block the read for ever, a device
    // could stream for ever.
    const fs::path pipe = dir.Path() / "pipe.bin";
    // A FIFO in the scratch folder has no size to read, so it checks the refusal without opening
    // any outside device.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::wstring path;
        HRESULT result;
        std::string bytes;
    } cases[] = {
        {Wide(file), S_OK, bytes},
        {WithBackslashes(file), S_OK, bytes},
        {Wide(empty), S_OK, ""},
        {Wide(dir.Path() / "none.bin"), HresultFromWin32(ERROR_FILE_NOT_FOUND), ""},
        {Wide(dir.Path() / "nowhere" / "none.bin"), HresultFromWin32(ERROR_PATH_NOT_FOUND), ""},
        {Wide(file / "below"), HresultFromWin32(ERROR_PATH_NOT_FOUND), ""},
        {Wide(dir.Path() / "sub"), HresultFromWin32(ERROR_ACCESS_DENIED), ""},
        {Wide(pipe), HresultFromWin32(ERROR_ACCESS_DENIED), ""},
        {L"/dev/null", HresultFromWin32(ERROR_ACCESS_DENIED), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNativePath(c.path).string());
        std::unique_ptr<std::uint8_t[]> data;
        // Preset to 99 so each failing case can show that the size output was not written.
        std::size_t size = 99;
        EXPECT_EQ(ReadFileBytes(c.path, data, &size), c.result);
        if (c.result == S_OK) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), c.bytes);
        } else {
            EXPECT_EQ(size, 99u);
        }
    }
}

TEST(Files, FilesOfFourGibibytesOrMoreAreRefusedUnread) {
    const ScratchDir dir;
    const fs::path file = dir.Write("huge.cso", "");
    // Sparse, so the sizes cost no disk; a refused file must not get a buffer either.
    for (const std::uintmax_t size : {std::uintmax_t(1) << 32, (std::uintmax_t(1) << 32) + 7}) {
        SCOPED_TRACE(size);
        std::error_code error;
        fs::resize_file(file, size, error);
        if (error) {
            // Some filesystems cannot make a sparse file this large; the test is skipped there
            // instead of failing.
            GTEST_SKIP() << "no sparse file of " << size << " bytes here: " << error.message();
        }
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t read = 99;
        EXPECT_EQ(ReadFileBytes(Wide(file), data, &read), E_FAIL);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(read, 99u);
    }
}

TEST(Files, UnreadableFileIsAccessDenied) {
    // Permission bits do not stop root from reading, so the expected denial could not happen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const ScratchDir dir;
    const fs::path file = dir.Write("locked.bin", "secret");
    // Clearing every permission bit makes opening the file for reading fail for the owner as well.
    fs::permissions(file, fs::perms::none);
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    EXPECT_EQ(ReadFileBytes(Wide(file), data, &size), HresultFromWin32(ERROR_ACCESS_DENIED));
}

// EACCES and EPERM both map to the same access-denied result.
TEST(Files, ErrorNumbersMapToResultCodes) {
    const struct {
        int error;
        HRESULT result;
    } cases[] = {
        {0, S_OK},
        {ENOENT, MakeResult(0x80070002u)},
        {ENOTDIR, MakeResult(0x80070003u)},
        {EACCES, MakeResult(0x80070005u)},
        {EPERM, MakeResult(0x80070005u)},
        {ENOMEM, E_OUTOFMEMORY},
        {EINVAL, E_INVALIDARG},
        {EBUSY, E_FAIL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultFromErrno(c.error), c.result) << "errno " << c.error;
    }
}

} // namespace
} // namespace tessera::platform
