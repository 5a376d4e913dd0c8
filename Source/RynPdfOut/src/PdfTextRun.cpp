// Text runs: fragments shown on one baseline with unchanged settings
// collect in the pending run and are written together, with the gaps
// between them as whole thousandths of text space, so that rounding does
// not add up along a line. Also the width of a text in the current font.

#include "C_Pdf.h"
#include "PdfColumnText.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfTextLib.h>

#include <cmath>
#include <cstring>

namespace {

constexpr PL_ERROR kInvalidMap = 3364;
constexpr int32_t kMaxAdjustment = 32767;
constexpr PL_ERROR kNoCharWidth = 1002;
constexpr PL_ERROR kNoGlyphIndex = 1003;

bool sameReal(float a, float b, int precision)
{
    return PdfNearlyEqual(a, b, precision);
}

bool sameMatrix(const CmTD& a, const CmTD& b)
{
    return std::memcmp(&a, &b, sizeof(CmTD)) == 0;
}

// Half away from zero, with the value kept far inside int's range.
int32_t roundAdjustment(float value, int precision)
{
    const float clamped = std::fmax(-1e9f, std::fmin(1e9f, value));
    return static_cast<int32_t>(
        clamped < -PdfTolerance(precision) ? clamped - 0.5f : clamped + 0.5f);
}

// Notes the spans of a glyph string whose units follow the first before
// units of the piece (see PdfActualSpan); record is the font record the
// glyphs are shown in, when known. The map was checked: its source
// positions ascend.
void noteActualSpans(PdfTextPiece& piece, size_t before, std::u16string_view source, size_t shown,
    const PL_StrMapTD& map, const FontEntry* record)
{
    const PL_StrPairTD* pairs = map.pairs;
    const int32_t count = map.count;
    for (int32_t i = 1; i < count; ++i) {
        if (pairs[i].second <= pairs[i - 1].second) {
            // Glyphs out of the text's order: the string stands for its
            // text as a whole.
            piece.addSpan(before, before + shown, source);
            return;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const bool lastPair = i + 1 == count;
        const auto shownStart = static_cast<size_t>(pairs[i].second);
        const size_t shownEnd = lastPair ? shown : static_cast<size_t>(pairs[i + 1].second);
        const auto sourceStart = static_cast<size_t>(pairs[i].first);
        const size_t sourceEnd = lastPair ? source.size() : static_cast<size_t>(pairs[i + 1].first);
        if (sourceEnd <= sourceStart)
            continue;
        const std::u16string_view segment = source.substr(sourceStart, sourceEnd - sourceStart);
        bool wanted = shownEnd > shownStart + 1;
        if (!wanted && segment.size() > 1 && record && record->codesAreGlyphs()) {
            // A glyph for several characters is mapped to them by its
            // code, unless its code is mapped to another text already.
            const auto it = record->unicodeStrings.find(piece.text[before + shownStart]);
            wanted = it != record->unicodeStrings.end() && it->second != segment;
        }
        if (wanted)
            piece.addSpan(before + shownStart, before + shownEnd, segment);
    }
}

} // namespace

bool PdfTextRun::canJoin(int precision) const
{
    const PdfTextPiece& lastPiece = pieces[count - 1];
    const PdfTextRunState& r = runState;
    const PdfTextRunState& w = wantedState;
    if (lastPiece.text.empty() || std::abs(pending.adjustment) > kMaxAdjustment)
        return false;
    const bool vertical = w.writingMode == 1 || w.writingMode == 2;
    if (vertical ? !sameReal(pending.x, lastPiece.x, precision)
                 : !sameReal(pending.y, lastPiece.y, precision))
        return false;
    if (!sameReal(w.charSpacing, r.charSpacing, precision)
        || !sameReal(w.wordSpacing, r.wordSpacing, precision)
        || !sameReal(w.leading, r.leading, precision)
        || !sameReal(w.horizScaling, r.horizScaling, precision)
        || !sameReal(w.rise, r.rise, precision) || w.renderMode != r.renderMode)
        return false;
    const bool sameCopy = w.fontRequestStamp != 0 && w.fontRequestStamp == r.fontRequestStamp;
    if (!sameCopy && !w.fontRequest.equals(r.fontRequest))
        return false;
    return w.writingMode == r.writingMode && w.flip == r.flip
        && sameMatrix(w.textMatrix, r.textMatrix) && w.matrixQueue.empty()
        && pending.kind == lastPiece.kind;
}

PL_ERROR C_Pdf::checkTextMap(size_t sourceLength, size_t shownLength, const PL_StrMapTD& map)
{
    if (map.count < 0 || (map.count > 0 && !map.pairs))
        return raise(kInvalidMap);
    int32_t previous = 0;
    for (int32_t i = 0; i < map.count; ++i) {
        const PL_StrPairTD& pair = map.pairs[i];
        if (pair.first < previous || static_cast<size_t>(pair.first) >= sourceLength
            || pair.second < 0 || static_cast<size_t>(pair.second) >= shownLength)
            return raise(kInvalidMap);
        previous = pair.first;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::addTextToRun(PdfTextRun& run, std::u16string_view source, std::u16string_view shown,
    int32_t kind, const PL_StrMapTD* map, bool appearance, bool& flushNeeded,
    const PL_GStrTD* glyphs)
{
    flushNeeded = false;
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    PdfTextPiece& pending = run.pending;
    const size_t before = pending.text.size();
    pending.text.append(shown);
    pending.kind = kind;
    // Text that cannot be measured or placed is not kept for later.
    auto drop = [&](PL_ERROR e) {
        pending.text.resize(before);
        pending.clearNotes();
        return e;
    };

    PdfFontState& fs = gs->font;
    if (fs.hasLastRequest && kind == fs.lastTextKind && fs.lastRequestRepeats) {
        // The last request again, as every piece of a line after its first.
        if (PL_ERROR e = reapplyLastFontRequest())
            return drop(e);
    } else {
        const PF_FontTD request = fs.hasLastRequest ? fs.lastRequest : fs.applied;
        if (PL_ERROR e = applyFontRequest(request, kind, appearance, false))
            return drop(e);
    }
    gs = currentGraphicsState();

    // What each shown unit stands for; the shown units come after the
    // text already pending. A glyph whose notes in the font record are
    // complete and which stands for one character other than a space needs
    // no entry: nothing reads it but the notes it would leave unchanged
    // (spaces are read for word spacing).
    const int32_t noted = kind == kPdfTextGlyphs && glyphs ? glyphNoteRecord() : -1;
    const PdfCodeSet* notedSet
        = noted >= 0 ? &fonts().fontEntries[static_cast<size_t>(noted)].notedGlyphs : nullptr;
    int32_t spaces = 0;
    if (map && kind != kPdfTextUnicode) {
        // The map was checked: its source positions ascend and lie in the
        // source, its shown positions lie in the shown text.
        const PL_StrPairTD* pairs = map->pairs;
        const int32_t count = map->count;
        if (kind == kPdfTextGlyphs) {
            const int32_t index = gs->font.selection.horizontalRecord;
            noteActualSpans(pending, before, source, shown.size(), *map,
                index >= 0 && static_cast<size_t>(index) < fonts().fontEntries.size()
                    ? &fonts().fontEntries[static_cast<size_t>(index)]
                    : nullptr);
        }
        for (int32_t i = 0; i < count; ++i) {
            const bool lastPair = i + 1 == count;
            const size_t shownEnd
                = lastPair ? shown.size() : static_cast<size_t>(pairs[i + 1].second);
            const size_t sourceEnd
                = lastPair ? source.size() : static_cast<size_t>(pairs[i + 1].first);
            const auto shownStart = static_cast<size_t>(pairs[i].second);
            const auto sourceStart = static_cast<size_t>(pairs[i].first);
            if (shownEnd != shownStart + 1 || sourceEnd < sourceStart)
                continue;
            const std::u16string_view segment(
                source.data() + sourceStart, sourceEnd - sourceStart);
            const char16_t unit = shown[shownStart];
            if (segment.size() == 1) {
                if (segment[0] == u' ') {
                    ++spaces;
                } else if (notedSet && notedSet->has(unit)) {
                    pending.notedRecord = noted;
                    continue;
                }
            }
            pending.glyphMap.assign(unit, unit, segment);
        }
    }
    const PdfTextParams& t = gs->text;
    const PdfFontSelection& selection = gs->font.selection;
    const bool verticalFlags
        = (selection.flags & (kPdfSelVerticalInUse | kPdfSelVerticalExists)) != 0;
    const float size = gs->font.applied.size;
    float w = 0;
    if (kind == kPdfTextGlyphs && glyphs) {
        const int32_t index = selection.horizontalRecord;
        FontEntry* record = index >= 0 && static_cast<size_t>(index) < fonts().fontEntries.size()
            ? &fonts().fontEntries[static_cast<size_t>(index)]
            : nullptr;
        int64_t sum = 0;
        // In a column, glyphs shown upright advance by their vertical
        // advances (classed as writeRunByCode classes them).
        const bool column = gs->font.writingMode != 0 && verticalSplitWanted();
        for (int32_t i = 0; i < glyphs->count; ++i) {
            const PL_GlyphTD& g = glyphs->glyphs[i];
            int32_t advance = g.width;
            if (column) {
                const PdfGlyphEntry* entry = pending.glyphMap.find(g.glyph);
                const std::u16string_view source = entry ? pending.glyphMap.source(*entry) : u"";
                bool upright = false;
                if (PL_ERROR e = isUprightInVertical(source.size() == 1 ? source[0] : u'\0', upright))
                    return drop(e);
                if (upright) {
                    if (PL_ERROR e = PdfUprightAdvanceUnits(*this, g.glyph, true, advance))
                        return drop(e);
                }
            }
            sum += advance;
            // A font whose codes are not the glyphs records them under
            // their codes when they are written.
            if (record && record->codesAreGlyphs() && !record->notedGlyphs.has(g.glyph)) {
                // What the glyph stands for: one character, or a text kept
                // whole.
                const PdfGlyphEntry* entry = pending.glyphMap.find(g.glyph);
                const bool single = entry && entry->length == 1;
                if (entry && !single)
                    record->unicodeStrings.try_emplace(g.glyph, pending.glyphMap.source(*entry));
                record->usedCodes.try_emplace(
                    g.glyph, single ? entry->single : char16_t { 0 }, g.width);
            }
        }
        w = t.charSpacing * static_cast<float>(glyphs->count)
            + size * static_cast<float>(sum) / 1000 + t.wordSpacing * static_cast<float>(spaces);
        if (!verticalFlags)
            w *= gs->wantedHorizontalScaling / 100;
    } else if (PL_ERROR e = measureString(
                   std::u16string_view(pending.text).substr(before), kind, &pending.glyphMap, w)) {
        // Text showing reports a missing glyph as the glyph it cannot
        // find, not as the width it measures first.
        if (e == kNoCharWidth)
            e = noteMissingGlyph(fonts().lastMissingChar, fonts().lastMissingFamily, kNoGlyphIndex);
        return drop(e);
    }
    gs = currentGraphicsState();
    const int32_t mode = gs->font.writingMode;
    const bool vertical = mode != 0;
    if (vertical)
        pending.yEnd -= w;
    else
        pending.xEnd += w;
    // A scaling that truncates to 0 (below 1 percent) is taken as 100.
    if (std::fabs(gs->wantedHorizontalScaling) < 1) {
        gs->wantedHorizontalScaling = 100;
        run.wantedState.horizScaling = 100;
    }

    // The gap to the run's end as a whole number of thousandths; what
    // rounding leaves over moves the new text instead.
    PdfTextPiece& lastPiece = run.last();
    pending.adjustment = 0;
    if (!lastPiece.text.empty()) {
        // Thousandths of the size "Tf" writes: raised and lowered small
        // text is smaller than its request.
        const float wantedSize = gs->font.applied.size;
        float s = 1;
        if (!PdfNearlyEqual(wantedSize, 0, precision))
            s = vertical ? 1000 / wantedSize
                         : 1000 / wantedSize * 100 / gs->wantedHorizontalScaling;
        const float gap
            = vertical ? -(pending.y - lastPiece.yEnd) * s : (pending.x - lastPiece.xEnd) * s;
        pending.adjustment = roundAdjustment(gap, precision);
        const float moved = (gap - static_cast<float>(pending.adjustment)) / s;
        if (std::isfinite(moved)) {
            if (vertical) {
                pending.y += moved;
                pending.yEnd += moved;
            } else {
                pending.x -= moved;
                pending.xEnd -= moved;
            }
        }
    }
    run.wantedState.appearance = appearance;

    if (run.canJoin(precision)) {
        if (pending.adjustment != 0) {
            if (run.count == run.pieces.size())
                run.pieces.emplace_back();
            PdfTextPiece& piece = run.pieces[run.count++];
            piece.text.assign(pending.text);
            piece.adjustment = pending.adjustment;
            piece.x = pending.x;
            piece.y = pending.y;
            piece.xEnd = pending.xEnd;
            piece.yEnd = pending.yEnd;
            piece.kind = pending.kind;
            // A new piece: its notes are the pending ones (the storage
            // goes back to the pending piece and is cleared below).
            piece.swapNotes(pending);
        } else {
            PdfTextPiece& piece = run.last();
            piece.appendSpans(pending, piece.text.size());
            piece.text.append(pending.text);
            if (vertical)
                piece.yEnd -= w;
            else
                piece.xEnd += w;
            piece.glyphMap.mergeFrom(pending.glyphMap);
            if (pending.notedRecord >= 0)
                piece.notedRecord = pending.notedRecord;
        }
        PdfTextPiece& piece = run.last();
        pending.clearNotes();
        pending.text.clear();
        pending.x = pending.xEnd = piece.xEnd;
        pending.y = pending.yEnd = piece.yEnd;
        return PL_OK;
    }
    pending.adjustment = 0;
    flushNeeded = true;
    return PL_OK;
}

PL_ERROR C_Pdf::flushPendingMatrices(PdfTextRun& run)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || run.wantedState.matrixQueue.empty())
        return PL_OK;
    return writeMatrixQueue(run.wantedState.matrixQueue);
}

PL_ERROR C_Pdf::writeMatrixQueue(std::vector<CmTD>& queue)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || queue.empty())
        return PL_OK;
    std::vector<CmTD> matrices;
    matrices.swap(queue);
    gs->flags |= kPdfGsWritingMatrices;
    PL_ERROR e = PL_OK;
    for (const CmTD& m : matrices) {
        if ((e = writeConcatMatrix(m)))
            break;
    }
    if (PdfGraphicsState* now = currentGraphicsState())
        now->flags &= ~static_cast<uint32_t>(kPdfGsWritingMatrices);
    return e;
}

