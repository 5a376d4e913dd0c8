// Index keys and page-citation lists: how pages are arranged into numbers
// and ranges, and what a formatted index shows.
#include "FOTestSupport.h"
#include "LayoutFonts.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "Index/IndexCitations.h"
#include <RynEngine/LineLayout/TextArea.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

std::string indexText(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

// --- Arranging pages -------------------------------------------------------------

struct Cited {
    int32_t page;
    // Used as a subscript into the two-entry kReferences array in arranged, so another value would
    // read past its end.
    int reference; // 0 or 1
    const char* indexClass;
};

// Prints what is left after arranging, in list order: single pages as "7", ranges as "3-5" with a
// plain hyphen, joined by ", ". The formatted indexes further down show an en dash instead.
std::string arranged(const std::vector<Cited>& pages, Index::IndexMergeRules rules)
{
    // Stand-ins for two key references; only their identity counts.
    static FObject* const kReferences[2] = { reinterpret_cast<FObject*>(0x10),
        reinterpret_cast<FObject*>(0x20) };
    std::vector<Index::IndexCitation> list;
    for (const Cited& c : pages) {
        Index::IndexCitation citation;
        citation.start = { c.page, nullptr, KwName(c.indexClass), kReferences[c.reference],
            c.reference };
        list.push_back(citation);
    }
    // Works on the list in place and does not need pages in order: 5, 3, 4 comes out as the single
    // entry 3-5.
    Index::arrangeIndexCitations(list, rules);
    std::string out;
    for (const auto& c : list) {
        out += (out.empty() ? "" : ", ") + std::to_string(c.start.page);
        // The end page is read for ranges only; a single page shows just its start.
        if (c.isRange())
            out += "-" + std::to_string(c.end.page);
    }
    return out;
}

TEST(IndexArrangement, PagesRangesAndMergeRules)
{
    const Index::IndexMergeRules merge;
    // The variants copy the default rules and switch off one rule apiece, so a case that uses one
    // shows the effect of that rule alone.
    Index::IndexMergeRules leaveSequential = merge;
    leaveSequential.sequentialPages = false;
    Index::IndexMergeRules leavePages = merge;
    // Affects the same page cited by different references: page 4 of references 0 and 1 stays "4,
    // 4", while page 4 twice from one reference still shrinks to "4".
    leavePages.pagesAcrossReferences = false;
    Index::IndexMergeRules leaveRanges = merge;
    leaveRanges.rangesAcrossReferences = false;
    struct {
        const char* label;
        std::vector<Cited> pages;
        Index::IndexMergeRules rules;
        const char* expected;
    } cases[] = {
        { "three pages", { { 5, 0, "" }, { 3, 0, "" }, { 4, 0, "" } }, merge, "3-5" },
        { "two pages stay apart", { { 3, 0, "" }, { 4, 0, "" } }, merge, "3, 4" },
        { "a fourth page extends the range",
            { { 3, 0, "" }, { 4, 0, "" }, { 5, 0, "" }, { 6, 0, "" } }, merge, "3-6" },
        { "a gap ends the range", { { 3, 0, "" }, { 4, 0, "" }, { 5, 0, "" }, { 7, 0, "" } },
            merge, "3-5, 7" },
        { "sequential pages left separate",
            { { 3, 0, "" }, { 4, 0, "" }, { 5, 0, "" }, { 6, 0, "" } }, leaveSequential,
            "3, 4, 5, 6" },
        { "one page of two references, merged", { { 4, 0, "" }, { 4, 1, "" } }, merge, "4" },
        { "one page of two references, left separate", { { 4, 1, "" }, { 4, 0, "" } },
            leavePages, "4, 4" },
        { "a repeated page of one reference goes", { { 4, 0, "" }, { 4, 0, "" } }, leavePages,
            "4" },
        { "ranges across references", { { 3, 0, "" }, { 4, 1, "" }, { 5, 0, "" } }, merge,
            "3-5" },
        { "no ranges across references", { { 3, 0, "" }, { 4, 1, "" }, { 5, 0, "" } },
            leaveRanges, "3, 4, 5" },
        { "index classes never merge", { { 3, 0, "a" }, { 4, 0, "b" }, { 5, 0, "a" } }, merge,
            "3, 4, 5" },
        { "a class's range skips another class's page",
            { { 3, 0, "a" }, { 4, 0, "a" }, { 4, 1, "b" }, { 5, 0, "a" } }, leavePages,
            "3-5, 4" },
        { "pages inside a range are absorbed",
            { { 3, 0, "" }, { 4, 0, "" }, { 5, 0, "" }, { 4, 1, "" } }, leavePages, "3-5" },
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the label tells
    // which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(arranged(c.pages, c.rules), c.expected) << c.label;
}

// --- Formatted indexes -------------------------------------------------------------

const char* kIndexMaster = "<fo:layout-master-set>"
                      "<fo:simple-page-master master-name='m' page-width='300pt' page-height='120pt'>"
                      "<fo:region-body margin='10pt'/>"
                      "</fo:simple-page-master></fo:layout-master-set>";

// A document of one page per entry of pages, then an index page holding the
// blocks of index.
std::string indexDocument(const std::vector<std::string>& pages, const std::string& index)
{
    // Everything goes into one flow, and the strings are inserted as raw markup, so entries must
    // be well-formed XML with quotes that fit.
    std::string s = std::string(kIndexMaster)
        + "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body' "
          "font-family='DejaVu Sans' font-size='8pt'>";
    // The first block needs no break because the flow already starts on a page. Entry i therefore
    // lands on page i + 1, as long as each entry fits on one page; a longer one would shift the
    // numbers the tests expect.
    for (size_t i = 0; i < pages.size(); ++i)
        s += std::string("<fo:block") + (i ? " break-before='page'" : "") + ">" + pages[i]
            + "</fo:block>";
    s += "<fo:block break-before='page'>" + index + "</fo:block>";
    return foDocument(s + "</fo:flow></fo:page-sequence>");
}

// Formats the whole document in its constructor; the other methods then query the finished area
// tree, which is reached through doc and so should be used only while this object lives.
struct FormattedIndex {
    FOLoaded doc;
    std::vector<std::string> messages;

    explicit FormattedIndex(const std::string& markup)
        : doc(markup)
    {
        LayoutFonts::use();
        Formatter* f = doc.formatter.get();
        // The checks ask areas for their ids, attributes and generating objects after formatting
        // has ended, so the tree is kept.
        f->setKeepDomTree(true);
        f->startFormatting();
        // The bound keeps a formatter that never finishes from hanging the test program.
        for (int guard = 0; guard < 100; ++guard) {
            // A false nextPage ends the loop only when no error is queued. With an error waiting,
            // the loop collects it and asks for the next page again, so a reported problem such as
            // an unknown key does not cut the document short.
            if (!f->nextPage() && !f->hasError())
                break;
            take();
        }
        take();
    }
    void take()
    {
        // Popping removes the error, so the queue is emptied and each message is stored once, in
        // the order reported.
        while (doc.formatter->hasError()) {
            const KwError e = doc.formatter->popError();
            char code[16];
            // Pads the code to at least four hex digits, giving "0x2A19 " with its trailing space.
            // Even eight digits need 12 bytes with the terminator, which fits the buffer.
            std::snprintf(code, sizeof code, "0x%04X ", unsigned(e.getErrorCode()));
            messages.push_back(code + indexText(e.getRawMessage()));
        }
    }
    Area* root() const { return doc.formatter->getAreaTree()->getAreaRoot(); }
    // The text of the areas generated inside the block of the id.
    std::string text(const char* id) const
    {
        std::string out;
        for (KwNode* n = root(); n; n = n->getNextInSubtree(root())) {
            auto* block = kw_cast<Area>(n);
            // Inline areas are passed over even if their id matches. The search stops at the first
            // matching block area, so a block split over pages would give only its first part.
            if (!block || block->isInline() || indexText(block->getID().toString()) != id)
                continue;
            // The walk is bounded by the block, so text of neighbouring lists does not leak in;
            // separators, prefixes and suffixes inside it are included.
            for (KwNode* t = block; t; t = t->getNextInSubtree(block))
                if (auto* area = kw_cast<TextArea>(t))
                    out += indexText(area->getActualText());
            return out;
        }
        // A missing block yields a message naming the id, so the comparison fails readably and
        // cannot pass for an empty list.
        return "(no block " + std::string(id) + ")";
    }
    // The number areas of key references, in order.
    std::vector<Area*> citations() const
    {
        std::vector<Area*> out;
        for (KwNode* n = root(); n; n = n->getNextInSubtree(root())) {
            auto* area = kw_cast<InlineArea>(n);
            // Text areas are left out, so what remains is the inline area around a number, the one
            // that carries the link attributes.
            if (area && !kw_cast<TextArea>(area) && area->getGeneratedBy()
                && area->getGeneratedBy()->getFOName() == KwName(KN_index_key_reference))
                out.push_back(area);
        }
        return out;
    }
};

// Takes one-character keys: "ab" gives an inline for a and one for b, each showing its own key and
// followed by a space.
std::string keyed(const char* keys)
{
    std::string s;
    for (const char* k = keys; *k; ++k)
        s += std::string("<fo:inline index-key='") + *k + "'>" + *k + "</fo:inline> ";
    return s;
}

// The enclosing block carries the id that FormattedIndex::text looks up. The references string may
// also hold separator elements, placed ahead of the key references.
std::string citationList(const std::string& id, const std::string& references,
    const std::string& attributes = "")
{
    return "<fo:block id='" + id + "'><fo:index-page-citation-list " + attributes + ">"
        + references + "</fo:index-page-citation-list></fo:block>";
}

std::string keyRef(const char* key, const std::string& attributes = "")
{
    return std::string("<fo:index-key-reference ref-index-key='") + key + "' " + attributes
        + "/>";
}

TEST(IndexCitationList, RangesSeparatorsAndUnknownKeys)
{
    // Pages 1-2 carry nothing; keys a (3-5), b (3-4), c (3-6), d (3-5 and 7).
    FormattedIndex run(indexDocument({ "one", "two", keyed("abcd"), keyed("abcd"), keyed("acd"),
                                         keyed("c"), keyed("d") },
        citationList("ia", keyRef("a")) + citationList("ib", keyRef("b")) + citationList("ic", keyRef("c"))
            + citationList("id", keyRef("d")) + citationList("ix", keyRef("x") + keyRef("a"))));
    EXPECT_EQ(run.text("ia"), "3\u20135");
    EXPECT_EQ(run.text("ib"), "3, 4");
    EXPECT_EQ(run.text("ic"), "3\u20136");
    EXPECT_EQ(run.text("id"), "3\u20135, 7");
    // The unknown key is reported and the other key is still listed.
    EXPECT_EQ(run.text("ix"), "3\u20135");
    // ASSERT, because the next line reads the first message.
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], "0x2A19 Unresolved index-key value: \"x\".");

    // The default separators keep with the numbers around them.
    int listSeparators = 0;
    int rangeSeparators = 0;
    for (KwNode* n = run.root(); n; n = n->getNextInSubtree(run.root())) {
        auto* area = kw_cast<InlineArea>(n);
        // Separators are recognised by their generating object, the citation list itself, whereas
        // numbers are generated by the key references.
        if (!area || kw_cast<TextArea>(area) || !area->getGeneratedBy()
            || area->getGeneratedBy()->getFOName() != KwName(KN_index_page_citation_list))
            continue;
        const bool previous = area->getAttribute(KwName(KN_keep_with_previous)).isName();
        const bool next = area->getAttribute(KwName(KN_keep_with_next)).isName();
        // Both kinds must stay with the number before them. Only a range separator also keeps with
        // the next one, so a line may break after the comma but not inside "3–5".
        EXPECT_TRUE(previous);
        (next ? rangeSeparators : listSeparators) += 1;
    }
    EXPECT_EQ(listSeparators, 2); // "3, 4" and "3-5, 7"
    // One range each in ia, ic, id and ix; ib has just two pages and makes none.
    EXPECT_EQ(rangeSeparators, 4);
}

