// Standard font names, the table of encoding and CMap names, the code kind
// of a request and the base font names of faces.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfTextEncoding.h"

#include <KwFontService/FS_FontInfo.h>

#include <algorithm>
#include <array>

namespace {

// Both codes are raised by checkFontEncoding: this one for a selector the language does not
// accept, the next for a language outside 0 to 4.
constexpr PL_ERROR kInvalidEncoding = 3311;
constexpr PL_ERROR kInvalidLanguage = 3312;

constexpr std::array<std::string_view, 15> kStandardNames
    = { "Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique", "Helvetica",
          "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique", "Times-Roman",
          "Times-Bold", "Times-Italic", "Times-BoldItalic", "Times", "Symbol", "ZapfDingbats" };

// [variant][language][code kind]
constexpr const char* kEncodingNames[4][5][4] = {
    {
        { "90ms-RKSJ-H", "UniJIS-UCS2-HW-H", "UniJIS-UTF16-H", "Identity-H" },
        { "WinAnsiEncoding", "WinAnsiEncoding", "WinAnsiEncoding", "Identity-H" },
        { "GBK-EUC-H", "UniGB-UCS2-H", "UniGB-UTF16-H", "Identity-H" },
        { "ETen-B5-H", "UniCNS-UCS2-H", "UniCNS-UTF16-H", "Identity-H" },
        { "KSCms-UHC-H", "UniKS-UCS2-H", "UniKS-UTF16-H", "Identity-H" },
    },
    {
        { "90ms-RKSJ-V", "UniJIS-UCS2-HW-V", "UniJIS-UTF16-V", "Identity-V" },
        { "WinAnsiEncoding", "WinAnsiEncoding", "WinAnsiEncoding", "Identity-V" },
        { "GBK-EUC-V", "UniGB-UCS2-V", "UniGB-UTF16-V", "Identity-V" },
        { "ETen-B5-V", "UniCNS-UCS2-V", "UniCNS-UTF16-V", "Identity-V" },
        { "KSCms-UHC-V", "UniKS-UCS2-V", "UniKS-UTF16-V", "Identity-V" },
    },
    {
        { "90msp-RKSJ-H", "UniJIS-UCS2-H", "UniJIS-UTF16-H", "Identity-H" },
        { "WinAnsiEncoding", "WinAnsiEncoding", "WinAnsiEncoding", "Identity-H" },
        { "GBK-EUC-H", "UniGB-UCS2-H", "UniGB-UTF16-H", "Identity-H" },
        { "ETenms-B5-H", "UniCNS-UCS2-H", "UniCNS-UTF16-H", "Identity-H" },
        { "KSCms-UHC-HW-H", "UniKS-UCS2-H", "UniKS-UTF16-H", "Identity-H" },
    },
    {
        { "90msp-RKSJ-V", "UniJIS-UCS2-V", "UniJIS-UTF16-V", "Identity-V" },
        { "WinAnsiEncoding", "WinAnsiEncoding", "WinAnsiEncoding", "Identity-V" },
        { "GBK-EUC-V", "UniGB-UCS2-V", "UniGB-UTF16-V", "Identity-V" },
        { "ETenms-B5-V", "UniCNS-UCS2-V", "UniCNS-UTF16-V", "Identity-V" },
        { "KSCms-UHC-HW-V", "UniKS-UCS2-V", "UniKS-UTF16-V", "Identity-V" },
    },
};

// The code page of a language type's names.
constexpr const char* kCodePages[5] = { "cp932", "cp1252", "cp936", "cp950", "cp949" };

} // namespace

bool PdfStyleKey::operator<(const PdfStyleKey& other) const
{
    // Family, then weight, then style decide the order. Style is compared as stored, so keys must
    // be masked with 0x302 before a lookup.
    if (int8_t c = family.compare(other.family))
        return c < 0;
    if (weight != other.weight)
        return weight < other.weight;
    return style < other.style;
}

bool PdfBaseNameKey::operator<(const PdfBaseNameKey& other) const
{
    // Language is part of the key because the fallback name in getBaseFontName is encoded in that
    // language's code page.
    if (language != other.language)
        return language < other.language;
    return face < other.face;
}

bool C_Pdf::isStandardFontName(std::string_view name)
{
    // The match is exact and case-sensitive; plain "Times" passes as well as "Times-Roman".
    return std::find(kStandardNames.begin(), kStandardNames.end(), name) != kStandardNames.end();
}

const char* C_Pdf::getEncodingName(int32_t variant, int32_t language, int32_t codeKind)
{
    // The bounds mirror the table's dimensions and must change with them. Variant 1, language 2,
    // code kind 1 gives "UniGB-UCS2-V"; an index out of range gives null, which callers must test.
    if (variant < 0 || variant > 3 || language < 0 || language > 4 || codeKind < 0 || codeKind > 3)
        return nullptr;
    return kEncodingNames[variant][language][codeKind];
}

