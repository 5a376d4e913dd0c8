/*
 * Answers catalog queries from a single sfnt face that starts out empty and is filled by
 * parseFont, so parsing has to succeed before names, weight or slant mean anything. The two
 * register methods then enter this object in the FS_ExtraFonts table as face 0, under its
 * lower-cased file name and its normalized names. Face numbers passed in are ignored.
 */
#include "CatalogTestFont.h"

#include "FS_ExtraFonts.h"
#include "sfnt/FS_SfntFace.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

namespace KwFontService_NS {

CatalogTestFont::CatalogTestFont(const KwUri& file, FS_FontFolder* folder)
    : FS_BaseFont(file, folder), face_(std::make_unique<FS_SfntFace>())
{
}

// Defaulted here because the header only forward-declares FS_SfntFace, and unique_ptr needs the
// complete type to delete it.
CatalogTestFont::~CatalogTestFont() = default;

FS_BaseFont* CatalogTestFont::make(const KwUri& file, FS_FontFolder* folder, FS_FontFileType kind)
{
    return kind == FS_FILETYPE_TRUETYPE ? new CatalogTestFont(file, folder) : nullptr;
}

bool CatalogTestFont::parseFont(KwError* error, std::istream* stream)
{
    FS_TableError err;
    if (face_->readFontFile(*stream, FS_FILETYPE_TRUETYPE, err))
        return true;
    makeFontError(error, FS_ERR_FONT_FILE, UnicodeString::fromUTF8(err.detail));
    return false;
}

void CatalogTestFont::registerFileName(FS_ExtraFonts* table, const KwUri& key)
{
    UnicodeString name = key.getFileName();
    name.toLower();
    table->addFace(FS_ExtraFonts::FILE_NAME_MAP, name, FS_FaceRef(this, 0),
                   FS_FaceStyle(getWeight(0), isItalic(0)));
}

void CatalogTestFont::registerFaceNames(FS_ExtraFonts* table)
{
    const auto& names = face_->names().nameMap();
    if (names.empty())
        return;
    // The first map entry's family stands as the primary name for all languages, so two languages
    // give six registrations sharing one primary. The check above keeps begin() valid.
    const FS_NormalizedName primary(names.begin()->second.family);
    const FS_FaceStyle style(getWeight(0), isItalic(0));
    for (const auto& [language, n] : names)
        for (const UnicodeString* name : { &n.family, &n.fullName, &n.postScriptName })
            table->registerFontNames(FS_NormalizedName(*name), primary, FS_FaceRef(this, 0), style);
}

UnicodeString CatalogTestFont::getFamilyName(FS_LanguageID lang, int)
{
    return face_->names().getString(SfntNameTable::FAMILY, lang);
}

UnicodeString CatalogTestFont::getPostScriptName(FS_LanguageID lang, int)
{
    return face_->names().getString(SfntNameTable::POSTSCRIPT_NAME, lang);
}

void CatalogTestFont::setPostScriptName(const UnicodeString& name, int)
{
    face_->names().setDefaultPostScriptName(name);
}

int CatalogTestFont::getWeight(int)
{
    return face_->getWeight();
}

bool CatalogTestFont::isItalic(int)
{
    return face_->isItalic();
}

} // namespace KwFontService_NS
