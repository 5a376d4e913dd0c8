#pragma once

// PDF functions (sampled, exponential, stitching, PostScript calculator),
// defined once per document and named by handle (1-based) by colour spaces,
// stitching functions and shadings. Equal definitions share one handle; a
// function is written at document close only when something refers to it.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

enum PL_FunTypeE : int32_t {
    PL_FunSampled = 0,
    PL_FunExponential = 2,
    PL_FunStitching = 3,
    PL_FunPostScript = 4,
};

// Bits of PL_FunctionTD::flags: which optional entries are given.
enum PL_FunFlagE : uint8_t {
    PL_FunOrder = 0x01,
    PL_FunEncode = 0x02,
    PL_FunDecode = 0x04,
    PL_FunC0 = 0x08,
    PL_FunC1 = 0x10,
    PL_FunRange = 0x20, // types 2 and 3; types 0 and 4 always have a range
};

// A function definition. first is m, the input count (types 0, 2, 4), or
// k, the number of sub-functions (type 3); second is n, the output count.
struct PL_FunctionTD {
    PL_FunTypeE type;
    int32_t first;
    int32_t second;
    float* domain; // 2m values; type 3: 2
    float* range; // 2n values
    uint8_t flags; // PL_FunFlagE
    int32_t* size; // m values (type 0)
    int32_t bitsPerSample; // type 0
    int32_t order; // type 0
    float* encode; // type 0: 2m values; type 3: 2k
    float* decode; // type 0: 2n values
    float* c0; // type 2: n values
    float* c1; // type 2: n values
    float n; // type 2: the exponent
    int32_t* functions; // type 3: k handles
    float* bounds; // type 3: k - 1 values
    int32_t dataLength; // bytes of the samples (type 0) or the code (type 4)
    const uint8_t* data; // the caller's
};

// A zeroed record with its arrays sized by type; free it with
// pl_FreeFunction (the document frees those left at its end).
RYNPDFOUT_API PL_ERROR pl_InitFunction(
    C_Pdf* doc, PL_FunTypeE type, int first, int second, PL_FunctionTD** out);
// Frees a record of pl_InitFunction (not its data); other records are left
// alone.
RYNPDFOUT_API PL_ERROR pl_FreeFunction(C_Pdf* doc, PL_FunctionTD** record);
// Checks and registers a definition: 3351 for invalid parameters, 3354 for
// a stitching function naming no function, 3324 for a missing array.
RYNPDFOUT_API PL_ERROR pl_CreateFunction(C_Pdf* doc, PL_FunctionTD* record, int& handle);
