#pragma once

// The annotations-and-form-fields part of the document: the annotation
// being defined and those of the open page by handle, the annotations
// prepared or held back for pages not written yet, the appearance forms of
// annotations, and the loaded form fields with their placement and
// writing. Its members are defined by the annotation and form-field files
// (PdfAnnot*.cpp, Pdf*Annots.cpp, PdfField*.cpp, PdfFormField*.cpp,
// PdfAcroForm*.cpp) and kept by the page writers; a file that does not use
// them does not include this header.

#include "C_Pdf.h"
#include "PdfAnnotRecords.h"
#include "PdfFieldWriting.h"
#include "PdfFormFields.h"
#include "PdfTableRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PdfAnnotations {
    // The page given to the annotation being defined (0: the open page),
    // and the entry of the open page that the setters fill (-1: none begun
    // on it since it was opened).
    int32_t annotPage = 0;
    int32_t annotIndex = -1;
    std::vector<PdfSoftMaskRec> annotLinks;
    std::map<uint32_t, size_t> annotsByHandle;
    uint32_t currentAnnot = 0;
    int32_t annotsEnable = 0;
    int32_t acroFormEnable = 0;
    // The loaded form fields, their placement and the form's top fields.
    PdfFormFields formFields;
    PdfFieldWriting fieldWriting;
    // Page-tree and page bookkeeping beyond the open page.
    std::map<int32_t, std::vector<std::string>> preparedAnnotRefs; // by page number
    std::map<int32_t, PdfDeferredAnnots> deferredAnnots; // by page number
    // Annotation appearance forms not written yet, by form number; and the
    // font resource names of the first and the last default appearance.
    std::map<int32_t, PdfAppearanceRec> annotAppearances;
    std::string firstAppearanceFont, lastAppearanceFont;
};