PL_ERROR C_Pdf::writeTextRun(PdfTextRun& run)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || run.empty())
        return PL_OK;
    if (!run.runState.matrixQueue.empty() && !(gs->flags & kPdfGsWritingMatrices)) {
        if (PL_ERROR e = writeMatrixQueue(run.runState.matrixQueue))
            return e;
        gs = currentGraphicsState();
    }
    // The run is written with its own settings; the caller's wanted values
    // come back afterwards.
    const PdfTextParams saved = gs->text;
    const float savedScaling = gs->wantedHorizontalScaling;
    const PdfTextRunState& r = run.runState;
    gs->text.charSpacing = r.charSpacing;
    gs->text.wordSpacing = r.wordSpacing;
    gs->text.leading = r.leading;
    gs->text.rise = r.rise;
    gs->text.renderMode = r.renderMode;
    gs->wantedHorizontalScaling = r.horizScaling;
    PL_ERROR e = PL_OK;
    if (!r.fontRequest.name.isEmpty()) {
        e = applyFontRequest(r.fontRequest, run.pieces[0].kind, r.appearance, false);
        if (!e)
            e = setWritingMode(r.writingMode, r.flip != 0, r.appearance);
    }
    if (!e) {
        moveTextTo(run.pieces[0].x, run.pieces[0].y);
        const PdfTextPiece& first = run.pieces[0];
        const PdfTextPiece& last = run.pieces[run.count - 1];
        const bool vertical = r.writingMode == 1 || r.writingMode == 2;
        e = drawTextDecorations(vertical ? first.y - last.yEnd : last.xEnd - first.x);
        if (!e)
            e = writeRunText(run);
    }
    // A run is written once: after a failure its pieces are not written
    // again with the next run.
    for (size_t i = 1; i < run.count; ++i)
        run.pieces[i].clearNotes();
    run.count = 1;
    if (e)
        run.pieces[0].text.clear();
    if (PdfGraphicsState* now = currentGraphicsState()) {
        now->text.charSpacing = saved.charSpacing;
        now->text.wordSpacing = saved.wordSpacing;
        now->text.leading = saved.leading;
        now->text.rise = saved.rise;
        now->text.renderMode = saved.renderMode;
        now->wantedHorizontalScaling = savedScaling;
    }
    return e;
}

