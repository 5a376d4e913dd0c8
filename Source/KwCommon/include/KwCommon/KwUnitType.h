#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

// Unit of a number value. The codes are stored in six bits of a value's type
// word and are written into stored data, so they never change.
//
// Codes 13 to 16 (angles) are this library's own choice; 11, 29 and 42 are
// reserved for further length units and are not read from text.
enum KwUnitType : int32_t {
    KW_UNIT_NONE = 0, // no unit; for strings an unparsed text
    KW_UNIT_NUMBER = 1, // plain number
    KW_UNIT_PERCENT = 2, // "%"
    KW_UNIT_EM = 3, // "em"
    KW_UNIT_EX = 4, // "ex"
    KW_UNIT_PX = 5, // "px", 0.75 pt (96 per inch)
    KW_UNIT_CM = 6, // "cm"
    KW_UNIT_MM = 7, // "mm"
    KW_UNIT_IN = 8, // "in", 72 pt
    KW_UNIT_PT = 9, // "pt", the unit of KwLength
    KW_UNIT_PC = 10, // "pc", 12 pt
    KW_UNIT_Q = 12, // "q", a quarter millimetre
    KW_UNIT_DEG = 13, // "deg"
    KW_UNIT_GRAD = 14, // "grad", 400 per turn
    KW_UNIT_RAD = 15, // "rad"
    KW_UNIT_TURN = 16, // "turn"
    KW_UNIT_DELIMITER = 20, // a token that is no value (a delimiter character)
    KW_UNIT_TEXT = 21, // a quoted text
    KW_UNIT_URI = 22, // a URI
    KW_UNIT_NUMBER2 = 24, // the second unitless kind
    KW_UNIT_DD = 26, // "dd", didot point: 0.376065 mm
    KW_UNIT_CC = 27, // "cc", cicero: 12 dd
    KW_UNIT_REM = 32, // "rem"
    KW_UNIT_VW = 33, // "vw"
    KW_UNIT_VH = 34, // "vh"
    KW_UNIT_VMIN = 35, // "vmin"
    KW_UNIT_CH = 36, // "ch"
    KW_UNIT_IC = 37, // "ic"
    KW_UNIT_STRETCH = 38, // stretchable weight, written "*"
    KW_UNIT_REFERENCE = 39, // reference-area unit, written "rfu"
    KW_UNIT_LH = 40, // "lh"
    KW_UNIT_RLH = 41, // "rlh"
    KW_UNIT_MAX = 63
};

// Queries on unit codes.
struct KWCOMMON_API KwUnit {
    // Lengths that convert to points without context: cm, mm, in, pt, pc,
    // q, dd, cc.
    static bool isAbsoluteLength(KwUnitType u);
    // Lengths that need context (font, page, settings): em, ex, px, rem, vw,
    // vh, vmin, ch, ic, the reference-area unit, lh, rlh.
    static bool isRelativeLength(KwUnitType u);
    static bool isAngle(KwUnitType u);
    // Points per unit for every unit that converts to points (absolute
    // lengths and px); 0 for any other unit.
    static double pointsPerUnit(KwUnitType u);
    // Radians per unit for angle units; 0 for any other unit.
    static double radiansPerUnit(KwUnitType u);
    // The text written after a number of the unit ("pt", "%", ...); empty for
    // units written without one.
    static const char16_t* getUnitString(KwUnitType u);
    // The unit of a unit text (ASCII case-insensitive); KW_UNIT_NONE when the
    // text names no unit that is read from text.
    static KwUnitType fromString(const UnicodeString& text);
};

} // namespace KwCommonNS
