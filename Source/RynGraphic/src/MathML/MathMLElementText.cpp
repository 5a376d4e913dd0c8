// The text of token elements: reading the content, cutting it into runs,
// choosing a font per run, measuring the runs in ems and recording them in
// the layout lists and the area's text objects.

#include <RynGraphic/MathMLElement.h>

#include "MathMLCharacters.h"
#include "MathMLDrawnDelimiter.h"
#include "MathMLFontManager.h"
#include "MathMLLength.h"
#include "MathMLTextRuns.h"

#include <RynGraphic/MathMLDocument.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynGraphicMathML {

using namespace RynCommon;
using icu::UnicodeString;
using KwCommonNS::KwNode;

namespace {

KwName tname(MathMLNameEnum n) { return MathMLName(n); }

// The no-break space 0xA0 is not in this set. It therefore survives the trimming and collapsing in
// getTextValue and becomes a plain space only afterwards.
bool isContentWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85;
}

// Size and scale of one text: the em size after the script level and the
// minimum sizes, the scale with a fence's stretch and an operator-width.
struct TextMetrics {
    // Without a MathMLLength to convert with, the size stays at one em.
    double size = 1;
    MathMLScale scale;
    // When false, a run that is exactly one plain space is measured with a font like other text
    // instead of being treated as a separator.
    bool separatorsAllowed = true;
    // Makes the runs take no width, though separators between them keep theirs.
    bool noWidth = false;
};

// Works out size, scale and flags for layoutText and getLayoutTextLength, so that both start from
// the same figures. It is not a pure query: when scriptminsize takes effect, it marks the
// element's size as fixed.
TextMetrics textMetrics(MathMLElement& e, const MathMLScale& given)
{
    TextMetrics m;
    m.scale = given;
    const MathMLDocument* d = e.getMathMLDocument();
    const MathMLLength* length = d ? d->getMathMLLength() : nullptr;
    const double ratio = e.getEmRatio();
    if (length) {
        // This size already includes the script level and the minimum held by the MathMLLength
        // state. The element's own scriptminsize below is converted without the script level,
        // because a minimum must not shrink with depth.
        m.size = length->getEffectiveEmSize(e.getAttributeMathsize(), ratio, true);
        double target = m.size;
        const KwName minName = tname(MML_scriptminsize);
        if (e.hasStyleAttribute(minName)) {
            const double minimum = length->getEffectiveEmSize(e.getStyleAttribute(minName), ratio, false);
            if (minimum > m.size) {
                target = minimum;
                e.setAttributeMathMLExt(tname(MML_size), KwValue(tname(MML_fixed)));
            }
        }
        if (target != m.size) {
            // A fence reaches the minimum by vertical stretch alone, keeping its size and thus its
            // width. With size 0.5, minimum 0.8 and a vertical scale of 1, the vertical scale
            // becomes 1.6. For other elements the size itself becomes 0.8.
            const bool fence
                = e.getAttributeMathMLExt(tname(MML_fence)).isTrue() || e.getMathMLLocalName() == MML_mfenced;
            if (fence && m.size > 0)
                m.scale.setScaleY(m.scale.getScaleY() * target / m.size);
            else
                m.size = target;
        }
    }
    const KwName operatorWidth = tname(MML_operator_width);
    if (e.hasAttributeMathMLExt(operatorWidth)) {
        // A numeric operator width replaces the horizontal scale that was passed in; it is not
        // multiplied into it.
        const KwValue w = e.getAttributeMathMLExt(operatorWidth);
        if (w.isNumeric())
            m.scale.setScaleX(w.getRealValue());
    }
    const MathMLName name = e.getMathMLLocalName();
    m.separatorsAllowed = name != MML_ms && name != MML_mtext;
    const KwName width = tname(MML_width);
    // The width is suppressed only when the attribute is present and not true. An absent attribute
    // leaves the measured width in force.
    m.noWidth = e.hasAttributeMathMLExt(width) && !e.getAttributeMathMLExt(width).isTrue();
    return m;
}

// Tells runs that only move the pen from runs drawn with a font. A separator must have the default
// script and begin with a line feed or a separator character. A text that is one single space is
// not a separator, so it still gets a font and a text object.
bool isSeparatorRun(const MathMLTextRuns& runs, int32_t k, const UnicodeString& text, bool separatorsAllowed)
{
    const UnicodeString& s = runs.getRunText(k);
    return runs.getRunScript(k) == RyScript() && text != u" " && (s != u" " || separatorsAllowed)
        && s.length() > 0 && (s[0] == 0x0A || MathMLTextRuns::isSeparator(s.char32At(0)));
}

} // namespace

