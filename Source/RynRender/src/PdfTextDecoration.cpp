/*
 * Turns a score's style name, width and font size into the writer's line style number, for
 * setPdfTextDecoration to store in the font record.
 */
#include "PdfTextDecoration.h"

namespace RynRender {

using namespace KwCommonNS;

int32_t pdfDecorationStyle(KwName style, const KwValue& width, float fontSize)
{
    bool thick = false;
    if (width.isName())
        thick = width.getNameValue() == KwName(KN_thick);
    else if (width.isAbsoluteLength())
        thick = fontSize > 0 && width.getLengthValue().getValue() >= 0.075f * fontSize;
    int32_t base = 1;
    if (style == KwName(KN_double))
        return 2;
    if (style == KwName(KN_dotted))
        base = 3;
    else if (style == KwName(KN_dashed))
        base = 5;
    else if (style == KwName(KN_wave) || style == KwName(KN_double_wave))
        base = 9;
    else if (thick)
        return 10;
    else
        return 1;
    // A dotted score whose width is the name thick gives 3 + 1 = 4.
    return thick ? base + 1 : base;
}

} // namespace RynRender
