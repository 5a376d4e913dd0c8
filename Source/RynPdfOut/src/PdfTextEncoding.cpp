/*
 * Turns text, bytes and dates into the forms a PDF holds, and maps characters to and from one-byte
 * codes. The functions share no changing state, only constant tables, so calls need no order among
 * themselves. Functions with Append in their name add to the end of the caller's string, while the
 * two in-place escapers build a fresh string and swap it in. The document encoding and the WinAnsi
 * functions take ranges that equal Unicode by a plain comparison, consult a table for the rest,
 * and report a missing character by returning false rather than writing a replacement.
 */
#include "PdfTextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

// One table row for both encodings. The document table is searched by bisection and must stay
// sorted by unicode; the WinAnsi table is ordered by code and scanned from the start, so its rows
// may stand in any order.
struct CodePair {
    char16_t unicode;
    uint8_t code;
};

// PDFDocEncoding beyond the codes that equal their Unicode value, sorted by
// Unicode value.
constexpr CodePair kDocEncodingExtra[] = {
    {0x0131, 154}, {0x0141, 149}, {0x0142, 155}, {0x0152, 150}, {0x0153, 156}, {0x0160, 151},
    {0x0161, 157}, {0x0178, 152}, {0x017D, 153}, {0x017E, 158}, {0x0192, 134}, {0x02C6, 26},
    {0x02C7, 25}, {0x02D8, 24}, {0x02D9, 27}, {0x02DA, 30}, {0x02DB, 29}, {0x02DC, 31},
    {0x02DD, 28}, {0x2013, 133}, {0x2014, 132}, {0x2018, 143}, {0x2019, 144}, {0x201A, 145},
    {0x201C, 141}, {0x201D, 142}, {0x201E, 140}, {0x2020, 129}, {0x2021, 130}, {0x2022, 128},
    {0x2026, 131}, {0x2030, 139}, {0x2039, 136}, {0x203A, 137}, {0x2044, 135}, {0x20AC, 160},
    {0x2122, 146}, {0x2212, 138}, {0xFB01, 147}, {0xFB02, 148},
};

// The bytes 128 to 159 that Windows code page 1252 defines.
constexpr CodePair kWinAnsiHigh[] = {
    {0x20AC, 128}, {0x201A, 130}, {0x0192, 131}, {0x201E, 132}, {0x2026, 133}, {0x2020, 134},
    {0x2021, 135}, {0x02C6, 136}, {0x2030, 137}, {0x0160, 138}, {0x2039, 139}, {0x0152, 140},
    {0x017D, 142}, {0x2018, 145}, {0x2019, 146}, {0x201C, 147}, {0x201D, 148}, {0x2022, 149},
    {0x2013, 150}, {0x2014, 151}, {0x02DC, 152}, {0x2122, 153}, {0x0161, 154}, {0x203A, 155},
    {0x0153, 156}, {0x017E, 158}, {0x0178, 159},
};

// Bytes that WinAnsi maps to the same Unicode value.
bool isWinAnsiIdentity(uint32_t v)
{
    // The gaps are deliberate: 127, 128 to 160 and 173 fail here, and of these only the codes
    // listed in kWinAnsiHigh convert at all. Bytes 160 and 173 therefore have no mapping in either
    // direction.
    return (v >= 32 && v <= 126) || (v >= 161 && v <= 255 && v != 173);
}

} // namespace

bool PdfIsRegularNameByte(uint8_t c)
{
    // The range test already rejects the space, control bytes, DEL and everything from 128 up, so
    // the switch needs only the delimiters, the number sign and the backslash.
    if (c < 0x21 || c > 0x7E)
        return false;
    switch (c) {
    case '#':
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case '\\':
    case ']':
    case '{':
    case '}':
        return false;
    default:
        return true;
    }
}

