/*
 * Loads small documents and checks which children the tree accepts, which it refuses, and what
 * error each refusal reports. The factory tests cover names with no class of their own and
 * elements of other namespaces; the table-driven test covers order and placement under a parent.
 * Each case builds a fresh FOLoaded, whose constructor loads the markup and drains the formatter's
 * queue, so errors from one document never mix with another's. The surviving children are then
 * compared as a string of names, which shows that loading went on after a refusal.
 */
#include "FOTestSupport.h"
#include "TestText.h"

#include "FOTree/KWRObject.h"
#include <RynEngine/FOTree/TextFO.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// Element names of a node's children that are elements, joined by spaces.
std::string childNames(KwNode* n)
{
    // A null node gives an empty string, the same as a node without element children. Text,
    // comments and processing instructions are passed over, so a test that cares about text must
    // check it separately.
    std::string out;
    for (KwNode* c = n ? n->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        if (!c->isElementNode())
            continue;
        if (!out.empty())
            out += ' ';
        out += utf8(c->getNodeName());
    }
    return out;
}

const char* lms = "<fo:layout-master-set><fo:simple-page-master master-name=\"p\">"
                  "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>";

// With code 0, message and source are not looked at. With any other code, exactly one error is
// expected and every field is compared. The children are checked in both situations.
struct ContentCase {
    const char* title;
    std::string inner;
    int code; // 0: no error
    const char* message;
    const char* source;
    const char* parent; // element whose children are listed
    const char* children;
};

} // namespace

TEST(FOTreeFactory, UnknownFOElementIsReportedWithThePositionAndNotMade)
{
    FOLoaded doc(foDocument(std::string(lms) + "\n<fo:blok/><fo:page-sequence/>"));
    ASSERT_EQ(doc.errors.size(), 1u);
    const KwError& e = doc.errors[0];
    EXPECT_EQ(e.getErrorCode(), 10753);
    EXPECT_EQ(e.getRawMessage(), u"Unknown FO element: 'blok'.");
    // Where the parser stood when the factory refused the element.
    EXPECT_EQ(e.getLineNumber(), 2);
    EXPECT_GT(e.getColumnNumber(), 0);
    // The refused element leaves no node behind, and the sibling after it is still loaded.
    EXPECT_EQ(childNames(doc.root()), "fo:layout-master-set fo:page-sequence");
}

TEST(FOTreeFactory, UnknownExtensionElementBecomesANop)
{
    FOLoaded doc(foDocument(std::string(lms)
        + "<fo:page-sequence master-reference=\"p\"><fo:flow>"
          "<kwr:foo><fo:block/>text</kwr:foo></fo:flow>"
          "</fo:page-sequence>"));
    ASSERT_EQ(doc.errors.size(), 1u);
    // Unlike an unknown fo element, an unknown kwr element is reported but keeps its place in the
    // tree, with its own name and its children.
    EXPECT_EQ(doc.errors[0].getErrorCode(), 11146);
    EXPECT_EQ(doc.errors[0].getRawMessage(), u"Unknown extension element: 'kwr:foo'.");
    KwNode* nop = findFO(doc.root(), "flow")->getFirstChild();
    ASSERT_TRUE(kw_cast<KWRO_nop>(nop));
    EXPECT_EQ(nop->getNodeName(), u"kwr:foo");
    EXPECT_TRUE(nop->isKWRO());
    EXPECT_TRUE(nop->isNeutral());
    EXPECT_EQ(childNames(nop), "fo:block");
    // childNames lists elements only, so the text after the fo:block is checked through the last
    // child.
    EXPECT_TRUE(kw_cast<TextFO>(nop->getLastChild()));
}

