/*
 * Fills a paragraph format with default values from a table and writes it out. The constructor
 * that takes a name turns each table row into a statement; the default constructor adds none, so
 * such a format has little more than its tag to write unless a caller fills it. write puts the tab
 * stops and the paragraph's own font between two groups of statements, so the order of the output
 * follows kFirst and kSecond and not the table.
 */
#include "MifAttributePgf.h"

#include "MifWriter.h"

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

// One row of the table. The kind decides which of word and number the constructor reads; the other
// is left 0 and ignored. For strings neither is read, and the value is the empty text.
struct Default {
    MifNameId name;
    MifNameId kind;
    MifNameId word; // the value of booleans and keywords
    float number;   // the value of the other kinds
};

// A default added here needs its name in kFirst or kSecond too, since write hands the writer its
// statements through those lists.
constexpr Default kDefaults[] = {
    { MN_PgfUseNextTag, MN_boolean, MN_No, 0 },
    { MN_PgfNextTag, MN_string, 0, 0 },
    { MN_PgfAlignment, MN_keyword, MN_Left, 0 },
    { MN_PgfFIndent, MN_dimension, 0, 0 },
    { MN_PgfLIndent, MN_dimension, 0, 0 },
    { MN_PgfRIndent, MN_dimension, 0, 0 },
    { MN_PgfFIndentRelative, MN_boolean, MN_No, 0 },
    { MN_PgfFIndentOffset, MN_dimension, 0, 0 },
    { MN_PgfTopSeparator, MN_string, 0, 0 },
    { MN_PgfTopSepAtIndent, MN_boolean, MN_No, 0 },
    { MN_PgfTopSepOffset, MN_dimension, 0, 0 },
    { MN_PgfBotSeparator, MN_string, 0, 0 },
    { MN_PgfBotSepAtIndent, MN_boolean, MN_No, 0 },
    { MN_PgfBotSepOffset, MN_dimension, 0, 0 },
    { MN_PgfPlacement, MN_keyword, MN_Anywhere, 0 },
    { MN_PgfPlacementStyle, MN_keyword, MN_Normal, 0 },
    { MN_PgfRunInDefaultPunct, MN_string, 0, 0 },
    { MN_PgfSpBefore, MN_CharUnits, 0, 0 },
    { MN_PgfSpAfter, MN_CharUnits, 0, 0 },
    { MN_PgfWithPrev, MN_boolean, MN_No, 0 },
    { MN_PgfWithNext, MN_boolean, MN_No, 0 },
    { MN_PgfBlockSize, MN_integer, 0, 2 },
    { MN_PgfLineSpacing, MN_keyword, MN_Proportional, 0 },
    { MN_PgfLeading, MN_CharUnits, 0, 0 },
    { MN_PgfAutoNum, MN_boolean, MN_No, 0 },
    { MN_PgfHyphenate, MN_boolean, MN_No, 0 },
    { MN_HyphenMaxLines, MN_integer, 0, 2 },
    { MN_HyphenMinPrefix, MN_integer, 0, 3 },
    { MN_HyphenMinSuffix, MN_integer, 0, 3 },
    { MN_HyphenMinWord, MN_integer, 0, 5 },
    { MN_PgfLetterSpace, MN_boolean, MN_Yes, 0 },
    { MN_PgfMinWordSpace, MN_integer, 0, 1 },
    { MN_PgfOptWordSpace, MN_integer, 0, 100 },
    { MN_PgfMaxWordSpace, MN_integer, 0, 500 },
    { MN_PgfMinJRomanLetterSpace, MN_integer, 0, 0 },
    { MN_PgfOptJRomanLetterSpace, MN_integer, 0, 25 },
    { MN_PgfMaxJRomanLetterSpace, MN_integer, 0, 50 },
    { MN_PgfMinJLetterSpace, MN_integer, 0, 0 },
    { MN_PgfOptJLetterSpace, MN_integer, 0, 0 },
    { MN_PgfMaxJLetterSpace, MN_integer, 0, 10 },
    { MN_PgfYakumonoType, MN_keyword, MN_Floating, 0 },
    { MN_PgfPDFStructureLevel, MN_integer, 0, 6 },
    { MN_PgfLanguage, MN_keyword, MN_USEnglish, 0 },
    { MN_PgfCellAlignment, MN_keyword, MN_Top, 0 },
    { MN_PgfCellMargins, MN_L_T_R_B, 0, 0 },
    { MN_PgfCellLMarginFixed, MN_boolean, MN_No, 0 },
    { MN_PgfCellTMarginFixed, MN_boolean, MN_No, 0 },
    { MN_PgfCellRMarginFixed, MN_boolean, MN_No, 0 },
    { MN_PgfCellBMarginFixed, MN_boolean, MN_No, 0 },
    { MN_PgfLocked, MN_boolean, MN_No, 0 },
};

