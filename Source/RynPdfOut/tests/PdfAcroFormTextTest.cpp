// Field text, the button layout and whole appearance builds: the text a
// field shows, its lines, where they and a push button's icon are placed,
// and what a build reports.

#include "PdfAcroFormDoc.h"
#include "PdfAcroFormTypeSetter.h"
#include "PdfBasicException.h"
#include "PdfFonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace PDFAcroForm {

namespace {

// Splits at any white space and joins the words with single blanks, so "q\n1  1" becomes "q 1 1".
// Expected operator sequences can then be written on one line wherever the writer breaks its
// lines.
std::string textSqueeze(const std::string& content)
{
    std::istringstream in(content);
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

bool textHas(const std::string& content, const std::string& what)
{
    // Only the content is squeezed, so the text searched for has to use single blanks itself.
    return textSqueeze(content).find(what) != std::string::npos;
}

// Where the lines of the content start: the operands of each "Td" (every
// line is a text object of its own, so these are positions in the form).
std::vector<std::pair<float, float>> textOrigins(const std::string& content)
{
    // Static, so the expression is compiled once. It needs white space only before "Td", which
    // lets "5.77 6 Td(4)" match with nothing after the operator.
    static const std::regex move(R"((-?[0-9.]+)\s+(-?[0-9.]+)\s+Td)");
    std::vector<std::pair<float, float>> origins;
    for (std::sregex_iterator at(content.begin(), content.end(), move), end; at != end; ++at)
        origins.emplace_back(std::stof((*at)[1]), std::stof((*at)[2]));
    return origins;
}

// DejaVu Sans Mono advances every character by 0.60205 of the size.
constexpr float kMonoAdvance = 0.60205f;

PF_ItemTD textItem(int n, bool selected)
{
    PF_ItemTD item;
    item.displayText = UnicodeString(u"item ") + UnicodeString(std::to_string(n).c_str(), "");
    item.exportValue = item.displayText;
    item.selected = selected;
    return item;
}

// Items count from 1, so a selected number of 0 leaves the list without a selection.
ItemList textItems(int count, int selected)
{
    ItemList items;
    for (int i = 1; i <= count; ++i)
        items.push_back(textItem(i, i == selected));
    return items;
}

std::vector<std::string> textLines(const CText& text)
{
    // The selection is added to the text, so one comparison covers which rows are shown, their
    // order and which one is highlighted.
    std::vector<std::string> lines;
    for (const CMetaString& line : text.lines())
        lines.push_back(utf8(line.text) + (line.selected ? " [selected]" : ""));
    return lines;
}

// A form of the given box, defined inside the current stream: an icon.
int32_t textIconForm(C_Pdf* doc, float w, float h)
{
    // The box is given as left, bottom, right, top. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value. If a step fails the caller gets whatever number was
    // set, 0 at first.
    const float box[4] = { 0, 0, w, h };
    EXPECT_EQ(doc->beginForm(box), 0);
    int32_t number = 0;
    EXPECT_EQ(doc->endForm(number), 0);
    return number;
}

} // namespace

TEST(PdfAcroFormTextTest, DisplayTextByFieldKind)
{
    // The marks are single characters that ZapfDingbats draws as symbols, "4" being the check
    // mark. A password shows one star for each UTF-16 unit: the letter a is one and U+1F600 is a
    // pair, which makes three. A style without a mark falls back to the field's value.
    struct Case {
        const char* what;
        int32_t fieldType;
        int32_t flags;
        const char16_t* value;
        const char16_t* caption; // null: none stored
        int32_t style; // -1: none stored
        const char16_t* want;
    } const cases[] = {
        { "a text field's value", PL_Field_Text, 0, u"Hello", nullptr, -1, u"Hello" },
        { "a password of three characters", PL_Field_Text, 0x2000, u"abc", nullptr, -1, u"***" },
        { "an empty password", PL_Field_Text, 0x2000, u"", nullptr, -1, u"" },
        { "a password counts code units", PL_Field_Text, 0x2000, u"a\U0001F600", nullptr, -1, u"***" },
        { "a caption replaces the value", PL_Field_PushButton, 0, u"value", u"Send", -1, u"Send" },
        { "check box, square", PL_Field_CheckBox, 0, u"", nullptr, 0, u"n" },
        { "check box, check", PL_Field_CheckBox, 0, u"", nullptr, 1, u"4" },
        { "check box, circle", PL_Field_CheckBox, 0, u"", nullptr, 2, u"l" },
        { "check box, diamond", PL_Field_CheckBox, 0, u"", nullptr, 3, u"u" },
        { "check box, cross", PL_Field_CheckBox, 0, u"", nullptr, 4, u"8" },
        { "check box, star", PL_Field_CheckBox, 0, u"", nullptr, 5, u"H" },
        { "radio button, check", PL_Field_RadioButton, 0, u"", nullptr, 1, u"4" },
        { "radio button, circle: the border draws the dot", PL_Field_RadioButton, 0, u"", nullptr, 2, u"" },
        { "a style outside 0 to 5 shows no mark", PL_Field_CheckBox, 0, u"v", nullptr, 6, u"v" },
    };
    for (const Case& c : cases) {
        CPropertyMap map;
        map.set(key::kFieldType, PL_FieldTypeE(c.fieldType));
        map.set(key::kFieldFlag, c.flags);
        map.set(key::kTextValue, UnicodeString(c.value));
        // The key is stored only when the case has a caption, because its mere presence replaces
        // the value, as the last check of this test shows.
        if (c.caption)
            map.set(key::kCaption, UnicodeString(c.caption));
        if (c.style >= 0)
            map.set(key::kButtonStyle, PL_ButtonStyleE(c.style));
        EXPECT_EQ(utf8(CTextParam::read(map).display), utf8(UnicodeString(c.want))) << c.what;
    }
    // A caption of another type shows nothing.
    CPropertyMap map;
    // The value is there but is not used: the caption key exists, and reading it as text gives the
    // empty default because an integer is stored.
    map.set(key::kTextValue, UnicodeString(u"value"));
    map.set(key::kCaption, int32_t(5));
    EXPECT_TRUE(CTextParam::read(map).display.isEmpty());
}

TEST(PdfAcroFormTextTest, MultiLineTextBreaksAtBlanks)
{
    // Ten points of DejaVu Sans Mono: 6.02 a character. A solid border of
    // width 1 around a box 66 wide leaves a line 60 wide (66 - 2 - 4).
    struct Case {
        // Blanks belong to the line they follow, even past the limit: "abcdefgh" with six blanks
        // is 14 characters or 84.3 wide, and only the x moves on. No text gives an empty list, not
        // one empty line.
        const char* what;
        const char16_t* text;
        bool multiline;
        std::vector<std::string> want;
    } const cases[] = {
        // "abc def " is 48.2 wide, "abc def ghi" 66.2.
        { "three words, the third on a line of its own", u"abc def ghi", true, { "abc def ", "ghi" } },
        { "a word wider than the line stays whole", u"abcdefghijklmnop", true, { "abcdefghijklmnop" } },
        { "a long word after a short one", u"ab abcdefghijklmnop", true, { "ab ", "abcdefghijklmnop" } },
        { "blanks that reach the limit end the line", u"abcdefgh      x", true, { "abcdefgh      ", "x" } },
        { "one line without the flag", u"abc def ghi jkl", false, { "abc def ghi jkl" } },
        { "nothing for no text", u"", true, {} },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        // The font is set on the document as well as in the map below, since the painter measures
        // through the document.
        ASSERT_EQ(d.setFont(u"DejaVu Sans Mono", 10), 0);
        auto painter = std::make_shared<CPainter>(*d.doc);
        CPropertyMap map;
        map.set(key::kFieldType, PL_Field_Text);
        map.set(key::kBox, PF_RectangleTD { 5, 0, 0, 66, 40 });
        // 0x1000 is the multi-line flag. Without it the text stays on one line however wide it is.
        map.set(key::kFieldFlag, int32_t(c.multiline ? 0x1000 : 0));
        map.set(key::kTextValue, UnicodeString(c.text));
        map.set(key::kTextFont, acroFormFont(u"DejaVu Sans Mono", 10));
        // The border reads its box from the map, so the map has to be filled first. It shares the
        // painter with the text.
        auto border = makeBorder(CBorderParam::read(map), painter);
        // The expected breaks hold only for a line width of 60, so a change in the border's insets
        // stops the test here instead of showing up as odd line breaks.
        ASSERT_NEAR(border->getTextWidth(), 60, 1e-4);
        CText text(CTextParam::read(map), painter);
        text.layoutLines(*border);
        EXPECT_EQ(textLines(text), c.want) << c.what;
    }
}

// A long multi-line value: many words of varied widths, runs of blanks,
// words wider than the line, blanks at both ends, in a proportional face
// at a size whose advances do not add up evenly. Its lines are measured as
// they grow; the appearance stays exactly the one measured line by line
// from scratch (the fixture holds that appearance).
TEST(PdfAcroFormTextTest, LongMultiLineValueKeepsItsAppearance)
{
    // Sixteen words, matching the "% 16u" below. Adding, removing or reordering words changes the
    // value and with it the appearance the fixture holds.
    static const char16_t* const kWords[] = { u"a", u"form", u"field", u"of", u"Wandering", u"ill-kept",
        u"\u00e9t\u00e9", u"minimum", u"WWW", u"iii", u"42,50", u"co-operative", u"x",
        u"Supercalifragilisticexpialidociouslyextraordinary", u"the", u"\u00c5land" };
    UnicodeString value(u"  ");
    // A generator written out here gives the same words on every platform, which a stored fixture
    // needs. The unsigned product wraps at 32 bits by definition.
    uint32_t seed = 12345;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The word comes from bits 16 to 19, as the lowest bits of such a generator repeat after a
        // few steps. The first step gives 3554416254, whose upper half 54236 leaves 12, the word
        // "x".
        const uint32_t pick = (seed >> 16) % 16u;
        value.append(UnicodeString(kWords[pick]));
        // Bits 8 to 10 decide the gap: zero, about one time in eight, gives three blanks. In the
        // first step they are 6, so "x" is followed by a single blank.
        const uint32_t blanks = ((seed >> 8) & 7u) == 0 ? 3 : 1;
        for (uint32_t b = 0; b < blanks; ++b)
            value.append(u' ');
    }
    value.append(u"end   ");

