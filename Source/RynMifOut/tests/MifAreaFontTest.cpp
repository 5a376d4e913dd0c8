// A character format read from text areas of an area-tree file: the font,
// size, colour, scores, stretch and language come through the area's own
// queries, so a saved and reloaded tree gives the same format.

#include "MifAttributeFont.h"
#include "MifColorTags.h"
#include "MifTestText.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwNode.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RynMifOut;
using namespace KwCommonNS;
using MifTest::linesOf;
using MifTest::written;

// The tag is the colour's own text, so the FColor line shows which colour was read from the area.
class TextColorTags : public MifColorTags {
public:
    UnicodeString getColorTag(const KwColor& color) override { return color.toString(false); }
};

// The first text area names no language and takes de and CH from its block; the second sets
// language none, which leaves the choice to its script. The second also lacks weight, style and
// scores, to show what is written for absent traits.
const char* const kFontsTree
    = "<AreaRoot xmlns='http://www.corvane.example/loomset/ns/area-tree' version='600'>"
      "<BlockArea language='de' country='CH'><LineArea>"
      "<TextArea font-family='DejaVu Sans' font-weight='700' font-style='italic' font-size='14pt'"
      " color='#FF0000' script='Latn' text='Wort' underline-score='true'"
      " underline-score-style='double' through-score='true' font-stretch='semi-expanded'/>"
      "<TextArea font-family='DejaVu Sans' font-size='9pt' color='#000000' script='Hani'"
      " language='none' text='x'/>"
      "</LineArea></BlockArea></AreaRoot>";

std::vector<RynEngine::Area*> textAreas(RynEngine::AreaTree& tree)
{
    std::vector<RynEngine::Area*> out;
    RynEngine::Area* root = tree.getAreaRoot();
    // Walks the whole subtree in document order. The isArea test comes before the cast, which is
    // valid only for area nodes.
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (n->isArea() && static_cast<RynEngine::Area*>(n)->getLocalName() == KwName("TextArea"))
            out.push_back(static_cast<RynEngine::Area*>(n));
    return out;
}

// Gives one written format per text area, in document order. Each area gets a new font object, so
// no statement carries over from the area before.
std::vector<std::string> formats(RynEngine::AreaTree& tree)
{
    std::vector<std::string> out;
    TextColorTags colors;
    for (RynEngine::Area* area : textAreas(tree)) {
        MifAttributeFont font;
        font.setFromArea(*area, colors);
        out.push_back(written([&](MifWriter& w) { font.write(w); }));
    }
    return out;
}

TEST(MifAreaFontTest, FormatOfLoadedTextAreas)
{
    KwPtr<RynEngine::Formatter> formatter
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    RynEngine::AreaTree* tree = formatter->getAreaTree();
    std::istringstream in(kFontsTree);
    tree->load(&in, u"fonts");
    const std::vector<std::string> first = formats(*tree);
    // Stops the test here if an area is missing, since both entries are indexed below.
    ASSERT_EQ(first.size(), 2u);

    const std::vector<std::string> bold = linesOf(first[0]);
    // Looks for a whole line anywhere in the format; the order of the lines is not checked here.
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Weight 700 gives Bold, semi-expanded gives 120.0%, and the inherited de with CH gives
    // SwissGerman. FOverline is No because the area has no overline trait.
    for (const char* line : { "<FFamily `DejaVu Sans'>", "<FWeight `Bold'>", "<FAngle `Italic'>",
                              "<FSize 14.0 pt>", "<FUnderlining FDouble>", "<FStrike Yes>",
                              "<FOverline No>", "<FStretch 120.0%>", "<FLanguage SwissGerman>",
                              "<FColor `#ff0000'>" })
        EXPECT_TRUE(has(bold, line)) << line << "\n" << first[0];
    // A Han run without a language the table names is taken as Korean.
    const std::vector<std::string> han = linesOf(first[1]);
    // Weight and angle fall back to Regular, and the underline to none, as the area sets none of
    // them.
    for (const char* line : { "<FWeight `Regular'>", "<FAngle `Regular'>", "<FSize 9.0 pt>",
                              "<FUnderlining FNoUnderlining>", "<FLanguage Korean>" })
        EXPECT_TRUE(has(han, line)) << line << "\n" << first[1];

    // The same formats from the tree saved and read back.
    std::ostringstream saved;
    tree->save(saved);
    // A separate formatter makes sure that what is read comes from the saved text and not from the
    // first tree.
    KwPtr<RynEngine::Formatter> second
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    std::istringstream again(saved.str());
    second->getAreaTree()->load(&again, u"saved");
    // Compares the complete text of both formats, so a trait lost in saving fails even if no line
    // above names it. The saved tree is printed on failure.
    EXPECT_EQ(formats(*second->getAreaTree()), first) << saved.str();
}

} // namespace
