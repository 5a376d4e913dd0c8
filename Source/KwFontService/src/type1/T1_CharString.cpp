/*
 * Decodes Type 1 charstrings. tokenizeCharString decrypts the bytes where they lie and turns them
 * into plain tokens, noting where a seac stands; the stream form copies the bytes out, runs the
 * same decoder and writes the result back. T1_CharToken::text makes a token readable with the
 * operator names held here, and readToken cuts space-separated words from a cursor.
 */
#include "T1_CharString.h"

#include "T1_Cipher.h"

#include <KwCommon/KwMemStream.h>

#include <algorithm>

namespace KwFontService_NS {

namespace {

// Names of the one-byte operators; null for undefined codes.
constexpr const char* kT1OperatorNames[32] = {
    nullptr, "hstem", nullptr, "vstem", "vmoveto", "rlineto", "hlineto", "vlineto",
    "rrcurveto", "closepath", "callsubr", "return", nullptr, "hsbw", "endchar", nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, "rmoveto", "hmoveto", nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "vhcurveto", "hvcurveto",
};

const char* t1EscapeName(int32_t e)
{
    switch (e) {
    case 0: return "dotsection";
    case 1: return "vstem3";
    case 2: return "hstem3";
    case 6: return "seac";
    case 7: return "sbw";
    case 12: return "div";
    case 16: return "callothersubr";
    case 17: return "pop";
    case 33: return "setcurrentpoint";
    default: return nullptr;
    }
}

} // namespace

std::string T1_CharToken::text() const
{
    if (!isOperator)
        return std::to_string(value);
    if (value >= kT1EscapeBase) {
        const int32_t e = value - kT1EscapeBase;
        if (const char* name = t1EscapeName(e))
            return name;
        return "?12-" + std::to_string(e);
    }
    if (value >= 0 && value < 32 && kT1OperatorNames[value])
        return kT1OperatorNames[value];
    return "?" + std::to_string(value);
}

// The bytes must still be encrypted, as a second call would scramble them. Tokens are appended, so
// the position answered counts those already in the vector.
int32_t tokenizeCharString(std::span<uint8_t> bytes, std::vector<T1_CharToken>& tokens)
{
    t1Decrypt(bytes, kT1CharStringKey);
    int32_t seac = -1;
    const size_t n = bytes.size();
    size_t i = 4;
    while (i < n) {
        const int32_t v = bytes[i++];
        // One-byte numbers run from -107 (byte 32) to 107 (byte 246).
        if (v >= 32 && v <= 246) {
            tokens.push_back({ false, v - 139 });
        } else if (v >= 247 && v <= 254) {
            if (i >= n)
                break;
            const int32_t w = bytes[i++];
            // The two-byte forms carry on from there: 247 0 gives 108 and 250 255 gives 1131,
            // while 251 0 gives -108 and 254 255 gives -1131.
            tokens.push_back({ false,
                v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108 });
        } else if (v == 255) {
            if (n - i < 4)
                break;
            // Put together unsigned, high byte first, so that shifting into the top bit is well
            // defined; four bytes of 255 give -1.
            const uint32_t u = (uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16)
                | (uint32_t(bytes[i + 2]) << 8) | uint32_t(bytes[i + 3]);
            i += 4;
            tokens.push_back({ false, static_cast<int32_t>(u) });
        } else if (v == 12) {
            if (i >= n)
                break;
            const int32_t e = bytes[i++];
            // Taken before the push, so this is the index of the seac token itself; a later seac
            // replaces it.
            if (e == 6)
                seac = static_cast<int32_t>(tokens.size());
            tokens.push_back({ true, T1_CharToken::kT1EscapeBase + e });
        } else {
            tokens.push_back({ true, v });
        }
    }
    return seac;
}

int32_t tokenizeCharString(KwCommonNS::KwMemStream& charString, std::vector<T1_CharToken>& tokens)
{
    std::string bytes;
    charString.rdbuf()->appendToString(bytes);
    const int32_t seac = tokenizeCharString(
        std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), tokens);
    // The stream is left decrypted, as the callers expect.
    charString.remove();
    charString.writeStr(bytes);
    // A charstring shorter than 4 bytes leaves the position at its end.
    charString.seekg(static_cast<std::streamoff>(std::min<size_t>(bytes.size(), 4)));
    return seac;
}

// Two spaces in a row give an empty token, the same answer as at the end of the data; atEnd, asked
// before the call, tells them apart.
std::string_view readToken(T1_ByteCursor& cursor)
{
    if (cursor.atEnd())
        return {};
    const size_t start = cursor.pos;
    const size_t space = cursor.data.find(' ', start);
    if (space == std::string_view::npos) {
        cursor.pos = cursor.data.size();
        return cursor.data.substr(start);
    }
    cursor.pos = space + 1;
    return cursor.data.substr(start, space - start);
}

} // namespace KwFontService_NS