    AcroFormDoc d(160, 2000);
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 9.5f), 0);
    // Takes out whatever the setup has written, so the content compared below is the appearance
    // alone.
    d.take();
    PdfWidgetData data = acroFormWidget(PL_Field_Text, 160, 2000);
    data.font = acroFormFont(u"DejaVu Sans", 9.5f);
    data.fieldFlags = 0x1000;
    ASSERT_EQ(buildAppearance(*d.doc, data, TextLook { 0, PL_FTAlign_Center, value }), 0) << d.message();
    const std::string content = d.take();

    const std::string fixture = std::string(OYL_TEST_DATA_DIR) + "/fields/long-multiline-centred.txt";
    // Binary mode keeps the line ends as stored, since the comparison is byte for byte. A fixture
    // that cannot be opened reads as empty and fails below like any other difference.
    std::ifstream in(fixture, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content != want) {
        // The new output is kept for a comparison with the fixture. The failure recorded below
        // does not end the test, so the measuring part still runs.
        const std::string written = ::testing::TempDir() + "long-multiline-centred.txt";
        std::ofstream(written, std::ios::binary) << content;
        ADD_FAILURE() << "the appearance differs from " << fixture << "; written to " << written;
    }
    // Many lines, each centred by its own width.
    EXPECT_GT(textOrigins(content).size(), 100u);

    // The measuring itself: every laid-out line is as wide as the painter
    // measures its text in one go.
    AcroFormDoc m;
    // A second document with the same face and size, so that lines can be laid out and measured
    // directly. The widths are comparable only while both match the first part.
    ASSERT_EQ(m.setFont(u"DejaVu Sans", 9.5f), 0);
    auto painter = std::make_shared<CPainter>(*m.doc);
    CPropertyMap map;
    map.set(key::kFieldType, PL_Field_Text);
    map.set(key::kBox, PF_RectangleTD { 5, 0, 0, 160, 2000 });
    map.set(key::kFieldFlag, int32_t(0x1000));
    map.set(key::kTextValue, value);
    map.set(key::kTextFont, acroFormFont(u"DejaVu Sans", 9.5f));
    auto border = makeBorder(CBorderParam::read(map), painter);
    CText text(CTextParam::read(map), painter);
    text.layoutLines(*border);
    ASSERT_GT(text.lines().size(), 100u);
    // The comparison is exact on purpose: a width summed up while the line grows must not drift
    // from the one measured in a single pass, or centred lines would move.
    for (const CMetaString& line : text.lines())
        EXPECT_EQ(line.width, painter->textWidth(line.text)) << utf8(line.text);
}

