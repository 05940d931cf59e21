/*
 * Converts text between wide strings, UTF-8 and CP932 through iconv, with each public function
 * handing a source encoding, a target encoding and a replacement policy to one shared Convert
 * routine. Wide strings go in as UTF-32LE byte runs and are rebuilt from such bytes on the way
 * out. A failure, including iconv not knowing an encoding, gives an empty result, except in
 * SjisToWide, which reports it as nullopt.
 */
#include "platform/TextConv.h"

#include <cerrno>
#include <iconv.h>

#include <vector>

namespace tessera::platform {

namespace {

static_assert(sizeof(wchar_t) == 4, "wide strings are UTF-32 here");

// Converts with iconv; on an invalid or incomplete sequence either fails (nullopt) or,
// with a replacement, writes it and skips one input byte (or one input code unit).
std::optional<std::string> Convert(const char* to, const char* from, const char* input, size_t size,
                                   size_t unit, const std::string* replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    // Output passes through a 4096-byte buffer; when it fills, iconv stops with E2BIG, and the
    // loop appends what was written and carries on from where the input pointer now stands.
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(input);
    size_t inLeft = size;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL: a bad or cut-off sequence.
        if (!replacement) {
            ok = false;
            break;
        }
        out += *replacement;
        // Capped by what is left, so a cut-off tail shorter than one unit is consumed rather than
        // overrun; for wide input the unit is 4 bytes, so one whole character is dropped per
        // replacement.
        const size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
    }
    if (ok) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        // A call with no input writes out any pending shift state; it is skipped after a failure
        // because that result is thrown away.
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
    }
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

std::wstring FromUtf32Bytes(const std::string& bytes) {
    // The division drops trailing bytes that do not fill a whole wchar_t.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::copy(bytes.data(), bytes.data() + text.size() * sizeof(wchar_t),
              reinterpret_cast<char*>(text.data()));
    return text;
}

const char* const kWide = "UTF-32LE";

} // namespace

std::string WideToUtf8(const std::wstring& text) {
    const std::string replacement = "\xEF\xBF\xBD";
    return Convert("UTF-8", kWide, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
                   sizeof(wchar_t), &replacement)
        .value_or(std::string());
}

std::wstring Utf8ToWide(const std::string& text) {
    // The replacement has to be in the target encoding, so it is the 4 bytes of a wchar_t holding
    // 0xFFFD and not a UTF-8 sequence.
    std::string replacement(sizeof(wchar_t), '\0');
    const wchar_t fffd = 0xFFFD;
    std::copy(reinterpret_cast<const char*>(&fffd), reinterpret_cast<const char*>(&fffd) + sizeof(wchar_t),
              replacement.begin());
    return FromUtf32Bytes(Convert(kWide, "UTF-8", text.data(), text.size(), 1, &replacement).value_or(""));
}

std::optional<std::wstring> SjisToWide(const std::string& bytes) {
    // There is no replacement here, so any invalid or incomplete byte makes Convert, and this
    // function, return nullopt.
    auto converted = Convert(kWide, "CP932", bytes.data(), bytes.size(), 1, nullptr);
    if (!converted) {
        return std::nullopt;
    }
    return FromUtf32Bytes(*converted);
}

std::string WideToSjis(const std::wstring& text) {
    const std::string replacement = "?";
    return Convert("CP932", kWide, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
                   sizeof(wchar_t), &replacement)
        .value_or(std::string());
}

std::string SjisToUtf8(const std::string& bytes) {
    const std::string replacement = "\xEF\xBF\xBD";
    return Convert("UTF-8", "CP932", bytes.data(), bytes.size(), 1, &replacement).value_or(std::string());
}

} // namespace tessera::platform
