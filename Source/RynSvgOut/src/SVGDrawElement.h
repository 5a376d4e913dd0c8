#pragma once

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

namespace RynSvgOutNS {

// One segment of a path being built; the path builder collects them and
// joins their texts into the path data.
class SVGDrawElement : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(SVGDrawElement, KwCommonNS::KwRCObject, 0x5A1C5E01u)
public:
    // Appends the segment's text, its letter first.
    virtual void appendText(icu::UnicodeString& out) const = 0;

protected:
    ~SVGDrawElement() override = default;
};

} // namespace RynSvgOutNS