TEST(PdfAcroFormTextTest, ListAndComboBoxLines)
{
    // A list box 50 high with inset 1 and 12-point text shows four rows.
    struct Case {
        // With four rows, the list starts at the selected item but no later than count - 4 + 1.
        // The eighth of ten starts at min(8, 7) = 7, the second at min(2, 7) = 2. For two items
        // the limit would be -1, so it starts at the first. Lines past the fourth row are kept in
        // the list, which is why nine follow in the second case.
        const char* what;
        int32_t fieldType;
        int count, selected;
        std::vector<std::string> want;
    } const cases[] = {
        { "the eighth of ten selected: from the seventh, the last row filled", PL_Field_ListBox, 10, 8,
            { "item 7", "item 8 [selected]", "item 9", "item 10" } },
        { "the second of ten: from the second", PL_Field_ListBox, 10, 2,
            { "item 2 [selected]", "item 3", "item 4", "item 5", "item 6", "item 7", "item 8", "item 9",
                "item 10" } },
        { "none selected: from the first", PL_Field_ListBox, 3, 0, { "item 1", "item 2", "item 3" } },
        { "the second of two: never before the first", PL_Field_ListBox, 2, 2, { "item 1", "item 2 [selected]" } },
        { "a combo box shows the selected item", PL_Field_ComboBox, 10, 8, { "item 8" } },
        { "a combo box without selection shows the first", PL_Field_ComboBox, 3, 0, { "item 1" } },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        auto painter = std::make_shared<CPainter>(*d.doc);
        CPropertyMap map;
        map.set(key::kFieldType, PL_FieldTypeE(c.fieldType));
        map.set(key::kBox, PF_RectangleTD { 5, 0, 0, 100, 50 });
        map.set(key::kTextFont, acroFormFont(u"DejaVu Sans", 12));
        // A selected number of 0 marks none of the items. The list then starts at its first item,
        // and the combo box shows its first.
        map.set(key::kChoiceItems, textItems(c.count, c.selected));
        auto border = makeBorder(CBorderParam::read(map), painter);
        CTextEx text(CTextParam::read(map), painter);
        text.layoutLines(*border);
        EXPECT_EQ(textLines(text), c.want) << c.what;
        // The box is 100 wide. Less 2 for the border and 4 for the insets, that leaves 94,
        // whatever the text of the item.
        for (const CMetaString& line : text.lines())
            EXPECT_EQ(line.width, 94) << "every item is as wide as the line: " << c.what;
    }
}