TEST(IndexCitationList, MergeRulesAcrossReferencesClassesAndRanges)
{
    const std::string twoKeys = "<fo:inline index-key='p'>p</fo:inline><fo:inline index-key='q'>q</fo:inline>";
    FormattedIndex run(indexDocument(
        { "one", twoKeys, "<fo:inline index-key='p'>p</fo:inline>", twoKeys,
            "<fo:index-range-begin id='r1' index-key='r'/>range", "two", "three",
            "four<fo:index-range-end ref-id='r1'/>",
            "<fo:inline index-key='k' index-class='x'>k</fo:inline>",
            "<fo:inline index-key='k' index-class='y'>k</fo:inline>",
            "<fo:inline index-key='k' index-class='x'>k</fo:inline>" },
        citationList("merged", keyRef("p") + keyRef("q"))
            + citationList("pages-apart", keyRef("p") + keyRef("q"),
                "merge-pages-across-index-key-references='leave-separate'")
            + citationList("ranges-apart", keyRef("q") + keyRef("p"),
                "merge-ranges-across-index-key-references='leave-separate' "
                "merge-pages-across-index-key-references='leave-separate'")
            + citationList("range", keyRef("r"))
            + citationList("range-pages", keyRef("r"), "merge-sequential-page-numbers='leave-separate'")
            + citationList("classes", keyRef("k"))));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    // p on pages 2-4, q on 2 and 4.
    EXPECT_EQ(run.text("merged"), "2\u20134");
    // q's page 2 stays beside the range; its page 4 falls inside it.
    EXPECT_EQ(run.text("pages-apart"), "2\u20134, 2");
    // Here q comes first, so its 2 precedes the range. With ranges also kept apart by reference,
    // q's page 4 is no longer absorbed by p's 2–4 and is listed after it.
    EXPECT_EQ(run.text("ranges-apart"), "2, 2\u20134, 4");
    // Pages 6 and 7 hold no key of their own; they count because they lie between the range's
    // begin on page 5 and its end on page 8.
    EXPECT_EQ(run.text("range"), "5\u20138");
    EXPECT_EQ(run.text("range-pages"), "5, 6, 7, 8");
    // Class y's page 10 does not fill the gap between class x's pages 9 and 11.
    EXPECT_EQ(run.text("classes"), "9, 10, 11");
}

