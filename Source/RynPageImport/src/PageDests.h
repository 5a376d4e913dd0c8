#pragma once

#include <cstdint>
#include <string>
#include <tuple>

namespace RynPageImportNS {

// The holder of a link destination: the link annotation (with the index
// of its dictionary inside an /Annots array written in the page, else 0)
// or the action object that holds a GoTo action. Ordered by the element
// index, then number and generation; the origin bits are carried.
struct DestKey {
    int32_t element = 0;
    int32_t objNum = 0;
    int32_t genNum = 0;
    int32_t flags = 0;
    bool operator<(const DestKey& o) const
    {
        return std::tie(element, objNum, genNum) < std::tie(o.element, o.objNum, o.genNum);
    }
};

// What the import knows of one destination: its target page in the source
// (1-based, 0 for none), fit type 1 to 8 and numbers, or the name it is
// given by (a string of the name tree, or a name of the catalog's /Dests
// dictionary), and the object number reserved for it in the output.
struct DestRecord {
    std::string destName;
    bool nameObject = false;
    int32_t fitType = 2;
    float param[4] = {0, 0, 0, 0};
    int32_t pageNo = 0;
    int32_t reservedNum = 0;
    int32_t reservedGen = 0;
};

// The value a /XYZ destination holds for "null".
constexpr float kDestNull = 3.4028235e38f;

} // namespace RynPageImportNS
