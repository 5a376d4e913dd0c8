/*
 * Builds each line of MIF text in line_ and passes it to the stream as UTF-8 bytes, either when
 * the line ends or when an unfinished one is flushed for later output to continue. Statements
 * reach it as typed values: valueText turns a value into text by its kind, and formatLength
 * converts points with the units and suffixes that setUnits stored. The suffixes are empty until
 * setUnits runs, so writeHeader, which calls it, comes before any statement that holds a length.
 * Callers pair beginStatement with indent, and outdent with endStatement, because neither
 * statement call changes the depth itself.
 */
#include "MifWriter.h"

#include "MifNumbers.h"
#include "MifStatement.h"

#include <KwCommon/KwValue.h>

#include <ostream>

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

// The suffix carries its own leading blank, so it is appended straight to the number.
struct UnitRow {
    KwUnitType unit;
    MifNameId keyword;
    const char16_t* suffix;
};

constexpr UnitRow kUnits[] = {
    { KW_UNIT_CM, MN_Ucm, u" cm" },   { KW_UNIT_MM, MN_Umm, u" mm" },
    { KW_UNIT_IN, MN_Uin, u" in" },   { KW_UNIT_PT, MN_Upt, u" pt" },
    { KW_UNIT_PC, MN_Upica, u" pc" }, { KW_UNIT_DD, MN_Udd, u" dd" },
    { KW_UNIT_CC, MN_Ucc, u" cc" },
};

// Points have a keyword of their own here, CUpt against Upt in the document table, while the
// suffix is the same.
constexpr UnitRow kCharUnits[] = {
    { KW_UNIT_PT, MN_CUpt, u" pt" },
    { KW_UNIT_Q, MN_CUQ, u" q" },
};

// The row of the unit, else the row of the fallback unit.
template <size_t N>
const UnitRow& rowOf(const UnitRow (&rows)[N], KwUnitType unit, KwUnitType fallback)
{
    for (const UnitRow& r : rows)
        if (r.unit == unit)
            return r;
    // The second search ends only because the fallback is itself in the table; a fallback without
    // a row would recurse without end. Both callers pass one that is listed.
    return rowOf(rows, fallback, fallback);
}

const char16_t* modeWord(int32_t mode)
{
    switch (mode) {
    case 0: return u"TEXT";
    case 1: return u"Line";
    case 2: return u"Block";
    default: return u"Text ";
    }
}

float numberOf(const KwValue& v) { return v.getRealValue(KW_UNIT_NONE); }

// The text is escaped before the delimiters are added, so a quote inside it cannot close the
// value: Bob's Sans becomes `Bob\qs Sans'.
UnicodeString quoted(const UnicodeString& text)
{
    UnicodeString s(u'`');
    s.append(MifWriter::escapeString(text)).append(u'\'');
    return s;
}

} // namespace

MifWriter::MifWriter(std::ostream& out)
    : out_(out)
{
}

MifWriter::~MifWriter() = default;

void MifWriter::setUnits(KwUnitType units, KwUnitType charUnits)
{
    const UnitRow& u = rowOf(kUnits, units, KW_UNIT_IN);
    const UnitRow& c = rowOf(kCharUnits, charUnits, KW_UNIT_PT);
    // The unit is taken from the row and not from the argument, so after an unknown code getUnits
    // reports inches, in step with keyword and suffix.
    units_ = u.unit;
    unitsKeyword_ = u.keyword;
    unitSuffix_ = UnicodeString(u.suffix);
    charUnits_ = c.unit;
    charUnitsKeyword_ = c.keyword;
    charUnitSuffix_ = UnicodeString(c.suffix);
    percentSuffix_ = UnicodeString(u"%");
}

void MifWriter::indent()
{
    ++depth_;
    // Doubling starts from the ten blanks the buffer is made with, so depth 11 gives 20 and depth
    // 21 gives 40. An empty buffer would never grow and the loop would not end.
    while (depth_ > static_cast<int32_t>(indentBuffer_.size()))
        indentBuffer_ += indentBuffer_;
}

void MifWriter::outdent()
{
    // Keeping the depth at 0 or more matters to startLine, which casts it to an unsigned size.
    if (depth_ > 0)
        --depth_;
}

// One blank per level. This replaces whatever line_ holds, so earlier output must have been
// flushed by then.
void MifWriter::startLine() { line_.assign(indentBuffer_, 0, static_cast<size_t>(depth_)); }

void MifWriter::appendText(const UnicodeString& text) { text.toUTF8String(line_); }

void MifWriter::endLine()
{
    line_ += "\r\n";
    flushLine();
}

void MifWriter::flushLine()
{
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    // Emptied at once, so output that continues an unfinished line does not send its beginning
    // again.
    line_.clear();
}

// The blank after the name is written even when the text is empty, which gives lines such as
// "<Color ".
void MifWriter::beginStatement(MifNameId name, const UnicodeString& text, MifNameId lineBreak)
{
    startLine();
    line_ += '<';
    line_ += getMifNameBytes(name);
    line_ += ' ';
    appendText(text);
    if (lineBreak == MN_Yes)
        endLine();
    else
        flushLine();
}

// The indent is that of the current depth, so outdent has to come first for the ">" to line up
// with its opening line. The comment follows the name directly; a blank between them must come
// from the caller. With name 0 and no comment the line is just ">".
void MifWriter::endStatement(MifNameId name, const UnicodeString& comment)
{
    startLine();
    line_ += '>';
    if (name != 0 || !comment.isEmpty())
        line_ += " # ";
    if (name != 0) {
        line_ += "end of ";
        line_ += getMifNameBytes(name);
    }
    appendText(comment);
    endLine();
}

