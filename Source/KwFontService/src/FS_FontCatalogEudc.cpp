// End-user-defined characters in the catalog: which code points are EUDC,
// the system-wide default EUDC fonts, the fonts linked to families, and
// the resolution of a code point of a face to an EUDC glyph.
#include "FS_FontCatalog.h"

#include <KwFontService/FS_BaseFont.h>
#include <KwFontService/FS_FontError.h>

#include <KwCommon/KwLang.h>

#include <OylPlatform/Registry.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <cwchar>
#include <string>
#include <utility>

namespace KwFontService_NS {

namespace {

// The text of a string value: its data up to the first zero unit.
UnicodeString eudcValueText(const std::u16string& data)
{
    const size_t end = data.find(u'\0');
    const size_t n = end == std::u16string::npos ? data.size() : end;
    return UnicodeString(data.data(), static_cast<int32_t>(n));
}

std::u16string eudcKey(const UnicodeString& text)
{
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

// The code page whose EUDC settings apply: the default locale's.
UnicodeString eudcCodePage()
{
    const KwCommonNS::KwLang lang = KwCommonNS::KwLang::getDefaultLocale();
    const icu::Locale& locale = lang.getLocale();
    if (locale == icu::Locale::getTraditionalChinese())
        return u"950";
    if (locale == icu::Locale::getKorean())
        return u"949";
    if (locale == icu::Locale::getSimplifiedChinese())
        return u"936";
    return u"932";
}

// A file named by a registry value, relative ones in the fonts folder.
KwUri eudcRegistryFile(const UnicodeString& value, const UnicodeString& fontsFolder)
{
    return KwUri(FS_FontFolder(fontsFolder), value, KwUri::URISTR_FILEPATH);
}

// One hexadecimal number as the C library reads it (leading white space,
// sign and "0x" allowed); false when there is no digit.
bool eudcReadHex(const std::wstring& text, size_t& at, long& value)
{
    const wchar_t* start = text.c_str() + at;
    wchar_t* end = nullptr;
    value = std::wcstol(start, &end, 16);
    if (end == start)
        return false;
    at += static_cast<size_t>(end - start);
    return true;
}

} // namespace

void FS_FontCatalog::addEudcRange(int first, int last)
{
    for (int c = first; c <= last; ++c)
        eudcCodePoints_[size_t(c) >> 3] |= uint8_t(1u << (c & 7));
    eudcRangeGiven_ = true;
}

void FS_FontCatalog::readRegistryEudcFont(const UnicodeString& fontsFolder)
{
    UnicodeString key(u"EUDC\\");
    key += eudcCodePage();
    auto values = OylPlatform::readCurrentUserKey(eudcKey(key));
    if (!values)
        return;
    for (const OylPlatform::RegistryValue& value : *values) {
        if (value.name != u"SystemDefaultEUDCFont" || value.type != OylPlatform::REG_SZ)
            continue;
        KwUri file = eudcRegistryFile(eudcValueText(value.data), fontsFolder);
        if (file.isAbsolute() && file.isFile() && file.isFileExists())
            eudcDefaultFile_ = file;
        return;
    }
}

void FS_FontCatalog::readRegistryEudcCodeRange()
{
    auto values = OylPlatform::readLocalMachineKey(
        u"System\\CurrentControlSet\\Control\\NLS\\CodePage\\EUDCCodeRange");
    if (!values)
        return;
    for (const OylPlatform::RegistryValue& value : *values) {
        if (value.name != u"Unicode" || value.type != OylPlatform::REG_SZ)
            continue;
        const UnicodeString text = eudcValueText(value.data);
        const std::wstring wide(text.getBuffer(), text.getBuffer() + text.length());
        // Pieces in order up to the first empty one; a piece that is not a
        // range of two numbers is passed over.
        size_t pos = 0;
        while (pos <= wide.size()) {
            size_t comma = wide.find(L',', pos);
            if (comma == std::wstring::npos)
                comma = wide.size();
            const std::wstring piece = wide.substr(pos, comma - pos);
            if (piece.empty())
                break;
            pos = comma + 1;
            size_t at = 0;
            long first = 0, last = 0;
            if (!eudcReadHex(piece, at, first) || at >= piece.size() || piece[at] != L'-')
                continue;
            ++at;
            if (!eudcReadHex(piece, at, last))
                continue;
            // The set covers U+0000..U+FFFF: a piece starting outside it
            // is refused, one ending beyond it is clipped.
            if (first < 0 || first > 0xFFFF)
                continue;
            if (last > 0xFFFF)
                last = 0xFFFF;
            addEudcRange(int(first), last < first ? int(first) : int(last));
        }
        return;
    }
}

void FS_FontCatalog::readRegistryEudcLinks(const UnicodeString& fontsFolder)
{
    for (const char16_t* codePage : { u"932", u"936", u"949", u"950" })
        readRegistryEudcLinksOfCodePage(codePage, fontsFolder);
}

void FS_FontCatalog::readRegistryEudcLinksOfCodePage(const UnicodeString& codePage,
                                                     const UnicodeString& fontsFolder)
{
    UnicodeString key(u"EUDC\\");
    key += codePage;
    auto values = OylPlatform::readCurrentUserKey(eudcKey(key));
    if (!values)
        return;
    for (const OylPlatform::RegistryValue& value : *values) {
        if (value.type != OylPlatform::REG_SZ)
            continue;
        UnicodeString name(value.name.data(), static_cast<int32_t>(value.name.size()));
        if (name.caseCompare(UnicodeString(u"SystemDefaultEUDCFont"), U_FOLD_CASE_DEFAULT) == 0)
            continue;
        // A family already named keeps its first file.
        eudcFamilies_.emplace(name, eudcRegistryFile(eudcValueText(value.data), fontsFolder));
    }
}

FS_FontFolder* FS_FontCatalog::eudcFileFolder(const KwUri& file, FS_FileName& name)
{
    FS_FontFolder folder(file.getBaseString());
    name = FS_FileName(file.getFileName());
    // Extensions the table does not know (the usual one of EUDC files
    // among them) count as TrueType.
    const FS_FontFileType kind = fileKindOf(name.extension(), true, nullptr);
    if (kind != FS_FILETYPE_TRUETYPE && kind != FS_FILETYPE_OPENTYPE)
        return nullptr;
    FS_FontFolder* f = findFolder(folder);
    if (!f)
        f = &appendFolder(folder);
    return f->isExcluded(name) ? nullptr : f;
}

void FS_FontCatalog::openDefaultEudcFonts()
{
    FS_FileName name{ UnicodeString() };
    FS_FontFolder* folder = eudcFileFolder(eudcDefaultFile_, name);
    if (!folder)
        return;
    KwError error;
    FS_BaseFont* font = addFontFile(*folder, name, true);
    if (!font && !eudcDefaultFile_.isFileExists()) {
        UnicodeString message = FS_FontErrorText(FS_ERR_FONT_READ, UnicodeString());
        message += u'\n';
        message += eudcDefaultFile_.getLocalPath();
        error = KwError(FS_ERR_FONT_READ, message);
    }
    if (font && font->openFont(&error, 0, nullptr)) {
        eudcDefault_ = FS_FaceRef(font, 0);
        scanned_.addFontUnique(font, UnicodeString());
        // A second object of the same file serves vertical text.
        FS_BaseFont* vertical = addFontFile(*folder, name, true);
        if (vertical && vertical->openFont(&error, 0, nullptr)) {
            vertical->setVerticalGlyph();
            eudcDefaultVertical_ = FS_FaceRef(vertical, 0);
            scanned_.addFontUnique(vertical, u"V");
        }
    }
    if (error.getErrorCode() != 0)
        addError(error);
}

void FS_FontCatalog::linkEudcFamilies()
{
    for (const auto& [family, file] : eudcFamilies_) {
        FS_FileName name{ UnicodeString() };
        FS_FontFolder* folder = eudcFileFolder(file, name);
        if (!folder)
            continue;
        // Opened only when a face that carries the link is opened.
        FS_BaseFont* eudc = addFontFile(*folder, name, true);
        if (!eudc)
            continue;
        UnicodeString familyName = family;
        bool inConfigured = false;
        const FS_FaceRef face = findFace(family, FS_FaceStyle(400, false), &inConfigured);
        if (face && inConfigured)
            familyName = face.font->getFamilyName(0, face.face);
        UnicodeString key;
        FS_FamilyEntry* entry = scanned_.findFamily(familyName, &key);
        if (!entry || entry->empty())
            continue;
        // Only the family's first face: the lightest, upright first.
        const FS_FaceRef first = entry->begin()->second;
        scanned_.addFontUnique(eudc, first.font->getPostScriptName(0, 0));
        first.font->setEudcLink(eudc, 0, first.face);
    }
}

void FS_FontCatalog::buildEudc()
{
    if (!eudc_)
        return;
    if (windowsRegistry_) {
        const UnicodeString fontsFolder = getSystemFontsFolder();
        if (eudcDefaultFile_.toString().isEmpty())
            readRegistryEudcFont(fontsFolder);
        if (!eudcRangeGiven_)
            readRegistryEudcCodeRange();
        readRegistryEudcLinks(fontsFolder);
    }
    if (!eudcRangeGiven_)
        addEudcRange(0xE000, 0xF8FF);
    if (!eudcDefaultFile_.toString().isEmpty())
        openDefaultEudcFonts();
    linkEudcFamilies();
}

uint16_t FS_FontCatalog::findEudcGlyph(FS_BaseFont* font, int face, int codePoint,
                                       FS_FaceRef* from)
{
    const FS_FontCatalog* catalog = current();
    if (!font || !catalog || !catalog->isEudcCodePoint(codePoint))
        return 0xFFFF;
    const FS_FaceRef link = font->getEudcLink(face);
    if (link) {
        const uint16_t g = link.font->getEudcCharGlyphID(codePoint, link.face);
        if (g != 0xFFFF) {
            if (from)
                *from = link;
            return g;
        }
    }
    const FS_FaceRef fallback = catalog->getDefaultEudcFont(font->hasVerticalGlyph(face));
    if (!fallback)
        return 0xFFFF;
    const uint16_t g = fallback.font->getEudcCharGlyphID(codePoint, fallback.face);
    if (g != 0xFFFF && from)
        *from = fallback;
    return g;
}

} // namespace KwFontService_NS
