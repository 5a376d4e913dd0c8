// Line numbers beside lines: a document is formatted to its end and the
// number areas of its lines are read in document order: the number each
// shows, its side, its page and column, and where it stands.
#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>

#include <RynFont/RyFont.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

// One line-number area, copied out of the area tree as plain values, so that a test can still read
// it after formatNumbered has let go of its formatter and tree. The fields are in the order in
// which collectNumbers fills them by brace initialisation; a new or moved field has to be matched
// there.
struct ShownNumber {
    // By the results the tests expect, 0 stands on a line that the interval or start setting
    // passes over and -1 on a line whose number is hidden.
    int32_t number;
    bool atEnd;
    int32_t page;
    int32_t column;
    // Negative when the number lies outside the content edge: a "1" at 10pt with no offset stands
    // at about -6.36.
    float start; // the position on the number's side, in points
};

// Short lines, each ended by a preserved linefeed.
std::string numberedLines(int count)
{
    std::string text;
    // The linefeed goes in front of each line but the first, so the text does not end in one: a
    // count of 3 gives "line1", "line2" and "line3" with two linefeeds between them.
    for (int i = 0; i < count; ++i)
        text += (i ? "\n" : "") + ("line" + std::to_string(i + 1));
    return text;
}

// The attribute strings are pasted into the tags as they are, so callers write them complete, with
// their values in single quotes. Margins take 40pt of the page height: the default 400pt leaves
// 360pt, room for 30 lines of 12pt, while 200pt leaves 160pt and breaks after 13. The number font
// is named on the flow as well, since the tests of position count on the width of a DejaVu Sans
// digit.
std::string lineNumberDocument(const std::string& sequenceAttributes, const std::string& blockAttributes,
                               int lines, const std::string& body = "", int pageHeight = 400)
{
    // The test of turned pages searches this text for margin='20pt' and puts the page master's
    // attributes there, so the spelling of that attribute has to stay the same in both places.
    return "<?xml version='1.0'?>"
           "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
           "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>"
           "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
           "page-height='" + std::to_string(pageHeight) + "pt' margin='20pt'>"
           "<fo:region-body " + body + "/></fo:simple-page-master></fo:layout-master-set>"
           "<fo:page-sequence master-reference='p' " + sequenceAttributes + ">"
           "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' kwr:line-number-font-family='DejaVu Sans' font-size='10pt' "
           "line-height='12pt' linefeed-treatment='preserve'>"
           "<fo:block " + blockAttributes + ">" + numberedLines(lines) + "</fo:block>"
           "</fo:flow></fo:page-sequence></fo:root>";
}

// Walks depth first, children in sibling order, and appends to out without clearing it; that keeps
// the numbers in document order. The area passed in is not looked at itself, only what lies below
// it.
void collectNumbers(const Area* area, std::vector<ShownNumber>& out)
{
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        // An area counts as a number when it carries line number information, whatever it shows.
        // Passed-over and hidden numbers are therefore collected too, and the expected lists hold
        // an entry for their lines.
        if (const auto* t = kw_cast<TextArea>(c); t && t->getLineNumberInfo()) {
            const bool atEnd = t->hasTextFlag(TextAreaFlag::LINE_NUMBER_AT_END);
            // The position is asked for on the side where the number stands, so start means the
            // same for numbers at either margin.
            out.push_back({ t->getLineNumber(), atEnd, t->getPageNumber(), t->getColumnNumber(),
                            t->getPosition(RySide(atEnd ? RY_SIDE_END : RY_SIDE_START)).getValue() });
            // A number has been taken whole; the walk goes on with its next sibling and does not
            // go down into it.
            continue;
        }
        collectNumbers(c, out);
    }
}

// A continued-line mark as it stands beside its line.
struct ShownMark {
    std::string text;
    float gap; // from the line's end edge to the mark's start edge
    float beforeRoom; // from the line's before edge to the mark's
    float afterRoom; // from the mark's after edge to the line's
    std::string family;
    // In points, as are the gap and the two rooms above.
    float size;
    // The text form of the colour property: the tests expect "#ff0000" where the document says
    // red.
    std::string color;
};