TEST(PdfAcroFormTextTest, RowsAndColumnsOfTheButtonLayout)
{
    // A component whose preferred size is fixed by the test, so the layouts can be checked without
    // any text or font.
    struct Fixed : Component {
        float pw, ph;
        Fixed(float w, float h) : pw(w), ph(h) {}
        std::pair<float, float> getPreferredSize() override { return { pw, ph }; }
    };
    struct Case {
        const char* what;
        std::unique_ptr<LayoutManager> layout;
        Bounds fixed, filler;
    };
    // The container starts at 10, 20 and is 100 by 50. A row keeps the fixed child's width of 30
    // and gives it the full height, so from the right it starts at 10 + 100 - 30 = 80. A column
    // keeps its height of 8, so from the top it starts at 20 + 50 - 8 = 62. The filler gets the
    // rest, 70 wide or 42 high.
    Case cases[] = {
        { "row from the left", std::make_unique<HorizonLayout>(true), { 10, 20, 30, 50 }, { 40, 20, 70, 50 } },
        { "row from the right", std::make_unique<HorizonLayout>(false), { 80, 20, 30, 50 }, { 10, 20, 70, 50 } },
        { "column from the bottom", std::make_unique<VerticalLayout>(true), { 10, 20, 100, 8 },
            { 10, 28, 100, 42 } },
        { "column from the top", std::make_unique<VerticalLayout>(false), { 10, 62, 100, 8 },
            { 10, 20, 100, 42 } },
        { "centred: both get all", std::make_unique<CenterLayout>(), { 10, 20, 100, 50 }, { 10, 20, 100, 50 } },
    };
    for (Case& c : cases) {
        Fixed fixed(30, 8), filler(999, 999);
        // A filling child's own size of 999 by 999 must have no effect. It would burst the
        // container if a layout asked for it.
        filler.fill = true;
        Container container;
        container.bounds = { 10, 20, 100, 50 };
        // The filler first: fixed children are placed before it all the same.
        container.children = { &filler, &fixed };
        c.layout->layout(container);
        // The tuples copy the bounds, so they can be made only after layout has run.
        for (auto [got, want, which] : { std::tuple { fixed.bounds, c.fixed, "fixed" },
                 std::tuple { filler.bounds, c.filler, "filler" } }) {
            EXPECT_EQ(got.x, want.x) << c.what << ", " << which;
            EXPECT_EQ(got.y, want.y) << c.what << ", " << which;
            EXPECT_EQ(got.w, want.w) << c.what << ", " << which;
            EXPECT_EQ(got.h, want.h) << c.what << ", " << which;
        }
    }
}

