// Reference ids and the resolution of links across pages: single-file and
// per-page targets, documents that wait for a later page, targets that stay,
// and the tree steps that the passes over finished documents share.

#include "SVGRefIDManager.h"
#include "SVGTreeWalk.h"

#include <RynSvgOut/SVGReferenceId.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwValue.h>

#include "SvgTestText.h"

#include <gtest/gtest.h>

namespace RynSvgOutNS {

namespace {

using KwCommonNS::KwDocument;
using KwCommonNS::KwElement;
using KwCommonNS::KwName;
using KwCommonNS::KwPtr;
using KwCommonNS::KwValue;

// A page document: a root with, per entry, a view ("view:id") or a link
// ("a:target"); a link entry may hold a nested link after a "|".
struct RefDoc {
    // The document owns the tree; root and the pointers add() returns are plain pointers into it,
    // usable only while doc lives.
    KwPtr<KwDocument> doc{new KwDocument()};
    KwElement* root = nullptr;

    explicit RefDoc(const std::vector<std::string>& entries)
    {
        KwPtr<KwElement> r = doc->createElement(KwName(u"svg"));
        doc->appendChild(r.get());
        root = r.get();
        for (const std::string& s : entries) {
            // Without a bar, find gives npos and substr(0, npos) is the whole entry.
            // "a:#nowhere|a:X" is cut into the outer link "a:#nowhere" and the link "a:X", which
            // becomes its child.
            const size_t bar = s.find('|');
            KwElement* e = add(root, s.substr(0, bar));
            if (bar != std::string::npos)
                add(e, s.substr(bar + 1));
        }
    }

    // An entry that does not start with "view:" is taken as a link without a check, and its first
    // two characters are dropped: "a:#dest" gives the target "#dest".
    KwElement* add(KwElement* parent, const std::string& entry)
    {
        const bool view = entry.rfind("view:", 0) == 0;
        const UnicodeString value = UnicodeString::fromUTF8(entry.substr(view ? 5 : 2));
        KwPtr<KwElement> e = doc->createElement(KwName(view ? u"view" : u"a"));
        // A view keeps its value in the plain id attribute, a link in href of the xlink namespace.
        // values() reads the same two places, so both must change together.
        if (view)
            e->setAttribute(KwName(KwCommonNS::KN_id), KwValue(value, KwCommonNS::KW_UNIT_NONE));
        else
            e->setAttributeNS(KwName(KwCommonNS::KN_ns_xlink), KwName(u"xlink"), KwName(u"href"),
                              KwValue(value, KwCommonNS::KW_UNIT_NONE));
        // The parent keeps the element alive once e goes out of scope, so the plain pointer can be
        // returned.
        parent->appendChild(e.get());
        return e.get();
    }

