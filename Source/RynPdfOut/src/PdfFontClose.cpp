// The font objects at document close: the resources in use are grouped by
// font name, resources of one font share the glyphs they use, the
// whole-font rule is applied, and each resource's dictionary is written as
// its own object.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

#include <map>

namespace {

constexpr int32_t kFontKind = 1600;

} // namespace

// The CIDs a subset's program holds. A whole program holds every glyph of
// the face; no set is written for it (a set must name every CID present).
void PdfCidSetBits(const FontEntry& record, std::string& bits)
{
    if (record.usedCodes.empty() || record.wholeFont)
        return;
    const size_t highest = record.usedCodes.rbegin()->first;
    bits.resize(highest / 8 + 1, '\0');
    for (const auto& [code, used] : record.usedCodes)
        bits[code / 8u] = static_cast<char>(bits[code / 8u] | (0x80 >> (code % 8u)));
}

bool PdfMergeGlyphUse(FontEntry& a, FontEntry& b)
{
    if (a.embedKind == 8 || b.embedKind == 8)
        return false;
    // Codes of different ranges (one-byte WinAnsi codes and glyph codes of
    // one TrueType font, or two Type 1 code ranges) name different glyphs.
    if (a.codeRange != b.codeRange)
        return false;
    // The codes, their characters and their widths are one map here, so the
    // maps of a record always agree in size.
    for (const auto& entry : a.usedCodes)
        b.usedCodes.insert(entry);
    a.usedCodes = b.usedCodes;
    a.notedGlyphs.clear();
    return true;
}

void C_Pdf::rememberDescendantFont(const PdfDescendantKey& key, const PdfDescendantRefs& refs)
{
    fonts().descendantFonts.emplace(key, refs);
}

PdfDescendantRefs C_Pdf::findDescendantFont(const PdfDescendantKey& key) const
{
    auto found = fonts().descendantFonts.find(key);
    return found == fonts().descendantFonts.end() ? PdfDescendantRefs {} : found->second;
}

PL_ERROR C_Pdf::writeFontObject(int32_t resource)
{
    const PdfObjRef ref = fonts().fontRefs[static_cast<size_t>(resource)];
    PdfWriterState save;
    beginObject(kFontKind, ref.number, save);
    const PL_ERROR e = writeFontDict(resource);
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

PL_ERROR C_Pdf::writeFontGroup(const std::vector<int32_t>& group)
{
    // A font a viewer draws new field text in goes in whole by itself; the
    // others of the group share their glyphs as usual.
    std::vector<int32_t> shared;
    shared.reserve(group.size());
    for (int32_t resource : group) {
        if (!fonts().fontEntries[static_cast<size_t>(resource)].regenerable)
            shared.push_back(resource);
    }
    const bool whole = groupEmbedsWhole(shared);
    if (!shared.empty()) {
        FontEntry& first = fonts().fontEntries[static_cast<size_t>(shared.front())];
        if (!whole && first.embedKind == 5) {
            for (size_t i = 1; i < shared.size(); ++i) {
                FontEntry& later = fonts().fontEntries[static_cast<size_t>(shared[i])];
                if (later.embedKind == 5)
                    PdfMergeGlyphUse(first, later);
            }
        }
    }
    for (int32_t resource : group) {
        FontEntry& record = fonts().fontEntries[static_cast<size_t>(resource)];
        record.wholeFont = whole || record.regenerable;
    }
    for (int32_t resource : group) {
        if (PL_ERROR e = writeFontObject(resource))
            return e;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::writeFontsAtClose()
{
    const size_t count = std::min(fonts().fontEntries.size(), fonts().fontRefs.size());
    std::map<std::string, std::vector<int32_t>> groups;
    for (size_t i = 0; i < count; ++i) {
        if (!fonts().fontEntries[i].selected)
            continue;
        // A font made current goes into the file also when no glyph of it
        // was shown (the font of an empty read-only field, which /DR
        // lists): where every font is embedded, one that would be once
        // used is embedded now.
        if (embedsEveryFont())
            markFontInUse(fonts().fontEntries[i]);
        groups[fonts().fontEntries[i].baseFont].push_back(static_cast<int32_t>(i));
    }
    if (PL_ERROR e = checkFontsEmbedded(groups))
        return e;
    std::map<std::string, int32_t> singles;
    for (const auto& [name, group] : groups) {
        if (group.size() >= 2) {
            if (PL_ERROR e = writeFontGroup(group))
                return e;
            continue;
        }
        const std::string partner
            = !name.empty() && name.front() == '@' ? name.substr(1) : "@" + name;
        if (auto held = singles.find(partner); held != singles.end()) {
            FontEntry& first = fonts().fontEntries[static_cast<size_t>(held->second)];
            FontEntry& second = fonts().fontEntries[static_cast<size_t>(group.front())];
            if (PdfMergeGlyphUse(first, second))
                first.verticalPair = second.verticalPair = true;
        }
        singles.emplace(name, group.front());
    }
    for (const auto& [name, resource] : singles) {
        if (PL_ERROR e = writeSingleFont(resource))
            return e;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::checkFontsEmbedded(const std::map<std::string, std::vector<int32_t>>& groups)
{
    if (!embedsEveryFont())
        return PL_OK;
    for (const auto& entry : groups) {
        for (int32_t resource : entry.second) {
            const FontEntry& record = fonts().fontEntries[static_cast<size_t>(resource)];
            if (record.embedKind == 5 || record.embedKind == 8)
                continue;
            if (PL_ERROR e = checkFontConformance(0, true, record.key.family))
                return e;
        }
    }
    return PL_OK;
}
