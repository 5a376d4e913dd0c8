#pragma once

// The token reader that every reader of the source shares. It does not
// track dictionary nesting: readers act on the keys they know.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace RynLinearizer {

// The bytes that separate tokens: NUL, 7 to 13 and space.
inline bool isTokenSpace(int c)
{
    return c == 0 || (c >= 7 && c <= 13) || c == 32;
}

// Reads the next token into token: "<<", ">>", "<", ">", "(", ")", "[",
// "]", a name with its slash ("#xx" not decoded), or a run of other
// characters (numbers, keywords; '%', '{' and '}' are ordinary). A run is
// cut after 1023 characters; the rest is the next token. Throws
// LINERR_BAD_DATA when the data ends before or inside the token.
std::istream& readToken(std::istream& in, std::string& token);

// True when the next non-blank characters are "<<" or "[" (consumed);
// otherwise the characters read are returned to the input.
bool opensContainer(std::istream& in);

// True when every character is a decimal digit (an empty text counts).
bool isAllDigits(std::string_view text);

// Formatted decimal extraction with white space skipped; false (the stream
// failed) when there is no number.
bool readUnsigned(std::istream& in, uint32_t& value);
bool readSigned(std::istream& in, int32_t& value);

// The next non-blank character; false at the end of the data.
bool readNonBlank(std::istream& in, char& c);

// Turns white-space skipping on or off for the life of the guard and
// restores the earlier setting after.
class SkipWhiteSpace {
public:
    SkipWhiteSpace(std::istream& in, bool skip);
    ~SkipWhiteSpace();
    SkipWhiteSpace(const SkipWhiteSpace&) = delete;
    SkipWhiteSpace& operator=(const SkipWhiteSpace&) = delete;

private:
    std::istream& in_;
    bool was_;
};

} // namespace RynLinearizer
