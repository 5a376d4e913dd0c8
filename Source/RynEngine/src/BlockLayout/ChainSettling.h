#pragma once

#include "BlockLayout/NormalAreaWalker.h"

#include <KwCommon/KwObject.h>

#include <unordered_map>
#include <vector>

namespace RynEngine {

class Area;

// While a flow settles the after edges of a chain of nested areas innermost
// first (the parts left on a page by a split, or those of a continuation),
// each step would otherwise repeat the work of the steps before it: every
// area refinished again with all the areas inside it, every after edge
// looking forward over all the open areas around it and back over all the
// closed ones inside it. Nothing in the chain changes between the steps but
// the area being settled, so a scope on this thread keeps what the earlier
// steps found, for the one flow reference area it was opened for.
class ChainSettling {
public:
    explicit ChainSettling(const Area* flow);
    ~ChainSettling();
    ChainSettling(const ChainSettling&) = delete;
    ChainSettling& operator=(const ChainSettling&) = delete;

    // Whether a scope is open on this thread (cheap: ask this before
    // finding a container).
    static bool active();
    // The scope open for edges in this container, or null.
    static ChainSettling* forContainer(const Area* container);
    // Counts a resolution of block-progression spaces in the open scope;
    // answers its number (0 without a scope).
    static unsigned countResolution();

    // Areas refinished (with everything inside them) during the scope: an
    // area refinishing its children passes over them.
    void noteRefinished(Area* area);
    static bool wasRefinished(const Area* area);

    // Whether the stops after the after edge of an area, up to the end of
    // the container, let its space go as trailing space: found once per
    // edge, then known.
    bool knownTrailing(const Area* area, bool& result) const;
    void noteTrailing(const std::vector<const Area*>& areas, bool result);
    std::vector<const Area*>& scratch() { return scratch_; }

    // The last run of trailing after edges settled: from its innermost edge
    // to the edge that asked (which kept its own space to the caller), and
    // the number of the resolution that settled it. Only the resolution
    // right after it may build on it.
    NormalAreaWalker runStart;
    NormalAreaWalker runLast;
    unsigned runResolution = 0;

private:
    const Area* flow_;
    ChainSettling* outer_;
    // Held so that no area freed meanwhile lends its address to another.
    std::unordered_map<const Area*, KwPtr<Area>> refinished_;
    std::unordered_map<const Area*, bool> trailing_;
    std::vector<const Area*> scratch_;
    unsigned resolutions_ = 0;
};

} // namespace RynEngine
