// Lines and texts broken into pieces keep the traits every piece reads
// again; each piece must still answer what its object answers for it, and
// a value the piece carries itself must still win.
#include "FOTestSupport.h"

#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include "Columns/ColumnReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;

namespace {

// Formats two paragraphs on pages whose margins leave 180pt of width, so that lines and texts
// break into many pieces. The inline differs from its block in color, line-height and
// baseline-shift, so a piece that answers for the wrong object shows up. Callers hold the returned
// formatter for as long as they use areas of its tree.
KwPtr<Formatter> formatParagraphs()
{
    LayoutFonts::use();
    KwPtr<Formatter> f = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    const std::string words
        = "The quick brown fox jumps over the lazy dog and keeps running far away from "
          "the hunters who follow it through the woods and over the hills. ";
    const std::string markup = foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"240pt\" "
        "page-height=\"300pt\" margin=\"30pt\"><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference=\"m\"><fo:flow "
        "flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\">"
        "<fo:block text-align=\"justify\" line-height=\"15pt\" color=\"#102030\" "
        "last-line-end-indent=\"12pt\" language=\"en\" hyphenate=\"true\">"
        + words + "<fo:inline color=\"#C00000\" baseline-shift=\"2pt\" line-height=\"18pt\">"
        + words + words + "</fo:inline>" + words
        + "</fo:block><fo:block text-align=\"center\" dominant-baseline=\"central\" "
          "start-indent=\"10%\">"
        + words + words + "</fo:block></fo:flow></fo:page-sequence>");
    f->getFOTree()->loadXml(markup);
    // The information that hyphenation is not built yet would stop the
    // page loop below.
    while (f->hasError())
        f->popError();
    f->startFormatting();
    // The work is done by nextPage in the condition. The loop ends when there is no further page,
    // or after 20, so a fault cannot keep it running.
    for (int pages = 0; pages < 20 && f->nextPage(); ++pages) {
    }
    return f;
}

// Collects the line areas, or the text areas, in the order of the tree. Areas generated by no
// object are left out, since the callers compare each piece with its object and use that pointer
// unchecked. The pointers belong to the tree of f.
std::vector<Area*> piecesOf(Formatter& f, bool lines)
{
    std::vector<Area*> out;
    Area* root = f.getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        if (!n->isArea())
            continue;
        auto* a = static_cast<Area*>(n);
        if (a->getGeneratedBy() && (lines ? a->isLineArea() : a->isText()))
            out.push_back(a);
    }
    return out;
}

// Values are compared as text, so that a mismatch prints both sides readably.
std::string text(const KwValue& v)
{
    std::string s;
    v.toString().toUTF8String(s);
    return s;
}

} // namespace

// For each piece the expected value is computed from its object, with the piece passed along, and
// getFOTrait must answer the same. getTrait must agree too, wherever the piece has no value of its
// own.
TEST(KeptTraitsTest, EveryPieceAnswersWhatItsObjectAnswers)
{
    const KwNameEnum names[] = {
        KN_text_align, KN_last_line_end_indent, KN_line_stacking_strategy, KN_script,
        KN_dominant_baseline, KN_line_height, KN_relative_position, KN_alignment_baseline,
        KN_alignment_adjust, KN_baseline_shift, KN_language, KN_country, KN_color, KN_hyphenate,
        KN_word_break, KN_hyphenation_character, KN_start_indent, KN_font_size};
    KwPtr<Formatter> f = formatParagraphs();
    for (bool lines : {true, false}) {
        const std::vector<Area*> pieces = piecesOf(*f, lines);
        // Counted anew for lines and for texts, so that many pieces of one kind cannot make up for
        // too few of the other.
        int continued = 0;
        for (Area* a : pieces) {
            if (a->getPreviousContinued())
                ++continued;
            const FObject* fo = a->getGeneratedBy();
            for (KwNameEnum n : names) {
                const FPName name(n);
                const std::string expected = text(fo->getComputedProperty(name, a));
                EXPECT_EQ(text(a->getFOTrait(name)), expected) << text(KwValue(KwName(n)));
                // An attribute on the piece itself goes before the object's value in getTrait, so
                // such a trait is not compared here. For start-indent only getFOTrait is checked.
                if (a->getAttribute(name.getLocalName()).isNull() && n != KN_start_indent) {
                    EXPECT_EQ(text(a->getTrait(name)), expected) << text(KwValue(KwName(n)));
                }
            }
        }
        // The pieces split from others were checked, not only first pieces.
        EXPECT_GE(continued, 4) << (lines ? "lines" : "texts");
    }
}

TEST(KeptTraitsTest, APiecesOwnValueWinsOverTheKeptOne)
{
    KwPtr<Formatter> f = formatParagraphs();
    for (bool lines : {true, false}) {
        // The loop does not stop at the first match, so this ends as the last piece that continues
        // another one.
        Area* piece = nullptr;
        for (Area* a : piecesOf(*f, lines))
            if (a->getPreviousContinued())
                piece = a;
        ASSERT_NE(piece, nullptr);
        const FPName color(KN_color);
        // Read before the trait is set: it gives the value to compare with at the end, and a value
        // kept from this read must not hide the one set next.
        const std::string computed = text(piece->getFOTrait(color));
        // Neither the block nor the inline uses lime, so reading it back can only come from this
        // call. It must change what getTrait answers and leave getFOTrait, the object's answer, as
        // it was.
        piece->setTrait(color, KwValue(KwName(u"lime")));
        EXPECT_EQ(text(piece->getTrait(color)), "lime");
        EXPECT_EQ(text(piece->getFOTrait(color)), computed);
    }
}

// The region body sets two columns, and the main area must answer that count until a column-count
// is set on the area itself.
TEST(KeptTraitsTest, AMainAreaKeepsItsRegionsColumnCountUntilItHasItsOwn)
{
    LayoutFonts::use();
    KwPtr<Formatter> f = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    f->getFOTree()->loadXml(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"300pt\" "
        "page-height=\"200pt\" margin=\"20pt\"><fo:region-body column-count=\"2\" "
        "column-gap=\"10pt\"/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\" "
        "font-family=\"DejaVu Sans\" font-size=\"10pt\"><fo:block>Two columns.</fo:block>"
        "</fo:flow></fo:page-sequence>"));
    f->startFormatting();
    for (int pages = 0; pages < 5 && f->nextPage(); ++pages) {
    }
    Area* root = f->getAreaTree()->getAreaRoot();
    Area* main = nullptr;
    // Stops at the first main reference area in tree order.
    for (KwNode* n = root; n && !main; n = n->getNextInSubtree(root))
        if (n->isArea() && kw_cast<MainReferenceArea>(static_cast<Area*>(n)))
            main = static_cast<Area*>(n);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getColumnCount(), 2);
    // Asked a second time on purpose: a count kept by the first call must come back the same.
    EXPECT_EQ(main->getColumnCount(), 2);
    // Set after 2 has been answered twice, so the test fails if a kept count outlives the area's
    // own value.
    main->setTrait(FPName(KN_column_count), KwValue(int32_t(3)));
    EXPECT_EQ(main->getColumnCount(), 3);
}
