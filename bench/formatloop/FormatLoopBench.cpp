// Runs the formatting loop over a generated FO document of about 200,000
// elements (blocks with attributes, inlines and text) and reports steps per
// second. The share of refinement is measured by refining every element
// once more on its own (refinement gives the same values when run again)
// and comparing that time with the loop's. Run by hand on a release build:
//   FormatLoopBench [elements=200000]

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Blocks of three elements each (block, inline, nested block every fourth),
// with a realistic mix of attributes.
std::string generate(long elements)
{
    static const char* sizes[] = { "10pt", "12pt", "9pt", "1.2em" };
    static const char* aligns[] = { "start", "justify", "center", "end" };
    std::string s
        = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
          "<fo:layout-master-set><fo:simple-page-master master-name=\"m\">"
          "<fo:region-body margin=\"2cm\"/></fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\">";
    long made = 0;
    for (long i = 0; made < elements; ++i) {
        s += "<fo:block font-size=\"";
        s += sizes[i % 4];
        s += "\" text-align=\"";
        s += aligns[i % 4];
        s += "\" space-before=\"6pt\" margin-left=\"";
        s += std::to_string(i % 20);
        s += "pt\" border=\"0.5pt solid black\" padding=\"2pt\" color=\"#333333\">Text of block ";
        s += std::to_string(i);
        s += " <fo:inline font-weight=\"bold\">with a bold part</fo:inline> and more words.";
        made += 2;
        if (i % 4 == 0) {
            s += "<fo:block start-indent=\"1cm\" font-style=\"italic\">Nested block.</fo:block>";
            ++made;
        }
        s += "</fo:block>";
    }
    s += "</fo:flow></fo:page-sequence></fo:root>";
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const long elements = argc > 1 ? std::atol(argv[1]) : 200000;
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    const std::string markup = generate(elements);
    auto t0 = Clock::now();
    formatter->getFOTree()->loadXml(markup);
    auto t1 = Clock::now();
    while (formatter->hasError())
        formatter->popError();
    FObject* root = formatter->getFOTree()->getRootFO();
    if (!root) {
        std::fprintf(stderr, "the document did not load\n");
        return 1;
    }
    KwPtr<FContext> ctx = makeKw<FContext>();
    formatter->setContext(ctx.get());
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        if (n->isFO() && static_cast<FObject*>(n)->getFOName() == KwName(KN_page_sequence)) {
            ctx->setPageSequence(static_cast<FObject*>(n));
            break;
        }
    }

    ctx->initialize(root);
    long steps = 0;
    auto t2 = Clock::now();
    while (ctx->formatNextNode())
        ++steps;
    auto t3 = Clock::now();

    long refined = 0;
    auto t4 = Clock::now();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        if (n->isFO()) {
            static_cast<FObject*>(n)->refineProperties();
            ++refined;
        }
    }
    auto t5 = Clock::now();

    const double loop = seconds(t2, t3);
    const double refine = seconds(t4, t5);
    std::printf("document: %ld elements requested, %.1f MB of markup, loaded in %.3f s\n", elements,
        markup.size() / 1e6, seconds(t0, t1));
    std::printf("loop: %ld steps in %.3f s: %.0f steps/s\n", steps, loop, steps / loop);
    std::printf("refinement alone: %ld objects in %.3f s: %.1f%% of the loop\n", refined, refine,
        loop > 0 ? 100.0 * refine / loop : 0.0);
    return 0;
}
