// Font requests: the current font of a content stream, from the caller's
// request through its language type, base font name and resources to the
// selection of a horizontal and a vertical variant.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_NewTextMetricEx.h>

namespace {

constexpr PL_ERROR kEmptyFontName = 3313;
constexpr PL_ERROR kNoTextMetrics = 1009;
constexpr PL_ERROR kInternal = 3317;

constexpr int32_t kItalicBits = 0x302;
constexpr int32_t kRaised = 0x20;
constexpr int32_t kLowered = 0x40;
constexpr int32_t kKeepColors = 0x80;

bool isDeviceColorOrNone(int32_t kind)
{
    return kind == 0 || kind == kPdfColorRGB || kind == kPdfColorGray || kind == kPdfColorCMYK;
}

// Two requests are the same when every field that counts is; a text colour
// of a kind other than none and the device kinds never compares equal.
bool sameRequest(const PF_FontTD& a, const PF_FontTD& b)
{
    if (!isDeviceColorOrNone(a.color.kind) || !isDeviceColorOrNone(b.color.kind))
        return false;
    return a.equals(b);
}

void setDecorationDefaults(PdfLineStyle& line, float size)
{
    if (!line.dash.values.empty())
        return;
    switch (line.style) {
    case 3:
    case 4:
        line.dash.values = { 1.5f, 1.5f };
        break;
    case 5:
    case 6:
        line.dash.values = { 3.75f, 1.5f };
        break;
    case 7:
    case 8:
        line.dash.values = { 3.75f, 1.5f, 1.5f, 1.5f };
        break;
    default:
        break;
    }
    line.dash.extra = 0;
    const bool thick = line.style == 4 || line.style == 6 || line.style == 8 || line.style == 10;
    line.width = (thick ? 0.1f : 0.05f) * size;
}

struct LanguageScan {
    int32_t type = 1;
};

// One face's code-page bits: Japanese, Simplified Chinese, Traditional
// Chinese, Korean; a face of another CJK script than one found before
// makes the family Japanese and ends the scan.
int scanFace(const KwFontService_NS::FS_EnumLogFontEx&,
    const KwFontService_NS::FS_NewTextMetricEx& metrics, void* data)
{
    auto* scan = static_cast<LanguageScan*>(data);
    const uint32_t bits = metrics.codePageRange[0];
    int32_t wanted = -1;
    if (bits & (1u << 17))
        wanted = 0;
    else if (bits & (1u << 18))
        wanted = 2;
    else if (bits & (1u << 20))
        wanted = 3;
    else if (bits & ((1u << 19) | (1u << 21)))
        wanted = 4;
    if (wanted < 0) {
        if (scan->type == 1)
            scan->type = 1;
        return 0;
    }
    if (scan->type == 1 || scan->type == wanted) {
        scan->type = wanted;
        return 0;
    }
    scan->type = 0;
    return 1;
}

} // namespace

PdfFontState* C_Pdf::currentFontState()
{
    PdfGraphicsState* gs = currentGraphicsState();
    return gs ? &gs->font : nullptr;
}

PL_ERROR C_Pdf::fontLanguageType(
    const UnicodeString& family, int32_t weight, bool italic, int32_t& type)
{
    // The entry found last when it is the one asked for again.
    if (fonts().lastFontLanguage && fonts().lastFontLanguage->first == family) {
        type = fonts().lastFontLanguage->second;
        return PL_OK;
    }
    if (auto found = fonts().fontLanguageCache.find(family); found != fonts().fontLanguageCache.end()) {
        fonts().lastFontLanguage = &*found;
        type = found->second;
        return PL_OK;
    }
    LanguageScan scan;
    enumFontFamilies(family, scanFace, &scan);
    if (scan.type == 1) {
        KwFontService_NS::FS_NewTextMetricEx metrics;
        if (!getNewTextMetrics(family, weight, italic, metrics))
            return fail(kNoTextMetrics, u"");
        const bool tests[4] = { metrics.isJapanese(), metrics.isChineseSimp(),
            metrics.isChineseTrad(), metrics.isKorean() };
        static constexpr int32_t kTypes[4] = { 0, 2, 3, 4 };
        int count = 0, which = 0;
        for (int i = 0; i < 4; ++i) {
            if (tests[i]) {
                ++count;
                which = i;
            }
        }
        if (count == 1)
            scan.type = kTypes[which];
    }
    fonts().fontLanguageCache.emplace(family, scan.type);
    type = scan.type;
    return PL_OK;
}