bool C_Pdf::isEncodingOfKind(std::string_view name, int32_t language, int32_t codeKind)
{
    // Any variant will do, so horizontal and vertical names of one kind both match.
    for (int32_t variant = 0; variant < 4; ++variant) {
        const char* entry = getEncodingName(variant, language, codeKind);
        if (entry && name == entry)
            return true;
    }
    return false;
}

PL_ERROR C_Pdf::checkFontEncoding(const PdfFontState& font, int32_t& codeKind)
{
    const int32_t selector = font.encodingSelector;
    // Document versions up to 4 take the UCS2 column of the table, later ones the UTF16 column.
    const int32_t unicodeKind = document.version <= 4 ? 1 : 2;
    if (font.languageType >= 1 && font.languageType <= 4) {
        // Languages 1 to 4 accept selector 0 or 5 to 8 only; applyFontRequest sets 7. On an error
        // codeKind is left as it was.
        if (selector >= 5 && selector <= 8)
            codeKind = unicodeKind;
        else if (selector == 0)
            codeKind = 0;
        else
            return raise(kInvalidEncoding);
        return PL_OK;
    }
    if (font.languageType == 0) {
        if (selector < 0)
            return raise(kInvalidEncoding);
        // Selectors above 8 are not named by the table; like the Unicode
        // ones they take the Unicode code kind.
        codeKind = selector <= 1 ? 0 : unicodeKind;
        return PL_OK;
    }
    return raise(kInvalidLanguage);
}

PL_ERROR C_Pdf::getBaseFontName(
    const UnicodeString& family, int32_t language, int32_t style, int32_t weight, std::string& name)
{
    // The entry found last when it is the one asked for again.
    if (const auto* hit = fonts().lastBaseFontName; hit && hit->first.language == language
        && hit->first.face.style == (style & 0x302) && hit->first.face.weight == weight
        && hit->first.face.family == family) {
        name = hit->second;
        return PL_OK;
    }
    // Masking the style keeps flags such as raised or lowered from splitting one face into several
    // entries.
    PdfBaseNameKey key { language, { family, style & 0x302, weight } };
    if (auto found = fonts().baseFontNameCache.find(key); found != fonts().baseFontNameCache.end()) {
        // This points into the cache itself, so whoever erases entries must reset it too.
        fonts().lastBaseFontName = &*found;
        name = found->second;
        return PL_OK;
    }
    if (symbolFontMode()) {
        name = "ZapfDingbats";
        fonts().baseFontNameCache.emplace(std::move(key), name);
        return PL_OK;
    }
    KwFontService_NS::FS_FontInfo* face = nullptr;
    // A failure returns before anything is cached, so the next request asks for the face again.
    if (PL_ERROR e = getFontInfo(family, weight, (style & 0x302) != 0, face))
        return e;
    std::string raw;
    const int32_t kind = getFontFileType(face);
    // These kinds use the PostScript name even when it is empty; only the next group falls back to
    // the family name. A kind in neither group leaves the name empty, which is cached and returned
    // as success.
    if (kind == 3 || kind == 4 || kind == 7 || kind == 8) {
        raw = getPostScriptName(face);
    } else if (kind == 5 || kind == 6 || kind == 9) {
        raw = getPostScriptName(face);
        if (raw.empty()) {
            // A language outside 0 to 4 falls back to cp1252.
            const int32_t codePage = language >= 0 && language <= 4 ? language : 1;
            raw = PdfEncodeText(getFamilyName(face), kCodePages[codePage]);
            int32_t faceStyle = 0, faceWeight = 400;
            getFontStyle(face, faceStyle, faceWeight);
            // The suffix follows the style of the face found, not the one requested. A family "Foo
            // Sans" of weight 700 with style bit 2 becomes "Foo Sans,BoldItalic", and
            // "FooSans,BoldItalic" once spaces go; at weight 400 it ends in ",Italic".
            const bool bold = faceWeight > 500;
            if (bold)
                raw += ",Bold";
            if (faceStyle & 2)
                raw += bold ? "Italic" : ",Italic";
        }
    }
    // Kept unescaped: the name writer escapes what a PDF name may not hold.
    raw.erase(std::remove(raw.begin(), raw.end(), ' '), raw.end());
    // Spaces are removed first, so a leading one cannot hide the '@'. resolveFont puts the '@'
    // back for the vertical variant.
    if (!raw.empty() && raw.front() == '@')
        raw.erase(0, 1);
    // The caller's copy is taken before raw is moved into the cache.
    name = raw;
    fonts().baseFontNameCache.emplace(std::move(key), std::move(raw));
    return PL_OK;
}
