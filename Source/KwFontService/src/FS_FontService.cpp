/*
 * Free functions through which callers open and close the font service, enumerate faces and ask
 * for its configuration and errors. Opening, enumerating and error queries share the one catalog
 * that FS_FontCatalog::instance() hands out, and closing releases it. The two path queries work
 * without that shared catalog.
 */
#include <KwFontService/FS_FontService.h>

#include "FS_ExtraFonts.h"
#include "FS_FontCatalog.h"
#include "type1/T1_GlyphTables.h"

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontFolder.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

namespace KwFontService_NS {

FS_ERROR FontServiceOpen(KwError* error)
{
    // With no error object to fill, a KwError raised here passes on to the caller instead of
    // becoming a return code.
    if (!error) {
        FS_FontCatalog::instance();
        return FS_NO_ERROR;
    }
    try {
        FS_FontCatalog::instance();
        *error = KwError();
        return FS_NO_ERROR;
    } catch (const KwError& e) {
        *error = e;
        return static_cast<FS_ERROR>(e.getErrorCode());
    }
}

FS_ERROR FontServiceClose()
{
    FS_FontCatalog::release();
    releaseGlyphTables();
    return FS_NO_ERROR;
}

int FS_EnumFontFamilies(const UnicodeString& faceName, FS_EnumFontFamiliesProc callback,
    void* userData, FS_ExtraFontManager* extraFonts)
{
    try {
        FS_FontCatalog* catalog = FS_FontCatalog::instance();
        // The sources are asked in the order extra, configured, scanned, each with its own
        // resource type. The first non-zero answer ends the enumeration and is returned.
        if (extraFonts) {
            if (int answer = extraFonts->getExtraFonts()->enumerate(
                    faceName, callback, userData, FS_FontResourceType(2)))
                return answer;
        }
        if (int answer = catalog->configuredFaces().enumerate(
                faceName, callback, userData, FS_FontResourceType(1)))
            return answer;
        return catalog->scannedFaces().enumerate(
            faceName, callback, userData, FS_FontResourceType(0));
    } catch (const KwError&) {
        return 1;
    }
}

UnicodeString FS_GetFontConfigPath(bool evenIfMissing)
{
    const KwUri config = getFontConfigUri();
    if (config.isEmpty() || (!evenIfMissing && !config.isFileExists()))
        return UnicodeString();
    return config.getLocalPath();
}

int FS_GetFontError(KwError* error, int index)
{
    FS_FontCatalog* catalog = nullptr;
    try {
        catalog = FS_FontCatalog::instance();
    } catch (const KwError&) {
        return -1;
    }
    const std::vector<KwError>& errors = catalog->errors();
    const int count = static_cast<int>(errors.size());
    // A null error asks for the number of errors, and index is then ignored. With 3 errors the
    // valid indices are 0 to 2; others give -1.
    if (!error)
        return count;
    if (index < 0 || index >= count)
        return -1;
    *error = errors[static_cast<size_t>(index)];
    return index;
}

bool FS_GetFontFoldPathVector(std::vector<UnicodeString>& folders)
{
    folders.clear();
    bool aliases = false;
    try {
        // A catalog of its own that reads only the configuration: the
        // process's catalog is neither built nor touched.
        FS_FontCatalog configuration;
        if (!FS_FontCatalog::instance(&configuration))
            return false;
        for (const auto& folder : configuration.folders()) {
            folders.push_back(folder->getLocalPath());
            if (!folder->aliasGroups().empty())
                aliases = true;
        }
    } catch (const KwError&) {
        return false;
    }
    // The result says whether some folder has alias groups. A failure also gives false, and
    // folders listed before an exception stay in the vector.
    return aliases;
}

} // namespace KwFontService_NS
