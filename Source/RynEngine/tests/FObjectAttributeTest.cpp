/*
 * Loads small FO documents and checks how attributes become properties, which errors that raises,
 * and what an element answers when a required property has no value. A test builds its document
 * through FOLoaded, picks elements with findFO and compares their values and the entries of
 * doc.errors. Errors of loading are in doc.errors at once, while those raised by later calls on
 * elements are read after doc.drain(). The tests of errors match the number of entries as well as
 * their content, so a doubled report fails too.
 */
#include "FOTestSupport.h"
#include "TestText.h"

#include "FOTree/FOPlaceholders.h"
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwLength.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// The attributes go into the start tag as they stand, so a caller has to pass well-formed markup
// with its own quotes. The prefix x is bound to urn:x here, because an unbound prefix would be a
// namespace error before any property is looked at.
std::string blockDocument(const std::string& attributes)
{
    return foDocument("<fo:layout-master-set/><fo:page-sequence><fo:flow><fo:block " + attributes
            + ">x</fo:block></fo:flow></fo:page-sequence>",
        "xmlns:x=\"urn:x\"");
}

// One attribute string with its outcome. A code of 0 means that loading must raise no error, and
// the message is then not compared.
struct IntakeCase {
    const char* attributes;
    int code;
    const char* message;
    KwNameEnum property; // KN__empty: none to look at
    const char* explicitText; // "" when the attribute is dropped
};

} // namespace

TEST(FObjectAttributes, IntakeTable)
{
    // An unknown component such as space-before.foo is reported and leaves space-before empty,
    // while space-before.optimum alone makes the property read 6pt. Blank text counts as no value
    // for font-size but is a real value for character, which keeps its single space. The
    // unfinished expression "12pt + " raises nothing at this stage and is kept word for word.
    const IntakeCase cases[] = {
        { "font-size=\"12pt\"", 0, "", KN_font_size, "12pt" },
        { "foo=\"1\"", 10754, "Unknown property name: 'foo'.", KN__empty, "" },
        { "space-before.optimum=\"6pt\"", 0, "", KN_space_before, "6pt" },
        { "space-before.foo=\"1pt\"", 10762, "Invalid compound property name: 'space-before.foo'.",
            KN_space_before, "" },
        { "x:foo=\"bar\"", 0, "", KN__empty, "" },
        { "kwr:nosuch=\"1\"", 10763, "Unknown extension property name: 'kwr:nosuch'.", KN__empty,
            "" },
        { "kwr:auto-punctuation-justify=\"true\"", 0, "", KN_kwr_auto_punctuation_justify, "true" },
        { "font-size=\"\"", 0, "", KN_font_size, "" },
        { "font-size=\"  \"", 0, "", KN_font_size, "" },
        { "character=\" \"", 0, "", KN_character, " " },
        { "fo:font-weight=\"bold\"", 0, "", KN_font_weight, "bold" },
        { "font-size=\"12pt + \"", 0, "", KN_font_size, "12pt + " },
    };
    for (const IntakeCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        FOLoaded doc(blockDocument(c.attributes));
        FObject* block = findFO(doc.root(), "block");
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getContentText(false), u"x") << "the element loads";
        if (c.code == 0) {
            EXPECT_TRUE(doc.errors.empty());
        } else {
            // Fatal on purpose: the lines below index errors[0], which must exist.
            ASSERT_EQ(doc.errors.size(), 1u);
            EXPECT_EQ(doc.errors[0].getErrorCode(), c.code);
            EXPECT_EQ(utf8(doc.errors[0].getRawMessage()), c.message);
            // Errors of attribute intake carry the C++ class name as their source, unlike those
            // passed to issueError(), which name the element as fo:block.
            EXPECT_EQ(utf8(doc.errors[0].getSource()), "RynEngine::FOBlock");
        }
        if (c.property != KN__empty) {
            KwValue v = block->getExplicitProperty(FPName(c.property));
            // One comparison serves both outcomes, since a dropped attribute gives a value whose
            // text is empty. It therefore does not tell a null value from an empty string.
            EXPECT_EQ(utf8(v.toString()), c.explicitText);
        }
    }
}

