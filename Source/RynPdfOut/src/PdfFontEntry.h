#pragma once

// One PDF font resource of a document: its font record. The record at
// position n of the document's record table (C_Pdf::fontEntries) belongs
// to resource n, whose object reference is C_Pdf::fontRefs[n]: records and
// resources are made together, one for one. The record owns all its
// fields, but not the font service's face, which the document's face
// cache owns (the record keeps its key).

#include <RynPdfData/PdfCmap.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using icu::UnicodeString;

// CIDSystemInfo of a CID font.
struct PdfCIDSystemInfo {
    std::string registry;
    std::string ordering;
    int32_t supplement = 0;
};

// The /Encoding of a simple font: a name, or a base encoding with a
// differences array (its text as written). For a composite font the name
// is its CMap's.
struct PdfEncodingRec {
    std::string name;
    std::string baseEncoding;
    std::string differences;
};

// One entry of a CID font's /W array: a range (first, last, width) when last
// is not 0, else first followed by a list of widths.
struct PdfCIDWidthEntry {
    uint16_t first = 0;
    uint16_t last = 0;
    std::vector<int32_t> widths;
};

// A stream that goes with a font (program, ToUnicode map, CIDSet): absent
// while its length is 0. The lengths 1 to 3 and the subtype are written
// when set; the filter codes are applied to the data in order.
struct PdfFontStream {
    int32_t length = 0;
    int32_t length1 = 0, length2 = 0, length3 = 0;
    std::string subtype;
    std::vector<int32_t> filters;
    std::string decodeParms;
    std::string data;
};

// An object written once and referred to by others; number 0 until then.
struct PdfWrittenRef {
    int32_t number = 0;
    int32_t generation = 0;
};

// The face of a record: family, italic flag (2 or 0) and weight, ordered
// by family, then weight, then italic flag.
struct PdfFontKey {
    UnicodeString family;
    int32_t italic = 0;
    int32_t weight = 0;

    bool operator<(const PdfFontKey& other) const
    {
        if (int8_t c = family.compare(other.family))
            return c < 0;
        if (weight != other.weight)
            return weight < other.weight;
        return italic < other.italic;
    }
};

// FontDescriptor values, in thousandths of an em.
struct PdfFontDescriptorValues {
    std::string type = "FontDescriptor";
    int32_t ascent = 0;
    int32_t capHeight = 0;
    int32_t descent = 0;
    uint32_t flags = 0;
    float bbox[4] = { 0, 0, 0, 0 };
    std::string fontName;
    int32_t italicAngle = 0;
    int32_t stemV = 0;
    int32_t avgWidth = 0;
    int32_t maxWidth = 0;
    int32_t defaultWidth = 0; // copy of the font's default width
    int32_t bbox2[4] = { 0, 0, 0, 0 }; // at size 1000, whole numbers
    int32_t typoAscender = 880;
    int32_t typoDescender = -120;
    // Written with the dictionaries at document close.
    PdfFontStream fontFile, fontFile2, fontFile3;
    std::map<uint8_t, std::string> charSet; // glyph names by code
    std::string cidSet; // bits of the CIDs used, code 0 the highest bit
    int32_t leading = 0, stemH = 0, xHeight = 0;
    PdfWrittenRef objectRef;
};

// The descendant CIDFont of a composite font.
struct PdfCidFontPart {
    std::string type;
    std::string subtype; // "CIDFontType0" or "CIDFontType2"
    std::string baseFont;
    PdfCIDSystemInfo systemInfo;
    int32_t dw = 0;
    PdfFontDescriptorValues descriptor;
    PdfWrittenRef descriptorRef;
    std::vector<PdfCIDWidthEntry> w, w2;
    int32_t dw2[2] = { 0, 0 };
    PdfFontStream cidToGidMap;
};

// A set of 16-bit codes as bits, grown on demand (8 KB at most).
class PdfCodeSet {
public:
    bool has(uint16_t code) const
    {
        const size_t word = code >> 6u;
        return word < bits_.size() && ((bits_[word] >> (code & 63u)) & 1u) != 0;
    }
    void add(uint16_t code)
    {
        const size_t word = code >> 6u;
        if (word >= bits_.size())
            bits_.resize(word + 1, 0);
        bits_[word] |= uint64_t { 1 } << (code & 63u);
    }
    void clear() { bits_.clear(); }

private:
    std::vector<uint64_t> bits_;
};

