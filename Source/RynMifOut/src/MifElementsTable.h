#pragma once

// The elements of tables and of the table catalog.

#include "MifAttributePgf.h"
#include "MifElement.h"

#include <vector>

namespace RynEngine {
class Area;
}

namespace RynMifOut {

// "Tbls" and "TblCatalog": every child.
class MifElementTbls : public MifElement {
    KW_DECLARE_TYPE(MifElementTbls, MifElement, 0x7F33F8EBu)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
};

class MifElementTblCatalog : public MifElement {
    KW_DECLARE_TYPE(MifElementTblCatalog, MifElement, 0x264C5514u)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
};

// A table. Its conversion grid gives the column count, the column widths
// (points) and the row heights.
class MifElementTbl : public MifElement {
    KW_DECLARE_TYPE(MifElementTbl, MifElement, 0x9497092Du)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
    // The height of the first n rows (0 for n <= 0).
    float getRowsHeight(int32_t n) const;

    std::vector<float> columnWidths;
    std::vector<float> rowHeights;
};

// A table format: its column container, then one column each.
class MifElementTblFormat : public MifElement {
    KW_DECLARE_TYPE(MifElementTblFormat, MifElement, 0xDE1AD2EFu)

public:
    MifElementTblFormat(MifDocument* owner, MifNameId name);
    void write(MifWriter& writer) const override;

    int32_t columnsInitialised = 0;
    std::vector<MifAttributePgf> titlePgfs;
};

class MifElementTblColumn : public MifElement {
    KW_DECLARE_TYPE(MifElementTblColumn, MifElement, 0x35F36968u)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
};

// A part of a column format: its tag and, when it holds statements, its
// paragraph format.
class MifElementTblColumnBase : public MifElement {
    KW_DECLARE_TYPE(MifElementTblColumnBase, MifElement, 0xB0800D39u)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
    MifAttributePgf& getPgf() { return pgf_; }
    // The footing's format for a column made from the area; the other
    // parts keep theirs.
    virtual void completeFormat(const RynEngine::Area* area);

protected:
    MifAttributePgf pgf_;
};

class MifElementTblColumnH : public MifElementTblColumnBase {
    KW_DECLARE_TYPE(MifElementTblColumnH, MifElementTblColumnBase, 0x66C2C7EEu)

public:
    using MifElementTblColumnBase::MifElementTblColumnBase;
};

class MifElementTblColumnBody : public MifElementTblColumnBase {
    KW_DECLARE_TYPE(MifElementTblColumnBody, MifElementTblColumnBase, 0xD33138F8u)

public:
    using MifElementTblColumnBase::MifElementTblColumnBase;
};

class MifElementTblColumnF : public MifElementTblColumnBase {
    KW_DECLARE_TYPE(MifElementTblColumnF, MifElementTblColumnBase, 0x28D2659Cu)

public:
    using MifElementTblColumnBase::MifElementTblColumnBase;
    void completeFormat(const RynEngine::Area* area) override;
};

// A row group: its conditional container and its row container. Nothing
// is written while both are empty.
class MifElementTblRows : public MifElement {
    KW_DECLARE_TYPE(MifElementTblRows, MifElement, 0x1E0C5B6Du)

public:
    MifElementTblRows(MifDocument* owner, MifNameId name);
    void write(MifWriter& writer) const override;

protected:
    KwPtr<MifElement> currentCell_;
};

class MifElementTblH : public MifElementTblRows {
    KW_DECLARE_TYPE(MifElementTblH, MifElementTblRows, 0x22788B6Au)

public:
    using MifElementTblRows::MifElementTblRows;
};

class MifElementTblBody : public MifElementTblRows {
    KW_DECLARE_TYPE(MifElementTblBody, MifElementTblRows, 0xBA63CCB9u)

public:
    using MifElementTblRows::MifElementTblRows;
};

class MifElementTblF : public MifElementTblRows {
    KW_DECLARE_TYPE(MifElementTblF, MifElementTblRows, 0xFD347843u)

public:
    using MifElementTblRows::MifElementTblRows;
};

class MifElementRow : public MifElement {
    KW_DECLARE_TYPE(MifElementRow, MifElement, 0xF3FE9D0Au)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
};

class MifElementCell : public MifElement {
    KW_DECLARE_TYPE(MifElementCell, MifElement, 0x57330353u)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;

    MifNameId alignment = MN_Left;
    float left = 0, top = 0, right = 0, bottom = 0, textLeft = 0;
};

// A table's title: an empty "Notes" and one paragraph with an empty line.
class MifElementTblTitle : public MifElement {
    KW_DECLARE_TYPE(MifElementTblTitle, MifElement, 0x76F2711Bu)

public:
    MifElementTblTitle(MifDocument* owner, MifNameId name);
    void write(MifWriter& writer) const override;
};

// Empties the table catalog and gives it the two default formats,
// "Format A" and "Format B".
void resetTblCatalog(MifElement& catalog);
// The default format statements under the name, with one default column.
void setDefaultTblFormat(MifElement& format, MifNameId name);

} // namespace RynMifOut
