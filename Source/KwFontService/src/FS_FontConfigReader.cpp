// The reader of the font configuration file. Every check raises its
// diagnostic at once; the readers catch nothing, so the first problem ends
// the reading of the whole file.
#include "KwFontServiceLimits.h"
#include "FS_FontCatalog.h"

#include <KwCommon/KwParser.h>
#include <KwCommon/KwUnicodeRange.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlUtil.h>

#include <OylPlatform/FontFolders.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace KwFontService_NS {

using KwCommonNS::KwName;
using KwCommonNS::KwPtr;

namespace {

// The meaning of a placeholder depends on the template. For 1030 the texts are element, attribute,
// value and file, but 1031 has no value and takes the file as {2}, while 1028 and 1029 take it as
// {1}. Callers must pass their texts in the order of the chosen template, since a wrong order only
// shows up in the message.
const char16_t* configTemplate(int code)
{
    switch (code) {
    case 1026:
        return u"FontConfig file is not found: {0}";
    case 1027:
        return u"No <font-folder> in {0}";
    case 1028:
        return u"Unexpected start tag: <{0}> in {1}";
    case 1029:
        return u"Unexpected end tag: </{0}> in {1}";
    case 1030:
        return u"Invalid value: <{0} {1}=\"{2}\"> in {3}";
    case 1031:
        return u"Empty value: <{0} {1}> in {2}";
    case 1032:
        return u"No-file path is not allowed: <{0} {1}=\"{2}\"> in {3}";
    case 1033:
        return u"Relative path is not allowed: <{0} {1}=\"{2}\"> in {3}";
    case 1034:
        return u"Already registered value: <{0} {1}=\"{2}\"> in {3}";
    case 1036:
        return u"Font file must be base file name: <{0} {1}=\"{2}\"> in {3}";
    case 1037:
        return u"Not an integer value: <{0} {1}=\"{2}\"> in {3}";
    default:
        // A code without a template gives an empty message; raiseConfigError still throws the
        // error with that code.
        return u"";
    }
}

// The readers treat empty text as "not given", so an attribute written as "" is handled like one
// that is left out.
UnicodeString attr(KwXmlParser& parser, const char16_t* name)
{
    return parser.getAttributeValue(KwName(), KwName(name));
}

bool isElement(KwXmlParser& parser, const char16_t* name)
{
    // Compared as text, without making a name from the literal for every element read.
    return parser.getLocalName().toString() == name;
}

UnicodeString elementName(KwXmlParser& parser)
{
    return parser.getLocalName().toString();
}

// The other metrics file of a Type 1 pair: the same name with extension
// ext (".afm" or ".pfm").
UnicodeString companionName(const UnicodeString& name, const char16_t* ext)
{
    // The extension is replaced together with its dot: "a.afm" with ".pfm" gives "a.pfm". Taking
    // the file name at the end drops whatever folder part the value had.
    KwUri uri(name, KwUri::URISTR_FILEPATH);
    uri.setExtension(UnicodeString(ext));
    return uri.getFileName();
}

// The comparison is exact, so the caller has to pass the extension with its dot and in lower case;
// ".AFM" would not match.
bool isType1Metrics(const UnicodeString& lowerExtension)
{
    return lowerExtension == UnicodeString(u".afm") || lowerExtension == UnicodeString(u".pfm");
}

// A number with an optional '%' (hundredths) right after it; text after
// that is ignored.
double parseFactor(const UnicodeString& text)
{
    // Getting a terminated buffer may change the string, so this works on a copy. The terminator
    // matters because the character at end is read below even when the number fills the whole
    // text.
    UnicodeString copy(text);
    const char16_t* start = copy.getTerminatedBuffer();
    const char16_t* end = start;
    double number = KwCommonNS::KwUtil::parseNumber(start, &end, false);
    // "80%" gives 0.8, while "0.8" has no percent sign after the number and is returned unchanged.
    if (end && *end == u'%')
        number /= 100.0;
    return number;
}

} // namespace

