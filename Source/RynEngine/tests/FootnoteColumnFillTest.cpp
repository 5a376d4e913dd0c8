// Sharing notes out over note columns: where a note is cut and in which
// column each note and each rest begins.
#include "Footnotes/FootnoteColumnSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;
using FootnoteColumnSplit::NoteShape;

namespace {

// A note of lines 12pt apart, cuttable before every line but the first
// (cuts stand in for the lines that begin the rest; the pointers are only
// compared).
NoteShape linesNote(int lines)
{
    NoteShape s;
    s.extent = 12.0f * float(lines);
    for (int i = 1; i < lines; ++i)
        s.cuts.push_back({ 12.0f * float(i), reinterpret_cast<Area*>(static_cast<intptr_t>(i)) });
    return s;
}

// With its cuts left empty, this note can only be placed in one piece.
NoteShape wholeNote(float extent)
{
    NoteShape s;
    s.extent = extent;
    return s;
}

// Writes the result of fill as one string, so that a case compares every start and cut at once.
// "n1@0 cut2@1;" says that note 1 starts in column 0 and that its rest, from the line numbered 2
// (counting from 0), goes on in column 1.
std::string plan(const std::vector<NoteShape>& notes, float height, int32_t limit, int32_t* used)
{
    std::vector<FootnoteColumnSplit::PlannedCut> cuts;
    std::vector<int32_t> starts;
    *used = FootnoteColumnSplit::fill(notes, height, limit, &cuts, &starts);
    std::string out;
    for (size_t i = 0; i < starts.size(); ++i) {
        out += "n" + std::to_string(i) + "@" + std::to_string(starts[i]);
        // A note can be cut several times, so all the cuts are searched for each note; they are
        // written in the order in which fill returned them.
        for (const auto& c : cuts)
            if (c.note == i)
                out += " cut" + std::to_string(reinterpret_cast<intptr_t>(c.rest)) + "@" + std::to_string(c.column);
        out += ";";
    }
    return out;
}

} // namespace

TEST(FootnoteColumnFillTest, NotesRunOnWhereTheyAllowACut)
{
    const struct {
        const char* what;
        std::vector<NoteShape> notes;
        float height;
        // With 0 the columns are not limited: seven lines in columns of 24 run over four. With a
        // limit, the last column takes the remainder even past the height: six lines with limit 2
        // leave 48 in a column of 24.
        int32_t limit;
        const char* expected;
        int32_t columns;
    } cases[] = {
        { "short notes fill a column whole", { linesNote(1), linesNote(2) }, 36, 2, "n0@0;n1@0;", 1 },
        { "a long note runs on after the line that still fits",
            { linesNote(1), linesNote(4) }, 36, 2, "n0@0;n1@0 cut2@1;", 2 },
        { "a note cut three times runs over four columns", { linesNote(7) }, 24, 0, "n0@0 cut2@1 cut4@2 cut6@3;", 4 },
        { "a note without cuts starts the next column whole",
            { linesNote(2), wholeNote(24) }, 36, 2, "n0@0;n1@1;", 2 },
        { "a note taller than the column and without cuts stands alone",
            { wholeNote(60), linesNote(1) }, 36, 0, "n0@0;n1@1;", 2 },
        { "the last column allowed takes what is left", { linesNote(6) }, 24, 2, "n0@0 cut2@1;", 2 },
        { "a note with no line to spare at the foot moves on before it is cut",
            { linesNote(3), linesNote(3) }, 40, 0, "n0@0;n1@1;", 2 },
    };
    for (const auto& c : cases) {
        int32_t used = 0;
        // plan also sets used, so it has to run before the columns are compared.
        EXPECT_EQ(plan(c.notes, c.height, c.limit, &used), c.expected) << c.what;
        EXPECT_EQ(used, c.columns) << c.what;
    }
}

// The height found is passed back to fill without a limit. With one, the last column would take
// any remainder and the count of columns would prove nothing.
TEST(FootnoteColumnFillTest, LeastColumnHeightIsTheOneFillKeepsToTheColumns)
{
    const struct {
        const char* what;
        std::vector<NoteShape> notes;
        int32_t columns;
        // Cuts fall only between lines, so the height can exceed an even share: five lines are 60
        // in all, but two columns need 36, not 30, because a cut at 24 leaves 36 for the other
        // column.
        float expected;
    } cases[] = {
        { "a note of six lines in two columns", { linesNote(6) }, 2, 36 },
        { "a note of five lines takes three in its first column", { linesNote(5) }, 2, 36 },
        { "whole notes: the tallest decides", { wholeNote(50), wholeNote(10), wholeNote(10) }, 2, 50 },
        { "a whole note between others", { wholeNote(10), wholeNote(50), wholeNote(10) }, 2, 60 },
        { "a whole note after lines moves whole to the next column",
            { linesNote(2), wholeNote(30) }, 2, 30 },
        { "one column takes everything", { linesNote(3), wholeNote(20) }, 1, 56 },
        { "no notes", {}, 2, 0 },
    };
    for (const auto& c : cases) {
        const float height = FootnoteColumnSplit::leastColumnHeight(c.notes, c.columns);
        EXPECT_NEAR(height, c.expected, 0.01f) << c.what;
        // The height found shares the notes out in the columns.
        EXPECT_LE(FootnoteColumnSplit::fill(c.notes, height, 0, nullptr, nullptr), c.columns) << c.what;
    }
}
