#pragma once

// A page of an existing PDF file placed as a form XObject: the object the
// interface hands out for one source file (C_ImpPdf), wrapping the page
// import that reads the source, renumbers what a page reaches and gives its
// serialised text. Defined by PdfImportedPages.cpp (opening, checks,
// queries) and PdfImportPlacement.cpp (placing, destinations).

#include "C_Pdf.h"

#include <RynPageImport/PageImport.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

// The codes of importing, by name.
enum PdfImportCode : PL_ERROR {
    kPdfImportTagged = 3106,
    kPdfImportFile = 3332,
    kPdfImportPage = 3333,
    kPdfImportRestricted = 3334,
    kPdfImportVersion = 3335,
    kPdfImportResources = 3337,
    kPdfImportContents = 3338,
    kPdfImportInPattern = 3339,
    kPdfImportOtherHandler = 3368,
};

// One box of the selected page, in the document precision.
struct PdfImportBox {
    int32_t precision = 5;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class C_ImpPdf {
public:
    C_ImpPdf() = default;
    C_ImpPdf(const C_ImpPdf&) = delete;
    C_ImpPdf& operator=(const C_ImpPdf&) = delete;

    // Composes the message of an import code: "%ls,%ls%ls." with the file
    // name, "%ls." without one; 3368 leaves the message alone. With record
    // set the code becomes the object's import error and the document's
    // last error.
    PL_ERROR reportError(C_Pdf& doc, PL_ERROR code, bool record);
    // The stored import error reported again (recorded), or 0.
    PL_ERROR storedError(C_Pdf& doc);
    // The checks of pl_ImpPdf_Check (messages on) and pl_ImpPdf_Confirm.
    PL_ERROR check(C_Pdf& doc, bool messages);
    // Selects a page (1-based): boxes, placement box and rotation.
    PL_ERROR selectPage(C_Pdf& doc, int page);
    // Draws the selected page into the rectangle of the current content
    // stream, writing its objects when this placement needs them.
    PL_ERROR place(C_Pdf& doc, float x, float y, float width, float height);
    // The placement's objects: the form at the first placement, the
    // page's copied objects, annotations, fields and names (A: the page
    // into the page it lands on); dests gets the page's own links.
    PL_ERROR writeObjects(C_Pdf& doc, const PdfImportRecord& record, bool first, const CmTD& A,
        std::vector<RynPageImportNS::DestTD>& dests);
    // Draws the form with the placement matrix, from the drawing state the
    // page's content starts in.
    PL_ERROR drawForm(C_Pdf& doc, const PdfImportRecord& record, CmTD placement);
    // The document map key of the source: the page number as variant.
    PdfImageKey sourceKey(int page) const;

    // The source identity (from the page import).
    RynPageImportNS::CFileKey fileKey {};
    std::unique_ptr<RynPageImportNS::CRynPageImport> import;
    UnicodeString fileName;
    std::istream* source = nullptr;
    std::unique_ptr<std::istream> ownedSource;

    PdfImportBox boxes[6];
    int32_t boxMode = 0;
    int32_t rotation = 0;
    float originX = 0, originY = 0, boxWidth = 0, boxHeight = 0;
    int32_t pageCount = 0;
    int32_t intentCount = 0;
    std::vector<uint32_t> intentHandles;
    int32_t pageNumber = 0; // 0: none selected
    int32_t passwordKind = 0;
    int32_t permissions = 0;
    int32_t securityExtra = 0;
    bool tagged = false;
    PL_Version version = PL_PDF13;
    int32_t headerVersion = 3; // minor version of the source's header
    PL_ERROR importError = 0;
};