// Attributes that are no FO properties stay readable as plain attributes. They are looked up by
// namespace URI and local name, so x:foo is found under urn:x whatever its prefix.
TEST(FObjectAttributes, ForeignAndNamespaceAttributesRideAlongAsText)
{
    FOLoaded doc(blockDocument("x:foo=\"bar\" xml:lang=\"en\""));
    FObject* block = findFO(doc.root(), "block");
    EXPECT_EQ(block->getAttributeNS(KwName(u"urn:x"), KwName(u"foo")).getStringValue(), u"bar");
    EXPECT_EQ(
        block->getAttributeNS(KwName::fromRaw(KN_ns_xml), KwName(u"lang")).getStringValue(), u"en");
    // The declaration xmlns:x is itself kept as an attribute of the root, in the namespace
    // reserved for declarations.
    EXPECT_TRUE(doc.root()->hasAttributeNS(KwName::fromRaw(KN_ns_xmlns), KwName(u"x")));
}

// A plain value and a component of the same property have to end up in one compound, whichever is
// written first. The plain value sits under the empty name and a component under its own:
// space-before holds 3pt under KwName() and 1pt under minimum. If the later attribute replaced the
// earlier one, one of the two items would be lost.
TEST(FObjectAttributes, ComponentsMergeIntoOneCompoundInEitherOrder)
{
    FOLoaded doc(blockDocument("space-before=\"3pt\" space-before.minimum=\"1pt\" "
                               "space-after.maximum=\"9pt\" space-after=\"4pt\""));
    FObject* block = findFO(doc.root(), "block");
    EXPECT_TRUE(doc.errors.empty());
    KwValue before = block->getExplicitProperty(FPName(KN_space_before));
    ASSERT_TRUE(before.isCompound());
    EXPECT_EQ(before.getNamedItem(KwName()).getLengthValue().getValue(), 3.0f);
    EXPECT_EQ(before.getNamedItem(KwName::fromRaw(KN_minimum)).getLengthValue().getValue(), 1.0f);
    KwValue after = block->getExplicitProperty(FPName(KN_space_after));
    ASSERT_TRUE(after.isCompound());
    EXPECT_EQ(after.getNamedItem(KwName()).getLengthValue().getValue(), 4.0f);
    EXPECT_EQ(after.getNamedItem(KwName::fromRaw(KN_maximum)).getLengthValue().getValue(), 9.0f);
    // Space-end is given nowhere in the document, and the explicit query answers null instead of
    // falling back on an initial value.
    KwValue optimum = block->getExplicitProperty(FPName(KN_space_end));
    EXPECT_TRUE(optimum.isNull());
}

TEST(FObjectRequired, MissingValueIsReportedOnceAndSubstituted)
{
    FOLoaded doc(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"p\"><fo:region-body/>"
        "</fo:simple-page-master><fo:page-sequence-master master-name=\"m\">"
        "<fo:single-page-master-reference/><fo:repeatable-page-master-alternatives>"
        "<fo:conditional-page-master-reference/></fo:repeatable-page-master-alternatives>"
        "</fo:page-sequence-master></fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
        "<fo:flow><fo:block/></fo:flow></fo:page-sequence>"));
    // Loading does not report the missing attributes. The report comes with the first
    // getRequiredProperty() call, so the list must still be empty here.
    ASSERT_TRUE(doc.errors.empty());
    FObject* flow = findFO(doc.root(), "flow");
    FObject* single = findFO(doc.root(), "single-page-master-reference");
    FObject* conditional = findFO(doc.root(), "conditional-page-master-reference");
    FObject* master = findFO(doc.root(), "simple-page-master");

    FPName flowName(KN_flow_name);
    // The first call reports the missing flow-name and substitutes xsl-region-body. The second
    // gets the same name without another report, and getComputedProperty() sees the substitute as
    // well.
    EXPECT_EQ(flow->getRequiredProperty(flowName).getNameValue(), KN_xsl_region_body);
    EXPECT_EQ(flow->getRequiredProperty(flowName).getNameValue(), KN_xsl_region_body);
    EXPECT_EQ(flow->getComputedProperty(flowName).getNameValue(), KN_xsl_region_body);
    FPName reference(KN_master_reference);
    // There is no substitute for this reference, so the answer stays null, yet the repeated call
    // must not report it again.
    EXPECT_TRUE(single->getRequiredProperty(reference).isNull());
    EXPECT_TRUE(single->getRequiredProperty(reference).isNull());
    EXPECT_TRUE(conditional->getRequiredProperty(reference).isNull());
    // master-reference falls back on the element's own master-name.
    master->setExplicitProperty(reference, KwValue());
    // The explicit null set above makes the property count as missing, so the fallback to "p"
    // still leaves a report, the fourth in the list.
    EXPECT_EQ(master->getRequiredProperty(reference).getStringValue(), u"p");
    // A value that is there is no error.
    EXPECT_EQ(master->getRequiredProperty(FPName(KN_master_name)).getStringValue(), u"p");

    doc.drain();
    const char* expected[] = {
        "Missing required property value: flow-name on fo:flow.",
        "Missing required property value: master-reference on fo:single-page-master-reference.",
        "Missing required property value: master-reference on "
        "fo:conditional-page-master-reference.",
        "Missing required property value: master-reference on fo:simple-page-master.",
    };
    // Six of the calls above met a missing value, two each on flow and single and one each on
    // conditional and master. Only the first per element and property is reported, which leaves
    // four, in the order of the calls.
    ASSERT_EQ(doc.errors.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.errors[i].getErrorCode(), 10764);
        EXPECT_EQ(utf8(doc.errors[i].getRawMessage()), expected[i]);
    }
    EXPECT_EQ(utf8(doc.errors[0].getSource()), "RynEngine::FOFlow");
}