// Reads the i-th text child, counting from 0 and skipping children that are not text; with too few
// of them the content is empty. White space is trimmed at both ends and collapsed inside, so "  a
// \n b " gives "a b".
UnicodeString MathMLElement::getTextValue(int32_t i) const
{
    UnicodeString text;
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (!c->isText())
            continue;
        if (i-- == 0) {
            text = c->getText();
            break;
        }
    }
    int32_t end = text.length();
    while (end > 0 && isContentWhiteSpace(text[end - 1]))
        --end;
    int32_t start = 0;
    while (start < end && isContentWhiteSpace(text[start]))
        ++start;
    UnicodeString out;
    for (int32_t p = start; p < end;) {
        if (isContentWhiteSpace(text[p])) {
            while (p < end && isContentWhiteSpace(text[p]))
                ++p;
            out.append(u' ');
            continue;
        }
        // No-break spaces are converted here, after the white space test, so two in a row give two
        // spaces and one at either end is kept.
        out.append(text[p] == 0xA0 ? u' ' : text[p]);
        ++p;
    }
    // An element whose content came out empty can still ask for a single space, which layout then
    // treats as text of its own.
    if (out.isEmpty() && MathMLName(getAttributeMathMLExt(tname(MML_space))) == MML_exists)
        out = u" ";
    const MathMLDocument* d = getMathMLDocument();
    const MathMLCharacters* characters = d ? d->getMathMLCharacters() : nullptr;
    // Character replacement comes last, so it sees the normalised text, including a space supplied
    // just above.
    return characters ? characters->replaceCharacters(out) : out;
}

// Rewrites the first text child, the one getTextValue(0) reads, and leaves further text children
// alone. Without a text child it appends a new one, and without an owner document it does nothing.
void MathMLElement::setTextValue(const UnicodeString& text)
{
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (c->isText()) {
            c->setText(text);
            return;
        }
    }
    if (KwCommonNS::KwDocument* d = getOwnerDocument())
        appendChild(d->createTextNode(text).get());
}

// The layout lists run in parallel, one entry per recorded run, so they have to be emptied
// together. The area's text objects and the drawn delimiters go with them; otherwise a second
// layout would add to the first.
void MathMLElement::clearText()
{
    layoutTexts_.clear();
    layoutScripts_.clear();
    layoutLangs_.clear();
    layoutScales_.clear();
    layoutFontSizes_.clear();
    layoutAltitudes_.clear();
    layoutFonts_.clear();
    area_.clearTextObject();
    draw_.removeAllDraw();
}

// Chooses a font for one character in up to two attempts: first with the element's inherited
// family, then with the document's default family. The result is null when there is no font
// manager or both attempts fail, so users of the font must accept null.
RynFont::RyFont* MathMLElement::selectElementFont(const RyScript& script, const RyLang& language,
                                                  int32_t character) const
{
    const MathMLFontManager* metrics = getMathMLFontManager();
    RynFont::RyFontManager* fonts = metrics ? metrics->getFontManager() : nullptr;
    if (!fonts)
        return nullptr;
    // Regular weight stands unless the attribute is an integer, which is used as it is, or the
    // name bold, which gives 700. Any other name leaves 400.
    int32_t weight = 400;
    const KwValue w = getAttribute(tname(MML_fontweight), ATTR_MSTYLE);
    if (w.isInteger())
        weight = w.getIntegerValue();
    else if (w.isName() && MathMLName(w.getNameValue()) == MML_bold)
        weight = 700;
    const int level = fonts->isAutoFallbackFont() ? 3 : 0;
    const KwValue family = getAttributeWithDefault(tname(MML_fontfamily), ATTR_INHERIT, KwValue(UnicodeString(), KwCommonNS::KW_UNIT_NONE));
    const KwValue style = getAttribute(tname(MML_fontstyle));
    const KwName styleName = style.isName() ? style.getNameValue() : KwName();
    const KwValue stretch(KwName(u"normal"));
    RynFont::RyFont* font = fonts->selectFontEx(family.isNull() ? UnicodeString() : family.toString(),
        KwCommonNS::KwWritingMode(0), script, language, character, level, weight, styleName, stretch,
        tname(MML_none));
    if (font)
        return font;
    // A run whose families have no face is drawn in the formula's default
    // family rather than dropped.
    const MathMLDocument* d = getMathMLDocument();
    if (!d || d->getFontFamily().isEmpty())
        return nullptr;
    // The second attempt uses level 3 whether or not automatic fallback is switched on, while
    // weight, style and stretch stay as requested.
    font = fonts->selectFontEx(d->getFontFamily(), KwCommonNS::KwWritingMode(0), script, language, character, 3,
        weight, styleName, stretch, tname(MML_none));
    return font;
}

