// Markers and their retrieval: which marker a retrieve element picks by
// position and boundary, the registry staying small, the pages markers
// learn from the layout, the placement checks of markers and retrieve
// elements, and the marker content that a retrieve point refuses.
#include "FOTestSupport.h"

#include <LayoutFonts.h>

#include "Markers/MarkerRegistry.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "Markers/FOMarker.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

std::string utf8(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

// A small page master with the four side regions, and a static content of
// the region holding one retrieve element.
const std::string kMaster
    = "<fo:layout-master-set><fo:simple-page-master master-name='m' page-width='300pt' "
      "page-height='200pt'><fo:region-body margin='30pt'/><fo:region-before extent='20pt'/>"
      "<fo:region-after extent='20pt'/><fo:region-start extent='20pt'/>"
      "<fo:region-end extent='20pt'/></fo:simple-page-master></fo:layout-master-set>";

// A document of one flow whose blocks each hold a marker named by its
// text; the markers' pages are then set by hand.
struct MarkerSet {
    explicit MarkerSet(const std::vector<std::pair<std::string, std::string>>& markers)
        : doc(foDocument(kMaster + flowOf(markers)))
    {
        for (size_t i = 0; i < markers.size(); ++i) {
            auto* m = kw_cast<FOMarker>(findFO(doc.root(), "marker", int(i)));
            m->readClassName();
            byName[markers[i].second] = m;
        }
    }
    static std::string flowOf(const std::vector<std::pair<std::string, std::string>>& markers)
    {
        std::string s = "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>";
        for (const auto& [cls, name] : markers)
            s += "<fo:block><fo:marker marker-class-name='" + cls + "'>" + name
                + "</fo:marker></fo:block>";
        return s + "</fo:flow></fo:page-sequence>";
    }
    FOMarker* operator[](const std::string& name) { return byName.at(name); }
    // The registry of the named markers in the given order, each with the
    // pages its parent spans.
    struct Span {
        const char* name;
        int first, last;
    };
    MarkerRegistry::Entries registry(std::initializer_list<Span> spans)
    {
        MarkerRegistry::Entries entries;
        for (const Span& s : spans) {
            byName.at(s.name)->setFirstPage(s.first);
            byName.at(s.name)->setLastPage(s.last);
            entries.emplace_back(byName.at(s.name));
        }
        return entries;
    }
    std::string nameOf(const FOMarker* m) const
    {
        for (const auto& [name, marker] : byName)
            if (marker == m)
                return name;
        return "";
    }

    FOLoaded doc;
    std::map<std::string, FOMarker*> byName;
};

using MarkerRegistry::Boundary;
using MarkerRegistry::Position;

} // namespace

