// A run's documents to their targets: per-page documents written at once or
// waiting for a later page's view, links resolved at finish, single-file
// and stream output, the one-page rename, and views defined twice.

#include "SVGDocumentOutput.h"

#include <RynSvgOut/SVGPageUri.h>
#include <RynSvgOut/SVGReferenceId.h>

#include <KwCommon/KwNameEnum.h>

#include "ScratchDir.h"
#include "SvgImplTestKit.h"

#include <gtest/gtest.h>

#include <sstream>

namespace RynSvgOutNS {

namespace {

// One page as a test describes it. Views are ids defined on the page, and links are href texts
// placed in the order given: a "#id", a page reference mark or an outside address.
struct PageContent {
    int32_t number;
    std::vector<const char16_t*> views;
    std::vector<std::string> links;
};

// A run of the writer's bookkeeping over pages drawn by an implementation:
// per-page output makes a root document per page, the other modes one for
// all pages.
struct RunKit {
    // Scratch folder of this run. It is declared first, so it is destroyed after the members below
    // it.
    ScratchDir dir;
    SVGConfig config;
    SVGPageUri pageUri;
    // Takes the addresses of the two members above, so both have to be declared before it and the
    // kit must stay where it was built. Tests change config and pageUri after construction, and
    // the output works with the new values.
    SVGDocumentOutput output{&config, &pageUri};
    // Null means that the next page starts a new root document. page() creates it on demand and
    // finishRoot() drops it, so per-page runs get one for each page while the other modes go on
    // drawing into the same one.
    std::unique_ptr<SVGCImpl> impl;

    // With both flags false the run makes one document per page. The page URI and the output path
    // get the same doc.svg, from which numbered names such as doc1.svg are derived.
    RunKit(SVGConfig::SVGTYPE type, bool stream, bool singleFile)
    {
        config.setSVGType(type);
        config.setStreamOut(stream);
        config.setMultiplePage(singleFile);
        pageUri.setInitialUrl(UnicodeString::fromUTF8(dir / "doc.svg"));
        output.setOutputPath(UnicodeString::fromUTF8(dir / "doc.svg"));
    }

    void page(const PageContent& p)
    {
        // Decides who ends the root: page() does it for per-page output, and otherwise the test
        // has to call finishRoot() itself after its last page.
        const bool perPage = !config.isStreamOut() && !config.isMultiplePage();
        if (!impl) {
            impl = createImplInstance(&config);
            impl->initDocument();
        }
        // The page is started before its views are reported, so that addPageView() files each id
        // under this page's number.
        output.startPage(p.number);
        impl->addView(SVGReferenceId::getPageReferenceMark(p.number), 0, 0, 100, 100);
        for (const char16_t* id : p.views) {
            impl->addView(id, 0, 0, 10, 10);
            // The id goes to both sides: the implementation puts the view into the document, and
            // the output remembers which page defines the id so that links can be resolved. In the
            // Tiny profile only the second part has a visible effect.
            output.addPageView(id);
        }
        // A link opens on the root, after the group in hand has closed.
        for (const std::string& target : p.links) {
            impl->pushState(SVG_STATE_LINK);
            KwCommonNS::KwPtr<KwCommonNS::KwElement> a = impl->getTreeManager().createElement(RynCommon::SVG_a);
            // The target is stored exactly as the test gave it. Turning a page mark or "#id" into
            // a file name is left to the output, which is what these tests check.
            a->setAttributeNS(KwCommonNS::KwName(KwCommonNS::KN_ns_xlink), KwCommonNS::KwName(u"xlink"),
                              KwCommonNS::KwName(u"href"),
                              KwCommonNS::KwValue(UnicodeString::fromUTF8(target), KwCommonNS::KW_UNIT_NONE));
            impl->placeElement(a.get(), true, false);
            impl->popState(SVG_STATE_LINK);
        }
        // The page is ended before its root is handed over, so documentFinished() receives the
        // document of the page just closed.
        output.endPage();
        if (perPage)
            finishRoot();
    }

    void finishRoot()
    {
        impl->finishDocument();
        // The document is handed over before the implementation is released. One that still waits
        // for a later page therefore outlives the implementation that drew it.
        output.documentFinished(impl->getDocument());
        impl.reset();
    }

