#pragma once

// What the PDF/X and PDF/A levels ask of a PDF run: the printing condition
// (output intent) the file is made for, the conversion of colours the level
// does not allow, the stencil masks of transparent images, and the
// conversion of RGB colours that the settings ask for.

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <functional>
#include <string>

class C_Pdf;

namespace RynEngine {
class PDFSettings;
}

namespace RynRender {

// A default output intent as the settings give it: a profile URI (may be
// empty) and the intent's texts from the URI's fragment, written as
// "Key=value" pairs joined by '&' or ';' with %XX escapes.
struct PdfIntentRequest {
    icu::UnicodeString profileUri;
    std::string identifier; // OutputConditionIdentifier
    std::string registry; // RegistryName
    icu::UnicodeString condition; // OutputCondition
    icu::UnicodeString info; // Info
};
PdfIntentRequest parsePdfIntentRequest(const icu::UnicodeString& text);
// The same from the parameters of a declared colour profile: its location
// ("src", a fragment dropped) and the intent's texts among its items. An
// empty request for a value that is no profile.
PdfIntentRequest declaredIntentRequest(const KwCommonNS::KwValue& params);

// Options set before the document opens: the levels' colour conversion and
// the stencil masks that replace image transparency.
void setPdfLevelOptions(C_Pdf* doc, const RynEngine::PDFSettings& pdf);

// Loads and selects the output intents of the levels once the document is
// open. The document's own default colour profile (declared is its
// request; empty when it declares none) is the PDF/A intent, and under a
// level that is PDF/A and PDF/X at once the one intent of both when it is
// a printer profile the PDF/X level takes; else the settings' default
// output intent serves. A profile that cannot be read raises the layer's
// error naming its URI, as does a combined level left without a printer
// profile; the writer's refusals go to check.
void loadPdfLevelIntents(C_Pdf* doc, const RynEngine::PDFSettings& pdf, const PdfIntentRequest& declared,
    const std::function<void(PL_ERROR)>& check);

// A device RGB colour record converted by the settings' RGB conversion:
// 1 black only, 2 black and greys (to black ink), 3 and 4 every colour to
// CMYK (greys to black ink alone). Other records are returned unchanged.
PL_ColorTD convertRgbColorRecord(const PL_ColorTD& record, int32_t mode);

} // namespace RynRender
