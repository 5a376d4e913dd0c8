/*
 * Exercises area trees from outside: making areas by name, saving and loading them, and the state
 * that one area carries. The fixture owns one tree; area() makes a parentless area in it, and
 * load() swaps in a fresh tree before parsing, so areas made earlier belong to a different tree
 * afterwards. Errors from loading are caught and handed back as values, which lets a table of
 * inputs be checked in a loop. The later tests work on areas directly: ids and clones, links
 * between continued areas, and flags with the writing mode.
 */
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Tables/TableAreas.h>

#include "RevisionBars/RevisionBarArea.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwTempFile.h>

#include <TestText.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace RynEngine;

namespace {

const char* AREA_NS = "http://www.corvane.example/loomset/ns/area-tree";

std::string str(const UnicodeString& u)
{
    return utf8(u);
}

std::string str(KwName n)
{
    return utf8(n.toString());
}

struct AreaTreeTest : ::testing::Test {
    KwPtr<AreaTree> tree{new AreaTree()};

    KwPtr<Area> area(KwNameEnum name) { return tree->createArea(KwName(name), nullptr); }

    // Loads markup through the stream form; the error thrown, or code 0.
    KwError load(const std::string& xml)
    {
        // A fresh tree for each call, so that an earlier input cannot satisfy a later check of
        // getAreaRoot(). After an error the fixture keeps the tree whose loading failed.
        tree = KwPtr<AreaTree>(new AreaTree());
        std::istringstream in(xml);
        try {
            // The name passed beside the stream is what the error messages quote, hence "in.xml"
            // in the expected texts below.
            tree->load(&in, u"in.xml");
        } catch (const KwError& e) {
            return e;
        }
        return KwError();
    }
};

TEST_F(AreaTreeTest, FactoryMakesEachOfTheClassesByName)
{
    int made = 0;
// The included table expands this body once for each of its entries. An entry whose Made is false
// is skipped at run time but still compiled, so it needs a KN_ constant too. Base and
// AreaClassName go unused here.
#define AREA_CLASS(Class, Base, Id, AreaClassName, Made)                                      \
    if (Made) {                                                                               \
        ++made;                                                                               \
        KwPtr<Area> a = tree->createArea(KwName(KN_##Class), nullptr);                        \
        EXPECT_EQ(a->getTypeID(), Id) << #Class;                                              \
        EXPECT_EQ(a->getLocalName(), KN_##Class) << #Class;                                   \
        EXPECT_EQ(a->getOwnerDocument(), tree.get());                                         \
        EXPECT_EQ(a->getParentNode(), nullptr);                                               \
    }
#include <RynEngine/AreaTree/AreaClasses.def>
#undef AREA_CLASS
    // Guards against entries that drop out of the table or lose their Made flag, which the loop
    // body alone would pass over in silence. Adding a class that is made by name means raising
    // this number.
    EXPECT_EQ(made, 65);
}

TEST_F(AreaTreeTest, UnknownNamesKeepTheirNameAndSaveBack)
{
    // Area is a C++ type as well, yet as an element name it gives an UnknownArea like an invented
    // one. The name survives on the area while getAreaClass() answers KN_none.
    for (const char* name : {"FloatReferenceArea", "BarReferenceArea", "Area", "NormalArea",
                             "WhateverArea"}) {
        KwPtr<Area> a = tree->createArea(KwName(name), nullptr);
        EXPECT_EQ(a->getTypeID(), UnknownArea::getStaticTypeID()) << name;
        EXPECT_EQ(str(a->getLocalName()), name);
        EXPECT_EQ(a->getAreaClass(), KN_none);
    }
    // Saved and read back: the unknown element keeps its name, revision bars
    // and column rules read back as themselves.
    KwPtr<Area> root = area(KN_AreaRoot);
    // Loading refuses a root without a supported version, so the saved tree needs this attribute
    // to be readable again.
    root->setAttribute(KwName(KN_version), KwValue(UnicodeString(u"600.0"), KW_UNIT_NONE));
    tree->appendChild(root.get());
    // The temporary pointer is gone at the end of the statement; from then on the parent keeps the
    // child alive.
    root->appendChild(tree->createArea(KwName("FloatReferenceArea"), nullptr).get());
    root->appendChild(area(KN_RevisionbarArea).get());
    root->appendChild(area(KN_ColumnruleArea).get());
    KwTempFile file;
    file.setFileName(nullptr, "areatree", ".xml");
    tree->save(UnicodeString::fromUTF8(file.getFileName()));
    std::ifstream in(file.getFileName());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FloatReferenceArea"), std::string::npos) << text;
    EXPECT_NE(text.find(str(Formatter::getGenerator())), std::string::npos) << text;

    // A second tree does the reading, so what is found below can only come from the file. The
    // children are then walked in the order they were appended.
    KwPtr<AreaTree> back(new AreaTree());
    back->load(UnicodeString::fromUTF8(file.getFileName()));
    Area* r = back->getAreaRoot();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isA(AreaRoot::getStaticTypeID()));
    Area* c = r->getFirstChildArea();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isA(UnknownArea::getStaticTypeID()));
    EXPECT_EQ(str(c->getLocalName()), "FloatReferenceArea");
    c = c->getNextSiblingArea();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTypeID(), RevisionbarArea::getStaticTypeID());
    c = c->getNextSiblingArea();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTypeID(), ColumnruleArea::getStaticTypeID());
}

