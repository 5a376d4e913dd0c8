#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

#include <memory>

namespace KwPDFNS {

class KwPDFDestination;
struct KwPDFActionImpl;

// What a link, an outline item or an event does (read only; the library
// never runs actions). Each kind is a class of its own; the kinds other
// than go-to come with the action reader.
class KWPDF_API KwPDFAction : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFAction, KwCommonNS::KwRCObject)
public:
    // The kind's /S name.
    virtual KwPDFName getActionType() const = 0;
    KwPDFActionImpl* getImpl() const { return impl_.get(); }

protected:
    // Takes the record over.
    explicit KwPDFAction(KwPDFActionImpl* impl);
    ~KwPDFAction() override;
    std::unique_ptr<KwPDFActionImpl> impl_;
};

// A go-to action: its destination (null until one is set).
class KWPDF_API KwPDFActionGoTo : public KwPDFAction {
    KWPDF_DECLARE_TYPE(KwPDFActionGoTo, KwPDFAction)
public:
    // Made empty by a holder that has only a destination, which it then
    // puts into the implementation.
    explicit KwPDFActionGoTo(bool);
    KwPDFName getActionType() const override;
    KwPDFDestination* getDestination() const;

protected:
    ~KwPDFActionGoTo() override = default;
};

} // namespace KwPDFNS
