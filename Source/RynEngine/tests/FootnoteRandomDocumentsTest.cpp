// Random documents full of footnotes (seeded, so each is the same on every
// run): each ends, lays out every word of its input once, sets each note's
// body on its citation's page or the next, and never lets text run into
// the notes below it. OYL_FOOTNOTE_DOC_SEEDS="from-to" (or a
// comma-separated list of seeds and ranges) runs other seeds and prints
// each one's outcome, to look for new faults; OYL_FOOTNOTE_DOC_FLOATS=1
// runs the float generator's documents of those seeds instead (their notes
// checked the same way); OYL_FOOTNOTE_DOC_DIR="dir" writes each document
// there first (seed<n>.fo).
#include "AreaTreeText.h"
#include "FootnotePlacementChecks.h"
#include "RandomFootnoteDocuments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace flow_breaking_test;
using namespace footnote_placement_checks;
using namespace random_float_documents;
using random_footnote_documents::randomFootnoteDocument;

namespace {

// Generated documents that once set a note on the page before its
// citation: the citation went on to the top of the next page or column
// (in seed 0 with a table row cut by the page) while its note stayed.
constexpr uint32_t kSeedsOnceAheadOfTheirCitations[] = { 0, 7, 12, 13, 15, 17, 25, 36, 40, 42, 43, 46, 51,
    54 };

// Generated documents in two columns with notes by column that once left a
// note sent on while the break was searched in its first column, drawn
// over that column's notes, when the flow went on to the next column of
// the same page.
constexpr uint32_t kSeedsOnceWithNotesOverNotes[] = { 114, 177 };

// Generated documents that once set a note two pages after its citation:
// carried onto the next page with other notes, it found the text laid out
// there before the notes came keeping its room, and went on again (4, 101,
// 180); or the notes queued ahead of it left it no room there even beside
// one line, and its citing line had stayed behind (9, 151).
constexpr uint32_t kSeedsOnceTwoPagesBehind[] = { 4, 9, 101, 151, 180 };

// What went wrong with the document; empty when nothing did.
std::string documentFault(const std::string& doc, int notes, int* pagesOut = nullptr)
{
    const Formatted f = formatDocument(doc, 80);
    if (pagesOut)
        *pagesOut = f.pages;
    std::string fault;
    if (!f.ended)
        fault += "did not end within 80 pages; ";
    AreaTree& tree = *f.formatter->getAreaTree();
    fault += wordFaults(doc, areaTreeTexts(saveText(tree)), f.ended);
    for (const std::string& m : f.messages)
        if (m.rfind("0x3A03 ", 0) == 0 || m.rfind("0x3A02 ", 0) == 0)
            fault += m.substr(7) + "; ";
    if (f.ended) {
        for (const std::string& s : notesAwayFromTheirCitations(tree, notes))
            fault += s + "; ";
    }
    for (const std::string& s : textUnderNotes(tree))
        fault += s + "; ";
    return fault;
}

// The notes a float document cites: "[nK]" for K from 0 on.
int citedNotes(const std::string& doc)
{
    int k = 0;
    while (doc.find("[n" + std::to_string(k) + "]") != std::string::npos)
        ++k;
    return k;
}

} // namespace

TEST(FootnoteRandomDocuments, SetEveryNoteOnceBesideItsCitation)
{
    std::vector<uint32_t> seeds = seedsFromEnvironment("OYL_FOOTNOTE_DOC_SEEDS");
    const bool exploring = !seeds.empty();
    const bool floats = std::getenv("OYL_FOOTNOTE_DOC_FLOATS") != nullptr;
    if (!exploring) {
        seeds.assign(std::begin(kSeedsOnceAheadOfTheirCitations), std::end(kSeedsOnceAheadOfTheirCitations));
        seeds.insert(seeds.end(), std::begin(kSeedsOnceWithNotesOverNotes), std::end(kSeedsOnceWithNotesOverNotes));
        seeds.insert(seeds.end(), std::begin(kSeedsOnceTwoPagesBehind), std::end(kSeedsOnceTwoPagesBehind));
    }
    for (uint32_t seed : seeds) {
        std::string doc;
        int notes = 0;
        if (floats) {
            doc = random_float_documents::randomFloatDocument(seed);
            notes = citedNotes(doc);
        } else {
            const auto generated = randomFootnoteDocument(seed);
            doc = generated.markup;
            notes = generated.notes;
        }
        if (const char* dir = std::getenv("OYL_FOOTNOTE_DOC_DIR"))
            std::ofstream(std::string(dir) + "/seed" + std::to_string(seed) + ".fo") << doc;
        int pages = 0;
        const std::string fault = documentFault(doc, notes, &pages);
        if (exploring)
            std::printf("seed %u: %d pages, %d notes %s\n", seed, pages, notes, fault.empty() ? "ok" : fault.c_str());
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}
