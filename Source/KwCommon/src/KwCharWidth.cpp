/*
 * Counts Fullwidth and Wide characters as full-width; ambiguous ones answer false.
 */
#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>

namespace KwCommonNS {

bool KwChar::isZenkaku(int32_t c)
{
    const int32_t width = getEastAsianWidth(c);
    return width == U_EA_FULLWIDTH || width == U_EA_WIDE;
}

} // namespace KwCommonNS
