#include <KwFontService/FS_FontInfo.h>

#include <KwFontService/FS_BaseFont.h>

namespace KwFontService_NS {

unsigned short FS_FontInfo::getEudcGlyphID(int codePoint) const
{
    if (!font_ || codePoint < 0 || codePoint >= 0x10000)
        return 0xFFFF;
    const FS_FaceRef link = font_->getEudcLink(face_);
    return link ? link.font->getEudcCharGlyphID(codePoint, link.face) : 0xFFFF;
}

} // namespace KwFontService_NS
