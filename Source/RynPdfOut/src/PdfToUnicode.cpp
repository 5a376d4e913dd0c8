// ToUnicode CMaps: grouping of the used codes into runs and the CMap text.

#include "PdfToUnicode.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kBlock = 100; // entries per bfchar or bfrange block

// One used code and its text: one unit, or a string of any other length.
struct CodeText {
    uint16_t code = 0;
    char16_t unit = 0;
    const std::u16string* text = nullptr; // null: the one unit above

    bool oneUnit() const { return text == nullptr; }
};

// A run of consecutive entries of the code list.
struct Run {
    size_t first = 0;
    size_t last = 0; // inclusive
};

void appendHex(std::string& out, uint32_t value, int minDigits, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[8];
    int n = 0;
    do {
        buffer[n++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0 && n < 8);
    while (n < minDigits)
        buffer[n++] = '0';
    while (n > 0)
        out += buffer[--n];
}

void appendCode(std::string& out, uint16_t code, bool twoDigits)
{
    out += '<';
    appendHex(out, code, twoDigits ? 2 : 4, true);
    out += '>';
}

void appendDecimal(std::string& out, uint32_t value)
{
    char buffer[12];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out += buffer[--n];
}

void appendHeader(std::string& out, uint32_t resource)
{
    out += "/CIDInit /ProcSet findresource begin 12 dict begin begincmap \n";
    out += "/CIDSystemInfo <</Registry (F";
    appendDecimal(out, resource);
    out += "+0) /Ordering (F";
    appendDecimal(out, resource);
    out += ") /Supplement 0>> def\n";
    out += "/CMapName /F";
    appendDecimal(out, resource);
    out += "+0 def\n";
    out += "/CMapType 2 def\n";
}

// Whether entry b continues a run that ends with entry a.
bool continues(const CodeText& a, const CodeText& b)
{
    if (a.oneUnit() != b.oneUnit() || b.code != static_cast<uint16_t>(a.code + 1) || (b.code & 0xFF) == 0)
        return false;
    return !a.oneUnit() || b.unit == static_cast<char16_t>(a.unit + 1);
}

void appendUnits(std::string& out, const CodeText& entry)
{
    if (entry.oneUnit()) {
        appendHex(out, entry.unit, 4, false);
        return;
    }
    for (char16_t unit : *entry.text)
        appendHex(out, unit, 4, false);
}

// Groups codes (ascending) into single entries and ranges and appends the
// CMap; multi selects the entry syntax of strings of any length.
void writeCMap(const std::vector<CodeText>& codes, bool twoDigits, bool multi, uint32_t resource,
    std::string& out)
{
    if (codes.empty())
        return;
    std::vector<Run> singles, ranges;
    Run run { 0, 0 };
    for (size_t i = 1; i <= codes.size(); ++i) {
        if (i < codes.size() && continues(codes[i - 1], codes[i])) {
            run.last = i;
            continue;
        }
        (run.first == run.last ? singles : ranges).push_back(run);
        run = Run { i, i };
    }

    appendHeader(out, resource);
    // Both lists hold codes in ascending order, so the code space runs from
    // the smaller first code to the larger last code.
    uint16_t low = 0xFFFF, high = 0;
    for (const std::vector<Run>* list : { &singles, &ranges }) {
        if (list->empty())
            continue;
        low = std::min(low, codes[list->front().first].code);
        high = std::max(high, codes[list->back().last].code);
    }
    out += "1 begincodespacerange ";
    appendCode(out, low, twoDigits);
    out += ' ';
    appendCode(out, high, twoDigits);
    out += "  endcodespacerange\n";

    for (size_t done = 0; done < singles.size();) {
        const size_t count = std::min(kBlock, singles.size() - done);
        appendDecimal(out, static_cast<uint32_t>(count));
        out += " beginbfchar\n";
        for (size_t k = done; k < done + count; ++k) {
            const CodeText& entry = codes[singles[k].first];
            appendCode(out, entry.code, twoDigits);
            if (multi) {
                out += " < ";
                appendUnits(out, entry);
                out += " >\n";
            } else {
                out += " <";
                appendHex(out, entry.unit, 4, true);
                out += ">\n";
            }
        }
        out += "endbfchar\n";
        done += count;
    }

    for (size_t done = 0; done < ranges.size();) {
        const size_t count = std::min(kBlock, ranges.size() - done);
        appendDecimal(out, static_cast<uint32_t>(count));
        out += " beginbfrange\n";
        for (size_t k = done; k < done + count; ++k) {
            const CodeText& first = codes[ranges[k].first];
            const CodeText& last = codes[ranges[k].last];
            appendCode(out, first.code, twoDigits);
            out += ' ';
            appendCode(out, last.code, twoDigits);
            if (!multi) {
                out += " <";
                appendHex(out, first.unit, 4, true);
                out += ">\n";
                continue;
            }
            out += " [";
            if (first.oneUnit()) {
                // One destination: the units of the run, counted on from
                // the first code's.
                for (uint32_t n = 0; n <= static_cast<uint32_t>(last.code - first.code); ++n) {
                    out += " <";
                    appendHex(out, static_cast<char16_t>(first.unit + n), 4, true);
                    out += '>';
                }
            } else {
                for (size_t i = ranges[k].first; i <= ranges[k].last; ++i) {
                    out += " <";
                    appendUnits(out, codes[i]);
                    out += '>';
                }
            }
            out += " ]\n";
        }
        out += "endbfrange\n";
        done += count;
    }
    out += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

} // namespace

void PdfBuildToUnicode(const FontEntry& record, uint32_t resource, std::string& out)
{
    std::vector<CodeText> codes;
    if (!record.cmapCodes.empty()) {
        // The codes of the text are characters, not the CIDs kept for the
        // widths.
        codes.reserve(record.cmapCodes.size());
        for (const char16_t ch : record.cmapCodes)
            codes.push_back(CodeText { ch, ch, nullptr });
        writeCMap(codes, false, false, resource, out);
        return;
    }
    codes.reserve(record.usedCodes.size());
    for (const auto& [code, used] : record.usedCodes)
        codes.push_back(CodeText { code, used.first, nullptr });
    writeCMap(codes, record.subtype == "Type1", false, resource, out);
}

void PdfBuildToUnicodeMulti(FontEntry& record, uint32_t resource, std::string& out)
{
    std::vector<CodeText> codes;
    codes.reserve(record.usedCodes.size());
    for (auto it = record.usedCodes.begin(); it != record.usedCodes.end();) {
        const uint16_t code = it->first;
        auto text = record.unicodeStrings.find(code);
        if (text != record.unicodeStrings.end()) {
            if (text->second.size() == 1)
                codes.push_back(CodeText { code, text->second[0], nullptr });
            else
                codes.push_back(CodeText { code, 0, &text->second });
        } else if (it->second.first != 0) {
            codes.push_back(CodeText { code, it->second.first, nullptr });
        } else {
            // No text: the code leaves the map and, with usedCodes, the
            // CIDSet.
            it = record.usedCodes.erase(it);
            record.notedGlyphs.clear();
            continue;
        }
        ++it;
    }
    writeCMap(codes, record.subtype == "Type1", true, resource, out);
}
