#pragma once

#include <RynCommon/RyExport.h>
#include <RynCommon/SVGNameEnum.h>

#include <KwCommon/KwName.h>

namespace KwCommonNS {
class KwValue;
}

namespace RynCommon {

// A name of the SVG vocabulary held as its fixed number
// (SVGNameEnum; "clip-path" is 11); 0 is the empty name. Texts are
// turned into numbers by an exact, case-sensitive lookup; an unlisted text
// gives the empty name.
class RYNCOMMON_API SVGName {
public:
    SVGName() = default;
    SVGName(SVGNameEnum value)
        : value_(value)
    {
    }
    // The name whose text equals the text of the KwName.
    SVGName(KwCommonNS::KwName name);
    // The name whose text equals the text of the value (KwValue::toString).
    SVGName(const KwCommonNS::KwValue& value);

    operator SVGNameEnum() const { return value_; }
    // The interned name of the text.
    operator KwCommonNS::KwName() const { return toRyName(value_); }
    // The interned name of a value's text; only listed values are valid
    // arguments (others give the empty name).
    static KwCommonNS::KwName toRyName(SVGNameEnum value);

    bool isEmpty() const { return value_ == 0; }

    friend bool operator==(SVGName a, SVGName b) { return a.value_ == b.value_; }
    friend bool operator!=(SVGName a, SVGName b) { return a.value_ != b.value_; }
    friend bool operator==(SVGName a, SVGNameEnum b) { return a.value_ == b; }
    friend bool operator!=(SVGName a, SVGNameEnum b) { return a.value_ != b; }

    // Empties the map from text to value: every later lookup by text gives
    // the empty name until the library is loaded again; values keep their
    // texts. Call only while no other thread uses these names.
    static void cleanup();

private:
    SVGNameEnum value_ = static_cast<SVGNameEnum>(0);
};

} // namespace RynCommon