TEST_F(AreaTreeTest, ForeignNamespacesGivePlainElements)
{
    // The namespace decides, not the local name: BlockArea under urn:other is no area, under the
    // area-tree namespace it is a BlockArea. Neither element is appended, so the tree still has no
    // root.
    KwPtr<KwElement> e = tree->createElementNS(KwName("urn:other"), KwName("BlockArea"),
                                               KwName("BlockArea"));
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->isArea());
    KwPtr<KwElement> a = tree->createElementNS(KwName(KN_ns_area_tree), KwName("BlockArea"),
                                               KwName("BlockArea"));
    EXPECT_TRUE(a->isA(BlockArea::getStaticTypeID()));
    EXPECT_EQ(tree->getAreaRoot(), nullptr);
    EXPECT_EQ(tree->createBidiOverride(), nullptr);
}

TEST_F(AreaTreeTest, LoadChecksRootAndVersion)
{
    struct Case {
        const char* rootTag; // the root's start tag
        int32_t code;
        const char* message;
    };
    const std::string ns = std::string(" xmlns=\"") + AREA_NS + "\"";
    // The version is compared as a number and must be exactly 600: "600" and "600.0" pass,
    // "600.0001" does not. The message quotes the attribute as written, and a missing attribute
    // reads like an empty one.
    const Case cases[] = {
        {"<AreaRoot version=\"600\"", 0, ""},
        {"<AreaRoot version=\"600.0\"", 0, ""},
        {"<AreaRoot version=\"600.5\"", 0x3804, "Unsupported AreaTree version '600.5':\nin.xml"},
        {"<AreaRoot version=\"599.99\"", 0x3804, "Unsupported AreaTree version '599.99':\nin.xml"},
        {"<AreaRoot version=\"600.0001\"", 0x3804,
         "Unsupported AreaTree version '600.0001':\nin.xml"},
        {"<AreaRoot version=\"6.0\"", 0x3804, "Unsupported AreaTree version '6.0':\nin.xml"},
        {"<AreaRoot version=\"\"", 0x3804, "Unsupported AreaTree version '':\nin.xml"},
        {"<AreaRoot", 0x3804, "Unsupported AreaTree version '':\nin.xml"},
        {"<AreaRoot version=\"abc\"", 0x3804, "Unsupported AreaTree version 'abc':\nin.xml"},
        // Any area class may stand at the root.
        {"<PageViewportArea version=\"600\"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootTag);
        std::string tag(c.rootTag);
        // The end tag needs the bare name. In "<AreaRoot version=..." the first space is at index
        // 9, so 8 characters from index 1 give "AreaRoot"; a tag without a space is taken to its
        // end.
        std::string name = tag.substr(1, tag.find(' ') == std::string::npos ? std::string::npos
                                                                              : tag.find(' ') - 1);
        // The tags in the table stop short of their closing bracket so that the namespace can be
        // added here. The BlockArea child is what the first-child check looks for.
        KwError e = load(tag + ns + "><BlockArea/></" + name + ">");
        EXPECT_EQ(e.getErrorCode(), c.code);
        EXPECT_EQ(str(e.getRawMessage()), c.message);
        // The input's name appears in the message only; the error's source and URI fields stay
        // empty.
        if (c.code) {
            EXPECT_EQ(e.getSource(), UnicodeString());
            EXPECT_EQ(e.getUri(), UnicodeString());
        } else {
            ASSERT_NE(tree->getAreaRoot(), nullptr);
            EXPECT_NE(tree->getAreaRoot()->getFirstChildArea(), nullptr);
        }
    }
    // No area at the root: a foreign namespace, or none at all.
    for (const char* xml : {"<AreaRoot version=\"600\" xmlns=\"urn:other\"/>",
                            "<AreaRoot version=\"600\"/>"}) {
        // The version is right in both inputs, so code 0x3803 comes from the namespace alone.
        KwError e = load(xml);
        EXPECT_EQ(e.getErrorCode(), 0x3803) << xml;
        EXPECT_EQ(str(e.getRawMessage()), "No AreaTree:\nin.xml");
    }
    // Input without any element is the parser's error, passed through.
    for (const char* xml : {"", "<?xml version=\"1.0\"?>"})
        EXPECT_EQ(load(xml).getErrorCode(), KWERR_XML_SYNTAX) << xml;
    // The path form names the path.
    KwTempFile file;
    file.setFileName(nullptr, "foreign", ".xml");
    {
        // The inner scope closes the stream, which writes the file out before the tree opens it.
        std::ofstream out(file.getFileName());
        out << "<root xmlns=\"urn:other\"/>";
    }
    KwPtr<AreaTree> t(new AreaTree());
    try {
        t->load(UnicodeString::fromUTF8(file.getFileName()));
        // Without this line a load that returned normally would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x3803);
        EXPECT_EQ(str(e.getRawMessage()), "No AreaTree:\n" + file.getFileName());
    }
}

// --- The area base ------------------------------------------------------------

TEST_F(AreaTreeTest, FreshAreasIdsAndClones)
{
    KwPtr<Area> a = area(KN_BlockArea);
    KwPtr<Area> b = area(KN_LineArea);
    for (const RyLengthRange& r : {a->getBPDimRange(), a->getIPDimRange()}) {
        EXPECT_TRUE(r.getLength().isAuto());
        EXPECT_TRUE(r.getMinimum().isAuto());
        EXPECT_TRUE(r.getOptimum().isAuto());
        EXPECT_TRUE(r.getMaximum().isAuto());
    }
    EXPECT_TRUE(a->isFinished());
    EXPECT_TRUE(a->isFirst());
    EXPECT_TRUE(a->isLast());
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(a->getGeneratedBy(), nullptr);
    // Ids are handed out one after another as areas are made, so the two areas created back to
    // back differ by one.
    EXPECT_EQ(b->getAreaId(), a->getAreaId() + 1);
    // Made without the tree, this area has no document to number it and keeps the id -1. The last
    // check of the test uses it again.
    KwPtr<Area> loose(new (nullptr) BlockArea(nullptr));
    EXPECT_EQ(loose->getAreaId(), -1);

    // A clone: same class, generating object and dimensions, flag2 with the
    // clone bit, a new id, no continuation links; the source records it.
    KwPtr<TableViewportArea> v(area(KN_TableViewportArea));
    // Set before begin(), so that it is in place when the area opens; the clone is asked below for
    // both the trait and isBorderSeparate().
    v->setTrait(FPName(KN_border_collapse), KwValue(KN_separate));
    v->begin();
    v->setBPDim(KwLength(20));
    v->setIPDimRange(RyLengthRange(KwLength(1), KwLength(2), KwLength(3)));
    v->setFlag2(AreaFlag2::BORDER_BOX, true);
    // The continuation link and the selection are set on the source just to show that the clone
    // takes over neither.
    v->setNextContinued(a.get());
    v->selectArea(true);
    KwPtr<Area> child = area(KN_BlockArea);
    v->appendChild(child.get());
    KwPtr<Area> c = v->clone(true);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getTypeID(), TableViewportArea::getStaticTypeID());
    EXPECT_TRUE(c->getFlag2(AreaFlag2::CLONED));
    EXPECT_TRUE(c->getFlag2(AreaFlag2::BORDER_BOX));
    EXPECT_FALSE(v->getFlag2(AreaFlag2::CLONED));
    EXPECT_EQ(c->getBPDim().getValue(), 20.0f);
    EXPECT_EQ(c->getIPDimRange(), v->getIPDimRange());
    // The child was the last area made before the clone, so a greater id proves that the clone got
    // a new one and did not copy its source's.
    EXPECT_GT(c->getAreaId(), child->getAreaId());
    EXPECT_EQ(c->getNextContinued(), nullptr);
    EXPECT_TRUE(c->isLast());
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(c->getLastClone(), nullptr);
    EXPECT_EQ(v->getLastClone(), c.get());
    EXPECT_TRUE(c->isBorderSeparate()); // the class's own field is copied
    ASSERT_NE(c->getFirstChildArea(), nullptr);
    EXPECT_TRUE(c->getFirstChildArea()->getFlag2(AreaFlag2::CLONED));
    EXPECT_EQ(c->getTrait(FPName(KN_border_collapse)).getNameValue(), KN_separate);
    // cloneNode is the clone.
    KwPtr<KwNode> n = v->cloneNode(false);
    EXPECT_TRUE(n->isA(TableViewportArea::getStaticTypeID()));
    // The source remembers one clone, the latest: this shallow copy has replaced the deep one
    // recorded above.
    EXPECT_EQ(v->getLastClone(), n.get());
    // Without an owner document nothing can be copied.
    EXPECT_FALSE(loose->clone(true));
}

