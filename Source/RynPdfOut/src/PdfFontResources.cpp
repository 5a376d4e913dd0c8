// Font resources: finding a resource for a font request on the page or in
// the document, making variants of existing records, and building new
// records from the font service's data.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <RynPdfData/PdfCmap.h>

#include <KwCommon/KwUtil.h>

#include <cstring>

using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::FS_NewTextMetricEx;

namespace {

// Raised by matchFontResource when a record fits by name, subtype and encoding but carries another
// language type.
constexpr PL_ERROR kInvalidLanguage = 3312;
// Covers both failures in createType0FontResource: no CMap name for the request, and a name that
// the lookup doesn't find.
constexpr PL_ERROR kCmapNotFound = 3325;

// Kind 7 holds CFF outlines, so it counts as Type 1 here. A kind in neither this group nor the
// next fits no simple subtype.
bool isType1Kind(int32_t kind)
{
    return kind == 3 || kind == 4 || kind == 7;
}

// Kind 8 belongs to this group, although getSymbolClass and createType0FontResource both treat it
// apart from the other three.
bool isTrueTypeKind(int32_t kind)
{
    return kind == 5 || kind == 6 || kind == 8 || kind == 9;
}

// Whether a record's Subtype fits a face of the file kind.
bool subtypeFits(const std::string& subtype, int32_t kind)
{
    if (subtype == "Type1")
        return isType1Kind(kind);
    if (subtype == "TrueType")
        return isTrueTypeKind(kind);
    // Composite records pass with a face of whatever kind; for them the encoding check in
    // matchFontResource decides.
    return true;
}

// Font values are outside input: out-of-range reals saturate.
int32_t cut(float value)
{
    return KwCommonNS::KwUtil::saturatingCast<int32_t>(value);
}

// Descriptor values from metrics at em size 1000 and at size 1000; reals
// are cut toward zero.
void fillDescriptor(PdfFontDescriptorValues& d, const FS_NewTextMetricEx& em,
    const FS_NewTextMetricEx& sized, bool widths)
{
    d.ascent = cut(em.ascent);
    d.capHeight = d.ascent;
    // The sign flips, since a PDF descriptor gives the descent as a negative number: 212.7 becomes
    // -212.
    d.descent = cut(-em.descent);
    // Composite fonts pass false, which leaves the average and maximum widths as the record had
    // them.
    if (widths) {
        d.avgWidth = cut(em.aveCharWidth);
        d.maxWidth = cut(em.maxCharWidth);
    }
    d.italicAngle = cut(em.italicAngle);
    for (int i = 0; i < 4; ++i)
        d.bbox[i] = em.bbox[i];
    // A zero typographic ascender counts as "not given", and then both typographic fields keep
    // their earlier values.
    if (em.typoAscender != 0) {
        d.typoAscender = cut(em.typoAscender);
        d.typoDescender = cut(em.typoDescender);
    }
    for (int i = 0; i < 4; ++i)
        d.bbox2[i] = cut(sized.bbox[i]);
    d.stemV = 0;
    d.type = "FontDescriptor";
}

} // namespace

// Returns 0 for a plain text face and 1 or 2 for symbolic ones. getFontDescriptorFlags only asks
// whether the class is nonzero.
int C_Pdf::getSymbolClass(const FS_FontInfo* face)
{
    const int32_t kind = getFontFileType(face);
    if (kind == 5 || kind == 6 || kind == 9) {
        FS_NewTextMetricEx m;
        getOutlineMetrics(face, m, -1000);
        const uint32_t* ur = m.unicodeRange;
        const uint32_t* cp = m.codePageRange;
        // Class 0 needs every range bit clear except the two lowest of the first Unicode word and
        // of the first code page word. With all Unicode words zero, cp[0] = 3 gives 0, while cp[0]
        // = 4 goes on to the tests below.
        if ((ur[0] & ~3u) == 0 && ur[1] == 0 && ur[2] == 0 && ur[3] == 0 && (cp[0] & ~3u) == 0
            && cp[1] == 0)
            return 0;
        const bool symbolSet = (cp[0] & 0x80000000u) != 0;
        // Of the faces with bit 31 set, those with bit 17 and none of bits 18 to 21 fall through
        // to class 1. So 0x80000000 gives 2, 0x80020000 gives 1 and 0x80060000 gives 2.
        if (symbolSet && (!(cp[0] & (1u << 17)) || (cp[0] & (0xFu << 18))))
            return 2;
        return 1;
    }
    if (kind == 8)
        return 2;
    if (kind == 3 || kind == 4 || kind == 7)
        return getEncodingScheme(face) == 5 ? 1 : 0;
    return 0;
}

