#pragma once

// The logical structure of a tagged document, kept from the first element
// to the close: elements with their kids, the parent tree that maps each
// page's marked content back to elements, the role map and the standard
// attribute sets. Elements are small records; texts stay empty unless the
// caller gave them.

#include <RynPdfOut/PdfStructureTypes.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A kid of an element: another element (kind 0: its object number), a
// marked-content sequence (kind 1: MCID and the page's object number) or
// an object such as an annotation (kind 2: its object number and page).
struct PdfStructKid {
    uint8_t kind = 0;
    int32_t value = 0; // object number, or the MCID
    int32_t page = 0; // page object number (kinds 1 and 2)
};

struct PdfStructElem {
    int32_t typeIndex = 0;
    std::string roleName; // written as /S
    int32_t parentRef = 0; // object number; 0 none
    std::vector<int32_t> attributes; // object numbers
    int32_t pageRef = 0;
    std::vector<PdfStructKid> kids;
    int32_t objectNumber = 0;
    icu::UnicodeString title, alt, expansion, actualText;
    std::string lang = "EN";
    bool ownContent = false;
    bool contentLast = true;
    bool ended = false;
    // A marked-content sequence of the element is open on the page.
    bool pieceOpen = false;
};

// One loaded attribute set: its class name, whether an element uses it,
// its reserved object, its kind (0 table, 1 list, 2 block-level, 3
// inline-level, 4 illustration), the values that identify it and the
// record it was loaded from.
struct PdfAttrClass {
    std::string name;
    bool used = false;
    int32_t objectNumber = 0;
    int32_t kind = 0;
    int32_t precision = 5;
    std::vector<float> key;
    icu::UnicodeString summary;
    PL_LayoutAttrBLSETD block {};
    PL_LayoutAttrILSETD inlineLevel {};
    PL_ListAttrTD list {};
    PL_TblAttrTD table {};
};

// A marked-content sequence open on the page: its element, what opened it
// and where its opening operator stands in the page's content. The
// opening is written again when the sequence moves into or out of a text
// object; an artifact keeps the entries of its property list for that.
struct PdfOpenPiece {
    enum Opening : uint8_t { kMarked, kArtifact, kPlainArtifact, kAspan, kReversedChars };
    uint32_t handle = 0;
    Opening opening = kMarked;
    int32_t mcid = -1;
    // The sequence continues one closed at a text-object boundary.
    bool continued = false;
    // The page-content bytes of the opening operator: [start, end) of the
    // buffer of object contentNumber, and the line length before it.
    int32_t contentNumber = 0;
    size_t start = 0, end = 0;
    int32_t lineLength = 0;
    int32_t artifactMask = 0, artifactType = 0, artifactAttached = 0;
    float artifactBBox[4] {};
};

struct PdfStructTree {
    // One entry per page and per annotation that asked for one: the
    // element object numbers of the page's MCIDs in order (or of the
    // annotation's element).
    std::vector<std::vector<int32_t>> parentTree;
    std::map<std::string, std::string> roleMap;
    std::vector<PdfAttrClass> attributes; // handle = position + 1
    std::vector<PdfStructElem> elements; // handle = position + 1
    std::map<int32_t, size_t> byObjectNumber;
    int32_t rootRef = 0;
    int32_t wrapperRef = 0;
    int32_t current = -1; // position of the current element
    int32_t minType = 3;
    int32_t mcidCounter = 0;
    // Elements whose marked content is open on the page, innermost last.
    std::vector<PdfOpenPiece> openPieces;
    // The parent-tree key of the open page; -1 before the first page.
    int32_t pageKey = -1;
};
