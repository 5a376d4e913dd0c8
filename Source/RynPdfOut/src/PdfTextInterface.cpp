// The text functions of the flat interface: showing and measuring text,
// text parameters, the text and transformation matrices, the graphics
// state levels and the embedding options.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfLib.h>

#include <KwFontService/FS_FontInfo.h>

#include <algorithm>
#include <vector>
#include <string_view>

// Declared ahead because pl_ShowTextGI calls it before its definition.
static PL_ERROR showGlyphTextAndEudc(C_Pdf* doc, std::u16string_view source, std::u16string_view units,
    const PL_StrMapTD& map, const PL_GStrTD& glyphs);

namespace {

// The view borrows the caller's memory and ends before the first zero unit. Finding that end reads
// the pointer, so callers rule out null first.
std::u16string_view textOf(const char16_t* text)
{
    return std::u16string_view(text);
}

} // namespace

PL_ERROR pl_ShowTextU(C_Pdf* doc, const char16_t* text)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!text)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        const std::u16string_view t = textOf(text);
        if (t.empty())
            return PL_OK;
        // Plain text is its own source: the same view is passed as source and as shown text, and
        // no map is needed.
        return doc->showText(t, t, kPdfTextUnicode, nullptr, nullptr, false);
    });
}

PL_ERROR pl_ShowTextU2(
    C_Pdf* doc, const char16_t* text, const char16_t* shown, const PL_StrMapTD& map)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!text || !shown)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        const std::u16string_view source = textOf(text), written = textOf(shown);
        if (source.empty() || written.empty())
            return PL_OK;
        // Positions in the map refer to both strings, so it is checked against both lengths before
        // showText uses it. Empty strings have returned by now, without a look at the map.
        if (PL_ERROR e = doc->checkTextMap(source.size(), written.size(), map))
            return e;
        return doc->showText(source, written, kPdfTextMapped, &map, nullptr, false);
    });
}

PL_ERROR pl_ShowTextGI(
    C_Pdf* doc, const char16_t* text, const PL_GStrTD& glyphs, const PL_StrMapTD& map)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!text)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // A null array is accepted when the count is 0. The map is then still checked before the
        // call returns, unlike in pl_ShowTextU2, where an empty text returns first.
        if (glyphs.count < 0 || (glyphs.count > 0 && !glyphs.glyphs))
            return doc->raise(PL_ERR_EMPTY_POINTER);
        const std::u16string_view source = textOf(text);
        const auto count = static_cast<size_t>(glyphs.count);
        if (PL_ERROR e = doc->checkTextMap(source.size(), count, map))
            return e;
        if (count == 0)
            return PL_OK;
        // Kept by the document: showing a glyph string allocates nothing
        // once the buffer has grown.
        std::u16string& units = doc->fonts().glyphUnits;
        // The views handed down from here, including the pieces cut in showGlyphTextAndEudc, point
        // into this shared buffer, so it must not be resized until the call is done.
        units.resize(count);
        for (size_t i = 0; i < count; ++i)
            units[i] = static_cast<char16_t>(glyphs.glyphs[i].glyph);
        return showGlyphTextAndEudc(doc, source, units, map, glyphs);
    });
}

