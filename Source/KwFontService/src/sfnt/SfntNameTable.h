#pragma once

#include "sfnt/FS_StreamRead.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <map>

namespace KwFontService_NS {

struct FS_TableEntry;

// The names of one language; empty where the font has none.
struct FS_FaceNames {
    icu::UnicodeString family;             // name ID 1
    icu::UnicodeString subfamily;          // 2
    icu::UnicodeString uniqueId;           // 3
    icu::UnicodeString fullName;           // 4
    icu::UnicodeString postScriptName;     // 6
    icu::UnicodeString cidFindfontName;    // 20
    icu::UnicodeString copyright;          // 0 (Windows records only)
    icu::UnicodeString manufacturer;       // 8 (Windows records only)
    icu::UnicodeString licenseDescription; // 13 (Windows records only)

    // The string of a name ID, or null for an ID that is not kept.
    icu::UnicodeString* get(int nameId);
    const icu::UnicodeString* get(int nameId) const;
};

// The strings of a face's 'name' table, per language (the Windows
// languageID, or the Macintosh language code for Macintosh records).
class SfntNameTable {
public:
    enum NameId {
        COPYRIGHT = 0,
        FAMILY = 1,
        SUBFAMILY = 2,
        UNIQUE_ID = 3,
        FULL_NAME = 4,
        POSTSCRIPT_NAME = 6,
        MANUFACTURER = 8,
        LICENSE_DESCRIPTION = 13,
        CID_FINDFONT_NAME = 20,
    };

    // Reads the table (null entry: absent). Macintosh records other than
    // name ID 20 are taken in a second pass that runs only when the first
    // found no family, unique id or PostScript name, or from the start when
    // macRecordsAllowed is set.
    bool read(std::istream& in, const FS_TableEntry* entry, bool macRecordsAllowed,
        FS_TableError& err);

    // Picks the names answered for language 0: those of lcid, else US
    // English, else the smallest language id; the US English PostScript
    // name wins when there is one.
    void chooseDefault(int lcid);

    // A name for a language; language 0 asks for the default name with
    // fallbacks to US English and then to any language.
    icu::UnicodeString getString(int nameId, int language) const;

    const std::map<int, FS_FaceNames>& nameMap() const { return nameMap_; }
    const FS_FaceNames& defaultNames() const { return defaultNames_; }
    bool symbolNames() const { return symbolNames_; }
    void setDefaultPostScriptName(const icu::UnicodeString& name)
    {
        defaultNames_.postScriptName = name;
    }

private:
    std::map<int, FS_FaceNames> nameMap_;
    FS_FaceNames defaultNames_;
    bool symbolNames_ = false;
};

// The Windows language id (LCID) of the process's default locale.
int fsDefaultLanguageId();

} // namespace KwFontService_NS
