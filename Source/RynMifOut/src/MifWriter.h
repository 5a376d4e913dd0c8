#pragma once

// The only producer of MIF text: indentation, the opening and closing lines
// of nested statements, one-line statements with their values, comments,
// numbers with units, quoted strings and the first lines of the file. Every
// line ends with CR LF, which the writer emits itself, and is turned into
// bytes once, as UTF-8 (the encoding of MIF 8.00 and this platform's
// default code page).

#include "MifNames.h"

#include <KwCommon/KwUnitType.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace RynMifOut {

using KwCommonNS::KwUnitType;

class MifStatement;
class MifStatementSet;

class MifWriter {
public:
    // Writes to the stream, which it does not own and which must outlive
    // it; the stream must not translate line ends. Write errors are left in
    // the stream's state for the caller.
    explicit MifWriter(std::ostream& out);
    virtual ~MifWriter();
    MifWriter(const MifWriter&) = delete;
    MifWriter& operator=(const MifWriter&) = delete;

    // Document units: cm, mm, in, pt, pc, dd, cc (any other code is inch);
    // character units: pt or Q (any other code is point).
    void setUnits(KwUnitType units, KwUnitType charUnits);
    KwUnitType getUnits() const { return units_; }
    KwUnitType getCharUnits() const { return charUnits_; }

    // One level deeper; one level back (never below 0).
    void indent();
    void outdent();
    int32_t getDepth() const { return depth_; }

    // The opening line "<Name text"; the line ends only when lineBreak is
    // MN_Yes, else the next output continues it.
    void beginStatement(MifNameId name, const UnicodeString& text, MifNameId lineBreak);
    // The closing line: ">" with " # end of Name" and the comment.
    void endStatement(MifNameId name, const UnicodeString& comment);
    // One complete statement on one line; nothing for a statement named 0.
    void writeStatement(const MifStatement& statement);
    // The listed statements that the set holds, in list order.
    void writeStatements(const MifStatementSet& set, const MifNameId* names, int32_t count);
    void writeComment(const UnicodeString& text, int32_t extraBlanks);
    // Unindented output, for the lines that are no statements.
    void writeText(const UnicodeString& text, bool lineBreak);
    void writeRaw(const char* bytes, bool lineBreak);
    // The first line of the file, then the Units and CharUnits statements.
    // Layout modes: 0 text, 1 line, 2 block.
    void writeHeader(const UnicodeString& version, KwUnitType units, KwUnitType charUnits,
                     int32_t layoutMode);

    // A length held in points as text: kind CharUnits in character units,
    // Percentage as a percentage, any other kind in document units.
    UnicodeString formatLength(float points, MifNameId kind) const;
    // Backslashes doubled, then the back quote as \Q, the straight quote as
    // \q and ">" as \>.
    static UnicodeString escapeString(const UnicodeString& text);

private:
    // The value text of a statement by its kind.
    UnicodeString valueText(const MifStatement& statement) const;
    void startLine();
    void appendText(const UnicodeString& text);
    void endLine();
    void flushLine();

    std::ostream& out_;
    int32_t depth_ = 0;
    std::string indentBuffer_ = std::string(10, ' ');
    KwUnitType units_ = KwCommonNS::KW_UNIT_IN;
    KwUnitType charUnits_ = KwCommonNS::KW_UNIT_PT;
    MifNameId unitsKeyword_ = MN_Uin;
    MifNameId charUnitsKeyword_ = MN_Upt;
    UnicodeString unitSuffix_;
    UnicodeString charUnitSuffix_;
    UnicodeString percentSuffix_;
    // The bytes of the line being made, written at its end.
    std::string line_;
};

} // namespace RynMifOut
