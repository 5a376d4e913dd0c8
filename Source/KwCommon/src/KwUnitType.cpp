#include <KwCommon/KwUnitType.h>

#include <numbers>

namespace KwCommonNS {

namespace {

struct UnitText {
    KwUnitType unit;
    const char16_t* text;
};

// Units read from text. Unit 38 is written "*" and is read by the tokenizer
// itself; it is listed for its text only.
constexpr UnitText kUnitTexts[] = {
    { KW_UNIT_PERCENT, u"%" },
    { KW_UNIT_EM, u"em" },
    { KW_UNIT_EX, u"ex" },
    { KW_UNIT_PX, u"px" },
    { KW_UNIT_CM, u"cm" },
    { KW_UNIT_MM, u"mm" },
    { KW_UNIT_IN, u"in" },
    { KW_UNIT_PT, u"pt" },
    { KW_UNIT_PC, u"pc" },
    { KW_UNIT_Q, u"q" },
    { KW_UNIT_DEG, u"deg" },
    { KW_UNIT_GRAD, u"grad" },
    { KW_UNIT_RAD, u"rad" },
    { KW_UNIT_TURN, u"turn" },
    { KW_UNIT_DD, u"dd" },
    { KW_UNIT_CC, u"cc" },
    { KW_UNIT_REM, u"rem" },
    { KW_UNIT_VW, u"vw" },
    { KW_UNIT_VH, u"vh" },
    { KW_UNIT_VMIN, u"vmin" },
    { KW_UNIT_CH, u"ch" },
    { KW_UNIT_IC, u"ic" },
    { KW_UNIT_STRETCH, u"*" },
    { KW_UNIT_REFERENCE, u"rfu" },
    { KW_UNIT_LH, u"lh" },
    { KW_UNIT_RLH, u"rlh" },
};

// A didot point is 0.376065 mm; a Q is 0.25 mm.
constexpr double kPointsPerMm = 72.0 / 25.4;

} // namespace

bool KwUnit::isAbsoluteLength(KwUnitType u)
{
    switch (u) {
    case KW_UNIT_CM:
    case KW_UNIT_MM:
    case KW_UNIT_IN:
    case KW_UNIT_PT:
    case KW_UNIT_PC:
    case KW_UNIT_Q:
    case KW_UNIT_DD:
    case KW_UNIT_CC:
        return true;
    default:
        return false;
    }
}

bool KwUnit::isRelativeLength(KwUnitType u)
{
    switch (u) {
    case KW_UNIT_EM:
    case KW_UNIT_EX:
    case KW_UNIT_PX:
    case KW_UNIT_REM:
    case KW_UNIT_VW:
    case KW_UNIT_VH:
    case KW_UNIT_VMIN:
    case KW_UNIT_CH:
    case KW_UNIT_IC:
    case KW_UNIT_REFERENCE:
    case KW_UNIT_LH:
    case KW_UNIT_RLH:
        return true;
    default:
        return false;
    }
}

bool KwUnit::isAngle(KwUnitType u)
{
    return u == KW_UNIT_DEG || u == KW_UNIT_GRAD || u == KW_UNIT_RAD || u == KW_UNIT_TURN;
}

double KwUnit::pointsPerUnit(KwUnitType u)
{
    switch (u) {
    case KW_UNIT_PT:
        return 1.0;
    case KW_UNIT_PX:
        return 0.75;
    case KW_UNIT_IN:
        return 72.0;
    case KW_UNIT_PC:
        return 12.0;
    case KW_UNIT_CM:
        return 10.0 * kPointsPerMm;
    case KW_UNIT_MM:
        return kPointsPerMm;
    case KW_UNIT_Q:
        return 0.25 * kPointsPerMm;
    case KW_UNIT_DD:
        return 0.376065 * kPointsPerMm;
    case KW_UNIT_CC:
        return 12.0 * 0.376065 * kPointsPerMm;
    default:
        return 0.0;
    }
}

double KwUnit::radiansPerUnit(KwUnitType u)
{
    switch (u) {
    case KW_UNIT_RAD:
        return 1.0;
    case KW_UNIT_DEG:
        return std::numbers::pi / 180.0;
    case KW_UNIT_GRAD:
        return std::numbers::pi / 200.0;
    case KW_UNIT_TURN:
        return 2.0 * std::numbers::pi;
    default:
        return 0.0;
    }
}

const char16_t* KwUnit::getUnitString(KwUnitType u)
{
    for (const UnitText& t : kUnitTexts) {
        if (t.unit == u)
            return t.text;
    }
    return u"";
}

KwUnitType KwUnit::fromString(const UnicodeString& text)
{
    if (text.isEmpty() || text.length() > 4)
        return KW_UNIT_NONE;
    UnicodeString lower(text);
    // Units are ASCII; lower-case without the locale rules.
    for (int32_t i = 0; i < lower.length(); ++i) {
        char16_t c = lower.charAt(i);
        if (c >= u'A' && c <= u'Z')
            lower.setCharAt(i, static_cast<char16_t>(c + 32));
    }
    for (const UnitText& t : kUnitTexts) {
        if (t.unit != KW_UNIT_STRETCH && lower == UnicodeString(t.text))
            return t.unit;
    }
    return KW_UNIT_NONE;
}

} // namespace KwCommonNS
