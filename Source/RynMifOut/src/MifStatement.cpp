/*
 * Stores typed statement values and keeps them in sets ordered by name, with one statement per
 * name. setValue converts its arguments to the form their kind calls for, so later readers need no
 * conversion. Lookups, insertions and removals in a set share one binary search, which works only
 * while the vector stays sorted. putStatement is where statements are added here, and it keeps
 * that order.
 */
#include "MifStatement.h"

#include "MifNumbers.h"

#include <KwCommon/KwName.h>
#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

// Drops the original unit and keeps the bare number, marked as a plain number.
KwValue realOf(const KwValue& v) { return KwValue(v.getRealValue(KW_UNIT_NONE), KW_UNIT_NUMBER); }

// The text kinds keep a string as it is, an integer as its decimal text and
// anything else as its text.
KwValue textOf(const KwValue& v)
{
    if (v.isString())
        return v;
    if (v.isInteger())
        return KwValue(formatInteger(v.getIntegerValue()), KW_UNIT_NONE);
    return KwValue(v.getStringValue(), KW_UNIT_NONE);
}

// "Yes" for the built-in name true and for a name whose text is the word
// Yes; "No" for everything else, strings and numbers included.
KwValue booleanOf(const KwValue& v)
{
    bool yes = false;
    if (v.isName()) {
        const KwName name = v.getNameValue();
        // The built-in true is tested apart from the table word because its text need not be Yes.
        // A string "Yes" is not a name and so gives No.
        yes = name == KN_true || findMifNameId(name) == MN_Yes;
    }
    return KwValue(getMifKwName(yes ? MN_Yes : MN_No));
}

} // namespace

const KwValue& MifStatement::getNumber(int32_t i) const
{
    // An index outside the current count gives the shared null value, which also hides numbers
    // left over from an earlier kind.
    return i >= 0 && i < count_ ? numbers_[i] : KwValue::NULL_VALUE;
}

void MifStatement::setValue(MifNameId kind, const KwValue& a, const KwValue& b, const KwValue& c,
                            const KwValue& d)
{
    kind_ = kind;
    // Cleared first so that nothing of the former value survives. The arguments must therefore not
    // refer to this statement's own value_.
    value_ = KwValue::NULL_VALUE;
    count_ = 0;
    switch (kind) {
    case MN_CharUnits:
    case MN_Units:
    case MN_dimension:
    case MN_percentage:
    case MN_color:
    case MN_degrees:
    case MN_metric: value_ = realOf(a); break;
    case MN_W_H:
    case MN_X_Y:
        numbers_ = { realOf(a), realOf(b), KwValue(), KwValue() };
        count_ = 2;
        break;
    case MN_L_T_W_H:
    case MN_X_Y_W_H:
    case MN_L_T_R_B:
    case MN_L_T_W_H_CharUnits:
        numbers_ = { realOf(a), realOf(b), realOf(c), realOf(d) };
        count_ = 4;
        break;
    case MN_boolean: value_ = booleanOf(a); break;
    case MN_integer: value_ = KwValue(a.getIntegerValue()); break;
    case MN_keyword: value_ = KwValue(a.getStringValue(), KW_UNIT_NONE); break;
    case MN_pathname:
    case MN_string:
    case MN_tagstring:
    case MN_utf8: value_ = textOf(a); break;
    // A kind not listed is still recorded, but with a null value and no numbers.
    default: break;
    }
}

std::vector<MifStatement>::iterator MifStatementSet::lowerBound(MifNameId name)
{
    // Finds the first statement whose name is not below the given one. With names 3, 5 and 9,
    // looking for 6 lands on 9, so callers must still compare the name, and check for the end
    // first.
    return std::lower_bound(statements_.begin(), statements_.end(), MifStatement(name));
}

std::vector<MifStatement>::const_iterator MifStatementSet::lowerBound(MifNameId name) const
{
    return std::lower_bound(statements_.begin(), statements_.end(), MifStatement(name));
}

const MifStatement& MifStatementSet::findStatement(MifNameId name) const
{
    // One shared empty statement stands for "not found". Otherwise the reference points into the
    // vector and may dangle after the set is changed.
    static const MifStatement none;
    const auto it = lowerBound(name);
    return it != statements_.end() && it->getName() == name ? *it : none;
}

bool MifStatementSet::hasStatement(MifNameId name) const
{
    const auto it = lowerBound(name);
    return it != statements_.end() && it->getName() == name;
}

void MifStatementSet::setStatement(MifNameId name, MifNameId kind, const KwValue& a,
                                   const KwValue& b, const KwValue& c, const KwValue& d)
{
    MifStatement s(name);
    s.setValue(kind, a, b, c, d);
    putStatement(s);
}

void MifStatementSet::putStatement(const MifStatement& statement)
{
    const auto it = lowerBound(statement.getName());
    // An equal name is replaced as a whole, kind and value included. A new one goes in at the
    // found position, which keeps the vector sorted.
    if (it != statements_.end() && it->getName() == statement.getName())
        *it = statement;
    else
        statements_.insert(it, statement);
}

void MifStatementSet::mergeStatements(const MifStatementSet& other)
{
    // On a name present in both sets, the statement of the other set wins.
    for (const MifStatement& s : other)
        putStatement(s);
}

void MifStatementSet::removeStatement(MifNameId name)
{
    const auto it = lowerBound(name);
    if (it != statements_.end() && it->getName() == name)
        statements_.erase(it);
}

} // namespace RynMifOut