PL_ERROR C_Pdf::resetTextRun(PdfTextRun& run)
{
    PdfTextPiece& first = run.pieces[0];
    PdfTextPiece& pending = run.pending;
    first.text.assign(pending.text);
    first.adjustment = 0;
    first.x = pending.x;
    first.y = pending.y;
    first.xEnd = pending.xEnd;
    first.yEnd = pending.yEnd;
    first.kind = pending.kind;
    first.swapNotes(pending);
    pending.clearNotes();
    run.count = 1;
    pending.x = pending.xEnd;
    pending.y = pending.yEnd;
    run.runState = run.wantedState;
    if (!run.wantedState.matrixQueue.empty()) {
        run.wantedState.matrixQueue.clear();
        pending.x = pending.xEnd = 0;
        pending.y = pending.yEnd = 0;
    }
    pending.text.clear();
    const PdfTextRunState& r = run.runState;
    if (r.fontRequest.name.isEmpty())
        return PL_OK;
    if (PL_ERROR e = applyFontRequest(r.fontRequest, pending.kind, r.appearance, false))
        return e;
    return setWritingMode(r.writingMode, r.flip != 0, r.appearance);
}

int32_t C_Pdf::currentFontRecordIndex(bool forMeasure)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return -1;
    const PdfFontSelection& s = gs->font.selection;
    const bool vertical = (s.actualStyle & 1) != 0
        && (!forMeasure || (s.flags & (kPdfSelVerticalInUse | kPdfSelVerticalExists)) != 0)
        && (forMeasure || (s.flags & kPdfSelVerticalInUse) != 0);
    const int32_t index = vertical ? s.verticalRecord : s.horizontalRecord;
    return index >= 0 && static_cast<size_t>(index) < fonts().fontEntries.size() ? index : -1;
}

