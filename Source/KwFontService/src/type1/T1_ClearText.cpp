/*
 * Extracts font names, style values, encoding and bounding box from the clear-text part of a Type
 * 1 program, without interpreting PostScript. readT1ClearText splits the text into lines and
 * passes each "/Key" line to clearTextKey, which takes the value's first token and converts it to
 * the field's type. Everything works on single lines, so a value continued on a further line is
 * not joined to its key. A repeated key overwrites the earlier value.
 */
#include "T1_ClearText.h"

#include "../FS_NormalizedName.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace KwFontService_NS {

namespace {

UnicodeString clearTextString(std::string_view bytes)
{
    // The clear text is Latin-1 (in practice ASCII): one byte, one
    // character.
    UnicodeString text;
    // The step through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, where a
    // signed char would give U+FFE9.
    for (char c : bytes)
        text.append(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
}

float clearTextNumber(std::string_view token)
{
    // atof over a copy: the token is not terminated. Values beyond the
    // float range are held at its ends (the conversion alone would be
    // undefined).
    const double value = std::atof(std::string(token).c_str());
    // Infinities and NaN skip the clamp, since float can represent them; "1e39" is finite as a
    // double but too large, and becomes the largest float.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// The first token of the value text: after leading spaces, the text within
// (), [] or {} up to the last closing bracket of that kind (nested
// brackets stay inside; no closing bracket: the rest), else up to the next
// space. rest receives the text after the token.
std::string_view clearTextFirstToken(std::string_view value, std::string_view* rest = nullptr)
{
    size_t i = value.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        if (rest)
            *rest = {};
        return {};
    }
    const char open = value[i];
    char close = 0;
    if (open == '(')
        close = ')';
    else if (open == '[')
        close = ']';
    else if (open == '{')
        close = '}';
    if (close) {
        const std::string_view inner = value.substr(i + 1);
        // Searching from the end keeps nested brackets: "(A (B) C) readonly def" gives "A (B) C"
        // and leaves " readonly def" as the rest.
        const size_t last = inner.rfind(close);
        if (last == std::string_view::npos) {
            if (rest)
                *rest = {};
            return inner;
        }
        if (rest)
            *rest = inner.substr(last + 1);
        return inner.substr(0, last);
    }
    const size_t end = value.find(' ', i);
    if (rest)
        *rest = end == std::string_view::npos ? std::string_view() : value.substr(end);
    return value.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
}

bool clearTextBBox(std::string_view token, float box[4])
{
    // Reads four numbers separated by spaces and stores each at once, so a box that fails midway
    // keeps the ones already read. Text after the fourth is ignored: "-168 -218 1000 898 0" still
    // succeeds.
    size_t pos = 0;
    for (int k = 0; k < 4; ++k) {
        pos = token.find_first_not_of(' ', pos);
        if (pos == std::string_view::npos)
            return false;
        const size_t end = token.find(' ', pos);
        const std::string_view number = token.substr(
            pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        box[k] = clearTextNumber(number);
        if (k == 3)
            return true;
        // The first three must each be followed by a space and more text.
        if (end == std::string_view::npos || token.find_first_not_of(' ', end) == std::string_view::npos)
            return false;
        pos = end;
    }
    return true;
}

bool clearTextKey(std::string_view key, std::string_view value, T1_ClearTextValues& v)
{
    // Unknown keys fall through to true, so only a malformed FontBBox can make the whole read
    // fail.
    const std::string_view first = clearTextFirstToken(value);
    if (key == "FontName") {
        v.fontName = clearTextString(first.starts_with('/') ? first.substr(1) : first);
    } else if (key == "FullName") {
        v.fullName = clearTextString(first);
    } else if (key == "FamilyName") {
        v.familyName = clearTextString(first);
    } else if (key == "Weight") {
        v.weightName = clearTextString(first);
        v.weightClass = weightFromName(v.weightName);
    } else if (key == "ItalicAngle") {
        v.italicAngle = clearTextNumber(first);
    } else if (key == "isFixedPitch") {
        v.fixedPitch = first == "true";
    } else if (key == "UnderlinePosition") {
        v.underlinePosition = clearTextNumber(first);
    } else if (key == "UnderlineThickness") {
        v.underlineThickness = clearTextNumber(first);
    } else if (key == "Encoding") {
        std::string_view rest;
        // "StandardEncoding def" keeps its name because the token after it is "def"; "256 array"
        // has "array" there and becomes FontSpecific.
        v.encodingName = clearTextString(clearTextFirstToken(value, &rest));
        if (clearTextFirstToken(rest) != "def")
            v.encodingName = UnicodeString(u"FontSpecific");
    } else if (key == "FontBBox") {
        return clearTextBBox(first, v.fontBBox);
    }
    return true;
}

bool isClearTextLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool readT1ClearText(std::string_view text, T1_ClearTextValues& values, std::string& failedKey)
{
    // Without a NUL, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // Skips the whole run of CR and LF, so a CR LF pair counts as one line end. At the end of
        // the text pos is set to the size, which ends the loop.
        pos = text.find_first_not_of("\r\n", end);
        if (pos == std::string_view::npos)
            pos = text.size();
        // The slash has to be the line's first character; an indented key is ignored.
        if (line.starts_with('/')) {
            size_t k = 1;
            // The key ends at the first character that is not an ASCII letter, so no space is
            // needed after it: "/FontName/Foo def" gives the key FontName and the value "/Foo
            // def".
            while (k < line.size() && isClearTextLetter(line[k]))
                ++k;
            const std::string_view key = line.substr(1, k - 1);
            if (!clearTextKey(key, line.substr(k), values)) {
                failedKey = std::string(key);
                return false;
            }
        } else if (line.starts_with("dup")) {
            values.customEncoding = true;
        }
    }
    // Derived only after all lines are read, because Encoding may appear anywhere; a failed read
    // returns earlier and leaves this flag untouched.
    values.standardEncoding = values.encodingName.isEmpty()
        || values.encodingName == UnicodeString(u"StandardEncoding");
    return true;
}

} // namespace KwFontService_NS
