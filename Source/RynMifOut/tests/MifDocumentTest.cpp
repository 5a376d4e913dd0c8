// The document tree, its numbering and navigation, the document element's
// file, and the writer class with its area steps.

#include "MifDocument.h"
#include "MifElementFactory.h"
#include "MifElementMiffile.h"
#include "MifElementsTable.h"
#include "MifElementsText.h"
#include "MifGrammar.h"
#include "MifTestText.h"
#include "TestOutput.h"

#include <RynMifOut/RynMifOut.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RynMifOut;
using namespace KwCommonNS;
using MifTest::linesOf;
using MifTest::written;
using RynEngine::Area;

KwPtr<MifDocument> newDocument() { return KwPtr<MifDocument>(new MifDocument()); }

// Works for elements that hold the Unique statement themselves, such as pages and markers. For
// graphic objects the tests read the number from the generic object instead.
int32_t uniqueOf(const MifElement& e) { return e.getStatements().findStatement(MN_Unique).getValue().getIntegerValue(); }

// One counter in the document gives out the Unique numbers in creation order, starting at 163841.
// IDs are counted separately and go to graphic objects: the page and the marker use up a Unique
// number but no ID, so the rectangle has ID 1 and the text frame ID 2.
TEST(MifDocumentTest, UniqueNumbersAndIdsInCreationOrder)
{
    // The second round repeats the same numbers with a new document, which shows that the counters
    // belong to the document and are not shared by the process.
    for (int round = 0; round < 2; ++round) {
        KwPtr<MifDocument> doc = newDocument();
        KwPtr<MifElement> page = createMifElement(doc.get(), MN_Page);
        KwPtr<MifElement> rect = createMifElement(doc.get(), MN_Rectangle);
        KwPtr<MifElement> marker = createMifElement(doc.get(), MN_Marker);
        KwPtr<MifElement> frame = createMifElement(doc.get(), MN_TextRect);
        EXPECT_EQ(uniqueOf(*page), 163841);
        auto* r = kw_cast<MifElementGraphicObject>(rect.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getGenericObject().getId(), 1);
        EXPECT_EQ(r->getGenericObject().getUnique(), 163842);
        // The order key of a graphic object is its ID, and pages sort their content by it.
        EXPECT_EQ(r->getOrderKey(), 1);
        EXPECT_EQ(uniqueOf(*marker), 163843);
        EXPECT_EQ(kw_cast<MifElementGraphicObject>(frame.get())->getGenericObject().getId(), 2);
        EXPECT_EQ(kw_cast<MifElementGraphicObject>(frame.get())->getGenericObject().getUnique(), 163844);
    }
}

