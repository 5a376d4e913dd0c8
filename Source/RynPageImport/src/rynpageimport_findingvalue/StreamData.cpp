/*
 * Cuts the bytes of a PDF stream out of an object's text and runs them through its decoding
 * filters. The dictionary is located first and the search for "stream" starts behind it, so that
 * word inside a dictionary string does not count. A direct /Length is tried first; if it does not
 * fit, the keywords bound the data instead. An unusable length thus falls back silently, while a
 * failing filter throws.
 */
#include "StreamData.h"

#include "PageImportErrors.h"
#include "PdfLexer.h"
#include "SourceFile.h"
#include "StreamType.h"
#include "ValueFunctions.h"

namespace RynPageImportNS {

namespace {

// The first key in the dictionary text that is the whole name.
size_t findKey(std::string_view dict, std::string_view key)
{
    // A hit counts only when no regular character follows, so "/Length" passes over "/Length1" and
    // the search goes on one byte later.
    for (size_t at = dict.find(key); at != std::string_view::npos; at = dict.find(key, at + 1)) {
        const size_t after = at + key.size();
        if (after >= dict.size() || !isRegular(static_cast<uint8_t>(dict[after])))
            return at;
    }
    return std::string_view::npos;
}

// The direct integer value of /Length in the dictionary, or -1.
long long directLength(std::string_view dict)
{
    const size_t key = findKey(dict, "/Length");
    if (key == std::string_view::npos)
        return -1;
    ScanState s(dict.data() + key + 7, dict.data() + dict.size());
    skipWhiteSpaces(s);
    const uint8_t* digits = s.cur;
    if (!matchInteger(s) || *digits == '-')
        return -1;
    const uint8_t* numberEnd = s.cur;
    // "/Length 12 0 R" also starts with an integer, so a copy of the state is rewound to the
    // digits and tried as a reference; otherwise object number 12 would pass for the length.
    ScanState ref = s;
    ref.cur = digits;
    if (matchReference(ref))
        return -1;
    // At most ten characters reach std::stoll, so it cannot overflow and throw.
    if (numberEnd - digits > 10)
        return -1;
    return std::stoll(std::string(reinterpret_cast<const char*>(digits),
                                  static_cast<size_t>(numberEnd - digits)));
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

std::string getStreamData(std::string_view text)
{
    const char* begin = text.data();
    const auto [dictStart, dictEnd] = getDictionaryRange(begin, begin + text.size());
    const std::string_view dict(dictStart, static_cast<size_t>(dictEnd - dictStart));
    const size_t searchFrom = dict.empty() ? 0 : static_cast<size_t>(dictEnd - begin);

    const size_t keyword = text.find("stream", searchFrom);
    size_t i = keyword == std::string_view::npos ? text.size() : keyword + 6;
    const size_t last = text.rfind("endstream");
    size_t e = last == std::string_view::npos || last < i ? i : last;
    std::string data;

    // By /Length, when it lands on "endstream".
    bool byLength = false;
    const long long length = dict.empty() ? -1 : directLength(dict);
    if (keyword != std::string_view::npos && length >= 0) {
        size_t start = i;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
        // Comparing with the bytes left, rather than adding first, keeps a huge length from
        // running past the text.
        if (static_cast<unsigned long long>(length) <= text.size() - start) {
            size_t after = start + static_cast<size_t>(length);
            while (after < text.size() && isWhiteSpace(static_cast<uint8_t>(text[after])))
                ++after;
            if (text.compare(after, 9, "endstream") == 0) {
                data.assign(text.substr(start, static_cast<size_t>(length)));
                byLength = true;
            }
        }
    }
    if (!byLength) {
        // Without a usable length, whole runs of CR and LF are dropped at both ends, whereas the
        // /Length route keeps such bytes as data.
        while (i < text.size() && isLineEnd(text[i]))
            ++i;
        while (e > 0 && isLineEnd(text[e - 1]))
            --e;
        if (e < i && last == std::string_view::npos)
            data.assign(text.substr(std::min(i, text.size())));
        else if (e > i)
            data.assign(text.substr(i, e - i));
    }

    // The filters of the stream dictionary alone.
    const size_t filter = dict.empty() ? std::string_view::npos : findKey(dict, "/Filter");
    if (filter != std::string_view::npos) {
        CSourFile reader{std::string(dict)};
        reader.seek(static_cast<int64_t>(filter + 7));
        const size_t parms = findKey(dict, "/DecodeParms");
        CFilter filters;
        // Offset 0 stands for no /DecodeParms; a key is never there, since the dictionary text
        // opens with "<<".
        filters.readFilters(reader, parms == std::string_view::npos ? 0 : static_cast<int64_t>(parms));
        int32_t size = static_cast<int32_t>(data.size());
        if (filters.decodeStreamData(data, size) != 0)
            RYNPAGEIMPORT_RAISE_SHORT("Decomress error");
    }
    return data;
}

} // namespace RynPageImportNS
