#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFTextString.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwObject.h>

#include <cstdint>
#include <memory>

namespace KwPDFNS {

class KwPDFAction;
struct KwPDFDocumentOutlineRecord;
struct KwPDFOutlineItemRecord;

// One bookmark of the document outline. The links to the other items are
// plain pointers, valid while the outline that holds the items lives; null
// where the file gives none.
class KWPDF_API KwPDFOutlineItem : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFOutlineItem, KwCommonNS::KwRCObject)
public:
    KwPDFOutlineItem* getParentItem() const;
    KwPDFOutlineItem* getPrevItem() const;
    KwPDFOutlineItem* getNextItem() const;
    KwPDFOutlineItem* getFirstChildItem() const;
    KwPDFOutlineItem* getLastChildItem() const;
    // /Count as written: negative for a closed item.
    int getChildItemCount() const;
    const KwPDFTextString& getTitle() const;
    // /A, or a go-to action made from /Dest (which wins); null for none.
    KwPDFAction* getAction() const;
    // /C; the invalid colour when absent.
    KwCommonNS::KwColor getColorValue() const;
    // /F as written: 1 italic, 2 bold.
    uint32_t getFlags() const;
    KwPDFOutlineItemRecord& record() const { return *record_; }

protected:
    KwPDFOutlineItem();
    ~KwPDFOutlineItem() override;
    friend class KwPDFImpl;

private:
    std::unique_ptr<KwPDFOutlineItemRecord> record_;
};

// The whole outline, read at once: its items, owned here, and the top item
// (the outline dictionary itself, without parent, siblings or title).
class KWPDF_API KwPDFDocumentOutline : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFDocumentOutline, KwCommonNS::KwRCObject)
public:
    KwPDFOutlineItem* getTopItem() const;
    KwPDFDocumentOutlineRecord& record() const { return *record_; }

private:
    KwPDFDocumentOutline();
    ~KwPDFDocumentOutline() override;
    friend class KwPDFImpl;

    std::unique_ptr<KwPDFDocumentOutlineRecord> record_;
};

} // namespace KwPDFNS
