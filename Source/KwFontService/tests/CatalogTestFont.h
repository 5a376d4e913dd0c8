#pragma once

#include <KwFontService/FS_BaseFont.h>

#include <memory>

namespace KwFontService_NS {

class FS_SfntFace;

// A font object for catalog tests: one sfnt face read with the service's
// table readers, registered the way the TrueType font objects register
// theirs (file name; family, full and PostScript names of every language
// with the family as alternate). Only what the catalog asks is answered.
class CatalogTestFont : public FS_BaseFont {
    KW_DECLARE_TYPE(CatalogTestFont, FS_BaseFont, 0x7E570F01u)

public:
    CatalogTestFont(const KwUri& file, FS_FontFolder* folder);
    ~CatalogTestFont() override;

    FS_FontFileType getFontFileType() const override { return FS_FILETYPE_TRUETYPE; }
    bool parseFont(KwError* error, std::istream* stream) override;
    void registerFileName(FS_ExtraFonts* table, const KwUri& key) override;
    void registerFaceNames(FS_ExtraFonts* table) override;
    UnicodeString getFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getPostScriptName(FS_LanguageID lang, int face) override;
    void setPostScriptName(const UnicodeString& name, int face) override;
    int getWeight(int face) override;
    bool isItalic(int face) override;

    // Makes a test font for TrueType files and nothing for other kinds.
    static FS_BaseFont* make(const KwUri& file, FS_FontFolder* folder, FS_FontFileType kind);

private:
    std::unique_ptr<FS_SfntFace> face_;
};

} // namespace KwFontService_NS
