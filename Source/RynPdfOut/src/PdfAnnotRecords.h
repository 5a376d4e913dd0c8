#pragma once

// Annotation entries: what the annotation calls collect for one annotation
// until its page (or, for a page kept open, the document) is closed and
// the entry is written.

#include "PdfActionRecords.h"
#include "PdfDestination.h"
#include "PdfDocumentRecords.h"
#include "PdfValueRecords.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <vector>

using icu::UnicodeString;

// The entries every annotation dictionary starts with.
struct PdfWidgetRec {
    PF_RectangleTD rect;
    PF_ColorTD color; // kind 0: none, -100: RGB
    At_BorderTD border;
    UnicodeString contents;
    uint32_t flags = 0;
    int32_t highlight = 0;
    std::string date; // PDF date of the common data, empty without
    PdfWidgetRec() { border.width = 1; }
};

// Markup entries and the pop-up of a markup annotation.
struct PdfMarkupRec {
    PF_RectangleTD popupRect;
    uint8_t popupOpen = 0;
    PdfObjRef parent;
    uint8_t hasPopup = 0;
    UnicodeString title;
    UnicodeString subject;
    float opacity = 1;
    uint32_t flags = 0; // bit 0: the opacity was given
};

// A named-link target: where sources of its name go.
struct PdfLinkTarget {
    UnicodeString name;
    PF_DestTD dest;
    uint32_t action = 0;
    int32_t form = 0; // 2: the action by handle, else the destination
};

// Kinds of link and their roles.
enum PdfLinkKind : int32_t {
    kPdfLinkNone = 0,
    kPdfLinkNamed = 1,
    kPdfLinkLocalPlain = 2,
    kPdfLinkLocalName = 3,
    kPdfLinkLocalDest = 4,
    kPdfLinkRemotePlain = 5,
    kPdfLinkRemoteName = 6,
    kPdfLinkRemoteDest = 7,
    kPdfLinkLaunch = 8,
    kPdfLinkUri = 9,
    kPdfLinkAction = 10,
};
enum PdfLinkRole : int32_t { kPdfLinkSource = 1, kPdfLinkTargetDefinition = 2 };

// The target of a Link entry.
struct PdfLinkRec {
    int32_t kind = kPdfLinkNone;
    int32_t role = 0;
    UnicodeString sourceName;
    PdfLinkTarget target;
    UnicodeString localName;
    PF_DestTD localDest;
    UnicodeString text; // launch file or URI
    int32_t textNewWindow = 0;
    UnicodeString remoteFile;
    int32_t remoteNewWindow = 0;
    UnicodeString remoteName;
    PF_DestTD remoteDest;
    uint32_t action = 0;
};

// The data of a Popup entry.
struct PdfPopupRec {
    PF_RectangleTD rect;
    uint8_t open = 0;
};

// One annotation of a page.
struct PdfAnnotEntry {
    int32_t type = 0;
    PdfWidgetRec common;
    PdfMarkupRec markup;
    // What the page's /Annots lists for the entry: the annotation and, where
    // written, its pop-up; filled while the entry is written.
    std::vector<PdfObjRef> refs;
    // The type's own data: a Link's target or a Popup's record; the other
    // types keep none until they are written.
    PdfLinkRec link;
    PdfPopupRec popup;
    uint8_t noMarkup = 0;
    int32_t objectNumber = 0;
    int32_t structParent = -1; // parent-tree key in tagged mode
};

// A link source whose target was not defined when it was written.
struct PdfPendingLink {
    int32_t page = 0; // 1-based
    int32_t objectNumber = 0;
    UnicodeString name;
    PdfWidgetRec common;
    bool resolved = false;
};