PL_ERROR C_Pdf::glyphWidth(int32_t recordIndex, uint16_t glyph, int32_t& width)
{
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(recordIndex)];
    const uint32_t key = 0x20000u | glyph;
    if (auto hit = record.measured.find(key); hit != record.measured.end()) {
        width = hit->second.first;
        return PL_OK;
    }
    if (PL_ERROR e = getGlyphIndexWidth(record, glyph, width))
        return e;
    record.measured.emplace(key, std::make_pair(width, false));
    return PL_OK;
}

PL_ERROR C_Pdf::measureString(
    std::u16string_view text, int32_t kind, const PdfGlyphMap* glyphMap, float& width)
{
    width = 0;
    PdfTextMeasure parts;
    if (PL_ERROR e = measureStringParts(text, kind, glyphMap, parts))
        return e;
    width = widthOfMeasure(parts);
    return PL_OK;
}

PL_ERROR C_Pdf::measureStringParts(
    std::u16string_view text, int32_t kind, const PdfGlyphMap* glyphMap, PdfTextMeasure& parts)
{
    parts = PdfTextMeasure {};
    PdfGraphicsState* gs = currentGraphicsState();
    const int32_t index = currentFontRecordIndex(true);
    if (!gs || index < 0)
        return PL_OK;
    const PdfFontSelection& s = gs->font.selection;
    const bool vertical = index == s.verticalRecord && index != s.horizontalRecord;
    int64_t sum = 0;
    int64_t spaces = 0;
    for (char16_t unit : text) {
        int32_t w = 0;
        char16_t stands = unit;
        if (kind == kPdfTextGlyphs) {
            if (PL_ERROR e = glyphWidth(index, unit, w))
                return e;
            stands = glyphMap ? glyphMap->standsFor(unit) : char16_t { 0 };
        } else if (PL_ERROR e = getCharWidth(index, unit, w, vertical)) {
            return e;
        }
        sum += w;
        if (stands == u' ')
            ++spaces;
    }
    parts.sum = sum;
    parts.units = static_cast<int64_t>(text.size());
    parts.spaces = spaces;
    return PL_OK;
}

