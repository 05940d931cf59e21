/*
 * Loads an image file whole and passes its bytes to a reader's memory function, rejecting files
 * above kMaxImageFileBytes before reading them.
 */
#include "render/ImageFile.h"

#include "render/ImageSet.h"

#include "platform/Files.h"

#include <filesystem>
#include <system_error>

namespace tessera {

HRESULT ReadImageFile(const std::wstring& fileName, std::unique_ptr<std::uint8_t[]>& data,
                      std::size_t& size) {
    size = 0;
    if (fileName.empty())
        return E_INVALIDARG;
    const std::filesystem::path native = platform::ToNativePath(fileName);
    std::error_code error;
    // The error_code overloads do not throw; a missing path or a folder fails is_regular_file,
    // skips the size check and leaves ReadFileBytes to report the error.
    if (std::filesystem::is_regular_file(native, error) &&
        std::filesystem::file_size(native, error) > kMaxImageFileBytes)
        return kResultFileTooLarge;
    return platform::ReadFileBytes(fileName, data, &size);
}

HRESULT ReadImageFileWith(const std::wstring& fileName, ImageInfo* info, ImageSet& images,
                          ReadImageMemoryFunction readMemory) {
    images.Free();
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    if (HRESULT hr = ReadImageFile(fileName, bytes, size); Failed(hr))
        return hr;
    // Gives a zero-byte file a non-null pointer.
    static const std::uint8_t kEmpty = 0;
    return readMemory(size ? bytes.get() : &kEmpty, size, info, images);
}

} // namespace tessera
