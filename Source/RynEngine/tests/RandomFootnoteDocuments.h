#pragma once

// A seeded generator of small documents full of footnotes: one or two
// columns, notes at the foot of the page or (placement column) of each
// column, short notes and long ones of several paragraphs, notes cited in
// table cells, on pages of 150-350pt so that notes often meet a page's
// end. Words are unique as in the float documents ("p3w12" is word 12 of
// paragraph 3, "n2bw0" the first word of the body of note 2) and every
// citation reads "[nK]".

#include "RandomFloatDocuments.h"

#include <cstdint>
#include <string>

namespace random_footnote_documents {

using random_float_documents::DocRandom;
using random_float_documents::docWords;

struct FootnoteDocument {
    std::string markup;
    int notes = 0;
};

// A note: one paragraph of a few words, or (one in five) a long note of
// two or three paragraphs.
inline std::string randomNote(DocRandom& r, int number)
{
    const std::string n = "n" + std::to_string(number);
    std::string body;
    if (r.chance(20)) {
        const int paragraphs = r.between(2, 3);
        int word = 0;
        for (int i = 0; i < paragraphs; ++i) {
            const int words = r.between(6, 16);
            std::string text;
            for (int w = 0; w < words; ++w)
                text += (w ? " " : "") + n + "bw" + std::to_string(word++);
            body += "<fo:block>" + text + "</fo:block>";
        }
    } else {
        body = "<fo:block>" + docWords(n + "b", r.between(1, 10)) + "</fo:block>";
    }
    return "<fo:footnote><fo:inline>[" + n + "] </fo:inline><fo:footnote-body>" + body
        + "</fo:footnote-body></fo:footnote>";
}

// The words of a paragraph (or table cell) with notes cited among them.
inline std::string citingText(DocRandom& r, const std::string& tag, int words, int& word, int& notes)
{
    std::string out;
    for (int w = 0; w < words; ++w) {
        if (r.chance(3))
            out += randomNote(r, notes++);
        out += tag + "w" + std::to_string(word++) + " ";
    }
    return out;
}

inline FootnoteDocument randomFootnoteDocument(uint32_t seed)
{
    DocRandom r(seed);
    const int height = r.between(150, 350);
    const bool columns = r.chance(50);
    const bool columnPlacement = r.chance(50);
    const int paragraphs = r.between(6, 24);
    std::string flow;
    int notes = 0;
    for (int i = 0; i < paragraphs; ++i) {
        const std::string tag = "p" + std::to_string(i);
        int word = 0;
        if (r.chance(12)) {
            // A table of two columns whose cells cite notes.
            flow += "<fo:table width=\"100%\"><fo:table-body>";
            const int rows = r.between(1, 4);
            for (int row = 0; row < rows; ++row) {
                flow += "<fo:table-row>";
                for (int cell = 0; cell < 2; ++cell)
                    flow += "<fo:table-cell border=\"0.5pt solid black\"><fo:block>"
                        + citingText(r, tag, r.between(2, 12), word, notes) + "</fo:block></fo:table-cell>";
                flow += "</fo:table-row>";
            }
            flow += "</fo:table-body></fo:table>";
            continue;
        }
        std::string attrs;
        if (r.chance(10))
            attrs += " keep-together.within-page=\"always\"";
        flow += "<fo:block" + attrs + ">" + citingText(r, tag, r.between(5, 70), word, notes) + "</fo:block>";
    }
    FootnoteDocument doc;
    doc.notes = notes;
    doc.markup = foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"250pt\" "
        "page-height=\""
        + std::to_string(height) + "pt\" margin=\"10pt\"><fo:region-body"
        + (columns ? " column-count=\"2\" column-gap=\"10pt\"" : "")
        + (columnPlacement ? " kwr:footnote-placement=\"column\"" : "")
        + "/></fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
          "font-family=\"DejaVu Sans\" font-size=\"9pt\">"
        + flow + "</fo:flow></fo:page-sequence>");
    return doc;
}

} // namespace random_footnote_documents
