#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

#include <memory>

namespace KwPDFNS {

// The entries of the catalog's /ViewerPreferences as written: an absent
// entry stays false or the empty name (the standard's defaults are not
// filled in).
struct KwPDFViewerPreferencesRecord {
    bool hideToolbar = false;
    bool hideMenubar = false;
    bool hideWindowUI = false;
    bool fitWindow = false;
    bool centerWindow = false;
    bool displayDocTitle = false;
    KwPDFName nonFullScreenPageMode;
    KwPDFName direction;
    KwPDFName viewArea;
    KwPDFName viewClip;
    KwPDFName printArea;
    KwPDFName printClip;
    KwPDFName printScaling;
    KwPDFName duplex;
};

class KWPDF_API KwPDFViewerPreferences : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFViewerPreferences, KwCommonNS::KwRCObject)
public:
    KwPDFViewerPreferences();
    ~KwPDFViewerPreferences() override;
    // /Direction (L2R or R2L), the empty name when absent.
    KwPDFName getDirection() const;
    const KwPDFViewerPreferencesRecord& record() const { return *record_; }
    KwPDFViewerPreferencesRecord& record() { return *record_; }

private:
    std::unique_ptr<KwPDFViewerPreferencesRecord> record_;
};

} // namespace KwPDFNS
