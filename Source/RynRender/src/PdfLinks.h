#pragma once

// Link annotations of a PDF: one Link annotation for every link area drawn
// (a link broken over two lines gives two) and for every link of an
// embedded graphic. Internal links go to the named destination that the
// navigation defines for their id; external ones open a URI, launch a file
// or open another PDF, as the link's action type and the settings say.
// Keeps nothing between links.

#include <RynEngine/AreaTree/Area.h>

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfNavigationLib.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <functional>
#include <string>

class C_Pdf;

namespace RynEngine {
class Formatter;
}

namespace RynRender {

using icu::UnicodeString;
using RynEngine::Area;

// Text as the writer's names take it: UTF-8 bytes, and those bytes as the
// unsigned characters of its calls (valid while text lives).
std::string utf8(const UnicodeString& text);
const unsigned char* bytes(const std::string& text);

// The writer's new-window value of a link's "true", "false" or "none".
PL_NewWindowE pdfNewWindowOf(KwCommonNS::KwName value);

// A link's rectangle on the page in the output's points, y down.
struct PdfLinkRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The common data of an annotation over rect, with no visible border (a
// border given, of width 0); with top-down coordinates the lower corner
// comes first.
PL_CommDataTD pdfAnnotCommonOf(const PdfLinkRect& rect);

class PdfLinks {
public:
    // check turns a failed writer call into the layer's error.
    explicit PdfLinks(std::function<void(int32_t)> check);

    // Relative references become Launch actions (the settings' choice);
    // base resolves references of links without a base URI of their own.
    void configure(bool launchForRelative, const UnicodeString& base);
    // PDF/X: a printed page carries no annotation, so links are left out,
    // with one information message naming the first link's element.
    void leaveOutLinks() { leftOut_ = true; }
    // In a tagged document, the structure element the next links hang
    // under (0: none named).
    void setElement(unsigned element) { element_ = element; }

    // The link of a link area, drawn on the page as rect.
    void linkArea(C_Pdf* doc, const Area* area, const PdfLinkRect& rect,
        RynEngine::Formatter* formatter);
    // A link to an internal destination (parsed), or to an external text
    // with its action type; area, when given, supplies the base URI.
    void internal(C_Pdf* doc, const KwCommonNS::KwValue& destination, const PdfLinkRect& rect);
    void external(C_Pdf* doc, const UnicodeString& text, KwCommonNS::KwName action,
        KwCommonNS::KwName newWindow, const Area* area, bool rootBase, const PdfLinkRect& rect);
    // A link that runs the writer's action (a form's submit or reset).
    void actionArea(C_Pdf* doc, unsigned action, const PdfLinkRect& rect);

private:
    void begin(C_Pdf* doc, const PdfLinkRect& rect);
    // The text an external action uses, resolved against the base URI;
    // may change the action type.
    UnicodeString externalUri(
        const Area* area, bool rootBase, UnicodeString text, KwCommonNS::KwName& action) const;

    std::function<void(int32_t)> check_;
    bool launchForRelative_ = true;
    bool leftOut_ = false;
    bool leftOutReported_ = false;
    UnicodeString base_;
    unsigned element_ = 0;
};

} // namespace RynRender