TEST(PdfAcroFormTextTest, PushButtonIconsAreFittedAndClipped)
{
    // scaleWhen 0 scales always, 1 only an icon that is too big, 2 only one that is too small, 3
    // never. scaleType 1 uses one factor for both axes, 0 one for each. Unscaled, 200 by 100 in a
    // 50 by 50 area starts at 1 + (50 - 200) / 2 = -74 and 1 + (50 - 100) / 2 = -24. With one
    // factor, 100 by 50 shrinks by 0.4 to 40 by 20 and starts at y = 1 + (40 - 20) / 2 = 11.
    struct Case {
        const char* what;
        float w, h; // the button; the border of width 1 leaves w - 2 by h - 2
        int32_t position;
        float formW, formH;
        int32_t scaleWhen, scaleType;
        const char* clip;
        const char* place; // empty: no placement
    } const cases[] = {
        { "never scaled: 200 by 100 centred in 50 by 50 and clipped", 52, 52, PL_IconText_IconOnly, 200, 100, 3,
            0, "1 1 50 50 re W n", "q 200 0 0 100 -74 -24 cm /Fm1 Do Q" },
        { "one factor: 100 by 50 into 40 by 40", 42, 42, PL_IconText_IconOnly, 100, 50, 0, 1, "1 1 40 40 re W n",
            "q 40 0 0 20 1 11 cm /Fm1 Do Q" },
        { "each axis: 100 by 50 into 40 by 40", 42, 42, PL_IconText_IconOnly, 100, 50, 0, 0, "1 1 40 40 re W n",
            "q 40 0 0 40 1 1 cm /Fm1 Do Q" },
        { "scaled when bigger, but it is smaller", 42, 42, PL_IconText_IconOnly, 20, 10, 1, 0,
            "1 1 40 40 re W n", "q 20 0 0 10 11 16 cm /Fm1 Do Q" },
        { "scaled when smaller", 42, 42, PL_IconText_IconOnly, 20, 10, 2, 0, "1 1 40 40 re W n",
            "q 40 0 0 40 1 1 cm /Fm1 Do Q" },
        { "caption below: the icon above a strip as high as the font", 100, 60, PL_IconText_Below, 100, 50, 0,
            0, "1 11 98 48 re W n", "q 98 0 0 48 1 11 cm /Fm1 Do Q" },
        { "caption above: the icon below it", 100, 60, PL_IconText_Above, 100, 50, 0, 0, "1 1 98 48 re W n",
            "q 98 0 0 48 1 1 cm /Fm1 Do Q" },
        { "caption over the icon: both get the bounds", 100, 60, PL_IconText_Overlaid, 100, 50, 0, 0,
            "1 1 98 58 re W n", "q 98 0 0 58 1 1 cm /Fm1 Do Q" },
        { "caption only: no icon drawn", 100, 60, PL_IconText_CaptionOnly, 100, 50, 0, 0, "", "" },
        // A box without extent has no finite scale: nothing placed, the
        // content stays balanced.
        { "an icon of no extent", 42, 42, PL_IconText_IconOnly, 0, 0, 0, 0, "1 1 40 40 re W n", "" },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans Mono", 10), 0);
        const int32_t form = textIconForm(d.doc, c.formW, c.formH);
        // The expected strings name /Fm1, so the icon has to be the first form of its document.
        ASSERT_EQ(form, 1);
        d.take();
        PushButtonLook look;
        look.caption = u"OK";
        look.formNumber = form;
        look.textPosition = c.position;
        look.iconFit.scaleWhen = c.scaleWhen;
        look.iconFit.scaleType = c.scaleType;
        PdfWidgetData data = acroFormWidget(PL_Field_PushButton, c.w, c.h);
        data.font = acroFormFont(u"DejaVu Sans Mono", 10);
        ASSERT_EQ(buildAppearance(*d.doc, data, look), 0) << c.what << ": " << d.message();
        const std::string content = textSqueeze(d.take());
        // A division by an icon width or height of zero could put "nan" into the content, which is
        // no number in PDF.
        EXPECT_EQ(content.find("nan"), std::string::npos) << c.what << ": " << content;
        // Each saved graphics state has to be restored, also when the placement is left out
        // halfway.
        EXPECT_EQ(occurrences(content, "q"), occurrences(content, "Q")) << c.what << ": " << content;
        if (*c.place) {
            // Clip and placement are searched for as one sequence inside a q and Q pair, so the
            // clip is known to apply to the icon and to end with it.
            EXPECT_TRUE(textHas(content, std::string("q ") + c.clip + " " + c.place + " Q")) << c.what << ": " << content;
        } else {
            EXPECT_EQ(content.find("Do"), std::string::npos) << c.what << ": " << content;
            // The icon without extent still sets its clip, while a button with a caption only sets
            // none. An empty clip string marks the second case.
            if (*c.clip) {
                EXPECT_TRUE(textHas(content, c.clip)) << c.what << ": " << content;
            }
        }
    }
}

