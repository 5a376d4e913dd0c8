#include <KwFontService/FS_FontInfo.h>

#include "FS_ExtraFonts.h"
#include "FS_FontCatalog.h"

#include <KwFontService/FS_BaseFont.h>
#include <KwFontService/FS_FontFolder.h>

namespace KwFontService_NS {

namespace {

// The face of a name and style: the extra fonts' when they have it
// (*fromCatalog false), else the catalog's, configured aliases first. No
// catalog (the service is not open) finds nothing there.
FS_FaceRef lookUp(const UnicodeString& faceName, int weight, bool italic, FS_ExtraFonts* extraFonts,
    bool* fromCatalog)
{
    const FS_FaceStyle style(weight, italic);
    *fromCatalog = false;
    if (extraFonts) {
        if (FS_FaceRef found = extraFonts->findFace(faceName, style))
            return found;
    }
    *fromCatalog = true;
    FS_FontCatalog* catalog = FS_FontCatalog::current();
    return catalog ? catalog->findFace(faceName, style) : FS_FaceRef();
}

} // namespace

FS_FontInfo::FS_FontInfo() = default;

FS_FontInfo::FS_FontInfo(const FS_FontInfo& other) = default;

FS_FontInfo& FS_FontInfo::operator=(const FS_FontInfo& other) = default;

FS_FontInfo::~FS_FontInfo() = default;

bool FS_FontInfo::createFont(
    const UnicodeString& faceName, int weight, bool italic, FS_ExtraFonts* extraFonts)
{
    error_ = KwError();
    bool fromCatalog = false;
    const FS_FaceRef found = lookUp(faceName, weight, italic, extraFonts, &fromCatalog);
    if (!found)
        return false;
    // Extra fonts were opened when they were appended. The first open of a
    // catalogued font reads its file; later ones return at once.
    if (fromCatalog && !found.font->openFont(&error_, found.face, nullptr))
        return false;
    font_ = found.font;
    face_ = found.face;

    const FS_FaceRef link = font_->getEudcLink(face_);
    if (!link)
        return true;
    if (!link.font->openFont(&error_, link.face, nullptr)) {
        font_->setEudcLink(nullptr, 0, face_);
        return true;
    }
    // The linked font serves every face linked to it, vertical ones too.
    if (font_->hasVerticalGlyph(face_))
        link.font->setVerticalGlyph();
    return true;
}

bool FS_FontInfo::getNewTextMetricEx(const UnicodeString& faceName, int weight, bool italic,
    FS_NewTextMetricEx& metrics, FS_ExtraFonts* extraFonts)
{
    bool fromCatalog = false;
    const FS_FaceRef found = lookUp(faceName, weight, italic, extraFonts, &fromCatalog);
    KwError error;
    if (!found || !found.font->openFont(&error, found.face, nullptr))
        return false;
    return found.font->getNewTextMetricEx(metrics, found.face);
}

KwUri FS_FontInfo::getFontFolderPath(const UnicodeString& faceName, int weight, bool italic)
{
    bool fromCatalog = false;
    const FS_FaceRef found = lookUp(faceName, weight, italic, nullptr, &fromCatalog);
    return found ? found.font->getFileUri() : KwUri();
}

KwUri FS_FontInfo::getFontFileName() const
{
    return font_ ? font_->getFileUri() : KwUri();
}

float FS_FontInfo::getFontSizeAdjust() const
{
    const FS_FontFileConfig* config = font_ ? font_->getFileConfig() : nullptr;
    return config ? config->fontSizeAdjust : 1.0f;
}

float FS_FontInfo::getBaselindAdjust() const
{
    const FS_FontFileConfig* config = font_ ? font_->getFileConfig() : nullptr;
    return config ? config->baselineAdjust : 0.0f;
}

} // namespace KwFontService_NS
