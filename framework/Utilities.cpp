#include "framework/Utilities.h"

#include "platform/Files.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace tessera {

namespace {

// Digits and signs are ASCII, so widening is a plain copy.
std::wstring Widen(const char* first, const char* last) {
    return std::wstring(first, last);
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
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

// The stage files and messages are written with '.', so the user's locale must not matter: no
// locale-aware call here.
double ReadLeadingNumber(const std::wstring& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // A leading zero keeps ".5" and "5." in the form the number reader wants.
    std::string number = "0";
    // Decimal exponent of the first significant digit, to tell overflow from underflow.
    long long magnitude = 0;
    bool seenSignificant = false;
    bool anyDigit = false;
    for (; i < n && IsDigit(text[i]); ++i) {
        anyDigit = true;
        if (text[i] != L'0' || seenSignificant) {
            if (seenSignificant) {
                ++magnitude;
            }
            seenSignificant = true;
        }
        number += static_cast<char>(text[i]);
    }
    if (i < n && text[i] == L'.') {
        number += '.';
        ++i;
        for (; i < n && IsDigit(text[i]); ++i) {
            anyDigit = true;
            if (!seenSignificant) {
                --magnitude;
                if (text[i] != L'0') {
                    seenSignificant = true;
                }
            }
            number += static_cast<char>(text[i]);
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    // The exponent counts only when at least one digit follows the 'e' and its sign.
    if (i < n && (text[i] == L'e' || text[i] == L'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == L'+' || text[j] == L'-')) {
            exponent += static_cast<char>(text[j]);
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            long long value = 0;
            for (; j < n && IsDigit(text[j]); ++j) {
                exponent += static_cast<char>(text[j]);
                if (value < 100000000) {
                    value = value * 10 + (text[j] - L'0');
                }
            }
            magnitude += exponent[1] == '-' ? -value : value;
            number += exponent;
        }
    }
    if (!seenSignificant) {
        return negative ? -0.0 : 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

} // namespace tessera