    // The id of every view and the target of every link, in document order.
    std::vector<std::string> values() const
    {
        std::vector<std::string> out;
        // The walk goes down into children before siblings, so a nested link is listed right after
        // the link that holds it. The cast holds because add() puts nothing but elements below the
        // root.
        for (KwCommonNS::KwNode* n = root->getFirstChild(); n; n = n->getNextInSubtree(root)) {
            auto* e = static_cast<KwElement*>(n);
            if (e->getLocalName() == KwName(u"view"))
                out.push_back(utf8(e->getAttribute(KwName(KwCommonNS::KN_id)).toString()));
            else
                out.push_back(utf8(e->getAttributeNS(KwName(KwCommonNS::KN_ns_xlink), KwName(u"href")).toString()));
        }
        return out;
    }
};

std::string mark(int32_t page)
{
    return utf8(SVGReferenceId::getPageReferenceMark(page));
}

// Files for the pages 1 to last: pageFilesUpTo(2) gives doc1.svg and doc2.svg. A page above last
// has no entry, which is how the rows below express a page that was not started.
std::map<int32_t, UnicodeString> pageFilesUpTo(int32_t last)
{
    std::map<int32_t, UnicodeString> files;
    for (int32_t p = 1; p <= last; ++p)
        files[p] = UnicodeString(u"doc").append(UnicodeString::fromUTF8(std::to_string(p))).append(u".svg");
    return files;
}

} // namespace

TEST(SVGRefIDManager, PrefixesCountersAndNumbers)
{
    SVGRefIDManager ids;
    std::vector<std::string> got;
    // Each kind counts on its own from 0, so the second 0 gives p1 while the first 1 still gives
    // t0. Kind 9 has no prefix of its own here and gets xxx.
    for (int32_t kind : {0, 0, 1, 2, 2, 3, 4, 5, 5, 9, 9})
        got.push_back(utf8(ids.newId(kind)));
    EXPECT_EQ(got, (std::vector<std::string>{"p0", "p1", "t0", "g0", "g1", "m0", "c0", "i0", "i1", "xxx0", "xxx1"}));
    // The number is read behind the prefix of the given kind, so the kind has to match the id: 2
    // goes with g12, 5 with i0.
    EXPECT_EQ(SVGRefIDManager::getIdNumber(2, u"g12"), 12);
    EXPECT_EQ(SVGRefIDManager::getIdNumber(5, u"i0"), 0);
}

TEST(SVGReferenceId, MarksAndDestinationTexts)
{
    EXPECT_EQ(mark(12), "Kw-SVG-page-12");
    EXPECT_TRUE(SVGReferenceId::isPageReferenceId(u"Kw-SVG-page-3"));
    // A mark is recognised only without the "#", so a link target has to lose it before it is
    // tested. An empty target is not internal, and getDestinationId returns a text without "#"
    // unchanged.
    EXPECT_FALSE(SVGReferenceId::isPageReferenceId(u"#Kw-SVG-page-3"));
    EXPECT_TRUE(SVGReferenceId::isInternalDestination(u"#x"));
    EXPECT_FALSE(SVGReferenceId::isInternalDestination(u""));
    EXPECT_EQ(utf8(SVGReferenceId::getDestinationId(u"#x")), "x");
    EXPECT_EQ(utf8(SVGReferenceId::getDestinationId(u"x")), "x");
    SVGReferenceId r;
    EXPECT_EQ(r.getReferencePageNo(u"Kw-SVG-page-12"), 12);
    EXPECT_EQ(utf8(r.getInternalPageRefernceId(u"Kw-SVG-page-12")), "p12");
}

TEST(SVGReferenceId, ResolvesLinksAcrossPages)
{
    // solvable is the answer expected before the links are rewritten; expected lists the views and
    // links afterwards, in document order.
    struct Row {
        const char* what;
        bool singleFile;
        std::map<UnicodeString, int32_t> destinations;
        int32_t pagesStarted;
        std::vector<std::string> entries;
        bool solvable;
        std::vector<std::string> expected;
    };
    const std::string m3 = mark(3), m1 = mark(1), m4 = mark(4), m9 = mark(9);
    // The view's mark tells which page a document is. With dest on page 4 and the view of page 1,
    // "#dest" becomes doc4.svg, the file alone; with dest on page 1 it stays "#dest". An unknown
    // id such as "#nowhere" makes a document unsolvable, whereas the mark of page 9, with files
    // only up to 4, is kept and still counts as solved.
    const Row rows[] = {
        {"single file: a page link and the page's view", true, {}, 3,
         {"a:" + m3, "view:" + m3, "a:#anywhere"}, true, {"#p3", "p3", "#anywhere"}},
        {"per page: a link to an id of page 4 waits", false, {}, 1, {"view:" + m1, "a:#dest"}, false,
         {"p1", "#dest"}},
        {"per page: resolved once page 4 is known", false, {{u"dest", 4}}, 4, {"view:" + m1, "a:#dest"}, true,
         {"p1", "doc4.svg"}},
        {"per page: a link to the page's own id stays", false, {{u"dest", 1}}, 4, {"view:" + m1, "a:#dest"},
         true, {"p1", "#dest"}},
        {"per page: a link to the own page and to page 4", false, {}, 4, {"view:" + m1, "a:" + m1, "a:" + m4},
         true, {"p1", "#p1", "doc4.svg"}},
        {"a page never started keeps its mark", false, {}, 4, {"view:" + m1, "a:" + m9}, true, {"p1", m9}},
        {"external links are untouched", false, {}, 1, {"a:http://example.com/x#y", "a:doc.pdf"}, true,
         {"http://example.com/x#y", "doc.pdf"}},
        {"an unresolved link keeps its target and is not entered", false, {}, 4,
         {"view:" + m1, "a:#nowhere|a:" + m4}, false, {"p1", "#nowhere", m4}},
        {"a page without views: the page's own id points at its file", false, {{u"x", 2}}, 2, {"a:#x"}, true,
         {"doc2.svg"}},
    };
    for (const Row& r : rows) {
        // Document and resolver are new for each row, because the resolver remembers its current
        // page and would carry it into the next row.
        RefDoc d(r.entries);
        SVGReferenceId resolver;
        resolver.setRefernceIdInfo(r.singleFile, {}, r.destinations, pageFilesUpTo(r.pagesStarted));
        // The question comes first, since solving rewrites the targets in place. Solving runs even
        // where the answer is false, to pin down what such a document then holds: the view is
        // already p1 while "#dest" is unchanged.
        EXPECT_EQ(resolver.isSolvedReferenceId(0, d.root), r.solvable) << r.what;
        resolver.solveReferenceId(0, d.root);
        EXPECT_EQ(d.values(), r.expected) << r.what;
    }
}

TEST(SVGReferenceId, PageOfOneDocumentCarriesOverToTheNext)
{
    // One resolver for every pending document: the page set by the view of
    // page 2 still holds for a following document without views.
    SVGReferenceId resolver;
    // The id x lies on page 2, so a link to it stays "#x" when page 2 is current and would
    // otherwise become doc2.svg.
    resolver.setRefernceIdInfo(false, {}, {{u"x", 2}}, pageFilesUpTo(3));
    RefDoc withView({"view:Kw-SVG-page-2"});
    RefDoc withoutViews({"a:#x"});
    resolver.solveReferenceId(2, withView.root);
    EXPECT_EQ(resolver.getCurrentPage(), 2);
    // The page number passed here is 3, yet the link is still judged against page 2, so the order
    // of the two calls decides the result.
    resolver.solveReferenceId(3, withoutViews.root);
    EXPECT_EQ(withoutViews.values(), std::vector<std::string>{"#x"});
}

TEST(SVGTreeWalk, StepsAndElementEquality)
{
    KwPtr<KwDocument> doc(new KwDocument());
    KwPtr<KwElement> root = doc->createElement(KwName(u"svg"));
    doc->appendChild(root.get());
    // Appends an element to the root and returns it; a null fill leaves the attribute out. The
    // order of the calls below is the sibling order that the checks rely on.
    const auto child = [&](const char16_t* name, const char16_t* fill) {
        KwPtr<KwElement> e = doc->createElement(KwName(name));
        if (fill)
            e->setAttribute(KwName(u"fill"), KwValue(UnicodeString(fill), KwCommonNS::KW_UNIT_NONE));
        root->appendChild(e.get());
        return e.get();
    };
    KwElement* defs = child(u"defs", nullptr);
    KwElement* g1 = child(u"g", u"red");
    // This text node separates g1 from g2, so that the two ways of stepping to a sibling give
    // different results.
    root->appendChild(doc->createTextNode(u" ").get());
    KwElement* g2 = child(u"g", u"red");
    KwElement* g3 = child(u"g", u"blue");
    KwElement* odd = child(u"notsvg", nullptr);

    EXPECT_EQ(svgNameOf(root.get()), RynCommon::SVG_svg);
    // A name that is not an SVG element maps to 0.
    EXPECT_EQ(svgNameOf(odd), 0);
    EXPECT_EQ(firstChildElement(root.get()), defs);
    // nextSiblingElement looks only at the directly following node, here the text, and gives null.
    // findNextSvgElement passes over the text and reaches g2 from the same start.
    EXPECT_EQ(nextSiblingElement(g1), nullptr);
    EXPECT_EQ(nextSiblingElement(g2), g3);
    EXPECT_EQ(findChildSvgElement(root.get(), RynCommon::SVG_g), g1);
    EXPECT_EQ(findNextSvgElement(g1, RynCommon::SVG_g), g2);
    // The only defs stands before g3, and the search does not go back to it.
    EXPECT_EQ(findSvgElement(g3, RynCommon::SVG_defs), nullptr);
    // Equality compares content, not identity: g1 and g2 are separate nodes with the same name and
    // fill. A different fill or a different name is enough to break it.
    EXPECT_TRUE(equalElements(g1, g2));
    EXPECT_FALSE(equalElements(g2, g3));
    EXPECT_FALSE(equalElements(g1, defs));
}

} // namespace RynSvgOutNS
