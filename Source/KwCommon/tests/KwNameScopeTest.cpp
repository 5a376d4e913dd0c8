/*
 * Checks which table a name comes from: a text the process already knows, built in or interned
 * earlier, gets its process name from a scope, while a new text gets an id that lives and dies
 * with that scope. A KwNameScope::Use object installs a scope on the current thread, and the
 * parser and KwName::generateID then take new names from it. The tests go through the scope
 * directly, the parser, document loading and several threads. Comparing table sizes before and
 * after works as long as nothing else interns process names in between.
 */
#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace KwCommonNS;

namespace {

// Joins stem and both numbers with a dash, so ("kwscopetest-id-", 3, 9973) gives
// "kwscopetest-id-3-9973"; without b the text ends in "-0".
UnicodeString numbered(const char* stem, int a, int b = 0)
{
    return UnicodeString::fromUTF8(stem + std::to_string(a) + "-" + std::to_string(b));
}

TEST(KwNameScopeTest, KnownTextsGiveProcessNamesAndNewTextsStayInTheScope)
{
    // Has to be interned before the scopes are asked for this text, or they would make a scoped
    // name of it.
    const KwName processName(u"kwscopetest-known-to-the-process");
    KwPtr<KwNameScope> a = makeKw<KwNameScope>();
    KwPtr<KwNameScope> b = makeKw<KwNameScope>();

    struct Case {
        const char16_t* text;
        KwName expected; // the empty name: a new scoped name is expected
    };
    const Case cases[] = {
        {u"", KwName()},
        {u"auto", KN_auto},
        {u"xsl-region-body", KN_xsl_region_body},
        {u"kwscopetest-known-to-the-process", processName},
    };
    // Both scopes must return the same ids here, since process names are shared between documents.
    for (const Case& c : cases) {
        EXPECT_EQ(a->getName(c.text), c.expected) << KwName(c.expected).toUTF8();
        EXPECT_EQ(b->getName(c.text), c.expected) << KwName(c.expected).toUTF8();
    }
    // Looking up known texts adds nothing to the scope itself.
    EXPECT_EQ(a->size(), 0);

    const int32_t tableSize = KwNameTable::size();
    const KwName inA = a->getName(u"kwscopetest-only-in-documents");
    const KwName inB = b->getName(u"kwscopetest-only-in-documents");
    EXPECT_TRUE(KwNameScope::isScopedID(inA.getID()));
    EXPECT_TRUE(KwNameScope::isScopedID(inB.getID()));
    // The same text has a different id in each scope, so names from two documents can't be
    // compared by id.
    EXPECT_NE(inA, inB);
    EXPECT_EQ(a->getName(u"kwscopetest-only-in-documents"), inA);
    EXPECT_EQ(inA.toUTF8(), "kwscopetest-only-in-documents");
    // The process table's lookup by id also resolves ids that belong to a scope.
    EXPECT_EQ(KwNameTable::getSharedNameString(inB.getID()), u"kwscopetest-only-in-documents");
    EXPECT_EQ(a->size(), 1);
    EXPECT_EQ(KwNameTable::size(), tableSize);
    // Lookup by text doesn't see scoped names, even while both scopes still hold this one.
    EXPECT_TRUE(KwNameTable::findSharedNameEnum(u"kwscopetest-only-in-documents").isEmpty());

    // The scope's texts go with it.
    const int32_t goneId = inB.getID();
    // The id is saved as a plain number first, because b holds the last reference and the scope
    // ends here.
    b = nullptr;
    EXPECT_TRUE(KwName::fromRaw(goneId).toString().isEmpty());
    EXPECT_EQ(inA.toUTF8(), "kwscopetest-only-in-documents");
}

TEST(KwNameScopeTest, ParsedIdentifiersAndGeneratedIdsUseTheInstalledScope)
{
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    KwPtr<KwDocument> inner = makeKw<KwDocument>();
    ASSERT_NE(doc->getNameScope(), nullptr);
    // Creating a document makes its scope but doesn't install it.
    EXPECT_EQ(KwNameScope::getCurrent(), nullptr);
    {
        KwNameScope::Use use(doc->getNameScope());
        EXPECT_EQ(KwNameScope::getCurrent(), doc->getNameScope());

        const KwValue id = KwParser::parse(u"kwscopetest-parsed-id");
        ASSERT_TRUE(id.isName());
        EXPECT_TRUE(KwNameScope::isScopedID(id.getNameValue().getID()));
        EXPECT_EQ(id.getNameValue().toUTF8(), "kwscopetest-parsed-id");
        // Spaces around the identifier don't become part of the name, so this finds the id made
        // above.
        EXPECT_EQ(KwParser::parse(u" kwscopetest-parsed-id ").getNameValue(), id.getNameValue());
        EXPECT_EQ(KwParser::parse(u"auto").getNameValue(), KwName(KN_auto));
        // A quoted text read as a name is document data too.
        EXPECT_EQ(KwParser::parse(u"'kwscopetest-parsed-id'").getNameValue(), id.getNameValue());

        const KwName generated = KwName::generateID(u"FOBlock");
        EXPECT_TRUE(KwNameScope::isScopedID(generated.getID()));
        // Finding the same name by its text shows that the generated id was entered in the scope,
        // not merely numbered.
        EXPECT_EQ(doc->getNameScope()->getName(generated.toString()), generated);

        {
            KwNameScope::Use nested(inner->getNameScope());
            EXPECT_NE(KwParser::parse(u"kwscopetest-parsed-id").getNameValue(), id.getNameValue());
        }
        // The end of the nested Use brings back the outer scope rather than clearing it, so uses
        // can be stacked.
        EXPECT_EQ(KwNameScope::getCurrent(), doc->getNameScope());
        // Another thread has no scope installed.
        std::thread([] { EXPECT_EQ(KwNameScope::getCurrent(), nullptr); }).join();
    }
    EXPECT_EQ(KwNameScope::getCurrent(), nullptr);
    // Without a scope the process table takes the name, as before.
    const KwName outside = KwParser::parse(u"kwscopetest-parsed-outside").getNameValue();
    EXPECT_FALSE(KwNameScope::isScopedID(outside.getID()));
    EXPECT_EQ(KwNameTable::findSharedNameEnum(u"kwscopetest-parsed-outside"), outside);
}

// A document whose factory parses each element's "id" attribute, as a
// formatting-object tree does.
class IdDocument : public KwDocument {
public:
    KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName local) override
    {
        // Records the scope in force at the moment of creation, before the base class builds the
        // element.
        scopes.push_back(KwNameScope::getCurrent());
        return KwDocument::createElementNS(ns, qname, local);
    }
    // Plain pointers that own nothing; the test compares them while the document is still alive.
    std::vector<KwNameScope*> scopes;
};

