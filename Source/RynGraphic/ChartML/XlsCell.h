#pragma once

#include <KwCommon/KwGeometry.h>

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <memory>

namespace RynGraphicChartML {

class BiffRecord;

// Kind of value a workbook cell holds.
enum XLS_CELL_TYPE : uint8_t {
    XLS_CELL_TEXT = 0,   // text of its own (XlsCellS)
    XLS_CELL_SST = 1,    // index into the shared-string list (XlsCellI)
    XLS_CELL_WORD = 2,   // 16-bit value (XlsCellI)
    XLS_CELL_DWORD = 3,  // 32-bit value (XlsCellI)
    XLS_CELL_NUMBER = 4, // double (XlsCellF)
    XLS_CELL_BLANK = 5,  // no value (XlsCell)
};

// One cell of a sheet: its position, extended-format index and kind, and
// optionally the cell range it stands for (a merged range). Cells are owned
// by their row; copies own their own extent.
class XlsCell {
public:
    XlsCell() = default;
    XlsCell(const XlsCell& other);
    XlsCell& operator=(const XlsCell& other);
    virtual ~XlsCell();
    // Whether the cell holds a number equal to zero.
    virtual bool isNumberZero() const { return false; }

    int rowID_get() const { return row_; }
    void rowID_set(int row) { row_ = row; }
    int colID_get() const { return column_; }
    void colID_set(int column) { column_ = column; }
    uint16_t ixfe_get() const { return ixfe_; }
    void ixfe_set(uint16_t ixfe) { ixfe_ = ixfe; }
    XLS_CELL_TYPE cellType_get() const { return type_; }
    void cellType_set(XLS_CELL_TYPE type) { type_ = type; }
    // Text (0) or shared-string index (1).
    bool isStringType() const { return type_ == XLS_CELL_TEXT || type_ == XLS_CELL_SST; }

    // The extent: first column (AX), first row (AY), last column (BX), last
    // row (BY); the cell's own column or row while it has none.
    bool hasExtent() const { return extent_ != nullptr; }
    int rcExtent_getAX() const { return extent_ ? (*extent_)[0] : column_; }
    int rcExtent_getAY() const { return extent_ ? (*extent_)[1] : row_; }
    int rcExtent_getBX() const { return extent_ ? (*extent_)[2] : column_; }
    int rcExtent_getBY() const { return extent_ ? (*extent_)[3] : row_; }
    // A bound equal to the cell's own column (AX, BX) or row (AY, BY) changes
    // nothing; any other creates the extent at the cell's own position first
    // when there is none, then sets that bound.
    void rcExtent_setAX(int v) { setExtentBound(0, v, column_); }
    void rcExtent_setAY(int v) { setExtentBound(1, v, row_); }
    void rcExtent_setBX(int v) { setExtentBound(2, v, column_); }
    void rcExtent_setBY(int v) { setExtentBound(3, v, row_); }

protected:
    // Which class the object is, so that a cell can be read as its kind
    // without run-time type information.
    enum class CellClass : uint8_t { Plain, Index, Number, Text, Full };
    explicit XlsCell(CellClass c) : class_(c) {}
    CellClass cellClass() const { return class_; }
    void setCellClass(CellClass c) { class_ = c; }
    // The full cell reads the class of the cell it is made from, the
    // workbook record the value of any cell.
    friend class XlsCellFull;
    friend class BiffRecord;

private:
    void setExtentBound(int index, int value, int own);

    int row_ = -1;
    int column_ = -1;
    uint16_t ixfe_ = 15;
    CellClass class_ = CellClass::Plain;
    XLS_CELL_TYPE type_ = XLS_CELL_BLANK;
    std::unique_ptr<std::array<int, 4>> extent_;
};

// A cell holding an unsigned 32-bit value: a shared-string index (type 1) or
// a plain 16- or 32-bit value (types 2, 3).
class XlsCellI : public XlsCell {
public:
    XlsCellI() : XlsCell(CellClass::Index) {}
    XlsCellI(const XlsCellI&) = default;
    XlsCellI& operator=(const XlsCellI&) = default;
    // A shared-string index is no number.
    bool isNumberZero() const override { return !isStringType() && value_ == 0; }
    uint32_t dwData_get() const { return value_; }
    void dwData_set(uint32_t v) { value_ = v; }

private:
    uint32_t value_ = 0;
};

// A cell holding a number (type 4).
class XlsCellF : public XlsCell {
public:
    XlsCellF() : XlsCell(CellClass::Number) {}
    XlsCellF(const XlsCellF&) = default;
    XlsCellF& operator=(const XlsCellF&) = default;
    bool isNumberZero() const override { return value_ == 0.0; }
    double dData_get() const { return value_; }
    void dData_set(double v) { value_ = v; }

private:
    double value_ = 0.0;
};

// A cell holding text of its own (type 0).
class XlsCellS : public XlsCell {
public:
    XlsCellS() : XlsCell(CellClass::Text) {}
    XlsCellS(const XlsCellS&) = default;
    XlsCellS& operator=(const XlsCellS&) = default;
    icu::UnicodeString& pData_refer() { return text_; }
    const icu::UnicodeString& pData_refer() const { return text_; }

private:
    icu::UnicodeString text_;
};

// A cell carrying every kind at once, with the rectangle it is drawn in, for
// the chart conversion. The double and the 32-bit value share one place.
class XlsCellFull : public XlsCell {
public:
    XlsCellFull() : XlsCell(CellClass::Full) {}
    // Base fields, text, and the value as the type says; the rectangle starts
    // at zero.
    XlsCellFull(const XlsCellFull& other);
    // Base fields; then by type the text (0), the 32-bit value (1 to 3) or the
    // double (4) of the source, when the source is of the class that holds it.
    explicit XlsCellFull(const XlsCell& other);
    // Every field, the rectangle included.
    XlsCellFull& operator=(const XlsCellFull& other) = default;

    icu::UnicodeString& pData_refer() { return text_; }
    const icu::UnicodeString& pData_refer() const { return text_; }
    double dData_get() const;
    void dData_set(double v);
    uint32_t dwData_get() const;
    void dwData_set(uint32_t v);
    KwCommonNS::KwRectT<float>& rcAll_refer() { return rect_; }
    const KwCommonNS::KwRectT<float>& rcAll_refer() const { return rect_; }

private:
    void takeValueOf(const XlsCellFull& other);

    icu::UnicodeString text_;
    alignas(8) unsigned char value_[8] = {};
    KwCommonNS::KwRectT<float> rect_;
};

} // namespace RynGraphicChartML
