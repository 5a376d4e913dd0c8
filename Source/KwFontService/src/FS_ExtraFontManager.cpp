/*
 * Lets a caller append font files to a face table and read back their count and names, each call
 * passing to the one FS_ExtraFonts object held through a shared pointer.
 */
#include <KwFontService/FS_ExtraFontManager.h>

#include "FS_ExtraFonts.h"

#include <KwCommon/KwError.h>

namespace KwFontService_NS {

FS_ExtraFontManager::FS_ExtraFontManager()
    : fonts_(std::make_shared<FS_ExtraFonts>())
{
}

FS_ExtraFontManager::~FS_ExtraFontManager() = default;

FS_ExtraFontManager& FS_ExtraFontManager::operator=(const FS_ExtraFontManager& other)
{
    // Shares the table rather than copying it: a font appended through either manager afterwards
    // shows in both.
    fonts_ = other.fonts_;
    return *this;
}

int FS_ExtraFontManager::appendFont(
    const KwUri& file, const UnicodeString& faceName, FS_FontFileType type, KwError* error)
{
    try {
        return fonts_->appendFontFile(file, faceName, type);
    } catch (const KwError& e) {
        // Only a KwError becomes -1; other exceptions pass through.
        if (error)
            *error = e;
        return -1;
    }
}

int FS_ExtraFontManager::getFontsCount() const
{
    return static_cast<int>(fonts_->fonts().size());
}

UnicodeString FS_ExtraFontManager::getFontFaceName(int index) const
{
    if (index < 0 || index >= getFontsCount())
        return UnicodeString();
    FS_BaseFont* font = fonts_->fonts()[static_cast<size_t>(index)];
    const UnicodeString& given = font->getGivenFaceName();
    return given.isEmpty() ? font->getFamilyName(0, 0) : given;
}

} // namespace KwFontService_NS
