#pragma once

#include "FS_ExtraFonts.h"

#include <KwFontService/FS_FontFolder.h>
#include <KwFontService/FS_FontTypes.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

struct FT_LibraryRec_;

namespace KwCommonNS {
class KwXmlParser;
}

namespace KwFontService_NS {

using KwCommonNS::KwXmlParser;

// The environment value naming the font configuration file, or empty text
// when it is unset, empty or too long.
UnicodeString getFontConfigEnv();
// Where the font configuration file is, whether it exists or not: the
// environment's path (else "font-config.xml") taken relative to the folder
// of the font service's library.
KwUri getFontConfigUri();
// The system fonts folder as a folder text, or empty text.
UnicodeString getSystemFontsFolder();

// Builds the configuration diagnostic of a code from its template with
// the texts as {0}..{3}, and throws it. line/column locate it in the file
// (-1 when unknown).
[[noreturn]] void raiseConfigError(int code, const UnicodeString& a0, const UnicodeString& a1,
                                   const UnicodeString& a2, const UnicodeString& a3,
                                   int line = -1, int column = -1);

// The process-wide record of the fonts the service can open: the font
// folders with their settings from the font configuration file, a face
// table of the fonts found there (which owns every catalogued font object)
// and a face table of the aliases the configuration gives them.
//
// Built once under the font-service lock; afterwards its members are read
// without a lock, except for the face look-ups, which take it.
class FS_FontCatalog {
public:
    FS_FontCatalog();
    ~FS_FontCatalog();
    FS_FontCatalog(const FS_FontCatalog&) = delete;
    FS_FontCatalog& operator=(const FS_FontCatalog&) = delete;

    // Without a target: the process's catalog, built first when there is
    // none (a configuration error is thrown and leaves no catalog). With a
    // target: reads only the configuration into it; null after an error,
    // which is appended to the target's error list.
    static FS_FontCatalog* instance(FS_FontCatalog* target = nullptr);
    // The process's catalog without building it; null when there is none.
    static FS_FontCatalog* current();
    // Destroys the process's catalog (under the font-service lock); the
    // next instance() builds a new one.
    static void release();

    // The configured face table first, then the scanned one.
    FS_FaceRef findFace(const UnicodeString& name, const FS_FaceStyle& wanted,
                        bool* inConfigured = nullptr);

    // Creates, parses and keeps the font object of one file of a folder;
    // path is the file's path relative to the folder (its bare name unless
    // the folder is scanned recursively). Null when the file cannot be
    // used; a parse error is listed.
    FS_BaseFont* addFontFile(FS_FontFolder& folder, const FS_FileName& file, bool eudcFile,
                             const UnicodeString& path = UnicodeString());
    static KwCommonNS::KwPtr<FS_BaseFont> createFontObject(const KwUri& file,
                                                           FS_FontFolder* folder,
                                                           FS_FontFileType kind);
    FS_FontFileType fileKindOf(const UnicodeString& extension, bool unknownIsTrueType,
                               std::istream* stream) const;

    void addError(const KwError& error) { errors_.push_back(error); }
    const std::vector<KwError>& errors() const { return errors_; }

    // The FreeType library shared by the font objects, made on first
    // request; null when FreeType cannot be initialised. Font objects keep
    // a reference while they hold faces made with it.
    std::shared_ptr<FT_LibraryRec_> getFreeTypeLibraryRef();
    FT_LibraryRec_* getFreeTypeLibrary() { return getFreeTypeLibraryRef().get(); }

    // Steps of the build.
    void loadFontConfig();
    void scanFontFolders();
    void readRegistryFontList(const UnicodeString& subkey);
    FS_FontFolder* findFolder(const FS_FontFolder& folder) const;

    const KwUri& getConfigFile() const { return configFile_; }
    const std::vector<std::unique_ptr<FS_FontFolder>>& folders() const { return folders_; }
    bool useWindowsRegistry() const { return windowsRegistry_; }
    bool useEudc() const { return eudc_; }
    bool isOtfMetricsWindows() const { return otfMetricsWindows_; }
    FS_ExtraFonts& scannedFaces() { return scanned_; }
    FS_ExtraFonts& configuredFaces() { return configured_; }
    // The end-user-defined-character settings of the configuration file.
    const KwUri& getEudcDefaultFile() const { return eudcDefaultFile_; }
    const std::map<UnicodeString, KwUri>& getEudcFamilyMap() const { return eudcFamilies_; }

