#pragma once

#include <unicode/unistr.h>

#include <iosfwd>

namespace KwCommonNS {
class KwOleCompStream;
}

namespace RynGraphicChartML {

class BiffRecord;

// Base of the workbook readers: they fill the workbook record bound by Init.
class ExcelReader {
public:
    ExcelReader() = default;
    virtual KwCommonNS::KwOleCompStream* getDocumentStream() { return nullptr; }
    virtual KwCommonNS::KwOleCompStream* getPictureStream() { return nullptr; }
    virtual ~ExcelReader() = default;
    // Binds the workbook record (not owned; it must outlive the reader's use)
    // and opens the workbook on a stream or at a path.
    virtual void Init(std::istream* stream, BiffRecord* workbook, int initArgument, int pageLimit,
        bool outputFlag, const char* name) = 0;
    virtual void Init(const icu::UnicodeString& path, BiffRecord* workbook, int initArgument,
        int pageLimit, bool outputFlag) = 0;
    // Reads the whole workbook into the bound record.
    virtual int GetWorkbook(bool skipCellRectangles) = 0;

    static double XlsInchToPoint(double inches) { return inches * 72.0; }

protected:
    ExcelReader(const ExcelReader&) = default;
    ExcelReader& operator=(const ExcelReader&) = default;

    BiffRecord* workbook_ = nullptr; // the record being filled, not owned
};

} // namespace RynGraphicChartML