// Pins the class that the factory picks for each name. Names without a class of their own, such as
// Group and Color, give a plain MifElement whose name is 0, so the asked name is not kept there.
// The container names share one class and do keep theirs.
TEST(MifDocumentTest, FactoryClassesByName)
{
    KwPtr<MifDocument> doc = newDocument();
    struct Case {
        MifNameId name;
        const char* type;
        MifNameId elementName;
    };
    const Case cases[] = {
        { MN_Cell, "MifElementCell", MN_Cell },
        { MN_ContainerCell, "MifElementContainer", MN_ContainerCell },
        { MN_ContainerTextRect, "MifElementContainer", MN_ContainerTextRect },
        { MN_FNote, "MifElementFNote", MN_FNote },
        { MN_Font, "MifElementFont", MN_Font },
        { MN_ImportObject, "MifElementImportObject", MN_ImportObject },
        { MN_MIFFile, "MifElementMiffile", MN_MIFFile },
        { MN_Marker, "MifElementMarker", MN_Marker },
        { MN_Notes, "MifElementNotes", MN_Notes },
        { MN_Page, "MifElementPage", MN_Page },
        { MN_Para, "MifElementPara", MN_Para },
        { MN_ParaLine, "MifElementParaLine", MN_ParaLine },
        { MN_PolyLine, "MifElementPolyLine", MN_PolyLine },
        { MN_Rectangle, "MifElementRectangle", MN_Rectangle },
        { MN_RoundRect, "MifElementRoundRect", MN_RoundRect },
        { MN_Row, "MifElementRow", MN_Row },
        { MN_String, "MifElementString", MN_String },
        { MN_Tbl, "MifElementTbl", MN_Tbl },
        { MN_TblBody, "MifElementTblBody", MN_TblBody },
        { MN_TblH, "MifElementTblH", MN_TblH },
        { MN_TblF, "MifElementTblF", MN_TblF },
        { MN_TblCatalog, "MifElementTblCatalog", MN_TblCatalog },
        { MN_TblColumn, "MifElementTblColumn", MN_TblColumn },
        { MN_TblColumnBody, "MifElementTblColumnBody", MN_TblColumnBody },
        { MN_TblColumnH, "MifElementTblColumnH", MN_TblColumnH },
        { MN_TblColumnF, "MifElementTblColumnF", MN_TblColumnF },
        { MN_TblFormat, "MifElementTblFormat", MN_TblFormat },
        { MN_TblTitle, "MifElementTblTitle", MN_TblTitle },
        { MN_Tbls, "MifElementTbls", MN_Tbls },
        { MN_TextFlow, "MifElementTextFlow", MN_TextFlow },
        { MN_TextRect, "MifElementTextRect", MN_TextRect },
        { MN_Group, "MifElement", 0 },
        { MN_Color, "MifElement", 0 },
    };
    // The class is compared by its type name, and the local name must be the one that belongs to
    // the element's own name, which is 0 for the plain elements.
    for (const Case& c : cases) {
        KwPtr<MifElement> e = createMifElement(doc.get(), c.name);
        ASSERT_NE(e, nullptr) << c.type;
        EXPECT_STREQ(e->getTypeName(), c.type);
        EXPECT_EQ(e->getName(), c.elementName) << c.type;
        EXPECT_EQ(e->getLocalName(), getMifKwName(c.elementName)) << c.type;
        EXPECT_TRUE(e->isA(MifElement::getStaticTypeID())) << c.type;
        EXPECT_EQ(e->getMifDocument(), doc.get());
    }
    // The intermediate base classes must answer isA too, because callers cast to them, as the
    // numbering test does with MifElementGraphicObject.
    EXPECT_TRUE(createMifElement(doc.get(), MN_Rectangle)->isA(MifElementGraphicObject::getStaticTypeID()));
    EXPECT_TRUE(createMifElement(doc.get(), MN_TblColumnF)->isA(MifElementTblColumnBase::getStaticTypeID()));
    EXPECT_TRUE(createMifElement(doc.get(), MN_String)->isA(MifElementParaLineSub::getStaticTypeID()));
    // Without a document the factory gives null and does not fail.
    EXPECT_EQ(createMifElement(nullptr, MN_Page), nullptr);
    EXPECT_EQ(MifDocument::getStaticTypeID(), 0x73CA1B46u);

    // The fixed children of the constructors.
    const auto childNames = [&](MifNameId name) {
        // Holds the element for as long as its children are walked. Each child name is followed by
        // a space, so an element without children gives an empty string, as Row does.
        KwPtr<MifElement> e = createMifElement(doc.get(), name);
        std::string out;
        for (const MifElement* c = firstChildElement(e.get()); c; c = nextSiblingElement(c))
            out += std::string(getMifNameBytes(c->getName())) + " ";
        return out;
    };
    EXPECT_EQ(childNames(MN_TextFlow), "ContainerNotes ContainerPara ");
    EXPECT_EQ(childNames(MN_Page), "ContainerGraphicObject ContainerTextRect ContainerImportObject ");
    EXPECT_EQ(childNames(MN_Para), "ContainerParaLine ");
    EXPECT_EQ(childNames(MN_TblFormat), "ContainerTblColumn ");
    EXPECT_EQ(childNames(MN_TblBody), "ContainerConditional ContainerCell ");
    EXPECT_EQ(childNames(MN_TblTitle), "ContainerNotes ContainerPara ");
    EXPECT_EQ(childNames(MN_Row), "");
}

