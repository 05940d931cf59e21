#pragma once
// Whole-file reads for the image readers, which name files of 4 GiB or more with a code of their own.

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tessera {

// The system's "file too large" error (223) in result form.
constexpr HRESULT kResultFileTooLarge = HresultFromWin32(223);
constexpr std::uint64_t kMaxImageFileBytes = 0xFFFFFFFFull;

// Reads the file whole; a missing file, a folder or a failed read gives the matching system error.
HRESULT ReadImageFile(const std::wstring& fileName, std::unique_ptr<std::uint8_t[]>& data, std::size_t& size);

struct ImageInfo;
class ImageSet;
using ReadImageMemoryFunction = HRESULT (*)(const std::uint8_t* data, std::size_t size, ImageInfo* info,
                                            ImageSet& images);

// Empties the image set, reads the file whole and hands its bytes to one reader's memory form
// (an empty file reaches it as zero bytes at a valid address).
HRESULT ReadImageFileWith(const std::wstring& fileName, ImageInfo* info, ImageSet& images,
                          ReadImageMemoryFunction readMemory);

} // namespace tessera
