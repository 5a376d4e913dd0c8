/*
 * Copies cells and converts any kind of cell into the full cell that can carry every kind. Two
 * marks work together: the class tag tells which object is really there, and the type tells which
 * value it holds. A conversion reads a value only when both agree. Each copy gets an extent of its
 * own.
 */
#include "XlsCell.h"

#include <cstring>

namespace RynGraphicChartML {

XlsCell::XlsCell(const XlsCell& other)
    : row_(other.row_), column_(other.column_), ixfe_(other.ixfe_), class_(other.class_),
      type_(other.type_),
      extent_(other.extent_ ? std::make_unique<std::array<int, 4>>(*other.extent_) : nullptr)
{
}

// The class tag is left out: assignment cannot change what class the target object is.
XlsCell& XlsCell::operator=(const XlsCell& other)
{
    if (this != &other) {
        row_ = other.row_;
        column_ = other.column_;
        ixfe_ = other.ixfe_;
        type_ = other.type_;
        extent_ = other.extent_ ? std::make_unique<std::array<int, 4>>(*other.extent_) : nullptr;
    }
    return *this;
}

XlsCell::~XlsCell() = default;

// The extent starts as the cell's own position, so row and column must be set before the bounds.
// For row 2, column 3, a last column of 5 gives 3, 2, 5, 2.
void XlsCell::setExtentBound(int index, int value, int own)
{
    if (value == own)
        return;
    if (!extent_)
        extent_ = std::make_unique<std::array<int, 4>>(std::array<int, 4>{column_, row_, column_, row_});
    (*extent_)[size_t(index)] = value;
}

XlsCellFull::XlsCellFull(const XlsCellFull& other)
    : XlsCell(other), text_(other.text_)
{
    setCellClass(CellClass::Full);
    takeValueOf(other);
}

XlsCellFull::XlsCellFull(const XlsCell& other)
    : XlsCell(other)
{
    // The base copy brought the source's tag along. Left so, a later conversion would cast this
    // object to the wrong class.
    setCellClass(CellClass::Full);
    // The class tag, not the type field alone, decides what the source holds:
    // a cell whose type was set to a kind it cannot carry gives nothing more.
    switch (other.cellClass()) {
    case CellClass::Text:
        if (cellType_get() == XLS_CELL_TEXT)
            text_ = static_cast<const XlsCellS&>(other).pData_refer();
        break;
    case CellClass::Number:
        if (cellType_get() == XLS_CELL_NUMBER)
            dData_set(static_cast<const XlsCellF&>(other).dData_get());
        break;
    case CellClass::Index:
        if (cellType_get() >= XLS_CELL_SST && cellType_get() <= XLS_CELL_DWORD)
            dwData_set(static_cast<const XlsCellI&>(other).dwData_get());
        break;
    case CellClass::Full: {
        const auto& full = static_cast<const XlsCellFull&>(other);
        text_ = full.text_;
        takeValueOf(full);
        break;
    }
    case CellClass::Plain:
        break;
    }
}

// Both values share the same bytes, so only the one named by the type is copied; for text and
// blank cells nothing is.
void XlsCellFull::takeValueOf(const XlsCellFull& other)
{
    const XLS_CELL_TYPE type = other.cellType_get();
    if (type == XLS_CELL_NUMBER)
        dData_set(other.dData_get());
    else if (type >= XLS_CELL_SST && type <= XLS_CELL_DWORD)
        dwData_set(other.dwData_get());
}

double XlsCellFull::dData_get() const
{
    double v;
    std::memcpy(&v, value_, sizeof v);
    return v;
}

void XlsCellFull::dData_set(double v) { std::memcpy(value_, &v, sizeof v); }

uint32_t XlsCellFull::dwData_get() const
{
    uint32_t v;
    std::memcpy(&v, value_, sizeof v);
    return v;
}

// Writes four of the eight bytes, so a double stored earlier is no longer readable.
void XlsCellFull::dwData_set(uint32_t v) { std::memcpy(value_, &v, sizeof v); }

} // namespace RynGraphicChartML
