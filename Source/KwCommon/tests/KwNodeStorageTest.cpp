#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwTextNode.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace KwCommonNS;

namespace {

// Nodes are made in a document's arena only: plain new of a node class does
// not compile, the placement form naming the document does.
template <class T>
concept HeapNewable = requires(KwDocument* d) { new T(d, KwName(), KwName(), KwName()); };
template <class T>
concept ArenaNewable = requires(KwDocument* d) { new (d) T(d, KwName(), KwName(), KwName()); };
static_assert(!HeapNewable<KwElement>);
static_assert(ArenaNewable<KwElement>);

// An element class whose constructor fails after its node base was made.
class Failing : public KwElement {
public:
    explicit Failing(KwDocument* doc) : KwElement(doc, KwName(), KwName(), KwName(u"f"))
    {
        throw std::runtime_error("no");
    }
};

std::string saved(KwDocument* doc)
{
    std::ostringstream out;
    doc->save(out);
    return out.str();
}

} // namespace

TEST(KwNodeStorageTest, NodesOutliveTheirTreeAndTheirDocument)
{
    KwPtr<KwNode> removed;
    KwPtr<KwNode> stillInTree;
    {
        KwPtr<KwDocument> doc(new KwDocument);
        doc->loadXml("<a><b k=\"v\">one<c>two</c></b><d>three</d></a>");
        KwNode* a = doc->getDocumentElement();
        removed = a->removeChild(a->getFirstChild());
        stillInTree = a->getLastChild();
        EXPECT_EQ(removed->getOwnerDocument(), doc.get());
        EXPECT_EQ(utf8(removed->getInnerText()), "onetwo");
    }
    // The document is gone: the nodes held from outside keep their data,
    // their subtrees and their attributes, and no longer reach a document.
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->getOwnerDocument(), nullptr);
    EXPECT_EQ(removed->getParentNode(), nullptr);
    EXPECT_EQ(utf8(removed->getInnerText()), "onetwo");
    EXPECT_EQ(utf8(kw_cast<KwElement>(removed.get())->getAttribute(KwName(u"k")).toString()), "v");
    EXPECT_EQ(removed->cloneNode(true), nullptr);
    EXPECT_EQ(stillInTree->getParentNode(), nullptr);
    EXPECT_EQ(stillInTree->getPreviousSibling(), nullptr);
    EXPECT_EQ(utf8(stillInTree->getInnerText()), "three");
    // Such a node can still be changed; new text goes to the same arena.
    kw_cast<KwTextNode>(stillInTree->getFirstChild())->appendText(u" \u4E09");
    EXPECT_EQ(utf8(stillInTree->getInnerText()), "three \u4E09");
    removed->appendChild(stillInTree);
    EXPECT_EQ(utf8(removed->getInnerText()), "onetwothree \u4E09");

    // A constructor that throws leaves no count on the arena behind (the
    // leak checker would report the arena otherwise).
    {
        KwPtr<KwDocument> doc(new KwDocument);
        EXPECT_THROW(new (doc.get()) Failing(doc.get()), std::runtime_error);
        EXPECT_THROW(new (nullptr) Failing(nullptr), std::runtime_error);
    }

    // A node made for no document has an arena of its own.
    KwPtr<KwElement> lone(new (nullptr) KwElement(nullptr, KwName(), KwName(), KwName(u"x")));
    lone->setAttributeEx(KwName(), KwName(), KwName(u"y"), u"z");
    EXPECT_EQ(lone->getOwnerDocument(), nullptr);
    EXPECT_EQ(utf8(lone->getAttribute(KwName(u"y")).toString()), "z");
}

