#pragma once

// Navigation of the flat interface: the outline (bookmarks), named
// destinations and article threads.
//
// Outline items are described one at a time in document order. A "level"
// call adds an item one level below the current one (the first item of the
// document is such a call), an item call adds the next item at the current
// level, and a close call returns to the level above. The calls only queue
// the items; the tree is written at pl_ClosePdf, after every page, so that
// items may point to any page. The queueing calls do not fail.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// The title of an outline item with its colour and style (1 italic, 2 bold);
// both are written from PDF 1.4 on. A null title is empty.
struct PL_OLTitleTD {
    const char16_t* title;
    PL_ColorTD color;
    int32_t style;
};

// What a remote outline item does with its file: 2 launches it, 3 opens it
// as a URI, any other value goes to a place in it.
enum PL_FileActionTypeE : int32_t {
    PL_FileAction_GoToR = 1,
    PL_FileAction_Launch = 2,
    PL_FileAction_Uri = 3,
};

// Whether a file opens in a new window: 0 the viewer decides, 1 no, 2 yes.
enum PL_NewWindowE : int32_t {
    PL_NewWindow_Default = 0,
    PL_NewWindow_No = 1,
    PL_NewWindow_Yes = 2,
};

// A bead of an article thread: the 1-based page (0 the page being written)
// and its rectangle.
struct PL_BeadTD {
    int32_t page;
    float x1, y1, x2, y2;
};

// Items whose destination, when not null, is a place in this document.
RYNPDFOUT_API PL_ERROR pl_AddOutlineLevel(
    C_Pdf* doc, PL_DestTD* dest, const char16_t* title, bool open);
RYNPDFOUT_API PL_ERROR pl_AddOutline(C_Pdf* doc, PL_DestTD* dest, const char16_t* title, bool open);
// Items with a colour and style; a non-empty destination name (UTF-8) wins
// over the destination.
RYNPDFOUT_API PL_ERROR pl_AddOutlineLevel_Local(C_Pdf* doc, const PL_OLTitleTD& title,
    const unsigned char* name, PL_DestTD* dest, bool open);
RYNPDFOUT_API PL_ERROR pl_AddOutline_Local(C_Pdf* doc, const PL_OLTitleTD& title,
    const unsigned char* name, PL_DestTD* dest, bool open);
// Items that point into another file (the destination's page is a page of
// that file), launch it or open it as a URI. In PDF/A documents an item
// call that would launch a file adds nothing.
RYNPDFOUT_API PL_ERROR pl_AddOutlineLevel_Remote(C_Pdf* doc, const PL_OLTitleTD& title,
    PL_FileActionTypeE action, const char16_t* file, const unsigned char* name, PL_DestTD* dest,
    bool open, PL_NewWindowE newWindow);
RYNPDFOUT_API PL_ERROR pl_AddOutline_Remote(C_Pdf* doc, const PL_OLTitleTD& title,
    PL_FileActionTypeE action, const char16_t* file, const unsigned char* name, PL_DestTD* dest,
    bool open, PL_NewWindowE newWindow);
// Closes the current level, returning to the item it belongs to. The top
// level is closed at the end only: closes beyond the open levels below it
// are ignored.
RYNPDFOUT_API PL_ERROR pl_CloseOutlineLevel(C_Pdf* doc);

// A named destination (UTF-8 name), written at once: 3324 for a null name
// or destination, 3328 for a name defined before.
RYNPDFOUT_API PL_ERROR pl_SetNames(C_Pdf* doc, const unsigned char* name, PL_DestTD* dest);

// Article threads: a new thread with its information (answers its 0-based
// index), and the next bead of a thread (3600 for an unknown thread).
RYNPDFOUT_API unsigned int pl_LoadThread(C_Pdf* doc, const PL_Info2TD& info);
RYNPDFOUT_API PL_ERROR pl_SetNextBead(C_Pdf* doc, unsigned int thread, const PL_BeadTD& bead);