// Ordering bits of a composite font's character collection.
enum PdfOrderingBit : uint32_t {
    kPdfOrderingJapan1 = 1,
    kPdfOrderingGB1 = 2,
    kPdfOrderingCNS1 = 4,
    kPdfOrderingKorea1 = 8,
};

struct FontEntry {
    int32_t resourceNumber = 0;
    uint32_t orderingBits = 0;
    std::string type;
    std::string subtype; // "Type1", "TrueType" or "Type0"
    std::string baseFont; // unescaped; "@" first for a vertical variant
    PdfEncodingRec encoding;
    PdfFontDescriptorValues descriptor;
    PdfCidFontPart cidFont;
    PR_CmapTD cmap {}; // of a composite font
    int32_t embedKind = 0; // 0 until the embedding decision sets it
    int32_t defaultWidth = 0;
    // Unicode value to (code, width) and code to (Unicode value, width) of
    // the characters measured and recorded; Type 1 byte codes to the first
    // Unicode value seen for them.
    std::map<char16_t, std::pair<uint16_t, int32_t>> widthCache;
    std::map<uint16_t, std::pair<char16_t, int32_t>> usedCodes;
    std::map<uint8_t, char16_t> codeToUnicode;
    // The codes shown in a composite font under a predefined Unicode CMap:
    // each is its own character, whatever CID and width it has.
    std::set<char16_t> cmapCodes;
    // The text of codes shown with a character map or as glyph indices,
    // when it is not the one unit recorded in usedCodes (a ligature, or a
    // character outside the basic plane).
    std::map<uint16_t, std::u16string> unicodeStrings;
    // Every width measured for this record, by Unicode value (bit 16: a
    // vertical measurement), with whether the glyph was missing: later
    // queries of characters that are not recorded above cost no
    // font-service call either. Only looked up, never walked: hashed.
    std::unordered_map<uint32_t, std::pair<int32_t, bool>> measured;
    // Glyph codes shown as glyph indices whose notes are complete: the
    // glyph's width is measured, usedCodes holds the code with its
    // character (not 0) and unicodeStrings holds its text. Showing such a
    // glyph again changes none of them, so it skips the look-ups. Whatever
    // replaces or removes an entry of usedCodes clears the set.
    PdfCodeSet notedGlyphs;
    bool selected = false; // made current at least once ("used")
    PdfFontKey key;
    uint8_t codeRange = 0;
    bool vertical = false;
    // The vertical and horizontal variants of one font share their glyphs
    // (and so their CIDFont) in the file.
    bool verticalPair = false;
    // Vertical centring metrics in thousandths of the em: ascent, minus the
    // internal leading above, descent, minus the internal leading below
    // (read from the face the first time upright text needs them).
    float centring[4] = { 0, 0, 0, 0 };
    bool centringKnown = false;
    int32_t languageType = 1;
    int32_t textKind = 0;
    UnicodeString manufacturer, copyright, licenseDescription; // PDF/A only
    bool symbolMode = false; // made in the symbol-font mode
    uint32_t permissionFlags = 0;
    bool wholeFont = false; // the whole font program, not a subset
    // The default appearance font of a field whose value a user may change
    // where every font is embedded: a viewer draws the new value in it, so
    // its whole program goes into the file, not the glyphs written so far.
    bool regenerable = false;
    // An Identity font embedded because it would otherwise go without its
    // program: glyphs of its text that stand for a character with a
    // WinAnsi code go out as one-byte codes of its simple variant instead.
    bool portable = false;
    std::string resourceName; // an explicit resource name, else empty
    int8_t symbolClass = -1; // of the face (0, 1, 2); -1 not asked yet
    // Made at document close: /FirstChar, /LastChar and /Widths of a simple
    // font, and the ToUnicode map.
    uint8_t firstChar = 0, lastChar = 0;
    std::vector<int32_t> widths;
    PdfFontStream toUnicode;

    // Whether glyph-index text is shown with the glyphs as codes: not in a
    // simple Type 1 font (its one-byte codes) nor in a composite font of
    // CFF outlines (the glyphs' CIDs).
    bool codesAreGlyphs() const
    {
        return subtype != "Type1" && !(subtype == "Type0" && cidFont.subtype == "CIDFontType0");
    }
};
