// One condensing step of a container whose content does not fit: the
// chosen property of its formatting object shrinks by a bounded factor, and
// the caller lays the container out again with it.
#include "ContainerOverflow.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineQueries.h"
#include <RynEngine/LineLayout/TextArea.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace RynEngine {

namespace {

// One step never shrinks by more than a sixth; a factor too close to 1 (or
// to 0) to gain anything becomes this small step instead.
constexpr float kCondenseMinFactor = 5.0f / 6.0f;
constexpr float kCondenseSmallStep = 1.0f / 1.05f;

// A condense limit: its minimum and the overflow value taken when the
// minimum is reached (empty: none).
struct CondenseLimit {
    KwValue minimum;
    KwName fallback;
};

bool isCondenseFallback(const KwValue& v)
{
    if (!v.isName())
        return false;
    switch (v.getNameValue().getID()) {
    case KN_visible:
    case KN_hidden:
    case KN_scroll:
    case KN_error_if_overflow:
    case KN_repeat:
        return true;
    default:
        return false;
    }
}

// The items of a limit: the words of its text, each read as one value (a
// length, a number, a percentage or a keyword).
std::vector<KwValue> condenseLimitItems(const KwValue& v)
{
    std::vector<KwValue> items;
    if (!v.isString()) {
        items.push_back(v);
        return items;
    }
    const UnicodeString text = v.getStringValue();
    for (int32_t i = 0; i < text.length();) {
        while (i < text.length() && u_isWhitespace(text.charAt(i)))
            ++i;
        int32_t j = i;
        while (j < text.length() && !u_isWhitespace(text.charAt(j)))
            ++j;
        if (j > i)
            items.push_back(KwParser::parse(UnicodeString(text, i, j - i)));
        i = j;
    }
    return items;
}

// Reads a limit given as a minimum optionally followed by a fallback
// keyword. A first item of the wrong kind is reported and the limit becomes
// the repair value; a bad second item is reported and dropped. The repair
// is written back, so that it is reported once.
CondenseLimit readCondenseLimit(
    FObject* fo, FPName name, bool (*isMinimum)(const KwValue&), const KwValue& repair)
{
    CondenseLimit limit;
    const KwValue v = fo->getComputedProperty(name);
    const std::vector<KwValue> items = v.isNull() ? std::vector<KwValue>() : condenseLimitItems(v);
    if (items.empty()) {
        limit.minimum = repair;
        return limit;
    }
    const bool firstOk = isMinimum(items[0]);
    const bool secondOk = items.size() == 1 || (items.size() == 2 && isCondenseFallback(items[1]));
    if (!firstOk || !secondOk) {
        fo->reportError(10761, name.getQName().toString(), v.toString());
        limit.minimum = firstOk ? items[0] : repair;
        setPropertyForRelayout(fo, name, KwValue(limit.minimum.toString(), KW_UNIT_NONE));
        return limit;
    }
    limit.minimum = items[0];
    if (items.size() == 2)
        limit.fallback = items[1].getNameValue();
    return limit;
}

bool isCondenseLengthLimit(const KwValue& v)
{
    return v.isLength() || v.isPercentage();
}

bool isCondenseRatioLimit(const KwValue& v)
{
    return v.isNumeric() || v.isPercentage();
}

// The ratio of a stretch limit, where 1 is the normal width.
float condenseRatioOf(const KwValue& v)
{
    if (v.isPercentage())
        return v.getRealValue(KW_UNIT_PERCENT) / 100.0f;
    return v.isNumeric() ? v.getRealValue() : 0.0f;
}

// A length limit; a percentage is of the given font size.
KwLength condenseLengthOf(const KwValue& v, KwLength size)
{
    if (v.isPercentage())
        return size * (v.getRealValue(KW_UNIT_PERCENT) / 100.0f);
    if (v.isNull() || !v.isLength())
        return KwLength(0);
    const KwLength l(v);
    return l.isAuto() ? KwLength(0) : l;
}

// The factor by which a measure shrinks in one step so that the longest
// paragraph (length p, of which o overflows, longest line w) fits lines of
// length i; none when no step can help.
std::optional<float> condenseScaleFactor(KwLength i, KwLength p, KwLength o, KwLength w)
{
    if (!(KwLength(0) < i) || !(KwLength(0) < p))
        return std::nullopt;
    // The full lines the fitting part needs, a tenth of a line started
    // counting as one.
    const int32_t n = int32_t((p - o).getValue() / i.getValue() + 0.9f);
    float f = float(n) * i.getValue() / p.getValue();
    if (o.getValue() == 0) {
        if (!((i + KwLength::fromPoints(ContainerOverflow::kEpsilon)) < w))
            return std::nullopt;
        f = i.getValue() / w.getValue();
    }
    if (f >= 1.0f - ContainerOverflow::kEpsilon || f <= ContainerOverflow::kEpsilon)
        f = kCondenseSmallStep;
    else if (f < kCondenseMinFactor)
        f = kCondenseMinFactor;
    return f;
}

// The lines between which condensing the inline direction can gain: the
// most lines of one paragraph less one (one line directly in the flow
// counts alone).
int32_t countCondenseLineGaps(const FlowReferenceArea* flow)
{
    int32_t gaps = 0, run = 0, paragraphs = 0;
    const Area* open = nullptr;
    for (NormalAreaWalker w(const_cast<FlowReferenceArea*>(flow), NormalAreaWalker::StopBefore);
         !w.atEnd(); w.next()) {
        if (w.stop == NormalAreaWalker::StopBefore && w.area->isLineArea()) {
            if (w.area->getParentArea() == flow) {
                gaps += 1;
            } else {
                run += 1;
                if (LineQueries::endsWithHardBreak(w.area)) {
                    run -= 1;
                    gaps = std::max(gaps, run);
                    run = 0;
                    paragraphs += 1;
                }
            }
        } else if (w.stop == NormalAreaWalker::StopBefore && !open && w.area->isBlock()) {
            paragraphs += 1;
            open = w.area;
            run = 0;
        } else if (w.stop == NormalAreaWalker::StopAfter && w.area == open) {
            run -= 1;
            gaps = std::max(gaps, run);
            open = nullptr;
        }
    }
    if (gaps == 1 && paragraphs > 1)
        gaps = 2;
    return gaps;
}

// The most letter positions (letters true) or word spaces of one run of
// lines: each line adds one and its count; a hard break or the end of the
// first entered block ends a run.
int32_t condenseLineRun(const FlowReferenceArea* flow, bool letters)
{
    int32_t best = 0, run = 0;
    const Area* entered = nullptr;
    for (NormalAreaWalker w(const_cast<FlowReferenceArea*>(flow), NormalAreaWalker::StopBefore);
         !w.atEnd(); w.next()) {
        if (w.stop == NormalAreaWalker::StopBefore && !entered && w.area->isBlock()
            && !w.area->isLineArea())
            entered = w.area;
        if (w.stop == NormalAreaWalker::StopLine) {
            int32_t count = 0;
            for (NormalAreaWalker t(w.area, NormalAreaWalker::StopBefore, true); !t.atEnd();
                 t.next()) {
                const auto* text
                    = t.stop == NormalAreaWalker::StopText ? kw_cast<TextArea>(t.area) : nullptr;
                if (!text)
                    continue;
                const UnicodeString s = text->getText();
                for (int32_t k = 0; k < s.length(); ++k) {
                    const bool space = s.charAt(k) == u' ' || s.charAt(k) == 0x3000;
                    if (letters ? !space : space)
                        count += 1;
                }
            }
            run += 1 + count;
            if (LineQueries::endsWithHardBreak(w.area)) {
                best = std::max(best, run);
                run = 0;
            }
        }
        if (w.stop == NormalAreaWalker::StopAfter && w.area == entered) {
            best = std::max(best, run);
            run = 0;
            entered = nullptr;
        }
    }
    return std::max(best, run);
}

// Fonts condensed in the inline direction fill their lines to the end.
void justifyCondensedLines(FObject* fo)
{
    if (!fo->hasExplicitProperty(FPName(KN_text_align_last)))
        setPropertyForRelayout(fo, FPName(KN_text_align_last), KwValue(KwName(KN_justify)));
}

bool takeCondenseFallback(FObject* fo, KwName fallback)
{
    if (fallback.isEmpty())
        return false;
    setPropertyForRelayout(fo, FPName(KN_overflow), KwValue(fallback));
    return true;
}

struct CondenseStep {
    FlowReferenceArea* flow;
    FObject* fo;
    KwLength total;
    KwLength overflowLength;
    int32_t gaps;
    KwLength ipd;
};

bool condenseFontSize(const CondenseStep& s)
{
    const CondenseLimit limit = readCondenseLimit(
        s.fo, FPName(KN_kwr_condense_limit_font_size), isCondenseLengthLimit, KwValue(KwLength(0)));
    const ParagraphMeasures m = measureParagraphs(s.flow);
    KwLength p = m.longest;
    KwLength o = m.overflow;
    // A fixed line height keeps a paragraph that fits on one line as tall
    // as before: a smaller font would not make it lower.
    KwValue lh = s.fo->getComputedProperty(FPName(KN_line_height));
    if (lh.isCompound() || lh.isArray())
        lh = lh.getItemCount() > 0 ? lh.getItem(0) : KwValue();
    const bool normal = lh.isNull() || (lh.isName() && lh.getNameValue() == KN_normal);
    if (!normal && !lh.isNumeric() && p + KwLength::fromPoints(ContainerOverflow::kEpsilon) < s.ipd)
        return false;
    if (s.ipd < o) {
        p -= o - s.ipd;
        o -= s.ipd;
    }
    const std::optional<float> f = condenseScaleFactor(s.ipd, p, o, m.longestLine);
    if (!f)
        return false;
    const KwLength size = s.fo->getFontSize();
    const KwLength minSize = std::min(condenseLengthOf(limit.minimum, size), size);
    KwLength next = size * *f;
    if (KwLength::fromPoints(ContainerOverflow::kEpsilon) < minSize && next < minSize)
        next = minSize;
    if (next < size) {
        setPropertyForRelayout(s.fo, FPName(KN_font_size), KwValue(next));
        justifyCondensedLines(s.fo);
        return true;
    }
    return takeCondenseFallback(s.fo, limit.fallback);
}

bool condenseFontStretch(const CondenseStep& s)
{
    const CondenseLimit limit = readCondenseLimit(
        s.fo, FPName(KN_kwr_condense_limit_font_stretch), isCondenseRatioLimit, KwValue(0));
    const float minRatio = condenseRatioOf(limit.minimum);
    const ParagraphMeasures m = measureParagraphs(s.flow);
    const float ratio = RynFont::RyFontManager::getFontStretchRatio(
        s.fo->getComputedProperty(FPName(KN_font_stretch)));
    if (KwLength::fromPoints(ratio).isAlmostEqual(
            KwLength::fromPoints(minRatio), ContainerOverflow::kEpsilon))
        return takeCondenseFallback(s.fo, limit.fallback);
    float f;
    if (s.gaps == 1) {
        if (!(KwLength(0) < m.longest))
            return false;
        f = (s.ipd - s.total + m.longest).getValue() / m.longest.getValue();
        if (f >= 1.0f)
            return false;
        if (f >= 1.0f - ContainerOverflow::kEpsilon)
            f = kCondenseSmallStep;
    } else {
        const std::optional<float> sf
            = condenseScaleFactor(s.ipd, m.longest, m.overflow, m.longestLine);
        if (!sf)
            return false;
        f = *sf;
    }
    float next = f * ratio;
    // Never wider than normal.
    if (next >= 1.0f)
        return false;
    next = std::max(next, minRatio);
    // The property takes the ratio as a percentage of the normal width.
    setPropertyForRelayout(s.fo, FPName(KN_font_stretch), KwValue(next * 100.0f, KW_UNIT_PERCENT));
    justifyCondensedLines(s.fo);
    return true;
}

bool condenseSpacing(const CondenseStep& s, bool letters)
{
    const int32_t g = condenseLineRun(s.flow, letters);
    if (g <= 0)
        return false;
    const FPName name(letters ? KN_letter_spacing : KN_word_spacing);
    const KwValue curValue = s.fo->getComputedProperty(name);
    const KwLength cur = curValue.isLength() ? KwLength(curValue) : KwLength(0);
    KwLength d(0);
    if (s.gaps == 1) {
        d = (s.total - s.ipd) / float(g);
    } else {
        const ParagraphMeasures m = measureParagraphs(s.flow);
        if (m.paragraphs <= 1)
            d = s.overflowLength / float(g);
        else if (KwLength(0) < m.overflow)
            d = m.overflow / float(g);
        else if (s.ipd + KwLength::fromPoints(ContainerOverflow::kEpsilon) < m.longestLine)
            d = (m.longestLine - s.ipd) / float(g);
        else
            return false;
    }
    setPropertyForRelayout(s.fo, name, KwValue(cur - d));
    return true;
}

} // namespace