template <class Value, class Make>
PL_ERROR C_Pdf::styleEntry(std::map<PdfStyleKey, Value>& cache, const UnicodeString& family,
    int32_t style, int32_t weight, typename std::map<PdfStyleKey, Value>::iterator& found,
    Make make)
{
    PdfStyleKey key { family, style & kItalicBits, weight };
    found = cache.find(key);
    if (found != cache.end())
        return PL_OK;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(family, weight, key.style != 0, face))
        return e;
    found = cache.emplace(std::move(key), make(face)).first;
    return PL_OK;
}

PL_ERROR C_Pdf::getActualFontStyle(
    const UnicodeString& family, int32_t style, int32_t weight, uint32_t& actualFlags)
{
    // The entry found last when it is the one asked for again.
    const auto* hit = fonts().lastActualStyle;
    if (!hit || hit->first.style != (style & kItalicBits) || hit->first.weight != weight
        || hit->first.family != family) {
        auto found = fonts().actualStyleCache.end();
        if (PL_ERROR e = styleEntry(fonts().actualStyleCache, family, style, weight, found,
                [&](KwFontService_NS::FS_FontInfo* face) {
                    int32_t faceStyle = 0, faceWeight = 400;
                    getFontStyle(face, faceStyle, faceWeight);
                    return std::make_pair(faceStyle, faceWeight);
                }))
            return e;
        hit = fonts().lastActualStyle = &*found;
    }
    const auto [faceStyle, faceWeight] = hit->second;
    actualFlags = (faceWeight <= 500 ? 4u : 2u) + ((faceStyle & 2) ? 8u : 16u);
    return PL_OK;
}

PL_ERROR C_Pdf::hasVerticalVariant(
    const UnicodeString& family, int32_t style, int32_t weight, bool& has)
{
    auto found = fonts().verticalGlyphCache.end();
    if (PL_ERROR e = styleEntry(fonts().verticalGlyphCache, family, style, weight, found,
            [&](KwFontService_NS::FS_FontInfo* face) {
                return static_cast<uint8_t>(hasVerticalGlyph(face) ? 1 : 0);
            }))
        return e;
    has = found->second != 0;
    return PL_OK;
}

PL_ERROR C_Pdf::applyFontRequest(
    const PF_FontTD& style, int32_t textKind, bool appearance, bool copyToRun)
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    auto setColors = [&]() -> PL_ERROR {
        PL_ERROR e = setColorFromValue(style.color, true);
        return e ? e : setColorFromValue(style.color, false);
    };
    // The request the pending run is written with, when the caller sets it.
    auto copyRequest = [&] {
        if (copyToRun) {
            if (PdfTextRun* run = textRun()) {
                run->wantedState.fontRequest = style;
                run->wantedState.fontRequestStamp = ++fonts().fontRequestStamps;
            }
        }
    };
    if (fs->hasLastRequest && textKind == fs->lastTextKind && sameRequest(style, fs->lastRequest)) {
        const PL_ERROR e = reapplyFontColors(*fs, style.flags, style.color);
        if (!e)
            copyRequest();
        return e;
    }
    // Text pending in another font is written before the font changes.
    if (copyToRun) {
        if (PL_ERROR e = flushPendingText(false))
            return e;
        fs = currentFontState();
    }

    fs->lastRequest = style;
    fs->hasLastRequest = true;
    fs->lastRequestRepeats = isDeviceColorOrNone(style.color.kind);
    fs->lastTextKind = textKind;
    PF_FontTD& applied = fs->applied;
    applied.precision = style.precision;
    applied.name = style.name;
    applied.flags = style.flags;
    applied.attributes = style.attributes;
    applied.size = style.size;
    applied.color = style.color;
    // The decoration lines drawn with the text; their dash and thickness
    // follow from the style when the font is resolved.
    applied.line1 = style.line1;
    applied.line2 = style.line2;
    applied.line3 = style.line3;
    fs->encodingSelector = 7;

    const int32_t italicStyle = style.flags & kItalicBits;
    PL_ERROR e = PL_OK;
    int32_t kind = 1;
    if (!style.name.isEmpty())
        e = fontLanguageType(style.name, style.attributes, italicStyle != 0, fs->languageType);
    // An empty family is refused when the font is resolved.
    if (!e && !style.name.isEmpty())
        e = checkEmbeddingConformance(
            style.name, style.attributes, italicStyle, kind, appearance, textKind);
    if (!e) {
        // Appearance text goes by name, unembedded, unless the level
        // embeds every font.
        if (appearance && !embedsEveryFont())
            kind = 4;
        int32_t variant = 0;
        if (kind == 2)
            variant = 1;
        else if (kind == 6)
            variant = 2;
        else if (textKind == 2)
            variant = options.embed.glyphIndexOption == 1 ? 1 : 2;
        e = resolveFont(0, variant, 0, textKind, appearance);
        if (!e)
            copyRequest();
        // A successful application reports success, also with its colours
        // left alone.
        if (!e && !(style.flags & kKeepColors))
            e = setColors();
    }
    fs->lastResult = e;
    return e;
}

