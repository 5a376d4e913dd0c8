// Two-colour shadings of the render layer under the RGB conversion of a
// CMYK-only level: the ends are separated and the writer accepts the
// shading in PDF/X-1a, where an RGB one is refused.
#include "PdfShadingUse.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <gtest/gtest.h>

#include <sstream>

namespace RynRender {
namespace {

TEST(PdfShadingUseTest, EndsFollowTheRgbConversion)
{
    const KwCommonNS::KwColor red(255, 0, 0), blue(0, 0, 255);
    const PdfShadingEnds rgb = pdfShadingEnds(red, blue, 0);
    EXPECT_EQ(rgb.components, 3);
    EXPECT_EQ(rgb.from, (std::array<float, 4> { 1, 0, 0, 0 }));
    EXPECT_EQ(rgb.to, (std::array<float, 4> { 0, 0, 1, 0 }));
    // Black and greys alone keep a red-to-blue ramp in RGB.
    EXPECT_EQ(pdfShadingEnds(red, blue, 2).components, 3);
    for (int32_t mode : { 3, 4 }) {
        SCOPED_TRACE(mode);
        const PdfShadingEnds cmyk = pdfShadingEnds(red, blue, mode);
        EXPECT_EQ(cmyk.components, 4);
        EXPECT_EQ(cmyk.from, (std::array<float, 4> { 0, 1, 1, 0 }));
        EXPECT_EQ(cmyk.to, (std::array<float, 4> { 1, 1, 0, 0 }));
    }

    for (int32_t mode : { 0, 4 }) {
        SCOPED_TRACE(mode);
        C_Pdf* doc = nullptr;
        ASSERT_EQ(pl_Initial(&doc, 2), 0);
        std::ostringstream out;
        ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDFX1a_2003), 0);
        pl_SetPdfXCSConvOpt(doc, true);
        ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 200, 200), 0);
        unsigned intent = 0;
        ASSERT_EQ(pl_LoadStdOutputIntent(doc, PL_OutIntentStdE { 0 }, intent, nullptr), 0);
        ASSERT_EQ(pl_SetOutputIntent(doc, intent, PL_OutputIntent_PDFX), 0);
        ASSERT_EQ(pl_CreatePages(doc), 0);
        ASSERT_EQ(pl_CreatePage(doc), 0);
        const PdfShadingEnds ends = pdfShadingEnds(red, blue, mode);
        PdfShadingGeometry geometry;
        geometry.coords[2] = 100;
        int handle = 0;
        EXPECT_EQ(pdfTwoColourShading(doc, geometry, ends.from.data(), ends.to.data(), ends.components, handle),
            mode == 0 ? 3003 : 0);
        pl_Finish(&doc);
    }
}

} // namespace
} // namespace RynRender
