// Lays out one-line paragraphs holding 100,000 characters in all through the
// page pull and reports the time per character, then builds the glyph
// areas of every text area (as shaping does for substituted runs) and
// reports the memory each glyph area takes. Run by hand on a release build:
//   TextLayoutBench [characters=100000]

#include <ResidentMemory.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <RynFont/RyStringWithGlyphInfo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Paragraphs of about 60 characters of mixed words, one line each.
std::string generate(long characters, long* paragraphs)
{
    // The word index i in the loop below is never reset between paragraphs. One pass through all
    // twelve words gives 65 characters with spaces, so every full paragraph holds the same text,
    // and only the last one can be shorter.
    static const char* words[] = { "layout", "of", "text", "runs", "measured", "glyph",
                                   "areas", "a", "line", "with", "fonts", "AVATAR" };
    std::string s = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
                    "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" "
                    "page-width=\"600pt\" page-height=\"800pt\"><fo:region-body/>"
                    "</fo:simple-page-master></fo:layout-master-set>"
                    "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\" "
                    "font-family=\"DejaVu Sans\" font-size=\"9pt\">";
    // Counts the text alone, not the markup around it. A target of zero or less makes no paragraph
    // and leaves the flow empty.
    long made = 0;
    long count = 0;
    for (long i = 0; made < characters; ++count) {
        std::string p;
        // Both limits are tested before a word is added, so a paragraph may pass 60 characters and
        // the total may pass the target by a few. With the default 100,000 this gives 1,538
        // paragraphs of 65 characters and a last one of 34, 100,004 in all.
        while (p.size() < 60 && made + long(p.size()) < characters) {
            if (!p.empty())
                p += ' ';
            p += words[i++ % 12];
        }
        made += long(p.size());
        s += "<fo:block>" + p + "</fo:block>";
    }
    s += "</fo:flow></fo:page-sequence></fo:root>";
    *paragraphs = count;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const long characters = argc > 1 ? std::atol(argv[1]) : 100000;
    long paragraphs = 0;
    const std::string markup = generate(characters, &paragraphs);

    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    formatter->setKeepDomTree(true);
    formatter->getFOTree()->loadXml(markup);
    // Errors queued by loading are dropped here, so the page loop starts with an empty queue and
    // the clock does not cover them.
    while (formatter->hasError())
        formatter->popError();
    const auto t0 = Clock::now();
    formatter->startFormatting();
    long pages = 0;
    // A page pull that returns nothing ends the loop only when no error is queued; otherwise the
    // errors are popped and the pull is tried again. The guard bounds the loop if errors keep
    // coming.
    for (int guard = 0; guard < 100000; ++guard) {
        while (formatter->hasError())
            formatter->popError();
        if (formatter->nextPage())
            ++pages;
        else if (!formatter->hasError())
            break;
    }
    const auto t1 = Clock::now();

    // The text areas are collected before any glyph area is made, because makeGlyphAreas adds
    // children to the same tree this walk goes through.
    std::vector<TextArea*> texts;
    long laidOut = 0;
    Area* root = formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        if (auto* t = kw_cast<TextArea>(n)) {
            texts.push_back(t);
            laidOut += t->getText().length();
        }
    }
    const double layout = seconds(t0, t1);
    std::printf("layout: %ld paragraphs, %ld characters in %zu text areas on %ld pages\n",
                paragraphs, laidOut, texts.size(), pages);
    // The divisor is the text found in the areas, not the count generated, and it is tested
    // because it is zero when nothing was laid out.
    std::printf("layout: %.3f s, %.3f us per character\n", layout,
                laidOut ? layout * 1e6 / double(laidOut) : 0.0);

    // Glyph areas of every run: glyph ids and advances first (not counted),
    // then the areas.
    for (TextArea* t : texts) {
        RynFont::RyStringWithGlyphInfo* s = t->getTextWithGlyphInfo();
        if (s && t->getFont(false))
            s->makeGlyphIDInfo(t->getFont(false), nullptr);
    }
    // Read after the glyph ids exist, so that their memory is not charged to the glyph areas.
    const long before = residentKiB();
    const auto t2 = Clock::now();
    long glyphs = 0;
    for (TextArea* t : texts) {
        t->makeGlyphAreas();
        // This count runs inside the timed span, so the time per glyph area includes one step
        // along the sibling list.
        for (Area* g = t->getFirstChildArea(); g; g = g->getNextSiblingArea())
            ++glyphs;
    }
    const auto t3 = Clock::now();
    const long after = residentKiB();
    std::printf("glyph areas: %ld made in %.3f s (%.3f us each)\n", glyphs, seconds(t2, t3),
                glyphs ? seconds(t2, t3) * 1e6 / double(glyphs) : 0.0);
    // Growth of the whole process divided by the areas made: 20,000 KiB more for 100,000 areas
    // prints 204.8 bytes. It can differ from the object size, which leaves out allocator overhead
    // and anything the area points to.
    std::printf("glyph areas: %.1f bytes resident each (object size %zu bytes)\n",
                glyphs ? double(after - before) * 1024.0 / double(glyphs) : 0.0, sizeof(GlyphArea));
    return 0;
}
