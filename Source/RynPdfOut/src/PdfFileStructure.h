#pragma once

// The file-structure part of the document: the cross-reference table and
// the trailer's records (information dictionary, file identifier,
// encryption dictionary, catalog), the object being written and its
// numbers, and the objects held back for object streams. Its members are
// defined by the object and file writers (PdfIndirectObjects.cpp,
// PdfOutputRouting.cpp, PdfDocumentFile.cpp, PdfTokenWriter.cpp) and read
// by every writer that makes an object; a file that does not use them does
// not include this header.

#include "C_Pdf.h"

#include <map>
#include <vector>

struct PdfFileStructure {
    PdfObjectTable objects;
    PdfWriterState writer;
    std::map<int32_t, std::vector<PdfPendingObject>> objectStreams; // by group
    std::vector<PdfPendingObject> pendingObjects;
};
