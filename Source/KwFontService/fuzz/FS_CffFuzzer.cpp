// Fuzz entry point: a 'CFF ' table read, its look-ups, and a subset of it
// (CID-keyed or name-keyed), whose subroutines are walked and renumbered.
#include "FuzzInput.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CffSubset.h"

#include <KwCommon/KwMemStream.h>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_CffData cff;
    if (!cff.read(in, 0, static_cast<uint32_t>(size)))
        return 0;
    for (uint16_t v : { 0, 1, 2, 3, 100, 390, 391, 392, 1000, 0xFFFE, 0xFFFF }) {
        cff.getString(v);
        cff.getGlyphCode(v);
        cff.findGlyphID(v);
    }
    KwCommonNS::KwMemStream out;
    const std::vector<unsigned short> glyphs { 0, 1, 2, 3, 5, 34, 300, 301, 1000, 0xFFFF };
    if (cff.isCIDKeyed())
        fsWriteCffCidSubset(in, 0, static_cast<uint32_t>(size), cff, glyphs, out);
    else
        fsWriteCffNameSubset(in, 0, static_cast<uint32_t>(size), cff, glyphs, out);
    return 0;
}
