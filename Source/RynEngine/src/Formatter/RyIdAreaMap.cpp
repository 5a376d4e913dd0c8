/*
 * Keeps the map from ids to areas as a private top map over a chain of frozen layers that copies
 * share. Look-ups go from the top down and stop at the first entry for the id. Changes go through
 * put into the top map, and copy freezes that map into the chain before handing the chain on.
 */
#include "Formatter/RyIdAreaMap.h"

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine {

namespace {

// Layers deeper than this are merged into one: look-ups stay short.
constexpr size_t kMaxLayerDepth = 8;

} // namespace

RyIdAreaMap::RyIdAreaMap() = default;

RyIdAreaMap::~RyIdAreaMap() = default;

const RyIdAreaMap::Entry* RyIdAreaMap::find(KwName id) const
{
    // A removal mark ends the search here; going on would bring back the older entry it hides.
    if (auto it = own_.find(id); it != own_.end())
        return it->second.removed ? nullptr : &it->second;
    for (const Layer* layer = frozen_.get(); layer; layer = layer->below.get())
        if (auto it = layer->entries.find(id); it != layer->entries.end())
            return it->second.removed ? nullptr : &it->second;
    return nullptr;
}

Area* RyIdAreaMap::get(KwName id) const
{
    const Entry* entry = find(id);
    return entry ? entry->area.get() : nullptr;
}

void RyIdAreaMap::put(KwName id, Entry entry)
{
    const bool had = find(id) != nullptr;
    const bool removed = entry.removed;
    // With no layers below there is nothing to hide, so the entry is simply erased instead of
    // marked.
    if (removed && !frozen_) {
        own_.erase(id);
    } else {
        own_[id] = std::move(entry);
    }
    // The size changes only when the id appears or disappears; replacing an entry or removing an
    // absent one leaves it alone.
    if (had != !removed)
        size_ = had ? size_ - 1 : size_ + 1;
}

void RyIdAreaMap::set(KwName id, Area* area)
{
    put(id, Entry { KwPtr<Area>(area), false });
}

void RyIdAreaMap::removeIfHolds(KwName id, const Area* area)
{
    const Entry* entry = find(id);
    if (entry && entry->area.get() == area)
        put(id, Entry { KwPtr<Area>(), true });
}

void RyIdAreaMap::clear()
{
    // Only this map's hold on the layers is dropped; copies sharing them keep their entries.
    own_.clear();
    frozen_.reset();
    size_ = 0;
}

size_t RyIdAreaMap::layerDepth() const
{
    return frozen_ ? frozen_->depth : 0;
}

void RyIdAreaMap::freeze()
{
    if (own_.empty())
        return;
    if (frozen_ && frozen_.use_count() == 1) {
        // No other map shares the layer below: the changes go into it.
        Entries& below = frozen_->entries;
        // A removal mark can go only when no layer lies beneath. Otherwise it must stay to hide an
        // entry further down.
        const bool bottom = !frozen_->below;
        for (auto& [id, entry] : own_) {
            if (entry.removed && bottom)
                below.erase(id);
            else
                below[id] = std::move(entry);
        }
        own_.clear();
        return;
    }
    auto layer = std::make_shared<Layer>();
    layer->entries = std::move(own_);
    own_.clear();
    layer->below = std::move(frozen_);
    layer->depth = layer->below ? layer->below->depth + 1 : 1;
    if (layer->depth > kMaxLayerDepth) {
        // One layer with the live entries of them all.
        auto merged = std::make_shared<Layer>();
        // Layers are walked from newest to oldest and emplace keeps what is already there, so the
        // newest entry for an id wins. Removal marks are dropped only afterwards, since they must
        // first block the older entries.
        for (const Layer* l = layer.get(); l; l = l->below.get())
            for (const auto& [id, entry] : l->entries)
                merged->entries.emplace(id, entry);
        for (auto it = merged->entries.begin(); it != merged->entries.end();)
            it = it->second.removed ? merged->entries.erase(it) : std::next(it);
        layer = std::move(merged);
    }
    frozen_ = std::move(layer);
}

KwPtr<RyIdAreaMap> RyIdAreaMap::copy() const
{
    // Freezing changes only how the entries are held, not what they are.
    const_cast<RyIdAreaMap*>(this)->freeze();
    KwPtr<RyIdAreaMap> c = makeKw<RyIdAreaMap>();
    c->frozen_ = frozen_;
    c->size_ = size_;
    return c;
}

} // namespace RynEngine
