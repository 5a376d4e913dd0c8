/*
 * Builds the statements of a character format and writes them. The traits of a text area go
 * through setFromTraits, which refills the whole set; the change variants call it too and then
 * strip what the base format already states or a change leaves out. The colour is stored as a tag,
 * and asking the MifColorTags for it may add that colour to the catalog, so building a format can
 * change the catalog as well. Nothing reaches the writer until write runs.
 */
#include "MifAttributeFont.h"

#include "MifColorTags.h"
#include "MifFontTraits.h"
#include "MifValues.h"
#include "MifWriter.h"

#include <KwCommon/KwNameEnum.h>

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

// A score trait is on when it is the name true or yes.
bool isOn(const KwValue& score)
{
    // A value that is not a name, such as a number, counts as off; the name test guards the
    // reading of the name value.
    return score.isName() && (score.getNameValue() == KN_true || score.getNameValue() == KN_yes);
}

bool styleIs(const KwValue& style, KwNameEnum keyword)
{
    return style.isName() && style.getNameValue() == keyword;
}

// The score must be on before its style matters: off gives FNoUnderlining even with the style
// double. When it is on, double gives FDouble, none gives FNoUnderlining, and any other style,
// including a value that is not a name, gives FSingle.
MifNameId underlining(const MifFontTraits& t)
{
    if (!isOn(t.underline))
        return MN_FNoUnderlining;
    if (styleIs(t.underlineStyle, KN_double))
        return MN_FDouble;
    return styleIs(t.underlineStyle, KN_none) ? MN_FNoUnderlining : MN_FSingle;
}

// The statements that every character format holds with the same value.
void setFixed(MifStatementSet& s)
{
    for (MifNameId n : { MN_FChangeBar, MN_FOutline, MN_FShadow, MN_FLocked })
        s.setStatement(n, MN_boolean, mifYesNo(false));
    s.setStatement(MN_FPairKern, MN_boolean, mifYesNo(true));
    s.setStatement(MN_FTsume, MN_boolean, mifYesNo(true));
    s.setStatement(MN_FCase, MN_keyword, mifWord(MN_FAsTyped));
    s.setStatement(MN_FPosition, MN_keyword, mifWord(MN_FNormal));
    for (MifNameId n : { MN_FDX, MN_FDY, MN_FDW })
        s.setStatement(n, MN_percentage, mifNumber(0));
    s.setStatement(MN_FSeparation, MN_integer, KwValue(0));
}

} // namespace

void MifAttributeFont::setDefaults()
{
    MifStatementSet& s = statements_;
    s.clear();
    setFixed(s);
    s.setStatement(MN_FTag, MN_string, mifText(u""));
    s.setStatement(MN_FPlatformName, MN_string, mifText(u"W.Times New Roman.R.400"));
    s.setStatement(MN_FFamily, MN_string, mifText(u"Times New Roman"));
    for (MifNameId n : { MN_FVar, MN_FWeight, MN_FAngle })
        s.setStatement(n, MN_keyword, mifWord(MN_Regular));
    s.setStatement(MN_FEncoding, MN_string, mifWord(MN_FrameRoman));
    s.setStatement(MN_FSize, MN_CharUnits, mifNumber(12));
    s.setStatement(MN_FUnderlining, MN_keyword, mifWord(MN_FNoUnderlining));
    s.setStatement(MN_FOverline, MN_boolean, mifYesNo(false));
    s.setStatement(MN_FStrike, MN_boolean, mifYesNo(false));
    s.setStatement(MN_FStretch, MN_percentage, mifNumber(100));
    s.setStatement(MN_FLanguage, MN_keyword, mifWord(MN_USEnglish));
    s.setStatement(MN_FColor, MN_string, mifWord(MN_Black));
}

void MifAttributeFont::setFromArea(const RynEngine::Area& area, MifColorTags& colors)
{
    setFromTraits(MifFontTraits::fromArea(area), colors);
}

