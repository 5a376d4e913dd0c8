#pragma once

// Records of the tables that the font, graphics, image, annotation and form
// writers fill. Each writer gives its record its fields; the document core
// only holds the tables, which start empty.

#include "PdfActionRecords.h"
#include "PdfDocumentRecords.h"

#include <CSConvert/IccProfile.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct PdfImageCacheEntry {};
// The form XObject of an imported page: its object and image serial.
struct PdfImportRecord {
    PdfObjRef ref;
    int32_t serial = 0;
};
// A link destination of an imported page that points to a page of the
// same source: its reserved object, fit type and numbers (source space).
struct PdfImportedDest {
    int32_t objectNumber = 0;
    int32_t fitType = 0;
    float numbers[4] = {};
};
// The objects of one imported source already copied: (old object,
// generation) to (new object, generation), and the old keys for lookup.
struct PdfImportRenumbering {
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>> pairs;
    std::set<std::pair<int32_t, int32_t>> known;
};
// Where an imported page was placed last: the output page object and the
// matrix from the source page into that page.
struct PdfImportPlacement {
    int32_t pageObject = 0;
    CmTD matrix;
};
struct PdfDeferredImageUse {};
// Identity of image data: equal identities mean the same pixels, so a
// written XObject can be placed again.
struct PdfImageIdentity {
    int32_t graphicType = 10000;
    int64_t size = 0;
    int32_t width = 0, height = 0;
    uint32_t frame = 0;
    std::string digest;

    auto operator<=>(const PdfImageIdentity&) const = default;
};
// An image XObject written to the document, found again by its identity
// and its written width.
struct PdfWrittenImage {
    PdfImageIdentity key;
    int32_t objectNumber = 0;
    int32_t generation = 0;
    int32_t serial = 0;
    int32_t width = 0;
    std::string variant; // colourized, keyed or masked differently
};
class C_Image;
struct PdfImageDeleter {
    void operator()(C_Image* image) const;
};
// An image loaded once and placed by handle; the entry owns the image.
struct PdfImageEntry {
    std::unique_ptr<C_Image, PdfImageDeleter> image;
    PdfImageIdentity key;
    std::string variant; // as PdfWrittenImage's
};
struct PdfFontResource {};
struct PdfFontDescriptor {};
// A loaded ICC profile: opened from its bytes, which are kept exactly as
// loaded; its object number is reserved when the entry is added.
struct PdfColorProfileRec {
    std::unique_ptr<CSConvertNS::IccProfile> profile;
    std::string data;
    int32_t objectNumber = 0;
    int32_t generation = 0;
    bool streamWritten = false; // its stream object went out
};
// A colour space of the document's table. Vectors left empty are not
// written; the object number is reserved when the entry is added (none for
// the device families).
struct PdfColorSpaceEntry {
    int32_t kind = 0;
    int32_t patternBaseKind = 0;
    int32_t patternBaseHandle = 0;
    std::string colorant; // UTF-8, unescaped
    int32_t alternateKind = 0;
    int32_t alternateHandle = 0;
    float alternateColor[4] = {};
    int32_t alternateComponents = 0;
    int32_t tintFunction = 0;
    std::vector<float> whitePoint, blackPoint, gamma, matrix, range;
    uint32_t iccProfile = 0;
    int32_t iccComponents = 0;
    std::vector<float> iccRanges;
    int32_t objectNumber = 0;
    int32_t generation = 0;
    bool used = false;
    int32_t requestedKind = 0;
    int32_t requestedHandle = 0;

    // Same definition: what the kind reads, compared exactly.
    bool sameDefinition(const PdfColorSpaceEntry& other) const;
};
// A function of the document's table.
struct PdfFunctionRec {
    int32_t type = 0;
    int32_t m = 0;
    int32_t n = 0;
    std::vector<float> domain, range;
    std::vector<int32_t> size;
    int32_t bitsPerSample = 0;
    int32_t order = 1;
    std::vector<float> encode, decode, c0, c1;
    float exponent = 0;
    std::vector<int32_t> functions;
    std::vector<float> bounds;
    std::string data;
    int32_t objectNumber = 0;
    int32_t generation = 0;
    bool used = false;

    bool sameDefinition(const PdfFunctionRec& other) const;
};
// A shading of the document's table. Written at close when it was
// painted or a selected shading pattern uses it.
struct PdfShadingRec {
    int32_t type = 0;
    int32_t colorFamily = 0; // the device family, without a colour-space handle
    int32_t colorSpace = 0; // colour-space handle; 0 none
    std::vector<float> background; // empty: none
    float bbox[4] = {};
    int32_t bboxPrecision = 5;
    bool antiAlias = false;
    std::vector<float> domain;
    CmTD matrix; // precision 5 and the identity unless the caller gave one
    std::vector<float> coords;
    bool extend[2] = {false, false};
    int32_t bitsPerFlag = 0, verticesPerRow = 2, bitsPerCoordinate = 1, bitsPerComponent = 1;
    std::vector<float> decode;
    std::vector<int32_t> functions;
    std::string data; // mesh data
    PdfObjRef ref;
    bool painted = false;
    bool patternUsed = false;

    // Same definition: the keys the type writes, compared exactly.
    bool sameDefinition(const PdfShadingRec& other) const;
};
// A pattern of the document's table: a shading pattern (shading above 0,
// its object reserved) or a tiling pattern (shading 0, written at once).
struct PdfPatternRec {
    int32_t shading = 0;
    CmTD matrix;
    PdfObjRef ref;
    bool used = false;
};
// A form XObject: its object, its box and whether a stream drew it.
struct PdfFormRef {
    PdfObjRef ref;
    int32_t precision = 5;
    float box[4] = {};
    bool used = false;
    // No /Matrix: drawn in the space it is placed in, with no matrix.
    bool natural = false;
};
struct PdfSoftMaskRec {};

// An indirect object whose text waits to be written: its number and its
// text so far.
struct PdfPendingObject {
    int32_t number = 0;
    std::string text;
};

// Identity of an image and the variant asked for: the source's two
// numbers, its name, and two numbers of the variant.
struct PdfImageKey {
    int32_t source1 = 0, source2 = 0;
    std::string name;
    int32_t variant1 = 0, variant2 = 0;

    auto operator<=>(const PdfImageKey&) const = default;
};
