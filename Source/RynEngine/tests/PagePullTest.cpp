// The page pull: pages handed out one at a time, the renderer's totals,
// output marks, and the freeing of output pages on long documents.
#include "PaginationTestSupport.h"
#include "ReadNodeCounts.h"
#include "TestText.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "AreaTree/AreaDiscard.h"
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/FOTree/FOTree.h>

#include <RynFont/RyAdvanceSums.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

std::string document(int sequences)
{
    std::string s = "<fo:layout-master-set><fo:simple-page-master master-name='p' "
                    "page-width='200pt' page-height='300pt'><fo:region-body/>"
                    "</fo:simple-page-master></fo:layout-master-set>";
    for (int i = 0; i < sequences; ++i)
        s += "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'/>"
             "</fo:page-sequence>";
    return s;
}

int countPages(const Formatter* f)
{
    int n = 0;
    Area* root = f->getAreaTree()->getAreaRoot();
    for (Area* a = root ? root->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea())
        n += kw_cast<PageViewportArea>(a) && a->getFirstChild() ? 1 : 0;
    return n;
}

// One block over pages of 200 by 300 points, pulled page by page (each
// freed once read): how many pages, the most held at once, and the text of
// the pages' text areas (their texts, or the texts they stand for).
struct PulledBlock {
    int pages = 0;
    int mostHeld = 0;
    UnicodeString laidOut;
    bool done = false;
    bool error = false;
};

PulledBlock pullBlock(const std::string& blockAttributes, const std::string& text, bool actualText)
{
    const std::string fo = "<fo:layout-master-set><fo:simple-page-master master-name='p' "
                           "page-width='200pt' page-height='300pt'><fo:region-body/>"
                           "</fo:simple-page-master></fo:layout-master-set>"
                           "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body' "
                           "font-size='10pt' line-height='12pt'><fo:block "
        + blockAttributes + ">" + text + "</fo:block></fo:flow></fo:page-sequence>";
    FOLoaded doc(foDocument(fo));
    Formatter* f = doc.formatter.get();
    f->startFormatting();
    PulledBlock r;
    while (Area* page = f->nextPage()) {
        ++r.pages;
        r.mostHeld = std::max(r.mostHeld, countPages(f));
        for (KwNode* n = page; n; n = n->getNextInSubtree(page))
            if (auto* t = kw_cast<TextArea>(n))
                r.laidOut += actualText ? t->getActualText() : t->getText();
        f->setDoneOutput(page);
    }
    r.done = f->isDoneFormatting();
    r.error = f->hasError();
    return r;
}

// A run that keeps its trees, started, and its first page pulled.
Area* firstKeptPage(Formatter* f)
{
    f->setKeepDomTree(true);
    f->startFormatting();
    return f->nextPage();
}

// The most pages a pull of one long block holds at once: the page handed
// out, the page after it (held back until the one after that is complete,
// since a restart there may still take notes back from it), the page being
// made, and one output page not yet freed.
constexpr int kMostPagesHeldByAPull = 4;

int countSequences(const FOLoaded& doc)
{
    int n = 0;
    for (KwNode* c = doc.root()->getFirstChild(); c; c = c->getNextSibling())
        n += c->isFO() && c->getLocalName() == KwName("page-sequence") ? 1 : 0;
    return n;
}

} // namespace