TEST_F(AreaTreeTest, ContinuationChains)
{
    KwPtr<Area> a = area(KN_BlockArea), b = area(KN_BlockArea), c = area(KN_BlockArea);
    // Each link is set from both sides by hand. The next link is what makes isLast() false, the
    // previous link what makes isFirst() false.
    a->setNextContinued(b.get());
    b->setPreviousContinued(a.get());
    b->setNextContinued(c.get());
    c->setPreviousContinued(b.get());
    EXPECT_TRUE(a->isFirst());
    EXPECT_FALSE(a->isLast());
    EXPECT_FALSE(b->isFirst());
    EXPECT_FALSE(b->isLast());
    EXPECT_EQ(c->getFirstContinued(), a.get());
    EXPECT_EQ(a->getLastContinued(), c.get());
    EXPECT_EQ(b->getFirstContinued(), a.get());
    // The flag alone does not walk: a continuation bit without a link
    // stops at the area.
    KwPtr<Area> d = area(KN_BlockArea);
    // isFirst() answers from the flag, getFirstContinued() from the link, so the two can disagree
    // as they do here.
    d->setFlag(AreaFlag::CONTINUES, true);
    EXPECT_FALSE(d->isFirst());
    EXPECT_EQ(d->getFirstContinued(), d.get());
    // Removing the link also clears the flag, or isFirst() would still be false.
    c->setPreviousContinued(nullptr);
    EXPECT_TRUE(c->isFirst());
    EXPECT_EQ(c->getFirstContinued(), c.get());
}

