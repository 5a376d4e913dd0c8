/*
 * Builds area trees in code or from XML text, saves them, loads them back and checks that both the
 * text and the typed values survive the trip. The saved string is the link between the steps: it
 * is compared with a golden file, fed to the loader and compared again with the next save. Further
 * tests check which differences the golden comparer accepts, how the loader treats unknown or
 * malformed attributes, whether the font fixture is in place, and which properties of a formatting
 * object reach the saved text.
 */
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include "Bidi/BidiOverrideArea.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameScope.h>

#include <AreaTreeText.h>
#include <AreaTreeGolden.h>
#include <FOTestSupport.h>
#include <LayoutFonts.h>
#include <TestText.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace RynEngine;

namespace {

const std::string kGoldenDir = OYL_TEST_DATA_DIR "/area-tree";

// Packs a length and its conditionality into one compound value. The length sits under the empty
// name and the conditionality under its own, so lengthCond(4, KN_retain) stands for a padding of 4
// that is kept at a break.
KwValue lengthCond(int points, KwNameEnum conditionality)
{
    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(), KwValue(KwLength(points)));
    v.setNamedItem(KwName(KN_conditionality), KwValue(KwName(conditionality)));
    return v;
}

// A tree holding every kind of state that the file carries without a text
// run.
struct RoundTripTree {
    KwPtr<AreaTree> tree{new AreaTree()};
    KwPtr<Area> root;

    // Creates the area without a formatting object, so its state comes from the setters called on
    // it afterwards. The parent is dereferenced unchecked and must not be null. Children end up in
    // call order, and the round-trip test finds them by first child and next sibling.
    KwPtr<Area> make(KwNameEnum name, Area* parent)
    {
        KwPtr<Area> a = tree->createArea(KwName(name), nullptr);
        parent->appendChild(a.get());
        return a;
    }

