/*
 * Drives one conversion from the area tree to the finished MIF text. setUpDocument has to come
 * first, as it links the managers to their catalogs and elements; then enterArea and leaveArea are
 * called in pairs around each area's children and pass the area to the page, table and text
 * managers; write comes last. The context stack decides whether content counts as lying directly
 * in a table.
 */
#include "MifElementMiffile.h"

#include "MifDocument.h"
#include "MifElementFactory.h"
#include "MifWriter.h"

#include <RynEngine/AreaTree/Area.h>

namespace RynMifOut {

using namespace KwCommonNS;

MifElementMiffile::MifElementMiffile(MifDocument* owner, MifNameId name)
    : MifElement(owner, name)
{
}

void MifElementMiffile::setUpDocument(const UnicodeString& name, int32_t layoutMode, KwUnitType units,
                                      KwUnitType charUnits, int32_t imageMode)
{
    layoutMode_ = layoutMode;
    units_ = units;
    charUnits_ = charUnits;
    imageMode_ = imageMode;
    for (MifCatalog* catalog : std::initializer_list<MifCatalog*>{ &colorCatalog_, &pgfCatalog_, &fontCatalog_,
                                                                  &rulingCatalog_ })
        catalog->setDocumentElement(this);
    MifDocument* document = getMifDocument();
    // Unlike the three skeleton elements, the table catalog is not appended to this element; it is
    // only handed to the tables manager.
    KwPtr<MifElement> tblCatalog = createMifElement(document, MN_TblCatalog);
    MifElement* tbls = appendMifElement(this, MN_Tbls);
    tablesManager_.setUp(&colorCatalog_, &pageManager_, tblCatalog, tbls, layoutMode);
    MifElement* pages = appendMifElement(this, MN_ContainerPage);
    pageManager_.setUp(&colorCatalog_, &pgfCatalog_, &fontCatalog_, pages, name, imageMode);
    MifElement* flows = appendMifElement(this, MN_ContainerTextFlow);
    textManager_.setUp(&colorCatalog_, &pageManager_, flows, layoutMode);
    // The bottom entry, which leaveArea never pops.
    contextStack_.push_back(0);
}

void MifElementMiffile::enterArea(const RynEngine::Area* area)
{
    if (!area)
        return;
    pageManager_.enterArea(area);
    switch (area->getLocalName().getID()) {
    case KN_AbsoluteViewportArea:
    // Pushing these kinds hides an enclosing table from insideTable. With the stack at 0,
    // KN_TableArea, a caption makes it 0, KN_TableArea, KN_TableCaptionArea, so the caption's text
    // reaches the text manager although other text in the table does not.
    case KN_TableCaptionArea: contextStack_.push_back(area->getLocalName().getID()); break;
    case KN_TableArea:
        // The table is started first so that getTableCount is read after it, and the context is
        // read before the push so that it names what surrounds the table.
        tablesManager_.startTable(area);
        textManager_.startTable(area, tablesManager_.getTableCount(),
                                contextStack_.empty() ? 0 : contextStack_.back());
        contextStack_.push_back(KN_TableArea);
        break;
    case KN_BlockArea:
    case KN_InlineArea:
    case KN_LineArea:
    case KN_TextArea:
        if (!insideTable())
            textManager_.enterArea(area);
        break;
    case KN_GraphicArea:
        if (!insideTable())
            pageManager_.addGraphic(area);
        break;
    case KN_PageViewportArea:
        pageManager_.startPage(area);
        textManager_.startPage(area);
        if (area->hasAttribute(KwName(KN_background_image)))
            pageManager_.addGraphic(area);
        break;
    default: break;
    }
}

void MifElementMiffile::leaveArea(const RynEngine::Area* area)
{
    if (!area)
        return;
    pageManager_.leaveArea(area);
    const int32_t kind = area->getLocalName().getID();
    switch (kind) {
    case KN_BlockArea:
    case KN_InlineArea:
    case KN_LineArea:
    case KN_TextArea:
        if (!insideTable())
            textManager_.leaveArea(area);
        break;
    case KN_PageViewportArea:
        pageManager_.endPage();
        textManager_.endPage();
        break;
    case KN_TableArea: tablesManager_.endTable(area); break;
    default: break;
    }
    // Only kinds that enterArea pushed can match the top, so other areas leave the stack alone.
    // The pop comes after the switch, so insideTable gives the same answer on exit as it gave on
    // entry.
    if (contextStack_.size() > 1 && contextStack_.back() == kind)
        contextStack_.pop_back();
}

// The children are not walked here: the skeleton elements were given to the managers, which are
// called at their places in the order.
void MifElementMiffile::write(MifWriter& writer) const
{
    writer.writeHeader(version_, units_, charUnits_, layoutMode_);
    colorCatalog_.write(writer);
    pgfCatalog_.write(writer);
    fontCatalog_.write(writer);
    pageManager_.getDocument().write(writer);
    rulingCatalog_.write(writer);
    tablesManager_.write(writer);
    pageManager_.write(writer);
    textManager_.write(writer);
    UnicodeString end(u"End of ");
    end.append(getMifNameText(name_));
    writer.writeComment(end, 0);
}

} // namespace RynMifOut