// With inches set, 36 points give "0.5 in". A percentage is not converted.
UnicodeString MifWriter::formatLength(float points, MifNameId kind) const
{
    if (kind == MN_CharUnits)
        return formatReal(KwValue(points, KW_UNIT_PT).getRealValue(charUnits_), 0).append(charUnitSuffix_);
    if (kind == MN_Percentage)
        return formatReal(points, 0).append(percentSuffix_);
    return formatReal(KwValue(points, KW_UNIT_PT).getRealValue(units_), 0).append(unitSuffix_);
}

UnicodeString MifWriter::valueText(const MifStatement& s) const
{
    switch (s.getKind()) {
    case MN_CharUnits: return formatLength(numberOf(s.getValue()), MN_CharUnits);
    case MN_Units:
    case MN_dimension: return formatLength(numberOf(s.getValue()), MN_Units);
    case MN_percentage: return formatReal(numberOf(s.getValue()), 0).append(u'%');
    case MN_color: return formatReal(numberOf(s.getValue()), 6);
    case MN_degrees:
    case MN_metric: return formatReal(numberOf(s.getValue()), 0);
    case MN_W_H:
    case MN_X_Y:
    case MN_L_T_W_H:
    case MN_X_Y_W_H:
    case MN_L_T_R_B:
    case MN_L_T_W_H_CharUnits: {
        // These two kinds print in character units and the other four in document units; with
        // inches, a W_H of 612 and 792 points prints as "8.5 in 11.0 in".
        const MifNameId unit = s.getKind() == MN_L_T_R_B || s.getKind() == MN_L_T_W_H_CharUnits
                                   ? MN_CharUnits
                                   : MN_Units;
        UnicodeString text;
        for (int32_t i = 0; i < s.getNumberCount(); ++i) {
            if (i)
                text.append(u' ');
            text.append(formatLength(numberOf(s.getNumber(i)), unit));
        }
        return text;
    }
    // Printed without quotes or escapes, unlike the string kinds below.
    case MN_boolean:
    case MN_keyword:
    case MN_pathname: return s.getValue().getStringValue();
    case MN_integer: return formatInteger(s.getValue().getIntegerValue());
    // Tags are escaped like strings: a colour or font name may hold ">" or
    // a quote, which would end the value early.
    case MN_string:
    case MN_tagstring:
    case MN_utf8: return quoted(s.getValue().getStringValue());
    default: return UnicodeString();
    }
}

void MifWriter::writeStatement(const MifStatement& statement)
{
    if (statement.getName() == 0)
        return;
    const UnicodeString value = valueText(statement);
    startLine();
    line_ += '<';
    line_ += getMifNameBytes(statement.getName());
    // An empty text, as an unlisted kind gives, leaves "<Name>" without a blank. An empty string
    // value does not come here, since its quotes remain.
    if (!value.isEmpty()) {
        line_ += ' ';
        appendText(value);
    }
    line_ += '>';
    endLine();
}

// The order comes from the list, not from the set, and a statement that the set holds but the list
// omits is not written.
void MifWriter::writeStatements(const MifStatementSet& set, const MifNameId* names, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const MifStatement& s = set.findStatement(names[i]);
        if (s.getName() != 0)
            writeStatement(s);
    }
}

void MifWriter::writeComment(const UnicodeString& text, int32_t extraBlanks)
{
    startLine();
    line_ += "# ";
    // The test also keeps a negative count from turning into a huge unsigned size.
    if (extraBlanks > 0)
        line_.append(static_cast<size_t>(extraBlanks), ' ');
    appendText(text);
    endLine();
}

void MifWriter::writeText(const UnicodeString& text, bool lineBreak)
{
    appendText(text);
    if (lineBreak)
        endLine();
    else
        flushLine();
}

void MifWriter::writeRaw(const char* bytes, bool lineBreak)
{
    // A null pointer adds no bytes, but the line break is still written when asked for.
    if (bytes)
        line_ += bytes;
    if (lineBreak)
        endLine();
    else
        flushLine();
}

void MifWriter::writeHeader(const UnicodeString& version, KwUnitType units, KwUnitType charUnits,
                            int32_t layoutMode)
{
    // Comes first because the two statements below print the keywords it stores.
    setUnits(units, charUnits);
    UnicodeString line(u"<");
    line.append(getMifNameText(MN_MIFFile)).append(u' ').append(version).append(u'>');
    line.append(u" # Generated by ").append(u"Loomset V6.0").append(u" QX3").append(u", ");
    line.append(modeWord(layoutMode)).append(u" mode ").append(u" (6,0,2012,0206");
    line.append(u") for Linux").append(u" Copyright (c) Corvane. All rights reserved.");
    writeText(line, true);

    MifStatement unitsStatement(MN_Units);
    unitsStatement.setValue(MN_keyword, KwValue(getMifKwName(unitsKeyword_)));
    writeStatement(unitsStatement);
    MifStatement charUnitsStatement(MN_CharUnits);
    charUnitsStatement.setValue(MN_keyword, KwValue(getMifKwName(charUnitsKeyword_)));
    writeStatement(charUnitsStatement);
}

UnicodeString MifWriter::escapeString(const UnicodeString& text)
{
    UnicodeString s(text);
    // Backslashes go first: the later replacements add backslashes of their own, which this one
    // would double. So a>b'c`d becomes a\>b\qc\Qd.
    s.findAndReplace(u"\\", u"\\\\");
    s.findAndReplace(u"`", u"\\Q");
    s.findAndReplace(u"'", u"\\q");
    s.findAndReplace(u">", u"\\>");
    return s;
}

} // namespace RynMifOut
