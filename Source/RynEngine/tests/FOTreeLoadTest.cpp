/*
 * Loads a sample file through the tree alone, without a formatter, and checks that every element
 * became an object of the class the factory's table names for it. The expected classes are
 * generated from that same table, so a new table row needs no change here. One walk in document
 * order compares types and counts nodes, and then the first block's text is examined closely.
 */
#include <RynEngine/FOTree/FOFrameElements.h>
#include "FOTree/FOPlaceholders.h"
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/TextFO.h>

#include <KwCommon/KwTextNode.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace RynEngine;

namespace {

using Expected = std::map<std::pair<int32_t, int32_t>, std::pair<std::string, uint32_t>>;

// Class name and type id by (namespace, element name), from the factory's
// table.
Expected expectedClasses()
{
    Expected m;
// Both macros must be defined before the include, which expands each table row into one map entry.
// The class name is kept as a string, to be compared with getTypeName(), and the arguments not
// used here are dropped.
#define FO_ELEMENT(cls, name, id, inl, built) m[{ KN_ns_xslfo, name }] = { #cls, id };
#define KWR_ELEMENT(cls, name, id, inl) m[{ KN_ns_extension, name }] = { #cls, id };
#include "FOTree/FOElementTable.def"
    return m;
}

KwPtr<FOTree> loadFile(const char* name)
{
    KwPtr<FOTree> tree = makeKw<FOTree>();
    tree->load(UnicodeString::fromUTF8(std::string(OYL_TEST_DATA_DIR "/") + name));
    return tree;
}

} // namespace

TEST(FOTreeLoad, EveryElementBecomesItsClassWithTextChildren)
{
    KwPtr<FOTree> tree = loadFile("frame.fo");
    FObject* root = tree->getRootFO();
    ASSERT_NE(root, nullptr);
    auto classes = expectedClasses();
    int elements = 0;
    int texts = 0;
    bool sawSvg = false;
    // Walk the tree in document order.
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        if (n->isElementNode()) {
            KwName ns = n->getNamespaceUri();
            if (ns == KN_ns_xslfo || ns == KN_ns_extension) {
                auto it = classes.find({ ns.getID(), n->getLocalName().getID() });
                // A missing entry ends the test here, before the iterator is dereferenced.
                ASSERT_NE(it, classes.end());
                EXPECT_EQ(it->second.first, n->getTypeName());
                EXPECT_EQ(it->second.second, n->getTypeID());
                EXPECT_TRUE(n->isFO());
                EXPECT_TRUE(n->isA(FObject::getStaticTypeID()));
                ++elements;
            } else {
                EXPECT_FALSE(n->isFO());
                // An element of another namespace must sit directly under fo:declarations, so
                // nested foreign elements in the sample would fail this check.
                EXPECT_EQ(n->getParentNode()->getFOName(), KN_declarations);
                sawSvg = true;
            }
        } else if (n->isText()) {
            EXPECT_TRUE(kw_cast<TextFO>(n)) << "text under a formatting object is a TextFO";
            ++texts;
        }
    }
    // Counts fo and kwr elements only, so the number has to follow any element added to or removed
    // from frame.fo.
    EXPECT_EQ(elements, 21);
    EXPECT_TRUE(sawSvg);
    // "Hello ", "world", "cell"; white space between elements that take no
    // text is dropped.
    EXPECT_GE(texts, 3);

    // The flow is looked up in the root's last child, so the page sequence must stay last in the
    // sample.
    KwNode* flow = root->getLastChild()->getChildNodeByName(KwName::fromRaw(KN_flow));
    ASSERT_NE(flow, nullptr);
    KwNode* block = flow->getChildNodeByName(KwName::fromRaw(KN_block));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getTypeName(), std::string("FOBlock"));
    TextFO* hello = kw_cast<TextFO>(block->getFirstChild());
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->getText(), u"Hello ");
    EXPECT_EQ(hello->getNodeName(), u"#text");
    EXPECT_EQ(hello->getFOName(), KN__text);
    EXPECT_TRUE(hello->isInline());
    EXPECT_FALSE(hello->isBidiDone());
    // The flag starts unset and changes only through this call, so loading alone does not mark
    // text as processed.
    hello->bidiDone(0);
    EXPECT_TRUE(hello->isBidiDone());
    // The block's first text node holds just "Hello ", so the content text is gathered across
    // several nodes.
    EXPECT_EQ(static_cast<FObject*>(block)->getContentText(true), u"Hello world");
}
