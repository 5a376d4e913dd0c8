#pragma once

// CPages: one node of the page tree, a /Pages or a /Page dictionary: its
// kids, its count and the inheritable /MediaBox, /CropBox and /Rotate.

#include "SourceObject.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace RynLinearizer {

inline constexpr uint32_t kKindKid = 0x1; // a reference read from a /Kids array

class CPages : public CObj {
public:
    using CObj::CObj;

    // Reads one node to its "endobj". The caller may preset the boxes and
    // rotate with their flags (what the ancestors give); keys met here
    // overwrite them. False for /Kids that is neither an array of
    // references closed by "]" nor a reference, and for an unreadable
    // /Count; LINERR_BAD_DATA when the data ends inside the node.
    bool parse(std::istream& in) override;

    std::vector<XrefKey> kids;
    std::string nodeType; // the first /Type read
    int32_t count = 0;
    float mediaBox[4] = {};
    float cropBox[4] = {};
    int32_t rotate = 0;
    bool mediaBoxFound = false;
    bool cropBoxFound = false;
    bool rotateFound = false;
};

// A rectangle value: an array of four numbers, or a reference to an object
// that holds one (a chain of references is followed a few steps). True
// when four numbers were read.
bool readRectangle(float (&rect)[4], std::istream& in, CSourFile* owner);

} // namespace RynLinearizer
