#include "render/ImageFile.h"

#include "platform/TextConv.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessera {

namespace {

std::string NativePath(const std::wstring& fileName) {
    std::wstring path = fileName;
    for (wchar_t& c : path) {
        if (c == L'\\')
            c = L'/';
    }
    return platform::WideToUtf8(path);
}

HRESULT FromErrno(int error) {
    switch (error) {
    case ENOENT:
        return HresultFromWin32(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
    case ENAMETOOLONG:
        return HresultFromWin32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EISDIR:
        return HresultFromWin32(ERROR_ACCESS_DENIED);
    default:
        return E_FAIL;
    }
}

class FileHandle {
public:
    explicit FileHandle(int fd) : m_Fd(fd) {}
    ~FileHandle() {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return m_Fd; }

private:
    int m_Fd = -1;
};

} // namespace

HRESULT ReadImageFile(const std::wstring& fileName, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (fileName.empty())
        return E_INVALIDARG;
    const FileHandle file(::open(NativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return FromErrno(errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return FromErrno(errno);
    // A folder opens on this system but cannot be read as a file.
    if (S_ISDIR(status.st_mode))
        return HresultFromWin32(ERROR_ACCESS_DENIED);
    if (static_cast<std::uint64_t>(status.st_size) > kMaxImageFileBytes)
        return kResultFileTooLarge;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.clear();
            return FromErrno(errno);
        }
        if (got == 0) {
            bytes.clear();
            return E_FAIL;
        }
        done += static_cast<std::size_t>(got);
    }
    return S_OK;
}

bool ImagePathExists(const std::wstring& fileName) {
    struct stat status {};
    return !fileName.empty() && ::stat(NativePath(fileName).c_str(), &status) == 0;
}

} // namespace tessera
