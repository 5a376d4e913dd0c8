/*
 * Holds a PDF text string as a list of pieces, each a text with a language. setData builds the
 * list from bytes: the byte-order mark selects UTF-16, in which escape marks start new pieces, and
 * without one the bytes are a single PDFDocEncoding piece. toPDFString goes the other way and uses
 * UTF-16BE as soon as a language, a second piece or an unencodable character requires it.
 */
#include <KwPDFLib/KwPDFTextString.h>

#include "object/KwPDFGlyphList.h"
#include "object/KwPDFTextCodec.h"

#include <KwPDFLib/KwPDFCharacterEncoding.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <stdexcept>

namespace KwPDFNS {

using KwCommonNS::KwLang;

KwPDFTextString::KwPDFTextString(const UnicodeString& text, const KwLang& language)
    : pieces_ { LangStr { language, text } }
{
}

const KwPDFTextString::LangStr* KwPDFTextString::get(int i) const
{
    // A negative index throws, but one past the end answers null, so callers can loop until null.
    if (i < 0)
        throw std::out_of_range("KwPDFTextString::get");
    return i < size() ? &pieces_[static_cast<size_t>(i)] : nullptr;
}

bool KwPDFTextString::setData(const std::string& bytes)
{
    return setData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

namespace {

bool isAsciiLetterPair(const unsigned char* p)
{
    return p[0] < 0x80 && p[1] < 0x80;
}

bool isAsciiPair(const UnicodeString& code)
{
    return code.length() == 2 && code.charAt(0) < 0x80 && code.charAt(1) < 0x80;
}

} // namespace

bool KwPDFTextString::setData(const unsigned char* bytes, int count)
{
    pieces_.clear();
    if (count <= 0 || !bytes)
        return true;
    bool bigEndian = count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    bool littleEndian = count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    if (!bigEndian && !littleEndian) {
        pieces_.push_back(LangStr { KwLang(), pdfDocToUnicode(std::string_view(reinterpret_cast<const char*>(bytes),
                                                  static_cast<size_t>(count))) });
        return true;
    }
    bool ok = true;
    // An odd last byte makes the result false but is merely dropped; the text before it is still
    // kept.
    if (count % 2) {
        ok = false;
        --count;
    }
    // Takes a byte index, not a unit index, and reads bytes i and i + 1, so both must lie below
    // count.
    auto unitAt = [&](int i) -> char16_t {
        return bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                         : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
    };
    LangStr current;
    int i = 2;
    while (i + 1 < count) {
        char16_t unit = unitAt(i);
        i += 2;
        if (unit != 0x1B) {
            current.text.append(unit);
            continue;
        }
        // A language mark: ESC, two language letters, optionally two
        // country letters, ESC.
        if (!current.text.isEmpty()) {
            pieces_.push_back(current);
            current = LangStr();
        }
        // A mark needs at least four more bytes, two letters and the closing ESC. With fewer, the
        // ESC is dropped and the rest is read as text.
        if (count - i < 4) {
            ok = false;
            continue;
        }
        if (!isAsciiLetterPair(bytes + i))
            ok = false;
        UnicodeString tag(static_cast<char16_t>(bytes[i]));
        tag.append(static_cast<char16_t>(bytes[i + 1]));
        i += 2;
        // The unit after the language is either the closing ESC or a country code. So 00 1B 65 6E
        // 55 53 00 1B gives the tag en-US, and without 55 53 it gives en.
        if (unitAt(i) != 0x1B) {
            if (!isAsciiLetterPair(bytes + i))
                ok = false;
            tag.append(u'-');
            tag.append(static_cast<char16_t>(bytes[i]));
            tag.append(static_cast<char16_t>(bytes[i + 1]));
            i += 2;
        }
        if (i + 1 < count && unitAt(i) == 0x1B)
            i += 2;
        else
            ok = false;
        current.language = KwLang(tag);
    }
    // A mark with no text after it leaves no piece, here as well as between two marks.
    if (!current.text.isEmpty())
        pieces_.push_back(current);
    return ok;
}

UnicodeString KwPDFTextString::getConnectedString() const
{
    if (pieces_.size() == 1)
        return pieces_[0].text;
    UnicodeString out;
    for (const LangStr& piece : pieces_)
        out.append(piece.text);
    return out;
}

std::string KwPDFTextString::toPDFString() const
{
    std::string out;
    if (pieces_.empty())
        return out;
    // A failed unicodeToPDFDoc leaves out empty, so the UTF-16 form below starts afresh.
    if (pieces_.size() == 1 && pieces_[0].language.isNullLang() && unicodeToPDFDoc(pieces_[0].text, out))
        return out;
    out.assign("\xFE\xFF");
    for (const LangStr& piece : pieces_) {
        UnicodeString language = piece.language.getLanguage();
        if (!piece.language.isNullLang() && isAsciiPair(language)) {
            // The length is passed because the literal starts with a zero byte, at which a plain C
            // string would end.
            out.append("\x00\x1B", 2);
            out += static_cast<char>(language.charAt(0));
            out += static_cast<char>(language.charAt(1));
            // A mark holds two bytes of country code or none.
            UnicodeString country = piece.language.getCountry();
            if (isAsciiPair(country)) {
                out += static_cast<char>(country.charAt(0));
                out += static_cast<char>(country.charAt(1));
            }
            out.append("\x00\x1B", 2);
        }
        appendUtf16BE(piece.text, out);
    }
    return out;
}

} // namespace KwPDFNS