// The once-only rule goes by property across the whole document, not by element: color asked on a
// and then on b gives one warning, and font-family on b gives the second. A call made while the
// setting is off does not use up the warning, since color is still reported after the setting is
// turned on.
TEST(FObjectWarnings, UnspecifiedPropertyIsWarnedOncePerDocument)
{
    FOLoaded doc(foDocument("<fo:layout-master-set/><fo:page-sequence><fo:flow><fo:block/>"
                            "<fo:block/></fo:flow></fo:page-sequence>"));
    FObject* a = findFO(doc.root(), "block");
    FObject* b = findFO(doc.root(), "block", 1);
    a->warnUnspecifiedProperty(FPName(KN_color));
    doc.drain();
    EXPECT_TRUE(doc.errors.empty()) << "off unless the settings ask for it";
    doc.formatter->getSettings()->setWarnUnspecifiedProperty(true);
    a->warnUnspecifiedProperty(FPName(KN_color));
    b->warnUnspecifiedProperty(FPName(KN_color));
    b->warnUnspecifiedProperty(FPName(KN_font_family));
    doc.drain();
    ASSERT_EQ(doc.errors.size(), 2u);
    EXPECT_EQ(doc.errors[0].getErrorCode(), 11147);
    EXPECT_EQ(utf8(doc.errors[0].getRawMessage()), "Unspecified or ambiguous property: color.");
    EXPECT_EQ(
        utf8(doc.errors[1].getRawMessage()), "Unspecified or ambiguous property: font-family.");
}

namespace {

// A formatting object that may not stand below an fo:flow at any depth.
class NotInFlow : public FOPlaceholder {
public:
    // Takes the name fo:float, which is the name the expected error message shows.
    explicit NotInFlow(KwDocument* doc)
        : FOPlaceholder(doc, KwName::fromRaw(KN_float))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_float); }
    // Returns the nearest offending ancestor, or null when the place is allowed. The walk starts
    // at the proposed parent itself, so a direct child of the flow is refused just like a deeper
    // one.
    KwNode* findInvalidParent(KwNode* parent) const override
    {
        for (KwNode* p = parent; p; p = p->getParentNode())
            if (p->isFO() && p->getFOName() == KN_flow)
                return p;
        return nullptr;
    }
};

} // namespace

// A refused append returns null, leaves the parent without children and queues one error. The
// block itself would be a possible parent; it is the flow above it that rules the child out.
TEST(FObjectContent, ChildBelowAnInvalidAncestorIsReportedAndLeftOut)
{
    FOLoaded doc(foDocument("<fo:layout-master-set/><fo:page-sequence><fo:flow><fo:block/>"
                            "</fo:flow></fo:page-sequence>"));
    FObject* block = findFO(doc.root(), "block");
    KwPtr<FObject> child(new (doc.tree()) NotInFlow(doc.tree()));
    EXPECT_EQ(block->appendChildEx(child), nullptr);
    EXPECT_FALSE(block->hasChildNodes());
    doc.drain();
    ASSERT_EQ(doc.errors.size(), 1u);
    EXPECT_EQ(doc.errors[0].getErrorCode(), 10756);
    EXPECT_EQ(utf8(doc.errors[0].getRawMessage()),
        "Unexpected FO element: 'fo:float' as descendant of 'fo:flow'.");
}