// Builds the Flags value of a PDF font descriptor. A fixed-width, serif, italic face of symbol
// class 0 gets 1 + 2 + 32 + 64 = 99.
uint32_t C_Pdf::getFontDescriptorFlags(const FS_FontInfo* face)
{
    uint32_t flags = 0;
    if (isFixedWidth(face))
        flags |= 1;
    if (isSerifLike(face))
        flags |= 2;
    // Symbolic (4) and nonsymbolic (32) exclude each other in PDF, so exactly one of them is set.
    flags |= getSymbolClass(face) != 0 ? 4 : 32;
    if (isScriptLike(face))
        flags |= 8;
    int32_t style = 0, weight = 400;
    getFontStyle(face, style, weight);
    if (style & 2)
        flags |= 64;
    return flags;
}

// Searches the page's fonts first, then all records of the document. Code 0 means nothing usable,
// 1 an exact match on the page, 2 an exact match in the document that is now added to the page.
// Codes 3 to 10 name a near match to copy: odd ones come from the page pass, even ones from the
// document pass. The selection's slot is set for codes 1 and 2 only.
PL_ERROR C_Pdf::matchFontResource(
    PdfFontSelection& selection, const PdfFontMatchRequest& request, int& code, int32_t& resource)
{
    code = 0;
    resource = -1;
    PdfContentContext* context = currentContext();
    if (!context)
        return PL_OK;
    FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(request.family, request.weight, request.italic != 0, face))
        return e;
    const int32_t kind = getFontFileType(face);
    const bool vertical = (selection.actualStyle & 1) != 0;
    std::vector<int32_t>& pageFonts = context->resources.fonts;

    // Returns 1 for a found resource, 0 to go on, -1 to end the pass
    // (symbol-font mode), or an error through e.
    auto visit = [&](int32_t number, bool pageList, PL_ERROR& e) -> int {
        // Page lists hold plain numbers, so each is checked against the record table before it is
        // used as an index.
        if (number < 0 || static_cast<size_t>(number) >= fonts().fontEntries.size())
            return 0;
        const FontEntry& r = fonts().fontEntries[static_cast<size_t>(number)];
        if (r.baseFont != request.baseFont || !subtypeFits(r.subtype, kind))
            return 0;
        const bool type1 = r.subtype == "Type1";
        // Ends the page pass only; near matches noted so far stay, and the document pass still
        // runs.
        if (pageList && type1 && symbolFontMode() && !r.symbolMode)
            return -1;
        if (!type1 && !isEncodingOfKind(r.encoding.name, request.languageType, request.codeKind))
            return 0;
        // Tested after name, subtype and encoding, so a record that differs in one of those is
        // skipped, while one that differs in language alone fails the whole search.
        if (r.languageType != request.languageType) {
            e = raise(kInvalidLanguage);
            return 0;
        }
        const bool sameKind = r.textKind == request.textKind;
        const bool sameRange = r.codeRange == request.codeRange;
        int found = 0;
        if (sameKind && sameRange)
            return 1;
        // A Type1 record gives 7 if the text kind differs, else 3. Other records give 9 if the
        // code range differs, else 5. The document pass adds one, so a TrueType record that
        // differs only in text kind gives 5 or 6.
        if (type1)
            found = !sameKind ? 7 : 3;
        else
            found = !sameRange ? 9 : 5;
        if (!pageList)
            ++found;
        // The document pass meets the page's records again. Without this test a near match 3 from
        // the page would come back as 4, or a stronger earlier candidate would be replaced. Other
        // near matches overwrite, so the last one seen wins.
        if (found == 4 && code != 0)
            return 0;
        code = found;
        resource = number;
        return 0;
    };

    for (size_t slot = 0; slot < pageFonts.size(); ++slot) {
        PL_ERROR e = PL_OK;
        const int result = visit(pageFonts[slot], true, e);
        if (e)
            return e;
        if (result < 0)
            break;
        if (result > 0) {
            code = 1;
            resource = pageFonts[slot];
            (vertical ? selection.verticalSlot : selection.horizontalSlot)
                = static_cast<int32_t>(slot);
            return PL_OK;
        }
    }
    // This pass covers the page's own records as well, since it walks the whole table.
    for (size_t number = 0; number < fonts().fontEntries.size(); ++number) {
        PL_ERROR e = PL_OK;
        const int result = visit(static_cast<int32_t>(number), false, e);
        if (e)
            return e;
        if (result > 0) {
            code = 2;
            resource = static_cast<int32_t>(number);
            const auto slot = static_cast<int32_t>(pageFonts.size());
            pageFonts.push_back(resource);
            auto& names = context->resources.fontNames;
            // The name list runs parallel to the page's font list, so it grows to the same length
            // before the last name is set.
            names.resize(pageFonts.size());
            const auto& pair = fonts().fontResourceNames[number];
            names.back() = pair.second ? pair.first : std::string();
            (vertical ? selection.verticalSlot : selection.horizontalSlot) = slot;
            return PL_OK;
        }
    }
    return PL_OK;
}

