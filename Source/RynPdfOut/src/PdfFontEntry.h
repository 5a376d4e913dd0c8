#pragma once

// One font resource of a document. The position of the entry in the
// document's font list is the font index ("/F%i"). The font writer gives the
// fields their meaning and adds those it needs; an entry owns all of them,
// but not the font service's font object, which the document's font table
// owns.

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using icu::UnicodeString;

// Names and encodings of a font.
struct FontNames {
    std::string baseName;
    std::vector<std::string> differences;
    std::string fontName;
    std::string familyName;
    std::string encoding;
    std::string cidOrdering;
    std::string cidRegistry;
};

// The face part of an entry.
struct FontFaces {
    int32_t faceIndex = 0;
    std::string faceName;
    std::string styleName;
    FontNames regular, vertical, fallback;
    std::map<uint16_t, uint16_t> glyphs;
    std::string subsetName;
};

struct FontEntry {
    int32_t type = 0;
    int32_t style = 0;
    std::string resourceName;
    std::string baseFont;
    std::string encodingName;
    FontFaces faces;
    std::map<uint16_t, uint16_t> widths;
    FontNames names;
    std::map<uint16_t, uint16_t> usedCodes;
    UnicodeString familyName;
    bool selected = false; // chosen with "Tf" at least once
};
