// Random documents full of footnotes (seeded, so each is the same on every
// run): each ends, lays out every word of its input once, sets each note's
// body on its citation's page or the next, and never lets text run into
// the notes below it. OYL_FOOTNOTE_DOC_SEEDS="from-to" (or a
// comma-separated list of seeds and ranges) runs other seeds and prints
// each one's outcome, to look for new faults; OYL_FOOTNOTE_DOC_FLOATS=1
// runs the float generator's documents of those seeds instead (their notes
// checked the same way); OYL_FOOTNOTE_DOC_DIR="dir" writes each document
// there first (seed<n>.fo); OYL_FOOTNOTE_DOC_FILE="file.fo" checks that
// document alone (its notes counted from its "[nK]" citations), to reduce
// one that went wrong; OYL_FOOTNOTE_DOC_LONE=1 also names the pages that
// hold notes and nothing else (not always a fault: a note with no room
// beside its citation goes on, and may go on alone). Tables and containers standing in a flow count as
// its text. A second test runs float documents with notes that once went
// wrong; OYL_FOOTNOTE_DOC_FLOATS=1 with OYL_FOOTNOTE_DOC_SEEDS
// explores others.
#include "AreaTreeText.h"
#include "FootnotePlacementChecks.h"
#include "LinesUnderEdgeFloats.h"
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
// (in seed 0 with a table row cut by the page; in 89 and 174 with a later
// cell of a row cut at a column's foot, cut as it ended, after the
// column's notes were settled; in 89 also when a note cited in the second
// column was weighed without the notes ahead of it) while its note stayed.
constexpr uint32_t kSeedsOnceAheadOfTheirCitations[] = { 0, 7, 12, 13, 15, 17, 25, 36, 40, 42, 43, 46, 51,
    54, 89, 174 };

// Generated documents in two columns that once let a note cited in the
// second column stand beside the notes of the first: weighed against the
// first column's text alone, it shortened the region under that column,
// whose last line then stood in the notes.
constexpr uint32_t kSeedsOnceOverfillingAnEarlierColumn[] = { 216 };

// Generated documents with notes by column whose column, moved whole to a
// new page with notes carried into it, kept a flow area as tall as the
// column over those notes (the text stood clear of them).
constexpr uint32_t kSeedsOnceWithAFlowOverItsNotes[] = { 52, 112, 130, 191, 206, 245, 276 };

// Generated documents in two columns with notes by column that once left a
// note sent on while the break was searched in its first column, drawn
// over that column's notes, when the flow went on to the next column of
// the same page.
constexpr uint32_t kSeedsOnceWithNotesOverNotes[] = { 114, 177 };

// Generated documents with notes by column in which a table row was cut
// at a column's foot while its first cell was laid out, and a later cell,
// laid out afterwards in the first piece, cited a note: the note's room
// was counted from its citing line, under the first cell's lines that
// stayed, and a rest sent on from it stayed in the column over its first
// part (552); or the later cell was cut itself as it ended, and the row
// piece, settled while the cell's continuation still stood beside it in
// the row, took that continuation's height and stood in the notes below
// (the others); or a later cell that could not be cut within the room
// (too few lines to part by orphans and widows, or a block kept together)
// stayed whole in the first piece and made it that tall (1, 15, 215, 373,
// 435, 439); or, with notes under the region, the later cell cited a note
// that found no room below the first cell's lines in the page's last
// column, and it stayed there, shortening the column under the piece
// (441). Checked with the tables of a flow counted as its text.
constexpr uint32_t kSeedsOnceUnderACutRowsFirstPiece[] = { 1, 9, 15, 34, 40, 43, 49, 79, 93, 94, 100, 102,
    115, 128, 129, 153, 167, 177, 187, 190, 196, 207, 215, 223, 239, 241, 258, 274, 280, 305, 317, 325, 330,
    334, 345, 353, 373, 379, 423, 430, 435, 436, 439, 440, 441, 482, 514, 516, 520, 534, 552, 553, 559, 568,
    574, 591 };

// Generated documents with notes by column whose table row once stood
// over the notes carried to the foot of its column (from the column before
// it, or from the page before): a row that could not be cut to the room
// those notes left found no break above them, and the search took the
// overflow rather than the break at the column's top. Or, with notes under
// the region, the continued row opening the page, which could not be cut,
// stood over the notes carried there before it was laid out: no break
// search measured them beside it again (1002). Checked with the tables of
// a flow counted as its text.
constexpr uint32_t kSeedsOnceOverNotesCarriedToTheirColumn[] = { 68, 366, 1002 };