TEST_F(AreaTreeTest, FlagsWritingModeAndTraitViews)
{
    KwPtr<Area> a = area(KN_BlockArea);
    // The border view is null until its flag is set, so callers have to check it. The other views
    // stay null because nothing here turns them on.
    EXPECT_EQ(a->getBorder(), nullptr);
    a->setFlag(AreaFlag::BORDER_DECORATION, true);
    EXPECT_NE(a->getBorder(), nullptr);
    EXPECT_EQ(a->getBackground(), nullptr);
    EXPECT_EQ(a->getLink(), nullptr);
    EXPECT_EQ(a->getOutlineItem(), nullptr);
    EXPECT_EQ(a->getAnnotation(), nullptr);
    // Bit 0 of the index selects right-to-left and bit 1 vertical text: 3 is both, 5 is
    // right-to-left and horizontal. Bit 2 changes neither answer, so 4 to 7 repeat 0 to 3.
    for (int i = 0; i < 8; ++i) {
        a->setWritingMode(KwWritingMode(i));
        EXPECT_EQ(a->getWritingMode().getIndex(), i);
        EXPECT_EQ(a->getDirection(), (i & 1) ? KN_rtl : KN_ltr) << i;
        EXPECT_EQ(a->isVerticalText(), (i & 2) != 0);
        EXPECT_TRUE(a->getFlag(AreaFlag::BORDER_DECORATION)); // other bits kept
    }
    // In vertical text blocks progress sideways, so the width is the block dimension, 10, and the
    // height the inline one, 30. Going back to mode 0 swaps the mapping, not the stored values,
    // and the width becomes 30.
    a->setWritingMode(KwWritingMode(2));
    a->setBPDim(KwLength(10));
    a->setIPDim(KwLength(30));
    EXPECT_EQ(a->getWidth().getValue(), 10.0f);
    EXPECT_EQ(a->getHeight().getValue(), 30.0f);
    a->setWritingMode(KwWritingMode(0));
    EXPECT_EQ(a->getWidth().getValue(), 30.0f);
    // Areas take no text children.
    EXPECT_EQ(a->appendChildText(u"x"), nullptr);
    EXPECT_FALSE(a->hasChildNodes());
    EXPECT_TRUE(tree->createArea(KwName(KN_BidiOverrideArea), nullptr)->isInlineOrBdoArea());
    EXPECT_TRUE(tree->createArea(KwName(KN_RubyTextArea), nullptr)->isRubyTextArea());
}

} // namespace