// Makes sure the current page has a resource for the request and stores its slot in the selection.
// An exact match is used as it is, a near match is copied with the differing fields changed, and
// otherwise a new record is built. Without a current context it does nothing and returns PL_OK.
PL_ERROR C_Pdf::registerFontResource(
    PdfFontSelection& selection, const PdfFontMatchRequest& request)
{
    PdfContentContext* context = currentContext();
    if (!context)
        return PL_OK;
    int code = 0;
    int32_t matched = -1;
    if (PL_ERROR e = matchFontResource(selection, request, code, matched))
        return e;
    // matchFontResource has already filled in the slot, and for code 2 it has extended the page's
    // lists.
    if (code == 1 || code == 2)
        return PL_OK;
    const bool vertical = (selection.actualStyle & 1) != 0;

    FontEntry record;
    if (code == 0) {
        // The record is still local here, so a failure leaves the tables and the page's lists
        // untouched.
        if (PL_ERROR e = createFontResource(record, request))
            return e;
        record.symbolMode = symbolFontMode();
    } else {
        // This reference points into the vector that grows below. All copying must be finished
        // before the push_back, which may move the elements.
        const FontEntry& from = fonts().fontEntries[static_cast<size_t>(matched)];
        record.orderingBits = from.orderingBits;
        record.type = from.type;
        record.baseFont = from.baseFont;
        record.subtype = from.subtype;
        record.cidFont = from.cidFont;
        record.descriptor = from.descriptor;
        // The CMap goes with the copy too: widths of a composite copy look
        // their CIDs up in it.
        record.cmap = from.cmap;
        record.embedKind = from.embedKind;
        record.defaultWidth = from.defaultWidth;
        record.key = from.key;
        record.languageType = from.languageType;
        record.symbolMode = from.symbolMode;
        record.textKind = from.textKind;
        record.codeRange = from.codeRange;
        record.encoding.name = code == 9 || code == 10 ? "WinAnsiEncoding" : from.encoding.name;
        record.encoding.baseEncoding = from.encoding.baseEncoding;
        // Codes 5 and 6 are left out because there the code range already equals the requested
        // one.
        if (code == 3 || code == 4 || code >= 7)
            record.codeRange = request.codeRange;
        // Codes 3 and 4 are left out because their text kind already matches. For 9 and 10 it may
        // match too, and then the assignment changes nothing.
        if (code >= 5) {
            record.textKind = request.textKind;
            if (code >= 7 && record.embedKind == 1 && request.textKind == 2)
                record.embedKind = 2;
        }
    }
    record.vertical = vertical;
    // The number is taken before the pushes, so it is the position of the new entry in fontRefs,
    // fontEntries and fontResourceNames alike. These three must grow in step.
    const auto number = static_cast<int32_t>(fonts().fontRefs.size());
    record.resourceNumber = number;

    fonts().fontRefs.push_back(PdfObjRef { newObjectNumber(), 0 });
    fonts().fontEntries.push_back(std::move(record));
    const auto slot = static_cast<int32_t>(context->resources.fonts.size());
    context->resources.fonts.push_back(number);
    (vertical ? selection.verticalSlot : selection.horizontalSlot) = slot;

    if (fonts().fontResourceNames.size() <= static_cast<size_t>(number))
        fonts().fontResourceNames.resize(static_cast<size_t>(number) + 1);
    // A vertical resource never gets the name flag, so the page lists no name for it, whatever the
    // selection says.
    const uint8_t nameFlag = vertical ? 0 : selection.nameFlag;
    fonts().fontResourceNames[static_cast<size_t>(number)] = { request.baseFont, nameFlag };
    auto& names = context->resources.fontNames;
    names.resize(context->resources.fonts.size());
    names.back() = nameFlag ? request.baseFont : std::string();
    return PL_OK;
}

