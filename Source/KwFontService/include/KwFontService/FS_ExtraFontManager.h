#pragma once

#include <KwFontService/FS_FontTypes.h>
#include <KwFontService/KwFontServiceExport.h>

#include <unicode/unistr.h>

#include <memory>

namespace KwCommonNS {
class KwError;
class KwUri;
} // namespace KwCommonNS

namespace KwFontService_NS {

using icu::UnicodeString;
using KwCommonNS::KwError;
using KwCommonNS::KwUri;

class FS_ExtraFonts;

// A caller's own font files, outside the catalog: a face table that the
// caller fills one file at a time and hands to FS_FontInfo::createFont and
// FS_EnumFontFamilies, which search it before the catalog. Each manager is
// independent of every other and of the catalog. The font objects live as
// long as the table; handles that name one of them must not outlive it.
//
// Assignment makes both managers share one table, which is freed after the
// last manager that holds it.
class KWFONTSERVICE_API FS_ExtraFontManager {
public:
    FS_ExtraFontManager();
    ~FS_ExtraFontManager();
    FS_ExtraFontManager(const FS_ExtraFontManager&) = delete;
    FS_ExtraFontManager& operator=(const FS_ExtraFontManager& other);

    // The table, for FS_FontInfo::createFont and getNewTextMetricEx.
    FS_ExtraFonts* getExtraFonts() const { return fonts_.get(); }

    // Appends a font file, found afterwards under its own names, its file
    // name and the given face name (may be empty). Kind 0 takes the kind
    // from the file's extension and content (which builds the catalog when
    // the service is not open). Answers the font's index, or -1 with the
    // error in the record (when given): 1930 for a file appended before,
    // 1931 when it cannot be opened, 1932 for a kind without a font class,
    // 1933 or the font's own error when it cannot be read. A failed append
    // leaves the table unchanged. Takes the font-service lock.
    int appendFont(
        const KwUri& file, const UnicodeString& faceName, FS_FontFileType type, KwError* error);
    int getFontsCount() const;
    // The face name given with the font at the index, else its family name;
    // empty for an index outside the table.
    UnicodeString getFontFaceName(int index) const;

private:
    std::shared_ptr<FS_ExtraFonts> fonts_;
};

} // namespace KwFontService_NS