void raiseConfigError(int code, const UnicodeString& a0, const UnicodeString& a1,
                      const UnicodeString& a2, const UnicodeString& a3, int line, int column)
{
    // The order of this array is what ties the digit in a placeholder to an argument: {0} is a0
    // and {3} is a3.
    UnicodeString message(configTemplate(code));
    const UnicodeString* args[] = { &a0, &a1, &a2, &a3 };
    // One pass from left to right, so that a placeholder inside an argument
    // is never replaced.
    UnicodeString out;
    for (int32_t i = 0; i < message.length(); ++i) {
        // The length test comes first so that the two units after the brace are only read when
        // they exist. A brace that does not start {0}..{3} is copied like ordinary text.
        if (message[i] == u'{' && i + 2 < message.length() && message[i + 2] == u'}'
            && message[i + 1] >= u'0' && message[i + 1] <= u'3') {
            out += *args[message[i + 1] - u'0'];
            // Together with the loop's own step this passes over all three units of the
            // placeholder, so neither the digit nor the closing brace is copied to the output.
            i += 2;
        } else {
            out += message[i];
        }
    }
    throw KwError(code, out, UnicodeString(), line, column);
}

int parseConfigBoolean(UnicodeString text)
{
    text.toLower();
    if (text == UnicodeString(u"true") || text == UnicodeString(u"yes"))
        return 1;
    if (text == UnicodeString(u"false") || text == UnicodeString(u"no"))
        return 0;
    // This third result is non-zero, so callers must compare it with 2 and refuse it before using
    // the result as a truth value.
    return 2;
}

UnicodeString getFontConfigEnv()
{
    const char* value = std::getenv("KWFS10_FONT_CONFIGFILE");
    // The limit applies to bytes before the UTF-8 decoding, not to characters, and a value of
    // exactly kMaxConfigEnvBytes bytes is already too long. The empty text returned here makes
    // getFontConfigUri fall back to the default file name.
    if (!value || !*value || std::strlen(value) >= FS_Limits::kMaxConfigEnvBytes)
        return UnicodeString();
    return UnicodeString::fromUTF8(value);
}

KwUri getFontConfigUri()
{
    UnicodeString path = getFontConfigEnv();
    if (path.isEmpty())
        path = u"font-config.xml";
    return KwUri::getModuleUri(u"KwFontService10.dll", path);
}

UnicodeString FS_FontCatalog::configPath() const
{
    return configFile_.getLocalPath();
}

void FS_FontCatalog::raise(KwXmlParser& parser, int code, const UnicodeString& a0,
                           const UnicodeString& a1, const UnicodeString& a2,
                           const UnicodeString& a3)
{
    // The position is where the parser stands at the moment of the call. The readers therefore
    // check their attributes before readEmpty or readChildren moves on, so that the error points
    // at the offending start tag.
    raiseConfigError(code, a0, a1, a2, a3, parser.getLineNumber(), parser.getColumnNumber());
}

namespace {

// Reads the children of an element up to its end tag: each start tag goes
// to onStart, which answers false for an element not allowed there.
template <class OnStart>
void readChildren(KwXmlParser& parser, const char16_t* element, const UnicodeString& path,
                  OnStart onStart)
{
    // onStart must consume the child it accepts, up to and including its end tag. Only then does
    // the next end tag seen here belong to the element itself; otherwise the child's end tag would
    // be taken for it and raise 1029. Events other than start and end tags are passed over.
    while (parser.getEventType() != KwXmlParser::END_DOCUMENT) {
        int32_t event = parser.next();
        if (event == KwXmlParser::START_ELEMENT) {
            if (!onStart())
                raiseConfigError(1028, elementName(parser), path, {}, {},
                                 parser.getLineNumber(), parser.getColumnNumber());
        } else if (event == KwXmlParser::END_ELEMENT) {
            if (!isElement(parser, element))
                raiseConfigError(1029, elementName(parser), path, {}, {},
                                 parser.getLineNumber(), parser.getColumnNumber());
            return;
        }
    }
}

} // namespace

void FS_FontCatalog::readEmpty(KwXmlParser& parser, const char16_t* element)
{
    // Refusing each start tag turns a child element into error 1028, while text inside the element
    // is skipped. The parser is left on the end tag, as readChildren expects of a child reader.
    readChildren(parser, element, configPath(), [] { return false; });
}

