#pragma once

#include "FS_NormalizedName.h"

#include <KwFontService/FS_BaseFont.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_FontTypes.h>

#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <map>
#include <vector>

namespace KwFontService_NS {

// The faces of one family name, by style. The first face inserted for a
// style keeps it.
using FS_FamilyEntry = std::map<FS_FaceStyle, FS_FaceRef>;

// A face table: the font objects it keeps alive and the maps that find
// their faces by file name and by face name, with aliases from one face
// name to another. Text keys are lower-cased (file names) or normalised
// (face names) before they are stored or looked up, and compare by code
// units. Registration never replaces: the first face registered for a name
// and style, and the first alias of a name, stay.
//
// findFace, addFontUnique, appendFontFile and enumerate take the
// font-service lock; every other operation runs under it already (catalog
// build, appending fonts, enumeration) or on a table that belongs to one
// thread.
class FS_ExtraFonts {
public:
    enum NameMap { FILE_NAME_MAP, FACE_NAME_MAP };

    FS_ExtraFonts() = default;
    ~FS_ExtraFonts();
    FS_ExtraFonts(const FS_ExtraFonts&) = delete;
    FS_ExtraFonts& operator=(const FS_ExtraFonts&) = delete;

    // Adds style -> face to the family entry of key in the map (created
    // when missing); nothing for an empty key or a style already there.
    void addFace(NameMap map, const UnicodeString& key, const FS_FaceRef& face,
                 const FS_FaceStyle& style);
    // Adds the face under the key of name, and records name -> alternate
    // as an alias when the alternate's key is not empty and differs.
    void registerFontNames(const FS_NormalizedName& name, const FS_NormalizedName& alternate,
                           const FS_FaceRef& face, const FS_FaceStyle& style);
    // Registers a font under its file name (with and without extension)
    // and under its face names. Does not add it to the font list.
    void registerFont(FS_BaseFont* font);
    // Registers a font under its PostScript name made unique in this table
    // (prefix, then a decimal counter when the name is taken), which
    // becomes the font's PostScript name. Takes the font-service lock.
    void addFontUnique(FS_BaseFont* font, const UnicodeString& prefix);
    // Keeps a counted reference to the font.
    void appendFont(FS_BaseFont* font);
    // Makes, reads and opens the font object of a caller's file, keeps it
    // and registers it under its names and the given face name (when not
    // empty). Kind 0 takes the kind from the extension and the content.
    // Answers the font's index. Throws a KwError (1930 file appended
    // before, 1931 no stream, 1932 no font object, 1933 or the font's own
    // error when it cannot be read) and then leaves the table unchanged.
    int appendFontFile(const KwUri& file, const UnicodeString& faceName, FS_FontFileType kind);

    // Offers the faces of the table to the callback (see
    // FS_EnumFontFamilies): every face of every font for an empty name, else
    // the faces of the name's family in style order, only the vertical
    // ones for a name beginning with "@". Answers the first non-zero
    // callback answer, else 0.
    int enumerate(const UnicodeString& faceName, FS_EnumFontFamiliesProc callback,
                  void* userData, FS_FontResourceType kind);

    // The family entry of a name: first by its normalised key among face
    // names, then by the lower-cased name among file names. *key receives
    // the key it was found under.
    FS_FamilyEntry* findFamily(const UnicodeString& name, UnicodeString* key);
    // The best face of a family for a style, following aliases and filling
    // missing weights of the family (which the entry keeps).
    FS_FaceRef matchFace(const UnicodeString& key, FS_FamilyEntry& family,
                         const FS_FaceStyle& wanted);
    // findFamily and matchFace under the font-service lock; (null, 0) when
    // nothing matches or the look-up fails.
    FS_FaceRef findFace(const UnicodeString& name, const FS_FaceStyle& wanted);

    // Empties the name and file maps and releases every font; aliases stay.
    void clear();

    const std::vector<KwCommonNS::KwPtr<FS_BaseFont>>& fonts() const { return fonts_; }
    const std::map<UnicodeString, FS_FamilyEntry>& fileNameMap() const { return fileNames_; }
    const std::map<UnicodeString, FS_FamilyEntry>& faceNameMap() const { return faceNames_; }
    const std::map<UnicodeString, UnicodeString>& aliasMap() const { return aliases_; }

private:
    FS_FaceRef matchFace(const UnicodeString& key, FS_FamilyEntry& family,
                         const FS_FaceStyle& wanted, int aliasDepth);
    static void fillMissingWeights(FS_FamilyEntry& family);
    static int offerFace(FS_BaseFont* font, int face, bool verticalOnly,
                         FS_EnumFontFamiliesProc callback, void* userData,
                         FS_FontResourceType kind);

    std::vector<KwCommonNS::KwPtr<FS_BaseFont>> fonts_;
    std::map<UnicodeString, FS_FamilyEntry> fileNames_;
    std::map<UnicodeString, FS_FamilyEntry> faceNames_;
    std::map<UnicodeString, UnicodeString> aliases_;
    // Appended files and their index in the font list.
    std::map<KwUri, int> uris_;
};

} // namespace KwFontService_NS
