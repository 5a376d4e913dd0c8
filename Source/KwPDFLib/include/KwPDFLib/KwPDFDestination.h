#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace KwPDFNS {

class KwPDFImpl;
struct KwPDFDestinationImpl;

// Where a link, an outline item or a go-to action leads: an explicit page
// with a fit type and its coordinates, or a name still to be looked up.
// Made by the library's readers only.
class KWPDF_API KwPDFDestination : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFDestination, KwCommonNS::KwRCObject)
public:
    enum DestinationType {
        DestinationTypeExplicit = 0,
        DestinationTypeNamed = 1,
    };
    virtual DestinationType getDestinationType() const = 0;
    KwPDFDestinationImpl* getImpl() const { return impl_.get(); }

protected:
    // Takes the record over.
    explicit KwPDFDestination(KwPDFDestinationImpl* impl);
    ~KwPDFDestination() override;
    std::unique_ptr<KwPDFDestinationImpl> impl_;
};

class KWPDF_API KwPDFExplicitDestination : public KwPDFDestination {
    KWPDF_DECLARE_TYPE(KwPDFExplicitDestination, KwPDFDestination)
public:
    DestinationType getDestinationType() const override { return DestinationTypeExplicit; }
    // Fit, FitB, FitBH, FitBV, FitH, FitR, FitV or XYZ.
    KwPDFName getType() const;
    // The numbers after the type, in order; NaN where the array held no
    // number. getCoordCount tells how many there are.
    const float* getCoord() const;
    int getCoordCount() const;
    // The target page counted from 1: the number the destination gave, or
    // the page of its page dictionary, looked up once through the
    // document's page tree and kept; 0 while unknown.
    int getPageNumber(KwPDFImpl* document);

protected:
    KwPDFExplicitDestination();
    ~KwPDFExplicitDestination() override = default;
    friend class KwPDFImpl;
};

class KWPDF_API KwPDFNamedDestination : public KwPDFDestination {
    KWPDF_DECLARE_TYPE(KwPDFNamedDestination, KwPDFDestination)
public:
    DestinationType getDestinationType() const override { return DestinationTypeNamed; }
    icu::UnicodeString getName() const;

protected:
    explicit KwPDFNamedDestination(const icu::UnicodeString& name);
    ~KwPDFNamedDestination() override = default;
    friend class KwPDFImpl;
};

} // namespace KwPDFNS
