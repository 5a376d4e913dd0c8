#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <map>
#include <memory>

namespace RynEngine {

using namespace KwCommonNS;

class Area;

// The formatting context's map from an id to the area that carries it. An
// entry may hold no area (its area lies on no page).
//
// Every nested pass (static content, a repeated table header, the
// resolution of late texts) takes a copy of the context, maps included, so
// a copy must not cost the size of the map: a copy shares the entries made
// so far, frozen, and each map keeps its own later changes on top of them.
class RYNENGINE_API RyIdAreaMap : public KwRCObject {
    KW_DECLARE_TYPE(RyIdAreaMap, KwRCObject, 0x6FCB2D89u)

public:
    RyIdAreaMap();

    // The area of the id; null when there is no entry or it holds none.
    Area* get(KwName id) const;
    // Stores the area (counted) under the id, replacing an earlier one.
    void set(KwName id, Area* area);
    bool contains(KwName id) const { return find(id) != nullptr; }
    size_t size() const { return size_; }
    void clear();
    // A new map with the same entries; later changes to either map leave
    // the other as it is.
    KwPtr<RyIdAreaMap> copy() const;
    // Removes the id's entry only when it holds this very area.
    void removeIfHolds(KwName id, const Area* area);
    // How many frozen layers lie below the map's own changes (bounded).
    size_t layerDepth() const;

protected:
    ~RyIdAreaMap() override;

private:
    struct Entry {
        KwPtr<Area> area;
        bool removed = false;
    };
    using Entries = std::map<KwName, Entry>;
    struct Layer {
        Entries entries;
        std::shared_ptr<Layer> below;
        size_t depth = 1;
    };

    // The live entry of the id, or null (none, or removed).
    const Entry* find(KwName id) const;
    // Moves the map's own changes into the shared layers below.
    void freeze();
    void put(KwName id, Entry entry);

    Entries own_;
    std::shared_ptr<Layer> frozen_;
    size_t size_ = 0;
};

} // namespace RynEngine