// The same walk as collectNumbers, but each mark is measured against its line while both areas are
// at hand, because only plain values are left once the formatter is gone.
void collectMarks(const Area* area, std::vector<ShownMark>& out)
{
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const auto* t = kw_cast<TextArea>(c);
        // As c was reached as a child of area, this is area itself: the mark is a direct child of
        // the line it stands beside.
        const Area* line = c->getParentArea();
        if (t && t->hasTextFlag(TextAreaFlag::LINE_CONTINUED_MARK) && line) {
            ShownMark m;
            t->getText().toUTF8String(m.text);
            const RySide start(RY_SIDE_START);
            const RySide before(RY_SIDE_BEFORE);
            // The line's end edge is its start position plus its extent in the inline direction.
            // Taking that from the mark's start leaves 0 when the mark touches the line and a
            // positive value when it stands clear of it.
            m.gap = t->getPosition(start).getValue()
                - (line->getPosition(start) + line->getIPDim()).getValue();
            m.beforeRoom = (t->getPosition(before) - line->getPosition(before)).getValue();
            // What the mark and beforeRoom leave of the line's height: the two rooms and the
            // mark's own height add up to the line's, so equal rooms mean a centred mark.
            m.afterRoom = (line->getPosition(before) + line->getBPDim() - t->getPosition(before)
                           - t->getBPDim()).getValue();
            const RynFont::RyFont* font = t->getFont(false);
            // Without a font the family stays empty, and the comparison in the test then fails
            // with a readable message instead of a null pointer being followed.
            if (font)
                font->getFaceName().toUTF8String(m.family);
            m.size = t->getFontSize().getValue();
            t->getTrait(FPName(KN_color)).toString().toUTF8String(m.color);
            out.push_back(m);
            continue;
        }
        collectMarks(c, out);
    }
}

// What is left of a formatted document once formatNumbered returns; nothing in it points into the
// area tree.
struct NumberedDocument {
    std::vector<ShownMark> marks;
    std::vector<ShownNumber> numbers;
    // The raw error messages, one to a line; empty when the formatter reported nothing.
    std::string messages;
    int pages = 0;
};

// Writes the document to a temporary file, loads it from there, asks for pages until none is left
// and then reads numbers and marks from the whole area tree in one go. Errors do not stop it; they
// are gathered in messages, for the caller to compare.
NumberedDocument formatNumbered(const std::string& document)
{
    LayoutFonts::use();
    // The hash of the text is part of the name, which keeps the files of different documents
    // apart.
    const std::filesystem::path file = std::filesystem::temp_directory_path()
        / ("line-numbers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
           + "-" + std::to_string(std::hash<std::string>()(document)) + ".fo");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written out and closed before load opens it. Binary mode keeps the linefeeds as they are,
    // which matters in documents that preserve them.
    std::ofstream(file, std::ios::binary) << document;
    NumberedDocument result;
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    formatter->setKeepDomTree(true);
    formatter->getFOTree()->load(UnicodeString::fromUTF8(file.string()));
    // Takes all pending errors off the formatter and adds them to result. It has to run before
    // each further nextPage call, because the loop below reads a pending error as a reason to go
    // on.
    auto drain = [&] {
        while (formatter->hasError()) {
            std::string text;
            formatter->popError().getRawMessage().toUTF8String(text);
            result.messages += text + "\n";
        }
    };
    drain();
    formatter->startFormatting();
    // A null page ends the loop only when no error is pending; with one pending, the next round
    // drains it and asks again. The limit of 50 counts pages handed out, not rounds.
    while (result.pages < 50) {
        drain();
        if (formatter->nextPage())
            ++result.pages;
        else if (!formatter->hasError())
            break;
    }
    // Picks up what was reported along with the fiftieth page, when the loop ended at its limit
    // and not at the break.
    drain();
    std::filesystem::remove(file);
    // Has to happen before the function returns, while the formatter that gives out the tree is
    // still held. Pages are told apart later by the page number stored with each entry.
    collectNumbers(formatter->getAreaTree()->getAreaRoot(), result.numbers);
    collectMarks(formatter->getAreaTree()->getAreaRoot(), result.marks);
    return result;
}

// Reduces the entries to their numbers, in the same order, so that a whole document can be
// compared with one list.
std::vector<int32_t> numbersOf(const NumberedDocument& f)
{
    std::vector<int32_t> n;
    for (const ShownNumber& s : f.numbers)
        n.push_back(s.number);
    return n;
}

} // namespace

