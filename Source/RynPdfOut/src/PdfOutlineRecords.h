#pragma once

// The outline (bookmarks): the requests the interface queues in call order
// and the items of the tree built from them when the document closes.

#include "PdfDestination.h"
#include "PdfValueRecords.h"

#include <unicode/unistr.h>

#include <cstdint>

using icu::UnicodeString;

// Request kinds: which call queued a request and which replay step it
// takes.
enum PdfOutlineKind : int32_t {
    kOutlineLevel = 0, // open a level
    kOutlineItem = 2, // add an item
    kOutlineClose = 3, // close a level
    kOutlineLevelLocal = 4,
    kOutlineItemLocal = 5,
    kOutlineLevelRemote = 6,
    kOutlineItemRemote = 7,
};

// File actions of the remote variants: 2 launches the file, 3 opens it as
// a URI, any other value goes to a place in it.
constexpr int32_t kOutlineLaunch = 2;
constexpr int32_t kOutlineUri = 3;

struct PdfOutlineRequest {
    bool hasDest = false;
    PF_DestTD dest;
    UnicodeString file;
    int32_t newWindow = 0;
    UnicodeString title;
    PF_ColorTD color;
    int32_t style = 0;
    UnicodeString destName;
    bool open = false;
    int32_t kind = kOutlineLevel;
    int32_t fileAction = 0;
};

// One node of the outline stack (the root at index 0). References of 0 are
// absent.
struct PdfOutlineItem {
    UnicodeString title;
    PF_ColorTD color;
    int32_t style = 0;
    bool hasDest = false;
    PF_DestTD dest;
    int32_t destRef = 0;
    UnicodeString destName;
    UnicodeString file;
    int32_t newWindow = 0;
    int32_t parentIndex = 0;
    int32_t parentRef = 0, prevRef = 0, nextRef = 0, firstRef = 0, lastRef = 0;
    int32_t count = 0;
    int32_t level = 0;
    int32_t ownRef = 0;
    bool open = false;
    int32_t index = 0;
    int32_t kind = kOutlineLevel;
    int32_t fileAction = 0;
};
