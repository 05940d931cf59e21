#pragma once
// The file system as the framework sees it: paths are wide strings that may use '\' or '/'
// between folders ("media\Texture\x.png"), and failures come back as result codes.

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tessera::platform {

// Turns a framework path into a native one: '\' becomes '/', the text becomes UTF-8.
std::filesystem::path ToNativePath(const std::wstring& path);

// What a path names; Missing also covers paths that cannot be examined at all.
enum class PathKind { Missing, File, Directory, Other };
PathKind GetPathKind(const std::wstring& path);

// The result code for a C library error number (ENOENT is ERROR_FILE_NOT_FOUND, and so on).
HRESULT ResultFromErrno(int error);

// Reads a whole regular file; anything else that exists (a folder, a pipe, a device) gives
// ERROR_ACCESS_DENIED at once, without waiting on it. data receives a new buffer of the file's
// size as soon as the size is known (also when the read then fails); *bytesRead the count on
// success. Files of 4 GiB or more and short reads give E_FAIL, a buffer that cannot be had
// E_OUTOFMEMORY, system errors their own codes. Throws nothing.
HRESULT ReadFileBytes(const std::wstring& path, std::unique_ptr<std::uint8_t[]>& data,
                      std::size_t* bytesRead);

} // namespace tessera::platform
