#pragma once

#include <KwFontService/FS_FontError.h>
#include <KwFontService/KwFontServiceExport.h>

#include <unicode/unistr.h>

#include <vector>

namespace KwCommonNS {
class KwError;
}

namespace KwFontService_NS {

using icu::UnicodeString;
using KwCommonNS::KwError;

class FS_EnumLogFontEx;
class FS_ExtraFontManager;
class FS_NewTextMetricEx;

// The face table an enumeration callback is called for: 0 the catalog's
// scanned fonts, 1 the faces the font configuration names by alias, 2 a
// caller's extra fonts.
enum FS_FontResourceType : int {};

// Called once per face offered by FS_EnumFontFamilies. Both records are
// temporaries, valid during the call only. Answers 0 to go on; any other
// value stops the enumeration, which answers that value. The callback runs
// with the font-service lock held, so it must not wait on another thread
// that uses the font service.
using FS_EnumFontFamiliesProc = int (*)(FS_FontResourceType kind, const FS_EnumLogFontEx* face,
    const FS_NewTextMetricEx* metrics, void* userData);

// Opens the font service: builds the process-wide font catalog unless it
// exists. With a record: the record receives the build's error (empty when
// there was none) and the result is its code. Without a record a build
// error is thrown as a KwError. A configuration that cannot be read leaves
// the service closed, so the next call tries again.
KWFONTSERVICE_API FS_ERROR FontServiceOpen(KwError* error);

// Closes the font service and destroys its catalog; a later open builds a
// new one. No font handle opened before may be used afterwards, and
// nothing else may use the font service while this runs.
KWFONTSERVICE_API FS_ERROR FontServiceClose();

// Offers faces to the callback: those of the caller's extra fonts (when
// given), then those of the configured aliases, then those of the scanned
// fonts. An empty name offers every face of every font of each table; a
// name offers the faces of that family, and a name beginning with "@" only
// its faces that have vertical glyphs. Builds the catalog when needed.
// Answers 0 at the end, the callback's non-zero answer when it stopped,
// and 1 when a KwError was raised on the way (also by the callback).
KWFONTSERVICE_API int FS_EnumFontFamilies(const UnicodeString& faceName,
    FS_EnumFontFamiliesProc callback, void* userData, FS_ExtraFontManager* extraFonts);

// The local path of the font configuration file, from the environment
// value KWFS10_FONT_CONFIGFILE or "font-config.xml", taken relative to the
// folder of the font service's library. Empty when the file does not exist,
// unless evenIfMissing is true. Needs no catalog.
KWFONTSERVICE_API UnicodeString FS_GetFontConfigPath(bool evenIfMissing);

// The errors met while the catalog was built (building it when needed).
// With a null record: their number. With a record and a valid index:
// copies that error into the record and answers the index. Otherwise, and
// when the build fails: -1, the record unchanged.
KWFONTSERVICE_API int FS_GetFontError(KwError* error, int index);

// The local paths of the font folders that the font configuration names
// (the system's when there is no configuration file), read afresh without
// touching the catalog. Answers whether one of them has a font alias.
// False and no folders when the configuration cannot be read.
KWFONTSERVICE_API bool FS_GetFontFoldPathVector(std::vector<UnicodeString>& folders);

} // namespace KwFontService_NS
