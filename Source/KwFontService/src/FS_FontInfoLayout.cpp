#include <KwFontService/FS_FontInfo.h>

#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

namespace KwFontService_NS {

// No layout information is made yet (getGSUBGPOSInfo answers null), so
// every answer here is the one for a null pointer.

void FS_FontInfo::deleteGSUBGPOSInfo(FS_GSUBGPOSInfo*)
{
}

bool FS_FontInfo::hasGSUBInfo(const FS_GSUBGPOSInfo*)
{
    return false;
}

bool FS_FontInfo::hasGPOSInfo(const FS_GSUBGPOSInfo*)
{
    return false;
}

bool FS_FontInfo::hasGSUBFeature(const FS_GSUBGPOSInfo*, unsigned)
{
    return false;
}

bool FS_FontInfo::hasGPOSFeature(const FS_GSUBGPOSInfo*, unsigned)
{
    return false;
}

int FS_FontInfo::processGSUB(const FS_GSUBGPOSInfo*, unsigned, const GlyphIDArray&, int&,
    GlyphIDArray&, GlyphIDArray&, int)
{
    return 0;
}

bool FS_FontInfo::processGPOS(
    const FS_GSUBGPOSInfo*, unsigned, std::vector<GlyphIDPosition>&, int, bool)
{
    return false;
}

} // namespace KwFontService_NS