void FS_FontCatalog::loadFontConfig()
{
    configFile_ = getFontConfigUri();
    if (!configFile_.toString().isEmpty() && configFile_.isFileExists()) {
        KwPtr<KwXmlParser> parser = KwCommonNS::KwXmlUtil::createXmlParser();
        parser->setInput(configFile_.getLocalPath());
        int32_t event = parser->next();
        // Skips whatever stands before the root element. A document without any element ends the
        // loop too, and is then reported by the folder check at the end of this method.
        while (event != KwXmlParser::END_DOCUMENT && event != KwXmlParser::START_ELEMENT)
            event = parser->next();
        if (event == KwXmlParser::START_ELEMENT) {
            if (!isElement(*parser, u"font-config"))
                raise(*parser, 1028, elementName(*parser), configPath());
            readFontConfig(*parser);
        }
    } else {
        // From here on an empty URI marks that no configuration file is in use; the code below
        // must not rely on configPath(). That is why error 1026 names the environment's text
        // instead.
        configFile_ = KwUri();
        UnicodeString system = getSystemFontsFolder();
        if (system.isEmpty())
            raiseConfigError(1026, getFontConfigEnv(), {}, {}, {});
        // The system keeps its fonts in nested folders, and the user's
        // font folders stand beside the system's.
        FS_FontFolder folder(system);
        folder.setRecursive(true);
        appendFolder(folder);
        for (const auto& path : OylPlatform::systemFontFolders()) {
            FS_FontFolder other(UnicodeString::fromUTF8(path));
            // Folders that do not exist are passed over without an error, and so is one already in
            // the list, which would otherwise get a second record. This is gentler than
            // readFontFolder, where a repeated folder is an error.
            if (other.isFileExists() && !findFolder(other)) {
                other.setRecursive(true);
                appendFolder(other);
            }
        }
        // Without a file both switches are on, so buildEudc will look for the EUDC font, range and
        // links in the registry.
        windowsRegistry_ = true;
        eudc_ = true;
    }
    // Reached from both branches, but the fallback has added at least the system folder by now.
    // The check is for a configuration file that names no font folder.
    if (folders_.empty())
        raiseConfigError(1027, configPath(), {}, {}, {});
}

// The root's attributes are read first, then its children. Settings go straight into the catalog's
// members, so an error found later leaves the earlier ones in place.
void FS_FontCatalog::readFontConfig(KwXmlParser& parser)
{
    const UnicodeString path = configPath();
    // Each setting may be given once, either as an attribute of the root or as a child element.
    // With windows-registry="enable" on the root, a later <windows-registry> child is no longer
    // accepted and raises 1028 as an unexpected start tag.
    bool nameModeSet = false, metricsSet = false, registrySet = false;
    bool folderRead = false, eudcRead = false;

    UnicodeString v = attr(parser, u"name-processing-mode");
    if (!v.isEmpty()) {
        if (v != UnicodeString(u"default") && v != UnicodeString(u"windows-name")
            && v != UnicodeString(u"windows"))
            raise(parser, 1030, u"font-config", u"name-processing-mode", v, path);
        nameModeSet = true;
    }
    v = attr(parser, u"otf-metrics-mode");
    if (!v.isEmpty()) {
        if (v == UnicodeString(u"windows"))
            otfMetricsWindows_ = true;
        else if (v == UnicodeString(u"typographic"))
            otfMetricsWindows_ = false;
        else
            raise(parser, 1030, u"font-config", u"otf-metrics-mode", v, path);
        metricsSet = true;
    }
    v = attr(parser, u"windows-registry");
    if (!v.isEmpty()) {
        if (v == UnicodeString(u"enable"))
            windowsRegistry_ = true;
        else if (v == UnicodeString(u"disable"))
            windowsRegistry_ = false;
        else
            raise(parser, 1030, u"font-config", u"windows-registry", v, path);
        registrySet = true;
    }

    readChildren(parser, u"font-config", path, [&] {
        // This is the one element bound to a position: it is refused once a font folder has been
        // read. The other settings may stand before, between or after the folders.
        if (isElement(parser, u"name-processing-mode") && !folderRead && !nameModeSet) {
            readNameProcessingMode(parser);
            nameModeSet = true;
        } else if (isElement(parser, u"otf-metrics-mode") && !metricsSet) {
            readOtfMetricsMode(parser);
            metricsSet = true;
        } else if (isElement(parser, u"font-folder")) {
            // Folders may repeat, so there is no flag to stop a second one; readFontFolder itself
            // refuses a path that is already registered.
            readFontFolder(parser);
            folderRead = true;
        } else if (isElement(parser, u"windows-registry") && !registrySet) {
            readWindowsRegistry(parser);
            registrySet = true;
        } else if (isElement(parser, u"eudc-processing") && !eudcRead) {
            readEudcProcessing(parser);
            eudcRead = true;
        } else {
            return false;
        }
        return true;
    });
}

