// A paragraph long enough that its rest, taken line by line from the
// paragraph's width less each line before it, drifts by more than a word
// through single-precision rounding: every line still fits its width and
// the paragraph's last words are on the page.
#include "FOTestSupport.h"
#include "LineTextSupport.h"

#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;

namespace {

struct LongParagraphLine {
    float contentWidth = 0; // the widths of its texts, measured again
    float width = 0; // the line's width
    std::string text;
};

// Formats one paragraph of words w0 ... w(count - 1) in a narrow column
// (two or three words a line) and answers its lines, taken page by page as
// the pages are handed out.
std::vector<LongParagraphLine> formatLongParagraph(int count)
{
    LayoutFonts::use();
    std::string words;
    for (int i = 0; i < count; ++i)
        words += (i ? " w" : "w") + std::to_string(i);
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    formatter->getFOTree()->loadXml(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"100pt\" "
        "page-height=\"842pt\" margin=\"10pt\"><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference=\"m\"><fo:flow "
        "flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\">"
        "<fo:block line-height=\"12pt\">" + words + "</fo:block></fo:flow></fo:page-sequence>"));
    formatter->startFormatting();
    std::vector<LongParagraphLine> lines;
    for (;;) {
        Area* page = formatter->nextPage();
        while (formatter->hasError())
            formatter->popError();
        if (!page)
            break;
        for (KwNode* n = page; n; n = n->getNextInSubtree(page)) {
            if (!n->isArea() || !static_cast<Area*>(n)->isLineArea())
                continue;
            auto* line = static_cast<Area*>(n);
            LongParagraphLine v;
            v.width = line->getIPDim().getValue();
            for (Area* c = line->getFirstChildArea(); c; c = c->getNextSiblingArea())
                if (auto* text = kw_cast<TextArea>(c))
                    v.contentWidth += text->measureText(0, -1).getOptimum().getValue();
            appendShownText(line, v.text);
            lines.push_back(v);
        }
        formatter->setDoneOutput(page);
    }
    return lines;
}

} // namespace

TEST(LineLongParagraphTest, TheLastLinesOfAVeryLongParagraphFitAndHoldItsLastWords)
{
    // From about 25,600 such words the rest's width, taken from the whole's
    // less the lines before it, had drifted by more than two words: the
    // last line held four words where two fit and ran past the page.
    constexpr int kWords = 27000;
    const std::vector<LongParagraphLine> lines = formatLongParagraph(kWords);
    ASSERT_GT(lines.size(), 9000u);
    std::string all;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A word of one of these lines is wider than the tolerance of the
        // break search: a line that overflowed would show it.
        EXPECT_LE(lines[i].contentWidth, lines[i].width + 1.0f) << "line " << i << ": " << lines[i].text;
        all += (i ? " " : "") + lines[i].text;
    }
    EXPECT_EQ(lines.back().text.rfind("w" + std::to_string(kWords - 1)),
              lines.back().text.size() - std::to_string(kWords - 1).size() - 1)
        << lines.back().text;
    std::string words;
    for (int i = 0; i < kWords; ++i)
        words += (i ? " w" : "w") + std::to_string(i);
    EXPECT_EQ(all, words);
}
