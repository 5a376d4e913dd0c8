#include "FS_ExtraFonts.h"

#include "FS_FontServiceLock.h"

#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>

#include <vector>

namespace KwFontService_NS {

int FS_ExtraFonts::offerFace(FS_BaseFont* font, int face, bool verticalOnly,
    FS_EnumFontFamiliesProc callback, void* userData, FS_FontResourceType kind)
{
    FS_EnumLogFontEx record;
    FS_NewTextMetricEx metrics;
    if (!font->getEnumLogFontEx(record, face) || !font->getNewTextMetricEx(metrics, face))
        return 0;
    if (verticalOnly) {
        // Vertical substitutes are known once the face is open; whether it
        // opens is not looked at.
        KwError error;
        font->openFont(&error, face, nullptr);
        if (!font->hasVerticalGlyph(face))
            return 0;
    }
    return callback(kind, &record, &metrics, userData);
}

int FS_ExtraFonts::enumerate(const UnicodeString& faceName, FS_EnumFontFamiliesProc callback,
    void* userData, FS_FontResourceType kind)
{
    if (faceName.isEmpty()) {
        KwCommonNS::KwMutex hold(FS_FontServiceLock());
        // By index and with a reference of our own: a callback may append to
        // this table.
        for (size_t n = 0; n < fonts_.size(); ++n) {
            KwCommonNS::KwPtr<FS_BaseFont> font = fonts_[n];
            for (int face = 0; face < font->getFaceCount(); ++face) {
                if (int answer = offerFace(font, face, false, callback, userData, kind))
                    return answer;
            }
        }
        return 0;
    }

    UnicodeString name(faceName);
    const bool verticalOnly = name.charAt(0) == u'@';
    if (verticalOnly)
        name.remove(0, 1);
    KwCommonNS::KwMutex hold(FS_FontServiceLock());
    FS_FamilyEntry* family = findFamily(name, nullptr);
    if (!family)
        return 0;
    // A copy: a callback's own look-ups may add faces to the family.
    const std::vector<FS_FaceRef> faces = [family] {
        std::vector<FS_FaceRef> refs;
        for (const auto& entry : *family)
            refs.push_back(entry.second);
        return refs;
    }();
    for (const FS_FaceRef& ref : faces) {
        if (int answer = offerFace(ref.font, ref.face, verticalOnly, callback, userData, kind))
            return answer;
    }
    return 0;
}

} // namespace KwFontService_NS
