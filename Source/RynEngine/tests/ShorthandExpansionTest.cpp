/*
 * Checks how expandShorthands turns the shorthand attributes of one element into explicit
 * longhands, and which messages it reports on the way. Each row of a table becomes a test of its
 * own: its attributes go into a small document, the ancestors of the target are refined, the
 * target is expanded, and then longhands and messages are compared as text. The rows call the
 * expansion alone, without refining the target itself. Separate tests show that an element is
 * expanded once, and which values count as inherit-like.
 */
#include "RefineTestSupport.h"

#include "Properties/PropertyRefiner.h"

using namespace RynEngine;

namespace {

// One row of the table. A row checks just the longhands it names; others may be set without
// failing it, so a longhand that must stay away needs its own "!" entry.
struct ExpansionCase {
    const char* label;
    // Where a shorthand meets a longhand for the same side, the longhand wins in whichever order
    // they stand, so some pairs appear in both orders. With border-top="2pt solid" and
    // border-before-width="1pt", the top width stays unset while the top style still becomes
    // solid.
    const char* attributes; // of the target fo:block, in order
    // Decides which absolute side a relative one means: before is top in lr-tb but right in tb-rl,
    // and start is left in lr-tb but right in rl-tb.
    const char* writingMode; // of the page sequence
    // "name=value" for an explicit longhand, "!name" for one left unset,
    // "kwr:name=value" for an extension longhand.
    std::vector<std::string> expected;
    // The complete list of messages, in order; an empty list demands silence. A report does not
    // mean that nothing was set: five padding values set the four sides from the first four and
    // are reported once.
    std::vector<std::string> reports;
};

// For border, border-color and padding, one value goes to the relative sides (before, end, after,
// start) and several go to the absolute ones; margin writes absolute sides even for one value.
// Several values are dealt out as top, right, bottom, left, and a missing one comes from the
// opposite side: margin="1pt 2pt 3pt" gives left 2pt, and border-color="red blue" gives top and
// bottom red, left and right blue. Test names are built from the position in this table, so a row
// put in the middle renames those after it.
const ExpansionCase kExpansion[] = {
    { "border sets the relative sides", R"(border="thin solid red")", "lr-tb",
        { "border-before-width=thin", "border-end-style=solid", "border-start-color=red",
            "!border-top-width" },
        {} },
    { "border-top blocked by border-before-width",
        R"(border-top="2pt solid" border-before-width="1pt")", "lr-tb",
        { "!border-top-width", "border-top-style=solid", "border-before-width=1pt" }, {} },
    { "border-top blocked in either order", R"(border-before-width="1pt" border-top="2pt solid")",
        "lr-tb", { "!border-top-width", "border-top-style=solid" }, {} },
    { "border-right is the before side in tb-rl", R"(border-right="3pt" border-before-width="1pt")",
        "tb-rl", { "!border-right-width" }, {} },
    { "border-color one value: relative sides only", R"(border-color="red")", "lr-tb",
        { "border-before-color=red", "border-end-color=red", "!border-top-color" }, {} },
    { "border-color two values", R"(border-color="red blue")", "lr-tb",
        { "border-top-color=red", "border-bottom-color=red", "border-left-color=blue",
            "border-right-color=blue" },
        {} },
    { "border-top-color green wins, attribute first",
        R"(border-top-color="green" border-color="red blue")", "lr-tb",
        { "border-top-color=green", "border-bottom-color=red" }, {} },
    { "border-top-color green wins, attribute last",
        R"(border-color="red blue" border-top-color="green")", "lr-tb",
        { "border-top-color=green", "border-left-color=blue" }, {} },
    { "a side shorthand keeps border-color off its side",
        R"(border-top="thin" border-color="red blue")", "lr-tb",
        { "!border-top-color", "border-top-width=thin", "border-bottom-color=red" }, {} },
    { "border given a part twice", R"(border="thin thick red")", "lr-tb",
        { "border-before-width=thin", "border-before-color=red" },
        { R"(10761 Invalid property value: border="thin thick red".)" } },
    { "margin beside an explicit space-before", R"(margin="5pt" space-before="1pt")", "lr-tb",
        { "!margin-top", "margin-right=5pt", "margin-bottom=5pt", "margin-left=5pt" }, {} },
    { "margin beside start-indent in rl-tb", R"(margin="5pt" start-indent="1pt")", "rl-tb",
        { "margin-top=5pt", "margin-left=5pt", "!margin-right" }, {} },
    { "margin of three values", R"(margin="1pt 2pt 3pt")", "lr-tb",
        { "margin-top=1pt", "margin-right=2pt", "margin-bottom=3pt", "margin-left=2pt" }, {} },
    { "padding of one value", R"(padding="4pt")", "lr-tb",
        { "padding-before=4pt", "padding-start=4pt", "!padding-top" }, {} },
    { "padding of five values sets four and reports", R"(padding="1pt 2pt 3pt 4pt 5pt")", "lr-tb",
        { "padding-top=1pt", "padding-right=2pt", "padding-bottom=3pt", "padding-left=4pt" },
        { R"(10761 Invalid property value: padding="1pt 2pt 3pt 4pt 5pt".)" } },
    { "padding blocked by padding-start", R"(padding="1pt 2pt" padding-start="9pt")", "lr-tb",
        { "padding-top=1pt", "!padding-left", "padding-right=2pt" }, {} },
    { "background center then left", R"(background="center left")", "lr-tb",
        { "background-position-horizontal=left", "background-position-vertical=center" }, {} },
    { "background top alone", R"(background="top")", "lr-tb",
        { "background-position-vertical=top", "background-position-horizontal=center" }, {} },
    { "background colour, repeat and an image name", R"(background="red no-repeat paginate")",
        "lr-tb",
        { "background-color=red", "background-repeat=no-repeat", "background-image=paginate" },
        {} },
    { "background colour twice", R"(background="red blue")", "lr-tb", { "background-color=red" },
        { R"(10761 Invalid property value: background="red blue".)" } },
    { "background-position", R"(background-position="10pt 20%")", "lr-tb",
        { "background-position-horizontal=10pt", "background-position-vertical=20%" }, {} },
    { "background-position with three positions", R"(background-position="1pt 2pt 3pt")", "lr-tb",
        { "background-position-horizontal=1pt", "background-position-vertical=2pt" },
        { R"(10761 Invalid property value: background-position="1pt 2pt 3pt".)" } },
    { "font with size, line height and family", R"(font="bold 12pt/14pt Times New Roman")", "lr-tb",
        { "font-weight=bold", "font-size=12pt", "line-height=14pt", "font-family=Times New Roman",
            "font-style=normal", "font-variant=normal", "font-size-adjust=none",
            "font-stretch=normal" },
        {} },
    { "font with a family list", R"(font="italic 10pt Arial, serif")", "lr-tb",
        { "font-style=italic", "font-family=Arial, serif", "line-height=normal" }, {} },
    { "font without a family", R"(font="12pt")", "lr-tb", { "!font-family" },
        { R"(10761 Invalid property value: font="12pt".)" } },
    { "font of a system font", R"(font="caption")", "lr-tb",
        { "font-style=normal", "font-size-adjust=none" }, {} },
    { "xml:lang with a country", R"(xml:lang="en-US")", "lr-tb", { "language=en", "country=US" },
        {} },
    { "xml:lang without a country", R"(xml:lang="de")", "lr-tb", { "language=de", "country=none" },
        {} },
    { "xml:lang of no language", R"(xml:lang="qqq-zz")", "lr-tb", { "!language", "!country" },
        { "11156 Unknown language: 'qqq-zz'." } },
    { "size of a paper in landscape", R"(size="A4 landscape")", "lr-tb",
        { "page-width=841.8898pt", "page-height=595.2756pt" }, {} },
    { "size with a zero width", R"(size="0mm 100mm")", "lr-tb",
        { "!page-width", "page-height=100mm" },
        { R"(10761 Invalid property value: size="0mm 100mm".)" } },
    { "white-space pre", R"(white-space="pre")", "lr-tb",
        { "linefeed-treatment=preserve", "white-space-collapse=false",
            "white-space-treatment=preserve", "wrap-option=no-wrap" },
        {} },
    { "white-space of another keyword", R"(white-space="wrap")", "lr-tb", { "!wrap-option" },
        { R"(10761 Invalid property value: white-space="wrap".)" } },
    { "page-break-after avoid", R"(page-break-after="avoid")", "lr-tb",
        { "break-after=auto", "keep-with-next=always" }, {} },
    { "page-break-before left", R"(page-break-before="left")", "lr-tb",
        { "break-before=even-page", "keep-with-previous=auto" }, {} },
    { "page-break-inside avoid-page", R"(page-break-inside="avoid-page")", "lr-tb",
        { "keep-together=always auto" }, {} },
    { "vertical-align sub", R"(vertical-align="sub")", "lr-tb",
        { "alignment-baseline=baseline", "baseline-shift=sub", "dominant-baseline=auto" }, {} },
    { "vertical-align of a length", R"(vertical-align="3pt")", "lr-tb",
        { "alignment-adjust=3pt", "baseline-shift=baseline" }, {} },
    { "border-spacing of two values", R"(border-spacing="0 2pt")", "lr-tb",
        { "border-separation=0pt 2pt" }, {} },
    { "inherit goes to every longhand", R"(white-space="inherit")", "lr-tb",
        { "wrap-option=inherit", "linefeed-treatment=inherit" }, {} },
    { "an expression among the tokens", R"(margin="(1pt + 1pt) 3pt")", "lr-tb",
        { "margin-top=2pt", "margin-right=3pt" }, {} },
    { "position absolute", R"(position="absolute")", "lr-tb",
        { "relative-position=static", "absolute-position=absolute" }, {} },
    { "position of another keyword", R"(position="sticky")", "lr-tb", { "!relative-position" },
        { R"(10761 Invalid property value: position="sticky".)" } },
    { "float keywords in the extension namespace", R"(kwr:float="left top page")", "lr-tb",
        { "kwr:float-x=left", "kwr:float-y=top", "kwr:float-reference=page" }, {} },
    { "float before and a held keyword", R"(kwr:float="outside before")", "lr-tb",
        { "kwr:float-x=outside", "kwr:float-y=before" }, {} },
    { "bleed of two values", R"(kwr:bleed="1pt 2pt")", "lr-tb",
        { "kwr:bleed-top=1pt", "kwr:bleed-right=2pt", "kwr:bleed-bottom=1pt",
            "kwr:bleed-left=2pt" },
        {} },
    { "border-parts goes to every side as written", R"x(kwr:border-parts="10pt repeat(5pt 5pt)")x",
        "lr-tb",
        { "border-top-parts=10pt repeat(5pt 5pt)", "border-left-parts=10pt repeat(5pt 5pt)",
            "!border-top-parts-alt" },
        {} },
    { "border-parts-alt of lengths", R"(kwr:border-parts-alt="2pt 1*")", "lr-tb",
        { "border-bottom-parts-alt=2pt 1*", "!border-bottom-parts" }, {} },
    { "border-radius of two values", R"(kwr:border-radius="2pt 4pt")", "lr-tb",
        { "kwr:border-top-left-radius=2pt 4pt", "kwr:border-bottom-right-radius=2pt 4pt" }, {} },
    { "border-width of one keyword", R"(border-width="thick")", "tb-rl",
        { "border-after-width=thick", "!border-left-width" }, {} },
    { "padding completes a longhand given only a component",
        R"(padding-before.conditionality="retain" padding="4pt")", "lr-tb",
        { "padding-before=retain 4pt", "padding-after=4pt" }, {} },
    { "a shorthand without an expansion", R"(kwr:outline="thin")", "lr-tb", {},
        { R"(10761 Invalid property value: outline="thin".)" } },
    { "text-emphasis of style keywords and a colour", R"(kwr:text-emphasis="open sesame red")",
        "lr-tb", { "kwr:text-emphasis-style=open sesame", "kwr:text-emphasis-color=red" }, {} },
    { "text-emphasis of one keyword", R"(kwr:text-emphasis="sesame")", "lr-tb",
        { "kwr:text-emphasis-style=sesame", "!kwr:text-emphasis-color" }, {} },
    { "text-emphasis of a string", R"(kwr:text-emphasis="'x'")", "lr-tb",
        { "kwr:text-emphasis-style=x", "!kwr:text-emphasis-color" }, {} },
};

// Holds no state of its own, so the rows share nothing but the constant table.
class ShorthandExpansion : public ::testing::TestWithParam<ExpansionCase> { };

// The order of steps matters: the ancestors are refined first, then old messages are taken away,
// and only then does the expansion run.
TEST_P(ShorthandExpansion, WritesLonghandsAndReports)
{
    const ExpansionCase& c = GetParam();
    // The attributes are pasted in as XML source, so a row must be well formed as it stands. That
    // is why the string value of text-emphasis is in single quotes inside the double ones.
    std::string inner = std::string("<fo:block ") + c.attributes + "/>";
    // The writing mode stands on a container around the block, so the block gets it from an
    // ancestor and has no additional attribute of its own.
    RefineDoc d(std::string("<fo:block-container writing-mode=\"") + c.writingMode + "\">" + inner
        + "</fo:block-container>");
    // Stops before the pointer is used, for instance when a row's attributes kept the document
    // from giving a target.
    ASSERT_NE(d.target, nullptr);
    // The expansion has to know the writing mode to tell which longhands name the same side, so
    // the ancestors must be refined before it.
    d.refineAncestors(d.target);
    // The result is dropped on purpose: messages from loading and from the ancestors must not be
    // counted among those of the expansion.
    d.messages();
    d.target->expandShorthands();
    for (const std::string& e : c.expected) {
        // The sign is cut off before the lookup, so "!border-top-width" asks for border-top-width.
        // The text "(null)" is how explicitText shows a property with no explicit value.
        if (e[0] == '!') {
            EXPECT_EQ(explicitText(d.target, e.c_str() + 1), "(null)") << e;
            continue;
        }
        // Splits at the first equals sign and leaves the value whole, blanks included:
        // "font-family=Times New Roman" gives the name font-family and the value Times New Roman.
        size_t eq = e.find('=');
        std::string name = e.substr(0, eq);
        // True only when the prefix stands at the very start. For "kwr:float-x=left" the four
        // characters are skipped, and float-x is looked up with the extension flag set.
        const bool extension = name.rfind("kwr:", 0) == 0;
        // Compared as text, so unit and decimals count too: the 297 mm of A4 must read 841.8898pt,
        // while a length taken over from the attribute keeps its own unit, as in 100mm.
        EXPECT_EQ(
            explicitText(d.target, name.c_str() + (extension ? 4 : 0), extension), e.substr(eq + 1))
            << name;
    }
    // Whole lists are compared, so a missing, additional or misplaced message fails the row.
    EXPECT_EQ(d.messages(), c.reports);
}

// Names the tests case0, case1 and so on, because GoogleTest does not accept the blanks and
// punctuation of the labels in a test name.
INSTANTIATE_TEST_SUITE_P(Table, ShorthandExpansion, ::testing::ValuesIn(kExpansion),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Looks for a second expansion in two ways: a longhand that comes back after its removal, and a
// message that is reported again.
TEST(ShorthandExpansionOnce, RunsOncePerElement)
{
    // Five values are used because such a shorthand both writes padding-top and raises one
    // message, so a repeat would leave both traces.
    RefineDoc d(R"(<fo:block padding="1pt 2pt 3pt 4pt 5pt"/>)");
    d.target->expandShorthands();
    // Takes away what the first expansion wrote. If the shorthand were expanded again, padding-top
    // would return as 1pt.
    d.target->removeProperty(FPName(KN_padding_top));
    d.target->expandShorthands();
    // Full refinement must not repeat the expansion either, so it is called on top of the second
    // direct call.
    d.target->refineProperties();
    EXPECT_EQ(explicitText(d.target, "padding-top"), "(null)");
    // One message for three calls; a repeated expansion would have reported the five values again.
    EXPECT_EQ(d.messages().size(), 1u);
}

// Both the function's name and its call form count: from-parent with parentheses is inherit-like,
// the bare word is not, and neither is another function such as rgb. The keyword inherit counts by
// itself.
TEST(ShorthandExpansionOnce, InheritLikeValues)
{
    EXPECT_TRUE(isInheritLikeValue(KwValue(KN_inherit)));
    EXPECT_TRUE(
        isInheritLikeValue(KwValue(UnicodeString(u"from-parent(font-size)"), KW_UNIT_NONE)));
    EXPECT_FALSE(isInheritLikeValue(KwValue(UnicodeString(u"from-parent"), KW_UNIT_NONE)));
    EXPECT_FALSE(isInheritLikeValue(KwValue(UnicodeString(u"rgb(1,2,3)"), KW_UNIT_NONE)));
}

} // namespace
