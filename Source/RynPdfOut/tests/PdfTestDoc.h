#pragma once

#include "C_Pdf.h"

#include <RynPdfOut/PdfLib.h>

#include <sstream>
#include <string>

// A document writing into a string stream, freed at the end of a test.
struct PdfTestDoc {
    C_Pdf* doc = nullptr;
    std::ostringstream out;

    explicit PdfTestDoc(int precision = 2)
    {
        pl_Initial(&doc, precision);
        doc->outputStream = &out;
        doc->state = kPdfStateOpen;
    }
    ~PdfTestDoc() { pl_Finish(&doc); }

    C_Pdf* operator->() { return doc; }
    std::string text() const { return out.str(); }
    // What was written since the last call.
    std::string take()
    {
        std::string s = out.str();
        out.str(std::string());
        return s;
    }
};