TEST(PagePullTest, ThreeSequencesGiveThreePagesThenNull)
{
    FOLoaded doc(foDocument(document(3)));
    Formatter* f = doc.formatter.get();
    f->setKeepDomTree(true);
    f->startFormatting();
    for (int expected = 1; expected <= 3; ++expected) {
        Area* page = f->nextPage();
        ASSERT_NE(page, nullptr) << expected;
        EXPECT_EQ(page->getAbsPageNumber(), expected);
        EXPECT_TRUE(page->isFinished());
        EXPECT_LE(f->getTotalPagesForRenderer(), expected);
    }
    EXPECT_EQ(f->nextPage(), nullptr);
    EXPECT_TRUE(f->isDoneFormatting());
    EXPECT_FALSE(f->hasError());
    EXPECT_EQ(f->getTotalPages(), 3);
    EXPECT_EQ(f->getTotalPagesForRenderer(), 3);
    // Kept trees: every page can still be found.
    ASSERT_NE(f->getPage(2), nullptr);
    EXPECT_EQ(f->getPage(2)->getAbsPageNumber(), 2);
    EXPECT_EQ(f->getPageForRender(1)->getAbsPageNumber(), 1);
    EXPECT_EQ(f->getPageForRender(3)->getAbsPageNumber(), 3);
    // Output marks of anything but a page are ignored.
    f->setDoneOutput(nullptr);
    KwPtr<Area> block = f->getAreaTree()->createArea(KwName(KN_BlockArea), doc.root());
    f->setDoneOutput(block.get());
    EXPECT_EQ(countPages(f), 3);
}

TEST(PagePullTest, OutputPagesAreFreedWhileFormattingRuns)
{
    constexpr int kSequences = 2000;
    FOLoaded doc(foDocument(document(kSequences)));
    Formatter* f = doc.formatter.get();
    f->startFormatting();
    int pages = 0;
    int mostHeld = 0;
    int mostOldSequences = 0;
    while (Area* page = f->nextPage()) {
        ++pages;
        EXPECT_EQ(page->getAbsPageNumber(), pages);
        f->setDoneOutput(page);
        mostHeld = std::max(mostHeld, countPages(f));
        // Sequences still in the FO tree beyond those not yet laid out.
        if (pages % 100 == 0)
            mostOldSequences = std::max(mostOldSequences, countSequences(doc) - (kSequences - pages));
    }
    EXPECT_EQ(pages, kSequences);
    EXPECT_TRUE(f->isDoneFormatting());
    EXPECT_LE(mostHeld, 3);
    // Sequences before the pages held are gone from the FO tree.
    EXPECT_LE(mostOldSequences, 3);
}

TEST(PagePullTest, KeptTreesFreeNothing)
{
    FOLoaded doc(foDocument(document(5)));
    Formatter* f = doc.formatter.get();
    f->setKeepDomTree(true);
    f->startFormatting();
    while (Area* page = f->nextPage())
        f->setDoneOutput(page);
    EXPECT_EQ(countPages(f), 5);
    EXPECT_EQ(countSequences(doc), 5);
    ASSERT_NE(f->getPage(2), nullptr);
}

TEST(PagePullTest, AbortEndsTheRun)
{
    FOLoaded doc(foDocument(document(4)));
    Formatter* f = doc.formatter.get();
    f->startFormatting();
    ASSERT_NE(f->nextPage(), nullptr);
    f->abortFormatting();
    Area* next = f->nextPage();
    EXPECT_TRUE(next == nullptr || next->getAbsPageNumber() == 2);
    EXPECT_EQ(f->nextPage(), nullptr);
}

// A run stopped on its first page (an error at the default exit level)
// drops its trees without reading the rest of a progressively read input.
TEST(PagePullTest, ClearingAStoppedRunReadsNoMoreOfTheInput)
{
    std::string fo = "<fo:layout-master-set><fo:simple-page-master master-name='p' "
                     "page-width='200pt' page-height='300pt'><fo:region-body/>"
                     "</fo:simple-page-master></fo:layout-master-set>"
                     "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>";
    const int blocks = 3000;
    for (int i = 0; i < blocks; ++i)
        fo += "<fo:block>Block " + std::to_string(i) + "</fo:block>";
    fo += "</fo:flow></fo:page-sequence>";
    KwPtr<Formatter> f = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    KwPtr<FOTree> tree(f->getFOTree());
    tree->setProgressiveLoad(true);
    tree->load(new std::istringstream(foDocument(fo)), true, u"stopped.fo");
    f->startFormatting();
    ASSERT_NE(f->nextPage(), nullptr);
    KwPtr<KwNode> flow(ReadNodeCounts::readElementNamed(tree->getRootFO(), "flow"));
    ASSERT_NE(flow, nullptr);
    f->abortFormatting();
    f->clearTrees();
    // A block is two nodes with its text.
    EXPECT_LT(ReadNodeCounts::countReadNodes(flow.get()), blocks / 4);
}

