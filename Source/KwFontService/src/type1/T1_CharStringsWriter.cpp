/*
 * Cuts the CharStrings dictionary of a decrypted Type 1 private part down to the glyphs that a
 * list of character codes needs. writeCharStrings checks the dictionary header, readCharStrings
 * turns the entries into byte ranges with resolved seac components, the marker sets their keep
 * flags, and the output is then assembled from slices of the input. Entries are copied as raw
 * bytes, so names and offsets stay tied to the input view, which has to outlive them. The name
 * index holds positions in the entry vector, so entries must not be reordered or erased between
 * reading and marking.
 */
#include "T1_CharStringsWriter.h"

#include "../KwFontServiceLimits.h"
#include "T1_GlyphTables.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace KwFontService_NS {

namespace {

// Decimal digits at the cursor as a count; -1 when there are none or the
// value exceeds the limit.
int64_t charStringsDigits(T1_ByteCursor& in)
{
    int64_t value = 0;
    const size_t start = in.pos;
    while (!in.atEnd() && in.data[in.pos] >= '0' && in.data[in.pos] <= '9') {
        value = value * 10 + (in.data[in.pos] - '0');
        // Testing after every digit stops a long run before value can overflow; the cursor then
        // stays on the digit that broke the limit.
        if (value > FS_Limits::kMaxType1CharStrings)
            return -1;
        ++in.pos;
    }
    return in.pos == start ? -1 : value;
}

// atoi over a token: optional sign, then digits; 0 when there are none.
int64_t charStringsAtoi(std::string_view token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t' || token[i] == '\r' || token[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    int64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        // A value above INT32_MAX comes back as -1, which readCharStrings rejects along with real
        // negative lengths. Parsing ends at the first non-digit, so "12ab" gives 12.
        value = value * 10 + (token[i] - '0');
        if (value > INT32_MAX)
            return -1;
    }
    return negative ? -value : value;
}

// Moves past the end of the current line: to the first CR or LF, then past
// one CR LF pair or one lone CR or LF.
void charStringsNextLine(T1_ByteCursor& in)
{
    const size_t end = in.data.find_first_of("\r\n", in.pos);
    if (end == std::string_view::npos) {
        in.pos = in.data.size();
        return;
    }
    in.pos = end + 1;
    if (in.data[end] == '\r' && in.pos < in.data.size() && in.data[in.pos] == '\n')
        ++in.pos;
}

} // namespace