// The navigation helpers step over text, comments and elements of other kinds, so a parent that
// holds only such nodes counts as empty. They also take a null parent and give null.
TEST(MifDocumentTest, NavigationSeesOnlyMifElements)
{
    KwPtr<MifDocument> doc = newDocument();
    KwPtr<MifElement> parent = createMifElement(doc.get(), MN_ContainerPara);
    parent->appendChild(doc->createTextNode(u"text").get());
    parent->appendChild(doc->createComment(u"note").get());
    EXPECT_EQ(firstChildElement(parent.get()), nullptr);
    EXPECT_EQ(lastChildElement(parent.get()), nullptr);
    EXPECT_EQ(findChildElement(parent.get(), MN_Para), nullptr);
    EXPECT_EQ(firstChildElement(nullptr), nullptr);

    // From here the children are text, comment, Para, text, foreign element, Notes, Para, text.
    // The foreign nodes sit at both ends and between the elements, so first, last and next each
    // have something to skip.
    MifElement* para = appendMifElement(parent.get(), MN_Para);
    parent->appendChild(doc->createTextNode(u"between").get());
    parent->appendChild(doc->createElement(KwName("foreign")).get());
    MifElement* notes = appendMifElement(parent.get(), MN_Notes);
    MifElement* second = appendMifElement(parent.get(), MN_Para);
    parent->appendChild(doc->createTextNode(u"after").get());
    EXPECT_EQ(firstChildElement(parent.get()), para);
    EXPECT_EQ(lastChildElement(parent.get()), second);
    EXPECT_EQ(nextSiblingElement(para), notes);
    EXPECT_EQ(nextSiblingElement(second), nullptr);
    // The search starts after the given element, so a Para finds the next Para and not itself.
    EXPECT_EQ(findSiblingElement(para, MN_Para), second);
    EXPECT_EQ(findChildElement(parent.get(), MN_Para), para);
    EXPECT_EQ(findChildElement(parent.get(), MN_Notes), notes);
    EXPECT_EQ(findChildElement(parent.get(), MN_Page), nullptr);
}

TEST(MifDocumentTest, UnfilledPageAndContainers)
{
    KwPtr<MifDocument> doc = newDocument();
    KwPtr<MifElement> page = createMifElement(doc.get(), MN_Page);
    // The page already has its three containers, but they are empty and leave no trace in the
    // output. An unset page tag is written as an empty quoted string.
    EXPECT_EQ(linesOf(written([&](MifWriter& w) { page->write(w); })),
              (std::vector<std::string>{ "<Page ", "<Unique 163841>", "<PageType BodyPage>", "<PageTag `'>",
                                         "<PageAngle 0.0>", "<PageBackground Default>", "> # end of Page" }));
    // Frames and imported objects come out by ID, graphic objects first.
    auto* p = kw_cast<MifElementPage>(page.get());
    // The objects get the IDs 1 and 2 for the first two frames, 3 for the imported object, 4 for
    // the third frame and 5 for the rectangle. The rectangle still comes first, as graphic objects
    // go ahead of the rest. The others are merged by ID across their two containers, so the
    // imported object lands between frames 2 and 4.
    appendMifElement(p->getTextRects(), MN_TextRect);
    appendMifElement(p->getTextRects(), MN_TextRect);
    appendMifElement(p->getImportObjects(), MN_ImportObject);
    appendMifElement(p->getTextRects(), MN_TextRect);
    appendMifElement(p->getGraphicObjects(), MN_Rectangle);
    // Keeps only the lines that open one of the three kinds of object, so that their statements do
    // not matter here.
    std::vector<std::string> order;
    for (const std::string& l : linesOf(written([&](MifWriter& w) { page->write(w); })))
        if (l == "<TextRect " || l == "<ImportObject " || l == "<Rectangle ")
            order.push_back(l);
    EXPECT_EQ(order, (std::vector<std::string>{ "<Rectangle ", "<TextRect ", "<TextRect ", "<ImportObject ",
                                                "<TextRect " }));
}

TEST(MifDocumentTest, MemoryFailureRaisesItsError)
{
    MifError errors;
    try {
        // This number makes add throw instead of collecting the error, so the next line is reached
        // only when that fails.
        errors.add(3);
        ADD_FAILURE() << "not thrown";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 16411);
        EXPECT_EQ(e.getRawMessage(), u"Lack of memory.");
        EXPECT_EQ(e.getLineNumber(), -1);
    }
    // The error went out as an exception and must not be in the list as well.
    EXPECT_TRUE(errors.getErrors().empty());
}