// The font of the first run stands for the whole text. Empty text, or text that gives no runs, has
// no base font.
RynFont::RyFont* MathMLElement::selectBaseFont(const UnicodeString& text) const
{
    if (text.isEmpty())
        return nullptr;
    MathMLTextRuns runs(getAncestorElement(tname(MML_math)));
    runs.split(text);
    if (runs.size() == 0)
        return nullptr;
    // char32At yields a whole code point, so a character stored as a surrogate pair is looked up
    // as one character and not by half of it.
    return selectElementFont(runs.getRunScript(0), runs.getRunLang(0), runs.getRunText(0).char32At(0));
}

// Lays out the text run by run and returns its total width in ems, including separators and the
// outer spaces. It appends to the layout lists without clearing them, so clearText has to come
// first when an element is laid out again.
double MathMLElement::layoutText(const UnicodeString& text, const MathMLScale& scale, double shift, bool fullHeight,
                                 double lspace, double rspace)
{
    MathMLTextRuns runs(getAncestorElement(tname(MML_math)));
    runs.split(text);
    const int32_t n = runs.size();
    const TextMetrics m = textMetrics(*this, scale);
    const MathMLFontManager* metrics = getMathMLFontManager();
    double total = 0;
    for (int32_t k = 0; k < n; ++k) {
        // Taken as a copy because a drawn delimiter replaces it further down, after its font has
        // been chosen from the real character.
        UnicodeString s = runs.getRunText(k);
        if (isSeparatorRun(runs, k, text, m.separatorsAllowed)) {
            if (s[0] == 0x0A) {
                area_.moveNewLineTextObject();
            } else {
                // Separator widths follow emRatio_ alone, not the text size or the horizontal
                // scale. A space of 0.25 em at a ratio of 0.8 takes 0.2 em.
                const double w = MathMLTextRuns::getSpaceWidth(s.char32At(0)) * emRatio_;
                area_.appendSpaceTextObject(w);
                total += w;
            }
            // Leaving here keeps separators out of the layout lists, which hold only runs that
            // have a font entry.
            continue;
        }
        RynFont::RyFont* font = selectElementFont(runs.getRunScript(k), runs.getRunLang(k), s.char32At(0));
        layoutFonts_.push_back(font);
        const double altitudeRatio = metrics ? metrics->getAltitudeRatio(font) : 0;
        // The width in ems is scaled by stretch and size: a run 2 em long with horizontal scale
        // 1.5 and size 0.71 takes 2.13 em.
        double w = metrics ? metrics->getEmTextLen(s, font) * m.scale.getScaleX() * m.size : 0;
        double altitude = altitudeRatio * m.scale.getScaleY() * m.size;
        const double depth = (metrics ? metrics->getDepthRatio(font) : 0) * m.scale.getScaleY() * m.size;
        // This precedes the delimiter case, so a drawn delimiter still gets the width of its own
        // shape.
        if (m.noWidth)
            w = 0;
        if (isDrawnDelimiter(s)) {
            altitude = kDrawnDelimiterAscent;
            // The polygons need the place where this run begins, so the point is read before
            // appendTextObject adds the run.
            const MathMLPoint& next = area_.getNextTextPoint();
            std::vector<MathMLPolygon> polygons;
            w = layoutDrawnDelimiter(polygons, s,
                MathMLPoint(next.x * m.scale.getScaleX(), next.y * m.scale.getScaleY()), m.size, altitudeRatio,
                emRatio_, m.scale);
            for (const MathMLPolygon& polygon : polygons)
                draw_.appendFillDraw(polygon);
            // The shape is now in draw_, so a NUL takes the place of the character. The entry
            // itself must remain to keep the lists parallel.
            s = UnicodeString(char16_t(0));
        }
        layoutFontSizes_.push_back(m.size);
        layoutAltitudes_.push_back(altitudeRatio);
        layoutTexts_.push_back(s);
        layoutScripts_.push_back(runs.getRunScript(k));
        layoutLangs_.push_back(runs.getRunLang(k));
        layoutScales_.push_back(m.scale);
        // Only the first run carries lspace and only the last carries rspace; a single run carries
        // both.
        const double lead = k == 0 ? lspace : 0;
        const double trail = k == n - 1 ? rspace : 0;
        area_.appendTextObject(w, altitude, depth, m.scale, shift, fullHeight, lead, trail);
        total += w + lead + trail;
    }
    return total;
}

