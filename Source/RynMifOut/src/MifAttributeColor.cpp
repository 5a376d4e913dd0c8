/*
 * Describes a colour as a tag with four ink percentages and writes it as one MIF colour statement.
 * The values come either from an RGB colour or from a table of reserved colours; both ways fill
 * the same statement set. A reserved colour also leaves its keyword behind, which makes the writer
 * add two attribute statements.
 */
#include "MifAttributeColor.h"

#include "MifWriter.h"

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

// The name is both the lookup key and the source of the tag text; the kind is the keyword written
// for it. Inks are percentages from 0 to 100.
struct ReservedColor {
    MifNameId name;
    MifNameId kind;
    float cyan, magenta, yellow, black;
};

// Olive has no reserved keyword of its own; it is marked dark yellow.
constexpr ReservedColor kReserved[] = {
    { MN_Black, MN_ColorIsBlack, 0, 0, 0, 100 },
    { MN_White, MN_ColorIsWhite, 0, 0, 0, 0 },
    { MN_Red, MN_ColorIsRed, 0, 100, 100, 0 },
    { MN_Green, MN_ColorIsGreen, 100, 0, 100, 0 },
    { MN_Blue, MN_ColorIsBlue, 100, 100, 0, 0 },
    { MN_Cyan, MN_ColorIsCyan, 100, 0, 0, 0 },
    { MN_Magenta, MN_ColorIsMagenta, 0, 100, 0, 0 },
    { MN_Yellow, MN_ColorIsYellow, 0, 0, 100, 0 },
    { MN_DarkGrey, MN_ColorIsDarkGrey, 0, 0, 0, 60 },
    { MN_PaleGreen, MN_ColorIsPaleGreen, 26, 0, 60, 0 },
    { MN_ForestGreen, MN_ColorIsForestGreen, 41, 0, 41, 46 },
    { MN_RoyalBlue, MN_ColorIsRoyalBlue, 93, 46, 0, 0 },
    { MN_Mauve, MN_ColorIsMauve, 40, 60, 0, 0 },
    { MN_Light_Salmon, MN_ColorIsLightSalmon, 0, 40, 60, 0 },
    { MN_Olive, MN_ColorIsDarkYellow, 0, 0, 40, 60 },
    { MN_Salmon, MN_ColorIsSalmon, 0, 57, 76, 0 },
};
// The lookup by index trusts this constant as its bound. A row added without raising it could not
// be reached, and a constant set too high would read past the table.
static_assert(std::size(kReserved) == kMifReservedColorCount);

} // namespace

// Index 0 gives MN_Black and 15, the last, MN_Salmon; a negative index or one from 16 on gives 0.
MifNameId getMifReservedColor(int32_t index)
{
    return index >= 0 && index < kMifReservedColorCount ? kReserved[index].name : 0;
}

void MifAttributeColor::setComponents(float cyan, float magenta, float yellow, float black)
{
    statements_.setStatement(MN_ColorCyan, MN_color, KwValue(cyan, KW_UNIT_NUMBER));
    statements_.setStatement(MN_ColorMagenta, MN_color, KwValue(magenta, KW_UNIT_NUMBER));
    statements_.setStatement(MN_ColorYellow, MN_color, KwValue(yellow, KW_UNIT_NUMBER));
    statements_.setStatement(MN_ColorBlack, MN_color, KwValue(black, KW_UNIT_NUMBER));
}

void MifAttributeColor::setFromColor(const UnicodeString& tag, const KwColor& color)
{
    statements_.setStatement(MN_ColorTag, MN_tagstring, KwValue(tag, KW_UNIT_NONE));
    float cmyk[4];
    KwColor::rgb2cmyk(color.getRGB(), cmyk);
    // The conversion's fractions are scaled to the percentages the table uses: 0.4 becomes 40.
    setComponents(cmyk[0] * 100, cmyk[1] * 100, cmyk[2] * 100, cmyk[3] * 100);
}

// A name that is not in the table leaves the attribute as it was.
void MifAttributeColor::setReserved(MifNameId color)
{
    for (const ReservedColor& r : kReserved) {
        if (r.name != color)
            continue;
        statements_.setStatement(MN_ColorTag, MN_tagstring, KwValue(getMifNameText(r.name), KW_UNIT_NONE));
        setComponents(r.cyan, r.magenta, r.yellow, r.black);
        reservedKind_ = r.kind;
        return;
    }
}

void MifAttributeColor::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_ColorTag, MN_ColorCyan, MN_ColorMagenta,
                                            MN_ColorYellow, MN_ColorBlack };
    open(writer, MN_Color);
    writer.writeStatements(statements_, kOrder, static_cast<int32_t>(std::size(kOrder)));
    // Zero means no reserved colour was set. Otherwise one statement object is filled and written
    // twice: for red, first ColorIsRed, then ColorIsReserved.
    if (reservedKind_ != 0) {
        MifStatement attribute(MN_ColorAttribute);
        attribute.setValue(MN_keyword, KwValue(getMifKwName(reservedKind_)));
        writer.writeStatement(attribute);
        attribute.setValue(MN_keyword, KwValue(getMifKwName(MN_ColorIsReserved)));
        writer.writeStatement(attribute);
    }
    close(writer, MN_Color);
}

} // namespace RynMifOut
