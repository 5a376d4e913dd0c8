#pragma once

// Vector graphics in PDF output: each SVG, WMF, EMF or CGM graphic becomes
// a one-page PDF (converted once per graphic and run), which the writer
// places as an imported page, one form per graphic per document. Under a
// PDF version or conformance level that cannot take the converted page,
// the graphic is drawn as an image at print resolution instead.

#include <RynPdfOut/PdfTypes.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

class C_Pdf;
class C_ImpPdf;

namespace RynGraphic {
class RyGraphicImage;
}
namespace RynEngine {
class Area;
class Formatter;
}

namespace RynRender {

class VectorConverter;

// What a graphic becomes: the one-page PDF or PNG file, or why not.
struct ConvertedVector {
    bool ok = false;
    std::string bytes;
    std::string reason;
    std::string skipped; // CGM elements not drawn, named once each
};

// The text style a converted graphic's text starts in (the area's font).
struct InitialFont {
    std::string family;
    std::string style;
    double size = 0;
    uint32_t weight = 0;
};

// Converts a graphic of a converted kind (isConvertedKind) to a PDF page
// (asImage false) or a PNG image at width × height points, through the
// converter process of the run (or our own renderer for CGM). The result
// is kept on the graphic, so each graphic is converted once per output
// form.
ConvertedVector convertVectorGraphic(RynGraphic::RyGraphicImage* graphic, double width, double height,
    bool asImage, const InitialFont& font);

// The converter process of this thread's runs, started on first use.
VectorConverter& runConverter();

class PdfVectorGraphics {
public:
    explicit PdfVectorGraphics(std::function<void(PL_ERROR)> check);
    ~PdfVectorGraphics();
    PdfVectorGraphics(const PdfVectorGraphics&) = delete;
    PdfVectorGraphics& operator=(const PdfVectorGraphics&) = delete;

    static bool isConvertedKind(int32_t kind);

    // Whether the document takes converted pages (else graphics become
    // images): PDF 1.4 or later, no PDF/A or PDF/X level.
    void setAsImages(bool asImages) { asImages_ = asImages; }

    // Draws the graphic in the rectangle (points, y down, on the page);
    // false when it cannot, after one recoverable error naming the file
    // (on its first place only), so that the caller shows the substitute.
    bool draw(C_Pdf* doc, RynGraphic::RyGraphicImage* graphic, float x, float y, float width, float height,
        RynEngine::Formatter* formatter, const RynEngine::Area* area);

    // Releases the imported pages; before the document closes.
    void finish(C_Pdf* doc);

private:
    struct Placed;
    // The graphic's entry, made on first use; failed with the reason
    // when it cannot be placed.
    Placed* placedFor(C_Pdf* doc, RynGraphic::RyGraphicImage* graphic, const RynEngine::Area* area,
        std::string& reason);

    std::function<void(PL_ERROR)> check_;
    bool asImages_ = false;
    bool toldImages_ = false;
    std::map<const RynGraphic::RyGraphicImage*, std::unique_ptr<Placed>> placed_;
};

} // namespace RynRender