TEST(KwNameScopeTest, LoadingInstallsTheDocumentsScope)
{
    for (bool progressive : {false, true}) {
        KwPtr<IdDocument> doc = makeKw<IdDocument>();
        doc->setProgressiveLoad(progressive);
        doc->loadXml("<r><a/><b><c/></b></r>");
        // The scope must be uninstalled once loadXml returns, even if a progressive load still has
        // elements to read.
        EXPECT_EQ(KwNameScope::getCurrent(), nullptr);
        for (KwNode* n = doc->getDocumentElement(); n; n = n->getNextSibling())
            n->getInnerText(); // reads a progressive load to the end
        // One entry for each of the elements r, a, b and c.
        ASSERT_EQ(doc->scopes.size(), 4u) << progressive;
        for (KwNameScope* s : doc->scopes)
            EXPECT_EQ(s, doc->getNameScope()) << progressive;
    }
}

TEST(KwNameScopeTest, IdsParsedFromAMillionValuesLeaveTheProcessTableAsItWas)
{
    constexpr int kDocuments = 10;
    constexpr int kValuesPerDocument = 100000;
    const int32_t tableSize = KwNameTable::size();
    const size_t liveNames = KwNameScope::getLiveNameCount();
    for (int d = 0; d < kDocuments; ++d) {
        // The order of declaration matters: values is destroyed first, then use, then the document
        // with its scope, so no value outlives its name.
        KwPtr<KwDocument> doc = makeKw<KwDocument>();
        KwNameScope::Use use(doc->getNameScope());
        std::vector<KwValue> values;
        values.reserve(kValuesPerDocument);
        UnicodeString text = numbered("kwscopetest-id-", d, 0);
        // Drops the final "0", so for d = 3 the kept part is "kwscopetest-id-3-" and the loop
        // appends i to it.
        const int32_t stem = text.length() - 1;
        for (int i = 0; i < kValuesPerDocument; ++i) {
            text.truncate(stem);
            text += UnicodeString::fromUTF8(std::to_string(i));
            values.push_back(KwParser::parse(text));
        }
        // Samples 11 values per document, from 0 to 99730 in steps of 9973.
        for (int i = 0; i < kValuesPerDocument; i += 9973) {
            ASSERT_TRUE(values[i].isName());
            EXPECT_EQ(values[i].getNameValue().toString(), numbered("kwscopetest-id-", d, i));
        }
        // The previous document is gone by now, so the count is above the baseline by one
        // document's names.
        EXPECT_EQ(KwNameScope::getLiveNameCount(), liveNames + kValuesPerDocument);
    }
    EXPECT_EQ(KwNameTable::size(), tableSize);
    EXPECT_EQ(KwNameScope::getLiveNameCount(), liveNames);
}

TEST(KwNameScopeTest, DocumentsOnSeveralThreadsKeepTheirOwnNames)
{
    constexpr int kThreads = 8;
    constexpr int kIds = 3000; // several chunks per scope
    const int32_t tableSize = KwNameTable::size();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Document and Use are made inside the thread because an installed scope applies to
            // its own thread alone.
            KwPtr<KwDocument> doc = makeKw<KwDocument>();
            KwNameScope::Use use(doc->getNameScope());
            std::vector<KwName> names;
            for (int i = 0; i < kIds; ++i) {
                names.push_back(KwParser::parse(numbered("kwscopetest-thread-", t, i)).getNameValue());
                // Names every thread shares stay process names.
                EXPECT_EQ(KwParser::parse(u"xsl-region-body").getNameValue(), KwName(KN_xsl_region_body));
            }
            // Reads the names back after all have been made, so growth of the scope's store must
            // not have disturbed the early ones.
            for (int i = 0; i < kIds; ++i) {
                ASSERT_TRUE(KwNameScope::isScopedID(names[i].getID()));
                EXPECT_EQ(names[i].toString(), numbered("kwscopetest-thread-", t, i));
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(KwNameTable::size(), tableSize);
}

} // namespace