    // The order of the make calls fixes the shape that the test walks: under the flow come the
    // block, the cell, the second block, the footer row and the plain row. Moving or inserting a
    // call here changes the golden file and breaks that walk.
    RoundTripTree()
    {
        root = tree->createArea(KwName(KN_AreaRoot), nullptr);
        tree->appendChild(root.get());
        auto* areaRoot = kw_cast<AreaRoot>(root.get());
        KwValue profile = KwValue::makeCompound();
        // The profile's main value goes under the empty name, the same layout that lengthCond
        // uses; further settings such as the rendering intent have names of their own.
        profile.setNamedItem(KwName(), KwValue(UnicodeString(u"cmyk.icc"), KW_UNIT_TEXT));
        profile.setNamedItem(KwName("rendering-intent"), KwValue(KwName("perceptual")));
        areaRoot->addColorProfile(KwName("#CMYK"), profile);
        // The title has two spaces in a row on purpose: the test expects both after loading, so
        // collapsing white space on the way would show.
        root->setDocumentInfo(KwName("title"), KwValue(UnicodeString(u"A  title"), KW_UNIT_TEXT));
        root->setDocumentInfo(KwName("author"), KwValue(UnicodeString(u"Someone"), KW_UNIT_TEXT));
        // The numeric weight 700 is read back from the loaded tree as the name KN_bold, so the
        // test covers that conversion as well as the strings.
        root->setBookmarkTree(1, u"One", u"p1", u"", KwName(), KwName(KN_show), KwName(), 700,
                              KwColor::getTransparent());
        root->setBookmarkTree(2, u"One.one", u"", u"http://x.example/", KwName(KN_uri),
                              KwName(KN_hide), KwName(KN_italic), 400, KwColor(255, 0, 0));

        KwPtr<Area> page = make(KN_PageViewportArea, root.get());
        auto* pv = kw_cast<PageViewportArea>(page.get());
        // The two page numbers differ, so a save or load that mixed them up would fail the checks
        // for 3 and 5.
        pv->setPageNumber(3);
        pv->setAbsPageNumber(5);
        page->setIPDim(KwLength(595));
        page->setBPDim(KwLength(842));
        KwPtr<Area> region = make(KN_RegionViewportArea, page.get());
        region->setPosition(RySide(RY_SIDE_LEFT), KwLength(72));
        region->setPosition(RySide(RY_SIDE_TOP), KwLength(36));
        region->setIPDim(KwLength(451));
        region->setBPDim(KwLength(770));
        region->setAttribute(KwName(KN_region_name), KwValue(KwName("xsl-region-body")));
        // The clip is a compound with one length per edge. With left and top at 0, right 451 and
        // bottom 770 match the region's own dimensions, and getClipRect must give the 451 back
        // after loading.
        KwValue clip = KwValue::makeCompound();
        clip.setNamedItem(KwName(KN_left), KwValue(KwLength(0)));
        clip.setNamedItem(KwName(KN_top), KwValue(KwLength(0)));
        clip.setNamedItem(KwName(KN_right), KwValue(KwLength(451)));
        clip.setNamedItem(KwName(KN_bottom), KwValue(KwLength(770)));
        region->setAttribute(KwName(KN_clip), clip);
        KwPtr<Area> flow = make(KN_RegionReferenceArea, region.get());
        flow->setIPDim(KwLength(451));
        flow->setBPDim(KwLength(770));
        kw_cast<AbsoluteReferenceArea>(flow.get())->setReferenceOrientation(KwOrientation(90));

        KwPtr<Area> block = make(KN_BlockArea, flow.get());
        block->setIPDim(KwLength(451));
        // A fractional length checks that writing and reading lose nothing: the loaded value is
        // compared for equality with 28.5 points, not within a tolerance.
        block->setBPDim(KwLength::fromPoints(28.5f));
        // CONTINUED here and CONTINUES on the later block are what isFirst and isLast reflect
        // after loading: this block is first but not last, the later one last but not first.
        block->setFlag(AreaFlag::CONTINUED, true);
        block->setFlag(AreaFlag::PADDING, true);
        block->setTrait(FPName(KN_padding_before), lengthCond(4, KN_retain));
        // The left trait works as an offset here because the position is relative; the test reads
        // it back through getRelativePosition as 10.
        block->setTrait(FPName(KN_relative_position), KwValue(KwName(KN_relative)));
        block->setTrait(FPName(KN_left), KwValue(KwLength(10)));
        block->setTrait(FPName(KN_writing_mode), KwValue(KwName(KN_rl_tb)));
        // The getter hands out a reference, so the space is set by assigning to its result.
        kw_cast<NormalArea>(block.get())->getSpaceBefore()
            = RySpace(KwLength(6), RySpace::SS_PROPERTY);
        kw_cast<NormalArea>(block.get())->getSpaceAfter() = RySpace(KwLength(3), RySpace::SS_PROPERTY);
        KwPtr<Area> line = make(KN_LineArea, block.get());
        line->setIPDim(KwLength(451));
        line->setBPDim(KwLength(14));
        line->setBaselineAfter(KwLength(3));
        KwPtr<Area> bidi = make(KN_BidiOverrideArea, line.get());
        kw_cast<BidiOverrideArea>(bidi.get())->setBidiName(KwName(KN_rtl));
        kw_cast<BidiOverrideArea>(bidi.get())->setBidiWord(1);
        bidi->setBaselineAfter(KwLength(2));
        // The negative offset checks that the sign survives saving and loading.
        bidi->setBaselineOffset(KwLength(-1));

        KwPtr<Area> cell = make(KN_TableCellArea, flow.get());
        auto* c = kw_cast<TableCellArea>(cell.get());
        cell->setFlag(AreaFlag::BORDER, true);
        cell->setFlag(AreaFlag::PADDING, true);
        // The two borders take different paths: the solid one must come back with width 1, while
        // the hidden one, though given width 2, must answer 0 once loaded.
        c->setCellBorder(RySide(RY_SIDE_BEFORE), KwName(KN_solid), KwColor(0, 0, 255), KwLength(1));
        c->setCellBorder(RySide(RY_SIDE_AFTER), KwName(KN_hidden), KwColor(0, 0, 0), KwLength(2));
        c->setCellPadding(RySide(RY_SIDE_START), KwLength(5));
        c->setTableRowNumber(2);
        c->setSpans(2, 1);
        cell->setFlag2(AreaFlag2::EMPTY_HIDDEN_CELL, true);

        KwPtr<Area> next = make(KN_BlockArea, flow.get());
        next->setFlag(AreaFlag::CONTINUES, true);
        next->setIPDim(KwLength(451));

        // One row gets a group type and the row after it gets none, so the test can tell a kept
        // kind from one that was made up during loading.
        KwPtr<Area> row = make(KN_TableRowArea, flow.get());
        kw_cast<TableRowArea>(row.get())->setRowGroupType(KwName(KN_table_footer));
        make(KN_TableRowArea, flow.get());
    }
};

