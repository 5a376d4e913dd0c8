#pragma once

#include "FileInfo.h"

#include <cstdint>
#include <string>

namespace RynPageImportNS {

class CSourFile;

// What the annotation walk and copy need to know of a dictionary before
// they go through it: the entries of its own level.
struct ElementInfo {
    std::string subtype;   // /Subtype
    std::string type;      // /Type
    std::string fieldType; // /FT
    int32_t fieldFlags = 0; // /Ff
    int32_t annotFlags = 0; // /F
    ObjKey parent;          // /Parent
};

// Reads the entries of the next dictionary from the reader's position
// (depth is the nesting already entered: 0 before its "<<", 1 after it)
// up to the ">>" that closes it, "stream" or "endobj"; the reader is then
// put back where it stood.
ElementInfo prescanElement(CSourFile& reader, int depth);

} // namespace RynPageImportNS
