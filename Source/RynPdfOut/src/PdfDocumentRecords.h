#pragma once

// Plain records of the document core: page boxes, viewer settings, the
// document information and encryption data, the cross-reference entries and
// the text state. Every record owns its members; what each writer stores in
// the fields is that writer's business, the initial values are fixed here.

#include "PdfActionRecords.h"
#include "PdfDestination.h"
#include "PdfValueRecords.h"

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using icu::UnicodeString;

struct PF_RectangleTD {
    int32_t precision = 5;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct CmTD {
    int32_t precision = 5;
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The boxes of a page or page-tree node, in numbered slots.
struct PdfPageBoxes {
    enum Slot {
        kBase = 0, // reference box of the offsets
        kMediaBox = 1,
        kCropBox = 2,
        kCropFromBleed = 3,
        kCropFromOffsets = 4,
        kBleedBox = 5,
        kBleedFromOffsets = 6,
        kBleedFromArt = 7,
        kBleedFourth = 8,
        kArtBox = 9,
        kTrimBox = 10,
    };
    static constexpr int kSlots = 13;
    std::array<PF_RectangleTD, kSlots> slots;

    PF_RectangleTD& operator[](Slot slot) { return slots[slot]; }
    const PF_RectangleTD& operator[](Slot slot) const { return slots[slot]; }
    // Every box, base included, becomes [0 0 width height].
    void setAll(float width, float height, int32_t precision);
};

// Whether all four coordinates lie within the box's tolerance of 0.
bool PdfIsZeroBox(const PF_RectangleTD& box);
// Whether each coordinate pair lies within the tolerance of the first box.
bool PdfBoxesEqual(const PF_RectangleTD& a, const PF_RectangleTD& b);

// Page layout, page mode, viewer preferences and the open action. The seven
// viewer preferences follow layout and mode, in the order of PL_ViewPrefTD.
struct PdfViewerSettings {
    enum Setting { kPageLayout = 0, kPageMode = 1, kPreferences = 2 };
    static constexpr int kPreferenceCount = 7;
    std::array<int32_t, 9> settings{};
    PF_DestTD openAction; // fits the page by default
    UnicodeString openActionName;
    int32_t openActionHandle = 0;
};

// The document information (Info dictionary) data.
struct PdfInfoRecord {
    UnicodeString author;
    std::string creationDate;
    std::string modDate;
    UnicodeString creator;
    UnicodeString title;
    UnicodeString subject;
    UnicodeString keywords;
    std::string trapped = "False"; // written as a name
    std::string infoExtra;
    UnicodeString producer;
    bool trappedSet = false; // the caller chose the trapped value
    std::string xmpDate; // the modification date in XMP form, for the XMP packet
};

// The label of the pages from one page index on.
struct PdfPageLabel {
    int32_t page = 0; // 0-based
    int32_t style = 0; // PL_PageLabelE
    UnicodeString prefix;
    int32_t start = 1;
};

// Piece information of a form: application name, private data key and
// value, last-modified date.
struct PdfPieceInfoRec {
    std::string application;
    std::string key;
    std::string value;
    std::string lastModified;
};

// The encryption data; the writer of the encryption dictionary gives each
// field its key.
struct PdfEncryptRecord {
    bool flag1 = false;
    bool flag2 = true;
    std::string ownerKey; // O
    std::string ownerKeyExt; // OE
    std::string userKey; // U
    std::string userKeyExt; // UE
    std::string keyData;
    int32_t permissions = -4; // P
    std::string permsData; // Perms
    std::string keyData2;
    int32_t revision = 0; // R
    int32_t cipherVersion = 1; // V
    int32_t keyBits = 0; // Length
    int32_t handler = 0; // 0: the standard security handler
    int32_t extra = 0;
    uint8_t extraByte1 = 0;
    uint8_t extraByte2 = 0;
    std::string extraText1;
    std::string extraText2;
    bool extraFlag = false;
};

// One cross-reference entry. Offsets are 64-bit; the cross-reference
// writers refuse files whose offsets outgrow their section.
struct PdfXrefEntry {
    int64_t offset = 0;
    int32_t generation = 0;
    int32_t type = 0;
};

// Cross-reference entries and what the trailer refers to.
struct PdfObjectTable {
    std::vector<PdfXrefEntry> xref;
    PdfInfoRecord info;
    PdfObjRef infoRef;
    std::string fileId;
    PdfEncryptRecord encrypt;
    PdfObjRef encryptRef;
    bool flag1 = true, flag2 = true, flag3 = true;
    PdfObjRef rootRef;
    std::array<int32_t, 6> counters{};
};

// Text state of a content context.
struct PdfTextState {
    PF_FontTD font;
    int32_t value1 = 0, value2 = 0;
    std::vector<int32_t> list;
    CmTD textMatrix; // identity
    int32_t renderMode = 0; // Tr
    float horizontalScaling = 100; // Tz
    float rise = 0; // Ts
    float leading = 0; // TL
    float charSpacing = 0; // Tc
    float wordSpacing = 0; // Tw
    int32_t value3 = 0;
};
