#pragma once

// A generated book in XSL-FO, laid out as manuals come from the usual
// DocBook style sheets: a title page sequence, then one page sequence per
// chapter on a page-sequence master with first, odd and even alternatives,
// static content in the before, after and end regions, long justified
// paragraphs, kept headings and notes, and program listings with preserved
// line feeds that cross page breaks, then a closing page sequence.
//
// Every paragraph starts and ends with a word of its own and carries one
// every few dozen words; every listing line carries one. The words come
// back in document order so that a test can find each, in turn, in the
// text of the output and learn that nothing was lost or moved.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace GeneratedBook {

struct Book {
    std::string fo;
    // The marked words in document order.
    std::vector<std::string> words;
    // How many of them are listing lines.
    int32_t listingLines = 0;
};

namespace detail {

// A small fixed generator: the same book on every machine.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int32_t between(int32_t low, int32_t high)
    {
        return low + static_cast<int32_t>(next() % static_cast<uint32_t>(high - low + 1));
    }

private:
    uint32_t state_;
};

inline const char* const kWords[] = { "account", "balance", "ledger", "transaction", "report",
    "the", "of", "and", "to", "a", "with", "each", "entry", "reconcile", "budget", "scheduled",
    "imported", "currency", "price", "database", "register", "split", "payee", "memo", "dialog",
    "window", "menu", "option", "preference", "template", "customer", "vendor", "invoice",
    "payment", "equity", "asset", "liability", "income", "expense", "interest", "is", "in", "on",
    "for", "from", "by", "when", "this", "that", "an" };

inline std::string word(Lcg& lcg)
{
    return kWords[lcg.next() % (sizeof kWords / sizeof kWords[0])];
}

inline const char* const kMasters = R"(<fo:layout-master-set>
<fo:simple-page-master master-name="title" page-width="595pt" page-height="842pt" margin="50pt">
<fo:region-body margin-top="40pt" margin-bottom="30pt"/>
<fo:region-after extent="20pt" region-name="title-after"/>
</fo:simple-page-master>
<fo:simple-page-master master-name="first" page-width="595pt" page-height="842pt" margin="40pt 50pt">
<fo:region-body margin-top="60pt" margin-bottom="36pt" margin-right="40pt"/>
<fo:region-before extent="30pt" region-name="header-first"/>
<fo:region-after extent="24pt" region-name="footer-first"/>
<fo:region-end extent="30pt" region-name="xsl-region-outer-odd"/>
</fo:simple-page-master>
<fo:simple-page-master master-name="odd" page-width="595pt" page-height="842pt" margin="40pt 50pt">
<fo:region-body margin-top="40pt" margin-bottom="36pt" margin-right="40pt"/>
<fo:region-before extent="30pt" region-name="header-odd"/>
<fo:region-after extent="24pt" region-name="footer-odd"/>
<fo:region-end extent="30pt" region-name="xsl-region-outer-odd"/>
</fo:simple-page-master>
<fo:simple-page-master master-name="even" page-width="595pt" page-height="842pt" margin="40pt 50pt">
<fo:region-body margin-top="40pt" margin-bottom="36pt" margin-right="40pt"/>
<fo:region-before extent="30pt" region-name="header-even"/>
<fo:region-after extent="24pt" region-name="footer-even"/>
<fo:region-end extent="30pt" region-name="xsl-region-outer-even"/>
</fo:simple-page-master>
<fo:page-sequence-master master-name="chapter">
<fo:repeatable-page-master-alternatives>
<fo:conditional-page-master-reference master-reference="first" page-position="first"/>
<fo:conditional-page-master-reference master-reference="odd" odd-or-even="odd"/>
<fo:conditional-page-master-reference master-reference="even" odd-or-even="even"/>
</fo:repeatable-page-master-alternatives>
</fo:page-sequence-master>
</fo:layout-master-set>
)";

inline void paragraph(std::ostream& out, Book& book, Lcg& lcg, const std::string& id, int32_t words,
    const char* attributes)
{
    out << "<fo:block text-align=\"justify\" space-before=\"6pt\"" << attributes << ">";
    const std::string first = "Pa" + id;
    out << first;
    book.words.push_back(first);
    for (int32_t i = 1; i < words - 1; ++i) {
        if (i % 30 == 0) {
            const std::string mark = "Pm" + id + "y" + std::to_string(i / 30);
            out << ' ' << mark;
            book.words.push_back(mark);
        } else {
            out << ' ' << word(lcg);
        }
        if (i % 11 == 0)
            out << (i % 22 == 0 ? '.' : ',');
    }
    const std::string last = "Pz" + id;
    out << ' ' << last << ".</fo:block>\n";
    book.words.push_back(last);
}

inline void listing(std::ostream& out, Book& book, Lcg& lcg, const std::string& id, int32_t lines)
{
    out << "<fo:block white-space-collapse=\"false\" white-space-treatment=\"preserve\" "
           "linefeed-treatment=\"preserve\" wrap-option=\"no-wrap\" font-family=\"DejaVu Sans Mono\" "
           "font-size=\"8.5pt\" space-before=\"6pt\" space-after=\"6pt\" background-color=\"#f0f0f0\">";
    for (int32_t line = 0; line < lines; ++line) {
        const std::string mark = "K" + id + "y" + std::to_string(line);
        const int32_t indent = 2 * (lcg.next() % 4);
        if (line > 0)
            out << '\n';
        out << std::string(static_cast<size_t>(indent), ' ') << mark << " = " << word(lcg) << "("
            << line << ", " << word(lcg) << ");";
        book.words.push_back(mark);
        ++book.listingLines;
    }
    out << "</fo:block>\n";
}