TEST(PdfAcroFormTextTest, CaptionsBesideIconsAndAlone)
{
    // "OK" in 10-point DejaVu Sans Mono is 12.041 wide; the button is 100
    // by 60 with a border of width 1, so its bounds are 1 1 98 58.
    const float caption = 2 * kMonoAdvance * 10;
    struct Case {
        const char* what;
        int32_t position;
        bool icon;
        float x, y; // where the caption's line starts
        const char* iconPlace;
    } const cases[] = {
        // Without an icon the caption is centred in the bounds, whatever
        // its position: y = 1 + (58 + 3 - 10) / 2.
        { "no icon, caption only", PL_IconText_CaptionOnly, false, 1 + (98 - caption) / 2, 26.5f, "" },
        { "no icon, caption right", PL_IconText_Right, false, 1 + (98 - caption) / 2, 26.5f, "" },
        // Right of the icon: the caption at the right end at its width, the
        // icon fills the rest to the left.
        { "caption right of the icon", PL_IconText_Right, true, 1 + 98 - caption, 26.5f, "cm /Fm1 Do" },
        { "caption left of the icon", PL_IconText_Left, true, 1, 26.5f, "cm /Fm1 Do" },
        // Below: a strip 10 high at the bottom: y = 1 + (10 + 3 - 10) / 2.
        { "caption below the icon", PL_IconText_Below, true, 1 + (98 - caption) / 2, 2.5f,
            "q 1 11 98 48 re W n" },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans Mono", 10), 0);
        // Form number 0 stands for a button without an icon.
        const int32_t form = c.icon ? textIconForm(d.doc, 10, 10) : 0;
        d.take();
        PushButtonLook look;
        look.caption = u"OK";
        look.formNumber = form;
        look.textPosition = c.position;
        // 3 means never scaled, so the icon keeps its 10 by 10 and only the space it is given
        // depends on the caption.
        look.iconFit.scaleWhen = 3;
        PdfWidgetData data = acroFormWidget(PL_Field_PushButton, 100, 60);
        data.font = acroFormFont(u"DejaVu Sans Mono", 10);
        ASSERT_EQ(buildAppearance(*d.doc, data, look), 0) << c.what << ": " << d.message();
        const std::string content = d.take();
        EXPECT_TRUE(textHas(content, "/Tx BMC")) << c.what << ": " << content;
        const auto origins = textOrigins(content);
        // One line means one text position. The test must stop here otherwise, as the next checks
        // read the first entry.
        ASSERT_EQ(origins.size(), 1u) << c.what << ": " << content;
        // The tolerance leaves room for operands written with two decimals, which can be off by
        // 0.005.
        EXPECT_NEAR(origins[0].first, c.x, 0.006) << c.what;
        EXPECT_NEAR(origins[0].second, c.y, 0.006) << c.what;
        if (*c.iconPlace) {
            EXPECT_TRUE(textHas(content, c.iconPlace)) << c.what << ": " << content;
        } else {
            EXPECT_EQ(content.find("Do"), std::string::npos) << c.what;
        }
    }
}

