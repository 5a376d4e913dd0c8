#pragma once

// Records of the content layer: the graphics-state levels of a content
// stream, the resources its operators used, and the content context that
// ties them to the stream being written (a page's, a form's, a pattern's or
// an appearance's).

#include "PdfActionRecords.h"
#include "PdfAnnotRecords.h"
#include "PdfDocumentRecords.h"
#include "PdfFontState.h"
#include "PdfTableRecords.h"
#include "PdfTextRecords.h"
#include "PdfValueRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Bits of PdfGraphicsState::flags.
enum PdfGraphicsFlag : uint32_t {
    kPdfGsWritingMatrices = 0x20, // the queued matrices are being written
    kPdfGsWritingRun = 0x40, // the pending text run is being written
};

// One "q" level of a content stream: what the stream holds at that level,
// so that operators are written only when a value changes.
struct PdfGraphicsState {
    uint32_t flags = 0;
    CmTD matrix; // concatenated with "cm"
    CmTD textMatrix;
    PF_ColorTD fillColor {5, kPdfColorGray, 0, 0, 0, 0};
    PF_ColorTD strokeColor {5, kPdfColorGray, 0, 0, 0, 0};
    float horizontalScaling = 100; // as written with "Tz"
    float wantedHorizontalScaling = 100; // as last asked for
    float lineWidth = 1;
    PdfFloatVec dash;
    int32_t fillColorSpace = kPdfColorGray;
    int32_t strokeColorSpace = kPdfColorGray;
    int32_t extGState = 0; // n of the "GS<n>" last selected; 0 none
    int32_t cmCount = 0; // matrices concatenated at this level
    int32_t fillPattern = 0; // handle of the pattern last selected; 0 none
    int32_t strokePattern = 0;
    PdfFontState font; // font request, selection and writing mode
    PdfTextParams text; // the other text-state values, wanted and written
};

// What an imitated bold changes around a show operator, to be put back.
struct PdfBoldSaved {
    PF_ColorTD strokeColor;
    int32_t strokeColorSpace = kPdfColorGray;
    int32_t renderMode = 0;
    float lineWidth = 1;
    PdfFloatVec dash;
};

// An ExtGState resource: the parameters whose flag bit is set, and the
// object its dictionary is written to.
struct PdfExtGState {
    int32_t precision = 5;
    uint32_t flags = 0;
    int32_t blendMode = 0;
    float strokeAlpha = 1; // CA
    float fillAlpha = 1; // ca
    bool alphaIsShape = false;
    bool textKnockout = false;
    bool strokeOverprint = false;
    bool fillOverprint = false;
    int32_t overprintMode = 0;
    int32_t renderingIntent = 1;
    float flatness = 0;
    float smoothness = 0;
    bool strokeAdjustment = false;
    // With kPdfGsSoftMask: the group object whose drawing masks what
    // follows (0: no mask), by its luminosity or by its coverage (alpha).
    int32_t softMaskGroup = 0;
    bool softMaskLuminosity = true;
    int32_t objectNumber = 0;
};

// The flag of PdfExtGState::flags beyond the caller's twelve: a soft mask.
constexpr uint32_t kPdfGsSoftMask = 0x1000;

// The name of a rendering intent (1 to 5), as "ri" and ExtGState write it;
// null for other values.
const char* PdfRenderingIntentName(int32_t intent);

// Matrices of six numbers a b c d e f, in the order of "cm".
// out = second x first: second applied after first (a new "cm" request is
// second when it is accumulated into the current matrix).
void PdfMatrixConcat(const CmTD& first, const CmTD& second, CmTD& out);
// p = p x q for two n x n matrices in row order, summed in single precision.
void PdfMatrixMultiplyInPlace(float* p, const float* q, int n);
// Whether a, b, c, d and e all lie within the tolerance of the record's
// precision of 0 (f is not examined): such a matrix is left unused.
bool PdfMatrixIsUnset(const CmTD& m);
// Whether the six numbers are equal, exactly.
bool PdfMatrixEquals(const CmTD& a, const CmTD& b);