TEST(AreaFileTest, RoundTripIsByteIdenticalAndKeepsTypedState)
{
    // Three saves are compared: two of the built tree and one of the loaded tree. Equal text shows
    // that nothing written was lost, but not that it was understood, so the typed getters are
    // checked as well.
    RoundTripTree built;
    const std::string first = saveText(*built.tree);
    EXPECT_TRUE(AreaTreeGolden::matches(kGoldenDir + "/round-trip.xml", first));
    // Saving does not change the tree: a second save is the same file.
    EXPECT_EQ(saveText(*built.tree), first);

    KwPtr<AreaTree> loaded = loadText(first);
    const std::string second = saveText(*loaded);
    EXPECT_EQ(second, first);

    Area* root = loaded->getAreaRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(utf8(root->getDocumentInfo(KwName("title")).toString()), "A  title");
    const KwValue profile = root->getColorProfile(KwName("#CMYK"));
    EXPECT_EQ(utf8(profile.getNamedItem(KwName()).toString()), "cmyk.icc");
    EXPECT_EQ(profile.getNamedItem(KwName("rendering-intent")).getNameValue(), KwName("perceptual"));
    const KwValue bookmarks = root->getBookmarkTree();
    // The title and weight read straight from the returned compound belong to the first, level 1
    // bookmark.
    EXPECT_EQ(utf8(bookmarks.getNamedItem(KwName(KN_title)).toString()), "One");
    EXPECT_EQ(bookmarks.getNamedItem(KwName(KN_font_weight)).getNameValue(), KN_bold);

    auto* page = kw_cast<PageViewportArea>(root->getFirstChildArea());
    // The pointer is used right below, so an ASSERT ends the test here instead of letting a null
    // be dereferenced. The later casts are guarded in the same way.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPageNumber(), 3);
    EXPECT_EQ(page->getAbsPageNumber(), 5);
    EXPECT_EQ(page->getIPDim(), KwLength(595));
    Area* region = page->getFirstChildArea();
    EXPECT_EQ(region->getPosition(RySide(RY_SIDE_LEFT)), KwLength(72));
    EXPECT_EQ(region->getClipRect().right, KwLength(451));
    Area* flow = region->getFirstChildArea();
    EXPECT_EQ(flow->getReferenceOrientation().getDegrees(), 90);
    Area* block = flow->getFirstChildArea();
    EXPECT_TRUE(block->isFirst());
    EXPECT_FALSE(block->isLast());
    EXPECT_EQ(block->getBPDim(), KwLength::fromPoints(28.5f));
    EXPECT_EQ(block->getWritingMode(), KwWritingMode(KwName(KN_rl_tb)));
    EXPECT_EQ(block->getPadding(RySide(RY_SIDE_BEFORE)), KwLength(4));
    EXPECT_EQ(block->getRelativePosition(RySide(RY_SIDE_LEFT)), KwLength(10));
    EXPECT_EQ(kw_cast<NormalArea>(block)->getSpaceBefore().getLength(), KwLength(6));
    EXPECT_EQ(kw_cast<NormalArea>(block)->getSpaceAfter().getLength(), KwLength(3));
    Area* line = block->getFirstChildArea();
    EXPECT_EQ(line->getBaselineAfter(), KwLength(3));
    auto* bidi = kw_cast<BidiOverrideArea>(line->getFirstChildArea());
    ASSERT_NE(bidi, nullptr);
    EXPECT_EQ(bidi->getBidiName(), KN_rtl);
    EXPECT_EQ(bidi->getBidiWord(), 1u);
    EXPECT_EQ(bidi->getBaselineOffset(), KwLength(-1));
    // The cell is reached as the block's next sibling, which relies on the constructor having
    // appended it directly after the block.
    auto* cell = kw_cast<TableCellArea>(block->getNextSiblingArea());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getCellBorderWidth(RySide(RY_SIDE_BEFORE)), KwLength(1));
    // A hidden border is no border after loading.
    EXPECT_EQ(cell->getCellBorderWidth(RySide(RY_SIDE_AFTER)), KwLength(0));
    EXPECT_EQ(cell->getCellPadding(RySide(RY_SIDE_START)), KwLength(5));
    EXPECT_EQ(cell->getTableRowNumber(), 2);
    EXPECT_EQ(cell->getColspan(), 2);
    EXPECT_TRUE(cell->getFlag2(AreaFlag2::EMPTY_HIDDEN_CELL));
    Area* next = cell->getNextSiblingArea();
    EXPECT_FALSE(next->isFirst());
    EXPECT_TRUE(next->isLast());
    // A row keeps its group kind; a row whose kind is unknown stays so.
    auto* row = kw_cast<TableRowArea>(next->getNextSiblingArea());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isFooterRow());
    auto* unknown = kw_cast<TableRowArea>(row->getNextSiblingArea());
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->getRowGroupType().isEmpty());
}