void setPropertyForRelayout(FObject* fo, FPName name, const KwValue& value)
{
    if (!fo)
        return;
    fo->setExplicitProperty(name, value);
    // What the object computed before is out of date now.
    fo->setPropertyValue(name, value);
    if (fo->isCSS())
        fo->setSpecifiedValue(name, value);
}

bool condenseOverflow(FlowReferenceArea* flow, KwLength total, KwLength excess)
{
    FObject* fo = flow ? flow->getGeneratedBy() : nullptr;
    if (!fo)
        return false;
    const KwLength ipd = flow->getIPDimRange().getLength();
    CondenseStep step { flow, fo, total, excess, countCondenseLineGaps(flow),
        ipd.isAuto() ? KwLength(0) : ipd };
    KwValue target = fo->getComputedProperty(FPName(KN_kwr_overflow_condense));
    if (target.isArray() || target.isCompound())
        target = target.getItemCount() > 0 ? target.getItem(0) : KwValue();
    switch (target.isName() ? target.getNameValue().getID() : int32_t(KN_none)) {
    case KN_auto:
    case KN_font_size:
        return condenseFontSize(step);
    case KN_font_stretch:
        return step.gaps != 0 && condenseFontStretch(step);
    case KN_letter_spacing:
        return step.gaps != 0 && condenseSpacing(step, true);
    case KN_word_spacing:
        return step.gaps != 0 && condenseSpacing(step, false);
    case KN_line_height:
        condenseLineSpacing(flow);
        return false;
    default:
        return false;
    }
}

} // namespace RynEngine
