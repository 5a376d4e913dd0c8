#pragma once

// The colour part of the document: ICC profiles and the converter that
// reads them, colour spaces, functions, shadings and patterns, with the
// tiling patterns being captured. Its members are defined by the colour
// files (PdfColor*.cpp, PdfFunctions.cpp, PdfShadings.cpp,
// PdfShadingConversion.cpp, PdfPatterns.cpp) and read where pages, forms
// and resources name them; a file that does not use them does not include
// this header.

#include "C_Pdf.h"
#include "PdfCaptureRecords.h"
#include "PdfContentRecords.h"
#include "PdfTableRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

struct PdfColors {
    std::vector<PdfColorProfileRec> colorProfiles;
    // Profiles are used without the version, class and colour-space checks
    // enforced (their failures pass silently, except an unknown colour
    // space).
    bool ignoreInvalidProfiles = false;
    std::unique_ptr<CSConvertNS::CSCMYConvert> colorConverter;
    std::vector<PdfColorSpaceEntry> colorSpaces;
    std::vector<PdfFunctionRec> functions;
    // Records of pl_InitFunction not freed yet, by the caller's pointer.
    std::map<const PL_FunctionTD*, std::unique_ptr<PdfFunctionAlloc, PdfFunctionAllocDeleter>> functionAllocs;
    std::vector<PdfShadingRec> shadings;
    // Converted copies of shading functions by (function, space kind when
    // given by kind, space handle).
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> convertedFunctions;
    std::vector<PdfPatternRec> patterns;
    // The colour space of each tiling pattern at its first selection, and
    // every tiling pattern by handle.
    std::map<int32_t, int32_t> patternColors;
    std::map<int32_t, PdfOwnPattern> tilingPatterns;
    // Tiling patterns begun and not ended; the caller's record points at
    // its entry.
    std::vector<std::unique_ptr<PdfTilingCapture>> openPatterns;
};
