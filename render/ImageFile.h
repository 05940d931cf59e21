#pragma once
// Whole-file reads for the image readers: paths may use '\' or '/', files of 4 GiB or more are refused.

#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

// The system's "file too large" error (223) in result form.
constexpr HRESULT kResultFileTooLarge = HresultFromWin32(223);
// Readers refuse anything this long, as the file readers do.
constexpr std::uint64_t kMaxImageFileBytes = 0xFFFFFFFFull;

// Reads the file whole; a missing file, a folder or a failed read gives the matching system error.
HRESULT ReadImageFile(const std::wstring& fileName, std::vector<std::uint8_t>& bytes);

// True when the path names anything that exists, a folder included.
bool ImagePathExists(const std::wstring& fileName);

} // namespace tessera