// Looks up the face, then chooses between a simple and a composite font. Language types other than
// 1 always become composite.
PL_ERROR C_Pdf::createFontResource(FontEntry& record, const PdfFontMatchRequest& request)
{
    FS_FontInfo* face = nullptr;
    if (PL_ERROR e
        = getFontInfo(request.family, request.weight, request.italic != 0, face, &record.key))
        return e;
    if (conformance().pdfaMode == 1 || conformance().pdfaMode == 2) {
        record.copyright = getCopyright(face);
        record.manufacturer = getManufacturer(face);
        record.licenseDescription = getLicenseDescription(face);
    }
    // A simple Type 1 font cannot stand glyphs one below the other: the
    // vertical Identity variant of a Type 1 or CFF face (a face that serves
    // vertical text, such as the vertical EUDC font) is a composite font.
    const bool verticalIdentity
        = request.codeKind == 3 && !request.baseFont.empty() && request.baseFont.front() == '@';
    // With language type 1, code kind 3 and a base font starting with "@", a face of kind 7
    // becomes composite, while one of kind 5 stays with the simple path and gets its vertical
    // encoding there.
    const bool simple
        = request.languageType == 1 && !(verticalIdentity && isType1Kind(getFontFileType(face)));
    const PL_ERROR e = simple ? createSimpleFontResource(record, request, face)
                              : createType0FontResource(record, request, face);
    if (e)
        return e;
    // Later searches compare these two fields with their own request, so they are set for both
    // font forms.
    record.textKind = request.textKind;
    record.languageType = request.languageType;
    return PL_OK;
}

PL_ERROR C_Pdf::createSimpleFontResource(
    FontEntry& record, const PdfFontMatchRequest& request, const FS_FontInfo* face)
{
    const uint32_t flags = getFontDescriptorFlags(face);
    record.type = "Font";
    record.baseFont = request.baseFont;
    const int32_t kind = getFontFileType(face);
    if (isType1Kind(kind)) {
        const int32_t scheme = getEncodingScheme(face);
        if (scheme != 0) {
            record.subtype = "Type1";
            // For Type 1 kinds the symbolic flag is set exactly when the scheme is 5, and such a
            // font keeps its built-in encoding.
            if (!(flags & 4)) {
                static constexpr const char* kSchemes[]
                    = { "WinAnsiEncoding", "MacRomanEncoding", "MacExpertEncoding" };
                // Schemes 2, 3 and 4 map to table positions 0, 1 and 2. Scheme 1 gets no encoding
                // name.
                if (scheme >= 2 && scheme <= 4)
                    record.encoding.name = kSchemes[scheme - 2];
            }
        }
    } else if (isTrueTypeKind(kind)) {
        record.subtype = "TrueType";
        // The vertical variant of a face written by glyph code (a face that
        // serves vertical text, such as the vertical EUDC font) goes out as
        // a composite font whose glyphs stand one below the other.
        const bool verticalName = !request.baseFont.empty() && request.baseFont.front() == '@';
        const int32_t variant = verticalName && request.codeKind == 3 ? 1 : 0;
        if (const char* name = getEncodingName(variant, request.languageType, request.codeKind))
            record.encoding.name = name;
        record.defaultWidth = getDefaultCharWidth(face, -1000);
    }
    FS_NewTextMetricEx em, sized;
    getOutlineMetrics(face, em, -1000);
    getOutlineMetrics(face, sized, 1000);
    fillDescriptor(record.descriptor, em, sized, true);
    // Only the TrueType branch measures a default width; a Type 1 font passes on the record's
    // initial value.
    record.descriptor.defaultWidth = record.defaultWidth;
    record.descriptor.flags = flags;
    record.descriptor.fontName = record.baseFont;
    return PL_OK;
}

