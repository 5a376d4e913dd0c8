#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace RynEngine {

class Area;
class FObject;

namespace Index {

using KwCommonNS::KwName;
using KwCommonNS::KwPtr;

// The objects of a run that carry an index key, with the first and last
// areas they produced; an index page-citation list takes its pages from
// them. An object is pending from its start until its end (an index range
// until the end that names it), and closed afterwards. Layout that is
// rolled back takes its areas out of the registry again.
//
// A value member of the formatting context: copies of the context carry
// their own copy. Objects without an index key never reach it.
class RYNENGINE_API IndexKeyRegistry {
public:
    struct Entry {
        KwName key;
        KwName indexClass;
        KwPtr<FObject> object;
        KwPtr<Area> first;
        KwPtr<Area> last;
    };

    // An object that starts (outside trial layout): recorded when it gives
    // an index key of its own.
    void registerObject(FObject* object);
    // An area that opens: pending objects without an area take it when it
    // is a page or lies in the main flow (not a line).
    void attachArea(Area* area);
    // An object that ends: its entry closes (an index range end closes its
    // range's start), the last area being the current area's last child
    // area, else the current area.
    void closeObject(FObject* object, Area* current);
    // An area that leaves the tree: pending entries that start there wait
    // for the next area, closed entries that start there go (their object
    // is laid out again), entries that end there are open again.
    void forgetArea(Area* area);

    bool hasPending() const { return !pending_.empty(); }
    const std::vector<Entry>& closedEntries() const { return closed_; }

private:
    struct Pending {
        KwPtr<FObject> object;
        KwPtr<Area> first;
    };
    void referTo(Area* area);
    void close(size_t pendingIndex, Area* current);

    std::vector<Pending> pending_;
    std::vector<Entry> closed_;
    // The objects in either list: an object laid out again from a restart
    // point is not registered twice.
    std::unordered_set<const FObject*> known_;
    // Numbers the ids given to indexed areas that have none of their own.
    int32_t nextAreaId_ = 0;
};

} // namespace Index

} // namespace RynEngine