TEST(FOTreeFactory, OtherNamespacesMakePlainElementsAndBidiOverridesStandAlone)
{
    FOLoaded doc(foDocument(std::string(lms)
        + "<fo:declarations><svg:svg xmlns:svg=\"http://"
          "www.w3.org/2000/svg\">x</svg:svg></fo:declarations>"));
    EXPECT_TRUE(doc.errors.empty());
    // Relies on fo:declarations being the last child of the root and svg:svg its first child.
    KwNode* svg = doc.root()->getLastChild()->getFirstChild();
    ASSERT_NE(svg, nullptr);
    EXPECT_FALSE(svg->isFO());
    EXPECT_FALSE(svg->getFirstChild()->isFO()) << "text under a plain element stays plain";
    // The tree only creates the object. It has no parent, and the KwPtr here holds it for the
    // checks.
    KwPtr<FObject> bdo = doc.tree()->createBidiOverride();
    ASSERT_TRUE(bdo);
    EXPECT_EQ(bdo->getTypeName(), std::string("FOBidiOverride"));
    EXPECT_EQ(bdo->getParentNode(), nullptr);
    EXPECT_TRUE(bdo->isInline());
}

TEST(FOTreeContent, ChecksReportAndTheRestLoads)
{
    // For a misplaced FO element the source is the refused element's class; for text or an element
    // in no namespace it is the parent's class. "After" names the last accepted sibling. In the
    // second region-before case four regions are given and one is refused, leaving three, with
    // both region-body elements kept. The long text loses its outer spaces and is cut to 32
    // characters plus "...". Foreign elements stay in fo:declarations and vanish silently from a
    // page-sequence-master, whereas an element in no namespace is an error.
    const ContentCase cases[] = {
        { "page sequence as first child", "<fo:page-sequence/>" + std::string(lms), 10755,
            "Unexpected FO element: 'fo:page-sequence' as first child of 'fo:root'.",
            "RynEngine::FOPageSequence", "root", "fo:layout-master-set" },
        { "declarations before the layout-master-set", "<fo:declarations/>" + std::string(lms),
            10755, "Unexpected FO element: 'fo:declarations' as first child of 'fo:root'.",
            "RynEngine::FODeclarations", "root", "fo:layout-master-set" },
        { "page sequence after declarations",
            std::string(lms) + "<fo:declarations/><fo:page-sequence/>", 0, "", "", "root",
            "fo:layout-master-set fo:declarations fo:page-sequence" },
        { "second region-before",
            "<fo:layout-master-set><fo:simple-page-master master-name=\"p\"><fo:region-before/>"
            "<fo:region-body/><fo:region-before/><fo:region-body/></fo:simple-page-master>"
            "</fo:layout-master-set>",
            10755,
            "Unexpected FO element: 'fo:region-before' after 'fo:region-body' in "
            "'fo:simple-page-master'.",
            "RynEngine::FORegionBefore", "simple-page-master",
            "fo:region-before fo:region-body fo:region-body" },
        { "text in fo:root, cut",
            std::string(lms) + "  This text is much longer than thirty-two units  ", 10760,
            "Unexpected text: 'This text is much longer than th...' after 'fo:layout-master-set' "
            "in "
            "'fo:root'.",
            "RynEngine::FORoot", "root", "fo:layout-master-set" },
        { "short text as first content", "Hello" + std::string(lms), 10760,
            "Unexpected text: 'Hello' in 'fo:root'.", "RynEngine::FORoot", "root",
            "fo:layout-master-set" },
        { "element in no namespace", std::string(lms) + "<plain xmlns=\"\"/>", 10758,
            "Unexpected element: 'plain' after 'fo:layout-master-set' in 'fo:root'.",
            "RynEngine::FORoot", "root", "fo:layout-master-set" },
        { "foreign element kept in declarations",
            std::string(lms)
                + "<fo:declarations><x:y xmlns:x=\"urn:x\"/><fo:color-profile "
                  "src=\"a\"/></fo:declarations>",
            0, "", "", "declarations", "x:y fo:color-profile" },
        { "foreign element dropped elsewhere",
            "<fo:layout-master-set><x:y xmlns:x=\"urn:x\"/><fo:page-sequence-master master-name="
            "\"m\"><x:z xmlns:x=\"urn:x\"/><fo:single-page-master-reference "
            "master-reference=\"p\"/>"
            "</fo:page-sequence-master></fo:layout-master-set>",
            0, "", "", "page-sequence-master", "fo:single-page-master-reference" },
        { "no-namespace element in a page-sequence-master",
            "<fo:layout-master-set><fo:page-sequence-master master-name=\"m\"><z xmlns=\"\"/>"
            "</fo:page-sequence-master></fo:layout-master-set>",
            10758, "Unexpected element: 'z' as first child of 'fo:page-sequence-master'.",
            "RynEngine::FOPageSequenceMaster", "page-sequence-master", "" },
        { "document-info after a page sequence",
            std::string(lms) + "<kwr:document-info/><fo:page-sequence/><kwr:document-info/>", 10755,
            "Unexpected FO element: 'kwr:document-info' after 'fo:page-sequence' in 'fo:root'.",
            "RynEngine::KWRODocumentInfo", "root",
            "fo:layout-master-set kwr:document-info fo:page-sequence" },
        { "white space and comments between children",
            "\n  <!-- c -->\n" + std::string(lms) + "\n  <?pi x?>\n", 0, "", "", "root",
            "fo:layout-master-set" },
        { "change bar between children is skipped",
            std::string(lms) + "<fo:change-bar-begin/><fo:declarations/>", 0, "", "", "root",
            "fo:layout-master-set fo:change-bar-begin fo:declarations" },
        { "text after a child of a page-sequence-master",
            "<fo:layout-master-set><fo:page-sequence-master master-name=\"m\">"
            "<fo:single-page-master-reference master-reference=\"p\"/>Hello"
            "</fo:page-sequence-master></fo:layout-master-set>",
            10760,
            "Unexpected text: 'Hello' after 'fo:single-page-master-reference' in "
            "'fo:page-sequence-master'.",
            "RynEngine::FOPageSequenceMaster", "page-sequence-master",
            "fo:single-page-master-reference" },
    };
    for (const ContentCase& c : cases) {
        // Names the case in the output of any failure below, since all cases share the same
        // assertions.
        SCOPED_TRACE(c.title);
        FOLoaded doc(foDocument(c.inner));
        ASSERT_NE(doc.root(), nullptr);
        if (c.code == 0) {
            // Information (such as a change bar that is not drawn yet) is
            // no content error.
            std::erase_if(doc.errors,
                [](const KwError& e) { return e.getErrorLevel() == KW_ERRLEVEL_INFO; });
            EXPECT_TRUE(doc.errors.empty())
                << (doc.errors.empty() ? "" : utf8(doc.errors[0].getRawMessage()));
        } else {
            // Nothing is filtered here, so even an information message beside the expected error
            // fails the case. An ASSERT leaves the whole test function, so the cases after a
            // failing one do not run.
            ASSERT_EQ(doc.errors.size(), 1u);
            const KwError& e = doc.errors[0];
            EXPECT_EQ(e.getErrorCode(), c.code);
            EXPECT_EQ(utf8(e.getRawMessage()), c.message);
            EXPECT_EQ(utf8(e.getSource()), c.source);
            // Holds because no case that expects an error has a line break in its markup. A new
            // one must also stay on a single line.
            EXPECT_EQ(e.getLineNumber(), 1);
            EXPECT_GT(e.getColumnNumber(), 0);
        }
        // "root" selects the document's root directly; other names mean the first matching element
        // in document order.
        KwNode* parent
            = std::string(c.parent) == "root" ? doc.root() : findFO(doc.root(), c.parent);
        ASSERT_NE(parent, nullptr);
        // Checked with or without an error: refused nodes must be missing, and accepted ones must
        // remain in their original order.
        EXPECT_EQ(childNames(parent), c.children);
    }
}
