#pragma once

#include <RynFont/RyFontError.h>
#include <RynFont/RyTextMetric.h>
#include <RynFont/RynFontExport.h>

#include <KwFontService/FS_FontTypes.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynCommon/RyUri.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwWritingMode.h>

#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <vector>

namespace KwFontService_NS {
class FS_ExtraFontManager;
} // namespace KwFontService_NS
namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS
namespace RynCommon {
class RyOptionFileReport;
} // namespace RynCommon

namespace RynFont {

using icu::UnicodeString;
using KwCommonNS::KwError;
using KwCommonNS::KwName;
using KwCommonNS::KwValue;
using KwCommonNS::KwWritingMode;
using KwFontService_NS::FS_ExtraFontManager;
using KwFontService_NS::FS_FontFileType;
using KwFontService_NS::FS_FontStyle;
using RynCommon::RyLang;
using RynCommon::RyScript;
using RynCommon::RyUri;

class RyFont;

// The font control's root object, one per settings root: the font
// settings of a run (default and fallback families, generic families per
// script, aliases, missing-font and missing-glyph policies), the font
// cache, the caches of font selection, the font files appended at run
// time and a queue of errors drained between formatting steps.
//
// Threads: the font cache, the error queue and the display context each
// have a lock; createFont and the error operations may be called from any
// thread. The family-existence table grows during formatting from both
// selection and font creation, so it has a reader-writer lock of its own;
// its records never move or change once added. Selection and its caches
// have a lock, as the renderer selects fonts while formatting goes on. The
// other tables take no lock: they are configured before formatting.
class RYNFONT_API RyFontManager : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(RyFontManager, KwCommonNS::KwRCObject, 0x644FEAD5u)

public:
    // Orders scripts by their signed code.
    struct ScriptLess {
        bool operator()(const RyScript& a, const RyScript& b) const { return a.getCode() < b.getCode(); }
    };
    using ScriptMap = std::map<RyScript, KwName, ScriptLess>;

    // The generic-family table: per generic name a map from script (-1 the
    // script-independent entry) to a family name; the fallback map holds
    // list texts of quoted family names joined by ", ".
    struct Script2Fonts {
        ScriptMap serif;
        ScriptMap sansSerif;
        ScriptMap monospace;
        ScriptMap cursive;
        ScriptMap fantasy;
        ScriptMap fallback;
    };

    // A parsed family list and the selections already made from it.
    struct FontFamilySelectCache {
        std::vector<KwName> families;
        // By selection key; the fonts belong to the font cache.
        std::map<UnicodeString, RyFont*> selected;
    };

    // 0 the requested families only; 1 also the script's fallback list; 2
    // also the default family; 3 also the fallback family list.
    using FallbackLevel = int;

    // The callback of enumFontFamilies: 0 takes the reported face and ends
    // the enumeration, anything else asks for the next one.
    using EnumFontProc = int (*)(const RyTextMetric* face, EnumFontCheckParam* param);

    // With a null source: the defaults. Otherwise a copy of the source's
    // settings, tables and queued errors, with an empty font cache, no
    // appended fonts and empty reported-sets.
    explicit RyFontManager(const RyFontManager* source);

    // Opens the font service (builds the font catalog once per process);
    // a failure is thrown as the font service's KwError.
    static void initFont();
    static void clearFont() {}

    // --- Fonts ------------------------------------------------------------
    // The font for the request, never null, owned by the font cache until
    // the manager is destroyed. A face that cannot be opened throws 0x5801.
    RyFont* createFont(KwName family, int weight, FS_FontStyle style, KwWritingMode writingMode,
        const KwValue& stretch);
    // The width ratio of a font-stretch value.
    static float getFontStretchRatio(const KwValue& stretch);
    // The weight class: 0 gives 400, others round to the nearest hundred
    // within 100 to 900.
    static int getWeightClass(int weight);

    // --- Selection --------------------------------------------------------
    // The font for a family list (family names separated by commas); null
    // only for an empty list. style is a keyword name (italic, oblique,
    // backslant; anything else is normal); variant is not used.
    RyFont* selectFont(const UnicodeString& families, KwWritingMode writingMode,
        const RyScript& script, const RyLang& lang, int weight, KwName style,
        const KwValue& stretch, KwName variant);
    // The same for one character run: c decides the family (0xFFFF for no
    // character); level allows the fallback lists.
    RyFont* selectFontEx(const UnicodeString& families, KwWritingMode writingMode,
        const RyScript& script, const RyLang& lang, int c, FallbackLevel level, int weight,
        KwName style, const KwValue& stretch, KwName variant);
    // Reports the faces of a family (every family for an empty name) to the
    // callback until it answers 0. Answers the enumeration's last answer.
    int enumFontFamilies(const UnicodeString& faceName, EnumFontProc callback, EnumFontCheckParam* param);