TEST(IndexCitationList, LinksPrefixesAndSeparatorsOfTheDocument)
{
    // Sequential pages are left separate so that the range r shows a number, and hence a link, for
    // each of its pages 2 to 4.
    FormattedIndex run(indexDocument(
        { "one", "<fo:index-range-begin id='r1' index-key='r'/>start", "middle",
            "end<fo:index-range-end ref-id='r1'/>", "<fo:inline index-key='s' id='s1'>s</fo:inline>" },
        citationList("linked",
            "<fo:index-page-citation-list-separator>; </fo:index-page-citation-list-separator>"
            "<fo:index-page-citation-range-separator> to </fo:index-page-citation-range-separator>"
            "<fo:index-key-reference ref-index-key='r' page-number-treatment='link'>"
            "<fo:index-page-number-prefix>[</fo:index-page-number-prefix>"
            "<fo:index-page-number-suffix>]</fo:index-page-number-suffix>"
            "</fo:index-key-reference>"
            "<fo:index-key-reference ref-index-key='s' page-number-treatment='link'/>",
            "merge-sequential-page-numbers='leave-separate'")));
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    // The brackets belong to the reference to r alone, so 5 stands bare. With no range shown, the
    // " to " separator does not appear.
    EXPECT_EQ(run.text("linked"), "[2]; [3]; [4]; 5");
    const std::vector<Area*> numbers = run.citations();
    ASSERT_EQ(numbers.size(), 4u);
    auto destination = [](const Area* a) {
        return indexText(a->getAttribute(KwName(KN_internal_destination)).toString());
    };
    // The range's first page links to the indexed area, its other pages to
    // the page; the inline with an id is linked by that id.
    EXPECT_FALSE(destination(numbers[0]).empty());
    // "2" would be a link to the page, in the form the next number uses.
    EXPECT_NE(destination(numbers[0]), "2");
    EXPECT_EQ(destination(numbers[1]), "3");
    EXPECT_EQ(destination(numbers[3]), "s1");
    for (const Area* a : numbers)
        EXPECT_TRUE(a->getFlag(AreaFlag::LINK));
}

} // namespace