// Markers of class "ch" in document order, with the pages their parents
// span (0: still open): A 1-1, B 2-4, C 4-4, D 4-open; "sec" E 3-3.
TEST(MarkerRegistryTest, ChoosesByPositionAndBoundary)
{
    MarkerSet set({ { "ch", "A" }, { "ch", "B" }, { "sec", "E" }, { "ch", "C" }, { "ch", "D" } });
    MarkerRegistry::Entries registry
        = set.registry({ { "A", 1, 1 }, { "B", 2, 4 }, { "E", 3, 3 }, { "C", 4, 4 }, { "D", 4, 0 } });

    constexpr auto FS = Position::FirstStarting, FIC = Position::FirstIncludingCarryover,
                   LS = Position::LastStarting, LE = Position::LastEnding;
    constexpr auto PAGE = Boundary::Page, SEQ = Boundary::PageSequence, DOC = Boundary::Document;
    const struct {
        const char* cls;
        Position position;
        Boundary boundary;
        int page;
        bool blank;
        int sequenceFirstPage;
        const char* expected; // "" for none
    } cases[] = {
        // A marker starting on the page wins over one carried onto it.
        { "ch", FS, SEQ, 4, false, 1, "C" },
        { "ch", FIC, SEQ, 4, false, 1, "B" }, // B carried over comes first
        { "ch", LS, SEQ, 4, false, 1, "D" }, // the last of C and D
        { "ch", LE, SEQ, 4, false, 1, "C" }, // B and C end here; D is open
        // Nothing starts on page 3: B carries over.
        { "ch", FS, SEQ, 3, false, 1, "B" },
        { "ch", LS, SEQ, 3, false, 1, "B" },
        { "ch", LE, SEQ, 3, false, 1, "B" },
        // An open parent carries over onto every later page.
        { "ch", FIC, PAGE, 9, false, 1, "D" },
        { "ch", LE, PAGE, 9, false, 1, "D" },
        // A blank parity page takes nothing carried over; beyond the page
        // boundary it falls back to the last marker begun before it.
        { "ch", FIC, SEQ, 3, true, 1, "B" },
        { "ch", FIC, PAGE, 3, true, 1, "" },
        { "ch", FIC, SEQ, 5, true, 1, "D" },
        // The page boundary looks at no earlier page.
        { "sec", FS, PAGE, 4, false, 1, "" },
        { "sec", FS, SEQ, 4, false, 1, "E" },
        { "sec", LE, SEQ, 4, false, 1, "E" },
        // A page sequence that began on page 5 sees only D, which is open;
        // the document boundary sees every marker.
        { "sec", FS, SEQ, 6, false, 5, "" },
        { "sec", FS, DOC, 6, false, 5, "E" },
        { "ch", FIC, SEQ, 6, false, 5, "D" },
        { "ch", LE, SEQ, 6, false, 5, "D" },
        // No marker of the class: nothing, whatever the boundary.
        { "none", FIC, DOC, 4, false, 1, "" },
    };
    for (const auto& c : cases) {
        MarkerRegistry::Query q;
        // Names are the document's: the class as the markers read it.
        const std::string cls = c.cls;
        q.className = cls == "ch" ? set["A"]->getMarkerClassName()
            : cls == "sec"        ? set["E"]->getMarkerClassName()
                                  : KwName(c.cls);
        q.position = c.position;
        q.boundary = c.boundary;
        q.page = c.page;
        q.blankParityPage = c.blank;
        q.sequenceFirstPage = c.sequenceFirstPage;
        EXPECT_EQ(set.nameOf(MarkerRegistry::choose(registry, q)), c.expected)
            << "class " << c.cls << ", position " << int(c.position) << ", boundary "
            << int(c.boundary) << ", page " << c.page << (c.blank ? " (blank)" : "");
    }
}

TEST(MarkerRegistryTest, KeywordsMapToPositionsAndBoundaries)
{
    EXPECT_EQ(MarkerRegistry::positionOf(KwName(KN_first_including_carryover)), Position::FirstIncludingCarryover);
    EXPECT_EQ(MarkerRegistry::positionOf(KwName(KN_last_starting_within_page)), Position::LastStarting);
    EXPECT_EQ(MarkerRegistry::positionOf(KwName(KN_last_ending_within_page)), Position::LastEnding);
    EXPECT_EQ(MarkerRegistry::positionOf(KwName(KN_first_starting_within_page)), Position::FirstStarting);
    EXPECT_EQ(MarkerRegistry::boundaryOf(KwName(KN_page)), Boundary::Page);
    EXPECT_EQ(MarkerRegistry::boundaryOf(KwName(KN_document)), Boundary::Document);
    EXPECT_EQ(MarkerRegistry::boundaryOf(KwName(KN_page_sequence)), Boundary::PageSequence);
}

