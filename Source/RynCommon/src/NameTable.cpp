/*
 * Keeps numbered texts in a vector whose index is the number, and finds numbers through a separate
 * map that exists only after buildMap. Lookups that miss in either direction fall back to 0, the
 * empty name.
 */
#include "NameTable.h"

#include <KwCommon/KwEmptyString.h>

namespace RynCommon {

NameTable::NameTable(const char16_t* const* texts, int32_t count)
{
    texts_.reserve(count);
    // Entry 0, the empty name, is the library's shared empty text.
    texts_.push_back(KwCommonNS::KwEmptyString::EMPTY_VALUE);
    // The loop starts at 1, so texts[0] is never read.
    for (int32_t i = 1; i < count; ++i)
        texts_.emplace_back(texts[i]);
}

void NameTable::buildMap()
{
    map_ = std::make_unique<std::map<UnicodeString, int32_t>>();
    // emplace keeps an existing key, so of two equal texts the lower number wins.
    for (int32_t i = 0; i < static_cast<int32_t>(texts_.size()); ++i)
        map_->emplace(texts_[i], i);
}

void NameTable::clearMap()
{
    if (map_)
        map_->clear();
}

const UnicodeString& NameTable::text(int32_t value) const
{
    if (value < 0 || value >= static_cast<int32_t>(texts_.size()))
        return texts_[0];
    return texts_[value];
}

int32_t NameTable::find(const UnicodeString& text) const
{
    if (!map_)
        return 0;
    auto it = map_->find(text);
    return it == map_->end() ? 0 : it->second;
}

} // namespace RynCommon
