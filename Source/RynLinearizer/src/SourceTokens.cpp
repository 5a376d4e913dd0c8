/*
 * Cuts the bytes of a source into tokens and gives the parsers the small peeks and number reads
 * they build on. A delimiter that starts the next token goes back to the input, so calls can
 * follow one another without losing a character. Some of these steps back cover two characters and
 * use a seek, so the stream must be seekable.
 */
#include "SourceTokens.h"

#include "LinearizerError.h"
#include "LinearizerLimits.h"

#include <istream>

namespace RynLinearizer {

SkipWhiteSpace::SkipWhiteSpace(std::istream& in, bool skip)
    : in_(in)
    , was_((in.flags() & std::ios::skipws) != 0)
{
    if (skip)
        in_.setf(std::ios::skipws);
    else
        in_.unsetf(std::ios::skipws);
}

SkipWhiteSpace::~SkipWhiteSpace()
{
    if (was_)
        in_.setf(std::ios::skipws);
    else
        in_.unsetf(std::ios::skipws);
}

std::istream& readToken(std::istream& in, std::string& token)
{
    token.clear();
    int c = in.get();
    while (c != std::char_traits<char>::eof() && isTokenSpace(c))
        c = in.get();
    if (c == std::char_traits<char>::eof())
        fail(LINERR_BAD_DATA);
    // A leading slash is taken before the loop because inside the loop a slash ends the token:
    // "/Type/ObjStm" gives "/Type", then "/ObjStm".
    if (c == '/')
        token += '/';
    else
        in.unget();

    SkipWhiteSpace noSkip(in, false);
    for (;;) {
        c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        if (isTokenSpace(c)) {
            in.unget();
            break;
        }
        if (c == '(' || c == ')' || c == '[' || c == ']' || c == '/') {
            if (token.empty())
                token += static_cast<char>(c);
            else
                in.unget();
            break;
        }
        if (c == '<' || c == '>') {
            const int next = in.get();
            if (next == std::char_traits<char>::eof())
                break;
            if (!token.empty()) {
                // Both characters go back to the input for the next token.
                in.seekg(-2, std::ios::cur);
                break;
            }
            token += static_cast<char>(c);
            if (next == c)
                token += static_cast<char>(c);
            else
                in.unget();
            break;
        }
        token += static_cast<char>(c);
        if (token.size() >= size_t(LinearizerLimits::kMaxTokenChars))
            break;
    }
    // A get at the end of the data sets the fail flag, so even a complete word such as "endobj"
    // throws when no byte follows it.
    if (in.fail())
        fail(LINERR_BAD_DATA);
    return in;
}

bool opensContainer(std::istream& in)
{
    char c;
    if (!readNonBlank(in, c))
        return false;
    if (c == '[')
        return true;
    if (c == '<') {
        const int next = in.get();
        if (next == '<')
            return true;
        if (next != std::char_traits<char>::eof()) {
            in.seekg(-2, std::ios::cur);
            return false;
        }
        // A lone "<" as the last byte leaves the end and fail flags set. They are cleared so that
        // the "<" can be returned.
        in.clear();
    }
    in.unget();
    return false;
}

bool isAllDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool readUnsigned(std::istream& in, uint32_t& value)
{
    SkipWhiteSpace skip(in, true);
    return static_cast<bool>(in >> value);
}

bool readSigned(std::istream& in, int32_t& value)
{
    SkipWhiteSpace skip(in, true);
    return static_cast<bool>(in >> value);
}

bool readNonBlank(std::istream& in, char& c)
{
    SkipWhiteSpace skip(in, true);
    return static_cast<bool>(in >> c);
}

} // namespace RynLinearizer
