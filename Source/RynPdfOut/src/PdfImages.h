#pragma once

// The images-and-XObjects part of the document: the images loaded and the
// image objects written, the stencils of percentage fills, the form
// XObjects with those being captured, and the soft masks and groups that
// place them. Its members are defined by the image and form files
// (PdfImage*.cpp, PdfForms.cpp, PdfPercentFill.cpp) and read by the page,
// annotation and form-field writers that draw forms; a file that does not
// use them does not include this header.

#include "C_Pdf.h"
#include "PdfCaptureRecords.h"
#include "PdfTableRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

struct PdfImages {
    std::vector<PdfImageCacheEntry> imageCache;
    std::vector<PdfWrittenImage> imageObjects; // in the order written
    // Dithered stencils of percentage fills by width, height and
    // percentage: the object and the image serial; each written once.
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::pair<PdfObjRef, int32_t>> stencilMasks;
    // Imported pages by (source, page); the renumbering of each source's
    // objects already copied (page 0); the link destinations waiting for
    // their target page by (source, target page); the last placement of
    // each page by (source, page).
    std::map<PdfImageKey, PdfImportRecord> importedPages;
    std::map<PdfImageKey, PdfImportRenumbering> importRenumbering;
    std::map<PdfImageKey, std::vector<PdfImportedDest>> importPendingDests;
    std::map<PdfImageKey, PdfImportPlacement> importPlacements;
    std::map<PdfImageKey, std::vector<PdfDeferredImageUse>> imageDeferred;
    std::map<PdfImageKey, std::array<int32_t, 7>> imageParams;
    std::map<std::tuple<int32_t, int32_t, uint8_t>, std::array<int32_t, 4>> imageFrames;
    int32_t nextImageNumber = 0; // serial of the last prepared image
    std::vector<PdfSoftMaskRec> softMasks;
    std::map<int32_t, PdfFormRef> forms; // by form number
    // Forms begun and not ended, the innermost last; the number of forms
    // ended.
    std::vector<std::unique_ptr<PdfFormCapture>> openForms;
    int32_t formCount = 0;
    // The groups that place a form into the rectangle of a soft mask, by
    // form number and rectangle; each written once.
    std::map<std::tuple<int32_t, float, float, float, float>, int32_t> softMaskGroups;
    std::map<uint32_t, PdfImageEntry> images; // by handle
    uint32_t lastImageHandle = 0; // handles are never given twice
};
