#include "framework/Utilities.h"

#include "platform/Files.h"

#include <charconv>

namespace tessera {

namespace {

// Digits and signs are ASCII, so widening is a plain copy.
std::wstring Widen(const char* first, const char* last) {
    return std::wstring(first, last);
}

} // namespace

HRESULT ReadWholeFile(const std::wstring& fileName, std::unique_ptr<std::uint8_t[]>& data,
                      std::size_t* bytesRead) {
    return platform::ReadFileBytes(fileName, data, bytesRead);
}

void Tokenize(std::vector<std::wstring>& out, const std::wstring& line, wchar_t delimiter) {
    std::wstring token;
    for (const wchar_t c : line) {
        if (c == delimiter) {
            if (!token.empty()) {
                out.push_back(token);
            }
            token.clear();
        } else {
            token += c;
        }
    }
    out.push_back(token);
}

std::wstring IntToWString(int value) {
    char buffer[64] = {};
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return Widen(buffer, result.ptr);
}

std::wstring UIntToWString(unsigned value) {
    char buffer[64] = {};
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return Widen(buffer, result.ptr);
}

std::wstring FloatToWString(float value) {
    // to_chars never consults a locale; 400 characters hold any double in fixed notation.
    char buffer[400] = {};
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return Widen(buffer, result.ptr);
}

} // namespace tessera