// The component count of a colour kind: 3 RGB, CalRGB, Lab; 1 gray,
// Separation, CalGray; 4 CMYK; iccCount for ICCBased; 0 otherwise.
int PdfColorKindComponents(int32_t kind, int iccCount);
// PDF/X modes 1, 2 and 4, which refuse RGB and calibrated colour.
bool PdfIsStrictPdfXMode(int32_t mode);
// The colour class of an image colour type that the PDF/A image check judges.
int PdfImageColorClass(int32_t colorType);

// An image or form XObject a stream paints.
struct PdfXObjectUse {
    int32_t number = 0;
    PdfObjRef ref;
};

// A tiling pattern as a stream knows it: its object, whether it takes a
// colour of its own, and whether the stream selected it.
struct PdfOwnPattern {
    PdfObjRef ref;
    bool uncoloured = false;
    bool used = false;
};

// Bits of PdfStreamResources::procSets.
enum PdfProcSet : uint32_t {
    kPdfProcPDF = 1,
    kPdfProcText = 2,
    kPdfProcImageB = 4,
    kPdfProcImageC = 8,
    kPdfProcImageI = 16,
};

// What the operators of one content stream used, in the order of its
// resource dictionary.
struct PdfStreamResources {
    uint32_t procSets = 0;
    std::vector<int32_t> fonts; // font indexes, in first-use order
    std::vector<std::string> fontNames; // beside fonts: an explicit name, or empty
    std::map<PdfImageKey, PdfXObjectUse> images;
    std::map<int32_t, PdfObjRef> forms;
    std::vector<int32_t> colorSpaces;
    int32_t defaultColorSpaces[3] = {0, 0, 0}; // DefaultGray, DefaultRGB, DefaultCMYK
    std::vector<PdfExtGState> extGStates;
    std::vector<int32_t> patterns;
    std::map<int32_t, PdfOwnPattern> ownPatterns;
    std::vector<int32_t> shadings;
};

// States of a content stream.
enum PdfContentState : int32_t {
    kPdfContentPage = 0, // no object open
    kPdfContentText = 1, // inside "BT" ... "ET"
    kPdfContentPath = 2, // a path is being built
    kPdfContentImage = 3, // inside "BI" ... "EI"
};

// One recorded path segment: an operator code of the path class and the
// numbers it uses, in its operand order.
struct PdfPathSegment {
    int32_t code = 0;
    float v[6] = {1, 0, 0, 1, 0, 0};
};

// One content stream being written.
struct PdfContentContext {
    int32_t state = kPdfContentPage;
    std::vector<PdfGraphicsState> states; // the last is current
    PdfStreamResources resources;
    std::vector<PdfPathSegment> path; // recorded until painted or clipped
    PdfPieceInfoRec pieceInfo; // written by forms only
    // A form drawn in the top-down coordinates of the stream it was begun
    // in: its points are converted as that stream's are.
    bool keepsTopDown = false;

    PdfGraphicsState* current() { return states.empty() ? nullptr : &states.back(); }
};

// The /Annots array of a page written at document close, and the
// annotations begun on that page after it was closed.
struct PdfDeferredAnnots {
    int32_t arrayNumber = 0;
    std::vector<PdfObjRef> refs;
    std::vector<PdfAnnotEntry> entries;
};

// An article bead: a rectangle on a page, linked in its thread's ring.
struct PdfBead {
    int32_t pageIndex = 0;
    PF_RectangleTD rect;
    int32_t number = 0;
    int32_t previous = 0;
    int32_t next = 0;
};

// The /B array of a page: its object and the beads on the page.
struct PdfBeadArray {
    int32_t number = 0;
    std::vector<PdfObjRef> beads;
};

// An article thread: its information dictionary, its beads in reading
// order and its object.
struct PdfThreadRec {
    PdfInfoRecord info;
    std::vector<PdfBead> beads;
    PdfObjRef ref;
};