void FS_FontCatalog::readNameProcessingMode(KwXmlParser& parser)
{
    // Checked like the other settings; an accepted mode changes nothing.
    UnicodeString v = attr(parser, u"mode");
    if (!v.isEmpty() && v != UnicodeString(u"default") && v != UnicodeString(u"windows-name")
        && v != UnicodeString(u"windows"))
        raise(parser, 1030, u"name-processing-mode", u"mode", v, configPath());
    readEmpty(parser, u"name-processing-mode");
}

void FS_FontCatalog::readOtfMetricsMode(KwXmlParser& parser)
{
    // The mode may be left out here and then means typographic, whereas readWindowsRegistry
    // insists on its attribute.
    UnicodeString v = attr(parser, u"mode");
    if (v == UnicodeString(u"windows"))
        otfMetricsWindows_ = true;
    else if (v.isEmpty() || v == UnicodeString(u"typographic"))
        otfMetricsWindows_ = false;
    else
        raise(parser, 1030, u"otf-metrics-mode", u"mode", v, configPath());
    readEmpty(parser, u"otf-metrics-mode");
}

void FS_FontCatalog::readWindowsRegistry(KwXmlParser& parser)
{
    UnicodeString v = attr(parser, u"reference");
    if (v.isEmpty())
        raise(parser, 1031, u"windows-registry", u"reference", configPath());
    if (v == UnicodeString(u"enable"))
        windowsRegistry_ = true;
    else if (v == UnicodeString(u"disable"))
        windowsRegistry_ = false;
    else
        raise(parser, 1030, u"windows-registry", u"reference", v, configPath());
    readEmpty(parser, u"windows-registry");
}

void FS_FontCatalog::readFontFolder(KwXmlParser& parser)
{
    const UnicodeString path = configPath();
    UnicodeString v = attr(parser, u"path");
    if (v.isEmpty())
        raise(parser, 1031, u"font-folder", u"path", path);
    FS_FontFolder folder(v);
    // The checks go from general to specific, so a path that is not a file path is reported as
    // 1032 even when it is relative too. The duplicate check has to come before appendFolder, or
    // the folder would find itself.
    if (!folder.isFile())
        raise(parser, 1032, u"font-folder", u"path", v, path);
    if (!folder.isAbsolute())
        raise(parser, 1033, u"font-folder", u"path", v, path);
    if (findFolder(folder))
        raise(parser, 1034, u"font-folder", u"path", v, path);
    // The child readers write into the catalog's own record, not into the local folder object,
    // whose later changes would be lost. The list holds pointers, so the record stays in place
    // when the list grows.
    FS_FontFolder& added = appendFolder(folder);

    readChildren(parser, u"font-folder", path, [&] {
        if (isElement(parser, u"glyph-list"))
            readGlyphList(parser, added);
        else if (isElement(parser, u"skip-glyphname-mapping"))
            readSkipGlyphNameMapping(parser, added);
        else if (isElement(parser, u"font-exclude"))
            readFontExclude(parser, added);
        else if (isElement(parser, u"use-zero-glyph-id"))
            readUseZeroGlyphId(parser, added);
        else if (isElement(parser, u"font-alias"))
            readFontAlias(parser, added);
        else if (isElement(parser, u"font-entry"))
            readFontEntry(parser, added);
        else
            return false;
        return true;
    });
}