// Fills a Type0 font and its descendant CIDFont. The CMap comes first because it supplies the
// encoding name and, except for kind 8, the character collection.
PL_ERROR C_Pdf::createType0FontResource(
    FontEntry& record, const PdfFontMatchRequest& request, const FS_FontInfo* face)
{
    const uint32_t flags = getFontDescriptorFlags(face);
    const bool fixed = (flags & 1) != 0;
    const bool verticalName = !request.baseFont.empty() && request.baseFont.front() == '@';
    // Bit 0 of the variant means vertical and bit 1 proportional: a proportional face requested
    // with "@" gives 3.
    const int32_t variant = verticalName ? (fixed ? 1 : 3) : (fixed ? 0 : 2);
    const char* cmapName = getEncodingName(variant, request.languageType, request.codeKind);
    // The lookup takes a mask with one bit for the document's version, so version 4 is passed as
    // 16.
    PR_CmapTD cmap {};
    if (!cmapName || pr_FindCmap(cmapName, int32_t { 1 } << document.version, &cmap, false) != 0)
        return raiseNamed(
            kCmapNotFound, UnicodeString(cmapName ? cmapName : "", -1, US_INV), false);
    record.cmap = cmap;
    record.type = "Font";
    record.baseFont = request.baseFont;
    record.subtype = "Type0";
    record.encoding.name = cmapName;
    record.cidFont.type = "Font";
    record.cidFont.baseFont = request.baseFont;
    record.defaultWidth = getDefaultCharWidth(face, -1000);
    record.cidFont.dw = record.defaultWidth;
    const int32_t kind = getFontFileType(face);
    if (kind == 8) {
        record.cidFont.subtype = "CIDFontType0";
        // A kind 8 face states its own character collection, so it is asked for instead of being
        // taken from the CMap.
        if (PL_ERROR e = getCIDSystemInfo(face, request.family, record.cidFont.systemInfo))
            return e;
    } else {
        // CFF outlines go in a CIDFontType0 (a name-keyed font's CIDs are
        // its glyph ids), TrueType outlines in a CIDFontType2.
        record.cidFont.subtype = kind == 7 ? "CIDFontType0" : "CIDFontType2";
        record.cidFont.systemInfo.registry = cmap.registry;
        record.cidFont.systemInfo.ordering = cmap.ordering;
        record.cidFont.systemInfo.supplement = cmap.supplement;
    }
    // An ordering other than these four adds no bit.
    const std::string& ordering = record.cidFont.systemInfo.ordering;
    if (ordering == "Japan1")
        record.orderingBits |= kPdfOrderingJapan1;
    else if (ordering == "GB1")
        record.orderingBits |= kPdfOrderingGB1;
    else if (ordering == "CNS1")
        record.orderingBits |= kPdfOrderingCNS1;
    else if (ordering == "Korea1")
        record.orderingBits |= kPdfOrderingKorea1;
    FS_NewTextMetricEx em, sized;
    getOutlineMetrics(face, em, -1000);
    getOutlineMetrics(face, sized, 1000);
    PdfFontDescriptorValues& d = record.cidFont.descriptor;
    fillDescriptor(d, em, sized, false);
    d.flags |= flags;
    d.fontName = record.baseFont;
    return PL_OK;
}

void C_Pdf::removeFontRecords()
{
    // The resources go with their records: a resource number always names
    // the record at the same position.
    fonts().fontEntries.clear();
    // registerFontResource numbers records by the size of this list, so numbering starts again at
    // 0.
    fonts().fontRefs.clear();
    fonts().fontResourceNames.clear();
}
