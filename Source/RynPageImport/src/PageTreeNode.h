#pragma once

#include "FileInfo.h"
#include "ObjectBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace RynPageImportNS {

// A page box as written: x1, y1, x2, y2, corners never sorted.
using PageBox = std::array<float, 4>;

// What a page-tree node hands on to the nodes below it: the media box, the
// crop box and the rotation, each when one of its ancestors (or itself)
// gave it.
struct InheritedAttributes {
    PageBox mediaBox{};
    PageBox cropBox{};
    int32_t rotate = 0;
    bool hasMediaBox = false;
    bool hasCropBox = false;
    bool hasRotate = false;
};

// The boxes and rotation of one leaf page, its own or inherited from its
// ancestors. A page without a crop box has its media box as crop box; the
// bleed, trim and art boxes are never inherited and default to the crop
// box.
struct PageRecord {
    PageBox mediaBox{};
    PageBox cropBox{};
    PageBox bleedBox{};
    PageBox trimBox{};
    PageBox artBox{};
    int32_t rotate = 0;
};

// A node of the page tree: its /Type, /Kids, /Parent and /Resources, and
// its own box and rotation values.
class CPages : public CObj {
public:
    using CObj::CObj;
    // Reads the dictionary after its "<<" (an object of an object stream
    // from its header). False only when /Kids or /Count is present and
    // cannot be read.
    bool parse(CSourFile& reader) override;

    // Values for the nodes below this one (or the record of this page):
    // the node's own attributes over those of its ancestors.
    InheritedAttributes handOn(const InheritedAttributes& fromAncestors) const;
    PageRecord record(const InheritedAttributes& fromAncestors) const;

    std::vector<std::pair<int32_t, int32_t>> kids;
    std::string type;
    int32_t nodeCount = 0;
    ObjKey resourcesRef;
    std::vector<std::pair<int32_t, int32_t>> inlineResourceRefs;
    ObjKey parentRef;

private:
    // 0 media, 1 crop, 2 bleed, 3 trim, 4 art.
    std::array<PageBox, 5> boxes{};
    std::array<bool, 5> hasBox{};
    int32_t rotate = 0;
    bool hasRotate = false;
};

} // namespace RynPageImportNS
