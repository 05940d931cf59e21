#include "framework/CsvFile.h"

#include "framework/Exceptions.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tessera {

struct CsvFile::Impl {
    std::wstring m_FileName = L"";
    std::vector<std::wstring> m_CsvVec = {};
};

namespace {

// Text-mode reading: a CR directly before an LF is dropped; other CRs stay.
std::string DropCrBeforeLf(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
            continue;
        }
        text += static_cast<char>(bytes[i]);
    }
    return text;
}

// Splits at LF. A final LF ends the last line rather than starting an empty one.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

CsvFile::CsvFile(const std::wstring& fileName) : m_Impl(std::make_unique<Impl>()) {
    if (fileName.empty()) {
        throw BaseException(L"Csvファイル名が不定です。", L"FileName == L\"\"", L"CsvFile::CsvFile()");
    }
    m_Impl->m_FileName = fileName;
}

CsvFile::~CsvFile() = default;

bool CsvFile::ReadCsv() {
    const std::wstring& fileName = m_Impl->m_FileName;
    if (fileName.empty()) {
        throw BaseException(L"Csvファイル名が不定です。", L"(m_FileName == L\"\")", L"CsvFile::ReadCsv()");
    }
    // A missing file is how callers learn that a stage does not exist.
    if (platform::GetPathKind(fileName) == platform::PathKind::Missing) {
        return false;
    }
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    if (Failed(platform::ReadFileBytes(fileName, data, &size))) {
        throw BaseException(L"Csvファイル名のオープンに失敗しました。", fileName, L"CsvFile::ReadCsv()");
    }
    auto lines = DecodeLines(data.get(), size);
    if (!lines) {
        throw BaseException(L"Csvファイルの文字コードが不正です。", fileName, L"CsvFile::ReadCsv()");
    }
    m_Impl->m_CsvVec = std::move(*lines);
    return true;
}

std::optional<std::vector<std::wstring>> CsvFile::DecodeLines(const std::uint8_t* bytes, std::size_t size) {
    // The mark's bytes are no valid Shift-JIS, so without this the whole file would be refused.
    static const std::uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    if (size >= sizeof(kUtf8Mark) && std::equal(kUtf8Mark, kUtf8Mark + sizeof(kUtf8Mark), bytes)) {
        bytes += sizeof(kUtf8Mark);
        size -= sizeof(kUtf8Mark);
    }
    // CP932 never uses 0x0A or 0x0D inside a two-byte character, so line ends can be handled
    // before decoding. A bad or cut-off character fails the whole read rather than ending it early.
    const auto text = platform::SjisToWide(DropCrBeforeLf(bytes, size));
    if (!text) {
        return std::nullopt;
    }
    return SplitLines(*text);
}

std::vector<std::wstring>& CsvFile::GetCsvVec() {
    return m_Impl->m_CsvVec;
}

const std::vector<std::wstring>& CsvFile::GetCsvVec() const {
    return m_Impl->m_CsvVec;
}

} // namespace tessera
