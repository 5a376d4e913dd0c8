#pragma once

#include <KwPDFLib/KwPDFBuffer.h>

#include <KwCommon/KwObject.h>

#include <cstdint>

namespace KwPDFNS {

// The linearization parameters of a file that starts with them, and its
// primary hint stream once loaded.
struct KwPDFLinearization {
    int32_t version = 0;
    int64_t fileLength = 0;     // /L
    int64_t hintOffset = 0;     // /H 0
    int64_t hintLength = 0;     // /H 1
    int64_t overflowOffset = 0; // /H 2
    int64_t overflowLength = 0; // /H 3
    int32_t firstPageObject = 0; // /O
    int64_t firstPageEnd = 0;    // /E
    int32_t firstPageNumber = 1; // /P + 1
    int32_t pageCount = 0;       // /N
    int64_t mainXrefOffset = 0;  // /T
    // The /Prev of the last section read; 0 once the chain is complete.
    int64_t pendingOffset = 0;
    int32_t hintStreamObject = 0;
    // The decoded primary hint stream, and where its tables start in it
    // (-1 for a table the stream dictionary does not name): the page
    // offset hint table first, then /S /T /O /A /E /V /I /C /L /R /B.
    KwCommonNS::KwPtr<KwPDFBuffer> hintData;
    int64_t tables[12] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
};

} // namespace KwPDFNS
