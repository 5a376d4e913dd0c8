#pragma once

// The image options of the PDF settings as the PDF writer takes them:
// compression and JPEG quality per image class, downsampling, GIF pass-
// through, image colour conversion and the images' own colour profiles.

#include <RynPdfOut/PdfOptionTypes.h>

class C_Pdf;

namespace RynEngine {
class PDFSettings;
}

namespace RynRender {

// The writer's records of the settings' image options.
struct PdfImageOptions {
    PL_CompressOption2TD compress {};
    PL_ImgDownSampleTD downSampling {};
    // Graphics-state kinds that are not passed through (GIF data is
    // re-encoded unless GIF pass-through is on).
    int32_t noPass = 0;
    // Image colour conversion: source 10 is off.
    int32_t convertSource = PL_ImgCSSrc_Off;
    int32_t convertTarget = PL_ImgCSDst_RGB;
    // Whether images keep their own colour profiles.
    bool imageProfiles = false;
};

// Reads the options; compressText is the content-stream switch.
PdfImageOptions pdfImageOptionsOf(const RynEngine::PDFSettings& pdf, bool compressText);
// Hands them to an open writer document (before pl_OpenPdf).
void putPdfImageOptions(C_Pdf* doc, const PdfImageOptions& options);

} // namespace RynRender