    // --- Generic families, aliases ---------------------------------------
    UnicodeString getGenericFontFamilyEx(KwName generic, const RyScript& script, const RyLang& lang) const;
    UnicodeString getGenericFontFamily(KwName generic) const;
    bool setGenericFontFamilyEx(KwName generic, KwName family, const RyScript& script,
        const RyLang& lang, bool documentLevel);
    bool setGenericFontFamily(KwName generic, const UnicodeString& family);
    // The scripts with an entry in the main table (-1 always first), in
    // ascending order into scripts when not null; answers their number.
    int collectScriptFontScripts(UScriptCode* scripts, bool withFallback) const;
    void setDefaultFontFamily(const UnicodeString& family);
    void setFontAlias(const UnicodeString& source, const UnicodeString& target);
    void eraseFontAlias(const UnicodeString& source);
    void clearFontAlias() { fontAliases_.clear(); }
    // Resets the main table to the built-in defaults: every script with
    // false, only the built-in scripts with true.
    void setGenericFontFamilyDefaults(bool restoreOnly);

    // --- Option setting files ----------------------------------------------
    // Reads the font section with the parser on its start tag and returns on
    // its end tag (or at the end of the input): the attributes it names, the
    // script fonts it sets (other generic names of a script keep theirs) and
    // the aliases. What it passes over goes to the report when one is given.
    void load(KwCommonNS::KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    // Writes the font section: attributes, the main generic-family table one
    // script at a time, the aliases.
    void save(KwCommonNS::KwXmlSerializer* serializer) const;

    // --- Appended fonts ---------------------------------------------------
    // Registers a font file for the manager's life; answers the index of
    // its first font or -1 (the error is thrown when fatal, else queued).
    int appendFont(const RyUri& uri, const UnicodeString& name, FS_FontFileType type);
    int getAppendedFontsCount() const;
    UnicodeString getFontFaceName(int index) const;
    void deleteExtraFontManager();
    FS_ExtraFontManager* getExtraFontManager() const { return extraFontManager_.get(); }

    bool checkScript2Fonts(const RyScript& script) const;
    // Records a reported missing glyph; true when the pair is new.
    bool setMissingGlyph(const RyFont* font, int codePoint);

    // --- Errors -------------------------------------------------------------
    void pushError(const KwError& error);
    KwError popError();
    KwError getError() const;
    bool hasError() const;
    void clearError(bool forgetReported);
    int collectFontServiceError();
    // Builds the message of the code; fatal codes are thrown, others
    // queued.
    void issueError(RyFontError code, const UnicodeString& text);

    // --- Settings -----------------------------------------------------------
    int getMissingFontLevel() const { return missingFontLevel_; }
    void setMissingFontLevel(int level) { missingFontLevel_ = level; }
    int getMissingGlyphLevel() const { return missingGlyphLevel_; }
    void setMissingGlyphLevel(int level) { missingGlyphLevel_ = level; }
    bool isMissingGlyphAll() const { return missingGlyphAll_; }
    bool isZerizevEnabled() const { return zerizevEnabled_; }
    void setZerizevEnabled(bool on) { zerizevEnabled_ = on; }
    bool isAlwaysCharacterByCharacter() const { return alwaysCharacterByCharacter_; }
    void setAlwaysCharacterByCharacter(bool on) { alwaysCharacterByCharacter_ = on; }
    bool isAutoFallbackFont() const { return autoFallbackFont_; }
    void setAutoFallbackFont(bool on) { autoFallbackFont_ = on; }
    int getFallbackGlyphLevel() const { return fallbackGlyphLevel_; }
    void setFallbackGlyphLevel(int level) { fallbackGlyphLevel_ = level; }
    UnicodeString getDefaultFontFamily() const { return defaultFontFamily_; }
    UnicodeString getFallbackFontFamily() const { return fallbackFontFamily_; }
    void setFallbackFontFamily(const UnicodeString& families) { fallbackFontFamily_ = families; }
    const UnicodeString& getFontConfigFileName() const { return fontConfigFileName_; }
    int getUnitSize() const { return unitSize_; }
    // The display context: none here (every face goes through the font
    // service); its lock still serialises what would use it.
    void* getHDC() const { return hdc_; }
    KwCommonNS::KwLock& getHDCLock() const { return hdcLock_; }

protected:
    ~RyFontManager() override;

private:
    friend class RyFont;
    friend class RyFontManagerTestPeer;

    RyFontManager(const RyFontManager&) = delete;
    RyFontManager& operator=(const RyFontManager&) = delete;

    static ScriptMap Script2Fonts::*getGenericFontFamilyMap(KwName generic);
    static bool isGenericFontFamily(KwName name);
    static void collectScripts(std::set<UScriptCode>& scripts, const ScriptMap& map);
    static void clearGenericFontFamily(ScriptMap& map, const RyScript& script);
    void loadScriptFont(KwCommonNS::KwXmlParser* parser, RynCommon::RyOptionFileReport* report);
    void putScriptFont(KwCommonNS::KwXmlSerializer* serializer, const RyScript& script) const;

    const RyTextMetric* checkFontExists(KwName family);
    // A listed family whose face cannot be opened (its file is damaged) is
    // recorded as absent from now on, with a warning carrying the failure,
    // so that selection falls back as for a missing family. False when the
    // family is not listed as present (the failure then stands).
    bool forgetUnreadableFamily(KwName family, const KwCommonNS::KwError& failure);
    const RyTextMetric* getFontMetric(KwName family) const;
    // The family record of a name, adding an empty one when it has none.
    const RyTextMetric& familyRecord(KwName family);

    RyFont* createFontKeyed(KwName family, int weight, FS_FontStyle style, KwWritingMode writingMode,
        float ratio);

    FontFamilySelectCache* cacheFontFamily(const UnicodeString& families);
    KwName getFontNameSub(KwName name, int c, KwWritingMode writingMode, int weight,
        FS_FontStyle style, const KwValue& stretch);
    KwName getFontNameSubGeneric(KwName generic, const RyScript& script);

    void* hdc_ = nullptr;
    mutable KwCommonNS::KwLock hdcLock_;
    bool useWindowsAPI_ = false;
    bool hasOtherFontFolders_ = false;
    bool hasFontFolderList_ = false;
    UnicodeString systemFontsFolder_;
    UnicodeString fontConfigFileName_;
    int32_t unitSize_ = 2048;
    std::map<int32_t, KwCommonNS::KwPtr<RyFont>> fontCache_;
    KwCommonNS::KwLock fontCacheLock_;
    UnicodeString defaultFontFamily_;
    UnicodeString fallbackFontFamily_;
    Script2Fonts genericFamilies_;
    std::map<UnicodeString, FontFamilySelectCache> familySelectCache_;
    std::map<KwName, KwName> fontAliases_;
    int32_t missingFontLevel_ = 1;
    int32_t missingGlyphLevel_ = 1;
    bool missingGlyphAll_ = false;
    bool zerizevEnabled_ = false;
    bool alwaysCharacterByCharacter_ = false;
    bool autoFallbackFont_ = true;
    int32_t fallbackGlyphLevel_ = 1;
    std::deque<KwError> errors_;
    mutable KwCommonNS::KwLock errorLock_;
    std::set<UnicodeString> reportedMissingFamilies_;
    std::map<const RyFont*, std::set<int32_t>> reportedMissingGlyphs_;
    std::map<KwName, RyTextMetric> familyExistence_;
    // Guards familyExistence_. Taken after fontCacheLock_ when both are
    // held, never while the catalog is enumerated.
    mutable std::shared_mutex familyLock_;
    std::unique_ptr<FS_ExtraFontManager> extraFontManager_;
    std::unique_ptr<Script2Fonts> appendedGenericFamilies_;
    // The language of the last selection and its three-letter code.
    RyLang iso3Lang_;
    UnicodeString iso3Code_;
    // The request and answer of the last selection the selection cache
    // answered (or filled), which text layout asks again and again; kept
    // like the selection cache itself, under selectLock_.
    struct LastSelection {
        bool valid = false;
        UnicodeString families;
        KwWritingMode writingMode;
        int32_t script = 0;
        RyLang lang;
        int c = 0;
        int level = 0;
        int weight = 0;
        KwName style;
        float ratio = 1.0f;
        RyFont* font = nullptr;
    };
    LastSelection lastSelection_;
    // Families whose face could not be opened (forgetUnreadableFamily):
    // neither a list nor a generic family selects them again. Under
    // selectLock_. By name text: a family reached through a name scope has
    // another id.
    std::set<UnicodeString> unreadableFamilies_;
    // Held by selectFontEx and whatever clears its caches during formatting;
    // taken before the error lock.
    KwCommonNS::KwLock selectLock_;
};

} // namespace RynFont
