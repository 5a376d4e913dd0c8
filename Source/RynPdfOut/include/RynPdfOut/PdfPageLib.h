#pragma once

// Pages of the PDF writer: the page tree, the page boxes and page settings,
// and the operator codes through which drawing reaches a content stream.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// Content-stream operators. Codes come in groups of 100; the group is the
// operator's class (1 general graphics state and colour, 2 text, 3 special
// graphics state and painting of shadings and XObjects, 4 path
// construction, 5 path painting, 6 clipping, 7 inline image data).
enum PL_OperatorE : int32_t {
    PL_Op_d = 0,
    PL_Op_gs = 1,
    PL_Op_i = 2,
    PL_Op_j = 3,
    PL_Op_J = 4,
    PL_Op_M = 5,
    PL_Op_ri = 6,
    PL_Op_w = 7,
    PL_Op_g = 8,
    PL_Op_G = 9,
    PL_Op_k = 10,
    PL_Op_K = 11,
    PL_Op_rg = 12,
    PL_Op_RG = 13,
    PL_Op_sc = 14,
    PL_Op_SC = 15,
    PL_Op_scn = 16,
    PL_Op_SCN = 17,
    PL_Op_cs = 18,
    PL_Op_CS = 19,
    PL_Op_BMC = 20,
    PL_Op_BDC = 21,
    PL_Op_EMC = 22,
    PL_Op_MP = 23,
    PL_Op_DP = 24,
    PL_Op_Tc = 100,
    PL_Op_Tf = 101,
    PL_Op_TL = 102,
    PL_Op_Tr = 103,
    PL_Op_Ts = 104,
    PL_Op_Tw = 105,
    PL_Op_Tz = 106,
    PL_Op_Tj = 107,
    PL_Op_TJ = 108,
    PL_Op_Quote = 109,
    PL_Op_DoubleQuote = 110,
    PL_Op_Td = 111,
    PL_Op_TD = 112,
    PL_Op_Tm = 113,
    PL_Op_TStar = 114,
    PL_Op_q = 200,
    PL_Op_Q = 201,
    PL_Op_cm = 202,
    PL_Op_sh = 203,
    PL_Op_Do = 204,
    PL_Op_PS = 205,
    PL_Op_c = 300,
    PL_Op_h = 301,
    PL_Op_l = 302,
    PL_Op_m = 303,
    PL_Op_re = 304,
    PL_Op_v = 305,
    PL_Op_y = 306,
    PL_Op_f = 400,
    PL_Op_F = 401,
    PL_Op_fStar = 402,
    PL_Op_n = 403,
    PL_Op_s = 404,
    PL_Op_S = 405,
    PL_Op_b = 406,
    PL_Op_bStar = 407,
    PL_Op_B = 408,
    PL_Op_BStar = 409,
    PL_Op_W = 500,
    PL_Op_WStar = 501,
    PL_Op_ID = 600,
};

// The box pl_SetBoundingBox sets: 1 crop, 2 bleed, 3 trim, 4 art, any other
// value the media box.
enum PL_PageBoxModeE : int32_t {
    PL_BoxMedia = 0,
    PL_BoxCrop = 1,
    PL_BoxBleed = 2,
    PL_BoxTrim = 3,
    PL_BoxArt = 4,
};

// What the offset calls address: 0 the open page (the current page-tree
// node when no page is open), any other value the current page-tree node.
enum PL_BoxObjE : int32_t {
    PL_BoxObjPage = 0,
    PL_BoxObjPages = 1,
};

// How long a page is shown and how the viewer moves to it.
struct PL_PresentationTD {
    float duration; // seconds the page is shown
    int32_t style; // transition style
    float transitionDuration; // seconds the transition takes
    int32_t dimension;
    uint32_t motion;
    float scale;
    int32_t direction;
    bool opaque;
};

// Opens a page-tree node under the current one; pages and nodes created
// until pl_ClosePages go into it. Always 0.
RYNPDFOUT_API PL_ERROR pl_CreatePages(C_Pdf* doc);
// Writes the current node and returns to its parent. 3324 without a node.
RYNPDFOUT_API PL_ERROR pl_ClosePages(C_Pdf* doc);

// Starts a page; its drawing collects until pl_ClosePage, which writes the
// page and its content at once. deferAnnots writes the page's /Annots as
// an array object at document close; beadArray gives the page a /B array
// of article beads.
RYNPDFOUT_API PL_ERROR pl_CreatePage(C_Pdf* doc);
RYNPDFOUT_API PL_ERROR pl_ClosePage(C_Pdf* doc, bool deferAnnots, bool beadArray);

// Page settings of the open page; pl_CreatePage resets them. Each returns 0.
// pl_SetPagePaper sets every box to [0 0 width height].
RYNPDFOUT_API PL_ERROR pl_SetPagePaper(C_Pdf* doc, float width, float height);
// Stores [x y x+width y+height] in the box chosen by mode.
RYNPDFOUT_API PL_ERROR pl_SetBoundingBox(
    C_Pdf* doc, float x, float y, float width, float height, PL_PageBoxModeE mode);
// Grow the reference box by the offsets and widen the outer boxes around it.
RYNPDFOUT_API PL_ERROR pl_SetCropOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target);
RYNPDFOUT_API PL_ERROR pl_SetBleedOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target);
RYNPDFOUT_API PL_ERROR pl_SetArtOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target);
RYNPDFOUT_API PL_ERROR pl_SetTrimOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target);
// The rotation in whole quarter turns: degrees / 90 * 90, toward zero.
RYNPDFOUT_API PL_ERROR pl_SetPageRotate(C_Pdf* doc, int degrees);
// The user unit; values below the writer's tolerance (or not above 0) give 1.
RYNPDFOUT_API PL_ERROR pl_SetPageUserUnit(C_Pdf* doc, float unit);
RYNPDFOUT_API PL_ERROR pl_SetPagePresentation(C_Pdf* doc, const PL_PresentationTD& presentation);

// Page order of the page tree, applied when each node is written: reverse
// writes every node's kids last to first; pl_SetReversePage adds a range of
// 1-based kid positions written in the direction opposite to the rest.
RYNPDFOUT_API PL_ERROR pl_SetPageOrder(C_Pdf* doc, bool reverse);
RYNPDFOUT_API PL_ERROR pl_SetReversePage(C_Pdf* doc, int first, int last);