// A page handed out keeps no measuring caches for its texts, though it
// waits for a citation of a later page, and the citation still gets its
// number once that page is made.
TEST(PagePullTest, APageWaitingForACitationKeepsNoMeasuringCaches)
{
    std::string fo = "<fo:layout-master-set><fo:simple-page-master master-name='p' "
                     "page-width='200pt' page-height='300pt'><fo:region-body/>"
                     "</fo:simple-page-master></fo:layout-master-set>"
                     "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body' "
                     "font-size='10pt' line-height='12pt'>"
                     "<fo:block>The end is on page <fo:page-number-citation ref-id='end'/> of this text "
                     "that goes on over a few lines before the next blocks.</fo:block>";
    for (int i = 0; i < 60; ++i)
        fo += "<fo:block>Words of a block that fill two lines of a narrow page, block " + std::to_string(i)
            + ".</fo:block>";
    fo += "<fo:block id='end'>End</fo:block></fo:flow></fo:page-sequence>";
    FOLoaded doc(foDocument(fo));
    Formatter* f = doc.formatter.get();
    Area* first = firstKeptPage(f);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasPendingContent());
    int texts = 0;
    TextArea* citation = nullptr;
    for (KwNode* n = first; n; n = n->getNextInSubtree(first)) {
        auto* t = kw_cast<TextArea>(n);
        const RynFont::RyStringWithGlyphInfo* string = t ? t->getTextRun().getStringWithGlyphInfo() : nullptr;
        if (!string)
            continue;
        ++texts;
        EXPECT_TRUE(const_cast<RynFont::RyStringWithGlyphInfo*>(string)->getAdvanceSums().isEmpty());
        const FObject* by = t->getGeneratedBy();
        if (by && by->getFOName() == KwName(KN_page_number_citation))
            citation = t;
    }
    EXPECT_GT(texts, 10);
    ASSERT_NE(citation, nullptr);
    int pages = 1;
    while (f->nextPage())
        ++pages;
    EXPECT_GT(pages, 2);
    EXPECT_EQ(utf8(citation->getText()), std::to_string(pages));
}

TEST(PagePullTest, TwoPassFormattingGivesTheSamePages)
{
    FOLoaded doc(foDocument(document(3)));
    Formatter* f = doc.formatter.get();
    f->prepareTwoPassFormatting(1);
    f->startFormatting();
    int first = 0;
    for (int guard = 0; !f->isDoneFormatting() && guard < 100; ++guard) {
        Area* page = f->nextPage();
        if (!page)
            break;
        ++first;
        f->setDoneOutput(page);
    }
    EXPECT_EQ(first, 3);
    f->prepareTwoPassFormatting(2);
    EXPECT_EQ(f->getTwoPassState(), 2);
    f->startFormatting();
    int second = 0;
    while (Area* page = f->nextPage()) {
        EXPECT_EQ(page->getAbsPageNumber(), ++second);
        f->setDoneOutput(page);
    }
    EXPECT_EQ(second, 3);
    EXPECT_FALSE(f->hasError());
    EXPECT_TRUE(f->isDoneFormatting());
}

TEST(PagePullTest, StartWithoutARootThrows)
{
    FOLoaded doc("<nothing/>");
    try {
        doc.formatter->startFormatting();
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x3805);
    }
}