// Adding a marker erases the older markers of its class that ended before
// the newest one that ended before the page: they can never be chosen
// again. Other classes, and open markers, stay.
TEST(MarkerRegistryTest, AddingPrunesWhatCanNoLongerBeChosen)
{
    MarkerSet set({ { "ch", "X1" }, { "ch", "X2" }, { "sec", "Y" }, { "ch", "X3" }, { "ch", "Open" },
        { "ch", "New" } });
    MarkerRegistry::Entries registry = set.registry(
        { { "X1", 1, 1 }, { "X2", 2, 2 }, { "Y", 1, 1 }, { "X3", 3, 3 }, { "Open", 1, 0 } });
    MarkerRegistry::add(registry, set["New"], 5, 1);
    std::vector<std::string> names;
    for (const auto& e : registry)
        names.push_back(set.nameOf(static_cast<FOMarker*>(e.get())));
    EXPECT_EQ(names, (std::vector<std::string> { "Y", "X3", "Open", "New" }));

    // A marker laid out again moves to the end rather than standing twice.
    MarkerRegistry::add(registry, set["X3"], 5, 1);
    names.clear();
    for (const auto& e : registry)
        names.push_back(set.nameOf(static_cast<FOMarker*>(e.get())));
    EXPECT_EQ(names, (std::vector<std::string> { "Y", "Open", "New", "X3" }));
}

namespace {

// Formats the document through the page pull and answers, per page, the
// text of each static region's lines ("|" between lines), keyed by the
// region's element name; the messages of the run go to messages.
struct FormattedPages {
    std::vector<std::map<std::string, std::string>> regions;
    std::vector<std::string> messages;
    int pages = 0;
};

// The pages' region texts, for failure messages.
std::string describe(const FormattedPages& out)
{
    std::string s;
    for (size_t p = 0; p < out.regions.size(); ++p) {
        s += "page " + std::to_string(p + 1) + ":";
        for (const auto& [region, text] : out.regions[p])
            s += " " + region + "=\"" + text + "\"";
        s += "\n";
    }
    return s;
}

std::string linesOf(const Area* region)
{
    std::string out;
    for (const KwNode* n = region; n; n = n->getNextInSubtree(region)) {
        if (kw_cast<LineArea>(n) && !out.empty())
            out += "|";
        if (const auto* text = kw_cast<TextArea>(n))
            out += utf8(text->getText());
    }
    return out;
}

FormattedPages format(const std::string& inner)
{
    LayoutFonts::use();
    FOLoaded doc(foDocument(inner, "font-family='DejaVu Sans' font-size='8pt'"));
    Formatter* f = doc.formatter.get();
    FormattedPages out;
    auto drain = [&] {
        while (f->hasError()) {
            const KwError e = f->popError();
            out.messages.push_back(std::to_string(e.getErrorCode()) + " " + utf8(e.getRawMessage()));
        }
    };
    for (const KwError& e : doc.errors)
        out.messages.push_back(std::to_string(e.getErrorCode()) + " " + utf8(e.getRawMessage()));
    f->setKeepDomTree(true);
    f->startFormatting();
    for (int guard = 0; guard < 100; ++guard) {
        drain();
        if (!f->nextPage() && !f->hasError())
            break;
    }
    drain();
    Area* root = f->getAreaTree()->getAreaRoot();
    for (Area* page = root ? root->getFirstChildArea() : nullptr; page;
         page = page->getNextSiblingArea()) {
        if (!kw_cast<PageViewportArea>(page))
            continue;
        ++out.pages;
        std::map<std::string, std::string> regions;
        for (const KwNode* n = page; n; n = n->getNextInSubtree(page)) {
            const auto* viewport = kw_cast<RegionViewportArea>(n);
            if (!viewport || !viewport->getFORegion())
                continue;
            const std::string name = utf8(viewport->getFORegion()->getFOName().toString());
            if (name != "region-body")
                regions[name] = linesOf(viewport);
        }
        out.regions.push_back(regions);
    }
    return out;
}

std::string retrieving(const std::string& region, const std::string& attributes)
{
    return "<fo:static-content flow-name='xsl-" + region + "'><fo:block><fo:retrieve-marker "
        + attributes + "/></fo:block></fo:static-content>";
}

std::string marked(const std::string& cls, const std::string& text)
{
    return "<fo:marker marker-class-name='" + cls + "'>" + text + "</fo:marker>";
}

} // namespace