void FS_FontCatalog::readEudcProcessing(KwXmlParser& parser)
{
    // Without the attribute the switch keeps its value. With "disable" the children are still read
    // and checked, so mistakes in them are reported, but buildEudc then returns before it opens
    // any EUDC font.
    UnicodeString v = attr(parser, u"mapping");
    if (v == UnicodeString(u"enable"))
        eudc_ = true;
    else if (v == UnicodeString(u"disable"))
        eudc_ = false;
    else if (!v.isEmpty())
        raise(parser, 1030, u"eudc-processing", u"mapping", v, configPath());

    // Ranges and family maps may repeat and add up; the system default may appear once, and a
    // second one raises 1028.
    bool defaultRead = false;
    readChildren(parser, u"eudc-processing", configPath(), [&] {
        if (isElement(parser, u"eudc-range")) {
            readEudcRange(parser);
        } else if (isElement(parser, u"eudc-map")) {
            readEudcMap(parser);
        } else if (isElement(parser, u"eudc-system-default") && !defaultRead) {
            readEudcSystemDefault(parser);
            defaultRead = true;
        } else {
            return false;
        }
        return true;
    });
}

void FS_FontCatalog::readEudcRange(KwXmlParser& parser)
{
    const UnicodeString path = configPath();
    UnicodeString start = attr(parser, u"start");
    UnicodeString end = attr(parser, u"end");
    if (start.isEmpty())
        raise(parser, 1031, u"eudc-range", u"start", path);
    // Text that is not an integer raises 1037, and an integer outside 1..65535 raises 1030. The
    // upper bound keeps addEudcRange inside its bit table, which it indexes without a check of its
    // own. Zero is refused as well.
    auto codePoint = [&](const char16_t* name, const UnicodeString& text) {
        KwCommonNS::KwValue value = KwCommonNS::KwParser::parse(text, 0);
        if (!value.isInteger())
            raise(parser, 1037, u"eudc-range", name, text, path);
        int n = value.getIntegerValue();
        if (n < 1 || n > 65535)
            raise(parser, 1030, u"eudc-range", name, text, path);
        return n;
    };
    int first = codePoint(u"start", start);
    // A start without an end stands for a single code point.
    int last = end.isEmpty() ? first : codePoint(u"end", end);
    // Reversed bounds are accepted: start 58000 with end 57344 marks 57344..58000. Without the
    // swap addEudcRange would mark nothing and still record that a range was given.
    if (last < first)
        std::swap(first, last);
    // Besides marking the code points this records that a range was given, which keeps buildEudc
    // from adding the registry's range or the default 0xE000..0xF8FF.
    addEudcRange(first, last);
    readEmpty(parser, u"eudc-range");
}

void FS_FontCatalog::readEudcSystemDefault(KwXmlParser& parser)
{
    UnicodeString v = attr(parser, u"file-path");
    if (v.isEmpty())
        raise(parser, 1031, u"eudc-system-default", u"file-path", configPath());
    if (!eudcDefaultFile_.toString().isEmpty())
        raise(parser, 1034, u"eudc-system-default", u"file-path", v, configPath());
    // A relative path starts from the configuration file, while one from the registry starts from
    // the system fonts folder. Once set, this file keeps buildEudc from asking the registry for a
    // default font. Whether the file exists is not checked until the font is opened.
    eudcDefaultFile_ = KwUri(configFile_, v, KwUri::URISTR_FILEPATH);
    readEmpty(parser, u"eudc-system-default");
}

