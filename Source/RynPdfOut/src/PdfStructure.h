#pragma once

// The structure part of the document: the logical structure of a tagged
// document and the marked content open on the page that ties page content
// to it. Its members are defined by the structure files (PdfStruct*.cpp)
// and read by the form-field loading, which places widgets in the tree; a
// file that does not use them does not include this header.

#include "C_Pdf.h"
#include "PdfStructRecords.h"

struct PdfStructure {
    // The logical structure of a tagged document.
    PdfStructTree structTree;
};
