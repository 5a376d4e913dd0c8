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
#include <variant>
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

// Text and Stamp: the icon or stamp name.
struct PdfIconAnnotRec {
    std::string name;
};

struct PdfLineAnnotRec {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PF_ColorTD interior;
    int32_t startEnding = 0, endEnding = 0;
    At_BorderTD border; // kept, not written
};

// Square and Circle.
struct PdfShapeAnnotRec {
    PF_ColorTD interior;
    PF_RectangleTD rectDiff;
    int32_t effectStyle = 0;
    float effectIntensity = 0;
};

// StrikeOut, Highlight, Underline and Squiggly: eight numbers per
// quadrilateral, as the caller gave its points 1 to 4.
struct PdfTextMarkupRec {
    std::vector<float> quads;
};

// Ink: the paths of (x, y) points and the number of the appearance form
// that draws them (0: none yet).
struct PdfInkAnnotRec {
    std::vector<std::vector<float>> paths;
    int32_t appearance = 0;
};

// PolyLine and Polygon; the interior colour is always RGB.
struct PdfPolyAnnotRec {
    std::vector<float> vertices;
    int32_t startEnding = 0, endEnding = 0; // PolyLine
    At_BorderTD border;
    PF_ColorTD interior;
    int32_t effectStyle = 0; // Polygon
    float effectIntensity = 0;
};

struct PdfCaretAnnotRec {
    PF_RectangleTD rectDiff;
    int32_t symbol = 0;
};

struct PdfFileAttachRec {
    UnicodeString file;
    std::string creationDate, modDate; // PDF dates; empty when not valid
    std::string icon;
};

struct PdfSoundAnnotRec {
    int32_t source = 0;
    UnicodeString file;
    int32_t compression = 0;
    float rate = 0;
    int32_t channels = 0, bits = 0, encoding = 0, reserved = 0;
    std::string samples;
    std::string icon;
};

struct PdfMovieAnnotRec {
    UnicodeString file;
    float aspectWidth = 0, aspectHeight = 0;
    int32_t rotation = 0;
    bool poster = false, showControls = false;
    int32_t mode = 0;
    bool synchronous = false;
    float start = 0, duration = 0, rate = 0, volume = 0;
    float scaleSecond = 0, scaleFirst = 0;
    bool play = false, activation = false;
};

// FreeText: the text style and the alignment of its lines (0 left,
// 1 centre, 2 right).
struct PdfFreeTextRec {
    PF_FontTD style;
    int32_t alignment = 0;
};

// The data of an entry's type; monostate until its setter ran (and for
// the types a document's version lacks).
using PdfAnnotTypeData = std::variant<std::monostate, PdfIconAnnotRec, PdfLineAnnotRec,
    PdfShapeAnnotRec, PdfTextMarkupRec, PdfInkAnnotRec, PdfPolyAnnotRec, PdfCaretAnnotRec,
    PdfFileAttachRec, PdfSoundAnnotRec, PdfMovieAnnotRec, PdfFreeTextRec>;

// A generated appearance form: its box, matrix, content and the type of
// the annotation it draws.
struct PdfAppearanceRec {
    PF_RectangleTD box;
    CmTD matrix;
    std::string content;
    int32_t type = 0;
};

// A file path in the form of a PDF file specification.
std::string PdfToPdfPath(const UnicodeString& path);

// Appearance text: x as the writer's reals are written (precision 0: six
// decimals; else "0" within the precision's tolerance, trailing zeros and
// point removed), a blank after it when asked.
void PdfFormatReal(std::string& out, float x, int32_t precision, bool blank = true);
// A colour operator of an appearance in the colour's own space: "g"/"G"
// with one component, "k"/"K" with four, else "rg"/"RG" with three (also
// for no colour: black); stroke picks the upper-case operator. A blank
// follows.
void PdfAppendColorOp(std::string& out, const PF_ColorTD& color, bool stroke, int32_t precision);
// Six numbers and "c", four numbers and "re", each with a line feed.
void PdfAppendCurve(std::string& out, const float (&v)[6], int32_t precision);
void PdfAppendRect(std::string& out, float x, float y, float w, float h, int32_t precision);

// One annotation of a page.
struct PdfAnnotEntry {
    int32_t type = 0;
    PdfWidgetRec common;
    PdfMarkupRec markup;
    // What the page's /Annots lists for the entry: the annotation and, where
    // written, its pop-up; filled while the entry is written.
    std::vector<PdfObjRef> refs;
    // The type's own data: a Link's target, a Popup's record, or the
    // record of the other types.
    PdfLinkRec link;
    PdfPopupRec popup;
    PdfAnnotTypeData data;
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