TEST(PdfAcroFormTextTest, FieldTextInItsStates)
{
    // Even states are on and odd ones off: 0 and 1 normal, 2 and 3 down, 4 and 5 rollover. A mark
    // is written as text only when on, and never for a circle radio button.
    struct Case {
        const char* what;
        int32_t fieldType;
        int32_t state;
        int32_t style; // check boxes and radio buttons
        int32_t flags;
        const char16_t* value;
        bool text; // "/Tx BMC" and a shown text expected
    } const cases[] = {
        { "check box, normal off", PL_Field_CheckBox, 1, 1, 0, u"", false },
        { "check box, down off", PL_Field_CheckBox, 3, 1, 0, u"", false },
        { "check box, rollover off", PL_Field_CheckBox, 5, 1, 0, u"", false },
        { "check box, normal on", PL_Field_CheckBox, 0, 1, 0, u"", true },
        { "check box, down on", PL_Field_CheckBox, 2, 1, 0, u"", true },
        { "check box, rollover on", PL_Field_CheckBox, 4, 1, 0, u"", true },
        { "radio circle, normal on", PL_Field_RadioButton, 0, 2, 0, u"", false },
        { "radio circle, down on", PL_Field_RadioButton, 2, 2, 0, u"", false },
        { "radio circle, rollover on", PL_Field_RadioButton, 4, 2, 0, u"", false },
        { "radio star, normal on", PL_Field_RadioButton, 0, 5, 0, u"", true },
        { "an empty password writes no text at all", PL_Field_Text, 0, -1, 0x2000, u"", false },
        { "a password", PL_Field_Text, 0, -1, 0x2000, u"abc", true },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        // The symbol flag has to be on the document before the font is set, since the font is
        // chosen and encoded in that call.
        d->flags |= kPdfFlagSymbolFont;
        ASSERT_EQ(d.setFont(u"ZapfDingbats", 10), 0);
        d.take();
        PdfWidgetData data = acroFormWidget(c.fieldType, 20, 20);
        data.font = acroFormFont(u"ZapfDingbats", 10);
        data.fieldFlags = static_cast<uint32_t>(c.flags);
        PL_ERROR result;
        // The two looks are different types and select different overloads, so a single call with
        // a conditional argument is not possible.
        if (c.fieldType == PL_Field_Text)
            result = buildAppearance(*d.doc, data, TextLook { c.state, 0, c.value });
        else
            result = buildAppearance(*d.doc, data, ButtonLook { c.state, c.style });
        ASSERT_EQ(result, 0) << c.what << ": " << d.message();
        const std::string content = d.take();
        // The marked-content opening and the show operator are checked separately, so an empty /Tx
        // section without any text would fail too.
        EXPECT_EQ(textHas(content, "/Tx BMC"), c.text) << c.what << ": " << content;
        EXPECT_EQ(textHas(content, "Tj"), c.text) << c.what << ": " << content;
    }

    // The check mark of style 1 is "4", centred in the content rectangle
    // (1 1 18 18): x = 1 + (18 - 8.46) / 2, y = (1 + 18 + 3 - 10) / 2.
    AcroFormDoc d;
    d->flags |= kPdfFlagSymbolFont;
    ASSERT_EQ(d.setFont(u"ZapfDingbats", 10), 0);
    d.take();
    PdfWidgetData data = acroFormWidget(PL_Field_CheckBox, 20, 20);
    data.font = acroFormFont(u"ZapfDingbats", 10);
    ASSERT_EQ(buildAppearance(*d.doc, data, ButtonLook { 0, 1 }), 0) << d.message();
    const std::string content = textSqueeze(d.take());
    // The complete content in order: background, border, then the marked text in its own clip. The
    // border rectangle starts at 0.5 and is 19 wide because a line of width 1 is centred on its
    // path and has to stay within the 20 by 20 box.
    EXPECT_EQ(content,
        "q 1 1 1 rg 0 0 20 20 re f 0 0 0 RG 0.5 0.5 19 19 re s 0 g 0 G /Tx BMC q 1 1 18 18 re W n q BT /F0 10 Tf "
        "5.77 6 Td(4) Tj ET Q Q EMC Q");
    EXPECT_EQ(d->fonts().fontEntries.at(0).baseFont, "ZapfDingbats");
}