inline void staticContent(std::ostream& out, int32_t chapter)
{
    out << "<fo:static-content flow-name=\"header-first\"><fo:block/></fo:static-content>\n"
           "<fo:static-content flow-name=\"header-odd\"><fo:block text-align=\"end\" font-size=\"8pt\" "
           "border-bottom=\"0.5pt solid black\">Chapter "
        << chapter
        << " header</fo:block></fo:static-content>\n"
           "<fo:static-content flow-name=\"header-even\"><fo:block font-size=\"8pt\" "
           "border-bottom=\"0.5pt solid black\">Generated manual</fo:block></fo:static-content>\n";
    for (const char* footer : { "footer-first", "footer-odd", "footer-even" })
        out << "<fo:static-content flow-name=\"" << footer
            << "\"><fo:block text-align=\"center\" font-size=\"8pt\">page <fo:page-number/>"
               "</fo:block></fo:static-content>\n";
    out << "<fo:static-content flow-name=\"xsl-region-outer-odd\"><fo:block font-size=\"7pt\">c"
        << chapter
        << "</fo:block></fo:static-content>\n"
           "<fo:static-content flow-name=\"xsl-region-outer-even\"><fo:block/></fo:static-content>\n";
}

} // namespace detail

// A book of the given number of chapters (about 14 pages each).
inline Book makeBook(int32_t chapters)
{
    using namespace detail;
    Book book;
    Lcg lcg(20260314u);
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Serif\" "
           "font-size=\"10pt\" line-height=\"1.3\">\n"
        << kMasters;
    out << "<fo:page-sequence master-reference=\"title\">\n"
           "<fo:static-content flow-name=\"title-after\"><fo:block text-align=\"center\">front"
           "</fo:block></fo:static-content>\n<fo:flow flow-name=\"xsl-region-body\">\n"
           "<fo:block font-size=\"24pt\" space-after=\"24pt\">A generated manual</fo:block>\n";
    paragraph(out, book, lcg, "0x0", 120, "");
    out << "</fo:flow></fo:page-sequence>\n";

    for (int32_t c = 1; c <= chapters; ++c) {
        out << "<fo:page-sequence master-reference=\"chapter\">\n";
        staticContent(out, c);
        out << "<fo:flow flow-name=\"xsl-region-body\" start-indent=\"4pc\">\n"
               "<fo:block font-size=\"20pt\" space-after=\"12pt\" keep-with-next.within-page=\"always\" "
               "start-indent=\"0pt\">Chapter "
            << c << "</fo:block>\n";
        const int32_t sections = lcg.between(3, 4);
        for (int32_t s = 1; s <= sections; ++s) {
            const std::string section = std::to_string(c) + "x" + std::to_string(s);
            out << "<fo:block font-size=\"14pt\" font-weight=\"bold\" space-before=\"12pt\" "
                   "keep-with-next.within-page=\"always\">Section "
                << c << "." << s << "</fo:block>\n";
            const int32_t paragraphs = lcg.between(5, 9);
            for (int32_t p = 1; p <= paragraphs; ++p) {
                const std::string id = section + "x" + std::to_string(p);
                const bool note = p % 4 == 3;
                paragraph(out, book, lcg, id, note ? lcg.between(40, 70) : lcg.between(60, 260),
                          note ? " keep-together.within-page=\"always\" border=\"0.5pt solid #808080\" "
                                 "padding=\"3pt\" background-color=\"#fff8e0\""
                               : "");
                if (p == 2 || (p == paragraphs && s % 2 == 0))
                    listing(out, book, lcg, id, lcg.between(30, 130));
            }
        }
        out << "</fo:flow></fo:page-sequence>\n";
    }

    out << "<fo:page-sequence master-reference=\"title\">\n"
           "<fo:static-content flow-name=\"title-after\"><fo:block text-align=\"center\">back"
           "</fo:block></fo:static-content>\n<fo:flow flow-name=\"xsl-region-body\">\n";
    paragraph(out, book, lcg, "0x1", 90, "");
    out << "</fo:flow></fo:page-sequence>\n</fo:root>\n";
    book.fo = out.str();
    return book;
}

// The first marked word that the text lacks, searching each after the one
// before it; empty when all are there in order.
inline std::string firstMissing(const std::string& text, const std::vector<std::string>& words)
{
    size_t at = 0;
    for (const std::string& w : words) {
        // A word must stand alone: Pa1x2x3 is not found inside Pa1x2x33.
        size_t found = at;
        for (;;) {
            found = text.find(w, found);
            if (found == std::string::npos)
                return w;
            const size_t end = found + w.size();
            const bool alone = end == text.size()
                || !(std::isalnum(static_cast<unsigned char>(text[end])));
            if (alone)
                break;
            found = end;
        }
        at = found + w.size();
    }
    return std::string();
}

// The pages of an area tree file, and of a PDF by the report of pdfinfo
// (-1 without one).
inline int areaTreePageCount(const std::string& xml)
{
    int n = 0;
    for (size_t at = xml.find("<PageViewportArea"); at != std::string::npos;
         at = xml.find("<PageViewportArea", at + 1))
        ++n;
    return n;
}

inline int pdfPageCount(const std::string& pdfinfo)
{
    const size_t at = pdfinfo.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(pdfinfo.c_str() + at + 6);
}

} // namespace GeneratedBook