// One region per retrieve position, over four pages: three markers start
// on page 1; a marker's parent spans pages 2 and 3; page 4 starts none.
TEST(MarkerRetrievalTest, PositionsOverPages)
{
    const std::string doc = kMaster + "<fo:page-sequence master-reference='m'>"
        + retrieving("region-before", "retrieve-class-name='ch'")
        + retrieving("region-after", "retrieve-class-name='ch' retrieve-position='first-including-carryover'")
        + retrieving("region-start", "retrieve-class-name='ch' retrieve-position='last-starting-within-page'")
        + retrieving("region-end", "retrieve-class-name='ch' retrieve-position='last-ending-within-page'")
        + "<fo:flow flow-name='xsl-region-body'>"
          "<fo:block>" + marked("ch", "A") + "a</fo:block>"
          "<fo:block>" + marked("ch", "B") + "b</fo:block>"
          "<fo:block>" + marked("ch", "Z") + "z</fo:block>"
          "<fo:block break-before='page'>" + marked("ch", "C") + "<fo:block>c1</fo:block>"
          "<fo:block break-before='page'>c2</fo:block></fo:block>"
          "<fo:block break-before='page'>d</fo:block>"
          "</fo:flow></fo:page-sequence>";
    const FormattedPages out = format(doc);
    EXPECT_EQ(out.messages, std::vector<std::string>());
    ASSERT_EQ(out.pages, 4);
    const struct {
        const char* first;
        const char* carryover;
        const char* lastStarting;
        const char* lastEnding;
    } expected[] = {
        { "A", "A", "Z", "Z" },
        // C starts here and goes on: nothing of the class ends on page 2,
        // and the last to end before it is Z.
        { "C", "C", "C", "Z" },
        // C carries over and ends here.
        { "C", "C", "C", "C" },
        // Nothing starts, nothing carries over: the last marker before.
        { "C", "C", "C", "C" },
    };
    for (int p = 0; p < out.pages; ++p) {
        auto regions = out.regions[p];
        EXPECT_EQ(regions["region-before"], expected[p].first) << "page " << p + 1;
        EXPECT_EQ(regions["region-after"], expected[p].carryover) << "page " << p + 1;
        EXPECT_EQ(regions["region-start"], expected[p].lastStarting) << "page " << p + 1;
        EXPECT_EQ(regions["region-end"], expected[p].lastEnding) << "page " << p + 1;
    }
}

// A marker C of the whole flow, a section S that ends on page 1, and a
// block that asks for an odd page: page 2 is a blank parity page, which takes nothing carried
// over (S, the last marker begun before it, instead of C); with the page
// boundary nothing at all. A second page sequence starts with no marker:
// the page-sequence boundary finds none, the document boundary the last
// marker of the first sequence.
TEST(MarkerRetrievalTest, BlankParityPageAndBoundaries)
{
    const std::string fic = "retrieve-class-name='ch' retrieve-position='first-including-carryover'";
    const std::string doc = kMaster + "<fo:page-sequence master-reference='m'>"
        + retrieving("region-before", fic)
        + retrieving("region-after", fic + " retrieve-boundary='page'")
        + "<fo:flow flow-name='xsl-region-body'>" + marked("ch", "C")
        + "<fo:block>" + marked("ch", "S") + "s1</fo:block>"
          "<fo:block break-before='odd-page'>c2</fo:block>"
          "</fo:flow></fo:page-sequence>"
          "<fo:page-sequence master-reference='m'>"
        + retrieving("region-before", fic)
        + retrieving("region-after", fic + " retrieve-boundary='document'")
        + "<fo:flow flow-name='xsl-region-body'><fo:block>plain</fo:block></fo:flow>"
          "</fo:page-sequence>";
    const FormattedPages out = format(doc);
    EXPECT_EQ(out.messages, std::vector<std::string>());
    ASSERT_EQ(out.pages, 4) << describe(out);
    const char* before[] = { "C", "S", "C", "" };
    const char* after[] = { "C", "", "C", "S" };
    for (int p = 0; p < 4; ++p) {
        auto regions = out.regions[p];
        EXPECT_EQ(regions["region-before"], before[p]) << "page " << p + 1;
        EXPECT_EQ(regions["region-after"], after[p]) << "page " << p + 1;
    }
}

