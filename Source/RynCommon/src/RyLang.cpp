/*
 * Decides which characters may hang at line edges, using one set per CJK script and one Western
 * set. The end and last tests settle the script through effectiveScript first; the start test
 * ignores it.
 */
#include <RynCommon/RyLang.h>

#include <KwCommon/KwChar.h>

using KwCommonNS::KwChar;

namespace RynCommon {

namespace {

bool inScriptHangingSet(int c, const RyScript& script)
{
    if (script.isJA() || script.isSC())
        return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
    if (script.isTC())
        return (c >= 0xFE50 && c <= 0xFE52) || c == 0xFF64;
    return false;
}

bool inWesternSet(int c)
{
    switch (c) {
    case 0x0022:
    case 0x0027:
    case 0x002C:
    case 0x002D:
    case 0x002E:
    case 0x00AD:
    case 0x2010:
        return true;
    default:
        return KwChar::isCloseParenEtc(c);
    }
}

} // namespace

RyScript RyLang::effectiveScript(const RyScript& script) const
{
    return isNullLang() ? script : RyScript(toScript());
}

bool RyLang::isHangingStartChar(int c, const RyScript&) const
{
    return c == 0x0022 || c == 0x0027 || KwChar::isOpenParenEtc(c) || KwChar::isBullet(c);
}

bool RyLang::isHangingEndChar(int c, const RyScript& script) const
{
    RyScript s = effectiveScript(script);
    // The two sets are exclusive here: under a CJK script the comma U+002C gives false, while
    // isHangingLastChar accepts it because it joins both sets.
    return s.isCJK() ? inScriptHangingSet(c, s) : inWesternSet(c);
}

bool RyLang::isHangingLastChar(int c, const RyScript& script) const
{
    return inScriptHangingSet(c, effectiveScript(script)) || inWesternSet(c);
}

} // namespace RynCommon
