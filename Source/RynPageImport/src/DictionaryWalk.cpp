/*
 * Walks dictionaries by handing each key to a callback, and passes over the values the callback
 * does not want. walkDictionary sends a skipped value to skipValue, which takes strings whole so
 * that brackets inside them are not counted. The two share only the reader's position, so a
 * handler that answers Consumed must have read exactly its value. Tokens are put back by seeking,
 * which lets the caller see a closing bracket it has to act on.
 */
#include "DictionaryWalk.h"

#include "ObjectBase.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"
#include "StringType.h"

namespace RynPageImportNS {

void readTokenSkippingComments(CSourFile& reader, std::string& token)
{
    skipComments(reader);
    readToken(reader, token);
}

bool skipLiteralString(CSourFile& reader)
{
    int depth = 1;
    for (;;) {
        const int c = reader.get();
        if (c < 0)
            return false;
        // The byte after a backslash is taken unseen, so in "a\)b)" only the last parenthesis
        // closes the string.
        if (c == '\\') {
            if (reader.get() < 0)
                return false;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return true;
        }
    }
}

bool skipHexString(CSourFile& reader)
{
    for (;;) {
        const int c = reader.get();
        if (c < 0)
            return false;
        if (c == '>')
            return true;
    }
}

namespace {

// After a number token: "<generation> R" completes a reference; anything
// else is left to be read again.
void passReferenceTail(CSourFile& reader)
{
    // In "12 0 R" the 12 is already read, and 0 and R are passed here. In "12 /Type" the reader
    // returns to just after 12, so the key is not lost.
    const int64_t at = reader.tell();
    std::string token;
    readToken(reader, token);
    if (!token.empty() && isAllDigits(token)) {
        readToken(reader, token);
        if (token == "R")
            return;
    }
    reader.clear();
    reader.seek(at);
}

} // namespace

bool skipValue(CSourFile& reader, int maxDepth, std::vector<std::pair<int32_t, int32_t>>* refs)
{
    int depth = 0;
    std::string token;
    do {
        if (refs) {
            CObjRef ref;
            if (ref.parse(reader)) {
                refs->emplace_back(ref.refNum, ref.refGen);
                // Jumps to the loop's condition, not its top: a reference that is itself the value
                // ends the loop at once, while one inside an array goes on.
                continue;
            }
        }
        readTokenSkippingComments(reader, token);
        if (token.empty() || reader.fail())
            return false;
        if (token == "<<" || token == "[") {
            if (++depth > maxDepth)
                return false;
        } else if (token == ">>" || token == "]") {
            // A closing bracket where a value should stand is no value:
            // left for the caller.
            if (depth == 0) {
                reader.seek(reader.tell() - static_cast<int64_t>(token.size()));
                return false;
            }
            --depth;
        } else if (token == "(") {
            if (!skipLiteralString(reader))
                return false;
        } else if (token == "<") {
            if (!skipHexString(reader))
                return false;
        } else if (depth == 0 && isAllDigits(token)) {
            passReferenceTail(reader);
        }
    } while (depth > 0);
    return true;
}

bool readPlainString(CSourFile& reader, std::string& bytes, size_t maxBytes)
{
    skipComments(reader);
    const int c = reader.get();
    if (c != '(' && c != '<') {
        if (c >= 0)
            reader.unget();
        return false;
    }
    CStringType text;
    text.isHex = c == '<';
    text.inSourceEncrypt = true;
    if (!text.parse(reader))
        return false;
    bytes = text.bytes.substr(0, maxBytes);
    return true;
}

bool enterObjectBody(CSourFile& reader)
{
    if (!reader.objectStreamReader || reader.tell() != 0)
        return true;
    return CObj::readHeader(reader) && beginsCompound(reader);
}

bool walkDictionary(CSourFile& reader, const std::function<KeyResult(const std::string&)>& onKey,
                    int maxDepth)
{
    std::string token;
    for (;;) {
        readTokenSkippingComments(reader, token);
        if (token.empty() || reader.fail())
            return false;
        if (token == ">>")
            return true;
        if (token[0] != '/') {
            // Not a key: a stray value or a keyword where the dictionary
            // should have ended ("endobj" of an unclosed dictionary).
            if (token == "endobj" || token == "stream")
                return false;
            // The stray token is put back so that skipValue sees the value from its start and
            // takes an array or nested dictionary whole.
            reader.seek(reader.tell() - static_cast<int64_t>(token.size()));
            if (!skipValue(reader, maxDepth))
                return false;
            continue;
        }
        switch (onKey(token)) {
        case KeyResult::Skip:
            // For "/Key >>", skipValue puts the ">>" back and returns false with the reader still
            // good. The walk then reads that ">>" as its own end.
            if (!skipValue(reader, maxDepth)) {
                // A key without a value before ">>".
                if (reader.fail())
                    return false;
            }
            break;
        case KeyResult::Consumed:
            break;
        case KeyResult::Stop:
            return true;
        case KeyResult::Fail:
            return false;
        }
    }
}

} // namespace RynPageImportNS

// The header repeats the limit as a plain number; this stops the build if the two ever differ.
static_assert(RynPageImportNS::kDefaultValueDepth == PageImportLimits::kMaxNestingDepth);