TEST(KwNodeStorageTest, AttributeTextStaysRawUntilAValueIsAsked)
{
    // Latin-1 and wider texts, an empty one and a character reference.
    const char* xml = "<e a=\"plain\" b=\"caf\xC3\xA9 &#xFF;\" c=\"\xE4\xB8\xAD&#x1F600;\" d=\"\"/>";
    KwPtr<KwDocument> doc(new KwDocument);
    doc->loadXml(xml);
    KwElement* e = doc->getDocumentElement();
    const std::pair<const char16_t*, std::string> expected[] = {
        {u"a", "plain"}, {u"b", "caf\xC3\xA9 \xC3\xBF"}, {u"c", "\xE4\xB8\xAD\xF0\x9F\x98\x80"}, {u"d", ""}};
    ASSERT_EQ(e->getAttributeCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const KwAttribute& a = e->getAttributeAt(i);
        EXPECT_EQ(a.localName, KwName(expected[i].first));
        EXPECT_TRUE(a.isRaw()) << i;
        EXPECT_EQ(utf8(a.getText()), expected[i].second) << i;
    }
    // Saving reads the raw texts and makes no values.
    std::string out = saved(doc);
    EXPECT_NE(out.find("b=\"caf\xC3\xA9 \xC3\xBF\""), std::string::npos) << out;
    EXPECT_TRUE(e->getAttributeAt(1).isRaw());

    // Asked for, the value is an unparsed text and stays at one address.
    const KwValue& v = e->getAttribute(KwName(u"c"));
    EXPECT_TRUE(v.isUnknownString());
    EXPECT_EQ(utf8(v.getStringValue()), expected[2].second);
    EXPECT_FALSE(e->getAttributeAt(2).isRaw());
    EXPECT_EQ(&e->getAttribute(KwName(u"c")), &v);
    EXPECT_TRUE(e->getAttribute(KwName(u"d")).isEmpty());

    // A copy of a raw record holds its own value; a value set later replaces
    // the raw text; the loader hook replaces a value with raw text again.
    KwAttribute copy = e->getAttributeAt(0);
    EXPECT_FALSE(copy.isRaw());
    EXPECT_EQ(utf8(copy.getText()), "plain");
    e->setAttribute(KwName(u"a"), KwValue(12.5f, KW_UNIT_PT));
    EXPECT_EQ(utf8(e->getAttributeAt(0).getText()), "12.5pt");
    e->setAttributeEx(KwName(), KwName(), KwName(u"a"), u"again");
    EXPECT_TRUE(e->getAttributeAt(0).isRaw());
    EXPECT_EQ(utf8(e->getAttribute(KwName(u"a")).toString()), "again");
    EXPECT_EQ(utf8(copy.getText()), "plain");

    // Removal keeps the order of the others; records grow past the exact
    // room the loader made, with raw and value records moved alike.
    e->removeAttribute(KwName(u"b"));
    for (int32_t i = 0; i < 40; ++i) {
        UnicodeString name = UnicodeString(u"n") + UnicodeString(char16_t(u'A' + i % 26))
                           + UnicodeString(char16_t(u'a' + i / 26));
        if (i % 2)
            e->setAttribute(KwName(name), KwValue(i));
        else
            e->setAttributeEx(KwName(), KwName(), KwName(name), name);
    }
    ASSERT_EQ(e->getAttributeCount(), 43);
    EXPECT_EQ(e->getAttributeAt(0).localName, KwName(u"a"));
    EXPECT_EQ(e->getAttributeAt(1).localName, KwName(u"c"));
    EXPECT_EQ(&e->getAttribute(KwName(u"c")), &e->getAttributeAt(1).getValue());
    EXPECT_EQ(utf8(e->getAttributeAt(1).getText()), expected[2].second);
    EXPECT_EQ(e->getAttribute(KwName(u"nDb")).getIntegerValue(), 29);
    EXPECT_EQ(utf8(e->getAttribute(KwName(u"nCa")).toString()), "nCa");

    // A deep clone copies raw texts without making values.
    KwPtr<KwNode> clone = e->cloneNode(true);
    const KwElement* ce = kw_cast<KwElement>(clone.get());
    ASSERT_NE(ce, nullptr);
    ASSERT_EQ(ce->getAttributeCount(), 43);
    EXPECT_TRUE(ce->getAttributeAt(3).isRaw());
    EXPECT_EQ(utf8(ce->getAttributeAt(3).getText()), "nAa");
    EXPECT_EQ(ce->getAttributeAt(4).getValue(), KwValue(1));
}

