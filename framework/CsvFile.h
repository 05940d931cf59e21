#pragma once
// A Shift-JIS text file read as wide-string lines (the stage files are read this way).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessera {

class CsvFile {
public:
    // Stores the name only; an empty name throws BaseException.
    explicit CsvFile(const std::wstring& fileName);
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;
    virtual ~CsvFile();

    // Reads every line (CR LF and LF ends, no trimming). A missing file returns false and keeps
    // the lines held; a file that cannot be read or is not valid Shift-JIS throws BaseException
    // and keeps them too.
    bool ReadCsv();

    // The lines of file bytes as ReadCsv keeps them. A UTF-8 byte-order mark at the start is
    // skipped, so an ASCII file saved by an editor that adds one reads the same. Empty when the
    // bytes are not valid Shift-JIS.
    static std::optional<std::vector<std::wstring>> DecodeLines(const std::uint8_t* bytes, std::size_t size);

    // The lines of the last successful ReadCsv.
    std::vector<std::wstring>& GetCsvVec();
    const std::vector<std::wstring>& GetCsvVec() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl{};
};

} // namespace tessera
