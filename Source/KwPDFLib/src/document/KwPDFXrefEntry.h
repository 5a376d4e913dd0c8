#pragma once

#include <cstdint>
#include <map>

namespace KwPDFNS {

// Where one object of a file is: for an object in use the position of its
// "n g obj" with its generation; for a free entry offset 0; for an object
// kept in an object stream offset -1, the object stream's number as
// generation and the object's index within it.
struct KwPDFXrefEntry {
    int64_t offset = 0;
    int32_t generation = 0;
    int32_t index = -1;

    bool inObjectStream() const { return offset == -1; }
};

// Object number to entry. Insertion never replaces: sections are read
// newest first, so the newest entry of an object wins (after a rebuild, the
// first definition in the file).
using KwPDFXrefMap = std::map<int32_t, KwPDFXrefEntry>;

} // namespace KwPDFNS
