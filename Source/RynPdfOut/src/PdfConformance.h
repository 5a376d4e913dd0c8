#pragma once

// The conformance part of the document: the PDF/X and PDF/A levels asked
// for, the output intents that go with them and the XMP metadata written
// for them. Its members are defined by the conformance files
// (PdfConformanceChecks.cpp, PdfOutputIntents.cpp, PdfXmp.cpp) and read by
// the writers whose output a level restricts (colours, fonts, images,
// annotations, form fields, the document file); a file that does not use
// them does not include this header.

#include "C_Pdf.h"

#include <string>
#include <vector>

struct PdfConformance {
    std::vector<PdfOutputIntentRec> outputIntents;
    int32_t pdfxMode = 0;
    int32_t pdfaMode = 0; // 1 and 2 are checked
    std::string xmpData;
};