void FS_FontCatalog::readEudcMap(KwXmlParser& parser)
{
    UnicodeString family = attr(parser, u"family-name");
    UnicodeString file = attr(parser, u"file-path");
    if (family.isEmpty())
        raise(parser, 1031, u"eudc-map", u"family-name", configPath());
    if (file.isEmpty())
        raise(parser, 1031, u"eudc-map", u"file-path", configPath());
    // A second file for the same family is an error here, while the registry reader silently keeps
    // the first. As the registry is read later, an entry of the configuration file wins over a
    // registry link of the same name.
    if (eudcFamilies_.count(family))
        raise(parser, 1034, u"eudc-map", u"family-name", family, configPath());
    eudcFamilies_.emplace(family, KwUri(configFile_, file, KwUri::URISTR_FILEPATH));
    readEmpty(parser, u"eudc-map");
}

// File settings are looked up by bare file name within their folder, so the value has to equal its
// own file name part. "sub/a.ttf" has the file name "a.ttf", differs from it and raises 1036.
void FS_FontCatalog::checkBaseFileName(KwXmlParser& parser, const char16_t* element,
                                       const char16_t* attribute, const UnicodeString& value)
{
    // A backslash is a folder separator in configuration files written for
    // other systems; such a value names a file inside a folder as well.
    if (KwUri(value, KwUri::URISTR_FILEPATH).getFileName() != value || value.indexOf(u'\\') >= 0)
        raise(parser, 1036, element, attribute, value, configPath());
}

void FS_FontCatalog::readAfmPfm(KwXmlParser& parser, const char16_t* element, UnicodeString& afm,
                                UnicodeString& pfm)
{
    afm = attr(parser, u"afm");
    pfm = attr(parser, u"pfm");
    // One of the two names is enough; when both are missing, the error names afm. The callers rely
    // on both names being filled in on return, because they store their setting under each.
    if (afm.isEmpty() && pfm.isEmpty())
        raise(parser, 1031, element, u"afm", configPath());
    if (pfm.isEmpty()) {
        checkBaseFileName(parser, element, u"afm", afm);
        // Derived only after the check above, so that the given name is known to have no folder
        // part: afm "a.afm" gives pfm "a.pfm".
        pfm = companionName(afm, u".pfm");
    } else if (afm.isEmpty()) {
        checkBaseFileName(parser, element, u"pfm", pfm);
        afm = companionName(pfm, u".afm");
    }
}

void FS_FontCatalog::readGlyphList(KwXmlParser& parser, FS_FontFolder& folder)
{
    UnicodeString file = attr(parser, u"file");
    if (file.isEmpty())
        raise(parser, 1031, u"glyph-list", u"file", configPath());
    UnicodeString afm, pfm;
    readAfmPfm(parser, u"glyph-list", afm, pfm);
    // Relative glyph lists are looked up in the font folder, not beside the configuration file.
    KwUri glyphList(folder, file, KwUri::URISTR_FILEPATH);
    FS_FontFileConfig& afmRecord = folder.getFileConfig(FS_FileName(afm));
    // A glyph list set earlier is an error here even when it came from a <font-entry>. The other
    // way round, the glyph-list attribute of a later <font-entry> replaces the one stored here.
    if (!afmRecord.glyphList.toString().isEmpty())
        raise(parser, 1034, u"glyph-list", u"afm", afm, configPath());
    afmRecord.glyphList = glyphList;
    FS_FontFileConfig& pfmRecord = folder.getFileConfig(FS_FileName(pfm));
    if (!pfmRecord.glyphList.toString().isEmpty())
        raise(parser, 1034, u"glyph-list", u"pfm", pfm, configPath());
    pfmRecord.glyphList = glyphList;
    readEmpty(parser, u"glyph-list");
}

void FS_FontCatalog::readSkipGlyphNameMapping(KwXmlParser& parser, FS_FontFolder& folder)
{
    UnicodeString afm, pfm;
    readAfmPfm(parser, u"skip-glyphname-mapping", afm, pfm);
    // This element can only switch the setting on, so repeating it does no harm. A later
    // <font-entry> for the same file can switch it off again.
    folder.getFileConfig(FS_FileName(afm)).skipGlyphNameMapping = true;
    folder.getFileConfig(FS_FileName(pfm)).skipGlyphNameMapping = true;
    readEmpty(parser, u"skip-glyphname-mapping");
}