void PdfEscapeName(std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (char ch : name) {
        // The unsigned copy keeps both table indexes within 0 to 15; a negative char shifted right
        // would index before the table. A space, 0x20, becomes #20, so "A B" is written as A#20B.
        const auto c = static_cast<uint8_t>(ch);
        if (PdfIsRegularNameByte(c)) {
            out += ch;
        } else {
            out += '#';
            out += kHexUpper[c >> 4];
            out += kHexUpper[c & 0xF];
        }
    }
    name.swap(out);
}

void PdfAppendEscapedLiteral(std::string_view bytes, std::string& out)
{
    // A backslash and CR are inserted every 128 characters; when the
    // character before the break is a backslash, the break moves back
    // before the whole run of backslashes, so that an escape is never cut,
    // unless the run reaches back to the previous break.
    constexpr size_t kLine = 128;
    // Line length counts from where this call starts appending, not from the start of out, so text
    // already there does not bring the first break forward.
    size_t lineStart = out.size();
    auto put = [&](char c) {
        // With 127 plain characters followed by "(", the backslash is the 128th character. Putting
        // the parenthesis then finds the line full, steps back over that backslash and inserts the
        // break at 127, so the pair stays together on the next line.
        if (out.size() - lineStart == kLine) {
            size_t at = out.size();
            while (at > lineStart && out[at - 1] == '\\')
                --at;
            // A line made only of backslashes holds 64 complete pairs, so breaking at its end cuts
            // no escape.
            if (at == lineStart)
                at = out.size();
            out.insert(at, "\\\r");
            // The new line starts after the two inserted characters, and any backslashes moved
            // behind the break already count towards it.
            lineStart = at + 2;
        }
        out += c;
    };
    for (char c : bytes) {
        switch (c) {
        case '\\':
        case '(':
        case ')':
            put('\\');
            put(c);
            break;
        case '\t':
            put('\\');
            put('t');
            break;
        case '\n':
            put('\\');
            put('n');
            break;
        case '\r':
            put('\\');
            put('r');
            break;
        default:
            put(c);
        }
    }
}

void PdfEscapeLiteral(std::string& bytes)
{
    std::string out;
    // Room for about one escape in eight bytes; text with more of them only makes the string grow.
    out.reserve(bytes.size() + bytes.size() / 8 + 8);
    PdfAppendEscapedLiteral(bytes, out);
    bytes.swap(out);
}

void PdfAppendHex16(const UnicodeString& text, std::string& out)
{
    // Works on units, not characters: U+20AC gives 20AC, while a character outside the basic plane
    // gives eight digits, one group for each surrogate. No angle brackets are added, unlike
    // PdfAppendHexBytes.
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t u = text.charAt(i);
        out += kHexUpper[(u >> 12) & 0xF];
        out += kHexUpper[(u >> 8) & 0xF];
        out += kHexUpper[(u >> 4) & 0xF];
        out += kHexUpper[u & 0xF];
    }
}

void PdfAppendHexBytes(std::string_view bytes, std::string& out)
{
    static constexpr char kHexLower[] = "0123456789abcdef";
    out += '<';
    for (char ch : bytes) {
        const auto c = static_cast<uint8_t>(ch);
        out += kHexLower[c >> 4];
        out += kHexLower[c & 0xF];
    }
    out += '>';
}