TEST(PdfAcroFormTextTest, ListBoxHighlightAndAlignment)
{
    // 100 by 50, inset 1, 12-point text: four rows of 12; the eighth of ten
    // items selected is the second row shown.
    AcroFormDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 12), 0);
    d.take();
    PdfWidgetData data = acroFormWidget(PL_Field_ListBox, 100, 50);
    data.font = acroFormFont(u"DejaVu Sans", 12);
    ASSERT_EQ(buildAppearance(*d.doc, data, ChoiceLook { 0, textItems(10, 8) }), 0) << d.message();
    const std::string content = textSqueeze(d.take());
    // The rows hang from the top of the bounds at 49. The first covers 37 to 49 and the second 25
    // to 37, so the highlight starts at 25 and is 12 high over the full width of 98.
    EXPECT_TRUE(textHas(content, "0.0392 0.1412 0.4157 rg 1 25 98 12 re f")) << content;
    // Clip rectangles end in "re W n" and are not counted here.
    EXPECT_EQ(occurrences(content, " re f"), 2u) << "the background and one highlight: " << content;
    // The selected row's text is white; the colour is back after it.
    EXPECT_TRUE(textHas(content, "1 g")) << content;
    // Either show operator counts, as the writer may use the one with kerning for a row. Four rows
    // fit, so four texts are drawn.
    EXPECT_EQ(occurrences(content, "Tj") + occurrences(content, "TJ"), 4u) << content;

    // Alignments 2 on a combo box and a list box are drawn from the left:
    // twice the inset. A text field with 2 is right-aligned.
    struct Case {
        int32_t fieldType;
        float x;
    } const cases[] = { { PL_Field_ComboBox, 2 }, { PL_Field_ListBox, 2 } };
    for (const Case& c : cases) {
        AcroFormDoc a;
        ASSERT_EQ(a.setFont(u"DejaVu Sans Mono", 10), 0);
        PdfWidgetData combo = acroFormWidget(c.fieldType, 100, 20);
        combo.font = acroFormFont(u"DejaVu Sans Mono", 10);
        // A choice look has no alignment, so the appearance is made directly and the property is
        // set between construction and build, when it can still take effect.
        CAppearance appearance(*a.doc, combo, ChoiceLook { 0, textItems(3, 2) });
        appearance.properties().set(key::kTextAlign, PL_FTAlign_Right);
        // build reports failure by throwing, unlike buildAppearance, which returns a code.
        ASSERT_NO_THROW(appearance.build());
        const auto origins = textOrigins(a.take());
        ASSERT_FALSE(origins.empty()) << c.fieldType;
        EXPECT_NEAR(origins[0].first, c.x, 1e-4) << c.fieldType;
    }
    AcroFormDoc t;
    ASSERT_EQ(t.setFont(u"DejaVu Sans Mono", 10), 0);
    PdfWidgetData field = acroFormWidget(PL_Field_Text, 100, 20);
    field.font = acroFormFont(u"DejaVu Sans Mono", 10);
    ASSERT_EQ(buildAppearance(*t.doc, field, TextLook { 0, PL_FTAlign_Right, u"abc" }), 0);
    const auto origins = textOrigins(t.take());
    ASSERT_EQ(origins.size(), 1u);
    // The right edge lies twice the inset inside the box, at 98. Three characters take 18.06, so
    // the line starts at 79.94.
    EXPECT_NEAR(origins[0].first, 98 - 3 * kMonoAdvance * 10, 0.006);
}

TEST(PdfAcroFormTextTest, BuildFailuresEndWithTheirMessage)
{
    struct Case {
        const char* what;
        int32_t borderStyle;
        int32_t position;
        const char* message;
    } const cases[] = {
        { "a border subtype outside 0 to 4", 5, PL_IconText_IconOnly, "Unknown border style 5" },
        { "a caption position outside 0 to 6", 0, 7, "Unknown caption position 7" },
        { "a negative caption position", 0, -1, "Unknown caption position -1" },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans", 10), 0);
        // The button needs an icon, because without one the caption is centred and its position
        // plays no part.
        const int32_t form = textIconForm(d.doc, 10, 10);
        d.take();
        PdfWidgetData data = acroFormWidget(PL_Field_PushButton, 50, 20, c.borderStyle);
        PushButtonLook look;
        look.caption = u"Go";
        look.formNumber = form;
        look.textPosition = c.position;
        EXPECT_EQ(buildAppearance(*d.doc, data, look), kAppearanceBuildError) << c.what;
        // The returned code, the document's last error and its message all have to describe the
        // same failure, since a caller may look at any of them.
        EXPECT_EQ(d->lastError, kAppearanceBuildError) << c.what;
        EXPECT_EQ(d.message(), c.message) << c.what;
        // Both mistakes have to be found before the first drawing operation, so a failed build
        // leaves no half-drawn appearance in the stream.
        EXPECT_EQ(d.take(), "") << "nothing drawn: " << c.what;
    }
    // A failing drawing operation ends the build with the writer's code in
    // the text: a colour operator the writer does not know.
    AcroFormDoc d;
    // This overload takes the property map itself and becomes its owner, which lets the test store
    // a value that no look would produce.
    auto map = std::make_unique<CPropertyMap>();
    map->set(key::kFieldType, PL_Field_Text);
    map->set(key::kBox, PF_RectangleTD { 5, 0, 0, 10, 10 });
    // The infinite red component cannot be written as a number, so the failure comes from the
    // drawing of the background and not from reading the properties.
    map->set(key::kBackgroundColor, PF_ColorTD { 5, kPdfColorRGB, std::numeric_limits<float>::infinity(), 0, 0, 0 });
    EXPECT_EQ(buildAppearance(*d.doc, std::move(map)), kAppearanceBuildError);
    // rfind with position 0 tests for a prefix. The writer's code that follows is left open.
    EXPECT_EQ(d.message().rfind("error value returned error value: ", 0), 0u) << d.message();
}

} // namespace PDFAcroForm