float C_Pdf::widthOfMeasure(const PdfTextMeasure& parts)
{
    const PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return 0;
    const PdfTextParams& t = gs->text;
    float width = gs->font.applied.size * static_cast<float>(parts.sum) / 1000
        + t.charSpacing * static_cast<float>(parts.units)
        + t.wordSpacing * static_cast<float>(parts.spaces);
    if (!(gs->font.selection.flags & (kPdfSelVerticalInUse | kPdfSelVerticalExists)))
        width *= gs->wantedHorizontalScaling / 100;
    return width;
}

PL_ERROR C_Pdf::showText(std::u16string_view source, std::u16string_view shown, int32_t kind,
    const PL_StrMapTD* map, const PL_GStrTD* glyphs, bool appearance)
{
    PdfGraphicsState* gs = currentGraphicsState();
    PdfTextRun* run = textRun();
    if (!gs || !run)
        return PL_OK;
    bool flushNeeded = false;
    if (PL_ERROR e = addTextToRun(*run, source, shown, kind, map, appearance, flushNeeded, glyphs))
        return e;
    if (!flushNeeded)
        return PL_OK;
    gs = currentGraphicsState();
    gs->flags |= kPdfGsWritingRun;
    const PL_ERROR written = writeTextRun(*run);
    if (PdfGraphicsState* now = currentGraphicsState())
        now->flags &= ~static_cast<uint32_t>(kPdfGsWritingRun);
    const PL_ERROR reset = resetTextRun(*run);
    return written ? written : reset;
}

PL_ERROR C_Pdf::getStrWidthU(std::u16string_view text, int32_t kind, float& width, bool appearance)
{
    if (text.empty() || !currentGraphicsState())
        return PL_OK;
    PdfTextMeasure parts;
    if (PL_ERROR e = getStrMeasureU(text, kind, parts, appearance))
        return e;
    width = widthOfMeasure(parts);
    return PL_OK;
}

PL_ERROR C_Pdf::getStrMeasureU(std::u16string_view text, int32_t kind, PdfTextMeasure& parts, bool appearance)
{
    parts = PdfTextMeasure {};
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || text.empty())
        return PL_OK;
    const PF_FontTD request = gs->font.hasLastRequest ? gs->font.lastRequest : gs->font.applied;
    if (PL_ERROR e = applyFontRequest(request, kind, appearance, false))
        return e;
    return measureStringParts(text, kind, nullptr, parts);
}