TEST(AreaFileTest, LoadedAreasGetNothingAddedAndKeepUnknownAttributes)
{
    // The input mixes a length that parses (12pt) with values that do not (oops, nonsense) and an
    // attribute name the test made up. The unparsable ones must not stop the load, and the made-up
    // one must be kept with its text.
    const std::string text
        = "<AreaRoot xmlns='http://www.corvane.example/loomset/ns/area-tree' version='600'"
          " document-information.subject='Maps' made-up='x y'>"
          "<PageViewportArea is-first='true' is-last='true'>"
          "<RegionViewportArea width='oops' top-position='12pt' space-before='nonsense'/>"
          "</PageViewportArea></AreaRoot>";
    KwPtr<AreaTree> tree = loadText(text);
    Area* root = tree->getAreaRoot();
    // Keys read from a file are names of the document's scope.
    {
        // The inner braces end the life of names after this lookup. The key is made with
        // getDataName while the document's scope is in use, to match the key made during loading.
        KwNameScope::Use names(tree->getNameScope());
        EXPECT_EQ(utf8(root->getDocumentInfo(KwNameScope::getDataName(u"subject")).toString()),
                  "Maps");
    }
    EXPECT_EQ(utf8(root->getAttribute(KwName("made-up")).toString()), "x y");
    // Despite the variable's name this is the RegionViewportArea. It has no is-first attribute in
    // the input, so isFirst must be false: loading does not fill in a default.
    Area* block = root->getFirstChildArea()->getFirstChildArea();
    EXPECT_FALSE(block->isFirst());
    EXPECT_EQ(block->getPosition(RySide(RY_SIDE_TOP)), KwLength(12));
    const std::string saved = saveText(*tree);
    // The closing slash matters. The page area rightly carries is-first but has a child, so its
    // tag does not end that way; a match would mean the childless region had gained the attribute.
    EXPECT_EQ(saved.find("is-first=\"true\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("made-up=\"x y\""), std::string::npos) << saved;
    // Saving what was loaded from the saved text gives the same bytes, so the form is stable after
    // one pass.
    EXPECT_EQ(saveText(*loadText(saved)), saved);
}

TEST(AreaFileTest, ComparerToleratesOnlyWhatItShould)
{
    const std::string base = "<!--producer A--><AreaRoot version='600.0'>"
                             "<BlockArea area-id='3' width='10mm' writing-mode='lr-tb'/>"
                             "<LineArea/></AreaRoot>";
    // Each row is compared with base, and same tells whether the comparer must accept it. A width
    // of 10.0005mm passes and 10.002mm fails, so the tolerance lies between 0.0005 and 0.002 mm.
    // Units are converted first: 28.3465pt times 25.4 / 72 is about 10.00001 mm. The rows without
    // area-id show that its absence is no difference either, whereas a missing or additional
    // ordinary attribute or element is one.
    struct Case {
        const char* name;
        const char* actual;
        bool same;
    } cases[] = {
        {"length off by 0.0005 mm",
         "<AreaRoot version='600.0'><BlockArea area-id='3' width='10.0005mm' writing-mode='lr-tb'/>"
         "<LineArea/></AreaRoot>",
         true},
        {"length in points", "<AreaRoot version='600.0'><BlockArea width='28.3465pt'"
                             " writing-mode='lr-tb'/><LineArea/></AreaRoot>",
         true},
        {"other producer and area number",
         "<!--producer B--><AreaRoot version='600.0'><BlockArea area-id='9' width='10mm'"
         " writing-mode='lr-tb'/><LineArea/></AreaRoot>",
         true},
        {"length off by 0.002 mm",
         "<AreaRoot version='600.0'><BlockArea width='10.002mm' writing-mode='lr-tb'/>"
         "<LineArea/></AreaRoot>",
         false},
        {"extra attribute",
         "<AreaRoot version='600.0'><BlockArea width='10mm' writing-mode='lr-tb' height='1pt'/>"
         "<LineArea/></AreaRoot>",
         false},
        {"changed keyword",
         "<AreaRoot version='600.0'><BlockArea width='10mm' writing-mode='rl-tb'/>"
         "<LineArea/></AreaRoot>",
         false},
        {"swapped elements",
         "<AreaRoot version='600.0'><LineArea/><BlockArea width='10mm' writing-mode='lr-tb'/>"
         "</AreaRoot>",
         false},
        {"missing element", "<AreaRoot version='600.0'><BlockArea width='10mm'"
                            " writing-mode='lr-tb'/></AreaRoot>",
         false},
    };
    for (const Case& c : cases) {
        // An empty string means that the texts match; otherwise it describes the difference, which
        // is printed with the case name on failure.
        const std::string diff = AreaTreeGolden::compareTexts(base, c.actual);
        EXPECT_EQ(diff.empty(), c.same) << c.name << ": " << diff;
    }
    // The first difference names the element path, the attribute and both
    // values.
    EXPECT_EQ(AreaTreeGolden::compareTexts(base, cases[5].actual),
              "/AreaRoot[1]/BlockArea[1]: attribute writing-mode: expected \"lr-tb\", actual "
              "\"rl-tb\"");
    // A golden file that does not exist must count as a mismatch rather than a pass. The check is
    // left out while golden files are being updated.
    if (!AreaTreeGolden::updating()) {
        EXPECT_FALSE(AreaTreeGolden::matches(kGoldenDir + "/no-such-file.xml", base));
    }
}

