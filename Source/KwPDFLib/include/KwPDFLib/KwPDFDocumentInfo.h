#pragma once

#include <KwPDFLib/KwPDFDate.h>
#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFTextString.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

namespace KwPDFNS {

// The document information dictionary as read. A new record has empty
// texts, cleared dates and the empty name for trapped.
class KWPDF_API KwPDFDocumentInfo : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFDocumentInfo, KwCommonNS::KwRCObject)
public:
    KwPDFDocumentInfo() = default;

    KwPDFTextString title;
    KwPDFTextString author;
    KwPDFTextString subject;
    KwPDFTextString keywords;
    KwPDFTextString creator;
    KwPDFTextString producer;
    KwPDFDate creationDate;
    KwPDFDate modificationDate;
    // True, False or Unknown as the reader stores it.
    KwPDFName trapped;

protected:
    ~KwPDFDocumentInfo() override = default;
};

} // namespace KwPDFNS
