#pragma once
// Result codes in the form the framework reports them: negative is failure.
// The numeric values are the ones the framework's messages and readers have always used.

#include <cstdint>

namespace tessera {

using HRESULT = std::int32_t;

constexpr HRESULT MakeResult(std::uint32_t code) {
    return static_cast<HRESULT>(code);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);

// System error numbers, as carried inside HresultFromWin32 results.
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INVALID_DATA = 13;
constexpr std::uint32_t ERROR_HANDLE_EOF = 38;
constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_ARITHMETIC_OVERFLOW = 534;

// An error number e above 0 becomes 0x80070000 | (e & 0xFFFF); 0 or less is returned unchanged.
constexpr HRESULT HresultFromWin32(std::int64_t error) {
    return error <= 0 ? static_cast<HRESULT>(error)
                      : MakeResult(0x80070000u | (static_cast<std::uint32_t>(error) & 0xFFFFu));
}

constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}
constexpr bool Succeeded(HRESULT hr) {
    return hr >= 0;
}

} // namespace tessera