void FS_FontCatalog::readFileFlag(KwXmlParser& parser, FS_FontFolder& folder,
                                  const char16_t* element, bool FS_FontFileConfig::*flag)
{
    UnicodeString file = attr(parser, u"file");
    if (file.isEmpty())
        raise(parser, 1031, element, u"file", configPath());
    checkBaseFileName(parser, element, u"file", file);
    // The member pointer selects which flag of the file's record is set, which lets <font-exclude>
    // and <use-zero-glyph-id> share this reader. Neither can clear a flag; the attributes of
    // <font-entry> can.
    folder.getFileConfig(FS_FileName(file)).*flag = true;
    readEmpty(parser, element);
}

void FS_FontCatalog::readFontExclude(KwXmlParser& parser, FS_FontFolder& folder)
{
    readFileFlag(parser, folder, u"font-exclude", &FS_FontFileConfig::excluded);
}

void FS_FontCatalog::readUseZeroGlyphId(KwXmlParser& parser, FS_FontFolder& folder)
{
    readFileFlag(parser, folder, u"use-zero-glyph-id", &FS_FontFileConfig::useZeroGlyphId);
}

void FS_FontCatalog::readFontEntry(KwXmlParser& parser, FS_FontFolder& folder)
{
    const UnicodeString path = configPath();
    UnicodeString file = attr(parser, u"file");
    if (file.isEmpty())
        raise(parser, 1031, u"font-entry", u"file", path);
    checkBaseFileName(parser, u"font-entry", u"file", file);
    const FS_FileName name(file);
    // This reference is still written to after companion() may have added another record to the
    // folder, so getFileConfig has to return references that outlast such additions.
    FS_FontFileConfig& record = folder.getFileConfig(name);
    const UnicodeString ext = name.extension();
    const bool type1 = isType1Metrics(ext);
    // The other metrics file of a Type 1 pair gets a record only when a
    // setting is made for both.
    auto companion = [&]() -> FS_FontFileConfig& {
        // Only meaningful for a Type 1 file: any extension but ".afm" leads to an ".afm" name, so
        // for "a.ttf" this would make a record for "a.afm". Both calls below are therefore guarded
        // by type1.
        return folder.getFileConfig(
            FS_FileName(companionName(file, ext == UnicodeString(u".afm") ? u".pfm" : u".afm")));
    };

    UnicodeString v = attr(parser, u"font-size-adjust");
    if (!v.isEmpty()) {
        double factor = parseFactor(v);
        // Written as a negated comparison so that a NaN is refused along with zero, negative and
        // vanishingly small factors. The baseline adjustment below has no such bound.
        if (!(factor > 1.1920929e-07))
            raise(parser, 1030, u"font-entry", u"font-size-adjust", v, path);
        record.fontSizeAdjust = static_cast<float>(factor);
    }
    v = attr(parser, u"unicode-range");
    if (!v.isEmpty()) {
        // Every further value for the same file adds its ranges to the set.
        if (!record.unicodeRange)
            record.unicodeRange = std::make_shared<KwCommonNS::KwUnicodeRange>();
        if (!record.unicodeRange->parseUnicodeRange(v))
            raise(parser, 1030, u"font-entry", u"unicode-range", v, path);
    }
    v = attr(parser, u"baseline-adjust");
    if (!v.isEmpty())
        record.baselineAdjust = static_cast<float>(parseFactor(v));
    v = attr(parser, u"glyph-list");
    // For files other than ".afm" and ".pfm" a glyph list given here is passed over without an
    // error.
    if (!v.isEmpty() && type1) {
        record.glyphList = KwUri(folder, v, KwUri::URISTR_FILEPATH);
        companion().glyphList = record.glyphList;
    }
    // A boolean attribute: -1 when absent, else 0 or 1; other values are
    // refused even where the flag is not stored.
    auto flag = [&](const char16_t* name) {
        UnicodeString text = attr(parser, name);
        if (text.isEmpty())
            return -1;
        int b = parseConfigBoolean(text);
        if (b == 2)
            raise(parser, 1030, u"font-entry", name, text, path);
        return b;
    };
    // An absent attribute gives -1 and leaves the record as it was, while "no" gives 0 and clears
    // a flag set by an earlier element. The same holds for the two flags that follow, which are
    // stored for the named file alone.
    int b = flag(u"skip-glyphname-mapping");
    if (b >= 0 && type1) {
        record.skipGlyphNameMapping = b == 1;
        companion().skipGlyphNameMapping = b == 1;
    }
    if ((b = flag(u"font-exclude")) >= 0)
        record.excluded = b == 1;
    if ((b = flag(u"use-zero-glyph-id")) >= 0)
        record.useZeroGlyphId = b == 1;
    readEmpty(parser, u"font-entry");
}

