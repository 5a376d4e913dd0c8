#pragma once

#include "FOTree/FOPlaceholders.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// kwr:document-info: one named item of document information, kept for the
// whole document under fo:root, or for the pages of one sequence under
// fo:page-sequence (only the items that may differ between sequences).
class RYNENGINE_API KWRODocumentInfo : public KWROPlaceholder {
    KW_DECLARE_TYPE(KWRODocumentInfo, KWROPlaceholder, 0x7B0C3FF8u)
public:
    explicit KWRODocumentInfo(KwDocument* owner)
        : KWROPlaceholder(owner, KwName(KN_kwr_document_info))
    {
    }
    KwName getFOName() const override { return KwName(KN_kwr_document_info); }
    void format() override;

    // Whether an item of this name is kept under fo:root only, and whether
    // it is kept at all.
    static bool isDocumentOnlyItem(KwName name);
    static bool isSequenceItem(KwName name);

protected:
    ~KWRODocumentInfo() override;
};

} // namespace RynEngine