    // Whether a code point is an end-user-defined character: one bit test,
    // no lock; never for code points outside U+0000..U+FFFF.
    bool isEudcCodePoint(int codePoint) const
    {
        return codePoint >= 0 && codePoint <= 0xFFFF
            && ((eudcCodePoints_[size_t(codePoint) >> 3] >> (codePoint & 7)) & 1) != 0;
    }
    // Marks first..last (both inside U+0000..U+FFFF, first <= last).
    void addEudcRange(int first, int last);
    bool isEudcRangeGiven() const { return eudcRangeGiven_; }
    // The system-wide EUDC font for vertical or horizontal text; may be
    // (null, 0).
    FS_FaceRef getDefaultEudcFont(bool vertical) const
    {
        return vertical ? eudcDefaultVertical_ : eudcDefault_;
    }
    // The EUDC step of the build: registry sources (when the registry
    // switch is on), the default range, the default fonts, family links.
    void buildEudc();
    // The glyph of an end-user-defined character of a face: from the face's
    // linked EUDC font, else from the default EUDC font for the face's
    // direction. 0xFFFF (and *from untouched) when there is none, when the
    // code point is not EUDC or there is no catalog.
    static uint16_t findEudcGlyph(FS_BaseFont* font, int face, int codePoint,
                                  FS_FaceRef* from = nullptr);

private:
    void fillExtensionTable();
    FS_FontFolder& appendFolder(const FS_FontFolder& folder);

    // Readers of the configuration file: each starts on its element's
    // start tag and returns after its end tag.
    void readFontConfig(KwXmlParser& parser);
    void readNameProcessingMode(KwXmlParser& parser);
    void readOtfMetricsMode(KwXmlParser& parser);
    void readWindowsRegistry(KwXmlParser& parser);
    void readFontFolder(KwXmlParser& parser);
    void readEudcProcessing(KwXmlParser& parser);
    void readEudcRange(KwXmlParser& parser);
    void readEudcSystemDefault(KwXmlParser& parser);
    void readEudcMap(KwXmlParser& parser);
    void readRegistryEudcFont(const UnicodeString& fontsFolder);
    void readRegistryEudcCodeRange();
    void readRegistryEudcLinks(const UnicodeString& fontsFolder);
    void readRegistryEudcLinksOfCodePage(const UnicodeString& codePage,
                                         const UnicodeString& fontsFolder);
    // Folder record and file name of an EUDC file, the folder taken into
    // the catalog's list; null when its kind cannot serve as EUDC font or
    // the folder excludes it.
    FS_FontFolder* eudcFileFolder(const KwUri& file, FS_FileName& name);
    void openDefaultEudcFonts();
    void linkEudcFamilies();
    void readGlyphList(KwXmlParser& parser, FS_FontFolder& folder);
    void readSkipGlyphNameMapping(KwXmlParser& parser, FS_FontFolder& folder);
    void readFontExclude(KwXmlParser& parser, FS_FontFolder& folder);
    void readFileFlag(KwXmlParser& parser, FS_FontFolder& folder, const char16_t* element,
                      bool FS_FontFileConfig::*flag);
    void readUseZeroGlyphId(KwXmlParser& parser, FS_FontFolder& folder);
    void readFontEntry(KwXmlParser& parser, FS_FontFolder& folder);
    void readFontAlias(KwXmlParser& parser, FS_FontFolder& folder);
    void readAlias(KwXmlParser& parser, const FS_FontAliasGroup& group);
    // Consumes the rest of an element that takes no children.
    void readEmpty(KwXmlParser& parser, const char16_t* element);
    [[noreturn]] void raise(KwXmlParser& parser, int code, const UnicodeString& a0,
                            const UnicodeString& a1 = UnicodeString(),
                            const UnicodeString& a2 = UnicodeString(),
                            const UnicodeString& a3 = UnicodeString());
    UnicodeString configPath() const;
    void checkBaseFileName(KwXmlParser& parser, const char16_t* element,
                           const char16_t* attribute, const UnicodeString& value);
    void readAfmPfm(KwXmlParser& parser, const char16_t* element, UnicodeString& afm,
                    UnicodeString& pfm);

    std::map<UnicodeString, int> extensions_;
    KwUri configFile_;
    std::vector<std::unique_ptr<FS_FontFolder>> folders_;
    bool windowsRegistry_ = true;
    bool eudc_ = true;
    KwUri eudcDefaultFile_;
    std::map<UnicodeString, KwUri> eudcFamilies_;
    // One bit per code point U+0000..U+FFFF: bit c%8 of byte c/8.
    std::array<uint8_t, 8192> eudcCodePoints_ {};
    bool eudcRangeGiven_ = false;
    FS_FaceRef eudcDefault_;
    FS_FaceRef eudcDefaultVertical_;
    bool otfMetricsWindows_ = false;
    FS_ExtraFonts scanned_;
    FS_ExtraFonts configured_;
    std::vector<KwError> errors_;
    std::shared_ptr<FT_LibraryRec_> ftLibrary_;
};

// Whether a config text is a boolean keyword: 1 "true"/"yes", 0
// "false"/"no", 2 anything else (letter case does not count).
int parseConfigBoolean(UnicodeString text);

} // namespace KwFontService_NS