// Measures the text without recording runs or choosing a place for them. The unnamed parameters
// are ignored, so the result leaves out lspace and rspace.
double MathMLElement::getLayoutTextLength(const UnicodeString& text, const MathMLScale& scale, double, bool, double,
                                          double)
{
    if (text.isEmpty())
        return 0;
    MathMLTextRuns runs(getAncestorElement(tname(MML_math)));
    runs.split(text);
    const TextMetrics m = textMetrics(*this, scale);
    const MathMLFontManager* metrics = getMathMLFontManager();
    double total = 0;
    for (int32_t k = 0; k < runs.size(); ++k) {
        const UnicodeString& s = runs.getRunText(k);
        if (isSeparatorRun(runs, k, text, m.separatorsAllowed)) {
            if (s[0] == 0x0A)
                area_.moveNewLineTextObject();
            else
                total += MathMLTextRuns::getSpaceWidth(s.char32At(0)) * emRatio_;
            continue;
        }
        // Separators were counted before this test, so they add to the length even when the runs
        // have no width.
        if (m.noWidth || !metrics)
            continue;
        RynFont::RyFont* font = selectElementFont(runs.getRunScript(k), runs.getRunLang(k), s.char32At(0));
        total += metrics->getEmTextLen(s, font) * m.scale.getScaleX() * m.size;
    }
    return total;
}

double MathMLElement::putText(const MathMLPoint& point, const UnicodeString& text, const MathMLScale& scale)
{
    MathMLTextRuns runs(getAncestorElement(tname(MML_math)));
    runs.split(text);
    const MathMLDocument* d = getMathMLDocument();
    const MathMLLength* length = d ? d->getMathMLLength() : nullptr;
    const MathMLFontManager* metrics = getMathMLFontManager();
    double size = 1;
    if (length) {
        size = length->getEffectiveEmSize(getAttributeMathsize(), emRatio_, true);
        const KwName minName = tname(MML_scriptminsize);
        // The minimum raises the size directly here, for fences too, unlike the vertical stretch
        // in textMetrics.
        if (hasStyleAttribute(minName))
            size = std::max(size, length->getEffectiveEmSize(getStyleAttribute(minName), emRatio_, false));
    }
    double total = 0;
    for (int32_t k = 0; k < runs.size(); ++k) {
        const UnicodeString& s = runs.getRunText(k);
        RynFont::RyFont* font = selectElementFont(runs.getRunScript(k), runs.getRunLang(k), s.char32At(0));
        // One entry goes into every layout list for each run, as in layoutText, but separators are
        // not singled out and get a font and entries like any other run.
        layoutFontSizes_.push_back(size);
        layoutAltitudes_.push_back(metrics ? metrics->getAltitudeRatio(font) : 0);
        layoutTexts_.push_back(s);
        layoutScripts_.push_back(runs.getRunScript(k));
        layoutLangs_.push_back(runs.getRunLang(k));
        layoutScales_.push_back(scale);
        layoutFonts_.push_back(font);
        const double w = (metrics ? metrics->getEmTextLen(s, font) : 0) * scale.getScaleX() * emRatio_;
        area_.putText(point, w, size, point.y - 0.34 * emRatio_, scale);
        total += w;
    }
    return total;
}

// Shifts the point vertically by the altitude of the character's font less 0.53, in units of
// emRatio_, and leaves x alone. An altitude ratio of 0.8 at a ratio of 1 moves y by 0.27.
MathMLPoint MathMLElement::getCharLeftCenterBesePoint(const MathMLPoint& point, wchar_t character, double) const
{
    MathMLTextRuns runs(getAncestorElement(tname(MML_math)));
    runs.split(UnicodeString(UChar32(character)));
    const MathMLFontManager* metrics = getMathMLFontManager();
    RynFont::RyFont* font = runs.size() > 0
        ? selectElementFont(runs.getRunScript(0), runs.getRunLang(0), runs.getRunText(0).char32At(0))
        : nullptr;
    const double a = metrics ? metrics->getAltitudeRatio(font) : 0;
    return MathMLPoint(point.x, point.y + (a - 0.53) * emRatio_);
}

// Multiplies into the recorded scales, so repeated calls accumulate: 2 followed by 1.5 gives 3.
// The area is resized by the same factor to stay in step, and an element without recorded runs is
// left untouched.
void MathMLElement::setTextScale(const MathMLScale& scale)
{
    if (layoutScales_.empty())
        return;
    for (MathMLScale& s : layoutScales_) {
        s.setScaleX(s.getScaleX() * scale.getScaleX());
        s.setScaleY(s.getScaleY() * scale.getScaleY());
    }
    area_.resizeTextRect(scale);
}

} // namespace RynGraphicMathML
