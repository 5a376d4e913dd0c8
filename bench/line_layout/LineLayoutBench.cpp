// Formats generated paragraphs into pages and reports lines per second for
// ordinary paragraphs and for one paragraph of 100,000 characters, and the
// time per page for 10 and for 1,000 pages of text; neither figure should
// grow with the size. Run by hand on a release build:
//   LineLayoutBench [long]

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kWords[] = {"formatting", "a", "line", "of", "justified", "text", "breaks",
                              "at", "the", "best", "boundary", "and", "stretches", "its",
                              "spaces", "evenly", "across", "page", "with", "words"};

// Text of about the given number of characters, words from a fixed list.
std::string words(long characters, long seed)
{
    std::string s;
    for (long i = seed; static_cast<long>(s.size()) < characters; ++i) {
        s += kWords[(i * 7) % 20];
        s += ' ';
    }
    return s;
}

std::string document(long paragraphs, long characters)
{
    std::string s
        = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
          "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"210mm\""
          " page-height=\"297mm\" margin=\"2cm\"><fo:region-body/></fo:simple-page-master>"
          "</fo:layout-master-set><fo:page-sequence master-reference=\"m\">"
          "<fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\""
          " text-align=\"justify\">";
    for (long i = 0; i < paragraphs; ++i)
        s += "<fo:block space-after=\"4pt\">" + words(characters, i) + "</fo:block>";
    s += "</fo:flow></fo:page-sequence></fo:root>";
    return s;
}

struct Run {
    double seconds = 0;
    long pages = 0;
    long lines = 0;
};

Run format(const std::string& markup)
{
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    formatter->getFOTree()->loadXml(markup);
    while (formatter->hasError())
        formatter->popError();
    Run run;
    const auto t0 = Clock::now();
    formatter->startFormatting();
    for (;;) {
        if (formatter->nextPage())
            ++run.pages;
        else if (formatter->hasError())
            formatter->popError();
        else
            break;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (KwNode* root = formatter->getAreaTree()->getAreaRoot())
        for (KwNode* n = root; n; n = n->getNextInSubtree(root))
            if (n->isArea() && static_cast<Area*>(n)->isLineArea())
                ++run.lines;
    return run;
}

void report(const char* what, const Run& r)
{
    std::printf("%-34s %6ld pages %7ld lines %8.3f s %10.0f lines/s %8.2f ms/page\n", what,
                r.pages, r.lines, r.seconds, r.lines / r.seconds,
                r.pages ? 1000.0 * r.seconds / r.pages : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // "long" runs the long paragraph alone (for profiling).
    if (argc > 1 && std::string(argv[1]) == "long") {
        report("one paragraph of 100,000 chars", format(document(1, 100000)));
        return 0;
    }
    report("ordinary paragraphs (600 chars)", format(document(400, 600)));
    report("one paragraph of 100,000 chars", format(document(1, 100000)));
    report("one paragraph of 10,000 chars", format(document(1, 10000)));
    // About 60 lines of 100 characters a page.
    report("10 pages", format(document(10 * 12, 500)));
    report("1,000 pages", format(document(1000 * 12, 500)));
    return 0;
}
