#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <map>

namespace RynEngine {

using namespace KwCommonNS;

class Area;

// The formatting context's map from an id to the area that carries it. An
// entry may hold no area (its area lies on no page).
class RYNENGINE_API RyIdAreaMap : public KwRCObject {
    KW_DECLARE_TYPE(RyIdAreaMap, KwRCObject, 0x6FCB2D89u)

public:
    RyIdAreaMap();

    // The area of the id; null when there is no entry or it holds none.
    Area* get(KwName id) const;
    // Stores the area (counted) under the id, replacing an earlier one.
    void set(KwName id, Area* area);
    bool contains(KwName id) const { return map_.count(id) != 0; }
    size_t size() const { return map_.size(); }
    void clear();
    // A new map with the same entries.
    KwPtr<RyIdAreaMap> copy() const;
    // Removes the id's entry only when it holds this very area.
    void removeIfHolds(KwName id, const Area* area);

protected:
    ~RyIdAreaMap() override;

private:
    std::map<KwName, KwPtr<Area>> map_;
};

} // namespace RynEngine
