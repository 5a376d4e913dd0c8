// Tokens of PDF syntax with their separators, and the values written as
// tokens: numbers, names, strings, references and destinations.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfEncryption.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfTextEncoding.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// A line is ended before the next token once it reaches this length.
constexpr int32_t kLineLimit = 80;
// Longest name, slash included.
constexpr size_t kMaxNameBytes = 127;

} // namespace

// Writers add what they emit to lineLength themselves, so the count must go back to 0 here;
// otherwise writeSeparator would put a space or another break before the first token of the new
// line.
PL_ERROR C_Pdf::writeLineFeed()
{
    fileStructure().writer.lineLength = 0;
    return emit("\n");
}

// Chooses the gap from lineLength: nothing at 0, a space from 1 to 79, a line feed from 80 on. The
// limit is tested before a token, never against its length, so a 10-byte token at 79 still gets
// its space and ends the line at 90; the break comes before the next one.
PL_ERROR C_Pdf::writeSeparator()
{
    if (fileStructure().writer.lineLength >= kLineLimit)
        return writeLineFeed();
    if (fileStructure().writer.lineLength > 0) {
        fileStructure().writer.lineLength += 1;
        return emit(" ");
    }
    return PL_OK;
}

// Counts the space but not the token; the caller must add text.size() once this succeeds, as
// writeToken and writeRealPrec do.
PL_ERROR C_Pdf::emitToken(std::string_view text)
{
    // The usual case, a space before a short token: one piece of output.
    constexpr size_t kJoined = 63;
    // The same outcome as writeSeparator followed by emit, but in one emit call. A token over 63
    // bytes would overflow joined, and a line at 0 or past the limit needs no space, so these take
    // the path below.
    if (fileStructure().writer.lineLength > 0 && fileStructure().writer.lineLength < kLineLimit && text.size() <= kJoined) {
        char joined[kJoined + 1];
        joined[0] = ' ';
        std::memcpy(joined + 1, text.data(), text.size());
        fileStructure().writer.lineLength += 1;
        return emit(std::string_view(joined, text.size() + 1));
    }
    if (PL_ERROR e = writeSeparator())
        return e;
    return emit(text);
}

// Mode 'r' ends the line after the token, and since that resets the count the token's length is
// not added. Any other mode leaves the line open.
PL_ERROR C_Pdf::writeToken(std::string_view text, char mode)
{
    if (PL_ERROR e = emitToken(text))
        return e;
    if (mode == 'r')
        return writeLineFeed();
    fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
    return PL_OK;
}