PL_ERROR C_Pdf::reapplyLastFontRequest()
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    // With a copy of the last request's colours, taken before any of them
    // is set.
    const PF_ColorTD color = fs->lastRequest.color;
    return reapplyFontColors(*fs, fs->lastRequest.flags, color);
}

PL_ERROR C_Pdf::reapplyFontColors(PdfFontState& fs, int32_t flags, const PF_ColorTD& color)
{
    if (flags & kKeepColors)
        return fs.lastResult;
    PL_ERROR e = setColorFromValue(color, true);
    if (!e)
        e = setColorFromValue(color, false);
    if (e)
        fs.lastResult = e;
    return fs.lastResult;
}

PL_ERROR C_Pdf::resolveFont(int32_t activate, int32_t identityVariant, uint8_t codeRange,
    int32_t textKind, bool skipEmbeddingDecision)
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    PF_FontTD& applied = fs->applied;
    if (applied.name.isEmpty())
        return raise(kEmptyFontName);
    int32_t codeKind = 0;
    if (PL_ERROR e = checkFontEncoding(*fs, codeKind))
        return e;
    if (identityVariant >= 1 && identityVariant <= 4 && codeRange == 0)
        codeKind = 3;

    // Raised and lowered small text are measured from the requested size,
    // so that resolving again (a new writing mode) does not shrink it twice.
    const float size = fs->hasLastRequest ? fs->lastRequest.size : applied.size;
    for (PdfLineStyle* line : { &applied.line1, &applied.line2, &applied.line3 })
        setDecorationDefaults(*line, size);

    const int32_t style = applied.flags & kItalicBits;
    const int32_t weight = applied.attributes;
    PdfFontSelection selection;
    if (PL_ERROR e = getActualFontStyle(applied.name, style, weight, selection.actualStyle))
        return e;
    if (PL_ERROR e
        = getBaseFontName(applied.name, fs->languageType, style, weight, selection.baseFont))
        return e;
    uint32_t permission = 0;
    if (PL_ERROR e = getEmbeddingPermission(applied.name, weight, style, permission))
        return e;

    if (applied.flags & kRaised) {
        selection.rise = 0.74f * size;
        applied.size = size * 0.656f;
    } else if (applied.flags & kLowered) {
        selection.rise = 0.056f * size;
        applied.size = size * 0.656f;
    } else {
        applied.size = size;
    }

    PdfFontMatchRequest request;
    request.languageType = fs->languageType;
    request.codeKind = codeKind;
    request.family = applied.name;
    request.weight = weight;
    request.italic = style != 0 ? 1 : 0;
    request.codeRange = codeRange;
    request.textKind = textKind;

    // The record of a page slot, with the embedding decision filled in.
    auto finishRecord = [&](int32_t slot, bool decide, int32_t& recordIndex) -> PL_ERROR {
        PdfContentContext* context = currentContext();
        if (!context || slot < 0 || static_cast<size_t>(slot) >= context->resources.fonts.size())
            return kInternal;
        recordIndex = context->resources.fonts[static_cast<size_t>(slot)];
        if (recordIndex < 0 || static_cast<size_t>(recordIndex) >= fonts().fontEntries.size())
            return kInternal;
        FontEntry& record = fonts().fontEntries[static_cast<size_t>(recordIndex)];
        if (decide && record.embedKind == 0) {
            // The identity variant asks for its kind of embedding: 1 and 4
            // an embedded Identity font, 2 and 3 one without program.
            int32_t kind = 0;
            if (PL_ERROR e = checkFontEmbedding(
                    applied.name, weight, style, identityVariant, kind, textKind))
                return e;
            // An Identity font without its program shows nothing reliably
            // (its codes are glyph numbers of a font the viewer does not
            // have): a face that permits embedding is embedded as a subset.
            if ((kind == 6 || kind == 7) && codeKind == 3 && (permission & 1)) {
                kind = 2;
                record.portable = true;
            }
            record.embedKind = kind;
        }
        record.permissionFlags = permission;
        return PL_OK;
    };

    // Either vertical mode shows ideographs upright in the vertical variant.
    bool vertical = false;
    if (fs->writingMode == 1 || fs->writingMode == 2) {
        request.baseFont = !selection.baseFont.empty() && selection.baseFont.front() == '@'
            ? selection.baseFont
            : "@" + selection.baseFont;
        if (PL_ERROR e = hasVerticalVariant(applied.name, style, weight, vertical))
            return e;
        if (vertical) {
            selection.actualStyle |= 1;
            if (PL_ERROR e = registerFontResource(selection, request))
                return e;
            if (PL_ERROR e = finishRecord(selection.verticalSlot, true, selection.verticalRecord))
                return e;
            selection.actualStyle &= ~1u;
        }
    }
    request.baseFont = selection.baseFont;
    selection.nameFlag = skipEmbeddingDecision ? 1 : 0;
    if (PL_ERROR e = registerFontResource(selection, request))
        return e;
    // An appearance font keeps its name-flag resource, but a level that
    // embeds every font decides its embedding as any other.
    if (PL_ERROR e = finishRecord(selection.horizontalSlot,
            !skipEmbeddingDecision || embedsEveryFont(), selection.horizontalRecord))
        return e;
    if (vertical) {
        selection.actualStyle |= 1;
        selection.flags |= kPdfSelVerticalExists;
    }

    fs->selection = std::move(selection);
    if (activate == 1 && !vertical) {
        if (PL_ERROR e = activateFontVariant(false))
            return e;
    }
    if (!(applied.flags & kKeepColors)) {
        if (PL_ERROR e = setColorFromValue(applied.color, true))
            return e;
        return setColorFromValue(applied.color, false);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::activateFontVariant(bool vertical)
{
    PdfFontState* fs = currentFontState();
    PdfContentContext* context = currentContext();
    if (!fs || !context)
        return PL_OK;
    PdfFontSelection& selection = fs->selection;
    const int32_t slot = vertical ? selection.verticalSlot : selection.horizontalSlot;
    if (vertical)
        selection.flags |= kPdfSelVerticalInUse;
    else
        selection.flags &= ~kPdfSelVerticalInUse;
    const auto& slots = context->resources.fonts;
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size())
        return kInternal;
    const int32_t resource = slots[static_cast<size_t>(slot)];
    if (resource < 0 || static_cast<size_t>(resource) >= fonts().fontEntries.size())
        return kInternal;
    // The rise of the selection is written with the text that needs it.
    fonts().fontEntries[static_cast<size_t>(resource)].selected = true;
    return writeFontSelection(resource, fs->applied.size, selection);
}

