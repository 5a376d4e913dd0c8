/*
 * Looks ahead through one dictionary and collects the few entries that decide whether an
 * annotation is kept and how it is copied. The scan remembers the previous token and takes the
 * next one as its value, but only on the dictionary's own level. Afterwards the reader is put
 * back, so the caller can go through the same text again.
 */
#include "AnnotationPrescan.h"

#include "DictionaryWalk.h"
#include "ObjectBase.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"

#include <cstdlib>

namespace RynPageImportNS {

namespace {

// A sign, a fraction or a value above 2147483647 gives 0, the same as a missing entry. Ten digits
// at most keep the conversion within range.
int32_t digitsValue(const std::string& token)
{
    if (token.empty() || !isAllDigits(token) || token.size() > 10)
        return 0;
    const long long v = std::strtoll(token.c_str(), nullptr, 10);
    return v > INT32_MAX ? 0 : static_cast<int32_t>(v);
}

} // namespace

ElementInfo prescanElement(CSourFile& reader, int depth)
{
    ElementInfo info;
    const int64_t at = reader.tell();
    std::string token;
    std::string prev;
    bool opened = depth > 0;
    for (;;) {
        CObjRef ref;
        if (ref.parse(reader)) {
            if (depth == 1 && prev == "/Parent")
                info.parent = {ref.refNum, ref.refGen, 0};
            // The reference was the value of the last key, so the next token must not be paired
            // with it.
            prev.clear();
            continue;
        }
        readToken(reader, token);
        if (token.empty() || reader.fail() || token == "stream" || token == "endobj")
            break;
        // Strings are passed over whole, since a ">>" or a name inside one would otherwise be read
        // as part of the dictionary.
        if (token == "(" || token == "<") {
            if (!(token == "(" ? skipLiteralString(reader) : skipHexString(reader)))
                break;
            prev.clear();
            continue;
        }
        if (token == "<<") {
            ++depth;
            opened = true;
            if (depth > PageImportLimits::kMaxNestingDepth)
                break;
        } else if (token == ">>") {
            if (--depth <= 0)
                break;
        } else if (depth == 1) {
            if (prev == "/Subtype")
                info.subtype = token;
            else if (prev == "/Type")
                info.type = token;
            else if (prev == "/FT")
                info.fieldType = token;
            else if (prev == "/Ff")
                info.fieldFlags = digitsValue(token);
            else if (prev == "/F")
                info.annotFlags = digitsValue(token);
        } else if (!opened && (token == "]" || token == "[")) {
            // An array element before the dictionary: nothing to read.
            if (token == "]")
                break;
        }
        // Keys of nested dictionaries are not remembered, so a /Type inside /AP does not replace
        // the annotation's own.
        prev = depth == 1 ? token : std::string();
    }
    reader.clear();
    reader.seek(at);
    return info;
}

} // namespace RynPageImportNS
