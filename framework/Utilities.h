#pragma once
// File reading and the small text helpers that stage files, resource keys and event messages use.

#include "framework/CsvFile.h"
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

// Reads a whole file (below 4 GiB) into a new buffer. Failures come back as result codes:
// E_FAIL for a file too large or a short read, E_OUTOFMEMORY, else the system's error. Throws nothing.
HRESULT ReadWholeFile(const std::wstring& fileName, std::unique_ptr<std::uint8_t[]>& data,
                      std::size_t* bytesRead);

// Appends the tokens of line between delimiters to out (not cleared). Empty tokens are dropped,
// except the one after the last delimiter, so every call appends at least one token.
void Tokenize(std::vector<std::wstring>& out, const std::wstring& line, wchar_t delimiter);

// Decimal text as "%d" and "%u" write it.
std::wstring IntToWString(int value);
std::wstring UIntToWString(unsigned value);
// Fixed notation with six decimals and '.' as the point (1.5 is "1.500000"), whatever the user's locale.
std::wstring FloatToWString(float value);

// The decimal number at the start of text, read as the C runtime's text-to-double call reads it in
// the C locale: blanks skipped, optional sign, digits with an optional point, optional exponent;
// reading stops at the first character that doesn't fit, and text without digits gives 0. Too large
// a number gives infinity, too small 0.
double ReadLeadingNumber(const std::wstring& text);

} // namespace tessera
