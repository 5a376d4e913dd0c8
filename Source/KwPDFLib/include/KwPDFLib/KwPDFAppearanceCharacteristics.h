#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFTextString.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwObject.h>

#include <cstdint>
#include <memory>

namespace KwPDFNS {

class KwPDFObjectImpl;
struct KwPDFIconFitRecord;

// How an icon is fitted into a widget (/IF): /SW, /S, the two numbers of
// /A and /FB; zero, empty or false when absent. Copied by value.
class KWPDF_API KwPDFIconFit {
public:
    KwPDFIconFit(const KwPDFIconFit& other);
    KwPDFIconFit& operator=(const KwPDFIconFit& other);
    ~KwPDFIconFit();
    KwPDFName getScaleWhen() const;
    KwPDFName getScaleType() const;
    float getLeftover(int i) const; // 0 horizontal, 1 vertical
    bool getFitBounds() const;
    KwPDFIconFitRecord& record() const { return *record_; }

private:
    KwPDFIconFit();
    friend class KwPDFImpl;
    friend struct KwPDFAppearanceRecord;
    std::unique_ptr<KwPDFIconFitRecord> record_;
};

struct KwPDFAppearanceRecord {
    int32_t rotation = 0;
    KwCommonNS::KwColor borderColor { KwCommonNS::KwColor::TRANSPARENT_WORD };
    KwCommonNS::KwColor backgroundColor { KwCommonNS::KwColor::TRANSPARENT_WORD };
    KwPDFTextString normalCaption;
    KwPDFTextString rolloverCaption;
    KwPDFTextString downCaption;
    int32_t textPosition = 0;
    // The icon streams, decoded.
    KwCommonNS::KwPtr<KwPDFObjectImpl> normalIcon;
    KwCommonNS::KwPtr<KwPDFObjectImpl> rolloverIcon;
    KwCommonNS::KwPtr<KwPDFObjectImpl> downIcon;
    KwPDFIconFit iconFit;
};

// A widget annotation's /MK entries.
class KWPDF_API KwPDFAppearanceCharacteristics : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFAppearanceCharacteristics, KwCommonNS::KwRCObject)
public:
    const KwPDFAppearanceRecord& record() const { return *record_; }
    KwPDFAppearanceRecord& record() { return *record_; }

protected:
    KwPDFAppearanceCharacteristics();
    ~KwPDFAppearanceCharacteristics() override;
    friend class KwPDFImpl;

private:
    std::unique_ptr<KwPDFAppearanceRecord> record_;
};

} // namespace KwPDFNS