void MifAttributeFont::setFromTraits(const MifFontTraits& t, MifColorTags& colors)
{
    MifStatementSet& s = statements_;
    // Statements of an earlier call must go first: FTag and FPlatformName come from setDefaults,
    // and nothing below would overwrite them.
    s.clear();
    setFixed(s);
    s.setStatement(MN_FFamily, MN_string, KwValue(t.family, KW_UNIT_NONE));
    s.setStatement(MN_FVar, MN_string, mifWord(MN_Regular));
    // The scale of weights shrinks to two words: 400 gives Regular and anything above it Bold, so
    // 500 is already Bold.
    s.setStatement(MN_FWeight, MN_string, mifWord(t.weight > 400 ? MN_Bold : MN_Regular));
    s.setStatement(MN_FAngle, MN_string, mifWord(t.styleName == KN_italic ? MN_Italic : MN_Regular));
    s.setStatement(MN_FStretch, MN_percentage, mifNumber(mifFontStretch(t.stretch)));
    s.setStatement(MN_FLanguage, MN_keyword, mifWord(mifLanguage(t.lang, t.script)));
    s.setStatement(MN_FEncoding, MN_keyword, mifWord(MN_FrameRoman));
    s.setStatement(MN_FUnderlining, MN_keyword, mifWord(underlining(t)));
    // A line is drawn when its score is on and its style is not none; the score true with the
    // style none gives false.
    s.setStatement(MN_FOverline, MN_boolean, mifYesNo(isOn(t.overline) && !styleIs(t.overlineStyle, KN_none)));
    s.setStatement(MN_FStrike, MN_boolean, mifYesNo(isOn(t.through) && !styleIs(t.throughStyle, KN_none)));
    s.setStatement(MN_FSize, MN_CharUnits, mifNumber(t.fontSize));
    s.setStatement(MN_FColor, MN_tagstring, KwValue(colors.getColorTag(t.color), KW_UNIT_NONE));
}

void MifAttributeFont::setChangesFromArea(const MifAttributeFont& base, const RynEngine::Area& area,
                                          MifColorTags& colors)
{
    setChangesFromTraits(base, MifFontTraits::fromArea(area), colors);
}

void MifAttributeFont::setChangesFromTraits(const MifAttributeFont& base, const MifFontTraits& traits,
                                            MifColorTags& colors)
{
    // The full format is built first, so a new colour is added to the catalog even when FColor is
    // removed again below.
    setFromTraits(traits, colors);
    for (MifNameId n : { MN_FStrike, MN_FChangeBar, MN_FOutline, MN_FShadow, MN_FPairKern,
                         MN_FTsume, MN_FCase, MN_FPosition, MN_FDX, MN_FDY, MN_FStretch,
                         MN_FLocked, MN_FSeparation })
        statements_.removeStatement(n);
    // What the paragraph's font already says; underlining, overline,
    // language and width always stay.
    for (MifNameId n : { MN_FFamily, MN_FVar, MN_FWeight, MN_FAngle, MN_FEncoding, MN_FSize,
                         MN_FColor }) {
        const MifStatement& own = statements_.findStatement(n);
        const MifStatement& inBase = base.statements_.findStatement(n);
        // A base that lacks the statement, shown by the name 0, leaves the format's own one in
        // place, so a base without statements removes nothing here. Values are compared, kinds are
        // not. With a base of Times New Roman at 12 and an area of the same family at 14, FFamily
        // goes and FSize stays.
        if (own.getName() != 0 && inBase.getName() != 0
            && own.getPrimaryValue() == inBase.getPrimaryValue())
            statements_.removeStatement(n);
    }
}

void MifAttributeFont::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = {
        MN_FFamily, MN_FVar,     MN_FWeight,   MN_FAngle, MN_FEncoding,  MN_FSize,
        MN_FUnderlining, MN_FOverline, MN_FStrike, MN_FChangeBar, MN_FOutline, MN_FShadow,
        MN_FPairKern, MN_FTsume, MN_FCase,     MN_FPosition, MN_FStretch, MN_FLanguage,
        MN_FLocked, MN_FSeparation, MN_FDW,  MN_FColor,
    };
    open(writer, statementName_);
    MifStatement tag(MN_FTag);
    // The tag is taken from name_, not from the FTag statement that setDefaults stores.
    tag.setValue(MN_tagstring, KwValue(name_, KW_UNIT_NONE));
    writer.writeStatement(tag);
    writer.writeStatements(statements_, kOrder, static_cast<int32_t>(std::size(kOrder)));
    close(writer, statementName_);
}

} // namespace RynMifOut
