/*
 * Answers script questions about characters, optionally mapping a Zerizev code point first, and
 * sorts script codes into independent and other ones.
 */
#include <RynCommon/RyScript.h>

#include "ZerizevTable.h"

#include <KwCommon/KwChar.h>

namespace RynCommon {

RyScript RyScript::getScript(int c)
{
    return KwScript::getScript(c);
}

RyScript RyScript::getScript(int c, bool zerizev)
{
    if (zerizev) {
        // The call may rewrite c, so a row without a script still gives the general lookup below
        // the mapped character: 0x31C2 is looked up as 0xFE46.
        UScriptCode script = getZerizevScript(c);
        if (script != -1)
            return script;
    }
    return KwScript::getScript(c);
}

bool RyScript::isArabicScript(int c)
{
    // The two digit runs must be ruled out before the general test, which knows no such exception.
    if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9))
        return false;
    return KwCommonNS::KwChar::isArabic(c);
}

UScriptCode RyScript::getZerizevScript(int& c)
{
    const ZerizevRow* row = findZerizevRow(c);
    if (!row)
        return static_cast<UScriptCode>(-1);
    int first = 0;
    int second = 0;
    mapZerizev(*row, c, first, second);
    // Without a mapping first is 0 and c keeps its value. A second code point is dropped, so
    // 0x31D0 leaves 0x304B without its mark 0x309A.
    if (first != 0)
        c = first;
    return static_cast<UScriptCode>(row->script);
}

bool RyScript::isIndependentScript() const
{
    switch (getCode()) {
    case USCRIPT_ARABIC:
    case USCRIPT_BENGALI:
    case USCRIPT_DEVANAGARI:
    case USCRIPT_ETHIOPIC:
    case USCRIPT_GEORGIAN:
    case USCRIPT_GUJARATI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_HEBREW:
    case USCRIPT_KANNADA:
    case USCRIPT_KHMER:
    case USCRIPT_LAO:
    case USCRIPT_MALAYALAM:
    case USCRIPT_MONGOLIAN:
    case USCRIPT_MYANMAR:
    case USCRIPT_OGHAM:
    case USCRIPT_ORIYA:
    case USCRIPT_RUNIC:
    case USCRIPT_SINHALA:
    case USCRIPT_SYRIAC:
    case USCRIPT_TAMIL:
    case USCRIPT_TELUGU:
    case USCRIPT_THAANA:
    case USCRIPT_THAI:
    case USCRIPT_TIBETAN:
    case KwScript::MATH_OPERATORS:
        return true;
    default:
        return false;
    }
}

} // namespace RynCommon
