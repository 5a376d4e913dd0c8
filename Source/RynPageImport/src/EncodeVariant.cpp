// The import for an output of 7-bit streams: the copied streams' data
// ASCII85-encoded after the numbering, with their dictionaries corrected.

#include <RynPageImport/PageImport.h>

#include "CodecBlock.h"
#include "DictionaryWalk.h"
#include "PageImportLimits.h"
#include "SourceFile.h"

#include <Codec/FtFilter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace RynPageImportNS {

namespace {

struct Range {
    size_t begin = 0;
    size_t end = 0;
    bool found = false;
};

// Where a stream object's parts stand in its text: its dictionary's
// /Filter, /DecodeParms and /Length values and its closing ">>", the data.
struct StreamLayout {
    Range filter, parms, length;
    size_t dictionaryEnd = 0; // the position of the dictionary's ">>"
    size_t dataBegin = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// The layout of text when it is a stream object: a dictionary, then
// "stream" and its end of line (CR LF or LF).
std::optional<StreamLayout> streamLayout(const std::string& text)
{
    size_t open = 0;
    while (open < text.size() && isBlank(text[open]))
        ++open;
    if (text.compare(open, 2, "<<") != 0)
        return std::nullopt;
    CSourFile reader(text);
    reader.seek(static_cast<int64_t>(open + 2));
    StreamLayout layout;
    const bool walked = walkDictionary(reader, [&](const std::string& key) {
        Range* r = key == "/Filter" ? &layout.filter
            : key == "/DecodeParms" ? &layout.parms
            : key == "/Length"      ? &layout.length
                                    : nullptr;
        if (!r)
            return KeyResult::Skip;
        while (!reader.atEnd() && isBlank(static_cast<char>(reader.peek())))
            reader.get();
        r->begin = static_cast<size_t>(reader.tell());
        if (!skipValue(reader, PageImportLimits::kMaxNestingDepth))
            return KeyResult::Fail;
        r->end = static_cast<size_t>(reader.tell());
        r->found = true;
        return KeyResult::Consumed;
    });
    if (!walked)
        return std::nullopt;
    const size_t close = static_cast<size_t>(reader.tell());
    layout.dictionaryEnd = close - 2;
    size_t p = close;
    while (p < text.size() && isBlank(text[p]))
        ++p;
    if (text.compare(p, 6, "stream") != 0)
        return std::nullopt;
    p += 6;
    if (text.compare(p, 2, "\r\n") == 0)
        p += 2;
    else if (p < text.size() && text[p] == '\n')
        ++p;
    else
        return std::nullopt;
    layout.dataBegin = p;
    return layout;
}

// The text of a value, or of the object a reference names.
std::string valueText(const std::string& value, const ObjectMap& map)
{
    int num = 0;
    int gen = 0;
    char r = 0;
    if (std::sscanf(value.c_str(), "%d %d %c", &num, &gen, &r) == 3 && r == 'R') {
        const auto it = map.find({num, gen});
        return it == map.end() ? std::string() : it->second;
    }
    return value;
}

std::vector<std::string> namesIn(const std::string& text)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '/')
            continue;
        size_t j = i + 1;
        while (j < text.size() && !isBlank(text[j]) && text[j] != '/' && text[j] != '[' && text[j] != ']'
               && text[j] != '<' && text[j] != '>' && text[j] != '(' && text[j] != ')')
            ++j;
        names.push_back(text.substr(i, j - i));
        i = j - 1;
    }
    return names;
}

std::string trimmed(const std::string& text)
{
    const size_t a = text.find_first_not_of(" \t\r\n\f");
    if (a == std::string::npos)
        return std::string();
    const size_t b = text.find_last_not_of(" \t\r\n\f");
    return text.substr(a, b - a + 1);
}