// Content moved to the next page by a keep is registered for the page it
// lands on, not the page it was laid out on first.
TEST(MarkerRetrievalTest, HeadingKeptWithNextMovesWithItsMarker)
{
    std::string flow;
    for (int i = 0; i < 12; ++i)
        flow += "<fo:block>filler line " + std::to_string(i) + "</fo:block>";
    const std::string doc = kMaster + "<fo:page-sequence master-reference='m'>"
        + retrieving("region-before", "retrieve-class-name='ch'")
        + "<fo:flow flow-name='xsl-region-body'><fo:block>" + marked("ch", "One") + "One</fo:block>"
        + flow + "<fo:block keep-with-next='always'>" + marked("ch", "Two")
        + "Two</fo:block><fo:block>" + flow + "</fo:block></fo:flow></fo:page-sequence>";
    const FormattedPages out = format(doc);
    ASSERT_GE(out.pages, 2);
    // Find the page on which the heading "Two" stands in the body: its
    // header names it, and no earlier header does.
    bool seen = false;
    for (int p = 0; p < out.pages; ++p) {
        auto regions = out.regions[p];
        if (p == 0)
            EXPECT_EQ(regions["region-before"], "One");
        else if (regions["region-before"] == "Two")
            seen = true;
        else
            EXPECT_FALSE(seen) << "page " << p + 1;
    }
    EXPECT_TRUE(seen);
}

// Marker content that starts with inline content has no line to stand in
// directly in static content or in a block-container, and is refused
// there, said once per retrieve element; fo:block takes it. White space
// before a marker's first block is no content in a block context.
TEST(MarkerRetrievalTest, InlineContentRefusedInBlockContexts)
{
    const std::string doc = kMaster
        + "<fo:page-sequence master-reference='m'>"
          "<fo:static-content flow-name='xsl-region-before'><fo:retrieve-marker "
          "retrieve-class-name='text'/></fo:static-content>"
          "<fo:static-content flow-name='xsl-region-after'><fo:block-container><fo:retrieve-marker "
          "retrieve-class-name='inline'/></fo:block-container></fo:static-content>"
          "<fo:static-content flow-name='xsl-region-start'><fo:block><fo:retrieve-marker "
          "retrieve-class-name='text'/></fo:block></fo:static-content>"
          "<fo:static-content flow-name='xsl-region-end'><fo:retrieve-marker "
          "retrieve-class-name='block'/></fo:static-content>"
          "<fo:flow flow-name='xsl-region-body'><fo:block>"
        + marked("text", "T") + marked("inline", "<fo:inline>I</fo:inline>")
        + marked("block", "\n   <fo:block>B</fo:block>  ")
        + "x</fo:block><fo:block break-before='page'>y</fo:block></fo:flow></fo:page-sequence>";
    const FormattedPages out = format(doc);
    ASSERT_EQ(out.pages, 2);
    EXPECT_EQ(out.messages,
        (std::vector<std::string> { "10760 Unexpected text: 'T' in 'fo:static-content'.",
            "10756 Unexpected FO element: 'fo:inline' as descendant of 'fo:block-container'." }));
    for (int p = 0; p < 2; ++p) {
        auto regions = out.regions[p];
        EXPECT_EQ(regions["region-before"], "") << "page " << p + 1;
        EXPECT_EQ(regions["region-after"], "") << "page " << p + 1;
        EXPECT_EQ(regions["region-start"], "T") << "page " << p + 1;
        EXPECT_EQ(regions["region-end"], "B") << "page " << p + 1;
    }
}

