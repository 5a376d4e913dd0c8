/*
 * Loads small FO documents and formats their document-info objects one at a time, without
 * formatting the pages. Each test sets up a context with an area root as the current area, calls
 * format() on the items, and then looks at where the values went: to the area root, to the
 * context's map for the sequence, or nowhere.
 */
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwNamedValueMap.h>

#include <gtest/gtest.h>

#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

const char* const MASTERS = "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                            "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>";

// The texts go unescaped into single-quoted attributes, so they must hold no apostrophe, '&' or
// '<'.
std::string item(const char* name, const char* value)
{
    return std::string("<kwr:document-info kwr:info-name='") + name + "' kwr:info-value='" + value
        + "'/>";
}

} // namespace

TEST(DocumentInfo, ItemsGoToTheAreaRootOrToTheSequenceByTheirPlace)
{
    FOLoaded doc(foDocument(item("creator", "Ann") + item("title", "Book") + item("colour", "red")
        + MASTERS + "<fo:page-sequence master-reference='m'>" + item("subject", "Part one")
        + item("creator", "Bob") + item("keywords", "a b")
        + "<fo:flow flow-name='xsl-region-body'><fo:block/></fo:flow></fo:page-sequence>"));
    ASSERT_TRUE(doc.errors.empty());
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    doc.formatter->setContext(ctx.get());
    KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), doc.root());
    // As format() is called by hand, the context and its current area must be in place first; the
    // root's values are read back from this area.
    ctx->setCurrentArea(root.get());

    // The index follows document order: 0 to 2 are the items under the root, 3 to 5 those in the
    // page sequence.
    for (int i = 0; i < 6; ++i) {
        FObject* info = findFO(doc.root(), "document-info", i);
        ASSERT_NE(info, nullptr);
        info->format();
    }
    // Under the root: the document-wide items and the per-sequence ones; an
    // unknown name is dropped.
    EXPECT_EQ(root->getDocumentInfo(KwName("creator")).toString(), UnicodeString(u"Ann"));
    EXPECT_EQ(root->getDocumentInfo(KwName("title")).toString(), UnicodeString(u"Book"));
    EXPECT_TRUE(root->getDocumentInfo(KwName("colour")).isNull());
    // Under the sequence: only the per-sequence items, kept for its pages.
    KwNamedValueMap* items = ctx->getSequenceDocumentInfo().getNamedValueMap();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->size(), 2);
    EXPECT_EQ(items->get(KwName("subject")).toString(), UnicodeString(u"Part one"));
    EXPECT_EQ(items->get(KwName("keywords")).toString(), UnicodeString(u"a b"));
    // The sequence's creator, Bob, is dropped altogether: it neither enters the map nor replaces
    // Ann on the root.
    EXPECT_FALSE(items->has(KwName("creator")));
    EXPECT_EQ(root->getDocumentInfo(KwName("creator")).toString(), UnicodeString(u"Ann"));
}

TEST(DocumentInfo, AnItemWithoutNameOrValueIsReported)
{
    // Written out because item() fills in both attributes.
    FOLoaded doc(foDocument(std::string("<kwr:document-info kwr:info-name='title'/>") + MASTERS));
    ASSERT_TRUE(doc.errors.empty());
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    doc.formatter->setContext(ctx.get());
    KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), doc.root());
    ctx->setCurrentArea(root.get());
    findFO(doc.root(), "document-info")->format();
    // Loading gave no error; the report comes from format() and is looked for in doc.errors only
    // after draining.
    doc.drain();
    ASSERT_EQ(doc.errors.size(), 1u);
    EXPECT_EQ(doc.errors[0].getErrorCode(), 0x2A0C);
    EXPECT_TRUE(root->getDocumentInfo(KwName("title")).isNull());
}