TEST(PagePullTest, ARendererThreadTakesEveryPageOnceInOrder)
{
    constexpr int kSequences = 60;
    FOLoaded doc(foDocument(document(kSequences)));
    Formatter* f = doc.formatter.get();
    f->startFormatting();
    std::atomic<bool> formatted{false};
    std::vector<int32_t> seen;
    std::thread renderer([&] {
        int32_t n = 1;
        for (;;) {
            const bool last = formatted.load();
            if (f->getTotalPagesForRenderer() < n) {
                if (last)
                    break;
                std::this_thread::yield();
                continue;
            }
            Area* page = f->getPageForRender(n);
            ASSERT_NE(page, nullptr) << n;
            seen.push_back(page->getAbsPageNumber());
            // Read what a renderer reads: traits and rectangles of every area.
            for (KwNode* node = page; node; node = node->getNextInSubtree(page)) {
                if (!node->isArea())
                    continue;
                auto* area = static_cast<Area*>(node);
                (void)area->getTrait(FPName(KN_background_color));
                (void)area->getContentRect();
            }
            f->setDoneOutput(page);
            ++n;
        }
    });
    int pulled = 0;
    while (f->nextPage())
        ++pulled;
    formatted = true;
    renderer.join();
    EXPECT_EQ(pulled, kSequences);
    ASSERT_EQ(seen.size(), size_t(kSequences));
    for (int i = 0; i < kSequences; ++i)
        EXPECT_EQ(seen[i], i + 1);
}

TEST(PagePullTest, AQueuedErrorHoldsThePullUntilItIsTaken)
{
    // Two alternatives that both match report a warning while the first
    // page is made; the pull stops there and resumes once it is taken.
    FOLoaded doc(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
        "page-height='300pt'><fo:region-body/></fo:simple-page-master>"
        "<fo:page-sequence-master master-name='m'><fo:repeatable-page-master-alternatives>"
        "<fo:conditional-page-master-reference master-reference='p'/>"
        "<fo:conditional-page-master-reference master-reference='p'/>"
        "</fo:repeatable-page-master-alternatives></fo:page-sequence-master>"
        "</fo:layout-master-set>"
        "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'/>"
        "</fo:page-sequence>"));
    Formatter* f = doc.formatter.get();
    f->setKeepDomTree(true);
    f->startFormatting();
    Area* page = f->nextPage();
    std::vector<int32_t> codes;
    while (!page && f->hasError()) {
        codes.push_back(f->popError().getErrorCode());
        page = f->nextPage();
    }
    EXPECT_EQ(codes, std::vector<int32_t>{0x2A17});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getAbsPageNumber(), 1);
    EXPECT_EQ(f->nextPage(), nullptr);
    EXPECT_TRUE(f->isDoneFormatting());
}

namespace {

int countNodes(const KwNode* node)
{
    int n = 1;
    for (const KwNode* c = node->getFirstChild(); c; c = c->getNextSibling())
        n += countNodes(c);
    return n;
}

} // namespace

TEST(PagePullTest, NodeCountsStayFlatOnALongDocument)
{
    constexpr int kSequences = 1500;
    std::string s = "<fo:layout-master-set><fo:simple-page-master master-name='p' "
                    "page-width='200pt' page-height='300pt'><fo:region-body/>"
                    "</fo:simple-page-master></fo:layout-master-set>";
    for (int i = 0; i < kSequences; ++i)
        s += "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
             "<fo:block>a</fo:block><fo:block/></fo:flow></fo:page-sequence>";
    FOLoaded doc(foDocument(s));
    Formatter* f = doc.formatter.get();
    f->startFormatting();
    int pages = 0;
    int mostAreas = 0;
    int mostFOs = 0;
    while (Area* page = f->nextPage()) {
        ++pages;
        f->setDoneOutput(page);
        mostAreas = std::max(mostAreas, countNodes(f->getAreaTree()));
        // Objects of sequences not yet laid out do not count: three nodes
        // of block content plus the sequence and its flow each.
        if (pages % 50 == 0)
            mostFOs = std::max(mostFOs, countNodes(doc.root()) - 5 * (kSequences - pages));
    }
    EXPECT_EQ(pages, kSequences);
    EXPECT_LT(mostAreas, 200);
    EXPECT_LT(mostFOs, 100);
}

