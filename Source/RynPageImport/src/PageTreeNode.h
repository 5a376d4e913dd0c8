#pragma once

#include "ObjectBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace RynPageImportNS {

// A node of the page tree as the page list needs it: its /Type and, for an
// inner node, its /Kids.
class CPages : public CObj {
public:
    using CObj::CObj;
    // Reads the dictionary after its "<<".
    bool parse(CSourFile& reader) override;

    std::string type;
    std::vector<std::pair<int32_t, int32_t>> kids;
};

} // namespace RynPageImportNS