PL_ERROR C_Pdf::writeInt(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room and r.ec needs no check.
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return writeToken(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

PL_ERROR C_Pdf::writeUInt(uint32_t value)
{
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return writeToken(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

PL_ERROR C_Pdf::writeRealPrec(float value, int decimals)
{
    // A real that is not finite has no PDF form.
    if (!std::isfinite(value))
        return raise(PL_ERR_INVALID_REAL);
    // Exactly 32767 and -32767 still pass; only values beyond them are refused, and
    // kPdfActionIgnore in pdfaAction lets even those through.
    if (PdfIsOneOrTwo(conformance().pdfaMode) && (value > 32767.0f || value < -32767.0f)
        && !(options.pdfaAction & kPdfActionIgnore)) {
        // The separator goes out before the error is raised, so a refused number still moves the
        // output and lineLength. The empty-text case below does the same.
        if (PL_ERROR e = writeSeparator())
            return e;
        return raiseLine(PL_ERR_PDFA_REAL_RANGE);
    }
    char buffer[64];
    const std::string_view text = PdfRealText(value, decimals, buffer);
    if (text.empty()) {
        if (PL_ERROR e = writeSeparator())
            return e;
        return raise(PL_ERR_INVALID_REAL);
    }
    if (PL_ERROR e = emitToken(text))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
    return PL_OK;
}

PL_ERROR C_Pdf::writeBool(bool value)
{
    return writeToken(value ? "true" : "false");
}

// Takes the name without its slash. The separator is already written when a name turns out too
// long, but no part of the name is, because it is emitted only once complete.
PL_ERROR C_Pdf::writeName(std::string_view name)
{
    if (PL_ERROR e = writeSeparator())
        return e;
    // Escaped into a stack buffer; a name that does not fit is refused.
    static constexpr char kHex[] = "0123456789ABCDEF";
    char text[kMaxNameBytes + 1];
    size_t n = 0;
    text[n++] = '/';
    for (char ch : name) {
        const auto c = static_cast<uint8_t>(ch);
        const bool plain = PdfIsRegularNameByte(c);
        // The slash counts towards the 127 bytes, which leaves room for 126 plain bytes or 42
        // escaped ones (1 + 3 * 42 = 127). Testing before storing keeps n inside the buffer.
        if (n + (plain ? 1 : 3) > kMaxNameBytes)
            return raise(PL_ERR_NAME_TOO_LONG);
        if (plain) {
            text[n++] = ch;
        } else {
            // A byte that is not regular becomes three characters: 0xE9 gives #E9.
            text[n++] = '#';
            text[n++] = kHex[c >> 4];
            text[n++] = kHex[c & 0xF];
        }
    }
    if (PL_ERROR e = emit(std::string_view(text, n)))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(n);
    return PL_OK;
}

// Three separate tokens, as in "12 0 R", so a line break may fall between them.
PL_ERROR C_Pdf::writeObjectRef(int32_t number, int32_t generation)
{
    if (PL_ERROR e = writeInt(number))
        return e;
    if (PL_ERROR e = writeInt(generation))
        return e;
    return writeToken("R", 's');
}

// Adds no separator. Only the last byte is checked for a line end, so "ab\ncd" counts as 5
// although 2 bytes stand on the last line.
PL_ERROR C_Pdf::writeRaw(std::string_view text)
{
    if (PL_ERROR e = emit(text))
        return e;
    if (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        fileStructure().writer.lineLength = 0;
    else
        fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
    return PL_OK;
}

PL_ERROR C_Pdf::writeLiteralString(std::string_view bytes)
{
    // A string of an encrypted document is written as its cipher text.
    if (encryptsStringsHere()) {
        // Encryption works in place, so the caller's bytes are copied first. It comes before
        // escaping because a reader undoes the escapes before it deciphers.
        encryption().cipherString.assign(bytes);
        if (PL_ERROR e = encryptObjectBytes(encryption().cipherString))
            return e;
        bytes = encryption().cipherString;
    }
    return writeContentString(bytes);
}

// Neither separates nor encrypts. The bytes must not view scratch[0] or scratch[1], which are
// cleared and refilled here.
PL_ERROR C_Pdf::writeContentString(std::string_view bytes)
{
    // Built in the document's scratch buffers, which keep their capacity.
    std::string& escaped = scratch[0];
    std::string& text = scratch[1];
    escaped.clear();
    PdfAppendEscapedLiteral(bytes, escaped);
    // Bytes of 128 and above as octal escapes, except a UTF-16 byte-order
    // mark at the start, which stays readable as one.
    const bool mark = escaped.size() >= 2 && static_cast<uint8_t>(escaped[0]) == 0xFE
        && static_cast<uint8_t>(escaped[1]) == 0xFF;
    text.clear();
    text += '(';
    for (size_t i = 0; i < escaped.size(); ++i) {
        const auto c = static_cast<uint8_t>(escaped[i]);
        if (c >= 128 && !(mark && i < 2)) {
            // Always three octal digits, so a digit that follows cannot be read as part of the
            // escape: 0xE9 (233) becomes \351.
            text += '\\';
            text += static_cast<char>('0' + (c >> 6));
            text += static_cast<char>('0' + ((c >> 3) & 7));
            text += static_cast<char>('0' + (c & 7));
        } else {
            text += static_cast<char>(c);
        }
    }
    text += ')';
    if (PL_ERROR e = emit(text))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
    return PL_OK;
}

PL_ERROR C_Pdf::writeHexString(const UnicodeString& value, bool delimiters)
{
    std::string& text = scratch[0];
    text.clear();
    // Without delimiters the digits are written unencrypted, even in an encrypted document.
    if (delimiters && encryptsStringsHere()) {
        // The cipher text of the units' big-endian bytes.
        encryption().cipherString = PdfUtf16BigEndian(value);
        if (PL_ERROR e = encryptObjectBytes(encryption().cipherString))
            return e;
        PdfAppendHexBytes(encryption().cipherString, text);
        if (PL_ERROR e = emit(text))
            return e;
        fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
        return PL_OK;
    }
    if (delimiters)
        text += '<';
    PdfAppendHex16(value, text);
    if (delimiters)
        text += '>';
    if (PL_ERROR e = emit(text))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
    return PL_OK;
}

PL_ERROR C_Pdf::writeUtf16Bytes(const UnicodeString& value)
{
    // The units in memory order (little-endian here).
    std::string& bytes = scratch[0];
    bytes.clear();
    for (int32_t i = 0; i < value.length(); ++i) {
        const char16_t u = value.charAt(i);
        // Low byte first: U+20AC goes out as AC 20, whatever the byte order of the host.
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    if (PL_ERROR e = emit(bytes))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(bytes.size());
    return PL_OK;
}

// Writes no separator, and the bytes must not view scratch[0], which is cleared before they are
// read.
PL_ERROR C_Pdf::writeHexBytes(std::string_view bytes)
{
    std::string& text = scratch[0];
    text.clear();
    PdfAppendHexBytes(bytes, text);
    if (PL_ERROR e = emit(text))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
    return PL_OK;
}

PL_ERROR C_Pdf::writeStringValue(std::string_view bytes)
{
    if (PL_ERROR e = writeSeparator())
        return e;
    // An object-stream member is encrypted with its stream.
    return writeLiteralString(bytes);
}

// An empty value writes nothing at all: no key, and no line feed even with mode 'r'.
PL_ERROR C_Pdf::writeTextString(const UnicodeString& value, const char* key, char mode)
{
    if (value.isEmpty())
        return PL_OK;
    if (key && *key) {
        if (PL_ERROR e = writeName(key))
            return e;
    }
    std::string encoded;
    if (PdfToDocEncoding(value, encoded)) {
        if (PL_ERROR e = writeStringValue(encoded))
            return e;
    } else {
        // Text that PdfToDocEncoding cannot take is written as UTF-16 behind the mark U+FEFF,
        // which tells a reader the encoding.
        UnicodeString marked(static_cast<char16_t>(0xFEFF));
        marked.append(value);
        if (PL_ERROR e = writeSeparator())
            return e;
        PL_ERROR e = options.asciiFilter ? writeHexString(marked, true)
                                         : writeLiteralString(PdfUtf16BigEndian(marked));
        if (e)
            return e;
    }
    if (mode == 'r')
        return writeLineFeed();
    return PL_OK;
}

PL_ERROR C_Pdf::writeDestArray(const PF_DestTD& dest)
{
    if (PL_ERROR e = writeToken("["))
        return e;
    PL_ERROR e;
    // pageIndex counts from 1 here and is written from 0, so page 1 becomes 0. Otherwise the page
    // is given by its object, with null when the number is 0.
    if (dest.byIndex)
        e = writeInt(dest.pageIndex - 1);
    else if (dest.pageObject == 0)
        e = writeToken("null");
    else
        e = writeObjectRef(dest.pageObject, dest.pageGeneration);
    if (e)
        return e;

    auto number = [&](float v, bool zeroIsNull) -> PL_ERROR {
        if (v == kPdfDestUnset || (zeroIsNull && PdfNearlyEqual(v, 0, dest.precision)))
            return writeToken("null");
        return writeReal(v);
    };
    static constexpr const char* kNames[] = {
        "Fit", "XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};
    // The type indexes kNames directly, 1 being XYZ and 8 FitBV; a type outside 1 to 8, such as 9,
    // is written as Fit.
    const int32_t type = dest.type >= 1 && dest.type <= 8 ? dest.type : kPdfDestFit;
    if ((e = writeName(kNames[type])))
        return e;
    const int count = PdfDestNumberCount(type);
    for (int i = 0; i < count; ++i) {
        // The third number of XYZ is the zoom, where 0 means the same as null: keep the current
        // zoom. Elsewhere 0 is a real coordinate and must stay a number.
        if ((e = number(dest.numbers[i], type == kPdfDestXYZ && i == 2)))
            return e;
    }
    return writeToken("]", 'r');
}

// An empty list still writes the key and an empty array. An error returns at once and leaves what
// was already written, including an open bracket.
PL_ERROR C_Pdf::writeRealArray(const char* key, const std::vector<float>& values)
{
    PL_ERROR e;
    if ((e = writeName(key)) || (e = writeToken("[")))
        return e;
    for (float v : values) {
        if ((e = writeReal(v)))
            return e;
    }
    return writeToken("]");
}

PL_ERROR C_Pdf::writeRealArrayLine(const char* key, const std::vector<float>& values)
{
    if (PL_ERROR e = writeRealArray(key, values))
        return e;
    return writeLineFeed();
}