// Float documents with notes (the float generator's) that once lost a
// citation's text while its note stood at the foot: the citation opened the
// first line of a page whose flow a before float further down had laid out
// again, and the replay passed the citation's text by.
constexpr uint32_t kFloatSeedsOnceLosingACitation[] = { 22, 60, 153, 225, 232, 248, 277 };

// Float documents with notes that once left notes behind on a page: sent
// on while the page was settled, they waited in its region for the next
// page, and the column that went on moved there whole, with no earlier
// piece to take them along. They stood over the page's own notes, under
// its text, or on the page before their citations.
constexpr uint32_t kFloatSeedsOnceLeavingNotesBehind[] = { 27, 38, 51, 52, 67, 80, 81, 135, 168, 188, 229, 266 };

// Float documents with notes that once set a note on the page before its
// citation: the column (or the span and the row of columns kept with it)
// holding the citation went on whole to the next page after the page's
// notes were settled, and the note stayed at the foot of the page it left.
constexpr uint32_t kFloatSeedsOnceAheadOfTheirCitations[] = { 3, 13, 44, 78, 84, 89, 104, 227 };

// Float documents with notes whose text once ran into the notes at the
// foot: an after float taller than a column the notes had shortened stood
// from the column's before edge and pushed the lines below it to the foot,
// then went on with its anchor (or was placed again where it left room
// above it, or went on alone from the lines it stood over: 1028, or closed
// there beside a side float laid out ahead of its anchor on a later page:
// 874), and the lines kept their place.
constexpr uint32_t kFloatSeedsOnceRunningIntoNotes[] = { 46, 50, 57, 93, 108, 113, 116, 183, 311, 593, 874, 1028 };

// Generated documents that once set a note two pages after its citation:
// carried onto the next page with other notes, it found the text laid out
// there before the notes came keeping its room, and went on again (4, 101,
// 180); or the notes queued ahead of it left it no room there even beside
// one line, and its citing line had stayed behind (9, 151); or, carried
// there behind other notes, it was measured from the top of the notes
// area instead of its own, found no cut and went on whole (31, 34, 69,
// 120, 127, 261); or a table broken again into the second column after it
// was finished left its piece there as tall as the whole table, the column
// overflowed, and the notes carried onto that page went on once more (86,
// 115, 185, 201, 221, 235, 246, 280); or a note queued behind other
// carried notes was counted by its first block, so its citing line stayed,
// and the carried notes, which cut only the note leading them, sent it on
// whole (34, 69, 120, 127, 205); or, with notes kept by column, the notes
// queued in the page's last column for the next page left it no room to
// begin there, and its citing line stayed, as only a page's notes queued
// in its region took their citing lines along (97, 121, 291, 521, 547);
// or, sent on behind a note whose citing line a cut row took on, it found
// the text of the next page keeping its room, as only a carried note
// leading the notes went ahead of the text (534); or, queued behind notes
// that left it less room on the next page than a line takes with its
// leading, it was weighed beside the line's extent alone, and its citing
// line stayed (311, 537); or, taller than a column, it went on whole from
// a piece waiting for the next page, or the notes queued ahead of it were
// summed up as one length over the next page's columns (625, 905, 1128);
// or, cited in a later cell of a row cut while its first cell was laid
// out, it was queued behind a note whose citing line had gone on with the
// row, and went on with that note, which found no room on the next page
// (645).
constexpr uint32_t kSeedsOnceTwoPagesBehind[] = { 4, 9, 31, 34, 69, 86, 97, 101, 115, 120, 121, 127, 151,
    180, 185, 201, 205, 221, 235, 246, 261, 280, 291, 311, 521, 534, 537, 547, 625, 645, 905, 1128 };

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
    // A side float of a float document that no part holds below its
    // anchor's line is reported where it runs past the foot: expected.
    std::vector<std::string> messages = f.messages;
    line_float_overlaps::unreportedSideFloatsPastTheirFlowsFoot(tree, messages);
    // So is one that no part holds with the note its line cites, where the
    // notes leave its flow shorter than the float.
    line_float_overlaps::takeReportsOfFloatsOverNotes(tree, messages);
    for (const std::string& m : messages)
        if (m.rfind("0x3B84 ", 0) == 0 || m.rfind("0x3A02 ", 0) == 0)
            fault += m.substr(7) + "; ";
    if (f.ended) {
        for (const std::string& s : notesAwayFromTheirCitations(tree, notes))
            fault += s + "; ";
    }
    for (const std::string& s : textUnderNotes(tree, true))
        fault += s + "; ";
    for (const std::string& s : notesLinkedAwayFromTheirCitations(tree))
        fault += s + "; ";
    if (std::getenv("OYL_FOOTNOTE_DOC_LONE"))
        for (int page : pagesHoldingOnlyNotes(tree))
            fault += "page " + std::to_string(page) + " holds notes alone; ";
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

