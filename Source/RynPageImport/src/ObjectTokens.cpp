/*
 * Splits PDF source bytes into tokens for callers that parse object syntax by hand. The functions
 * share no state but the reader's position, so each begins where the last one stopped. Bytes are
 * peeked at before they are taken or given back with unget, which leaves the byte that ends a
 * token for the next call.
 */
#include "ObjectTokens.h"

#include "PageImportLimits.h"
#include "SourceFile.h"

namespace RynPageImportNS {

namespace {

bool isTokenDelimiter(int c)
{
    return c == '(' || c == ')' || c == '/' || c == '<' || c == '>' || c == '[' || c == ']'
        || c == '{' || c == '}';
}

bool isTokenRegular(int c)
{
    return c >= 0 && !isTokenWhiteSpace(c) && !isTokenDelimiter(c);
}

} // namespace

void readToken(CSourFile& reader, std::string& text)
{
    text.clear();
    int c = reader.getNonBlank();
    if (c < 0)
        return;
    text.push_back(static_cast<char>(c));
    if (isTokenDelimiter(c) && c != '/') {
        const int next = reader.peek();
        // Only a doubled angle bracket forms a two-byte token, so "[[" is read as two tokens.
        if ((c == '<' || c == '>') && next == c) {
            reader.get();
            text.push_back(static_cast<char>(c));
        }
        return;
    }
    // A regular run, or a name after its slash. Reading stops at the end
    // of the data without failing the reader.
    for (int next = reader.peek(); isTokenRegular(next); next = reader.peek()) {
        // Checked before the byte is taken, so text never grows past the cap.
        if (static_cast<int>(text.size()) >= PageImportLimits::kMaxTokenBytes) {
            reader.setFailed();
            return;
        }
        reader.get();
        text.push_back(static_cast<char>(next));
    }
}

void skipComments(CSourFile& reader)
{
    int c = reader.getNonBlank();
    // Loops because comment lines can follow one another. The line end that stops the inner loop
    // is white space, which the next getNonBlank skips.
    while (c == '%') {
        while (c >= 0 && c != '\r' && c != '\n')
            c = reader.get();
        if (c < 0)
            return;
        c = reader.getNonBlank();
    }
    if (c >= 0)
        reader.unget();
}

bool beginsCompound(CSourFile& reader)
{
    skipComments(reader);
    const int c = reader.getNonBlank();
    if (c == '[')
        return true;
    if (c == '<') {
        reader.get();
        return true;
    }
    if (c >= 0)
        reader.unget();
    return false;
}

bool isAllDigits(const std::string& text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace RynPageImportNS
