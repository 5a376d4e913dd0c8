// Runs arbitrary bytes through the interface object as a whole request over
// memory streams: the input type is decided from the bytes, the document
// takes its input road and the area tree is written to memory. The first
// byte picks the run's switches (two passes, the exit level, a page range);
// pages are capped so that one input cannot run for long.

#include "FuzzFonts.h"
#include "FuzzRequest.h"

using namespace RynInterface;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    useFuzzFontConfig();
    const uint8_t switches = data[0];
    RynIfObject object;
    object.setPrinterName(u"@AreaTree", true);
    object.setTwoPassFormatting((switches & 1) != 0);
    object.setExitLevel((switches & 2) ? RYN_ELVL_FATAL : RYN_ELVL_WARNING);
    object.setStartPage((switches & 4) ? 2 : -1);
    object.setEndPage((switches & 4) ? 3 : 50);
    runFuzzRequest(object, data + 1, size - 1);
    return 0;
}
