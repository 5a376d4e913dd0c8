// Times text showing in the PDF writer: fragments of Latin words shown one
// call at a time on lines of a page (joined into runs, coded as WinAnsi
// bytes), then the same with a Greek word in each line (switches to the
// Identity variant and back), then glyph-index text. Over the machine's
// font catalog.
// Usage: pdf_text_bench [family] [lines]
#include <RynPdfOut/PdfLib.h>

#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double nsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// Units are UTF-16 code units in the two word cases and glyphs in the glyph-index case, so the
// time per unit compares like with like only between the first two. An error of 0 means that every
// checked call succeeded.
struct Result {
    double ns = 0;
    size_t units = 0;
    size_t bytes = 0;
    PL_ERROR error = 0;
};

// Shows lines of words, one call per word, 40 lines to a page.
template <class Show> Result run(const icu::UnicodeString& family, int lines, Show show)
{
    Result r;
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    // The document goes to memory, so no disk writes fall into the measured time and the size can
    // be read from the string afterwards.
    r.error = pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842);
    PL_FontTD font;
    // extract copies at most 255 units and writes no terminator, so the zeroes put here are what
    // ends the family name.
    std::memset(&font, 0, sizeof font);
    family.extract(0, std::min(family.length(), 255), font.name);
    font.weight = 400;
    font.size = 10;
    font.color = { -99, 0, 0, 0, 0 };
    // Opening the document and filling in the font stay outside the measured time; making pages,
    // setting the font and closing are inside it.
    const auto t0 = Clock::now();
    for (int line = 0; line < lines && !r.error; ++line) {
        if (line % 40 == 0) {
            if (line > 0)
                r.error = pl_ClosePage(doc, false, false);
            if (!r.error)
                r.error = pl_CreatePage(doc);
            if (!r.error)
                r.error = pl_SetFont(doc, &font);
        }
        // With bottom-up coordinates the lines go down from 800 to 800 - 19 * 39 = 59, inside the
        // page height of 842.
        pl_TextTo(doc, 50, 800 - 19.0f * static_cast<float>(line % 40));
        if (!r.error)
            r.error = show(doc, r.units);
    }
    if (!r.error)
        r.error = pl_ClosePage(doc, false, false);
    if (!r.error)
        r.error = pl_ClosePdf(doc);
    // The time is taken once the document is closed and before str() copies the whole output, so
    // that copy is not counted.
    r.ns = nsSince(t0);
    r.bytes = out.str().size();
    pl_Finish(&doc);
    return r;
}

void report(const char* name, const Result& r)
{
    std::printf("%-28s %8.1f ns per unit  %9zu units  %9zu bytes  error %d\n", name,
        r.units ? r.ns / static_cast<double>(r.units) : 0.0, r.units, r.bytes, r.error);
}

} // namespace

int main(int argc, char** argv)
{
    const icu::UnicodeString family
        = icu::UnicodeString::fromUTF8(argc > 1 ? argv[1] : "DejaVu Sans");
    // atoi gives 0 for text that is no number, which max raises to 40, one full page.
    const int lines = argc > 2 ? std::max(40, std::atoi(argv[2])) : 4000;
    const char16_t* latin[] = { u"The ", u"quick ", u"brown ", u"fox ", u"jumps ", u"over ",
        u"the ", u"lazy ", u"dog; ", u"caf\u00e9 ", u"na\u00efve." };
    // Both the Greek and the Cyrillic word lie outside WinAnsi, with Latin words before, between
    // and after them, so each line leaves the Latin range twice.
    const char16_t* mixed[] = { u"The ", u"quick ", u"\u03ba\u03b1\u03bb\u03ae ", u"fox ",
        u"\u043c\u0438\u0440 ", u"over ", u"the ", u"lazy ", u"dog." };

    report("Latin words", run(family, lines, [&](C_Pdf* doc, size_t& units) {
        for (const char16_t* w : latin) {
            if (PL_ERROR e = pl_ShowTextU(doc, w))
                return e;
            // Counts UTF-16 units with the trailing space, and only after the word was shown
            // without error.
            units += std::char_traits<char16_t>::length(w);
        }
        // The lambda's return type is deduced, so this return has to have the same type as the one
        // that hands back the error.
        return PL_ERROR { 0 };
    }));
    report("Latin, Greek, Cyrillic", run(family, lines, [&](C_Pdf* doc, size_t& units) {
        for (const char16_t* w : mixed) {
            if (PL_ERROR e = pl_ShowTextU(doc, w))
                return e;
            units += std::char_traits<char16_t>::length(w);
        }
        return PL_ERROR { 0 };
    }));
    std::vector<PL_GlyphTD> glyphs;
    std::vector<PL_StrPairTD> pairs;
    // The first values run from 36 to 85 and start again at 36 when i reaches 50, so the last ten
    // repeat the first ten. Each pair joins equal positions of the two sequences.
    for (int i = 0; i < 60; ++i) {
        glyphs.push_back({ static_cast<uint16_t>(36 + i % 50), 600 });
        pairs.push_back({ i, i });
    }
    // The length 60 must agree with the loop above and with both counts passed in the call below.
    const std::u16string source(60, u'x');
    report("glyph indexes", run(family, lines, [&](C_Pdf* doc, size_t& units) {
        units += glyphs.size();
        return pl_ShowTextGI(
            doc, source.c_str(), PL_GStrTD { 60, glyphs.data() }, PL_StrMapTD { 60, pairs.data() });
    }));
    return 0;
}