// Runs the same seven lines under different settings and compares the full list, so a missing or
// surplus area shows up as well as a wrong number.
TEST(LineNumbers, CounterSettingsDecideWhichLinesShowANumber)
{
    struct Case {
        const char* name;
        std::string sequence;
        std::string block;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        { "every line", "", "kwr:line-number='show'", { 1, 2, 3, 4, 5, 6, 7 } },
        // Lines between the shown numbers keep an area holding a hidden ".".
        { "interval 5", "kwr:line-number-interval='5'", "kwr:line-number='show'",
          { 1, 0, 0, 0, 0, 6, 0 } },
        { "initial 10", "kwr:line-number-initial='10'", "kwr:line-number='show'",
          { 10, 11, 12, 13, 14, 15, 16 } },
        { "start 12 interval 2 from 10",
          "kwr:line-number-initial='10' kwr:line-number-start='12' kwr:line-number-interval='2'",
          "kwr:line-number='show'", { 0, 0, 12, 0, 14, 0, 16 } },
        // Hidden numbers are counted all the same.
        { "hide", "", "kwr:line-number='hide'", { -1, -1, -1, -1, -1, -1, -1 } },
        { "none", "", "kwr:line-number='none'", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seven lines of 12pt take 84pt of the 360pt available, so all stand on one page and no
        // page break can affect the count.
        const NumberedDocument f = formatNumbered(lineNumberDocument(c.sequence, c.block, 7));
        EXPECT_EQ(f.messages, "");
        EXPECT_EQ(numbersOf(f), c.expected);
    }
}

TEST(LineNumbers, HiddenLinesAdvanceTheCounter)
{
    const std::string doc = "<?xml version='1.0'?>"
        "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
        "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>"
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
        "page-height='400pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
        "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' kwr:line-number-font-family='DejaVu Sans' font-size='10pt' "
        "linefeed-treatment='preserve'>"
        "<fo:block kwr:line-number='show'>a</fo:block>"
        "<fo:block kwr:line-number='hide'>b\nc</fo:block>"
        "<fo:block kwr:line-number='show'>d</fo:block>"
        "</fo:flow></fo:page-sequence></fo:root>";
    const NumberedDocument f = formatNumbered(doc);
    // The preserved linefeed makes b and c two lines. They use up 2 and 3, so d shows 4 and not 2.
    EXPECT_EQ(numbersOf(f), (std::vector<int32_t>{ 1, -1, -1, 4 }));
}

// Compares the side of the very first number with that of the first number on the next page or
// column, which is enough to tell fixed positions from those that change.
TEST(LineNumbers, SidesFollowPositionPageAndColumn)
{
    struct Case {
        const char* name;
        std::string block;
        std::string body;
        int pageHeight;
        // The side of the first number on each page (or column).
        bool firstAtEnd;
        // Equal to the first side for start and end, the opposite for the positions that depend on
        // page or column.
        bool laterAtEnd;
    };
    // 30 lines of 12pt: a 200pt page holds 13 of them.
    const Case cases[] = {
        { "start", "kwr:line-number-position='start'", "", 200, false, false },
        { "end", "kwr:line-number-position='end'", "", 200, true, true },
        // Page 1 is odd: inside is the start side there, the end side on page 2.
        { "inside", "kwr:line-number-position='inside'", "", 200, false, true },
        { "outside", "kwr:line-number-position='outside'", "", 200, true, false },
        { "alternate in two columns", "kwr:line-number-position='alternate'",
          "column-count='2' column-gap='10pt'", 200, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberedDocument f
            = formatNumbered(lineNumberDocument("", "kwr:line-number='show' " + c.block, 30, c.body, c.pageHeight));
        ASSERT_GE(f.numbers.size(), 30u);
        const ShownNumber& first = f.numbers.front();
        EXPECT_EQ(first.atEnd, c.firstAtEnd);
        // The first number placed on another page or column than the first.
        const ShownNumber* later = nullptr;
        for (const ShownNumber& s : f.numbers)
            if (s.page != first.page || s.column != first.column) {
                later = &s;
                break;
            }
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->atEnd, c.laterAtEnd);
    }
}

TEST(LineNumbers, ResetPageRestartsOnEachNewPageAndAutoRunsOn)
{
    struct Case {
        const char* name;
        std::string sequence;
        bool restarts;
    };
    const Case cases[] = {
        { "reset page", "kwr:line-number-reset='page'", true },
        { "no reset", "kwr:line-number-reset='none'", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberedDocument f
            = formatNumbered(lineNumberDocument(c.sequence, "kwr:line-number='show'", 30, "", 200));
        // One entry for each line, so front is valid below and the search for page 2 covers all
        // lines.
        ASSERT_EQ(f.numbers.size(), 30u);
        EXPECT_EQ(f.numbers.front().number, 1);
        const ShownNumber* firstOnPage2 = nullptr;
        for (const ShownNumber& s : f.numbers)
            if (s.page == 2) {
                firstOnPage2 = &s;
                break;
            }
        ASSERT_NE(firstOnPage2, nullptr);
        // With 13 lines on page 1 the running count would reach 14 here. The check asks only for
        // more than 1, so it does not depend on the exact number of lines that fit.
        if (c.restarts)
            EXPECT_EQ(firstOnPage2->number, 1);
        else
            EXPECT_GT(firstOnPage2->number, 1);
    }
}

TEST(LineNumbers, NumbersStandOutsideTheContentEdgeByOffsetAndWidth)
{
    struct Case {
        const char* name;
        std::string block;
        float expected; // the number's start position, "1" 6.36pt wide at 10pt
    };
    // All the expected values are built from this width; it holds only for this font at this size,
    // both of which lineNumberDocument sets on the flow.
    const float one = 6.362305f; // DejaVu Sans "1" at 10pt
    // Positions are negative, outwards from the content edge. With an offset of 6pt the number
    // starts at -12.36. Centred in 20pt, half of the 13.64pt left over is added: 6 + 6.36 + 6.82
    // gives -19.18. Aligned to the start, it begins at the outer edge of its 20pt.
    const Case cases[] = {
        { "offset 0", "", -one },
        { "offset 6pt", "kwr:line-number-offset='6pt'", -(6.0f + one) },
        { "width 20pt centred", "kwr:line-number-offset='6pt' kwr:line-number-width='20pt' "
          "kwr:line-number-text-align='center'", -(6.0f + one + (20.0f - one) / 2) },
        { "width 20pt start", "kwr:line-number-width='20pt' kwr:line-number-text-align='start'", -20.0f },
        // The number is on the start side: end alignment leaves its width.
        { "width 20pt end", "kwr:line-number-width='20pt' kwr:line-number-text-align='end'", -one },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A single line, so the number is "1" and its width the one measured above; a number of
        // two digits would be wider.
        const NumberedDocument f = formatNumbered(lineNumberDocument("", "kwr:line-number='show' " + c.block, 1));
        ASSERT_EQ(f.numbers.size(), 1u);
        EXPECT_NEAR(f.numbers[0].start, c.expected, 0.01f);
    }
}

// The continued-line mark: only lines that go on on the next line (not those
// ended by a linefeed, nor a block's last) carry it, at the end margin.
TEST(LineContinuedMark, StandsAtTheEndMarginOfEachWrappedLine)
{
    // Gives all three ways for a line to end: "short" at a linefeed, the long text twice by
    // wrapping and then at a linefeed, "end" with the block. Only the two wrapped ends get a mark,
    // hence the two marks asserted below.
    const std::string lines = "short\n"
        "a long line that the block wraps over three lines of its narrow column\n"
        "end";
    struct Case {
        const char* name;
        std::string block;
        float gap;
        std::string family;
        float size;
        std::string color;
    };
    // The gap is the sum of what lies between line and mark: offset 2, padding 3 and border 1 make
    // 6pt. In the last case family, size and colour all differ from the block's, so none of them
    // can match by being inherited.
    const Case cases[] = {
        // Without properties of its own the mark is set in the block's font.
        { "block font", "", 0.0f, "DejaVu Sans", 10.0f, "#000000" },
        // The offset and the block's end padding and border lie between.
        { "offset 2pt beyond padding and border",
          "kwr:line-continued-mark-offset='2pt' padding-end='3pt' border-end-style='solid' "
          "border-end-width='1pt'", 6.0f, "DejaVu Sans", 10.0f, "#000000" },
        { "own font and colour",
          "kwr:line-continued-mark-font-family='DejaVu Serif' kwr:line-continued-mark-font-size='8pt' "
          "kwr:line-continued-mark-color='red'", 0.0f, "DejaVu Serif", 8.0f, "#ff0000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string doc = "<?xml version='1.0'?>"
            "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
            "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>"
            "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
            "page-height='300pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
            "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
            "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' font-size='10pt' "
            "linefeed-treatment='preserve'>"
            "<fo:block kwr:line-continued-mark='&#x21B5;' " + c.block + ">" + lines + "</fo:block>"
            "</fo:flow></fo:page-sequence></fo:root>";
        const NumberedDocument f = formatNumbered(doc);
        EXPECT_EQ(f.messages, "");
        ASSERT_EQ(f.marks.size(), 2u);
        for (const ShownMark& m : f.marks) {
            EXPECT_EQ(m.text, "\u21B5");
            EXPECT_NEAR(m.gap, c.gap, 0.01f);
            // The name read is that of the font face, so it is enough that it contains the family.
            EXPECT_NE(m.family.find(c.family), std::string::npos) << m.family;
            EXPECT_NEAR(m.size, c.size, 0.01f);
            EXPECT_EQ(m.color, c.color);
        }
    }
}

TEST(LineNumbers, DisplayAlignmentPlacesTheNumberInItsLine)
{
    struct Case {
        const char* name;
        std::string block;
        bool vertical;
        float beforeShare; // of the free room, before the number
    };
    const Case cases[] = {
        { "before", "kwr:line-number-display-align='before'", false, 0.0f },
        { "center", "kwr:line-number-display-align='center'", false, 0.5f },
        { "auto in vertical text is centred", "", true, 0.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mode = c.vertical ? " writing-mode='tb-rl'" : "";
        const std::string doc = "<?xml version='1.0'?>"
            "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
            "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>"
            "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
            "page-height='200pt' margin='20pt'><fo:region-body" + mode + "/></fo:simple-page-master>"
            "</fo:layout-master-set><fo:page-sequence master-reference='p'" + mode + ">"
            "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' font-size='10pt' line-height='24pt'>"
            "<fo:block kwr:line-number='show' kwr:line-number-font-family='DejaVu Sans' "
            "kwr:line-number-font-size='6pt' " + c.block + ">x</fo:block>"
            "</fo:flow></fo:page-sequence></fo:root>";
        LayoutFonts::use();
        KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        formatter->getFOTree()->loadXml(doc);
        formatter->startFormatting();
        // The call in the condition does the work: it formats up to five pages and stops at the
        // first null.
        for (int pages = 0; pages < 5 && formatter->nextPage(); ++pages) {
        }
        const TextArea* number = nullptr;
        Area* root = formatter->getAreaTree()->getAreaRoot();
        // Stops at the first number found; the block has one line and so one number.
        for (KwNode* n = root; n && !number; n = n->getNextInSubtree(root))
            if (const auto* t = n->isArea() ? kw_cast<TextArea>(static_cast<Area*>(n)) : nullptr;
                t && t->getLineNumberInfo())
                number = t;
        ASSERT_NE(number, nullptr);
        const Area* line = number->getParentArea();
        const RySide before(RY_SIDE_BEFORE);
        const float room = (line->getBPDim() - number->getBPDim()).getValue();
        // With no free room, before and centre would give the same position, and the comparison
        // below would prove nothing.
        ASSERT_GT(room, 1.0f);
        EXPECT_NEAR((number->getPosition(before) - line->getPosition(before)).getValue(),
                    room * c.beforeShare, 0.01f);
    }
}

TEST(LineContinuedMark, IsCentredOnItsLineInVerticalText)
{
    const std::string doc = "<?xml version='1.0'?>"
        "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
        "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>"
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
        "page-height='200pt' margin='20pt'><fo:region-body writing-mode='tb-rl'/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference='p' writing-mode='tb-rl'>"
        "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' font-size='10pt' line-height='20pt'>"
        "<fo:block kwr:line-continued-mark='&#x2193;' kwr:line-continued-mark-font-size='6pt'>"
        "words that go on over several lines of the column</fo:block>"
        "</fo:flow></fo:page-sequence></fo:root>";
    const NumberedDocument f = formatNumbered(doc);
    // The number of wrapped lines is left open, but without at least one mark the loop would check
    // nothing and the test would pass.
    ASSERT_FALSE(f.marks.empty());
    for (const ShownMark& m : f.marks) {
        // Real room on the before side makes the equality that follows a test of centring, not of
        // two rooms that are both zero.
        EXPECT_GT(m.beforeRoom, 1.0f);
        EXPECT_NEAR(m.beforeRoom, m.afterRoom, 0.01f);
    }
}

// On a page or region turned a quarter or half turn the number is wrapped in
// a reference area turned back by the same angle: its digits stand upright on
// the sheet, beside their line, outside the content edge by the offset, in
// the middle of the line; numbering runs as on an unturned page.
TEST(LineNumbers, NumbersOnTurnedPagesStandUpright)
{
    struct Case {
        const char* name;
        std::string page; // attributes of the page master
        std::string region;
        // Whether a wrapper is expected: it is when the turns of page and region do not add up to
        // a full turn. 90 and 270 make 360, so that number is already upright and stands directly
        // in its line.
        bool wrapped;
    };
    const Case cases[] = {
        { "page 90", "reference-orientation='90'", "", true },
        { "page 270", "reference-orientation='270'", "", true },
        { "page -90", "reference-orientation='-90'", "", true },
        { "page 180", "reference-orientation='180'", "", true },
        { "region 90", "", "reference-orientation='90'", true },
        { "page 90, region 270: upright already", "reference-orientation='90'",
          "reference-orientation='270'", false },
        { "unturned", "", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string doc = lineNumberDocument("", "kwr:line-number='show' kwr:line-number-offset='6pt'", 3,
                                             c.region);
        // Puts the page attributes behind the master's margin; 13 is the length of the text
        // searched for and replaced, so the two have to change together.
        doc.replace(doc.find("margin='20pt'"), 13, "margin='20pt' " + c.page);
        LayoutFonts::use();
        KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        formatter->getFOTree()->loadXml(doc);
        formatter->startFormatting();
        for (int pages = 0; pages < 5 && formatter->nextPage(); ++pages) {
        }
        EXPECT_FALSE(formatter->hasError());
        Area* root = formatter->getAreaTree()->getAreaRoot();
        std::vector<int32_t> shown;
        for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
            const auto* number = n->isArea() ? kw_cast<TextArea>(static_cast<Area*>(n)) : nullptr;
            if (!number || !number->getLineNumberInfo())
                continue;
            shown.push_back(number->getLineNumber());
            // Adds up the turns of all areas around the number. On a page turned by 90 the wrapper
            // has to supply the missing 270, so that the sum is a multiple of 360.
            int32_t turn = 0;
            for (const Area* a = number->getParentArea(); a; a = a->getParentArea())
                turn += a->getReferenceOrientation().getNormalized();
            EXPECT_EQ(turn % 360, 0) << "the number reads turned on the sheet";
            // The area beside the line: the number or its wrapper.
            const Area* beside = number;
            const Area* line = number->getParentArea();
            // Climbs from the number through its inner parent, the turned reference area and the
            // viewport to the line of the text. From here on, line means that outer line and
            // beside the viewport, which is what the position checks below have to measure.
            if (c.wrapped) {
                ASSERT_NE(line, nullptr);
                const Area* turned = line->getParentArea();
                ASSERT_NE(kw_cast<FlowReferenceArea>(const_cast<Area*>(turned)), nullptr);
                beside = turned->getParentArea();
                ASSERT_NE(kw_cast<InlineViewportArea>(const_cast<Area*>(beside)), nullptr);
                line = beside->getParentArea();
                ASSERT_NE(kw_cast<LineArea>(const_cast<Area*>(line)), nullptr);
                // After a quarter turn the number's height lies along the line and its width
                // across it, so the viewport's two extents are swapped against the number's; after
                // a half turn they agree.
                const bool quarter = turned->getReferenceOrientation().isPerpendicular();
                EXPECT_NEAR(beside->getIPDim().getValue(),
                            (quarter ? number->getBPDim() : number->getIPDim()).getValue(), 0.01f);
                EXPECT_NEAR(beside->getBPDim().getValue(),
                            (quarter ? number->getIPDim() : number->getBPDim()).getValue(), 0.01f);
            } else {
                EXPECT_NE(kw_cast<LineArea>(const_cast<Area*>(line)), nullptr);
            }
            const RySide start(RY_SIDE_START);
            const RySide before(RY_SIDE_BEFORE);
            // The start edge lies outside the content edge by the 6pt offset and the area's own
            // extent along the line, which for a quarter turn is the height of the digits.
            EXPECT_NEAR(beside->getPosition(start).getValue(), -(6.0f + beside->getIPDim().getValue()), 0.01f);
            if (c.wrapped) {
                const float room = (line->getBPDim() - beside->getBPDim()).getValue();
                EXPECT_NEAR((beside->getPosition(before) - line->getPosition(before)).getValue(), room / 2,
                            0.01f);
            }
        }
        // Checked after the walk, so that a document without any number, for which none of the
        // checks above would run, fails here.
        EXPECT_EQ(shown, (std::vector<int32_t> { 1, 2, 3 }));
    }
}
