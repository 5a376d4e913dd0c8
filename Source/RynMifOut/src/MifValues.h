#pragma once

// Statement values that the attributes and elements set over and over.

#include "MifNames.h"

#include <KwCommon/KwValue.h>

namespace RynMifOut {

// The name of a MIF word (booleans and keywords).
inline KwCommonNS::KwValue mifWord(MifNameId id) { return KwCommonNS::KwValue(getMifKwName(id)); }
inline KwCommonNS::KwValue mifYesNo(bool yes) { return mifWord(yes ? MN_Yes : MN_No); }
// The text of a MIF word as a string value (tags).
inline KwCommonNS::KwValue mifWordText(MifNameId id)
{
    return KwCommonNS::KwValue(getMifNameText(id), KwCommonNS::KW_UNIT_NONE);
}
inline KwCommonNS::KwValue mifText(const icu::UnicodeString& text)
{
    return KwCommonNS::KwValue(text, KwCommonNS::KW_UNIT_NONE);
}
// A plain number (lengths in points, percentages, colour components).
inline KwCommonNS::KwValue mifNumber(float f) { return KwCommonNS::KwValue(f, KwCommonNS::KW_UNIT_NUMBER); }

} // namespace RynMifOut
