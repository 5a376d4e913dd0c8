// Vertical text: a run in a vertical writing mode shows ideographs and
// kana upright in the font's vertical variant and Latin letters on their
// side in the horizontal variant under a quarter turn.

#include "PdfFontDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct VerticalDoc : PdfFontDoc {
    using PdfFontDoc::PdfFontDoc;
    std::string written(const char16_t* text)
    {
        EXPECT_EQ(setFont(u"Noto Sans CJK JP"), 0);
        EXPECT_EQ(pl_SetWriteDirect(doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
        pl_TextTo(doc, 100, 500);
        EXPECT_EQ(pl_ShowTextU(doc, text), 0);
        EXPECT_EQ(doc->flushPendingText(false), 0);
        return content();
    }
};

TEST(PdfVerticalText, CharactersStandUprightOrLieOnTheirSide)
{
    struct Case {
        char16_t ch;
        bool upright;
    };
    const Case cases[] = {
        { u'A', false }, // Latin
        { u'7', false },
        { 0x3042, true }, // hiragana
        { 0x3001, true }, // ideographic comma
        { 0x300C, true }, // corner bracket
        { 0x4E2D, true }, // ideograph
        { 0xFF76, false }, // half-width katakana
        { 0x2122, false }, // letterlike symbol
        { 0x2070, true },
    };
    VerticalDoc d;
    ASSERT_EQ(d.setFont(u"WenQuanYi Micro Hei"), 0);
    ASSERT_EQ(pl_SetWriteDirect(d.doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
    for (const Case& c : cases) {
        bool upright = !c.upright;
        EXPECT_EQ(d.doc->isUprightInVertical(c.ch, upright), 0);
        EXPECT_EQ(upright, c.upright) << std::hex << static_cast<int>(c.ch);
    }
}

TEST(PdfVerticalText, AMixedRunIsWrittenInUprightAndRotatedChunks)
{
    // Two kana, three capitals, one ideograph: three show operators, the
    // middle one under a quarter turn in the horizontal variant, the
    // others in the vertical variant without one.
    VerticalDoc d;
    const std::string content = d.written(u"\u3042\u3044ABC\u4E2D");
    EXPECT_EQ(occurrences(content, "Tj"), 3u) << content;
    // The font names before each " 10 Tf", and where the chunks stand.
    std::vector<std::string> fonts;
    for (size_t at = content.find(" 10 Tf"); at != std::string::npos; at = content.find(" 10 Tf", at + 1))
        fonts.push_back(content.substr(content.rfind('/', at), at - content.rfind('/', at)));
    ASSERT_EQ(fonts.size(), 3u) << content;
    EXPECT_EQ(fonts[0], fonts[2]) << content;
    EXPECT_NE(fonts[0], fonts[1]) << content;
    // Kana from (100, 500) down two ems; the capitals turned from there;
    // the ideograph upright again below them.
    const size_t turned = content.find("0 -1 1 0 100 480 Tm");
    ASSERT_NE(turned, std::string::npos) << content;
    const size_t upright = content.find("1 0 0 1 100 ", turned);
    ASSERT_NE(upright, std::string::npos) << content;
    EXPECT_LT(std::stof(content.substr(upright + 12)), 480 - 3 * 5.0f) << content;
    const std::string pdf = d.close();
    
    EXPECT_EQ(checkedPdfInfo(pdf, "vertical-mixed").find("Error"), std::string::npos);
}

} // namespace
