#include "platform/Files.h"

#include "platform/TextConv.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tessera::platform {

namespace {

// System error numbers the framework never names itself.
constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
constexpr std::uint32_t kErrorWriteProtect = 19;
constexpr std::uint32_t kErrorReadFault = 30;
constexpr std::uint32_t kErrorFilenameTooLong = 206;
constexpr std::uint32_t kErrorCantResolveFilename = 1921;

// Closes the descriptor on every way out.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int descriptor) : m_Descriptor(descriptor) {}
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    ~ScopedDescriptor() {
        if (m_Descriptor >= 0) {
            ::close(m_Descriptor);
        }
    }
    int Get() const { return m_Descriptor; }

private:
    int m_Descriptor = -1;
};

// Tells a missing file from a missing folder on the way to it, as callers expect.
HRESULT OpenFailure(const std::filesystem::path& native, int error) {
    if (error == ENOENT && native.has_parent_path()) {
        struct stat info {};
        if (::stat(native.parent_path().c_str(), &info) != 0) {
            return HresultFromWin32(ERROR_PATH_NOT_FOUND);
        }
    }
    return ResultFromErrno(error);
}

} // namespace

std::filesystem::path ToNativePath(const std::wstring& path) {
    std::wstring slashed = path;
    for (wchar_t& c : slashed) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return std::filesystem::path(WideToUtf8(slashed));
}

PathKind GetPathKind(const std::wstring& path) {
    struct stat info {};
    if (::stat(ToNativePath(path).c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    if (S_ISREG(info.st_mode)) {
        return PathKind::File;
    }
    if (S_ISDIR(info.st_mode)) {
        return PathKind::Directory;
    }
    return PathKind::Other;
}

HRESULT ResultFromErrno(int error) {
    switch (error) {
    case 0:
        return S_OK;
    case ENOENT:
        return HresultFromWin32(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
        return HresultFromWin32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EISDIR:
        return HresultFromWin32(ERROR_ACCESS_DENIED);
    case EROFS:
        return HresultFromWin32(kErrorWriteProtect);
    case ENAMETOOLONG:
        return HresultFromWin32(kErrorFilenameTooLong);
    case ELOOP:
        return HresultFromWin32(kErrorCantResolveFilename);
    case EMFILE:
    case ENFILE:
        return HresultFromWin32(kErrorTooManyOpenFiles);
    case ENOMEM:
        return E_OUTOFMEMORY;
    case EINVAL:
        return HresultFromWin32(ERROR_INVALID_PARAMETER);
    case EOVERFLOW:
        return HresultFromWin32(ERROR_ARITHMETIC_OVERFLOW);
    case EIO:
        return HresultFromWin32(kErrorReadFault);
    default:
        return E_FAIL;
    }
}

HRESULT ReadFileBytes(const std::wstring& path, std::unique_ptr<std::uint8_t[]>& data,
                      std::size_t* bytesRead) {
    const std::filesystem::path native = ToNativePath(path);
    // Non-blocking, so that opening a named pipe returns at once instead of waiting for a writer.
    const ScopedDescriptor file(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        return OpenFailure(native, errno);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return ResultFromErrno(errno);
    }
    // Only a regular file has a size to read: a folder cannot be opened as a file, and a pipe or
    // device would block or never end.
    if (!S_ISREG(info.st_mode)) {
        return HresultFromWin32(ERROR_ACCESS_DENIED);
    }
    // The file itself is read with ordinary blocking reads.
    if (::fcntl(file.Get(), F_SETFL, 0) != 0) {
        return ResultFromErrno(errno);
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if ((size >> 32) > 0) {
        return E_FAIL;
    }
    data.reset(new (std::nothrow) std::uint8_t[size]);
    if (!data) {
        return E_OUTOFMEMORY;
    }
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(file.Get(), data.get() + total, size - total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ResultFromErrno(errno);
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    if (total < size) {
        return E_FAIL;
    }
    if (bytesRead) {
        *bytesRead = total;
    }
    return S_OK;
}

} // namespace tessera::platform