TEST(PagePullTest, FreedAreasKeepTheirPageAndReleaseTheirObjects)
{
    std::string s = "<fo:layout-master-set><fo:simple-page-master master-name='p' "
                    "page-width='200pt' page-height='300pt'><fo:region-body/>"
                    "<fo:region-before extent='10pt'/></fo:simple-page-master></fo:layout-master-set>";
    for (int i = 0; i < 3; ++i)
        s += "<fo:page-sequence master-reference='p'><fo:static-content "
             "flow-name='xsl-region-before'><fo:block/></fo:static-content>"
             "<fo:flow flow-name='xsl-region-body'><fo:block/><fo:float/></fo:flow></fo:page-sequence>";
    FOLoaded doc(foDocument(s));
    Formatter* f = doc.formatter.get();
    f->startFormatting();
    Area* first = f->nextPage();
    ASSERT_NE(first, nullptr);
    KwPtr<Area> page1(first);
    KwNode* sequence = findFO(doc.root(), "page-sequence");
    KwPtr<FObject> staticBlock(findFO(findFO(sequence, "static-content"), "block"));
    KwPtr<FObject> flowBlock(findFO(findFO(sequence, "flow"), "block"));
    KwPtr<FObject> splitBlock(static_cast<FObject*>(flowBlock->getNextSibling()));
    ASSERT_TRUE(staticBlock && flowBlock && splitBlock);
    AreaTree* areas = f->getAreaTree();
    // A whole block that may be a link target, a static block, and the
    // first piece of an object continued elsewhere (an object that lays
    // out no area of its own here, so that only the pieces below count).
    KwPtr<Area> whole = areas->createArea(KwName(KN_BlockArea), flowBlock.get());
    whole->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
    KwPtr<Area> inStatic = areas->createArea(KwName(KN_BlockArea), staticBlock.get());
    KwPtr<Area> piece = areas->createArea(KwName(KN_BlockArea), splitBlock.get());
    KwPtr<Area> laterPiece = areas->createArea(KwName(KN_BlockArea), splitBlock.get());
    piece->setNextContinued(laterPiece.get());
    laterPiece->setPreviousContinued(piece.get());
    for (Area* a : { whole.get(), inStatic.get(), piece.get() })
        first->appendChild(a);
    f->setDoneOutput(first);
    while (Area* page = f->nextPage())
        f->setDoneOutput(page);

    EXPECT_EQ(first->getParentNode(), nullptr);
    for (Area* a : { whole.get(), inStatic.get(), piece.get() })
        EXPECT_EQ(a->getParentNode(), nullptr);
    // The detached link target still answers where it stood, and so does
    // the root for the first page freed.
    EXPECT_EQ(whole->getContainingPage(), first);
    EXPECT_EQ(whole->getAttribute(KwName(KN_page)).getRCObject(), static_cast<KwRCObject*>(first));
    EXPECT_EQ(inStatic->getAttribute(KwName(KN_page)).getRCObject(), nullptr);
    Area* root = areas->getAreaRoot();
    EXPECT_EQ(root->getAttribute(KwName(KN_page)).getRCObject(), static_cast<KwRCObject*>(first));
    // The whole block's object went; static content and a split block's
    // object stay (the later piece still refers to it), the chain closed.
    EXPECT_EQ(flowBlock->getParentNode(), nullptr);
    EXPECT_NE(staticBlock->getParentNode(), nullptr);
    EXPECT_NE(splitBlock->getParentNode(), nullptr);
    EXPECT_EQ(laterPiece->getPreviousContinued(), nullptr);
    EXPECT_EQ(piece->getNextContinued(), nullptr);
}

// One block of preserved lines over many pages (a program listing): its
// pages are handed out, and freed, while the block goes on, and what the
// pages hold is the text, every line once and in order.
TEST(PagePullTest, PagesOfOneLongBlockAreHandedOutAsTheyAreMade)
{
    constexpr int kLines = 400;
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += "line " + std::to_string(i) + " of the listing\n";
    const PulledBlock r = pullBlock(
        "linefeed-treatment='preserve' white-space-treatment='preserve' white-space-collapse='false'", text, false);
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.error);
    EXPECT_GT(r.pages, 10);
    EXPECT_LE(r.mostHeld, kMostPagesHeldByAPull);
    EXPECT_EQ(r.laidOut, UnicodeString::fromUTF8(text));
}

