#pragma once

// The embedding decisions a document keeps per face and text kind, and the
// descendant fonts that composite fonts share.

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

// A face as the embedding decisions know it. TrueType-like files (types 5,
// 6 and 9) are named by their family, all others by their PostScript name.
struct FontEmbedKey {
    int32_t fileType = 0;
    int32_t textKind = 0;
    icu::UnicodeString family; // file types 5, 6 and 9
    std::string postScriptName; // other file types
    int32_t weight = 0;
    uint8_t italic = 0;

    bool operator<(const FontEmbedKey& other) const
    {
        if (fileType != other.fileType)
            return fileType < other.fileType;
        if (textKind != other.textKind)
            return textKind < other.textKind;
        if (fileType == 5 || fileType == 6 || fileType == 9) {
            if (const int8_t c = family.compare(other.family))
                return c < 0;
        } else if (const int c = postScriptName.compare(other.postScriptName)) {
            return c < 0;
        }
        return std::tie(weight, italic) < std::tie(other.weight, other.italic);
    }
};

// An embedding kind with the permission flags (without 0x20) that led to
// it; inAdvance marks a face of a listed family that may not be embedded.
struct FontEmbedDecision {
    int32_t kind = 0;
    uint32_t flags = 0;
    bool inAdvance = false;
};

// The decisions of the faces that are embedded (positive) and of those that
// are not.
struct FontEmbedDecisions {
    std::map<FontEmbedKey, FontEmbedDecision> entries;
    bool positive = false;
};

// A descendant CIDFont as composite fonts share it: its CIDSet bits, its
// /BaseFont and its /Subtype.
struct PdfDescendantKey {
    std::string cidSet;
    std::string baseFont;
    std::string subtype;
    bool operator<(const PdfDescendantKey& other) const
    {
        return std::tie(cidSet, baseFont, subtype)
            < std::tie(other.cidSet, other.baseFont, other.subtype);
    }
};

// The CIDFont object and the ToUnicode object of a descendant.
struct PdfDescendantRefs {
    int32_t cidFont = 0, cidFontGeneration = 0;
    int32_t toUnicode = 0, toUnicodeGeneration = 0;
};
