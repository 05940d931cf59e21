#pragma once
// A Shift-JIS text file read as wide-string lines (the stage files are read this way).

#include <memory>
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

    // The lines of the last successful ReadCsv.
    std::vector<std::wstring>& GetCsvVec();
    const std::vector<std::wstring>& GetCsvVec() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl{};
};

} // namespace tessera
