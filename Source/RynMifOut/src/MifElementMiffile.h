#pragma once

// The document element ("MIFFile"): everything that exists once per file,
// the catalogs, the managers and the stack of the special areas open above
// the current one. It writes the whole file in its fixed order.

#include "MifCatalog.h"
#include "MifElement.h"
#include "MifManagers.h"

#include <KwCommon/KwUnitType.h>

#include <deque>

namespace RynEngine {
class Area;
}

namespace RynMifOut {

class MifElementMiffile : public MifElement {
    KW_DECLARE_TYPE(MifElementMiffile, MifElement, 0x94187E2Cu)

public:
    MifElementMiffile(MifDocument* owner, MifNameId name);

    // The caller's settings, the managers pointed at their catalogs, and
    // the skeleton: "Tbls", "ContainerPage", "ContainerTextFlow".
    void setUpDocument(const UnicodeString& name, int32_t layoutMode, KwCommonNS::KwUnitType units,
                       KwCommonNS::KwUnitType charUnits, int32_t imageMode);
    // The steps of an area's entry (before its children) and exit (after
    // them).
    void enterArea(const RynEngine::Area* area);
    void leaveArea(const RynEngine::Area* area);

    // The header, the colour, paragraph-format and font catalogs, the
    // document settings, the ruling catalog, the tables, the pages, the
    // text flows and the closing comment.
    void write(MifWriter& writer) const override;

    const UnicodeString& getVersion() const { return version_; }
    int32_t getLayoutMode() const { return layoutMode_; }
    KwCommonNS::KwUnitType getUnits() const { return units_; }
    KwCommonNS::KwUnitType getCharUnits() const { return charUnits_; }
    int32_t getImageMode() const { return imageMode_; }
    MifCatalogColor& getColorCatalog() { return colorCatalog_; }
    MifCatalogPgf& getPgfCatalog() { return pgfCatalog_; }
    MifCatalogFont& getFontCatalog() { return fontCatalog_; }
    MifCatalogRuling& getRulingCatalog() { return rulingCatalog_; }
    MifManageTbls& getTablesManager() { return tablesManager_; }
    MifManagePage& getPageManager() { return pageManager_; }
    MifManageText& getTextManager() { return textManager_; }
    // The kinds of the special areas open, the bottom entry 0 first.
    const std::deque<int32_t>& getContextStack() const { return contextStack_; }

private:
    bool insideTable() const { return !contextStack_.empty() && contextStack_.back() == KwCommonNS::KN_TableArea; }

    UnicodeString version_ = UnicodeString(u"8.00");
    int32_t layoutMode_ = 2;
    KwCommonNS::KwUnitType units_ = KwCommonNS::KW_UNIT_IN;
    KwCommonNS::KwUnitType charUnits_ = KwCommonNS::KW_UNIT_PT;
    MifCatalogColor colorCatalog_;
    MifCatalogPgf pgfCatalog_;
    MifCatalogFont fontCatalog_;
    MifCatalogRuling rulingCatalog_;
    MifManageTbls tablesManager_;
    MifManagePage pageManager_;
    MifManageText textManager_;
    std::deque<int32_t> contextStack_;
    int32_t imageMode_ = 0;
};

} // namespace RynMifOut
