#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KwCommonNS {
class KwMemStream;
}

namespace KwFontService_NS {

// One token of a Type 1 charstring: a number, or an operator by its code
// (0..31 for the one-byte operators, kT1EscapeBase + e for the escaped
// operator 12 e). Plain values, so that scanning the charstrings of a whole
// font allocates nothing per glyph.
struct T1_CharToken {
    static constexpr int32_t kT1EscapeBase = 1200;

    bool isOperator = false;
    int32_t value = 0;

    // The number in decimal, or the operator's name ("hsbw", "seac"; an
    // undefined code gives "?2" or "?12-3").
    std::string text() const;
};

inline constexpr int32_t kT1SeacOperator = T1_CharToken::kT1EscapeBase + 6;

// Decrypts the charstring in place (charstring cipher), appends the tokens
// after its 4 leading random bytes, and answers the token position of the
// last seac (the number of tokens before it), or -1 when there is none or
// the charstring is shorter than 4 bytes. A number whose bytes are cut off
// by the end of the charstring ends the list and adds nothing.
int32_t tokenizeCharString(std::span<uint8_t> charString, std::vector<T1_CharToken>& tokens);
int32_t tokenizeCharString(KwCommonNS::KwMemStream& charString, std::vector<T1_CharToken>& tokens);

// A read position over bytes held by someone else.
struct T1_ByteCursor {
    std::string_view data;
    size_t pos = 0;

    bool atEnd() const { return pos >= data.size(); }
    size_t remaining() const { return atEnd() ? 0 : data.size() - pos; }
    void skipSpaces()
    {
        while (pos < data.size() && data[pos] == ' ')
            ++pos;
    }
    // Consumes text when it stands here; answers whether it did.
    bool consume(std::string_view text)
    {
        if (data.substr(std::min(pos, data.size())).starts_with(text)) {
            pos += text.size();
            return true;
        }
        return false;
    }
};

// The bytes from the position up to the next space (0x20), which is
// consumed and not returned; the end of the data ends the token too. Only
// the space separates: tabs and line ends belong to the token.
std::string_view readToken(T1_ByteCursor& cursor);

} // namespace KwFontService_NS
