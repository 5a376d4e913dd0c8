/*
 * Checks the small query methods that layout asks of a formatting object, such as whether a
 * dimension is set or whether an element is rotated, along with checked storing, error reporting
 * and text normalization. Doc wraps a single block in a minimal document, and a test then stores
 * values, sets flag bits or changes settings before asking. Settings changed after loading take
 * effect on the next call, so the order of setting and asking matters.
 */
#include "FOTestSupport.h"
#include "TestText.h"

#include <RynEngine/FOTree/TextFO.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwParser.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// A loaded document with its one block at hand. The content is inserted as markup, so it may hold
// elements but has to be well-formed. The base class has finished loading before the constructor
// body looks up the block.
struct Doc : FOLoaded {
    FObject* block;
    explicit Doc(const std::string& blockContent = "", const std::string& attributes = "")
        : FOLoaded(foDocument("<fo:layout-master-set/><fo:page-sequence><fo:flow><fo:block "
            + attributes + ">" + blockContent + "</fo:block></fo:flow></fo:page-sequence>"))
    {
        block = findFO(root(), "block");
    }
};

} // namespace

TEST(FObjectReaders, ProgressionDimensionIsSetUnlessAllAuto)
{
    struct Case {
        const char* value;
        bool set;
    } cases[] = {
        { "auto", false },
        { "10pt", true },
        { "50%", true },
    };
    Doc doc;
    FPName bpd(KN_block_progression_dimension);
    EXPECT_FALSE(doc.block->isBlockProgressionDimensionSet()) << "nothing stored";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The rows share one block, and each call replaces the value of the row before.
        doc.block->setPropertyValue(bpd, KwParser::parse(UnicodeString::fromUTF8(c.value)));
        EXPECT_EQ(doc.block->isBlockProgressionDimensionSet(), c.set);
    }
    // A compound counts as unset only while every component is auto. The second range differs from
    // the first by its optimum of 50%, and that one component is enough to make the dimension set.
    KwValue range = KwValue::makeCompound();
    range.setNamedItem(KwName::fromRaw(KN_minimum), KwValue(KN_auto));
    range.setNamedItem(KwName::fromRaw(KN_optimum), KwValue(KN_auto));
    range.setNamedItem(KwName::fromRaw(KN_maximum), KwValue(KN_auto));
    doc.block->setPropertyValue(bpd, range);
    EXPECT_FALSE(doc.block->isBlockProgressionDimensionSet());
    range = KwValue::makeCompound();
    range.setNamedItem(KwName::fromRaw(KN_minimum), KwValue(KN_auto));
    range.setNamedItem(KwName::fromRaw(KN_optimum), KwParser::parse(u"50%"));
    range.setNamedItem(KwName::fromRaw(KN_maximum), KwValue(KN_auto));
    doc.block->setPropertyValue(bpd, range);
    EXPECT_TRUE(doc.block->isBlockProgressionDimensionSet());
    // The two dimensions are judged separately, so the stored block value must not show up here.
    EXPECT_FALSE(doc.block->isInlineProgressionDimensionSet());
}

TEST(FObjectReaders, CountCharactersByGraphemeClusters)
{
    Doc doc("e\xCC\x81x"); // e, U+0301, x in UTF-8
    EXPECT_EQ(doc.block->countCharacters(0), 2);
    EXPECT_EQ(doc.block->countCharacters(1), 1);
    // An empty set accepts the character, while a set with content must hold it.
    EXPECT_TRUE(isCharInSetOrEmpty(u'a', u""));
    EXPECT_TRUE(isCharInSetOrEmpty(u'a', u"xa"));
    EXPECT_FALSE(isCharInSetOrEmpty(u'a', u"xy"));
}

// An angle is no valid width, so 90deg is reported and null is stored in its place. The stored
// null makes hasPropertyValue() false but still ends the lookup: a query answers null and does not
// fall back on the explicit 90deg. The valid 12pt is stored without a report.
TEST(FObjectReaders, InvalidValuesAreReportedAndStoredAsNull)
{
    Doc doc("", "width=\"90deg\" space-before=\"12pt\"");
    doc.block->setCheckedPropertyValue(FPName(KN_width));
    doc.block->setCheckedPropertyValue(FPName(KN_space_before));
    doc.drain();
    ASSERT_EQ(doc.errors.size(), 1u);
    EXPECT_EQ(doc.errors[0].getErrorCode(), 10761);
    EXPECT_EQ(utf8(doc.errors[0].getRawMessage()), "Invalid property value: width=\"90deg\".");
    EXPECT_FALSE(doc.block->hasPropertyValue(FPName(KN_width)));
    // Later queries answer null, not the invalid value.
    EXPECT_TRUE(doc.block->getComputedProperty(FPName(KN_width)).isNull());
    EXPECT_TRUE(doc.block->hasPropertyValue(FPName(KN_space_before)));
}