// The new text of one stream object, or nothing when it stays.
std::optional<std::string> encodedStream(const std::string& text, const ObjectMap& map, int32_t filterType)
{
    const std::optional<StreamLayout> layout = streamLayout(text);
    if (!layout || !layout->length.found)
        return std::nullopt;
    const StreamLayout& l = *layout;
    const std::string lengthText = trimmed(valueText(text.substr(l.length.begin, l.length.end - l.length.begin), map));
    char* stop = nullptr;
    const long long length = std::strtoll(lengthText.c_str(), &stop, 10);
    if (stop == lengthText.c_str() || length < 0 || static_cast<size_t>(length) > text.size() - l.dataBegin)
        return std::nullopt;
    std::vector<std::string> filters;
    if (l.filter.found)
        filters = namesIn(valueText(text.substr(l.filter.begin, l.filter.end - l.filter.begin), map));
    if (!filters.empty() && filters.front() == "/ASCII85Decode")
        return std::nullopt;
    const std::string_view data(text.data() + l.dataBegin, static_cast<size_t>(length));
    bool high = false;
    for (const char c : data)
        high = high || static_cast<unsigned char>(c) >= 128;
    if (!high)
        return std::nullopt;

    OwnedBlock in;
    OwnedBlock out;
    if (FtMemWriteData(in.block, data.data(), static_cast<int32_t>(data.size())) != 0)
        return std::nullopt;
    FilterPropTD prop;
    prop.filterType = filterType;
    if (FtEncodeStreamCS(in.block, out.block, prop, 2) != 0)
        return std::nullopt;
    const std::string encoded(reinterpret_cast<const char*>(out.block.buffer), static_cast<size_t>(out.block.length));

    // The dictionary again, its entries edited from the last to the first
    // so that the ranges found stay valid.
    struct Edit {
        Range at;
        std::string with;
    };
    std::vector<Edit> edits;
    std::string filterValue = "[/ASCII85Decode";
    for (const std::string& f : filters)
        filterValue += " " + f;
    filterValue += "]";
    if (l.filter.found)
        edits.push_back({l.filter, filterValue});
    else
        edits.push_back({Range{l.dictionaryEnd, l.dictionaryEnd, true}, "/Filter /ASCII85Decode "});
    if (l.parms.found) {
        // Each parameter dictionary stays with its filter.
        const std::string parms = trimmed(valueText(text.substr(l.parms.begin, l.parms.end - l.parms.begin), map));
        edits.push_back({l.parms, !parms.empty() && parms.front() == '['
                                      ? "[null " + parms.substr(1)
                                      : "[null " + text.substr(l.parms.begin, l.parms.end - l.parms.begin) + "]"});
    }
    edits.push_back({l.length, std::to_string(encoded.size())});
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at.begin > b.at.begin; });
    std::string dictionary = text.substr(0, l.dataBegin);
    for (const Edit& e : edits)
        dictionary.replace(e.at.begin, e.at.end - e.at.begin, e.with);
    return dictionary + encoded + text.substr(l.dataBegin + static_cast<size_t>(length));
}

} // namespace

CRynPageImport_Encode::CRynPageImport_Encode(const char* fileName, const std::string& password)
    : CRynPageImport(fileName, password)
{
}

CRynPageImport_Encode::CRynPageImport_Encode(std::istream& in, const std::string& password)
    : CRynPageImport(in, password)
{
}

CRynPageImport_Encode::~CRynPageImport_Encode() = default;

int CRynPageImport_Encode::setStartObjNo(int first)
{
    CRynPageImport::setStartObjNo(first);
    // Readers decrypt a stream before they decode it: ASCII85 over cipher
    // text could not be read, so an encrypted output keeps its streams.
    if (encryptsOutput())
        return 0;
    for (auto& [key, text] : objectMap) {
        if (text.find("stream") == std::string::npos)
            continue;
        if (std::optional<std::string> encoded = encodedStream(text, objectMap, encodeFilterType))
            text = std::move(*encoded);
    }
    return 0;
}

} // namespace RynPageImportNS
