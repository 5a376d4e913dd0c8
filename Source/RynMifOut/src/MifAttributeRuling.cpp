/*
 * Stores the properties of a ruling as statements, orders rulings by them and writes them.
 * setRuling has to come before the other two methods, since both rulingOrder and write read the
 * statements it sets.
 */
#include "MifAttributeRuling.h"

#include "MifWriter.h"

#include <tuple>

namespace RynMifOut {

using namespace KwCommonNS;

void MifAttributeRuling::setRuling(const UnicodeString& tag, float penWidth, float gap,
                                   int32_t separation, const UnicodeString& colorTag,
                                   const UnicodeString& pen, int32_t lines)
{
    // The name of the format is not touched here, so the caller has to keep it equal to the tag,
    // as MifCatalogRuling::addRuling does by passing one tag to both.
    statements_.setStatement(MN_RulingTag, MN_tagstring, KwValue(tag, KW_UNIT_NONE));
    statements_.setStatement(MN_RulingPenWidth, MN_CharUnits, KwValue(penWidth, KW_UNIT_NUMBER));
    statements_.setStatement(MN_RulingGap, MN_CharUnits, KwValue(gap, KW_UNIT_NUMBER));
    statements_.setStatement(MN_RulingSeparation, MN_integer, KwValue(separation));
    statements_.setStatement(MN_RulingColor, MN_string, KwValue(colorTag, KW_UNIT_NONE));
    statements_.setStatement(MN_RulingPen, MN_keyword, KwValue(pen, KW_UNIT_NONE));
    statements_.setStatement(MN_RulingLines, MN_integer, KwValue(lines));
}

bool MifAttributeRuling::rulingOrder(const MifAttributeRuling& other) const
{
    const auto key = [](const MifAttributeRuling& r) {
        const MifStatementSet& s = r.getStatements();
        // Tuples compare from left to right, so a later key counts only on a tie: pen 2 with one
        // line comes before pen 2 with two. Equal keys give false both ways.
        return std::make_tuple(s.findStatement(MN_RulingPenWidth).getValue().getRealValue(),
                               s.findStatement(MN_RulingLines).getValue().getIntegerValue(),
                               r.getName());
    };
    return key(*this) < key(other);
}

void MifAttributeRuling::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_RulingTag,   MN_RulingPenWidth, MN_RulingGap,
                                            MN_RulingSeparation, MN_RulingColor, MN_RulingPen,
                                            MN_RulingLines };
    open(writer, MN_Ruling);
    writer.writeStatements(statements_, kOrder, static_cast<int32_t>(std::size(kOrder)));
    close(writer, MN_Ruling);
}

} // namespace RynMifOut
