// Formatting and drawing on two threads through the real PDF device: a page
// handed to the drawing thread is only read from then on, by either thread,
// and what it draws is the document. tools/tsan-test runs these tests under
// ThreadSanitizer, which reports any access the two threads share without
// synchronisation.
#include "IfTestSupport.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <RynRender/RenderDevices.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace RynInterface;
using namespace KwCommonNS;
using RynEngine::Area;

namespace {

// What a page's areas hold that either thread could change: the flag
// words and the number of attributes of each area, in tree order.
struct AreaState {
    const KwNode* node;
    uint32_t flags;
    uint32_t flags2;
    int32_t attributes;
    bool operator==(const AreaState&) const = default;
};

std::vector<AreaState> pageState(const Area* page)
{
    std::vector<AreaState> state;
    for (const KwNode* n = page; n; n = n->getNextInSubtree(page)) {
        if (!n->isArea())
            continue;
        const auto* a = static_cast<const Area*>(n);
        state.push_back({ n, a->getFlags(), a->getFlags2(), a->getAttributeCount() });
    }
    return state;
}

// The PDF device, which notes each page whose areas changed between the
// start and the end of its drawing. It lingers at the end of each page so
// that the formatting thread works on the next pages meanwhile.
class CheckingPdf : public RynRender::RenderPDF {
public:
    using RenderPDF::RenderPDF;

    void startPage(const Area* page) override
    {
        before_ = pageState(page);
        RenderPDF::startPage(page);
    }
    void endPage(const Area* page) override
    {
        RenderPDF::endPage(page);
        std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
        ++pages;
        if (pageState(page) != before_)
            changed.push_back(page->getAbsPageNumber());
    }

    int lingerMs = 2;
    int32_t pages = 0;
    std::vector<int32_t> changed;

private:
    std::vector<AreaState> before_;
};

std::vector<std::string> wordsOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The words of the flow of an FO file whose blocks and inlines stand on
// lines of their own or within words, markup taken out.
std::vector<std::string> flowWords(const std::string& fo)
{
    const size_t from = fo.find('>', fo.find("<fo:flow")) + 1;
    const std::string flow = fo.substr(from, fo.find("</fo:flow>") - from);
    std::string text;
    for (size_t at = 0; at < flow.size();) {
        if (flow[at] == '<') {
            at = flow.find('>', at) + 1;
            continue;
        }
        text += flow[at++];
    }
    return wordsOf(text);
}

class DrawingThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLayoutFonts();
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }

    // Formats the FO file into dir/out.pdf on two threads with the checking
    // device, lingering the given time at the end of each page; checks that
    // no page changed while it was drawn and that the file is sound, and
    // answers the number of pages drawn.
    int32_t format(const std::string& fo, int lingerMs = 2)
    {
        RynIfObject object;
        RynIfObjectTestPeer peer(object);
        CheckingPdf device(object.getFormatter());
        device.lingerMs = lingerMs;
        if (!peer.formatInto(fo, device, pdf))
            return 0;
        EXPECT_FALSE(peer.threadRunning());
        EXPECT_EQ(device.changed, std::vector<int32_t>()) << "pages whose areas changed while drawn";
        const QpdfCheckResult check = qpdfCheck(readFile(pdf),
            "drawing-thread-" + std::filesystem::path(fo).stem().string());
        EXPECT_EQ(check.exitCode, 0) << check.output;
        return device.pages;
    }

    ScratchDir dir;
    const std::string pdf = dir / "out.pdf";
};

} // namespace