// Written before the tab stops and the font.
constexpr MifNameId kFirst[] = {
    MN_PgfUseNextTag,     MN_PgfNextTag,        MN_PgfAlignment,       MN_PgfFIndent,
    MN_PgfLIndent,        MN_PgfRIndent,        MN_PgfFIndentRelative, MN_PgfTopSeparator,
    MN_PgfTopSepAtIndent, MN_PgfTopSepOffset,   MN_PgfBotSeparator,    MN_PgfBotSepAtIndent,
    MN_PgfBotSepOffset,   MN_PgfPlacement,      MN_PgfPlacementStyle,  MN_PgfRunInDefaultPunct,
    MN_PgfSpBefore,       MN_PgfSpAfter,        MN_PgfWithPrev,        MN_PgfWithNext,
    MN_PgfBlockSize,
};

// Written after them.
constexpr MifNameId kSecond[] = {
    MN_PgfLineSpacing,          MN_PgfLeading,              MN_PgfAutoNum,
    MN_PgfHyphenate,            MN_HyphenMaxLines,          MN_HyphenMinPrefix,
    MN_HyphenMinSuffix,         MN_HyphenMinWord,           MN_PgfLetterSpace,
    MN_PgfMinWordSpace,         MN_PgfOptWordSpace,         MN_PgfMaxWordSpace,
    MN_PgfMinJRomanLetterSpace, MN_PgfOptJRomanLetterSpace, MN_PgfMaxJRomanLetterSpace,
    MN_PgfMinJLetterSpace,      MN_PgfOptJLetterSpace,      MN_PgfMaxJLetterSpace,
    MN_PgfYakumonoType,         MN_PgfPDFStructureLevel,    MN_PgfLanguage,
    MN_PgfCellAlignment,        MN_PgfCellMargins,          MN_PgfCellLMarginFixed,
    MN_PgfCellTMarginFixed,     MN_PgfCellRMarginFixed,     MN_PgfCellBMarginFixed,
    MN_PgfLocked,
};

} // namespace

MifAttributePgf::MifAttributePgf(const UnicodeString& name)
    : MifAttributeName(name)
{
    for (const Default& d : kDefaults) {
        KwValue v;
        // Words become names and integers whole numbers: the PgfAlignment row holds the name Left,
        // the PgfBlockSize row the integer 2. Dimensions, character units and the cell margins
        // fall to the last branch and stay real numbers.
        if (d.kind == MN_boolean || d.kind == MN_keyword)
            v = KwValue(getMifKwName(d.word));
        else if (d.kind == MN_string)
            v = KwValue(UnicodeString(), KW_UNIT_NONE);
        else if (d.kind == MN_integer)
            v = KwValue(static_cast<int32_t>(d.number));
        else
            v = KwValue(d.number, KW_UNIT_NUMBER);
        // The value is passed four times because PgfCellMargins, of kind MN_L_T_R_B, needs one for
        // each side of the cell; a table row can therefore give equal margins only.
        statements_.setStatement(d.name, d.kind, v, v, v, v);
    }
}

void MifAttributePgf::write(MifWriter& writer) const
{
    open(writer, MN_Pgf);
    MifStatement tag(MN_PgfTag);
    tag.setValue(MN_string, KwValue(name_, KW_UNIT_NONE));
    writer.writeStatement(tag);
    writer.writeStatements(statements_, kFirst, static_cast<int32_t>(std::size(kFirst)));
    // The count goes before the stops and must match them: two tab stops give PgfNumTabs 2 and
    // then the two entries. Without stops the count is left out as well.
    if (!tabStops_.empty()) {
        MifStatement count(MN_PgfNumTabs);
        count.setValue(MN_integer, KwValue(static_cast<int32_t>(tabStops_.size())));
        writer.writeStatement(count);
        for (const MifAttributeTabStop& t : tabStops_)
            t.write(writer);
    }
    // The constructors put no statements in font_, so a fresh default format writes no font until
    // a caller fills it through getFont.
    if (!font_.getStatements().empty())
        font_.write(writer);
    writer.writeStatements(statements_, kSecond, static_cast<int32_t>(std::size(kSecond)));
    close(writer, MN_Pgf);
}

} // namespace RynMifOut
