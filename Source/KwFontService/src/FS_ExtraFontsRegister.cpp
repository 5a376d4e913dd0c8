/*
 * Enters fonts in the table's name maps, under their own file and face names or under a PostScript
 * name with a counter added when it is taken.
 */
#include "FS_ExtraFonts.h"

#include "FS_FontServiceLock.h"
#include "KwFontServiceLimits.h"

#include <KwCommon/KwLock.h>
#include <KwCommon/KwUri.h>

#include <string>

namespace KwFontService_NS {

void FS_ExtraFonts::registerFont(FS_BaseFont* font)
{
    font->registerFileName(this, font->getFileUri());
    KwUri bare(font->getFileUri());
    bare.setExtension(UnicodeString());
    if (!bare.toString().isEmpty())
        font->registerFileName(this, bare);
    font->registerFaceNames(this);
}

void FS_ExtraFonts::addFontUnique(FS_BaseFont* font, const UnicodeString& prefix)
{
    UnicodeString n = font->getPostScriptName(0, 0);
    if (n == UnicodeString(u"00"))
        n = font->getFamilyName(0, 0);
    if (!prefix.isEmpty())
        n = prefix + n;

    // The search and the registration share one hold of the lock, so another thread cannot take
    // the chosen name in between.
    KwCommonNS::KwMutex hold(FS_FontServiceLock());
    UnicodeString key;
    if (findFamily(n, &key)) {
        // With "Abc" taken the tries run "Abc0", "Abc1" and so on, against file names too, as
        // findFamily searches both maps.
        for (int i = 0; i < FS_Limits::kMaxUniqueNameTries; ++i) {
            UnicodeString candidate = n + UnicodeString::fromUTF8(std::to_string(i));
            if (!findFamily(candidate, &key)) {
                n = candidate;
                break;
            }
        }
    }
    font->setPostScriptName(n, 0);
    registerFontNames(FS_NormalizedName(n), FS_NormalizedName(font->getFamilyName(0, 0)),
                      FS_FaceRef(font, 0), FS_FaceStyle(font->getWeight(0), font->isItalic(0)));
}

} // namespace KwFontService_NS