TEST(AreaFileTest, DamagedFilesGiveErrorsNotCrashes)
{
    // The values are wrong but the XML is well formed: lengths and numbers that do not parse, a
    // bad colour, names that end in a dot, a negative level. Such input must still give a root and
    // a saveable tree; what the bad values turn into is not checked.
    for (const char* text : {
             "<AreaRoot xmlns='http://www.corvane.example/loomset/ns/area-tree' version='600'>"
             "<BlockArea clip.left='x' padding-before.conditionality='retain'"
             " padding-before='3pt' color='#zz' document-information.='' clip.=''/></AreaRoot>",
             "<AreaRoot xmlns='http://www.corvane.example/loomset/ns/area-tree' version='600'>"
             "<TableCellArea border-before-style='solid' border-before-width='auto'"
             " number-columns-spanned='many'/><BidiOverrideArea bidi-level='-4'/></AreaRoot>",
         }) {
        KwPtr<AreaTree> tree = loadText(text);
        ASSERT_NE(tree->getAreaRoot(), nullptr);
        const std::string saved = saveText(*tree);
        EXPECT_FALSE(saved.empty());
    }
    // Text that breaks off inside a tag is not well-formed XML, and here loading must throw
    // instead of returning a partial tree.
    EXPECT_THROW(loadText("<AreaRoot"), KwError);
}

} // namespace

namespace {

TEST(LayoutFontsTest, ConfigurationNamesTheFixtureFonts)
{
    std::ifstream in(LayoutFonts::fontConfigPath());
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function named text.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search text has an opening quote but no closing one, so a path that goes on below the
    // fonts folder matches too.
    EXPECT_NE(text.find(std::string("path=\"") + LayoutFonts::fontsFolder()), std::string::npos)
        << text;
    // Opening each file is the test for its presence; the failure message names the one that could
    // not be opened.
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                          "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                          "LICENSE"})
        EXPECT_TRUE(std::ifstream(std::string(LayoutFonts::fontsFolder()) + "/" + f).good()) << f;
}

} // namespace

namespace {

TEST(AreaFileTest, WritesThePropertiesOfTheSetUpObject)
{
    // The properties under test are set in the document, not on an area: font size, colour and id
    // should be written, keep-together and padding-before should not.
    FOLoaded doc{foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='A'><fo:region-body/>"
        "</fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference='A'><fo:flow flow-name='xsl-region-body'>"
        "<fo:block font-size='14pt' color='red' keep-together='always' id='b1'"
        " padding-before='3pt'>x</fo:block>"
        "</fo:flow></fo:page-sequence>")};
    FObject* block = findFO(doc.root(), "block");
    ASSERT_NE(block, nullptr);
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), nullptr);
    tree->appendChild(root.get());
    // Passing the block here ties the area to its formatting object, the source of the properties
    // in the saved text. No trait or flag is set on the area itself, so the padding flag stays
    // off.
    KwPtr<Area> area = tree->createArea(KwName(KN_BlockArea), block);
    root->appendChild(area.get());
    std::ostringstream out;
    tree->save(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("font-size=\"14pt\""), std::string::npos) << text;
    EXPECT_NE(text.find("color=\"red\""), std::string::npos) << text;
    EXPECT_NE(text.find("id=\"b1\""), std::string::npos) << text;
    // Layout properties do not travel; padding only with the padding flag.
    EXPECT_EQ(text.find("keep-together"), std::string::npos) << text;
    EXPECT_EQ(text.find("padding-before"), std::string::npos) << text;
}

} // namespace