void readCharStrings(T1_ByteCursor& in, int32_t declared, std::vector<CharStringEntry>& entries,
                     T1_NameIndex& nameIndex)
{
    std::vector<T1_CharToken> tokens;
    std::string scratch;
    while (static_cast<int32_t>(entries.size()) < declared && !in.atEnd()) {
        CharStringEntry entry;
        entry.start = in.pos;
        if (!in.consume("/"))
            break;
        entry.name = readToken(in);
        entry.keep = entry.name == ".notdef" ? 1 : 0;
        in.skipSpaces();
        const int64_t n = charStringsAtoi(readToken(in));
        in.skipSpaces();
        readToken(in); // RD or -|, and the one space after it
        if (n < 0 || static_cast<uint64_t>(n) > in.remaining())
            break; // the data would run past the private part
        // The tokenizer takes a mutable span, so it gets a copy: writeCharStrings later copies the
        // entry's original bytes out of the input.
        scratch.assign(in.data.substr(in.pos, static_cast<size_t>(n)));
        in.pos += static_cast<size_t>(n);
        // The data is skipped by its length before a line end is searched for, because binary
        // charstring bytes may themselves be CR or LF.
        charStringsNextLine(in);
        entry.length = in.pos - entry.start;
        tokens.clear();
        const int32_t seac = tokenizeCharString(
            std::span<uint8_t>(reinterpret_cast<uint8_t*>(scratch.data()), scratch.size()), tokens);
        // The two tokens just before seac are the base and accent codes. A result above 1 keeps
        // both subscripts in range, and an operator in either place means there are no plain
        // operands to take.
        if (seac > 1 && !tokens[seac - 2].isOperator && !tokens[seac - 1].isOperator) {
            entry.seacBase = tokens[seac - 2].value;
            entry.seacAccent = tokens[seac - 1].value;
        }
        // Must run before push_back, while the size is still this entry's index. emplace ignores a
        // name already present, so a duplicate glyph name keeps pointing to its first entry.
        nameIndex.emplace(entry.name, static_cast<int32_t>(entries.size()));
        entries.push_back(entry);
    }
    // The seac operands become entry indices. A base of 0 means no seac;
    // operands outside StandardEncoding or naming no entry keep nothing.
    for (CharStringEntry& entry : entries) {
        const int32_t baseCode = entry.seacBase;
        const int32_t accentCode = entry.seacAccent;
        // Both fields are cleared before any check, so an entry that fails one is left with 0 and
        // not with a raw code that would be taken for an index.
        entry.seacBase = 0;
        entry.seacAccent = 0;
        if (baseCode <= 0 || baseCode > 255 || accentCode <= 0 || accentCode > 255)
            continue;
        const auto base = nameIndex.find(standardEncodingName(static_cast<uint8_t>(baseCode)));
        const auto accent = nameIndex.find(standardEncodingName(static_cast<uint8_t>(accentCode)));
        if (base != nameIndex.end() && accent != nameIndex.end()) {
            entry.seacBase = base->second;
            entry.seacAccent = accent->second;
        }
    }
}

bool writeCharStrings(const T1_GlyphMarker* marker, std::string_view input, std::string& output,
                      const uint8_t* codes, int32_t count, const T1_EncodingMap* encoding)
{
    const size_t found = input.find("/CharStrings");
    if (found == std::string_view::npos)
        return false;
    T1_ByteCursor in { input, found + 12 };
    in.skipSpaces();
    const size_t countPos = in.pos;
    const int64_t declared = charStringsDigits(in);
    if (declared <= 0 || !in.consume(" "))
        return false;
    in.skipSpaces();
    if (!in.consume("dict dup begin"))
        return false;
    // readCharStrings stops at once unless the cursor is on a "/", so blanks and line ends after
    // "begin" are passed here.
    while (!in.atEnd() && (in.data[in.pos] == ' ' || in.data[in.pos] == '\r' || in.data[in.pos] == '\n'))
        ++in.pos;

    std::vector<CharStringEntry> entries;
    // The declared count is only a claim, so the reservation is also bounded by the input size:
    // 1000 bytes reserve at most 63 entries, whatever the count says.
    entries.reserve(std::min(static_cast<size_t>(declared), input.size() / 16 + 1));
    T1_NameIndex nameIndex;
    readCharStrings(in, static_cast<int32_t>(declared), entries, nameIndex);
    const size_t endPos = in.pos;

    int32_t kept = static_cast<int32_t>(entries.size());
    if (codes) {
        // This is the last failure exit; output is first touched after it, so a false result
        // leaves the caller's string as it was.
        if (!marker)
            return false;
        kept = marker->markUsedGlyphs(entries, nameIndex, codes, count, encoding);
    }

    // The 32 spare bytes cover the new count and the 16 characters of " dict dup begin" with its
    // line end.
    size_t size = countPos + 32 + (input.size() - endPos);
    for (const CharStringEntry& entry : entries)
        if (!codes || entry.keep == 1)
            size += entry.length;
    output.reserve(output.size() + size);
    output.append(input.substr(0, countPos));
    output.append(std::to_string(kept));
    output.append(" dict dup begin\n");
    for (const CharStringEntry& entry : entries)
        if (!codes || entry.keep == 1)
            output.append(input.substr(entry.start, entry.length));
    output.append(input.substr(endPos));
    return true;
}

} // namespace KwFontService_NS