// Every edit of a child list, checked against a plain list after each step:
// first, last, previous and next links all agree with it.
TEST(KwNodeStorageTest, ChildLinksFollowEveryEdit)
{
    KwPtr<KwDocument> doc(new KwDocument);
    KwPtr<KwElement> parent = doc->createElement(KwName(u"p"));
    std::vector<KwPtr<KwNode>> pool;
    for (int i = 0; i < 6; ++i)
        pool.push_back(doc->createTextNode(UnicodeString(char16_t(u'a' + i))));
    std::vector<KwNode*> model;

    auto check = [&](const char* step) {
        std::vector<KwNode*> forward, backward;
        for (KwNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
            forward.push_back(n);
        for (KwNode* n = parent->getLastChild(); n; n = n->getPreviousSibling())
            backward.insert(backward.begin(), n);
        EXPECT_EQ(forward, model) << step;
        EXPECT_EQ(backward, model) << step;
        EXPECT_EQ(parent->getLastChildFast(), model.empty() ? nullptr : model.back()) << step;
        for (KwNode* n : model)
            EXPECT_EQ(n->getParentNode(), parent.get()) << step;
    };
    auto at = [&](KwNode* n) { return std::find(model.begin(), model.end(), n); };

    struct Step {
        const char* name;
        char op; // a append, i insert before, r remove, x replace
        int node;
        int other;
    };
    const Step steps[] = {
        {"append to empty", 'a', 0, -1}, {"append", 'a', 1, -1},    {"append", 'a', 2, -1},
        {"insert first", 'i', 3, 0},     {"insert middle", 'i', 4, 1}, {"move last to first", 'i', 2, 3},
        {"remove first", 'r', 2, -1},    {"remove last", 'r', 1, -1}, {"remove middle", 'r', 4, -1},
        {"replace first", 'x', 5, 3},    {"replace by next", 'x', 0, 5}, {"append again", 'a', 3, -1},
        {"move first to end", 'a', 0, -1}, {"remove to one", 'r', 0, -1}, {"remove last one", 'r', 3, -1},
    };
    for (const Step& s : steps) {
        KwNode* n = pool[size_t(s.node)].get();
        KwNode* o = s.other >= 0 ? pool[size_t(s.other)].get() : nullptr;
        if (auto it = at(n); it != model.end() && s.op != 'r')
            model.erase(it);
        switch (s.op) {
        case 'a':
            ASSERT_EQ(parent->appendChild(n), n) << s.name;
            model.push_back(n);
            break;
        case 'i':
            ASSERT_EQ(parent->insertBefore(n, o), n) << s.name;
            model.insert(at(o), n);
            break;
        case 'r':
            ASSERT_EQ(parent->removeChild(n).get(), n) << s.name;
            model.erase(at(n));
            EXPECT_EQ(n->getPreviousSibling(), nullptr) << s.name;
            EXPECT_EQ(n->getNextSibling(), nullptr) << s.name;
            break;
        case 'x':
            ASSERT_EQ(parent->replaceChild(n, o).get(), o) << s.name;
            *at(o) = n;
            break;
        }
        check(s.name);
    }
}

TEST(KwNodeStorageTest, DeepTreesAreTakenApartWithoutDeepRecursion)
{
    // Deeper than one nested destructor per level would fit on a thread's
    // stack; a node still held from outside keeps its subtree. Built from
    // the bottom up, so that each append finds its parent detached.
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    KwName name(u"e");
    KwPtr<KwNode> top = doc->createTextNode(u"leaf");
    KwPtr<KwNode> kept;
    for (int i = 0; i < 300000; ++i) {
        KwPtr<KwElement> e(new (doc.get()) KwElement(doc, KwName(), KwName(), name));
        e->appendChild(top);
        top = e;
        if (i == 150000)
            kept = e;
    }
    top = nullptr;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getParentNode(), nullptr);
    EXPECT_EQ(kept->getInnerText(), u"leaf");
}