void FS_FontCatalog::readFontAlias(KwXmlParser& parser, FS_FontFolder& folder)
{
    const UnicodeString path = configPath();
    UnicodeString file = attr(parser, u"file");
    if (file.isEmpty())
        raise(parser, 1031, u"font-alias", u"file", path);
    checkBaseFileName(parser, u"font-alias", u"file", file);
    const FS_FileName name(file);
    int entry = 1;
    // Only collections hold several faces, so for other extensions the entry attribute is not even
    // read and the first face is meant.
    if (name.extension() == UnicodeString(u".ttc")) {
        UnicodeString v = attr(parser, u"entry");
        if (!v.isEmpty()) {
            KwCommonNS::KwValue value = KwCommonNS::KwParser::parse(v, 0);
            if (!value.isInteger())
                raise(parser, 1037, u"font-alias", u"entry", v, path);
            if (value.getIntegerValue() < 1)
                raise(parser, 1030, u"font-alias", u"entry", v, path);
            entry = value.getIntegerValue();
        }
    }
    // Not a structured binding: older compilers cannot capture one in the
    // lambda below.
    const auto added = folder.addAliasGroup(FS_FontAliasGroup(name, entry - 1));
    // The aliases are added to the group already held by the folder, not to the temporary passed
    // in. The flag beside the pointer tells whether the group is new; if not, the whole element is
    // refused rather than merged.
    const FS_FontAliasGroup* group = added.first;
    if (!added.second)
        raise(parser, 1034, u"font-alias", u"file", file, path);
    readChildren(parser, u"font-alias", path, [&] {
        if (!isElement(parser, u"alias"))
            return false;
        readAlias(parser, *group);
        return true;
    });
}

void FS_FontCatalog::readAlias(KwXmlParser& parser, const FS_FontAliasGroup& group)
{
    const UnicodeString path = configPath();
    FS_FontAlias alias;
    alias.familyName = attr(parser, u"family-name");
    if (alias.familyName.isEmpty())
        raise(parser, 1031, u"alias", u"family-name", path);
    UnicodeString v = attr(parser, u"weight");
    if (!v.isEmpty()) {
        KwCommonNS::KwValue value = KwCommonNS::KwParser::parse(v, 0);
        // An integer must lie in 100..900 but need not be a multiple of 100, so 450 is accepted as
        // it is.
        if (value.isInteger()) {
            alias.weight = value.getIntegerValue();
            if (alias.weight < 100 || alias.weight > 900)
                raise(parser, 1030, u"alias", u"weight", v, path);
        } else {
            UnicodeString lower(v);
            lower.toLower();
            // Words are never refused: one containing "bold" or "demi" means 700, so "DemiBold"
            // gives 700, and any other text, such as "light", gives 400.
            alias.weight = lower.indexOf(u"bold") >= 0 || lower.indexOf(u"demi") >= 0 ? 700 : 400;
        }
    }
    v = attr(parser, u"italic");
    if (!v.isEmpty()) {
        int b = parseConfigBoolean(v);
        if (b == 2)
            raise(parser, 1030, u"alias", u"italic", v, path);
        alias.italic = b;
    }
    // The alias must be complete before it is inserted, since a set decides on duplicates by the
    // contents at that moment. A refused insertion means an equal alias is already in this group;
    // the error names its family only.
    if (!group.aliases.insert(alias).second)
        raise(parser, 1034, u"alias", u"family-name", alias.familyName, path);
    readEmpty(parser, u"alias");
}

} // namespace KwFontService_NS
