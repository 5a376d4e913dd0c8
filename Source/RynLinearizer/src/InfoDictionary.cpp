/*
 * Reads an information dictionary into strings and moves these strings into and out of a
 * fixed-size record. The strings hold undecoded bytes, and textUnits turns them into UTF-16 units
 * for both directions, so that importInfo can compare a caller's text with what exportInfo would
 * have shown of the source. The texts on both sides are paired by their place in textsOf, which is
 * also the bit number exportInfo reports. Dates are written by pdfDateOf and read back field by
 * field by parseDate.
 */
#include "InfoDictionary.h"

#include "InfoText.h"
#include "LinearizerError.h"
#include "SourceFile.h"
#include "SourceTokens.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <istream>

namespace RynLinearizer {

namespace {

// One unit less than the array holds, so that a 0 unit always fits behind the longest text.
constexpr int kMaxTextUnits = PdfInfoDic::kTextUnits - 1;

// The characters of PDFDocEncoding's codes 0x18 to 0x1F and 0x80 to 0xAD
// (0 where the code has none); every other code is its own character.
constexpr char16_t kLowCodes[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kHighCodes[46] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212, 0x2030,
    0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,
    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0,      0x20AC, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0};

// The table index is the distance from the first code of the range: 0x80 gives kHighCodes[0],
// 0x2022. A result of 0 means no character, which textUnits drops; 0x9F gives index 31 and so 0.
char16_t docEncodingChar(uint8_t code)
{
    if (code >= 0x18 && code <= 0x1F)
        return kLowCodes[code - 0x18];
    if (code >= 0x80 && code <= 0xAD)
        return kHighCodes[code - 0x80];
    return code;
}

// The leading digits of a part of the text as a number.
int leadingNumber(const std::string& text, size_t from, size_t count)
{
    // Reading stops at the first character that is no digit, so "1x" gives 1 and a part without
    // digits gives 0.
    int value = 0;
    for (size_t i = from; i < from + count && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

} // namespace

CInfo::CInfo(CSourFile* owner)
    : CObj(owner)
{
    currentPdfDate(creationDate);
    // Copied, not read from the clock a second time, so both dates are identical.
    modDate = creationDate;
}

// The order must match textsOf for PdfInfoDic, since exportInfo and importInfo pair the two arrays
// by index.
std::array<std::string*, 8> textsOf(CInfo& i)
{
    return {&i.author, &i.creator, &i.producer, &i.title, &i.subject, &i.keywords, &i.gtsPdfxVersion,
            &i.gtsPdfxConformance};
}

std::array<const std::string*, 8> textsOf(const CInfo& i)
{
    return {&i.author, &i.creator, &i.producer, &i.title, &i.subject, &i.keywords, &i.gtsPdfxVersion,
            &i.gtsPdfxConformance};
}

bool CInfo::readInfoString(std::istream& in, std::string& target)
{
    std::string token;
    readToken(in, token);
    if (token != "(" && token != "<")
        return false;
    CStringType value(owner, objNum, genNum, kind);
    value.isHex = token == "<";
    if (!value.parse(in))
        return false;
    std::string& bytes = value.bytes;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        // An odd last byte is cut off, then each pair is swapped from index 0, so the mark turns
        // too: FF FE 41 00 becomes FE FF 00 41, the form textUnits recognises.
        bytes.resize(bytes.size() & ~size_t(1));
        for (size_t i = 0; i < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    target = std::move(bytes);
    return true;
}

bool CInfo::parse(std::istream& in)
{
    source();
    // An object header and the dictionary's "<<" when they stand here.
    const std::streampos start = in.tellg();
    if (!readObjectHeader(in)) {
        // A failed read can leave the stream in a state in which seekg does nothing, so the state
        // is cleared before going back to the start.
        in.clear();
        in.seekg(start);
    }
    opensContainer(in);
    std::string token;
    int depth = 0;
    for (;;) {
        readToken(in, token);
        if (token == "endobj" || token == "endstream" || (token == ">>" && depth == 0))
            break;
        if (passedOver(in, owner, token, depth))
            continue;
        std::string* text = token == "/Title" ? &title
            : token == "/Author"              ? &author
            : token == "/Subject"             ? &subject
            : token == "/Keywords"            ? &keywords
            : token == "/Creator"             ? &creator
            : token == "/Producer"            ? &producer
            : token == "/GTS_PDFXVersion"     ? &gtsPdfxVersion
            : token == "/GTS_PDFXConformance" ? &gtsPdfxConformance
            : token == "/CreationDate"        ? &creationDate
            : token == "/ModDate"             ? &modDate
                                              : nullptr;
        if (text != nullptr) {
            if (!readInfoString(in, *text))
                return false;
        } else if (token == "/Trapped") {
            readToken(in, trapped);
        }
        if (!in)
            break;
    }
    if (!in)
        fail(LINERR_BAD_DATA);
    return true;
}

std::u16string textUnits(const std::string& value)
{
    std::u16string units;
    if (value.size() >= 2 && uint8_t(value[0]) == 0xFE && uint8_t(value[1]) == 0xFF) {
        units.reserve(value.size() / 2);
        for (size_t i = 2; i + 1 < value.size(); i += 2) {
            const char16_t unit = char16_t(uint8_t(value[i]) << 8 | uint8_t(value[i + 1]));
            if (unit == 0x001B) {
                // A language escape: the code to the closing escape.
                size_t close = i + 2;
                // Steps of two keep to unit boundaries. In FE FF 00 1B 65 6E 00 1B 00 41 close
                // stops at index 6, the loop's own step moves i to 8, and 0x0041 is the first unit
                // kept. Without a closing escape the rest of the text is dropped.
                while (close + 1 < value.size() && !(value[close] == 0 && value[close + 1] == 0x1B))
                    close += 2;
                i = close;
                continue;
            }
            units += unit;
        }
        return units;
    }
    units.reserve(value.size());
    for (char c : value)
        if (const char16_t unit = docEncodingChar(uint8_t(c)))
            units += unit;
    return units;
}

void exportInfo(const CInfo& info, PdfInfoDic& record, uint32_t* given)
{
    uint32_t bits = 0;
    const auto from = textsOf(info);
    const auto to = textsOf(record);
    for (size_t i = 0; i < from.size(); ++i) {
        // An empty string leaves the record's field and its bit alone, so the caller can tell it
        // from a given one.
        if (from[i]->empty())
            continue;
        const std::u16string units = textUnits(*from[i]);
        const size_t n = std::min(units.size(), size_t(kMaxTextUnits));
        std::fill(std::begin(*to[i]), std::end(*to[i]), uint16_t(0));
        std::copy(units.begin(), units.begin() + std::ptrdiff_t(n), std::begin(*to[i]));
        bits |= 1u << i;
    }
    if (info.trapped == "/Unknown" || info.trapped == "/False") {
        record.trapped = info.trapped == "/Unknown" ? 1 : 0;
        bits |= 1u << 8;
    }
    if (!info.creationDate.empty() && info.creationDate.size() <= 255) {
        record.creationDate = parseDate(info.creationDate);
        bits |= 1u << 9;
    }
    if (!info.modDate.empty() && info.modDate.size() <= 255) {
        record.modDate = parseDate(info.modDate);
        bits |= 1u << 10;
    }
    if (given != nullptr)
        *given = bits;
}

void importInfo(CInfo& info, const PdfInfoDic& record, const CInfo& source)
{
    const auto to = textsOf(info);
    const auto from = textsOf(record);
    const auto original = textsOf(source);
    for (size_t i = 0; i < to.size(); ++i) {
        const uint16_t* text = *from[i];
        size_t n = 0;
        while (n < size_t(kMaxTextUnits) && text[n] != 0)
            ++n;
        const size_t start = n > 0 && text[0] == 0xFEFF ? 1 : 0;
        std::u16string known = textUnits(*original[i]);
        // The source's text is cut as the caller saw it. A 300-unit title is exported as 255 units
        // and, after markedOutputText, holds the mark and 254 units, so known is cut to 254,
        // matches, and all 300 units are kept.
        known.resize(std::min(known.size(), size_t(kMaxTextUnits - start)));
        if (known.size() == n - start && std::equal(known.begin(), known.end(), text + start)) {
            *to[i] = *original[i]; // unchanged: the source's bytes, whole
            continue;
        }
        std::string bytes;
        bytes.reserve(2 * n);
        for (size_t k = 0; k < n; ++k) {
            // High byte first, so a leading 0xFEFF is written as the bytes FE FF, by which
            // textUnits knows UTF-16.
            bytes += char(text[k] >> 8);
            bytes += char(text[k] & 0xFF);
        }
        *to[i] = std::move(bytes);
    }
    if (record.trapped == 1)
        info.trapped = "/Unknown";
    else if (record.trapped == 0)
        info.trapped = "/False";
    currentPdfDate(info.creationDate);
    info.modDate = info.creationDate;
    info.modified = true;
}

std::string pdfDateOf(int year, int month, int day, int hour, int minute, int second, long eastSeconds)
{
    const long h = eastSeconds / 3600;
    // The sign goes into zone alone, so hours and minutes are printed from absolute values: -12600
    // seconds gives h -3, m 30 and the text -03'30'.
    const long m = (std::labs(eastSeconds) / 60) % 60;
    const char zone = eastSeconds > 0 ? '+' : eastSeconds < 0 ? '-' : 'Z';
    char text[64];
    std::snprintf(text, sizeof text, "D:%04i%02i%02i%02i%02i%02i%c%02li'%02li'", year, month, day, hour, minute,
                  second, zone, std::labs(h), m);
    return text;
}

void currentPdfDate(std::string& target)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    target = pdfDateOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec, local.tm_gmtoff);
}

PdfDate parseDate(const std::string& text)
{
    PdfDate date;
    const size_t n = text.size();
    // Characters counted from 1, as in the date form.
    auto field = [&](size_t from, size_t count) { return leadingNumber(text, from - 1, count); };
    if (n < 6)
        return date;
    const int year = field(3, 4);
    if (year <= 1600)
        return date;
    date.year = year;
    struct Part {
        size_t from;
        int low, high;
        int32_t PdfDate::*slot;
    };
    // Kept in order of position, since the loop stops at the first part that is missing or out of
    // range: "D:202413" sets the year, fails at month 13 and leaves the month and all later fields
    // at their defaults.
    static constexpr Part kParts[] = {{7, 1, 12, &PdfDate::month},  {9, 0, 31, &PdfDate::day},
                                      {11, 0, 23, &PdfDate::hour},  {13, 0, 59, &PdfDate::minute},
                                      {15, 0, 59, &PdfDate::second}};
    for (const Part& part : kParts) {
        if (n < part.from + 1)
            return date;
        const int value = field(part.from, 2);
        if (value < part.low || value > part.high)
            return date;
        date.*part.slot = value;
    }
    if (n < 17)
        return date;
    // Index 16 is the 17th character, right after the seconds; the hours follow at 18 and, past
    // the apostrophe, the minutes at 21.
    const char relation = text[16];
    if (relation != '+' && relation != '-' && relation != 'Z')
        return date;
    date.utRelation = relation;
    if (n < 19)
        return date;
    const int utHour = field(18, 2);
    if (utHour > 23)
        return date;
    date.utHour = utHour;
    if (n < 21)
        return date;
    const int utMinute = field(21, 2);
    if (utMinute > 59)
        return date;
    date.utMinute = utMinute;
    return date;
}

} // namespace RynLinearizer