// One paragraph of a single run over many pages (justified, and hyphenated
// and kerned): its lines are broken at its block's end, which pauses
// between lines once a page has begun, so its pages are handed out, and
// freed, while it is broken; the pages hold every word once and in order.
TEST(PagePullTest, PagesOfOneLongParagraphAreHandedOutWhileItIsBroken)
{
    struct Case {
        const char* name;
        const char* attributes;
    };
    const Case cases[] = {
        { "justified", "text-align='justify'" },
        { "hyphenated and kerned",
            "text-align='justify' language='en' hyphenate='true' kwr:kerning-mode='pair'" },
    };
    const char* const words[] = { "internationalization", "of", "responsibilities", "Wavy", "Toyota", "a",
        "characteristically", "AVATAR", "establishment", "To", "telecommunications", "and" };
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        expected.push_back(words[(i * 5 + i / 12) % 12]);
        text += expected.back() + ' ';
    }
    for (const Case& c : cases) {
        const PulledBlock r = pullBlock(std::string("font-family='DejaVu Sans' ") + c.attributes, text, true);
        EXPECT_TRUE(r.done) << c.name;
        EXPECT_FALSE(r.error) << c.name;
        EXPECT_GT(r.pages, 10) << c.name;
        EXPECT_LE(r.mostHeld, kMostPagesHeldByAPull) << c.name;
        // The words as laid out: a hyphenated word's head (its actual text)
        // and tail join again.
        std::vector<std::string> found;
        std::string word;
        std::string utf8;
        r.laidOut.toUTF8String(utf8);
        for (const char ch : utf8 + " ") {
            if (ch != ' ') {
                word += ch;
            } else if (!word.empty()) {
                found.push_back(word);
                word.clear();
            }
        }
        EXPECT_EQ(found, expected) << c.name;
    }
}

// A page may change only until it is handed out: from then on a renderer
// may read it, long before it marks it output. Layout that goes back to an
// earlier page (a float or a note left there) asks this first.
TEST(PagePullTest, APageHandedOutIsNoLongerEditedThoughNotOutputYet)
{
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "line " + std::to_string(i) + " of the listing\n";
    const std::string fo = "<fo:layout-master-set><fo:simple-page-master master-name='p' "
                           "page-width='200pt' page-height='300pt'><fo:region-body/>"
                           "</fo:simple-page-master></fo:layout-master-set>"
                           "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body' "
                           "font-size='10pt' line-height='12pt'><fo:block linefeed-treatment='preserve' "
                           "white-space-treatment='preserve' white-space-collapse='false'>"
        + text + "</fo:block></fo:flow></fo:page-sequence>";
    FOLoaded doc(foDocument(fo));
    Formatter* f = doc.formatter.get();
    Area* first = firstKeptPage(f);
    ASSERT_NE(first, nullptr);
    // The next page is being made while the first is out.
    Area* second = f->getPage(2);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(kw_cast<PageViewportArea>(first)->isOutputDone());
    EXPECT_FALSE(AreaDiscard::onPageNotHandedOut(first));
    EXPECT_FALSE(AreaDiscard::onPageNotHandedOut(first->getFirstChildArea()));
    EXPECT_TRUE(AreaDiscard::onPageNotHandedOut(second));
    EXPECT_TRUE(AreaDiscard::onPageNotHandedOut(second->getFirstChildArea()));
    ASSERT_EQ(f->nextPage(), second);
    EXPECT_FALSE(AreaDiscard::onPageNotHandedOut(second));
    // An area on no page is free.
    KwPtr<Area> loose = f->getAreaTree()->createArea(KwName(KN_BlockArea), doc.root());
    EXPECT_TRUE(AreaDiscard::onPageNotHandedOut(loose.get()));
}