// The reviewer's crash: one justified paragraph of about ten pages with
// bold inlines, the paragraph and the inlines relatively positioned. Drawing
// used to compute and store the relative offsets as it went, allocating in
// the area tree's store while the formatting thread allocated from it.
TEST_F(DrawingThreadTest, LongJustifiedParagraphWithShiftedInlines)
{
    const int32_t pages = format(dataPath("justified-relative.fo"));
    EXPECT_GE(pages, 9);

    // Every word of the paragraph once, in order, between the running head
    // and the page number; each page's first line starts at the 56pt margin
    // plus the paragraph's 2pt shift.
    const auto boxes = pdfWordBoxes(pdf);
    ASSERT_EQ(boxes.size(), size_t(pages));
    std::vector<std::string> drawn;
    for (size_t p = 0; p < boxes.size(); ++p) {
        bool first = true;
        for (const PdfWord& w : boxes[p]) {
            if (w.yMin < 56 + 28 || w.yMax > 842 - 56 - 28)
                continue;
            if (first) {
                EXPECT_NEAR(w.xMin, 58, 0.1) << "page " << p + 1 << ": " << w.text;
            }
            first = false;
            drawn.push_back(w.text);
        }
    }
    EXPECT_EQ(drawn, flowWords(readFile(dataPath("justified-relative.fo"))));
}

// Borders of several styles, padding, backgrounds, shifted blocks and
// inlines, a block-container and static content on every page.
TEST_F(DrawingThreadTest, BoxesStaticContentAndShiftedAreas)
{
    const int32_t pages = format(dataPath("boxes-static-relative.fo"));
    EXPECT_GE(pages, 4);
    const auto boxes = pdfWordBoxes(pdf);
    ASSERT_EQ(boxes.size(), size_t(pages));
    for (size_t p = 0; p < boxes.size(); ++p) {
        // The static content of each page: the shifted running head at the
        // top margin, the foot at the bottom.
        bool head = false, foot = false;
        for (const PdfWord& w : boxes[p]) {
            if (w.text == "Head") {
                head = true;
                EXPECT_NEAR(w.xMin, 24 + 1, 0.1) << "page " << p + 1;
            }
            foot = foot || (w.text == "Page" && w.yMin > 350);
        }
        EXPECT_TRUE(head && foot) << "page " << p + 1;
    }
}

// Many pages and a slow drawing thread: formatting ends while the drawing
// thread is far behind, and from then on the drawing thread frees the pages
// it has drawn while the formatting thread still settles and hands over the
// last ones. Both change the area tree (its store), one at a time.
TEST_F(DrawingThreadTest, PagesFreedWhileTheLastAreSettled)
{
    const std::string path = dir / "many-pages.fo";
    {
        std::ofstream fo(path);
        fo << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\">"
              "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"200pt\""
              " page-height=\"100pt\" margin=\"10pt\"><fo:region-body/></fo:simple-page-master>"
              "</fo:layout-master-set>";
        for (int i = 1; i <= 40; ++i)
            fo << "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">"
                  "<fo:block relative-position=\"relative\" left=\"5pt\">Page <fo:inline"
                  " relative-position=\"relative\" top=\"2pt\">"
               << i << "</fo:inline></fo:block></fo:flow></fo:page-sequence>";
        fo << "</fo:root>";
    }
    EXPECT_EQ(format(path, 10), 40);
    const auto boxes = pdfWordBoxes(pdf);
    ASSERT_EQ(boxes.size(), 40u);
    for (size_t p = 0; p < boxes.size(); ++p) {
        ASSERT_EQ(boxes[p].size(), 2u) << "page " << p + 1;
        EXPECT_NEAR(boxes[p][0].xMin, 15, 0.1) << "page " << p + 1;
        EXPECT_EQ(boxes[p][1].text, std::to_string(p + 1));
        // The number lies 2pt lower than the word before it.
        EXPECT_NEAR(boxes[p][1].yMax - boxes[p][0].yMax, 2, 0.1) << "page " << p + 1;
    }
}