std::string PdfUtf16BigEndian(const UnicodeString& text)
{
    std::string out;
    // Two bytes per unit, high byte first: U+20AC becomes 0x20, 0xAC. No byte order mark is put in
    // front, so a caller that needs one adds it.
    out.reserve(static_cast<size_t>(text.length()) * 2);
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t u = text.charAt(i);
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

bool PdfFormatDate(const PdfDate& d, std::string& out, bool xmp)
{
    // Each field is checked on its own, so day 31 passes in every month. The zone sign is not part
    // of the test.
    const bool valid = d.year > 0 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31
        && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && d.second >= 0
        && d.second <= 59 && d.zoneHours >= 0 && d.zoneHours <= 23 && d.zoneMinutes >= 0
        && d.zoneMinutes <= 59;
    if (!valid)
        return false;
    static constexpr const char* kSigns[] = {"Z", "+", "-"};
    // A sign outside 0 to 2 is written as "Z" instead of making the date invalid. With sign 1 and
    // zone 2:00, 5 March 2024 at 09:30:00 gives D:20240305093000+02'00' in PDF form.
    const char* sign = d.zoneSign >= 0 && d.zoneSign <= 2 ? kSigns[d.zoneSign] : "Z";
    char buffer[100];
    if (xmp)
        std::snprintf(buffer, sizeof buffer, "%04i-%02i-%02iT%02i:%02i:%02i%s%02i:%02i", d.year,
            d.month, d.day, d.hour, d.minute, d.second, sign, d.zoneHours, d.zoneMinutes);
    else
        std::snprintf(buffer, sizeof buffer, "D:%04i%02i%02i%02i%02i%02i%s%02i'%02i'", d.year,
            d.month, d.day, d.hour, d.minute, d.second, sign, d.zoneHours, d.zoneMinutes);
    out = buffer;
    return true;
}

bool PdfToDocEncoding(const UnicodeString& text, std::string& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(text.length()));
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t u = text.charAt(i);
        // The upper range starts at 0xA1 because code 160 belongs to the euro sign here; U+00A0
        // falls through to the table and is refused, as are TAB and U+00AD.
        if (u == u'\r' || u == u'\n' || (u >= 0x20 && u <= 0x7E)
            || (u >= 0xA1 && u <= 0xFF && u != 0xAD)) {
            out += static_cast<char>(u);
            continue;
        }
        const auto* it = std::lower_bound(std::begin(kDocEncodingExtra), std::end(kDocEncodingExtra),
            u, [](const CodePair& p, char16_t v) { return p.unicode < v; });
        // lower_bound gives the first row not below u, which may be a later character, so equality
        // has to be checked too.
        if (it == std::end(kDocEncodingExtra) || it->unicode != u)
            return false;
        out += static_cast<char>(it->code);
    }
    return true;
}

bool PdfWinAnsiToUnicode(uint8_t byte, char16_t& value)
{
    if (isWinAnsiIdentity(byte)) {
        value = byte;
        return true;
    }
    for (const CodePair& p : kWinAnsiHigh) {
        if (p.code == byte) {
            value = p.unicode;
            return true;
        }
    }
    return false;
}

bool PdfUnicodeToWinAnsi(char16_t value, uint8_t& byte)
{
    // The test runs on the full 16-bit value, so the narrowing below loses nothing: what passes is
    // at most 255.
    if (isWinAnsiIdentity(value)) {
        byte = static_cast<uint8_t>(value);
        return true;
    }
    for (const CodePair& p : kWinAnsiHigh) {
        if (p.unicode == value) {
            byte = p.code;
            return true;
        }
    }
    return false;
}

UnicodeString PdfToUnicodeString(const char16_t* text)
{
    if (!text)
        return UnicodeString();
    return UnicodeString(text);
}

void PdfCopyName256(std::string_view text, char (&buffer)[256])
{
    // One byte is held back for the terminator, so 300 bytes of text are cut to 255; bytes after
    // the terminator keep their old content.
    const size_t n = std::min(text.size(), sizeof buffer - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = '\0';
}

std::string PdfEncodeText(const UnicodeString& text, const char* codePage)
{
    std::string out;
    // A first call without a buffer only measures the converted length, which can differ from the
    // number of units in a multi-byte code page. The second call fills a string of exactly that
    // size.
    const int32_t needed = text.extract(0, text.length(), nullptr, 0, codePage);
    out.resize(static_cast<size_t>(needed));
    text.extract(0, text.length(), out.data(), static_cast<uint32_t>(needed), codePage);
    return out;
}