// Calls itself for the glyphs after each character it draws separately. Throughout, units and
// glyphs describe the same glyphs in the same order, and the map's positions count from the start
// of the views passed in.
static PL_ERROR showGlyphTextAndEudc(C_Pdf* doc, std::u16string_view source, std::u16string_view units,
    const PL_StrMapTD& map, const PL_GStrTD& glyphs)
{
    // Glyph 0 standing for one end-user-defined character is drawn from
    // the EUDC font: the glyphs before it, the character as text (whose
    // font decision switches to that font), then the glyphs after it.
    for (int32_t i = 0; i < map.count; ++i) {
        const PL_StrPairTD& pair = map.pairs[i];
        const bool last = i + 1 == map.count;
        // In a pair, first is a position in the source and second one in the shown units. A pair
        // reaches to the start of the next one, or to the end of the text if it is the last.
        const auto shownStart = static_cast<size_t>(pair.second);
        const auto sourceStart = static_cast<size_t>(pair.first);
        const size_t shownEnd = last ? units.size() : static_cast<size_t>(map.pairs[i + 1].second);
        const size_t sourceEnd = last ? source.size() : static_cast<size_t>(map.pairs[i + 1].first);
        // A pair qualifies only if it is exactly one glyph for one source unit; a missing glyph
        // for any other character stays in the ordinary glyph run.
        if (units[shownStart] != 0 || shownEnd != shownStart + 1 || sourceEnd != sourceStart + 1
            || !KwFontService_NS::FS_FontInfo::isEUDC(source[sourceStart]))
            continue;
        PL_ERROR e = PL_OK;
        if (shownStart > 0) {
            // The part in front starts at position 0 of both texts, so its first i pairs can be
            // used in place without adjusting them.
            const PL_StrMapTD before { i, map.pairs };
            const PL_GStrTD beforeGlyphs { static_cast<int32_t>(shownStart), glyphs.glyphs };
            e = doc->showText(source.substr(0, sourceStart), units.substr(0, shownStart),
                kPdfTextGlyphs, &before, &beforeGlyphs, false);
        }
        const std::u16string_view character = source.substr(sourceStart, 1);
        if (!e)
            e = doc->showText(character, character, kPdfTextUnicode, nullptr, nullptr, false);
        // An error from the part in front skips the character and is returned here, so nothing
        // after a failed part is shown.
        if (e || last)
            return e;
        // The pairs are copied because their positions must be shifted and the caller's map has to
        // stay as it is. The copy lives until the nested call returns, which matters since the new
        // map points into it.
        std::vector<PL_StrPairTD> rest(map.pairs + i + 1, map.pairs + map.count);
        for (PL_StrPairTD& p : rest) {
            // With pairs (0,0), (1,1), (2,2), (3,3) and a match at the second, both ends are 2,
            // and the remaining pairs become (0,0) and (1,1).
            p.first -= static_cast<int32_t>(sourceEnd);
            p.second -= static_cast<int32_t>(shownEnd);
        }
        const PL_StrMapTD after { static_cast<int32_t>(rest.size()), rest.data() };
        // Count and pointer move on by the same amount as the units, so each unit keeps its own
        // glyph record.
        const PL_GStrTD afterGlyphs { glyphs.count - static_cast<int32_t>(shownEnd),
            glyphs.glyphs + shownEnd };
        return showGlyphTextAndEudc(doc, source.substr(sourceEnd), units.substr(shownEnd), after,
            afterGlyphs);
    }
    // Reached when no pair qualifies, which lets ordinary glyph text go out in a single call with
    // the caller's map and glyph records untouched.
    return doc->showText(source, units, kPdfTextGlyphs, &map, &glyphs, false);
}

PL_ERROR pl_ShowTextGI(C_Pdf* doc, const icu::UnicodeString& glyphs)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (glyphs.isEmpty())
            return PL_OK;
        // The length is given explicitly because the string's buffer need not end in a zero unit.
        // Without a source text the glyph indexes stand in for it, and glyph 0 gets no separate
        // treatment in this overload.
        const std::u16string_view units(glyphs.getBuffer(), static_cast<size_t>(glyphs.length()));
        return doc->showText(units, units, kPdfTextGlyphs, nullptr, nullptr, false);
    });
}

namespace {

PL_ERROR stringWidth(C_Pdf* doc, const char16_t* text, float* width, int32_t kind)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!text)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        const std::u16string_view t = textOf(text);
        // With empty text or no graphics state the call succeeds and leaves *width as it was, so a
        // caller should set it beforehand. A null width is reported only after this test.
        if (t.empty() || !doc->currentGraphicsState())
            return PL_OK;
        if (!width)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return doc->getStrWidthU(t, kind, *width, false);
    });
}

} // namespace

PL_ERROR pl_GetStrWidthU(C_Pdf* doc, const char16_t* text, float* width)
{
    return stringWidth(doc, text, width, kPdfTextUnicode);
}

PL_ERROR pl_GetStrWidthU2(C_Pdf* doc, const char16_t* text, float* width)
{
    return stringWidth(doc, text, width, kPdfTextMapped);
}

PL_ERROR pl_SetTextParas(C_Pdf* doc, PL_OperatorE op, float value)
{
    return PdfGuarded(doc, [&] { return doc->setTextParas(op, value); });
}

PL_ERROR pl_TextTo(C_Pdf* doc, float x, float y)
{
    PdfGuardedVoid([&] { doc->textTo(x, y); });
    return PL_OK;
}

PL_ERROR pl_NextLine(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->nextLine(); });
}

