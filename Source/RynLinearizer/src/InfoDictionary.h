#pragma once

// CInfo: the document information of the source as its string values, and
// the conversions between it and the interface's PdfInfoDic record.

#include "SourceObject.h"

#include <RynLinearizer/LinearizerTypes.h>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace RynLinearizer {

class CInfo : public CObj {
public:
    // Both dates start as the current local date.
    explicit CInfo(CSourFile* owner = nullptr);

    // Reads the dictionary to its ">>" or "endobj" (tokens before the first
    // key, such as an object header, are passed over). Values of any length
    // are kept whole. LINERR_BAD_DATA when the data ends inside it.
    bool parse(std::istream& in) override;
    // One string value into target (decrypted as a string of this object);
    // a little-endian UTF-16 value is turned big-endian with the mark
    // FE FF. False when no string stands here.
    bool readInfoString(std::istream& in, std::string& target);

    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator;
    std::string producer;
    std::string trapped; // the name as read, slash included
    std::string creationDate;
    std::string modDate;
    std::string gtsPdfxVersion;
    std::string gtsPdfxConformance;
    // The values were replaced from a caller's record.
    bool modified = false;
};

// The texts in the record's order: author, creator, producer, title,
// subject, keywords, GTS_PDFXVersion, GTS_PDFXConformance.
std::array<std::string*, 8> textsOf(CInfo& info);
std::array<const std::string*, 8> textsOf(const CInfo& info);

// The units of a text value: UTF-16 after FE FF (language escapes
// removed), else the characters of its PDFDocEncoding bytes. Every unit is
// kept.
std::u16string textUnits(const std::string& value);

// Fills the record from the strings: each non-empty text as its units (at
// most 255, then a 0 unit), /Unknown or /False as the trapped code, dates
// of 1 to 255 bytes through parseDate. given (when not null) gets a bit per
// field the strings give: bits 0 to 7 the texts, 8 trapped, 9 and 10 the
// dates.
void exportInfo(const CInfo& info, PdfInfoDic& record, uint32_t* given = nullptr);

// Replaces the strings from the record: a text equal to what source
// exports (a leading 0xFEFF mark aside) keeps source's bytes, whatever
// their length; any other becomes big-endian UTF-16 (the record's mark
// included). The trapped code sets /Unknown or /False; both dates become
// the current date; modified is set.
void importInfo(CInfo& info, const PdfInfoDic& record, const CInfo& source);

// The current local time as "D:YYYYMMDDHHmmSS" and the zone offset in
// force (daylight saving counted): +HH'mm', -HH'mm' or Z00'00'.
void currentPdfDate(std::string& target);
// The same for a given time and its offset east of UTC in seconds.
std::string pdfDateOf(int year, int month, int day, int hour, int minute, int second, long eastSeconds);

// A date text D:YYYYMMDDHHmmSSOHH'mm' as far as its fields are in range;
// the fields after the first that is not keep their defaults.
PdfDate parseDate(const std::string& text);

} // namespace RynLinearizer