    std::string file(const char* name) const { return readFile(dir / name); }
};

std::string pageMark(int32_t page)
{
    return utf8(SVGReferenceId::getPageReferenceMark(page));
}

// The closing quote is part of the search, so the whole target has to match: "doc1.svg" does not
// match a link to "doc1.svg#x", nor "#p1" one to "#p12".
bool hasLink(const std::string& text, const std::string& target)
{
    return text.find("xlink:href=\"" + target + "\"") != std::string::npos;
}

} // namespace

TEST(SVGDocumentOutput, PerPageDocumentsWaitForLaterViews)
{
    RunKit run(SVGConfig::SVG_FULL, false, false);
    // Neither "#dest" nor page 9 is known yet, so this document is held back. Pages 2 to 4 refer
    // only to earlier pages or to themselves and are written as soon as they end.
    run.page({1, {}, {"#dest", "http://example.com/", pageMark(9)}});
    EXPECT_TRUE(run.dir.names().empty());
    EXPECT_EQ(run.output.getPendingCount(), 1u);
    run.page({2, {}, {pageMark(1)}});
    run.page({3, {}, {}});
    run.page({4, {u"dest"}, {"#dest"}});
    // Page 4 has defined dest by now, yet doc1.svg is still absent, because it appears only with
    // finish().
    EXPECT_EQ(run.dir.names(), (std::vector<std::string>{"doc2.svg", "doc3.svg", "doc4.svg"}));
    run.output.finish();
    EXPECT_EQ(run.dir.names(), (std::vector<std::string>{"doc1.svg", "doc2.svg", "doc3.svg", "doc4.svg"}));

    const std::string page1 = run.file("doc1.svg");
    // The link "#dest" has become the bare name of the file that defines the id, without a
    // fragment.
    EXPECT_TRUE(hasLink(page1, "doc4.svg"));
    EXPECT_TRUE(hasLink(page1, "http://example.com/"));
    // A page never started keeps its mark.
    EXPECT_TRUE(hasLink(page1, pageMark(9)));
    EXPECT_NE(page1.find("id=\"p1\""), std::string::npos);
    EXPECT_TRUE(hasLink(run.file("doc2.svg"), "doc1.svg"));
    // Here the id is defined on the linking page itself, so the link stays internal and is not
    // turned into doc4.svg.
    EXPECT_TRUE(hasLink(run.file("doc4.svg"), "#dest"));

    // finish runs once.
    run.output.finish();
    EXPECT_EQ(run.dir.names().size(), 4u);
}

TEST(SVGDocumentOutput, ModesAndTheOnePageRename)
{
    struct Row {
        const char* what;
        bool stream, singleFile, keepNumber;
        int32_t pages;
        // Expected listing of the scratch folder after finish(). It is empty for the stream row,
        // which must leave no file behind.
        std::vector<std::string> files;
    };
    // A lone page ends up as doc.svg unless keepNumber asks for doc1.svg. With two pages the
    // numbers stay, as both could not share one name.
    const Row rows[] = {
        {"one page per file", false, false, false, 1, {"doc.svg"}},
        {"one page keeping its number", false, false, true, 1, {"doc1.svg"}},
        {"two pages", false, false, false, 2, {"doc1.svg", "doc2.svg"}},
        {"single file", false, true, false, 3, {"doc.svg"}},
        {"stream", true, false, false, 2, {}},
    };
    for (const Row& r : rows) {
        RunKit run(SVGConfig::SVG_FULL, r.stream, r.singleFile);
        run.config.setSinglePageNumber(r.keepNumber);
        std::ostringstream stream;
        // The stream is set for every row, but its text is read back only in the stream row.
        run.output.setOutputStream(&stream);
        // Each page links to the last one. With two pages, page 1 points forward and page 2 at
        // itself; with one page, the only link is to the page's own mark.
        for (int32_t p = 1; p <= r.pages; ++p)
            run.page({p, {}, {pageMark(r.pages)}});
        // The shared root is finished once, after all pages, because page() leaves it open in
        // these two modes.
        if (r.stream || r.singleFile)
            run.finishRoot();
        run.output.finish();
        EXPECT_EQ(run.dir.names(), r.files) << r.what;
        // Only the chosen branch is evaluated. This matters in the stream row, where files is
        // empty and back() would be undefined.
        const std::string text = r.stream ? stream.str() : run.file(r.files.back().c_str());
        EXPECT_NE(text.find("<svg"), std::string::npos) << r.what;
        if (r.stream || r.singleFile) {
            // Every page of the one document is there, linked by its
            // internal id.
            EXPECT_TRUE(hasLink(text, "#p" + std::to_string(r.pages))) << r.what;
            EXPECT_NE(text.find("id=\"p2\""), std::string::npos) << r.what;
        }
    }
}

TEST(SVGDocumentOutput, FirstDefinitionsWinAndTinyPagesLinkToTheirFiles)
{
    RunKit run(SVGConfig::SVG_FULL, false, false);
    run.output.startPage(1);
    run.output.startPage(1);
    // The count goes up with every startPage() call, even for a repeated number, while the file
    // table keeps a single entry for page 1.
    EXPECT_EQ(run.output.getPageCount(), 2);
    EXPECT_EQ(utf8(run.output.getPageFiles().at(1)), "doc1.svg");

    RunKit twice(SVGConfig::SVG_FULL, false, false);
    twice.page({1, {u"x"}, {}});
    twice.page({2, {u"x"}, {}});
    twice.page({3, {}, {"#x"}});
    // Pages 1 and 2 both define x, and the later definition does not replace the first.
    EXPECT_EQ(twice.output.getDestinationPages().at(u"x"), 1);
    // The file is read without calling finish(): x was known when page 3 ended, so nothing held
    // the document back.
    EXPECT_TRUE(hasLink(twice.file("doc3.svg"), "doc1.svg"));

    // A Tiny page has no views: a link to an id of its own page points at
    // its own file.
    RunKit tiny(SVGConfig::SVG_TINY, false, false);
    tiny.page({1, {}, {}});
    tiny.page({2, {u"x"}, {"#x"}});
    tiny.output.finish();
    const std::string page2 = tiny.file("doc2.svg");
    EXPECT_TRUE(hasLink(page2, "doc2.svg"));
    EXPECT_EQ(page2.find("<view"), std::string::npos);
}

TEST(SVGDocumentOutput, AFileThatCannotBeWrittenIsReported)
{
    RunKit run(SVGConfig::SVG_FULL, false, false);
    // Only the page URI is redirected into a folder that does not exist. The output path still
    // names a writable place, so the failure shows that per-page file names come from the URI.
    run.pageUri.setInitialUrl(UnicodeString::fromUTF8(run.dir / "missing/doc.svg"));
    try {
        // The page has no links to wait for, so it is written inside page(), and the error is
        // thrown there and not from finish().
        run.page({1, {}, {}});
        FAIL() << "no error";
    } catch (const KwCommonNS::KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 16414);
    }
}

} // namespace RynSvgOutNS
