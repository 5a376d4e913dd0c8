#pragma once

#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

namespace KwPDFNS {

// What a Rendition action's /R names: its type (MR, SR, else what /S
// named; empty when /S is missing).
class KwPDFRendition : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFRendition, KwCommonNS::KwRCObject)
public:
    KwPDFName type;
};

} // namespace KwPDFNS