// Running headers from markers: the drawing thread reads pages whose static
// content holds retrieved marker content while the formatting thread lays
// the same marker content out again on the next pages. Each page's header
// names the chapter of the first body line on the page.
TEST_F(DrawingThreadTest, RunningHeadersFromMarkers)
{
    const char* chapters[] = { "Alpha", "Beta", "Gamma" };
    const std::string path = dir / "running-headers.fo";
    {
        std::ofstream fo(path);
        fo << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\""
              " font-size=\"9pt\"><fo:layout-master-set><fo:simple-page-master master-name=\"p\""
              " page-width=\"200pt\" page-height=\"150pt\" margin=\"10pt\"><fo:region-body"
              " margin-top=\"20pt\"/><fo:region-before extent=\"15pt\"/></fo:simple-page-master>"
              "</fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
              "<fo:static-content flow-name=\"xsl-region-before\"><fo:block>Head <fo:retrieve-marker"
              " retrieve-class-name=\"chapter\" retrieve-position=\"first-including-carryover\"/>"
              "</fo:block></fo:static-content><fo:flow flow-name=\"xsl-region-body\">";
        for (const char* chapter : chapters) {
            fo << "<fo:block><fo:marker marker-class-name=\"chapter\"><fo:inline"
                  " font-weight=\"bold\">"
               << chapter << "</fo:inline></fo:marker>";
            for (int i = 0; i < 25; ++i)
                fo << "<fo:block>" << chapter << "Text " << i << "</fo:block>";
            fo << "</fo:block>";
        }
        fo << "</fo:flow></fo:page-sequence></fo:root>";
    }
    const int32_t pages = format(path, 5);
    EXPECT_GE(pages, 6);
    const auto boxes = pdfWordBoxes(pdf);
    ASSERT_EQ(boxes.size(), size_t(pages));
    for (size_t p = 0; p < boxes.size(); ++p) {
        std::string head, firstBody;
        for (const PdfWord& w : boxes[p]) {
            if (w.yMax < 25 && w.text != "Head")
                head += w.text;
            else if (w.yMin > 30 && firstBody.empty() && w.text.size() > 4)
                firstBody = w.text.substr(0, w.text.size() - 4);
        }
        EXPECT_EQ(head, firstBody) << "page " << p + 1;
    }
}

// "Page N of M" on 200 pages: every footer waits for the last page, so
// every page is held back from drawing until the sequence ends, and is
// then drawn with its final numbers while the drawing thread and the
// formatting thread share the pages. A contents line cites the last
// chapter forward.
TEST_F(DrawingThreadTest, PageNOfMHeldUntilTheLastPageIsKnown)
{
    const std::string path = dir / "page-n-of-m.fo";
    constexpr int kPages = 200;
    {
        std::ofstream fo(path);
        fo << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\">"
              "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"200pt\""
              " page-height=\"100pt\" margin=\"10pt\"><fo:region-body margin-bottom=\"20pt\"/>"
              "<fo:region-after extent=\"15pt\"/></fo:simple-page-master></fo:layout-master-set>"
              "<fo:page-sequence master-reference=\"p\" id=\"all\">"
              "<fo:static-content flow-name=\"xsl-region-after\"><fo:block>Page <fo:page-number/>"
              " of <fo:page-number-citation-last ref-id=\"all\"/></fo:block></fo:static-content>"
              "<fo:flow flow-name=\"xsl-region-body\"><fo:block>Last <fo:page-number-citation"
              " ref-id=\"last\"/></fo:block>";
        for (int i = 2; i <= kPages; ++i)
            fo << "<fo:block break-before=\"page\"" << (i == kPages ? " id=\"last\"" : "") << ">Text " << i
               << "</fo:block>";
        fo << "</fo:flow></fo:page-sequence></fo:root>";
    }
    EXPECT_EQ(format(path, 0), kPages);
    const auto boxes = pdfWordBoxes(pdf);
    ASSERT_EQ(boxes.size(), size_t(kPages));
    for (size_t p = 0; p < boxes.size(); ++p) {
        std::vector<std::string> words;
        for (const PdfWord& w : boxes[p])
            words.push_back(w.text);
        const std::vector<std::string> footer { "Page", std::to_string(p + 1), "of", std::to_string(kPages) };
        ASSERT_GE(words.size(), footer.size()) << "page " << p + 1;
        EXPECT_EQ(std::vector<std::string>(words.end() - 4, words.end()), footer) << "page " << p + 1;
        if (p == 0) {
            EXPECT_EQ(words[1], std::to_string(kPages));
        }
    }
}