PL_ERROR pl_SetTm(C_Pdf* doc, float a, float b, float c, float d, float e, float f)
{
    PdfGuardedVoid([&] {
        // Text pending under the old matrix is placed by it.
        if (doc->flushPendingText(false))
            return;
        // Reached only when the flush reported no error; otherwise the old matrix stays in force.
        // The offset is converted before the matrix is built from it.
        doc->flipY(f);
        doc->setTextMatrix(CmTD { doc->precision, a, b, c, d, e, f });
    });
    return PL_OK;
}

PL_ERROR pl_SetCm(C_Pdf* doc, float a, float b, float c, float d, float e, float f)
{
    PdfGuardedVoid([&] {
        // With a top-down page the matrix is mirrored to match: changing the sign of b and c
        // reverses rotation and leaves scaling alone. A quarter turn given as 0, 1, -1, 0 becomes
        // 0, -1, 1, 0.
        if (doc->flags & kPdfFlagTopDown) {
            doc->flipY(f);
            b = -b;
            c = -c;
        }
        doc->setCm(CmTD { doc->precision, a, b, c, d, e, f });
    });
    return PL_OK;
}

PL_ERROR pl_PushState(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->saveGraphicsState(); });
}

PL_ERROR pl_PopState(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->restoreGraphicsState(); });
}

PL_ERROR pl_PutEmbOpt(C_Pdf* doc, PL_EmbedOptionTD* options)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!options)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        auto& embed = doc->options.embed;
        embed.errorOption = options->errorOption;
        embed.glyphIndexOption = options->glyphIndexOption;
        embed.symbolEmbedOption = options->symbolEmbedOption;
        embed.embedBase14 = options->embedBase14;
        embed.trueTypeWinAnsiOption = options->trueTypeWinAnsiOption;
        // Without the flag the earlier threshold stays. Larger values are capped, so 150 is stored
        // as 100.
        if (options->thresholdFlag == 1)
            embed.subsetThreshold = std::min<uint8_t>(options->threshold, 100);
        embed.mode = options->mode;
        // Names are read only for mode 0, and they are added to the families already listed, so
        // repeated calls accumulate.
        if (options->mode == 0 && options->count > 0 && options->names) {
            for (int32_t i = 0; i < options->count; ++i) {
                const char16_t* name = options->names[i];
                // Each name fills at most its block of 260 units.
                size_t n = 0;
                // The bound is tested before the unit is read, so a name that fills its block
                // without a zero stops at n = 260.
                while (n < 260 && name[n] != u'\0')
                    ++n;
                embed.families.emplace_back(name, static_cast<int32_t>(n));
            }
        }
        return PL_OK;
    });
}

PL_ERROR pl_SetBoldRatio(C_Pdf* doc, float ratio)
{
    // Scales the outline stroke of imitated bold. In beginBoldSimulation, a ratio of 0.02 with
    // size 12, weight 700 and an unscaled text matrix gives (1 + 1) * 0.02 * 12 = 0.48 as line
    // width.
    doc->fonts().boldRatio = ratio;
    return PL_OK;
}

PL_ERROR pl_SetObliqueSkew(C_Pdf* doc, float skew)
{
    // Used by simulatedSkew for imitated slant when the italic bit is not set; italic has its own
    // fixed skew. The reverse bit negates either one.
    doc->fonts().obliqueSkew = skew;
    return PL_OK;
}

namespace {

PL_ERROR keepRotateText(C_Pdf* doc, std::u16string_view text)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (text.empty())
            return PL_OK;
        // The characters are kept per font record, so a font must be selected first; without one
        // the call succeeds and keeps nothing.
        const int32_t index = doc->currentFontRecordIndex(false);
        if (index < 0)
            return PL_OK;
        std::u16string& kept = doc->fonts().vertRotateText[index];
        // Adds to what earlier calls kept, each unit once and in order of first appearance: "aab"
        // added to "b" gives "ba".
        for (char16_t c : text) {
            if (kept.find(c) == std::u16string::npos)
                kept += c;
        }
        return PL_OK;
    });
}

} // namespace

PL_ERROR pl_SetVertRotateText(C_Pdf* doc, const icu::UnicodeString& text)
{
    // The clamp keeps a negative length from turning into a huge unsigned size.
    return keepRotateText(doc,
        std::u16string_view(text.getBuffer(), static_cast<size_t>(std::max(text.length(), 0))));
}

PL_ERROR pl_SetVertRotateText(C_Pdf* doc, const char16_t* text)
{
    // Checked here because textOf would read through the pointer before keepRotateText could test
    // anything.
    if (!text)
        return PdfGuarded(doc, [&] { return doc->raise(PL_ERR_EMPTY_POINTER); });
    return keepRotateText(doc, textOf(text));
}
