#pragma once
// Text at the edges: wide strings inside the game, UTF-8 toward SDL and the terminal,
// Shift-JIS (CP932) for the files and exception texts that carry it.

#include <optional>
#include <string>

namespace tessera::platform {

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// Shift-JIS bytes to wide text; nullopt when the bytes are not valid CP932.
std::optional<std::wstring> SjisToWide(const std::string& bytes);
// Wide text to Shift-JIS bytes; characters CP932 lacks become '?'.
std::string WideToSjis(const std::wstring& text);
// Shift-JIS bytes to UTF-8 (for showing a narrow exception text); invalid bytes become U+FFFD.
std::string SjisToUtf8(const std::string& bytes);

} // namespace tessera::platform