TEST(FObjectReaders, IssueErrorNamesTheElementAndIgnoresCodeZero)
{
    Doc doc;
    // A default-made error has code 0, which means no error, so nothing is queued and the list
    // below holds a single entry.
    doc.block->issueError(KwError());
    doc.block->issueError(KwError(10764, u"x"));
    doc.drain();
    ASSERT_EQ(doc.errors.size(), 1u);
    EXPECT_EQ(doc.errors[0].getSource(), u"fo:block");
}

// The trait attributes appear only when the verbose setting is on at the time of
// finishAttributes(). The first call leaves the element without one, and the second, after the
// switch, adds it.
TEST(FObjectReaders, VerboseOutputWritesComputedValuesAsTraits)
{
    Doc doc;
    doc.block->setPropertyValue(FPName(KN_font_size), KwValue(KwLength(9)));
    doc.block->finishAttributes();
    EXPECT_FALSE(
        doc.block->hasAttributeNS(KwName::fromRaw(KN_ns_trait), KwName::fromRaw(KN_font_size)));
    doc.formatter->getSettings()->setVerboseXmlOutput(true);
    doc.block->finishAttributes();
    EXPECT_TRUE(
        doc.block->hasAttributeNS(KwName::fromRaw(KN_ns_trait), KwName::fromRaw(KN_font_size)));
}

TEST(FObjectReaders, TextTakesTheSettingsNormalization)
{
    Doc doc("x");
    TextFO* text = kw_cast<TextFO>(doc.block->getFirstChild());
    ASSERT_NE(text, nullptr);
    text->setText(u"e\u0301");
    EXPECT_EQ(text->getText(), u"e\u0301");
    // Normalization happens as text is set, so the same string is passed again: with NFC, e and
    // U+0301 become the single character U+00E9.
    doc.formatter->getSettings()->setNormalize(UNORM_NFC);
    text->setText(u"e\u0301");
    EXPECT_EQ(text->getText(), u"\u00E9");
    KwPtr<KwNode> copy = text->cloneNode(false);
    EXPECT_EQ(kw_cast<TextFO>(copy.get())->getText(), u"\u00E9");
}

// Each row gives the three answers for one attribute. Columns count only on an element that can
// have them, so column-count 3 makes a block-container multi-column but not a block. An
// orientation of -360 is a full turn and thus no rotation. A span of all is given as INT32_MAX,
// and none as 0.
TEST(FObjectReaders, LayoutPredicatesFromComputedValues)
{
    struct Case {
        const char* element;
        const char* attributes;
        bool multiColumn;
        bool rotated;
        int span;
    } cases[] = {
        { "block-container", "column-count=\"3\"", true, false, 0 },
        { "block-container", "column-count=\"1\"", false, false, 0 },
        { "block", "column-count=\"3\"", false, false, 0 },
        { "block", "reference-orientation=\"90\"", false, true, 0 },
        { "block", "reference-orientation=\"-360\"", false, false, 0 },
        { "block", "span=\"all\"", false, false, INT32_MAX },
        { "block", "span=\"none\"", false, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.attributes);
        FOLoaded doc(foDocument(std::string("<fo:layout-master-set/><fo:page-sequence><fo:flow>"
                                            "<fo:wrapper><fo:")
            + c.element + " " + c.attributes + "/></fo:wrapper></fo:flow></fo:page-sequence>"));
        FObject* o = findFO(doc.root(), c.element);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->isMultiColumn(), c.multiColumn);
        EXPECT_EQ(o->isRotated(), c.rotated);
        EXPECT_EQ(o->getColumnSpan(), c.span);
    }
}

TEST(FObjectReaders, WritingModeChangeAgainstTheParent)
{
    Doc doc;
    EXPECT_FALSE(doc.block->changesWritingMode());
    // Writes index 2 into the block's writing-mode bits only. The parent keeps its own, and the
    // difference between the two is what the predicate reports.
    doc.block->setFlag(0x2u << FOFlag::WRITING_MODE_SHIFT, true);
    EXPECT_EQ(doc.block->getWritingMode().getIndex(), 2);
    EXPECT_TRUE(doc.block->changesWritingMode());
    EXPECT_FALSE(doc.root()->changesWritingMode()) << "no formatting-object parent";
}