// Reads in binary mode, so line ends are compared as they are. A file that cannot be opened gives
// an empty string, and the comparison then fails.
std::string expectedFile(const char* name)
{
    std::ifstream in(std::string(OYL_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string saved(RynMifOut::RynMifOut& writer)
{
    std::ostringstream out;
    writer.saveDocument(out);
    return out.str();
}

// Checks the smallest document against a stored file, then that saving and the calls without
// content leave it alone. At the end the same writer is opened again with other settings.
TEST(MifDocumentTest, PagelessDocument)
{
    RynMifOut::RynMifOut writer;
    // Saving before a document is open writes nothing.
    EXPECT_EQ(saved(writer), "");
    writer.openDocument(nullptr, u"file:///tmp/out.mif", MIF_LAYOUT_BLOCK, KW_UNIT_IN, KW_UNIT_PT,
                        MIF_IMAGE_EMBED);
    const std::string file = saved(writer);
    EXPECT_EQ(MifGrammar::checkFile(file), "");
    if (file != expectedFile("pageless.mif")) {
        // Keeps the actual output, so that it can be compared with the stored file or taken as the
        // new one.
        std::ofstream(testOutputDir() / "pageless.mif", std::ios::binary) << file;
        ADD_FAILURE() << "pageless.mif differs; the actual file is in " << testOutputDir();
    }
    // Saving changes nothing.
    EXPECT_EQ(saved(writer), file);

    // The empty operations change nothing either.
    writer.abortDocument();
    writer.endPage();
    writer.saveDevice();
    writer.restoreDevice();
    writer.startPage(nullptr);
    writer.drawTextArea(nullptr);
    writer.putCellInfo(nullptr);
    writer.setColInfo(nullptr);
    writer.setGrahicArea(nullptr);
    writer.initTable(true);
    writer.setColumnCount(3);
    // The mode of a document is set when it is opened: this call comes later and the saved file
    // stays the same.
    writer.setMifMode(MIF_LAYOUT_TEXT);
    writer.translate(1, 0, 0, 1, 5, 5);
    writer.putRowInfo(1, 2);
    writer.putTableInfo(nullptr, 1, 2, 3, 4);
    writer.image(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(saved(writer), file);

    // The caller's units, character units and mode reach the file.
    writer.openDocument(nullptr, u"out.mif", MIF_LAYOUT_TEXT, KW_UNIT_MM, KW_UNIT_Q, MIF_IMAGE_LINK);
    // Opening again replaced the first document. The mode stands in the first line, followed by
    // the two unit statements: millimetres give Umm and Q gives CUQ.
    const std::vector<std::string> lines = linesOf(saved(writer));
    EXPECT_NE(lines[0].find(", TEXT mode "), std::string::npos);
    EXPECT_EQ(lines[1], "<Units Umm>");
    EXPECT_EQ(lines[2], "<CharUnits CUQ>");
}

// A document element made by the factory alone, without openDocument, falls back to Block mode,
// inches and points.
TEST(MifDocumentTest, DocumentElementWithoutSettings)
{
    KwPtr<MifDocument> doc = newDocument();
    KwPtr<MifElement> e = createMifElement(doc.get(), MN_MIFFile);
    const std::vector<std::string> lines = linesOf(written([&](MifWriter& w) { e->write(w); }));
    EXPECT_NE(lines[0].find(", Block mode "), std::string::npos);
    EXPECT_EQ(lines[1], "<Units Uin>");
    EXPECT_EQ(lines[2], "<CharUnits CUpt>");
    EXPECT_EQ(lines.back(), "# End of MIFFile");
}

// An area tree read from a file, and its walk: entry before the children,
// exit after them.
struct Walk {
    // The root below points into this formatter's area tree, so the formatter is held here for as
    // long as the walk is used.
    KwPtr<RynEngine::Formatter> formatter
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    Area* root = nullptr;

    // Wraps the given areas in a root element and loads them, so a test needs to spell out only
    // the areas it is about.
    explicit Walk(const std::string& areas)
    {
        std::istringstream in("<AreaRoot xmlns='http://www.corvane.example/loomset/ns/area-tree' version='600'>"
                              + areas + "</AreaRoot>");
        formatter->getAreaTree()->load(&in, u"walk");
        root = formatter->getAreaTree()->getAreaRoot();
    }

    // Every area below the root; the callback sees each entry and exit.
    void run(RynMifOut::RynMifOut& writer, const std::function<void(const Area*, bool)>& step = {}) const
    {
        // Starts with the root's children: the root itself is never handed to the writer.
        for (Area* a = root->getFirstChildArea(); a; a = a->getNextSiblingArea())
            visit(writer, a, step);
    }

    Area* byId(const char* id) const
    {
        // Goes through the whole subtree and returns the first match, or null. A node must be
        // known to be an area before the cast.
        for (KwNode* n = root; n; n = n->getNextInSubtree(root))
            if (n->isArea() && static_cast<Area*>(n)->getID() == KwName(id))
                return static_cast<Area*>(n);
        return nullptr;
    }

private:
    static void visit(RynMifOut::RynMifOut& writer, const Area* a,
                      const std::function<void(const Area*, bool)>& step)
    {
        // The writer is told first and the callback second, both on entry and on exit, so the
        // callback sees the state that the area has just produced.
        writer.setAreaInfo(a);
        if (step)
            step(a, true);
        for (const Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea())
            visit(writer, c, step);
        writer.setAreaEndInfo(a);
        if (step)
            step(a, false);
    }
};

// Needs an open document, whose first child is the document element. The reference belongs to that
// document, so it must be fetched again after the writer opens another one.
MifElementMiffile& documentElement(const RynMifOut::RynMifOut& writer)
{
    return *kw_cast<MifElementMiffile>(writer.getDocument()->getFirstChild());
}

TEST(MifDocumentTest, ContextStackFollowsTheSpecialAreas)
{
    // The block "inside" comes after the absolute viewport in the same cell, so its stack shows
    // that the viewport has been taken off again. The caption stands outside the table and so has
    // no TableArea below it.
    const Walk walk("<PageViewportArea><TableArea id='t'><TableRowArea><TableCellArea>"
                    "<AbsoluteViewportArea id='a'><BlockArea id='b'/></AbsoluteViewportArea>"
                    "<BlockArea id='inside'/></TableCellArea></TableRowArea></TableArea>"
                    "<TableCaptionArea id='c'/></PageViewportArea>");
    RynMifOut::RynMifOut writer;
    writer.openDocument(nullptr, u"out.mif", MIF_LAYOUT_BLOCK, KW_UNIT_PT, KW_UNIT_PT, MIF_IMAGE_EMBED);
    std::vector<std::string> seen;
    walk.run(writer, [&](const Area* a, bool entry) {
        // Only entries of areas with an ID are recorded. The page viewport, the row and the cell
        // have none, and the stacks below show that they push nothing either.
        if (!entry || a->getID().isEmpty())
            return;
        std::string stack;
        // Joins the kinds from the bottom to the top. The bottom entry is 0, which is no name, and
        // is printed as "0".
        for (int32_t kind : documentElement(writer).getContextStack())
            stack += (stack.empty() ? "" : " ") + (kind ? KwName::fromRaw(kind).toUTF8() : std::string("0"));
        seen.push_back(a->getID().toUTF8() + ": " + stack);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "t: 0 TableArea",
                        // Inside a table an absolute viewport is on top.
                        "a: 0 TableArea AbsoluteViewportArea",
                        "b: 0 TableArea AbsoluteViewportArea",
                        "inside: 0 TableArea",
                        "c: 0 TableCaptionArea",
                    }));
    // Entries and exits balance over the walk, so only the bottom 0 is left.
    EXPECT_EQ(documentElement(writer).getContextStack(), std::deque<int32_t>{ 0 });
    EXPECT_EQ(documentElement(writer).getTablesManager().getTableCount(), 1);

    // An exit while another kind is on top leaves the stack as it is.
    writer.setAreaInfo(walk.byId("t"));
    writer.setAreaInfo(walk.byId("a"));
    // The absolute viewport is on top, so this exit of the table does not match and is ignored.
    // The table's entry is still there for its own exit later.
    writer.setAreaEndInfo(walk.byId("t"));
    EXPECT_EQ(documentElement(writer).getContextStack(),
              (std::deque<int32_t>{ 0, KN_TableArea, KN_AbsoluteViewportArea }));
    // The bottom entry stays.
    writer.setAreaEndInfo(walk.byId("a"));
    // This exit takes the table off, and the one after it finds only the bottom 0, which is kept.
    writer.setAreaEndInfo(walk.byId("t"));
    writer.setAreaEndInfo(walk.byId("t"));
    EXPECT_EQ(documentElement(writer).getContextStack(), std::deque<int32_t>{ 0 });
    // The table was entered a second time by hand above, and each entry counts as a table. Exits
    // do not lower the count.
    EXPECT_EQ(documentElement(writer).getTablesManager().getTableCount(), 2);
}

TEST(MifDocumentTest, CopiesShareOneDocument)
{
    const Walk walk("<PageViewportArea><TableArea/></PageViewportArea>");
    // Held by pointer, so that the first writer can be destroyed while its copies live on.
    auto first = std::make_unique<RynMifOut::RynMifOut>();
    first->openDocument(nullptr, u"out.mif", MIF_LAYOUT_BLOCK, KW_UNIT_IN, KW_UNIT_PT, MIF_IMAGE_EMBED);
    RynMifOut::RynMifOut second(*first);
    RynMifOut::RynMifOut third;
    third = second;
    // Assigning a writer to itself must not let go of its document.
    third = third;
    // Only the first writer is driven. The table it adds is then seen through the third, since
    // copying shares the document and does not duplicate it.
    walk.run(*first);
    EXPECT_EQ(second.getDocument(), first->getDocument());
    EXPECT_EQ(documentElement(third).getTablesManager().getTableCount(), 1);
    MifElementMiffile& element = documentElement(third);
    // The catalogs point back to the document element that holds them, and the copies of the
    // writer must not disturb that.
    EXPECT_EQ(element.getColorCatalog().getDocumentElement(), &element);
    EXPECT_EQ(element.getRulingCatalog().getDocumentElement(), &element);
    // The skeleton under the document element.
    std::string skeleton;
    for (const MifElement* c = firstChildElement(&element); c; c = nextSiblingElement(c))
        skeleton += std::string(getMifNameBytes(c->getName())) + " ";
    EXPECT_EQ(skeleton, "Tbls ContainerPage ContainerTextFlow ");
    const std::string file = saved(*first);
    // The copies keep the document alive without the writer that opened it, and it still saves the
    // same text.
    first.reset();
    EXPECT_EQ(saved(second), file);
    // Makes sure the compared text holds the walked table and is not just an empty document.
    EXPECT_NE(file.find("<Tbl "), std::string::npos);
    // A new document leaves the copies with the old one.
    third.openDocument(nullptr, u"out.mif", MIF_LAYOUT_BLOCK, KW_UNIT_IN, KW_UNIT_PT, MIF_IMAGE_EMBED);
    // Opening gives the third writer a document of its own. The second one still saves the old
    // text unchanged.
    EXPECT_NE(third.getDocument(), second.getDocument());
    EXPECT_EQ(saved(second), file);
}

TEST(MifDocumentTest, CloseHandsTheErrorsOverOnce)
{
    KwPtr<RynEngine::Formatter> formatter
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    // Empties the formatter's list first, so that the codes read below can only come from the
    // writer.
    while (formatter->hasError())
        formatter->popError();
    RynMifOut::RynMifOut writer;
    // The formatter given here is the one that receives the document's errors on closing.
    writer.openDocument(formatter.get(), u"out.mif", MIF_LAYOUT_BLOCK, KW_UNIT_IN, KW_UNIT_PT,
                        MIF_IMAGE_EMBED);
    writer.getDocument()->getErrors().append(KwError(0x4201, u"first"));
    writer.getDocument()->getErrors().append(KwError(0x4202, u"second"));
    writer.closeDocument();
    std::vector<int32_t> codes;
    while (formatter->hasError())
        codes.push_back(formatter->popError().getErrorCode());
    // The errors arrive in the order in which they were recorded.
    EXPECT_EQ(codes, (std::vector<int32_t>{ 0x4201, 0x4202 }));
    // The first close has already handed the errors over, so closing again must not report them
    // twice.
    writer.closeDocument();
    EXPECT_FALSE(formatter->hasError());
}

} // namespace
