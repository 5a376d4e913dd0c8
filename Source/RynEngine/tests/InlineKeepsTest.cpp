// Keeps and break opportunities between the inline areas of a line, as the
// keep evaluation of the walker answers them in inline mode.

#include "TextTestSupport.h"

#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include <RynEngine/LineLayout/TextArea.h>

#include <gtest/gtest.h>

#include <climits>

using namespace TextTest;

namespace {

struct Case {
    // The block's content: a text, an fo:inline (attributes, text) and a
    // text after it.
    const char* before;
    const char* inlineAttributes;
    const char* inside;
    const char* after;
    // Where the strength is asked (the walker at the before edge of what
    // follows): 0 between the text before and the inline, 1 between the
    // inline and the text after, 2 inside the inline (its text split in two
    // after the first space).
    int position;
    int32_t expected;
    const char* what;
};

TEST(InlineKeeps, StrengthBetweenInlineAreas)
{
    const Case cases[] = {
        {"ab ", "", "cd", " ef", 0, INT_MIN, "a space before the inline: free"},
        {"ab", "", "cd", " ef", 0, RyKeep::STRONG, "inside a word: no opportunity"},
        {"ab ", "keep-with-previous.within-line='always'", "cd", " ef", 0, INT_MAX,
         "keep-with-previous always"},
        {"ab ", "keep-with-previous.within-line='7'", "cd", " ef", 0, 7,
         "keep-with-previous with a strength"},
        {"ab ", "keep-with-next.within-line='5'", "cd ", "ef", 1, 5, "keep-with-next"},
        {"ab ", "keep-with-next.within-line='always'", "cd ", "ef", 1, INT_MAX,
         "keep-with-next always"},
        {"ab ", "", "cd ", "ef", 1, INT_MIN, "a space after the inline: free"},
        {"ab ", "keep-together.within-line='always'", "c d", " ef", 2, INT_MAX,
         "keep-together always holds the inline's own words"},
        {"ab ", "keep-together.within-line='3'", "c d", " ef", 2, 3,
         "keep-together with a strength"},
        {"ab ", "", "c d", " ef", 2, INT_MIN, "between words inside the inline"},
        {"ab ", "wrap-option='no-wrap'", "c d", " ef", 2, INT_MIN,
         "wrap-option of the inline alone does not hold its area's children"},
    };
    for (const Case& k : cases) {
        const std::string content = std::string(k.before) + "<fo:inline " + k.inlineAttributes +
                                    ">" + k.inside + "</fo:inline>" + k.after;
        Context c(blockDocument("", content));
        RynFont::RyFont* font = c.font("DejaVu Sans");
        FObject* inlineFO = findFO(c.doc.root(), "inline");
        ASSERT_NE(inlineFO, nullptr) << k.what;
        auto* line = c.line.get();

        auto text = [&](FObject* by, Area* parent, const char* s) {
            KwPtr<Area> a = by->createArea(KwName(KN_TextArea), parent);
            auto* t = kw_cast<TextArea>(a.get());
            t->setTextRun(UnicodeString::fromUTF8(s), font, KwLength::fromPoints(10), 0,
                          KwScript(KwName("Latn")));
            t->measure();
            return a;
        };
        KwPtr<Area> first = text(c.text(0), line, k.before);
        KwPtr<Area> inl = inlineFO->createArea(KwName(KN_InlineArea), line);
        KwPtr<Area> inner1, inner2;
        if (k.position == 2) {
            const std::string s(k.inside);
            const size_t cut = s.find(' ') + 1;
            inner1 = text(c.text(1), inl.get(), s.substr(0, cut).c_str());
            inner2 = text(c.text(1), inl.get(), s.substr(cut).c_str());
        } else {
            inner1 = text(c.text(1), inl.get(), k.inside);
        }
        KwPtr<Area> last = text(c.text(2), line, k.after);

        NormalAreaWalker w;
        if (k.position == 0)
            w = NormalAreaWalker::at(inl.get(), NormalAreaWalker::StopBefore, true);
        else if (k.position == 1)
            w = NormalAreaWalker::at(last.get(), NormalAreaWalker::StopBefore, true);
        else
            w = NormalAreaWalker::at(inner2.get(), NormalAreaWalker::StopBefore, true);
        EXPECT_EQ(evaluateKeepsBetween(w, nullptr), k.expected) << k.what;
    }
}

} // namespace
