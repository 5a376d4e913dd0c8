// Reads outside text as an internal destination (a link's target or a
// destination given to the viewer) from a page chosen by the input.

#include "FuzzText.h"

#include <KwCommon/KwParser.h>

#include <cstdlib>

using namespace KwCommonNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    uint8_t flags = in.byte();
    // Pages near both ends of the range, so that relative pages meet them.
    static const int32_t pages[] = { 1, 2, 1000, 2147483647 };
    int32_t page = pages[flags & 3];
    UnicodeString text = in.rest(flags & 0x80);

    KwValue dest = KwParser::parseInternalDestination(text, page);
    dest.toString();
    const KwValue& p = dest.getNamedItem(KwName(KN_page));
    // A page named is always a page of the document's range.
    if (!p.isNull() && (!p.isInteger() || p.getIntegerValue() < 1))
        std::abort();
    return 0;
}
