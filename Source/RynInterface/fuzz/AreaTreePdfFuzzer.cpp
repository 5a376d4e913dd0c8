// Renders arbitrary bytes, read as a saved area tree, to PDF in memory
// through the interface object, plain, tagged and as PDF/A-1b and PDF/X-1a:
// the loaded pages go through the page walk and the PDF device (and, tagged,
// the structure made from the areas). The first byte picks a page range; pages are capped
// so that one input cannot run for long.

#include "FuzzFonts.h"
#include "FuzzRequest.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

using namespace RynInterface;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    useFuzzFontConfig();
    const uint8_t switches = data[0];
    // Plain PDF, tagged PDF, then PDF/A-1b and PDF/X-1a: each gives a file
    // or a check's error, never a crash.
    using RynEngine::PDFSettings;
    for (PDFSettings::PDFVERSION version : { PDFSettings::PDF14, PDFSettings::PDF15, PDFSettings::PDFA1b_2005,
             PDFSettings::PDFX1a_2003 }) {
        RynIfObject object;
        object.setPrinterName(u"@PDF", true);
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setStartPage((switches & 1) ? 2 : -1);
        object.setEndPage((switches & 1) ? 3 : 50);
        PDFSettings* pdf = object.getFormatter()->getSettings()->getPDFSettings();
        pdf->setPDFVersion(version);
        pdf->setTaggedPDF(version == PDFSettings::PDF15);
        runFuzzRequest(object, data + 1, size - 1);
    }
    return 0;
}
