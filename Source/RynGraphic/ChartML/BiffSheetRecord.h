#pragma once

#include "XlsCell.h"
#include "XlsChart.h"
#include "XlsColInfo.h"
#include "XlsRow.h"
#include "XlsXF.h"

#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace RynGraphicChartML {

class BiffRecord;
class XlsGlobalRecord;

// What a workbook reader takes from one sheet substream: rows and their
// cells, dimensions and used range, page setup, margins, header and footer,
// page breaks, merged ranges and the record bytes of the sheet's charts. It
// owns its rows (and through them the cells) and cannot be copied, so that
// no two records destroy the same rows.
class BiffSheetRecord {
public:
    using XlsRowMap = std::map<unsigned, std::unique_ptr<XlsRow>>;

    BiffSheetRecord() = default;
    BiffSheetRecord(const BiffSheetRecord&) = delete;
    BiffSheetRecord& operator=(const BiffSheetRecord&) = delete;
    virtual ~BiffSheetRecord();
    // Hook for a layout pass after filling; nothing here.
    virtual void computeCellRectangle() {}
    virtual bool hasData(int, int, int, int) { return true; }

    // Back to the constructor's values, with the A4 portrait page size;
    // rows and charts are destroyed.
    void clear();
    void setGlobalRecord(XlsGlobalRecord* global) { global_ = global; }
    XlsGlobalRecord* referGlobalRecord() const { return global_; }
    void setSheetIndex(int index) { sheetIndex = uint32_t(index); }
    // The height of the workbook's font 0 plus 40, when a workbook is given.
    void setDefaultRowHeight(BiffRecord* workbook);
    // The page size from the paper size and orientation; unknown and
    // sizeless papers become A4.
    void convertPaperSize();

    KwCommonNS::KwLength getColWidth(int col) const;
    KwCommonNS::KwLength getRowHeight(int row) const;
    // The extended format in force at a cell: the cell's, the row's, the
    // column range's, else extended format 0.
    XlsXF getCellXF(int row, int col) const;
    // 1 when the sheet has a chart or a used range of at least one cell.
    int hasPageSheet() const;

    static std::unique_ptr<XlsRow> newXlsRow() { return std::make_unique<XlsRow>(); }
    // A cell of the class for the type: 0 text, 1 to 3 integer, 4 number,
    // else blank (type 5).
    static std::unique_ptr<XlsCell> newXlsCell(XLS_CELL_TYPE type);

    // Stores a cell inside the dimensions, creating its row with the default
    // row height and growing the used range; a cell outside them, or at a
    // place already holding one, is released. Always 1.
    int storeCell(int row, int col, std::unique_ptr<XlsCell> cell);

    const XlsRowMap& rows() const { return rows_; }
    XlsRowMap& rows() { return rows_; }

    uint32_t sheetIndex = 0;
    int16_t printHeadings = 0;
    int16_t printGridlines = 0;
    int16_t defaultRowOptions = 0;
    uint16_t defaultRowHeight = 0; // twips
    std::vector<int32_t> horizontalBreaks;
    std::vector<int32_t> verticalBreaks;
    icu::UnicodeString headerText;
    icu::UnicodeString footerText;
    int32_t centreHorizontally = 0;
    int32_t centreVertically = 0;
    double leftMargin = 56.69; // points
    double rightMargin = 56.69;
    double topMargin = 70.87;
    double bottomMargin = 70.87;
    uint16_t paperSize = 9;
    uint16_t scale = 100; // percent
    int16_t firstPageNumber = 0;
    int16_t fitWidth = 0;
    int16_t fitHeight = 0;
    int32_t downThenOver = 1;
    int32_t landscape = 0;
    int32_t printOptions[3] = {};
    int32_t printNotes = 0;
    int32_t reserved1 = 0;
    int32_t useFirstPageNumber = 0;
    uint16_t printResolution = 100;
    uint16_t verticalResolution = 100;
    double headerMargin = 0.0;
    double footerMargin = 0.0;
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    int16_t reserved2 = 8;
    std::vector<XlsColInfo> colInfos;
    // First row, last row + 1, first column, last column + 1.
    int32_t dimensions[4] = {};
    int32_t usedRange[4] = {};
    int16_t reserved3 = 2048;
    // Inclusive: left first column, top first row, right last column,
    // bottom last row.
    std::vector<KwCommonNS::KwRectT<int32_t>> mergedRanges;
    std::vector<XlsChart> charts;
    uint8_t displayZeros = 1;
    int32_t reserved4 = 0;
    float defaultColumnWidth = 0.0f;
    float rowHeadingWidth = 0.0f;
    int32_t reserved5 = 0;
    uint8_t zeroHeightRows = 0;

private:
    XlsGlobalRecord* global_ = nullptr;
    XlsRowMap rows_;
};

// Walks a map in ascending key order: the rows of a sheet record or the
// cells of a row.
template <class Map, class Value>
class XlsMapIterator {
public:
    explicit XlsMapIterator(const Map& map)
        : map_(&map)
        , it_(map.begin())
    {
    }
    unsigned getKey() const { return unsigned(it_->first); }
    Value* getValue() const { return it_->second.get(); }
    XlsMapIterator& operator++()
    {
        ++it_;
        return *this;
    }
    XlsMapIterator operator++(int)
    {
        XlsMapIterator old = *this;
        ++it_;
        return old;
    }
    bool isBegin() const { return it_ == map_->begin(); }
    bool isEnd() const { return it_ == map_->end(); }
    // Moves to the entry of key; at the end when there is none.
    bool find(unsigned key)
    {
        it_ = map_->find(typename Map::key_type(key));
        return it_ != map_->end();
    }

protected:
    const Map* map_;
    typename Map::const_iterator it_;
};

class XlsRowMapIterator : public XlsMapIterator<BiffSheetRecord::XlsRowMap, XlsRow> {
public:
    explicit XlsRowMapIterator(BiffSheetRecord& sheet)
        : XlsMapIterator(sheet.rows())
        , sheet_(&sheet)
    {
    }
    // Adds the row under its own index; an existing row of that index stays
    // and the given one is released.
    void insert(std::unique_ptr<XlsRow> row);

private:
    BiffSheetRecord* sheet_;
};

class XlsCellMapIterator : public XlsMapIterator<XlsRow::XlsCellMap, XlsCell> {
public:
    explicit XlsCellMapIterator(XlsRow* row)
        : XlsMapIterator(row->cells)
    {
    }
};

} // namespace RynGraphicChartML
