/*
 * Holds the managers that own the table, page and text parts of the document while areas are
 * processed, and writes those parts at the end. Each setUp stores pointers to catalogs and
 * container elements and has to run before the other calls. Starting a table appends elements
 * under the stored container, and the write methods then walk these containers in child order.
 * Only the table catalog is held through a KwPtr; the other elements are plain pointers that must
 * stay valid as long as the manager uses them.
 */
#include "MifManagers.h"

#include "MifDocument.h"
#include "MifElementFactory.h"
#include "MifElementsTable.h"
#include "MifWriter.h"

#include <RynEngine/AreaTree/Area.h>

#include <algorithm>

namespace RynMifOut {

using namespace KwCommonNS;

MifManageFont::~MifManageFont() = default;

MifManageTbls::~MifManageTbls() = default;

void MifManageTbls::setUp(MifCatalogColor* colors, MifManagePage* pages, KwPtr<MifElement> tblCatalog,
                          MifElement* tbls, int32_t layoutMode)
{
    colors_ = colors;
    pages_ = pages;
    tblCatalog_ = std::move(tblCatalog);
    tbls_ = tbls;
    layoutMode_ = layoutMode;
    // Tests the member, because the parameter was moved from above. The catalog is optional, and
    // write() makes the same test.
    if (tblCatalog_)
        resetTblCatalog(*tblCatalog_);
}

void MifManageTbls::startTable(const RynEngine::Area* area)
{
    // Areas of other kinds are ignored without touching the stack or the count.
    if (!area || area->getLocalName() != KN_TableArea || !tbls_)
        return;
    MifElement* element = appendMifElement(tbls_, MN_Tbl);
    auto* tbl = kw_cast<MifElementTbl>(element);
    if (!tbl)
        return;
    // The stack allows for nested tables: the last entry is the innermost one, which rowOffset
    // reads.
    open_.push_back(tbl);
    ++tableCount_;
    if (MifDocument* document = tbls_->getMifDocument())
        document->nextUnique();
    // The conversion of the table's rows and cells comes with the table
    // converter; until then the table stays empty.
}

void MifManageTbls::endTable(const RynEngine::Area*)
{
    // Pops without looking at the area, so calls must pair with startTable calls that pushed a
    // table. An extra call on an empty stack does nothing.
    if (!open_.empty())
        open_.pop_back();
}

// Gives 0 outside a table; the test is needed because back() on an empty vector is undefined.
float MifManageTbls::rowOffset(int32_t n) const { return open_.empty() ? 0 : open_.back()->getRowsHeight(n); }

void MifManageTbls::write(MifWriter& writer) const
{
    if (tblCatalog_)
        tblCatalog_->write(writer);
    if (tbls_)
        tbls_->write(writer);
}

MifManagePage::~MifManagePage() = default;

void MifManagePage::setUp(MifCatalogColor* colors, MifCatalogPgf* pgfs, MifCatalogFont* fonts,
                          MifElement* pageContainer, const UnicodeString& outputName, int32_t imageMode)
{
    colors_ = colors;
    pgfs_ = pgfs;
    fonts_ = fonts;
    pageContainer_ = pageContainer;
    // The output name is read as a URI, not as a file system path.
    document_.setUri(RynCommon::RyUri(outputName, KwUri::URISTR_URI));
    imageMode_ = imageMode;
}

// The pages, their frames and graphics come with the page and graphics
// converters; until then entering and leaving areas adds nothing.
void MifManagePage::enterArea(const RynEngine::Area*) {}

void MifManagePage::leaveArea(const RynEngine::Area*) {}

void MifManagePage::startPage(const RynEngine::Area*) { ++pageCount_; }

void MifManagePage::endPage()
{
    // Forgets the page and its rectangle so that nothing carries over to the next page; the page
    // count stays.
    page_ = nullptr;
    std::fill(std::begin(pageRect_), std::end(pageRect_), 0.0f);
}

void MifManagePage::addGraphic(const RynEngine::Area*) {}

void MifManagePage::write(MifWriter& writer) const
{
    for (const MifElement* page = firstChildElement(pageContainer_); page; page = nextSiblingElement(page))
        page->write(writer);
}

void MifManageText::setUp(MifCatalogColor* colors, MifManagePage* pages, MifElement* flowContainer,
                          int32_t layoutMode)
{
    colors_ = colors;
    pages_ = pages;
    flowContainer_ = flowContainer;
    layoutMode_ = layoutMode;
    // The starting mode becomes the first entry of the mode queue. A second setUp would add
    // another entry and three more flows.
    modes_.push_back(layoutMode);
    for (MifElement*& flow : flows_) {
        flow = appendMifElement(flowContainer, MN_TextFlow);
        // The new flow already holds its notes container from its constructor, so it only has to
        // be found.
        appendMifElement(findChildElement(flow, MN_ContainerNotes), MN_Notes);
    }
    currentFlow_ = flows_[1];
}

// The text of blocks, lines and text areas comes with the text converter;
// until then entering and leaving them adds nothing.
void MifManageText::enterArea(const RynEngine::Area*) {}

void MifManageText::leaveArea(const RynEngine::Area*) {}

void MifManageText::startPage(const RynEngine::Area*) {}

void MifManageText::endPage() {}

void MifManageText::startTable(const RynEngine::Area*, int32_t, int32_t) {}

void MifManageText::write(MifWriter& writer) const
{
    for (const MifElement* flow = firstChildElement(flowContainer_); flow; flow = nextSiblingElement(flow))
        flow->write(writer);
}

} // namespace RynMifOut
