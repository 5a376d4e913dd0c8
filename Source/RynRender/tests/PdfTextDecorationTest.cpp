// The writer's line style of a text decoration: the keyword of the score
// style, and the thick form when the width asks for it.

#include "PdfTextDecoration.h"

#include <gtest/gtest.h>

namespace {

using namespace KwCommonNS;

TEST(PdfTextDecorationStyle, StyleAndWidthChooseTheWritersLineStyle)
{
    struct Case {
        KwNameEnum style;
        KwValue width;
        int32_t expected;
    };
    const Case cases[] = {
        { KN_solid, KwValue(KN_auto), 1 },
        { KN_solid, KwValue(KN_medium), 1 },
        { KN_solid, KwValue(KN_thick), 10 },
        { KN_double, KwValue(KN_thick), 2 },
        { KN_dotted, KwValue(KN_thin), 3 },
        { KN_dotted, KwValue(KN_thick), 4 },
        // Lengths against a 10pt font: thick from three quarters of a point.
        { KN_dashed, KwValue(KwLength(0.5f)), 5 },
        { KN_dashed, KwValue(KwLength(0.75f)), 6 },
        { KN_wave, KwValue(KN_auto), 9 },
        { KN_double_wave, KwValue(KN_thick), 10 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RynRender::pdfDecorationStyle(KwName(c.style), c.width, 10), c.expected)
            << "style " << static_cast<int>(c.style) << ", case " << (&c - cases);
}

} // namespace
