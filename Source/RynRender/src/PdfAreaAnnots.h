#pragma once

// The annotations that areas ask for with the annotation extension
// properties, as PDF annotations: a note (Text, with its pop-up when it is
// open or sized), free text (FreeText, laid out by the writer in the
// annotation's font, colours and alignment), a stamp (Stamp) or an
// attached file (FileAttachment, the file embedded). Keeps nothing between
// annotations but whether the PDF/X message was given.

#include "PdfLinks.h"

#include <RynEngine/AreaTree/Area.h>

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwColor.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>

class C_Pdf;

namespace RynEngine {
class Formatter;
}

namespace RynRender {

// The annotation types of the annotation-type property.
enum class PdfAreaAnnotKind { None, Text, FreeText, Stamp, FileAttachment };

// The kind of an annotation-type value (case-insensitive); None for
// "none", an empty value and values of no kind.
PdfAreaAnnotKind pdfAreaAnnotKindOf(const icu::UnicodeString& type);
// The annotation flags of an annotation-flags value: its blank-separated
// words, case-insensitive, each adding its bit (invisible 1, hidden 2,
// print 4, nozoom 8, norotate 16, noview 32, readonly 64, locked 128,
// togglenoview 256); other words add nothing.
uint32_t pdfAreaAnnotFlagsOf(const icu::UnicodeString& flags);

class PdfAreaAnnots {
public:
    // check turns a failed writer call into the layer's error.
    explicit PdfAreaAnnots(std::function<void(int32_t)> check);

    // PDF/X: a printed page carries no annotation, so annotations are left
    // out, with one information message naming the first one's element.
    void leaveOutAnnotations() { leftOut_ = true; }

    // The annotation of an area whose annotation rectangle on the page (in
    // the output's points, y down, size and offsets applied) is rect;
    // sized tells that a width or height was given; textColor gives the
    // writer's record of a colour (its own space kept). A file attachment
    // that cannot be read is one warning naming it, and no annotation.
    void annotate(C_Pdf* doc, const RynEngine::Area* area, const PdfLinkRect& rect, bool sized,
        RynEngine::Formatter* formatter, const std::function<PL_ColorTD(const KwCommonNS::KwColor&)>& textColor);

private:
    std::function<void(int32_t)> check_;
    bool leftOut_ = false;
    bool leftOutReported_ = false;
};

} // namespace RynRender
