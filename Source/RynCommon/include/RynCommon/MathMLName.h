#pragma once

#include <RynCommon/MathMLNameEnum.h>
#include <RynCommon/RyExport.h>

#include <KwCommon/KwName.h>

namespace KwCommonNS {
class KwValue;
}

namespace RynCommon {

// A name of the MathML vocabulary held as its fixed number
// (MathMLNameEnum; "mfrac" is 240); 0 is the empty name. Texts are
// turned into numbers by an exact, case-sensitive lookup; an unlisted text
// gives the empty name.
class RYNCOMMON_API MathMLName {
public:
    MathMLName() = default;
    MathMLName(MathMLNameEnum value)
        : value_(value)
    {
    }
    // The name whose text equals the text of the KwName.
    MathMLName(KwCommonNS::KwName name);
    // The name whose text equals the text of the value (KwValue::toString).
    MathMLName(const KwCommonNS::KwValue& value);

    operator MathMLNameEnum() const { return value_; }
    // The interned name of the text.
    operator KwCommonNS::KwName() const { return toRyName(value_); }
    // The interned name of a value's text; only listed values are valid
    // arguments (others give the empty name).
    static KwCommonNS::KwName toRyName(MathMLNameEnum value);

    bool isEmpty() const { return value_ == 0; }

    friend bool operator==(MathMLName a, MathMLName b) { return a.value_ == b.value_; }
    friend bool operator!=(MathMLName a, MathMLName b) { return a.value_ != b.value_; }
    friend bool operator==(MathMLName a, MathMLNameEnum b) { return a.value_ == b; }
    friend bool operator!=(MathMLName a, MathMLNameEnum b) { return a.value_ != b; }

    // Empties the map from text to value: every later lookup by text gives
    // the empty name until the library is loaded again; values keep their
    // texts. Call only while no other thread uses these names.
    static void cleanup();

private:
    MathMLNameEnum value_ = static_cast<MathMLNameEnum>(0);
};

} // namespace RynCommon
