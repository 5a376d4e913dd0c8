// Reads outside text as the view of a link target (a destination keyword,
// optionally with a zoom).

#include "FuzzText.h"

#include <KwCommon/KwParser.h>

#include <cmath>
#include <cstdlib>

using namespace KwCommonNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    const uint8_t flags = in.byte();
    const UnicodeString text = in.rest(flags & 0x80);

    const KwValue view = KwParser::parseDestinationType(text);
    view.toString();
    // Null, a keyword, or a keyword with a positive finite zoom.
    if (view.isNull() || view.isName())
        return 0;
    if (!view.isArray() || view.getItemCount() != 2 || !view.getItem(0).isName())
        std::abort();
    const KwValue& zoom = view.getItem(1);
    const float percent = zoom.getRealValue(KW_UNIT_PERCENT);
    if (!zoom.isPercentage() || !(percent > 0) || !std::isfinite(percent))
        std::abort();
    return 0;
}
