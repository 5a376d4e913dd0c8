#pragma once

// The managers through which the driver and the converters turn areas into
// elements: tables, pages and text. Each is set up once by the document
// element.

#include "MifAttribute.h"
#include "MifAttributeFont.h"
#include "MifElement.h"

#include <RynCommon/RyUri.h>

#include <deque>
#include <vector>

namespace RynEngine {
class Area;
}

namespace RynMifOut {

class MifCatalogColor;
class MifCatalogFont;
class MifCatalogPgf;
class MifElementTbl;
class MifWriter;

// The fonts the table and text conversions track font changes with.
class MifManageFont {
public:
    virtual ~MifManageFont();

    int32_t flag = 1;
    MifAttributeFont fonts[4];
};

class MifManagePage;

// The tables: the table catalog, the "Tbls" element with one "Tbl" per
// table, and the stack of the open tables.
class MifManageTbls {
public:
    virtual ~MifManageTbls();

    // Stores the references and resets the table catalog to its two
    // default formats.
    void setUp(MifCatalogColor* colors, MifManagePage* pages, KwPtr<MifElement> tblCatalog,
               MifElement* tbls, int32_t layoutMode);
    // A table area: a new "Tbl" under "Tbls", numbered from 1, converted
    // at once.
    void startTable(const RynEngine::Area* area);
    void endTable(const RynEngine::Area* area);
    // The height of the first n rows of the innermost open table.
    float rowOffset(int32_t n) const;
    int32_t getTableCount() const { return tableCount_; }
    // The table catalog, then the tables.
    void write(MifWriter& writer) const;

private:
    KwPtr<MifElement> tblCatalog_;
    MifElement* tbls_ = nullptr;
    std::vector<MifElementTbl*> open_;
    int32_t tableCount_ = 0;
    int32_t layoutMode_ = 1;
    MifManageFont fonts_;
    MifCatalogColor* colors_ = nullptr;
    MifManagePage* pages_ = nullptr;
};

// The pages and their frames, the document's settings and where graphics
// are found from.
class MifManagePage {
public:
    virtual ~MifManagePage();

    void setUp(MifCatalogColor* colors, MifCatalogPgf* pgfs, MifCatalogFont* fonts,
               MifElement* pageContainer, const UnicodeString& outputName, int32_t imageMode);
    void enterArea(const RynEngine::Area* area);
    void leaveArea(const RynEngine::Area* area);
    void startPage(const RynEngine::Area* area);
    void endPage();
    void addGraphic(const RynEngine::Area* area);
    // Every page in order.
    void write(MifWriter& writer) const;

    MifAttributeDocument& getDocument() { return document_; }
    const MifAttributeDocument& getDocument() const { return document_; }
    int32_t getPageCount() const { return pageCount_; }
    int32_t getImageMode() const { return imageMode_; }

private:
    MifCatalogColor* colors_ = nullptr;
    MifCatalogPgf* pgfs_ = nullptr;
    MifCatalogFont* fonts_ = nullptr;
    MifElement* pageContainer_ = nullptr;
    MifElement* page_ = nullptr;
    int32_t pageCount_ = 0;
    float pageRect_[4] = { 0, 0, 0, 0 };
    std::deque<const RynEngine::Area*> origins_;
    std::deque<int32_t> kinds_;
    MifAttributeDocument document_;
    int32_t imageMode_ = 0;
};

// The text flows: three, the second current, each with an empty "Notes".
class MifManageText {
public:
    void setUp(MifCatalogColor* colors, MifManagePage* pages, MifElement* flowContainer,
               int32_t layoutMode);
    void enterArea(const RynEngine::Area* area);
    void leaveArea(const RynEngine::Area* area);
    void startPage(const RynEngine::Area* area);
    void endPage();
    void startTable(const RynEngine::Area* area, int32_t tableNumber, int32_t context);
    // Every text flow in order.
    void write(MifWriter& writer) const;

    MifElement* getCurrentFlow() const { return currentFlow_; }

private:
    MifElement* flowContainer_ = nullptr;
    MifElement* flows_[3] = { nullptr, nullptr, nullptr };
    MifElement* currentFlow_ = nullptr;
    int32_t layoutMode_ = 2;
    std::deque<int32_t> modes_;
    MifManageFont fonts_;
    MifCatalogColor* colors_ = nullptr;
    MifManagePage* pages_ = nullptr;
};

} // namespace RynMifOut
