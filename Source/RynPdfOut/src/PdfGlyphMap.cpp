// The map from shown units to what they stand for.

#include "PdfTextRecords.h"

#include <algorithm>

namespace {

bool unitBefore(const PdfGlyphEntry& entry, char16_t unit)
{
    return entry.unit < unit;
}

} // namespace

// A binary search, which needs entries_ sorted by unit; assign and mergeFrom keep that order by
// inserting at the lower bound. The pointer leads into entries_ and may not outlast an insertion.
const PdfGlyphEntry* PdfGlyphMap::find(char16_t unit) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), unit, unitBefore);
    return it != entries_.end() && it->unit == unit ? &*it : nullptr;
}

char16_t PdfGlyphMap::standsFor(char16_t unit) const
{
    const PdfGlyphEntry* entry = find(unit);
    return entry ? entry->standsFor() : char16_t { 0 };
}

// A single character is kept in the entry itself. Other texts are appended to pool_ and found by
// offset and length; a text replaced later stays in the pool, so offsets of other entries remain
// valid.
void PdfGlyphMap::setSource(PdfGlyphEntry& entry, std::u16string_view source)
{
    entry.length = static_cast<uint32_t>(source.size());
    if (source.size() == 1) {
        entry.single = source[0];
        entry.offset = 0;
        return;
    }
    entry.single = 0;
    entry.offset = static_cast<uint32_t>(pool_.size());
    pool_.append(source);
}

void PdfGlyphMap::assign(char16_t unit, char16_t code, std::u16string_view source)
{
    auto it = std::lower_bound(entries_.begin(), entries_.end(), unit, unitBefore);
    if (it == entries_.end() || it->unit != unit) {
        it = entries_.insert(it, PdfGlyphEntry { unit, code, 0, 0, 0 });
    } else if (it->code == code && this->source(*it) == source) {
        // The same glyph standing for the same text again (the usual case).
        return;
    }
    it->code = code;
    setSource(*it, source);
}

void PdfGlyphMap::mergeFrom(const PdfGlyphMap& other)
{
    for (const PdfGlyphEntry& entry : other.entries_) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), entry.unit, unitBefore);
        if (it == entries_.end() || it->unit != entry.unit) {
            // Units already present keep their own meaning. The copied entry still holds an offset
            // into the pool of other, so setSource must store the text again here.
            it = entries_.insert(it, entry);
            setSource(*it, other.source(entry));
        }
    }
}
