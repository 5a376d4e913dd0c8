#pragma once

// Records of the tables that the font, graphics, image, annotation and form
// writers fill. Each writer gives its record its fields; the document core
// only holds the tables, which start empty.

#include "PdfActionRecords.h"

#include <CSConvert/IccProfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

struct PdfImageCacheEntry {};
struct PdfWrittenImage {};
struct PdfImportRecord {};
struct PdfDeferredImageUse {};
struct PdfImageEntry {};
struct PdfFontResource {};
struct PdfFontDescriptor {};
// A loaded ICC profile: opened from its bytes, which are kept exactly as
// loaded; its object number is reserved when the entry is added.
struct PdfColorProfileRec {
    std::unique_ptr<CSConvertNS::IccProfile> profile;
    std::string data;
    int32_t objectNumber = 0;
    int32_t generation = 0;
};
struct PdfColorSpaceEntry {};
struct PdfFunctionRec {};
// usage 1: painted with "sh" in some stream; 2: used by a shading pattern.
struct PdfShadingRec {
    int32_t usage = 0;
    PdfObjRef ref;
};
struct PdfPatternRec {
    bool written = false;
    PdfObjRef ref;
};
struct PdfFormRef {};
struct PdfOutputIntentRec {};
struct PdfSoftMaskRec {};
struct PdfFormField {};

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
