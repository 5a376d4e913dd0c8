#pragma once

#include "FileInfo.h"

#include <cstdint>

namespace RynPageImportNS {

// The mark information dictionary: whether the document is tagged.
class CMarkInfo : public CObj {
public:
    // Reads the value at the reader: a reference to the dictionary, or the
    // dictionary itself.
    bool parse(CSourFile& reader) override;

    bool marked = false;
};

// The document catalog as the page import needs it: the references of the
// page tree and the metadata, and the mark information. The form and the
// name dictionary are read where a page needs them (CatalogValue.h).
class CCatalog : public CObj {
public:
    // Reads the dictionary after its "<<". False when /Pages or /Metadata
    // is no reference or /MarkInfo cannot be read.
    bool parse(CSourFile& reader) override;

    ObjKey pagesRef;
    ObjKey metadataRef;
    CMarkInfo markInfo;
    // Set once /Names was met; a later reading then reads /Names only.
    bool namesPending = false;
    bool parsed = false;
};

} // namespace RynPageImportNS
