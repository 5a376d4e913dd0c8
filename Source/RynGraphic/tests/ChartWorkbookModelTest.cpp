/*
 * Checks the plain records of the workbook model: the cell classes, rows, formats, fonts, charts,
 * sheet flags and the reader base. Most of the tests deal with cells, whose type field can be set
 * apart from their class, so what a cell answers may depend on both. A cell's extent exists only
 * once a bound differs from the cell's own position; until then the getters answer that position.
 * Copies must own their extent, and XlsCellFull, which can hold text as well as a value, has copy
 * rules of its own that differ between construction and assignment.
 */
#include <ChartML/ExcelReader.h>
#include <ChartML/SST.h>
#include <ChartML/XlsCell.h>
#include <ChartML/XlsChart.h>
#include <ChartML/XlsColInfo.h>
#include <ChartML/XlsFont.h>
#include <ChartML/XlsRow.h>
#include <ChartML/XlsSheet.h>
#include <ChartML/XlsXF.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>

using namespace RynGraphicChartML;

namespace {

// The bounds in the order the tests write them: ax and bx are columns, ay and by are rows. A cell
// at row 3, column 2 without an extent therefore reads {2, 3, 2, 3}.
struct Extent {
    int ax, ay, bx, by;
};

Extent extentOf(const XlsCell& c)
{
    return {c.rcExtent_getAX(), c.rcExtent_getAY(), c.rcExtent_getBX(), c.rcExtent_getBY()};
}

// Compares bound by bound, so that a failure names the one that differs along with the case.
void expectExtent(const XlsCell& c, Extent e, const char* what)
{
    const Extent got = extentOf(c);
    EXPECT_EQ(got.ax, e.ax) << what;
    EXPECT_EQ(got.ay, e.ay) << what;
    EXPECT_EQ(got.bx, e.bx) << what;
    EXPECT_EQ(got.by, e.by) << what;
}

} // namespace

TEST(ChartWorkbookModelTest, EveryCellKindStartsBlankAtNoPosition)
{
    // The objects are held and destroyed through the base class, as the cells of a row are.
    const std::unique_ptr<XlsCell> cells[] = {std::make_unique<XlsCell>(),
        std::make_unique<XlsCellI>(), std::make_unique<XlsCellF>(), std::make_unique<XlsCellS>(),
        std::make_unique<XlsCellFull>()};
    for (const auto& c : cells) {
        EXPECT_EQ(c->rowID_get(), -1);
        EXPECT_EQ(c->colID_get(), -1);
        EXPECT_EQ(c->ixfe_get(), 15);
        EXPECT_EQ(c->cellType_get(), XLS_CELL_BLANK);
        EXPECT_FALSE(c->hasExtent());
        expectExtent(*c, {-1, -1, -1, -1}, "default");
        // The type decides, not the class: even XlsCellS is no string while it is blank.
        EXPECT_FALSE(c->isStringType());
    }
}

TEST(ChartWorkbookModelTest, ExtentBoundsAtTheOwnPositionChangeNothing)
{
    // A cell at row 3, column 2; each step applies one setter to the result
    // of the steps before it.
    struct Step {
        // A pointer to the setter lets one table drive all four of them in a fixed order; the
        // order matters because every step builds on the cell left by the last.
        void (XlsCell::*set)(int);
        int value;
        bool hasExtent;
        Extent after;
        const char* what;
    };
    // The first four steps pass the cell's own position and create nothing. AX 7 makes the extent
    // and fills the other three bounds from the position. After that a value equal to the own
    // position is still ignored, so AX 2 leaves 7 in place instead of moving the bound back.
    static const Step steps[] = {
        {&XlsCell::rcExtent_setAX, 2, false, {2, 3, 2, 3}, "AX at own column"},
        {&XlsCell::rcExtent_setBX, 2, false, {2, 3, 2, 3}, "BX at own column"},
        {&XlsCell::rcExtent_setAY, 3, false, {2, 3, 2, 3}, "AY at own row"},
        {&XlsCell::rcExtent_setBY, 3, false, {2, 3, 2, 3}, "BY at own row"},
        {&XlsCell::rcExtent_setAX, 7, true, {7, 3, 2, 3}, "AX 7 creates the extent"},
        {&XlsCell::rcExtent_setBY, 9, true, {7, 3, 2, 9}, "BY 9"},
        {&XlsCell::rcExtent_setAX, 2, true, {7, 3, 2, 9}, "own column keeps AX 7"},
        {&XlsCell::rcExtent_setBX, 4, true, {7, 3, 4, 9}, "BX 4"},
        {&XlsCell::rcExtent_setAY, 0, true, {7, 0, 4, 9}, "AY 0"},
    };
    XlsCell cell;
    // The position has to be set before the bounds, since each setter compares its value with it.
    cell.rowID_set(3);
    cell.colID_set(2);
    for (const Step& s : steps) {
        (cell.*s.set)(s.value);
        EXPECT_EQ(cell.hasExtent(), s.hasExtent) << s.what;
        expectExtent(cell, s.after, s.what);
    }
}