// Where markers and retrieve elements may stand: markers lead the content
// of their parent and never lie in a float or a footnote; a retrieve-table
// marker lies in a table header or footer.
TEST(MarkerPlacementTest, MisplacedMarkersAreRefused)
{
    const struct {
        const char* flow;
        const char* message; // "" when accepted
    } cases[] = {
        { "<fo:block><fo:marker marker-class-name='a'/><fo:marker marker-class-name='b'/>x</fo:block>", "" },
        { "<fo:marker marker-class-name='a'/><fo:block>x</fo:block>", "" },
        { "<fo:block>x<fo:marker marker-class-name='a'/></fo:block>",
            "Unexpected FO element: 'fo:marker' after '#text' in 'fo:block'." },
        { "<fo:block>x</fo:block><fo:marker marker-class-name='a'/>",
            "Unexpected FO element: 'fo:marker' after 'fo:block' in 'fo:flow'." },
        { "<fo:block><fo:float><fo:block><fo:marker marker-class-name='a'/>x</fo:block></fo:float></fo:block>",
            "Unexpected FO element: 'fo:marker' as descendant of 'fo:float'." },
        { "<fo:block><fo:footnote><fo:inline>1</fo:inline><fo:footnote-body><fo:block>"
          "<fo:marker marker-class-name='a'/>x</fo:block></fo:footnote-body></fo:footnote></fo:block>",
            "Unexpected FO element: 'fo:marker' as descendant of 'fo:footnote'." },
        { "<fo:table><fo:table-header><fo:retrieve-table-marker retrieve-class-name='a'/>"
          "</fo:table-header><fo:table-body><fo:table-row><fo:table-cell><fo:block/></fo:table-cell>"
          "</fo:table-row></fo:table-body></fo:table>", "" },
        { "<fo:table><fo:table-body><fo:retrieve-table-marker retrieve-class-name='a'/><fo:table-row>"
          "<fo:table-cell><fo:block/></fo:table-cell></fo:table-row></fo:table-body></fo:table>",
            "Unexpected FO element: 'fo:retrieve-table-marker' as first child of 'fo:table-body'." },
        { "<fo:block><fo:retrieve-marker retrieve-class-name='a'/></fo:block>", "" },
    };
    for (const auto& c : cases) {
        FOLoaded doc(foDocument(kMaster + "<fo:page-sequence master-reference='m'>"
            "<fo:flow flow-name='xsl-region-body'>" + std::string(c.flow)
            + "</fo:flow></fo:page-sequence>"));
        std::vector<std::string> refusals;
        for (const KwError& e : doc.errors)
            if (e.getErrorCode() == 10755 || e.getErrorCode() == 10756)
                refusals.push_back(utf8(e.getRawMessage()));
        if (*c.message)
            EXPECT_EQ(refusals, std::vector<std::string> { c.message }) << c.flow;
        else
            EXPECT_EQ(refusals, std::vector<std::string>()) << c.flow;
    }
}

// A marker in static content is refused by the static content itself.
TEST(MarkerPlacementTest, NoMarkerInStaticContent)
{
    FOLoaded doc(foDocument(kMaster + "<fo:page-sequence master-reference='m'>"
        "<fo:static-content flow-name='xsl-region-before'><fo:marker marker-class-name='a'/>"
        "</fo:static-content><fo:flow flow-name='xsl-region-body'><fo:block/></fo:flow>"
        "</fo:page-sequence>"));
    ASSERT_EQ(doc.errors.size(), 1u);
    EXPECT_EQ(doc.errors[0].getErrorCode(), 10755);
    EXPECT_EQ(findFO(doc.root(), "marker"), nullptr);
}

// Marker content that retrieves its own class would take itself again and
// again: the inner retrieve element lays nothing out while the marker's
// content is being laid out.
TEST(MarkerRetrievalTest, RetrievingItselfStopsAtOnce)
{
    const std::string doc = kMaster + "<fo:page-sequence master-reference='m'>"
        + retrieving("region-before", "retrieve-class-name='ch'")
        + "<fo:flow flow-name='xsl-region-body'><fo:block>"
        + marked("ch", "Title <fo:inline><fo:retrieve-marker retrieve-class-name='ch'/></fo:inline>")
        + "x</fo:block></fo:flow></fo:page-sequence>";
    const FormattedPages out = format(doc);
    ASSERT_EQ(out.pages, 1);
    EXPECT_EQ(out.regions[0].at("region-before"), "Title ");
}