PL_ERROR C_Pdf::setWritingMode(int32_t mode, bool flip, bool appearance)
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    if (static_cast<uint8_t>(flip) != fs->flip) {
        setTextMatrix(CmTD { precision, 1, 0, 0, -1, 0, 0 });
        fs->flip = flip ? 1 : 0;
    }
    if (mode == fs->writingMode)
        return PL_OK;
    fs->writingMode = mode;
    // Before any font request there is nothing to resolve again.
    if (!fs->hasLastRequest)
        return PL_OK;
    const PF_FontTD& applied = fs->applied;
    int32_t kind = 1;
    if (PL_ERROR e = checkEmbeddingConformance(
            applied.name, applied.attributes, applied.flags & kItalicBits, kind, appearance, 0))
        return e;
    const int32_t variant = kind == 2 ? 1 : kind == 6 ? 2 : 0;
    return resolveFont(0, variant, 0, 0, false);
}

PL_ERROR C_Pdf::setWriteDirect(int32_t mode, bool flip)
{
    if (PL_ERROR e = setWritingMode(mode, flip, false))
        return e;
    if (PdfTextRun* run = textRun()) {
        run->wantedState.writingMode = mode;
        run->wantedState.flip = flip ? 1 : 0;
    }
    return PL_OK;
}
