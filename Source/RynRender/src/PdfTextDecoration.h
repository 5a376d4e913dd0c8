#pragma once

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <cstdint>

namespace RynEngine {
class RyTextDecoration;
}

namespace RynRender {

// The writer's line style of a decoration: 1 solid, 2 double, 3 dotted,
// 5 dashed, 9 wave (drawn straight); the even style after each is its
// thick form, chosen when the width is "thick" or at least three
// twentieths of the font size. The writer takes the thickness from the
// style and the font size.
int32_t pdfDecorationStyle(KwCommonNS::KwName style, const KwCommonNS::KwValue& width, float fontSize);

// Sets the font record's underline, overline and line-through bits
// (0x04, 0x08, 0x10) and line records from a text area's decoration;
// colourOf turns a score colour into the writer's colour record.
template <typename ColourOf>
void setPdfTextDecoration(PL_FontTD& record, const RynEngine::RyTextDecoration& decoration,
    float fontSize, ColourOf&& colourOf);

} // namespace RynRender

#include <RynEngine/Properties/RyTraitInterfaces.h>

namespace RynRender {

template <typename ColourOf>
void setPdfTextDecoration(PL_FontTD& record, const RynEngine::RyTextDecoration& decoration,
    float fontSize, ColourOf&& colourOf)
{
    auto line = [&](PL_LineStyleTD& out, KwCommonNS::KwName style, const KwCommonNS::KwValue& width,
                    const KwCommonNS::KwColor& colour) {
        out.style = pdfDecorationStyle(style, width, fontSize);
        out.width = 0;
        out.color = colourOf(colour);
    };
    if (decoration.getUnderlineScore()) {
        record.style |= 0x04;
        line(record.underline, decoration.getUnderlineScoreStyle(), decoration.getUnderlineScoreWidth(),
            decoration.getUnderlineScoreColor());
    }
    if (decoration.getOverlineScore()) {
        record.style |= 0x08;
        line(record.overline, decoration.getOverlineScoreStyle(), decoration.getOverlineScoreWidth(),
            decoration.getOverlineScoreColor());
    }
    if (decoration.getThroughScore()) {
        record.style |= 0x10;
        line(record.lineThrough, decoration.getThroughScoreStyle(), decoration.getThroughScoreWidth(),
            decoration.getThroughScoreColor());
    }
}

} // namespace RynRender