TEST(ChartWorkbookModelTest, IsNumberZeroByKindAndValue)
{
    struct Case {
        // A function rather than a cell, so that each case builds its own cell inside the loop.
        // The lambdas refer to index and number, which live until the loop is done.
        std::function<std::unique_ptr<XlsCell>()> make;
        bool zero;
        const char* what;
    };
    // The same class serves four types here, and only the 16-bit and 32-bit ones count as numbers.
    // For a shared string the value is a position in a list, so 0 there means the first entry and
    // not zero.
    auto index = [](XLS_CELL_TYPE t, uint32_t v) {
        auto c = std::make_unique<XlsCellI>();
        c->cellType_set(t);
        c->dwData_set(v);
        return std::unique_ptr<XlsCell>(std::move(c));
    };
    // The comparison with zero is exact: 1e-300 is not zero, while -0.0 is, because the two zeros
    // compare equal.
    auto number = [](double v) {
        auto c = std::make_unique<XlsCellF>();
        c->cellType_set(XLS_CELL_NUMBER);
        c->dData_set(v);
        return std::unique_ptr<XlsCell>(std::move(c));
    };
    const Case cases[] = {
        {[&] { return index(XLS_CELL_SST, 0); }, false, "shared-string index 0 is no number"},
        {[&] { return index(XLS_CELL_TEXT, 0); }, false, "type 0 index cell"},
        {[&] { return index(XLS_CELL_WORD, 0); }, true, "16-bit 0"},
        {[&] { return index(XLS_CELL_DWORD, 0); }, true, "32-bit 0"},
        {[&] { return index(XLS_CELL_DWORD, 1); }, false, "32-bit 1"},
        {[&] { return number(0.0); }, true, "0.0"},
        {[&] { return number(-0.0); }, true, "-0.0 equals 0"},
        {[&] { return number(1e-300); }, false, "tiny number"},
        {[&] {
             auto c = std::make_unique<XlsCellFull>();
             c->cellType_set(XLS_CELL_NUMBER);
             c->dData_set(0.0);
             return std::unique_ptr<XlsCell>(std::move(c));
         },
            false, "full cell never answers zero"},
        {[&] {
             auto c = std::make_unique<XlsCellS>();
             c->cellType_set(XLS_CELL_TEXT);
             return std::unique_ptr<XlsCell>(std::move(c));
         },
            false, "text cell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.make()->isNumberZero(), c.zero) << c.what;
}

TEST(ChartWorkbookModelTest, CopiesOwnTheirExtent)
{
    auto source = std::make_unique<XlsCellS>();
    source->rowID_set(1);
    source->colID_set(1);
    source->cellType_set(XLS_CELL_TEXT);
    source->pData_refer() = u"total";
    // Only BX departs from the position (1, 1), which gives the extent {1, 1, 5, 1} that both
    // copies must show.
    source->rcExtent_setBX(5);

    XlsCellS copy(*source);
    XlsCellS assigned;
    assigned.rcExtent_setAX(9); // an extent of its own, replaced by the assignment
    assigned = *source;
    // If a copy shared the extent, it would now show 6 in place of 5, and after the reset it would
    // point to freed memory.
    source->rcExtent_setBX(6);
    source.reset(); // both must still hold their own extent

    for (const XlsCellS* c : {&copy, &assigned}) {
        EXPECT_TRUE(c->hasExtent());
        expectExtent(*c, {1, 1, 5, 1}, "copied extent");
        EXPECT_EQ(c->pData_refer(), u"total");
        EXPECT_EQ(c->cellType_get(), XLS_CELL_TEXT);
    }

    // A source without extent leaves the target without one.
    XlsCellF plain;
    // The column stays at -1, so with no extent the getters answer {-1, 4, -1, 4}. The BY 8 that
    // target had before must be gone.
    plain.rowID_set(4);
    XlsCellF target;
    target.rcExtent_setBY(8);
    target = plain;
    EXPECT_FALSE(target.hasExtent());
    expectExtent(target, {-1, 4, -1, 4}, "assigned from no extent");
}

TEST(ChartWorkbookModelTest, FullCellCopyZeroesTheRectangleAssignmentKeepsIt)
{
    XlsCellFull source;
    source.cellType_set(XLS_CELL_NUMBER);
    source.dData_set(2.5);
    source.pData_refer() = u"2.5";
    source.rcAll_refer() = KwCommonNS::KwRectT<float>(1, 2, 3, 4);
    // The source has no position, so the three bounds not set here read -1.
    source.rcExtent_setAY(6);

    const XlsCellFull copy(source);
    // The copy constructor starts with an empty rectangle but carries over value, text and extent.
    // Code that needs the rectangle has to assign, as is done below.
    EXPECT_EQ(copy.rcAll_refer().left, 0.0f);
    EXPECT_EQ(copy.rcAll_refer().bottom, 0.0f);
    EXPECT_EQ(copy.dData_get(), 2.5);
    EXPECT_EQ(copy.pData_refer(), u"2.5");
    expectExtent(copy, {-1, 6, -1, -1}, "copy");

    XlsCellFull assigned;
    assigned = source;
    EXPECT_EQ(assigned.rcAll_refer().left, 1.0f);
    EXPECT_EQ(assigned.rcAll_refer().top, 2.0f);
    EXPECT_EQ(assigned.rcAll_refer().right, 3.0f);
    EXPECT_EQ(assigned.rcAll_refer().bottom, 4.0f);
    expectExtent(assigned, {-1, 6, -1, -1}, "assigned");

    // The copy takes the value only as its type says: a blank takes none.
    XlsCellFull blank;
    // dData_set does not change the type, so the cell holds 7.0 while still being blank, and a
    // copy of it gets 0.0.
    blank.dData_set(7.0);
    EXPECT_EQ(XlsCellFull(blank).dData_get(), 0.0);
    XlsCellFull index;
    index.cellType_set(XLS_CELL_SST);
    index.dwData_set(42);
    EXPECT_EQ(XlsCellFull(index).dwData_get(), 42u);
}

TEST(ChartWorkbookModelTest, FullCellValuesShareOnePlace)
{
    XlsCellFull c;
    c.dData_set(1.0);
    uint64_t bits;
    const double one = 1.0;
    // Copying the bytes reads the bits of a double without breaking the aliasing rules, which a
    // pointer cast would do.
    std::memcpy(&bits, &one, sizeof bits);
    EXPECT_EQ(c.dwData_get(), uint32_t(bits));
    c.dwData_set(0xDEADBEEFu);
    EXPECT_EQ(c.dwData_get(), 0xDEADBEEFu);
    // The 32-bit value lies over the low half of the double, as on a little-endian machine. For
    // 1.0, whose bits are 0x3FF0000000000000, writing 0xDEADBEEF gives 0x3FF00000DEADBEEF, a
    // number slightly above 1.
    const uint64_t mixed = (bits & 0xFFFFFFFF00000000ull) | 0xDEADBEEFull;
    double expected;
    std::memcpy(&expected, &mixed, sizeof expected);
    EXPECT_EQ(c.dData_get(), expected);
}

TEST(ChartWorkbookModelTest, FullCellFromACellTakesWhatItsKindHolds)
{
    XlsCellS text;
    text.cellType_set(XLS_CELL_TEXT);
    text.pData_refer() = u"Q1";
    text.rowID_set(2);
    text.colID_set(3);
    text.ixfe_set(21);
    text.rcExtent_setBX(4);
    XlsCellF number;
    number.cellType_set(XLS_CELL_NUMBER);
    number.dData_set(-3.25);
    XlsCellI index;
    index.cellType_set(XLS_CELL_SST);
    index.dwData_set(17);
    XlsCellI word;
    word.cellType_set(XLS_CELL_WORD);
    word.dwData_set(9);
    // Cells whose type was set to a kind their class cannot hold: nothing is
    // read beyond the base fields.
    XlsCell retypedPlain;
    retypedPlain.cellType_set(XLS_CELL_TEXT);
    XlsCellS retypedText;
    // The type now claims a number, but an XlsCellS has no number to read. The constructor must
    // look at the class as well as the type, and here it takes neither the text nor a value.
    retypedText.cellType_set(XLS_CELL_NUMBER);
    retypedText.pData_refer() = u"ignored";

    struct Case {
        const XlsCell* source;
        const char16_t* text;
        double d;
        uint32_t dw;
        const char* what;
    };
    const Case cases[] = {
        {&text, u"Q1", 0.0, 0, "text"},
        {&number, u"", -3.25, 0, "number"},
        {&index, u"", 0.0, 17, "shared-string index"},
        {&word, u"", 0.0, 9, "16-bit value"},
        {&retypedPlain, u"", 0.0, 0, "plain cell typed as text"},
        {&retypedText, u"", 0.0, 0, "text cell typed as number"},
    };
    for (const Case& c : cases) {
        const XlsCellFull full(*c.source);
        EXPECT_EQ(full.cellType_get(), c.source->cellType_get()) << c.what;
        EXPECT_EQ(full.pData_refer(), icu::UnicodeString(c.text)) << c.what;
        // Both values share the same bytes, so only one can be compared. With 17 in the low half
        // the double is a tiny number, not 0.0, and checking it against d would fail.
        if (c.dw != 0)
            EXPECT_EQ(full.dwData_get(), c.dw) << c.what;
        else
            EXPECT_EQ(full.dData_get(), c.d) << c.what;
        EXPECT_EQ(full.rcAll_refer().right, 0.0f) << c.what;
        // This holds for the cases with a value of 0 too, since a full cell does not answer yes to
        // this question.
        EXPECT_FALSE(full.isNumberZero()) << c.what;
    }
    const XlsCellFull fromText(text);
    EXPECT_EQ(fromText.ixfe_get(), 21);
    // The position, row 2 and column 3, fills in the bounds that were not set; BX 4 comes from the
    // source's extent.
    expectExtent(fromText, {3, 2, 4, 2}, "extent of the source");

    // Made from another full cell through the base, it takes text and value.
    XlsCellFull other;
    other.cellType_set(XLS_CELL_NUMBER);
    other.dData_set(8.0);
    other.pData_refer() = u"8";
    // The cast picks the constructor that takes an XlsCell. Without it the copy constructor would
    // run and this path would go untested.
    const XlsCellFull viaBase(static_cast<const XlsCell&>(other));
    EXPECT_EQ(viaBase.dData_get(), 8.0);
    EXPECT_EQ(viaBase.pData_refer(), u"8");
}

TEST(ChartWorkbookModelTest, RowOwnsItsCellsAndIsNotCopied)
{
    // Checked when compiling: a row holds its cells by unique_ptr, so it can be handed on by
    // moving only.
    static_assert(!std::is_copy_constructible_v<XlsRow>);
    static_assert(!std::is_copy_assignable_v<XlsRow>);
    XlsRow row;
    EXPECT_EQ(row.row, -1);
    // The largest 32-bit value stands in both column fields until a record fills them.
    EXPECT_EQ(row.firstColumn, 0xFFFFFFFFu);
    EXPECT_EQ(row.endColumn, 0xFFFFFFFFu);
    EXPECT_EQ(row.height, 0);
    EXPECT_EQ(row.ixfe, 15);
    EXPECT_EQ(row.hasFormat + row.hidden + row.collapsed, 0);
    // Cells of every kind die with the row (the leak checker sees any left).
    row.cells[5] = std::make_unique<XlsCellS>();
    row.cells[1] = std::make_unique<XlsCellF>();
    row.cells[3] = std::make_unique<XlsCellFull>();
    // A short text could be kept inside the string object itself. This one needs memory of its
    // own, so a cell destroyed through the wrong destructor would show up as a leak.
    static_cast<XlsCellS&>(*row.cells[5]).pData_refer() = u"a text long enough to be allocated";
    row.cells[3]->rcExtent_setAX(9);
    // Lower than every key used, so the first comparison passes. The cells were added as 5, 1, 3
    // and have to come out as 1, 3, 5.
    int previous = -1;
    for (XlsRow::XlsCellMapIterator it = row.cells.begin(); it != row.cells.end(); ++it) {
        EXPECT_LT(previous, it->first);
        previous = it->first;
    }
    XlsRow moved(std::move(row));
    EXPECT_EQ(moved.cells.size(), 3u);
}

TEST(ChartWorkbookModelTest, ValueRecordDefaults)
{
    const XlsXF xf;
    // The one field of a new format that does not start at 0, which is why it is left out of the
    // list below.
    EXPECT_EQ(xf.hidden, 1);
    const int others[] = {xf.fontIndex, xf.formatIndex, xf.horizontalAlignment, xf.wrap,
        xf.verticalAlignment, xf.justifyLastLine, xf.rotation, xf.indent, xf.shrinkToFit,
        xf.leftStyle, xf.leftColor, xf.rightStyle, xf.rightColor, xf.topStyle, xf.topColor,
        xf.bottomStyle, xf.bottomColor, xf.diagonalFlags, xf.diagonalStyle, xf.diagonalColor,
        xf.fillPattern, xf.patternForeground, xf.patternBackground, xf.visible};
    for (size_t i = 0; i < std::size(others); ++i)
        EXPECT_EQ(others[i], 0) << "field " << i;

    const XlsChart chart;
    EXPECT_EQ(chart.spId + chart.value1 + chart.value2, 0u);
    EXPECT_TRUE(chart.bytes.empty());
    XlsChart withBytes;
    withBytes.setSpID(1025);
    withBytes.bytes = {0x09, 0x08, 0x10, 0x00};
    const XlsChart copy = withBytes;
    // The copy has a byte vector of its own with equal contents.
    EXPECT_EQ(copy.spId, 1025u);
    EXPECT_EQ(copy.bytes, withBytes.bytes);

    const SST sst;
    EXPECT_TRUE(sst.text.isEmpty());
    EXPECT_TRUE(sst.runs.empty());
    const XlsColInfo col;
    EXPECT_EQ(col.width, 0.0f);
    const XlsFont font;
    EXPECT_TRUE(font.name.isEmpty());
    const XlsBorder border;
    EXPECT_EQ(border.first + border.second, 0u);
}

TEST(ChartWorkbookModelTest, SheetFlags)
{
    struct Case {
        // The chart answer compares the whole type field: 0x0200 is a chart sheet, but 0x0600 is
        // not, although it contains that bit. The hidden answer looks at the low four bits, where
        // 1 and 2 mean hidden and 0 and 3 do not, so 0x0210 counts as visible.
        uint16_t options;
        int chart, hidden;
    };
    static constexpr Case cases[] = {
        {0x0201, 1, 1}, // hidden chart sheet
        {0x0001, 0, 1}, // hidden worksheet
        {0x0002, 0, 1}, // very hidden
        {0x0000, 0, 0}, // visible worksheet
        {0x0003, 0, 0}, // no visibility state of its own
        {0x0200, 1, 0}, // visible chart sheet
        {0x0600, 0, 0}, // other type bits
        {0x0210, 1, 0}, // bits above the visibility nibble
    };
    for (const Case& c : cases) {
        XlsSheet s;
        s.options = c.options;
        EXPECT_EQ(s.isChartSheet(), c.chart) << std::hex << c.options;
        EXPECT_EQ(s.isHiddenSheet(), c.hidden) << std::hex << c.options;
    }
}

TEST(ChartWorkbookModelTest, ReaderBase)
{
    // The smallest reader that can be created: both Init forms only keep the workbook pointer, and
    // GetWorkbook reports whether there is one. Neither Init is called here, so the checks below
    // see the state the base class starts with.
    struct Reader : ExcelReader {
        void Init(std::istream*, BiffRecord* w, int, int, bool, const char*) override { workbook_ = w; }
        void Init(const icu::UnicodeString&, BiffRecord* w, int, int, bool) override { workbook_ = w; }
        int GetWorkbook(bool) override { return workbook_ ? 1 : 0; }
    };
    Reader r;
    EXPECT_EQ(r.getDocumentStream(), nullptr);
    EXPECT_EQ(r.getPictureStream(), nullptr);
    EXPECT_EQ(r.GetWorkbook(false), 0);
    // 72 points to the inch: 1.5 * 72 = 108.
    EXPECT_EQ(ExcelReader::XlsInchToPoint(1.5), 108.0);
    EXPECT_EQ(ExcelReader::XlsInchToPoint(0.0), 0.0);
}
