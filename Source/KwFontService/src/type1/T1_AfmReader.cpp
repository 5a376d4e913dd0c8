/*
 * Turns the text of an Adobe font metrics file into a T1_AfmMetrics. readAfm splits a line into
 * key and trimmed value, looks the key up in a static table and runs the handler found there. The
 * handlers share an AfmParseState, whose section field holds the Start and End lines to their
 * nesting order. A handler that answers false ends the read with the line's number and key. After
 * the last line, or at StartCharMetrics for a header read, the leading and widths are derived from
 * the stored values.
 */
#include "T1_AfmReader.h"

#include "../KwFontServiceLimits.h"
#include "../FS_NormalizedName.h"
#include "T1_GlyphTables.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <string_view>

namespace KwFontService_NS {

namespace {

// The handlers move from AFM_TOP to AFM_CHAR_METRICS and back, and from AFM_TOP through
// AFM_KERN_DATA to AFM_KERN_PAIRS and back the same way; a Start or End line met in another
// section fails the read.
enum AfmSection { AFM_TOP = 0, AFM_CHAR_METRICS = 1, AFM_KERN_DATA = 2, AFM_KERN_PAIRS = 3 };

struct AfmParseState {
    T1_AfmMetrics& m;
    int32_t section = AFM_TOP;
    // Lines read in the current block: C and CH lines count here, then KPX lines after
    // StartKernPairs has set it back to 0.
    int32_t count = 0;
    int32_t announced = 0; // StartCharMetrics count
    bool charMetricsStarted = false;
    bool kernPairsStarted = false;
    // The first glyph of the last kerning pair and its value: pairs come
    // sorted by their first glyph, so most lines name it again.
    std::string kernLeft {};
    // 0 when kernLeft is not in the glyph list, so a miss is remembered too and its further pairs
    // are dropped without a lookup.
    int32_t kernLeftValue = 0;
};

constexpr const char* kAfmDelimiters = " \t\r\n";

bool afmIsDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first character at or after p that is not a delimiter (stop if none).
const char* afmSkipDelimiters(const char* p, const char* stop)
{
    while (p < stop && afmIsDelimiter(*p))
        ++p;
    return p;
}

// The first delimiter at or after p (stop if none).
const char* afmSkipToken(const char* p, const char* stop)
{
    while (p < stop && !afmIsDelimiter(*p))
        ++p;
    return p;
}

// strtol clamped to the int32 range, so that damaged numbers cannot
// overflow.
int32_t afmClampedLong(const char* text, char** end, int base)
{
    errno = 0;
    const long long v = std::strtoll(text, end, base);
    // A number too long even for 64 bits comes back from strtoll as its largest or smallest value,
    // so these tests catch it as well: 99999999999 gives 2147483647.
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t afmInt(const std::string& value)
{
    return afmClampedLong(value.c_str(), nullptr, 10);
}

float afmFloat(const std::string& value)
{
    return static_cast<float>(std::atof(value.c_str()));
}

UnicodeString afmText(const std::string& value)
{
    return UnicodeString(value.c_str(), static_cast<int32_t>(value.size()), "");
}

// The values are gathered in a local array and copied only when exactly four tokens were found, so
// a failing line leaves the earlier box as it was. A fifth token is refused before it could be
// written past the array.
bool afmFontBBox(const std::string& value, AfmParseState& s)
{
    float box[4];
    int n = 0;
    size_t i = 0;
    while (i < value.size()) {
        i = value.find_first_not_of(kAfmDelimiters, i);
        if (i == std::string::npos)
            break;
        const size_t end = value.find_first_of(kAfmDelimiters, i);
        if (n == 4)
            return false;
        box[n++] = afmFloat(value.substr(i, end == std::string::npos ? end : end - i));
        i = end == std::string::npos ? value.size() : end;
    }
    if (n != 4)
        return false;
    std::memcpy(s.m.fontBBox, box, sizeof box);
    return true;
}

const char* afmSkipSpace(const char* p)
{
    while (*p && afmIsDelimiter(*p))
        ++p;
    return p;
}

// The fields after the code of a C or CH line: WX, WY, N and B are read,
// every other field is skipped; text before the first ";" is ignored.
bool afmCharMetricLine(const char* rest, int32_t code, AfmParseState& s)
{
    // A line beyond the announced count fails here, which keeps charMetrics within the room
    // reserved and the limit checked by StartCharMetrics.
    if (s.section != AFM_CHAR_METRICS || s.count >= s.announced)
        return false;
    s.m.charMetrics.emplace_back();
    Type1CharMetric& r = s.m.charMetrics.back();
    ++s.count;
    r.code = code;
    // For "C 65 ; WX 722 ; N A ;" rest begins at " ; WX", so the loop starts with WX and then
    // takes N. A line without a semicolon keeps its record with the code alone.
    const char* p = std::strchr(rest, ';');
    if (!p)
        return true;
    ++p;
    while (*(p = afmSkipSpace(p))) {
        const char* end = p;
        while (*end && !afmIsDelimiter(*end))
            ++end;
        const std::string_view field(p, static_cast<size_t>(end - p));
        auto is = [&](std::string_view key) { return key.starts_with(field); };
        // Where the search for the next semicolon starts. The number fields move it behind what
        // they read; a skipped field such as L leaves it at the end of its key.
        char* after = const_cast<char*>(end);
        if (is("WX")) {
            r.advanceX = afmClampedLong(end, &after, 10);
        } else if (is("WY")) {
            r.advanceY = afmClampedLong(end, &after, 10);
        } else if (is("N")) {
            const char* w = afmSkipSpace(end);
            if (!*w)
                return true;
            const char* we = w;
            while (*we && !afmIsDelimiter(*we))
                ++we;
            r.name.assign(w, static_cast<size_t>(we - w));
            after = const_cast<char*>(we);
        } else if (is("B")) {
            // Each number starts where the previous one ended; when one is missing, strtoll does
            // not move on, and that value and the following ones are 0.
            for (int k = 0; k < 4; ++k)
                r.bbox[k] = afmClampedLong(after, &after, 10);
        }
        p = std::strchr(after, ';');
        if (!p)
            break;
        ++p;
    }
    return true;
}

bool afmC(const std::string& value, AfmParseState& s)
{
    char* end = nullptr;
    const int32_t code = afmClampedLong(value.c_str(), &end, 10);
    // The cast keeps the low 16 bits as a signed number, so 65535 becomes -1, the code of a glyph
    // outside the encoding.
    return afmCharMetricLine(end, static_cast<int16_t>(code), s);
}

bool afmCH(const std::string& value, AfmParseState& s)
{
    const char* p = value.c_str();
    if (*p == '<')
        ++p;
    char* end = nullptr;
    const int32_t code = afmClampedLong(p, &end, 16);
    if (*end == '>')
        ++end;
    return afmCharMetricLine(end, static_cast<int16_t>(code), s);
}

bool afmKPX(const std::string& value, AfmParseState& s)
{
    // Read in place, a character at a time: a font has thousands of these
    // lines.
    const char* const text = value.c_str();
    const char* const stop = text + value.size();
    const char* const l0 = afmSkipDelimiters(text, stop);
    const char* const l1 = afmSkipToken(l0, stop);
    const char* const r0 = afmSkipDelimiters(l1, stop);
    const char* const r1 = afmSkipToken(r0, stop);
    // Counted before the checks, so kernPairCount ends up as the number of KPX lines, including
    // those whose pair is not stored.
    ++s.count;
    if (l0 == stop || r0 == stop)
        return true;
    const std::string_view left(l0, static_cast<size_t>(l1 - l0));
    const std::string_view right(r0, static_cast<size_t>(r1 - r0));
    // For "A y -20" r1 stands at the space before -20. A line that ends after the second name
    // gives an amount of 0.
    const int32_t amount = r1 == stop ? 0 : afmClampedLong(r1, nullptr, 10);
    // The glyph list is built by the first pair read: a header read for the
    // catalog, which meets none, does without it.
    initGlyphTables();
    const auto& names = glyphTables()->glyphNameToUnicode;
    if (left != s.kernLeft) {
        const auto a = names.find(left);
        s.kernLeft.assign(left);
        s.kernLeftValue = a == names.end() ? 0 : a->second;
    }
    if (!s.kernLeftValue)
        return true;
    const auto b = names.find(right);
    // A pair seen twice keeps its first amount, because emplace does not overwrite; this also
    // holds for different names with the same Unicode values.
    if (b != names.end() && b->second)
        s.m.kernPairs.emplace(std::make_pair(s.kernLeftValue, b->second), amount);
    return true;
}

using AfmHandler = bool (*)(const std::string&, AfmParseState&);

// Built on the first call and only read afterwards. The less<> comparator lets find take a
// string_view, so no string is made for the lookup. Entries that just answer true store nothing,
// which has the same effect as leaving the key out.
const std::map<std::string, AfmHandler, std::less<>>& afmKeyTable()
{
    static const std::map<std::string, AfmHandler, std::less<>> table = {
        { "FontName", [](const std::string& v, AfmParseState& s) { s.m.fontName = afmText(v); return true; } },
        { "FullName", [](const std::string& v, AfmParseState& s) { s.m.fullName = afmText(v); return true; } },
        { "FamilyName", [](const std::string& v, AfmParseState& s) { s.m.familyName = afmText(v); return true; } },
        { "Copyright", [](const std::string& v, AfmParseState& s) { s.m.copyright = afmText(v); return true; } },
        { "Weight",
            [](const std::string& v, AfmParseState& s) {
                s.m.weightName = afmText(v);
                s.m.weightClass = weightFromName(s.m.weightName);
                return true;
            } },
        { "ItalicAngle", [](const std::string& v, AfmParseState& s) { s.m.italicAngle = afmFloat(v); return true; } },
        { "IsFixedPitch",
            [](const std::string& v, AfmParseState& s) {
                std::string lower(v);
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                s.m.fixedPitch = lower.find("true") != std::string::npos;
                return true;
            } },
        { "XHeight", [](const std::string& v, AfmParseState& s) { s.m.xHeight = afmFloat(v) / 1000; return true; } },
        { "UnderlinePosition", [](const std::string&, AfmParseState&) { return true; } },
        { "UnderlineThickness", [](const std::string&, AfmParseState&) { return true; } },
        { "CapHeight", [](const std::string&, AfmParseState&) { return true; } },
        { "Ascender", [](const std::string&, AfmParseState&) { return true; } },
        { "Descender", [](const std::string&, AfmParseState&) { return true; } },
        { "StdHW", [](const std::string&, AfmParseState&) { return true; } },
        { "StdVW", [](const std::string&, AfmParseState&) { return true; } },
        { "EncodingScheme", [](const std::string& v, AfmParseState& s) { s.m.encodingScheme = v; return true; } },
        { "FontBBox", afmFontBBox },
        { "MetricsSet", [](const std::string& v, AfmParseState& s) { s.m.metricsSet = afmInt(v); return true; } },
        { "StartCharMetrics",
            [](const std::string& v, AfmParseState& s) {
                s.announced = afmInt(v);
                s.count = 0;
                if (s.section != AFM_TOP || s.announced <= 0 || s.charMetricsStarted
                    || s.announced > FS_Limits::kMaxType1MetricsGlyphs)
                    return false;
                s.charMetricsStarted = true;
                // Reserved only after the count passed the limit, so a damaged number cannot ask
                // for huge storage.
                s.m.charMetrics.reserve(static_cast<size_t>(s.announced));
                s.section = AFM_CHAR_METRICS;
                return true;
            } },
        { "C", afmC },
        { "CH", afmCH },
        { "EndCharMetrics",
            [](const std::string&, AfmParseState& s) {
                if (s.section != AFM_CHAR_METRICS)
                    return false;
                s.announced = s.count;
                s.section = AFM_TOP;
                return true;
            } },
        { "StartKernData",
            [](const std::string&, AfmParseState& s) {
                if (s.section != AFM_TOP)
                    return false;
                s.section = AFM_KERN_DATA;
                return true;
            } },
        { "StartKernPairs",
            [](const std::string& v, AfmParseState& s) {
                s.m.kernPairCount = afmInt(v);
                s.count = 0;
                if (s.section != AFM_KERN_DATA || s.m.kernPairCount < 0 || s.kernPairsStarted)
                    return false;
                s.kernPairsStarted = true;
                s.section = AFM_KERN_PAIRS;
                return true;
            } },
        { "KPX", afmKPX },
        { "EndKernPairs",
            [](const std::string&, AfmParseState& s) {
                if (s.section != AFM_KERN_PAIRS)
                    return false;
                // Replaces the announced number by the lines read; the two may differ without
                // failing the read, unlike too many character lines.
                s.m.kernPairCount = s.count;
                s.section = AFM_KERN_DATA;
                return true;
            } },
        { "EndKernData",
            [](const std::string&, AfmParseState& s) {
                if (s.section != AFM_KERN_DATA)
                    return false;
                s.section = AFM_TOP;
                return true;
            } },
    };
    return table;
}

// metrics should come freshly constructed: character records are appended and maxWidth is only
// raised, so values left from another read would mix in.
bool readAfm(std::istream& in, T1_AfmMetrics& metrics, T1_AfmFailure& failure, bool headerOnly)
{
    const auto& table = afmKeyTable();
    AfmParseState s { metrics };
    int32_t lineNumber = 0;
    std::string line;
    // Kept across lines, so that its storage is reused.
    std::string value;
    while (std::getline(in, line)) {
        ++lineNumber;
        const char* const text = line.data();
        const char* const stop = text + line.size();
        const char* const k0 = afmSkipDelimiters(text, stop);
        if (k0 == stop)
            continue;
        const char* const k1 = afmSkipToken(k0, stop);
        const std::string_view key(k0, static_cast<size_t>(k1 - k0));
        // The length rule covers keys that are not in the table too. The reported key is cut to 64
        // characters because it could be as long as the line.
        if (line.size() > FS_Limits::kMaxType1MetricsLineBytes) {
            failure = { lineNumber, std::string(key.substr(0, 64)) };
            return false;
        }
        const auto h = table.find(key);
        if (h == table.end())
            continue;
        value.clear();
        const char* const v0 = afmSkipDelimiters(k1, stop);
        if (v0 != stop) {
            const char* v1 = stop;
            // Needs no bound: the character at v0 is not a delimiter, so v1 stops behind it at the
            // latest. This also removes the carriage return of a CRLF line.
            while (afmIsDelimiter(v1[-1]))
                --v1;
            value.assign(v0, v1);
        }
        if (!h->second(value, s)) {
            failure = { lineNumber, std::string(key) };
            return false;
        }
        if (headerOnly && s.section == AFM_CHAR_METRICS) {
            // Nothing of the records is kept, not even the room reserved
            // for them.
            std::vector<Type1CharMetric>().swap(metrics.charMetrics);
            break;
        }
    }
    // Records announced but never read are not kept: they have no name and
    // no width.
    const float height = metrics.fontBBox[3] - metrics.fontBBox[1];
    // A box from -218 to 898 is 1116 high and gives a leading of 116; a height below 1000, as
    // without a FontBBox line, gives 0.
    metrics.internalLeading = height >= 1000 ? height - 1000 : 0;
    double sum = 0;
    for (const Type1CharMetric& r : metrics.charMetrics) {
        sum += r.advanceX;
        if (static_cast<float>(r.advanceX) > metrics.maxWidth)
            metrics.maxWidth = static_cast<float>(r.advanceX);
    }
    // Every record counts, also one without a WX field, whose width is 0. Widths 250 and 750 give
    // 500; without records the average keeps its initial 0.
    if (!metrics.charMetrics.empty())
        metrics.averageWidth = static_cast<float>(sum / static_cast<double>(metrics.charMetrics.size()));
    return true;
}

} // namespace

bool readT1Afm(std::istream& in, T1_AfmMetrics& metrics, T1_AfmFailure& failure)
{
    return readAfm(in, metrics, failure, false);
}

bool readT1AfmHeader(std::istream& in, T1_AfmMetrics& metrics, T1_AfmFailure& failure)
{
    return readAfm(in, metrics, failure, true);
}

} // namespace KwFontService_NS