// Lays out the generated document of each seed (the float generator's when
// floats is set) and expects no fault; exploring prints each outcome.
void expectSoundDocuments(const std::vector<uint32_t>& seeds, bool floats, bool exploring)
{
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
        EXPECT_EQ(fault, "") << (floats ? "float document seed " : "seed ") << seed;
    }
}

} // namespace

TEST(FootnoteRandomDocuments, SetEveryNoteOnceBesideItsCitation)
{
    if (const char* file = std::getenv("OYL_FOOTNOTE_DOC_FILE")) {
        std::ifstream in(file);
        const std::string doc { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        const std::string fault = documentFault(doc, citedNotes(doc));
        std::printf("%s: %s\n", file, fault.empty() ? "ok" : fault.c_str());
        return;
    }
    std::vector<uint32_t> seeds = seedsFromEnvironment("OYL_FOOTNOTE_DOC_SEEDS");
    const bool exploring = !seeds.empty();
    const bool floats = std::getenv("OYL_FOOTNOTE_DOC_FLOATS") != nullptr;
    if (!exploring) {
        seeds.assign(std::begin(kSeedsOnceAheadOfTheirCitations), std::end(kSeedsOnceAheadOfTheirCitations));
        seeds.insert(seeds.end(), std::begin(kSeedsOnceWithNotesOverNotes), std::end(kSeedsOnceWithNotesOverNotes));
        seeds.insert(seeds.end(), std::begin(kSeedsOnceTwoPagesBehind), std::end(kSeedsOnceTwoPagesBehind));
        seeds.insert(seeds.end(), std::begin(kSeedsOnceOverfillingAnEarlierColumn),
            std::end(kSeedsOnceOverfillingAnEarlierColumn));
        seeds.insert(seeds.end(), std::begin(kSeedsOnceWithAFlowOverItsNotes),
            std::end(kSeedsOnceWithAFlowOverItsNotes));
    }
    expectSoundDocuments(seeds, floats, exploring);
    if (!exploring) {
        expectSoundDocuments({ std::begin(kSeedsOnceUnderACutRowsFirstPiece),
            std::end(kSeedsOnceUnderACutRowsFirstPiece) }, false, false);
        expectSoundDocuments({ std::begin(kSeedsOnceOverNotesCarriedToTheirColumn),
            std::end(kSeedsOnceOverNotesCarriedToTheirColumn) }, false, false);
    }
}

// The float generator's documents with notes, checked the same way (their
// every word and citation once, each note beside its citation).
TEST(FootnoteRandomDocuments, SetEveryNoteOnceBesideItsCitationAmongFloats)
{
    std::vector<uint32_t> seeds(std::begin(kFloatSeedsOnceLosingACitation), std::end(kFloatSeedsOnceLosingACitation));
    seeds.insert(seeds.end(), std::begin(kFloatSeedsOnceLeavingNotesBehind), std::end(kFloatSeedsOnceLeavingNotesBehind));
    seeds.insert(seeds.end(), std::begin(kFloatSeedsOnceAheadOfTheirCitations),
                 std::end(kFloatSeedsOnceAheadOfTheirCitations));
    seeds.insert(seeds.end(), std::begin(kFloatSeedsOnceRunningIntoNotes), std::end(kFloatSeedsOnceRunningIntoNotes));
    expectSoundDocuments(seeds, true, false);
}

// Documents cut down from generated ones whose notes once went wrong; each
// is checked as a generated one is (its comment says what it shows).
TEST(FootnoteRandomDocuments, ReducedDocumentsSetEveryNoteOnceBesideItsCitation)
{
    const auto docs = documentsIn(OYL_TEST_DATA_DIR "/footnote-documents");
    for (const auto& [name, doc] : docs)
        EXPECT_EQ(documentFault(doc, citedNotes(doc)), "") << name;
    EXPECT_FALSE(docs.empty()) << "no reduced document with notes";
}
