#include "KwDocumentStore.h"

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwTextNode.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace KwCommonNS;

namespace {

struct StoreRef {
    KwDocumentStore* s = KwDocumentStore::create();
    ~StoreRef() { s->release(); }
};

KwDocumentStore* storeOf(const KwNode* n)
{
    return KwDocumentStore::ofArenaAddress(n);
}

// One page's worth of nodes: elements with raw and value attributes, a text
// node, a grown attribute block.
KwPtr<KwElement> buildPage(KwDocument* doc, int i)
{
    KwPtr<KwElement> page = doc->createElement(KwName(u"page"));
    for (int k = 0; k < 4; ++k) {
        KwPtr<KwElement> block = doc->createElement(KwName(u"block"));
        block->setAttributeEx(KwName(), KwName(), KwName(u"space-before"), u"6pt");
        block->setAttributeEx(KwName(), KwName(), KwName(u"id"),
                              UnicodeString::fromUTF8("b" + std::to_string(i * 4 + k)));
        for (int a = 0; a < 9; ++a)
            block->setAttribute(KwName(UnicodeString::fromUTF8("t" + std::to_string(a))),
                                KwValue(int32_t(a)));
        block->appendChild(doc->createTextNode(u"text of the block \u2014 wide"));
        page->appendChild(block.get());
    }
    return page;
}

} // namespace

TEST(KwArenaReuseTest, GivenBackMemoryServesTheSameSizeOnly)
{
    struct Case {
        size_t given, asked, align;
        bool reused;
    };
    const Case cases[] = {
        {64, 64, 8, true}, {72, 72, 8, true},   {64, 72, 8, false},     {24, 20, 8, false},
        {3, 5, 1, true},   {64, 64, 16, false}, {4096, 4096, 8, false}, {13, 13, 2, true},
    };
    for (const Case& c : cases) {
        StoreRef store;
        void* p = store.s->allocate(c.given, 8);
        store.s->deallocate(p, c.given);
        void* q = store.s->allocate(c.asked, c.align);
        EXPECT_EQ(p == q, c.reused) << c.given << " -> " << c.asked << " align " << c.align;
        // Memory taken again is wholly usable.
        std::memset(q, 0x5A, c.asked);
    }
}

// Texts lie at any address: their memory serves texts again, and a node
// only when it is aligned for one.
TEST(KwArenaReuseTest, UnalignedTextMemoryNeverServesANode)
{
    StoreRef store;
    std::vector<void*> texts;
    for (int i = 0; i < 16; ++i)
        texts.push_back(store.s->allocateBack(13, 1));
    for (void* t : texts)
        store.s->deallocate(t, 13);
    size_t reused = 0;
    for (int i = 0; i < 16; ++i) {
        void* p = store.s->allocate(13, 8);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        reused += std::count(texts.begin(), texts.end(), p);
    }
    EXPECT_LT(reused, texts.size());
    // The rest serves texts.
    for (size_t i = reused; i < texts.size(); ++i)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), store.s->allocateBack(13, 1)), 1);
    EXPECT_EQ(store.s->freeBytes(), 0u);
}

TEST(KwArenaReuseTest, GivenBackMemoryIsOutOfBoundsUntilTakenAgain)
{
#if defined(__SANITIZE_ADDRESS__)
    StoreRef store;
    char* p = static_cast<char*>(store.s->allocate(72, 8));
    store.s->deallocate(p, 72);
    EXPECT_TRUE(__asan_address_is_poisoned(p + 16));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 71));
    char* q = static_cast<char*>(store.s->allocate(72, 8));
    ASSERT_EQ(p, q);
    EXPECT_FALSE(__asan_region_is_poisoned(q, 72));
#else
    GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

TEST(KwArenaReuseTest, MemoryGivenBackOnAnotherThreadIsTaken)
{
    StoreRef store;
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(store.s->allocate(64, 8));
    std::thread other([&] {
        for (void* b : blocks)
            store.s->deallocate(b, 64);
    });
    other.join();
    const size_t reserved = store.s->reservedBytes();
    EXPECT_EQ(store.s->freeBytes(), 100u * 64u);
    for (int i = 0; i < 100; ++i)
        store.s->allocate(64, 8);
    EXPECT_EQ(store.s->freeBytes(), 0u);
    EXPECT_EQ(store.s->reservedBytes(), reserved);
}

// Pages made and dropped one after another: the document's memory stays at
// what one page needs, and every value read back is the one written.
TEST(KwArenaReuseTest, NodesMadeAndDroppedInTurnReuseTheirMemory)
{
    KwPtr<KwDocument> doc(new KwDocument);
    doc->loadXml("<root/>");
    KwElement* root = doc->getDocumentElement();
    KwDocumentStore* store = storeOf(root);
    size_t afterFirstRounds = 0;
    for (int i = 0; i < 400; ++i) {
        KwPtr<KwElement> page = buildPage(doc.get(), i);
        root->appendChild(page.get());
        auto* block = static_cast<KwElement*>(page->getLastChild());
        // Raw texts are made into values (their memory given back) and read.
        EXPECT_EQ(utf8(block->getAttribute(KwName(u"id")).toString()),
                  "b" + std::to_string(i * 4 + 3));
        EXPECT_EQ(block->getAttribute(KwName(u"t8")).getIntegerValue(), 8);
        EXPECT_EQ(utf8(block->getFirstChild()->getNodeValue()), "text of the block \u2014 wide");
        root->removeChild(page.get());
        if (i == 3)
            afterFirstRounds = store->reservedBytes();
    }
    EXPECT_EQ(store->reservedBytes(), afterFirstRounds);
}

// A node still held (here after it left the tree) keeps its memory and its
// data while nodes of the same size come and go around it.
TEST(KwArenaReuseTest, AHeldNodeIsNeverReused)
{
    KwPtr<KwDocument> doc(new KwDocument);
    doc->loadXml("<root><a k=\"kept value\">kept text</a></root>");
    KwElement* root = doc->getDocumentElement();
    KwPtr<KwNode> held = root->removeChild(root->getFirstChild());
    for (int i = 0; i < 50; ++i) {
        KwPtr<KwElement> page = buildPage(doc.get(), i);
        root->appendChild(page.get());
        root->removeChild(page.get());
    }
    auto* a = static_cast<KwElement*>(held.get());
    EXPECT_EQ(utf8(a->getAttribute(KwName(u"k")).toString()), "kept value");
    EXPECT_EQ(utf8(a->getFirstChild()->getNodeValue()), "kept text");
    // Its replaced texts go back; the new ones read right.
    for (int i = 0; i < 20; ++i) {
        const std::string text = "round " + std::to_string(i);
        a->setAttributeEx(KwName(), KwName(), KwName(u"k"), UnicodeString::fromUTF8(text));
        static_cast<KwTextNode*>(a->getFirstChild())->setText(UnicodeString::fromUTF8(text + "!"));
        EXPECT_EQ(utf8(a->getAttribute(KwName(u"k")).toString()), text);
        EXPECT_EQ(utf8(a->getFirstChild()->getNodeValue()), text + "!");
    }
}
