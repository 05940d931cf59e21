#include "framework/CsvFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// File bytes either decode from Shift-JIS into lines or are refused. Lines never hold a line feed,
// no more characters come out than bytes went in, and bytes without a line feed make one line at
// most.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kEmpty = 0;
    const std::uint8_t* bytes = size ? data : &kEmpty;
    const auto lines = tessera::CsvFile::DecodeLines(bytes, size);
    if (!lines)
        return 0;
    std::size_t characters = 0;
    for (const std::wstring& line : *lines) {
        if (line.find(L'\n') != std::wstring::npos)
            __builtin_trap();
        characters += line.size();
    }
    if (characters > size)
        __builtin_trap();
    if (lines->size() > 1 && std::find(bytes, bytes + size, '\n') == bytes + size)
        __builtin_trap();
    return 0;
}
