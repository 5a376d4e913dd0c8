// Runs arbitrary bytes through the interface object as a whole request over
// memory streams: the input type is decided from the bytes, the document
// takes its input road and the area tree is written to memory. The first
// byte picks the run's switches (two passes, the exit level, a page range);
// pages are capped so that one input cannot run for long.

#include <RynInterface/RynIfObject.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>

#include "FuzzFonts.h"
#include "FuzzInput.h"

#include <istream>
#include <sstream>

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
    FuzzInput buffer(data + 1, size - 1);
    std::istream in(&buffer);
    KwCommonNS::KwMemStream input(&in, 8192, false);
    std::ostringstream out;
    try {
        object.execute(&input, &input, &out, false);
    } catch (const KwCommonNS::KwError&) {
        // Refused or failed input ends the run, as it does for a caller.
    }
    return 0;
}
