// Text areas: one run of text with its font, size and script, its block
// extent from the font metrics, and the glyph areas built from its shaped
// glyph string.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "Ruby/RubyLayout.h"

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyColumnAdvance.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>
#include <RynText/RyTextSplitter.h>

#include <RynEngine/Formatter/FContext.h>

#include "KeptTraits.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace RynEngine {

namespace {

// The bit of the object's kerning mode that turns on pair kerning for the area.
constexpr int32_t KERNING_PAIR = 0x10000;

bool isAutoName(const KwValue& v)
{
    return v.isName() && v.getNameValue() == KwName(KN_auto);
}

bool isKeyword(const KwValue& v, KwNameEnum keyword)
{
    return v.isName() && v.getNameValue() == KwName(keyword);
}

// The value as an integer; 0 for a non-number or one beyond 32 bits.
int32_t integerOf(const KwValue& v)
{
    if (!v.isNumeric())
        return 0;
    // The range is tested before the cast because converting a double that does not fit is
    // undefined. A fraction is cut toward zero, so 90.7 gives 90; NaN fails both comparisons and
    // gives 0.
    const double d = v.getRealValue();
    return d > -2147483648.0 && d < 2147483648.0 ? static_cast<int32_t>(d) : 0;
}

} // namespace

template <>
void areaConstructed<TextArea>(TextArea* area)
{
    area->setUpFromObject();
}

// Reads from the generating object the settings that hold whatever text is set later: the text
// flags, ligatures and glyph variants. Text, font and size come separately through setTextRun. The
// flags set here must be in place before setText, since controlFlags hands part of textFlags_ to
// the glyph string.
void TextArea::setUpFromObject()
{
    if (RySettings* settings = getSettings()) {
        if (RynFont::RyFontManager* manager = settings->getFontManager())
            setTextFlag(TextAreaFlag::AUTO_FALLBACK_FONT, manager->isAutoFallbackFont());
    }
    // The fallback-font flag above comes from the settings, so it is set even for an area without
    // an object; everything below needs the object.
    FObject* by = getGeneratedBy();
    if (!by)
        return;
    // Soft hyphens stay in the text only when asked to; no-break spaces count
    // as word spaces in measuring and justification when asked to.
    setTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN,
                isKeyword(getFOTrait(FPName(KN_kwr_soft_hyphen_treatment)), KN_preserve));
    setTextFlag(TextAreaFlag::NBSP_IS_SPACE,
                isKeyword(getFOTrait(FPName(KN_kwr_justify_nbsp)), KN_true));
    setTextFlag(TextAreaFlag::RIGHT_TO_LEFT, by->getDirection() == KwName(KN_rtl));
    // In vertical text any value but auto is explicit, 0 included, because the default there
    // depends on the script. In horizontal text 0 is the default itself, so the flag needs an
    // angle other than 0.
    if (by->getWritingMode().isVerticalText())
        setTextFlag(TextAreaFlag::EXPLICIT_GLYPH_ORIENTATION,
                    !isAutoName(by->getComputedProperty(FPName(KN_glyph_orientation_vertical))));
    else
        setTextFlag(TextAreaFlag::EXPLICIT_GLYPH_ORIENTATION,
                    integerOf(by->getComputedProperty(FPName(KN_glyph_orientation_horizontal)))
                        != 0);
    setFlag2(AreaFlag2::PAIR_KERNING, (by->getKerningMode() & KERNING_PAIR) != 0);
    // The mask keeps the two lowest bits of the ligature mode; higher bits are dropped.
    fontVariants_.ligatures = static_cast<uint16_t>(by->getLigatureMode() & 3);
    // East-Asian glyph forms, then the alternate glyph the object names.
    static constexpr std::pair<uint32_t, KwNameEnum> eastAsian[] = {
        { 0x6A703738u, KN_jis78 }, { 0x6A703833u, KN_jis83 }, { 0x6A703930u, KN_jis90 },
        { 0x6A703034u, KN_jis04 }, { 0x736D706Cu, KN_simplified }, { 0x74726164u, KN_traditional },
        { 0x686F6A6Fu, KN_hojo_kanji }, { 0x6E6C636Bu, KN_nlckanji },
    };
    const uint32_t variant = by->getJapaneseGlyphVariant();
    // The tags in the table differ, so at most one keyword is set; a variant outside the table
    // sets none.
    for (const auto& [tag, keyword] : eastAsian)
        if (tag == variant)
            fontVariants_.setValue(KwName(keyword), -1);
    // The pair is a feature tag and its value. Tags other than the two tested here add nothing at
    // this point.
    const std::pair<uint32_t, int32_t> alternate = by->getAlternateGlyphFeature();
    if (alternate.first == 0x61616C74u) // aalt
        fontVariants_.setValue(KwName(KN_all), alternate.second);
    else if (alternate.first == 0x6E616C74u) // nalt
        fontVariants_.setValue(KwName(KN_annotation), alternate.second);
    by->getFontVariantFeatures(fontVariants_);
    // fo:character may name its glyph by number: a CID first, else a glyph
    // id of the font.
    // A number beyond 16 bits names no glyph.
    if (by->getFOName() == KwName(KN_character)) {
        auto glyphNumber = [](int32_t n) { return n <= 0xFFFF ? n : 0; };
        const int32_t cid = integerOf(by->getComputedProperty(FPName(KN_cid)));
        // The test uses the number as given, before the 16-bit limit: a cid of 70000 is stored as
        // 0 and the gid is not read. With a cid of 0 the gid entry is written, even when it is 0
        // too.
        if (cid != 0)
            fontVariants_.setValue(KwName(KN_cid), glyphNumber(cid));
        else
            fontVariants_.setValue(KwName(KN_gid),
                                   glyphNumber(integerOf(by->getComputedProperty(FPName(KN_gid)))));
    }
}

const RyTextDecoration* TextArea::getTextDecoration() const
{
    // The area itself serves as the decoration record, so the pointer is valid no longer than the
    // area.
    return getFlag(AreaFlag::TEXT_DECORATION) ? this : nullptr;
}

int TextArea::controlFlags() const
{
    int flags = static_cast<int>(textFlags_ & 0x7);
    // Bits 0 to 2 keep their place and bits 3 to 6 move up by one, leaving bit 3 of the result
    // free: textFlags_ 0x0A gives 0x02 | 0x10 = 0x12. The positions of these seven bits are thus
    // tied to the glyph string's control flags; moving one in textFlags_ changes what shaping is
    // told.
    flags |= static_cast<int>((textFlags_ >> 3) & 0xF) << 4;
    // This depends on the run's script, so the script must be set before the text, as setTextRun
    // does.
    if (RynFont::RyStringWithGlyphInfo::includeZWNJZWJinReplacedText(textRun_.getScript()))
        flags |= RynFont::RyStringWithGlyphInfo::CTRL_KEEP_ZWNJ_ZWJ;
    return flags;
}

UnicodeString TextArea::getText() const
{
    return getTextRef();
}

const UnicodeString& TextArea::getTextRef() const
{
    // The result is a reference, so the empty answer has to be an object that outlives the call.
    static const UnicodeString none;
    const RynFont::RyStringWithGlyphInfo* s = textRun_.getStringWithGlyphInfo();
    if (!s)
        return none;
    // The answer changes once the glyph string is finished, which makeGlyphAreas brings about.
    // Offsets taken in the normalized text need not fit the finished one.
    return s->isFinished() ? s->getFinishedText() : s->getNormalizedText();
}

void TextArea::setText(const UnicodeString& text)
{
    textRun_.setText(text, controlFlags());
}

KwLength TextArea::getFontSize() const
{
    // An auto size on the run means that none was set; the inherited size then applies.
    const KwLength size = textRun_.getFontSize();
    return size.isAuto() ? InlineArea::getFontSize() : size;
}

RynFont::RyFont* TextArea::getFont(bool noFallback) const
{
    // A font set on the run wins, and noFallback then plays no part.
    if (RynFont::RyFont* font = textRun_.getFont())
        return font;
    return InlineArea::getFont(noFallback);
}

KwScript TextArea::getScript() const
{
    return textRun_.getScript();
}

RynFont::RyStringWithGlyphInfo* TextArea::getTextWithGlyphInfo() const
{
    return textRun_.getStringWithGlyphInfo();
}

bool TextArea::isCJKJustify() const
{
    // Asks the script without the CSS inter-character setting; the answer that takes it into
    // account is cjkJustify_, computed in setTextRun.
    return textRun_.getScript().isCJKJustify(false);
}

KwLength TextArea::getBaselineOffset() const
{
    return InlineArea::getBaselineOffset();
}

KwOrientation TextArea::getGlyphOrientation() const
{
    // A loaded area answers from its stored orientation and does not ask an object; a negative
    // stored value reads as 0.
    if (isLoaded())
        return KwOrientation(loadedOrientation_ < 0 ? 0 : loadedOrientation_);
    const RynCommon::RyScript script(textRun_.getScript());
    const bool vertical = isVerticalText();
    const FObject* by = getGeneratedBy();
    // An explicit angle counts just for scripts whose glyphs may be turned; other scripts go on to
    // the defaults below.
    if (by && hasTextFlag(TextAreaFlag::EXPLICIT_GLYPH_ORIENTATION)
        && script.isGlyphOrientationPossible()) {
        return KwOrientation(integerOf(by->getComputedProperty(
            FPName(vertical ? KN_glyph_orientation_vertical : KN_glyph_orientation_horizontal))));
    }
    // By default CJK glyphs stand upright in a vertical line and other scripts lie along it: a
    // Latin run gives 90, a Han run 0.
    if (vertical)
        return KwOrientation(script.isCJK() ? 0 : 90);
    return KwOrientation(0);
}

// Tells whether an explicit orientation turns the glyphs away from how their script stands by
// default, so without the explicit flag the answer is false.
bool TextArea::isGlyphTurned() const
{
    if (!hasTextFlag(TextAreaFlag::EXPLICIT_GLYPH_ORIENTATION))
        return false;
    const RynCommon::RyScript script(textRun_.getScript());
    const FObject* by = getGeneratedBy();
    if (!by || !script.isGlyphOrientationPossible())
        return false;
    if (isVerticalText()) {
        const KwOrientation o(
            integerOf(by->getComputedProperty(FPName(KN_glyph_orientation_vertical))));
        // The defaults differ, so the tests are opposite: CJK stands at 0 and is turned by a
        // perpendicular angle, while other scripts lie at 90 and are turned by an angle that is
        // not perpendicular, such as 0.
        return script.isCJK() ? o.isPerpendicular() : !o.isPerpendicular();
    }
    return KwOrientation(
               integerOf(by->getComputedProperty(FPName(KN_glyph_orientation_horizontal))))
        .isPerpendicular();
}

void TextArea::begin()
{
    // The run's extent is set already; the line books the area's start and
    // its measured width.
    Area::begin();
    initTextDecoration(KwName(KN_text_decoration), nullptr, nullptr);
    // The line must book the area's start before its width is added, and the ruby step comes last,
    // when the line already counts this area. An area outside a line skips all three.
    if (LineArea* line = kw_cast<LineArea>(getContainingLineArea())) {
        line->openInlineArea(this);
        line->advanceByArea(this);
        RubyLayout::afterContent(this);
    }
}

void TextArea::finish()
{
    // Glyph areas are made here when the line is already finished. setText and truncateText change
    // the run and leave the child areas alone, so glyph areas made while the line still cuts its
    // text would no longer match it.
    const Area* line = getContainingLineArea();
    if (line && line->isFinished())
        makeGlyphAreas();
    InlineArea::finish();
    // Renderers read the colour from the area itself.
    setTrait(FPName(KN_color), KwValue(getColor()));
}

void TextArea::selectArea(bool on)
{
    InlineArea::selectArea(on);
    // With -1 the selection has no text range and concerns the area as a whole. selectLength_
    // keeps its old value, so it means something only while selectStart_ is not -1.
    selectStart_ = -1;
}

void TextArea::selectText(int32_t start, int32_t length)
{
    InlineArea::selectArea(true);
    selectStart_ = start;
    selectLength_ = length;
}

UnicodeString TextArea::getReplacedText() const
{
    const RynFont::RyStringWithGlyphInfo* s = textRun_.getStringWithGlyphInfo();
    return s ? s->getReplacedText() : UnicodeString();
}

void TextArea::truncateText(int32_t start, int32_t length)
{
    textRun_.truncateText(start, length, nullptr);
}

void TextArea::truncateText(int32_t start, int32_t length, const TextArea* glyphSource)
{
    // The run may take glyphs from the source's glyph string; a null source makes the same call as
    // the form with two arguments.
    textRun_.truncateText(start, length,
                          glyphSource ? glyphSource->textRun_.getStringWithGlyphInfo() : nullptr);
}

UnicodeString TextArea::getHyphenationText() const
{
    const KwValue v = getTrait(FPName(KN_hyphenation_character));
    UnicodeString text = v.isNull() ? UnicodeString() : v.isString() ? v.getStringValue() : v.toString();
    // An unset or empty property gives U+2010. Soft hyphens in a set value become U+2010 one for
    // one, so the result is never empty.
    if (text.isEmpty())
        return UnicodeString(char16_t(0x2010));
    text.findAndReplace(UnicodeString(char16_t(0xAD)), UnicodeString(char16_t(0x2010)));
    return text;
}

UnicodeString TextArea::getTextActualText() const
{
    // A stored actual text is answered as it stands: the removal of hyphens and the added space
    // below do not touch it.
    if (hasTextFlag(TextAreaFlag::HAS_ACTUAL_TEXT)) {
        const KwValue v = getAttribute(KwName(u"actual-text"));
        return v.isNull() ? UnicodeString() : v.isString() ? v.getStringValue() : v.toString();
    }
    const RynFont::RyStringWithGlyphInfo* s = textRun_.getStringWithGlyphInfo();
    UnicodeString text = s ? s->getNormalizedText() : UnicodeString();
    if (!hasTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN))
        text.findAndReplace(UnicodeString(char16_t(0xAD)), UnicodeString());
    // Takes off the hyphen that the line break added, so that the word's parts join again. The
    // hyphenation text may be longer than one character and is removed whole. When the text ends
    // otherwise, a single '-' or U+2010 is removed: "exam-" gives "exam" even if the property
    // names U+2010.
    if (hasTextFlag(TextAreaFlag::HYPHENATED)) {
        const UnicodeString hyphen = getHyphenationText();
        if (!hyphen.isEmpty() && text.endsWith(hyphen))
            text.truncate(text.length() - hyphen.length());
        else if (!text.isEmpty()
                 && (text.charAt(text.length() - 1) == u'-' || text.charAt(text.length() - 1) == 0x2010))
            text.truncate(text.length() - 1);
    } else if (hasTextFlag(TextAreaFlag::SUPPRESSED_AT_LINE_BREAK)) {
        // Puts back a space for the one dropped at the line's end, so that the words on either
        // side stay apart. A hyphenated text does not come here, since its word goes on in the
        // next line.
        text += u' ';
    }
    return text;
}

void TextArea::setTextRun(const UnicodeString& text, RynFont::RyFont* font, KwLength size,
                          float sizeAdjust, const KwScript& script)
{
    // The order matters: setAdjustedFontSize reads the x-height of the font set here, and setText
    // reads the script through controlFlags.
    textRun_.setFont(font);
    setAdjustedFontSize(size, sizeAdjust);
    textRun_.setScript(RynCommon::RyScript(script));
    cjkJustify_ = script.isCJKJustify(hasTextFlag(TextAreaFlag::CSS_INTER_CHARACTER));
    setText(text);
}

void TextArea::setAdjustedFontSize(KwLength size, float adjust)
{
    // The size asked for is kept apart from the adjusted one that the run gets.
    fontSizeOrg_ = size;
    const RynFont::RyFont* font = textRun_.getFont();
    const float x = font ? font->getXHeight() : 0.0f;
    // Scales the size so that the x-height becomes the wanted share of it: 12pt with adjust 0.5
    // and an x-height of 0.4 gives 12 * 0.5 / 0.4 = 15pt. Without a font or an x-height the size
    // stays as it is, which also keeps the division from meeting zero.
    if (adjust > 0 && x > 0)
        size = KwLength::fromPoints(size.getValue() * adjust / x);
    textRun_.setFontSize(size);
}

void TextArea::setBlockExtent()
{
    const KwLength size = getFontSize();
    // These shares stand when no font or parent below supplies metrics: 10pt gives 8pt above the
    // baseline and 2pt below.
    KwLength altitude = size * 0.8f;
    KwLength depth = size * 0.2f;
    RySettings* settings = getSettings();
    const Area* parent = getParentArea();
    // In this mode the extent follows the parent, not the text's own font, so texts in different
    // fonts under one parent get their extent from the same source.
    if (settings && settings->isNewBaselineMode() && parent) {
        const FObject* by = getGeneratedBy();
        const KwNode* parentFO = by ? by->getParentNode() : nullptr;
        // The object's parent may differ from the object of the parent area, when that parent made
        // no area directly above this one. Its font is then asked at this text's size; otherwise,
        // and for CSS, the parent area's own text metrics are taken. If no font is found, the 0.8
        // and 0.2 shares remain.
        if (!isCSS() && parentFO && parentFO->isFO() && parentFO != parent->getGeneratedBy()) {
            const FObject* p = static_cast<const FObject*>(parentFO);
            if (const RynFont::RyFont* font
                = p->selectFont(RynCommon::RyScript(), RynCommon::RyLang(), 0xFFFF, 0)) {
                altitude = font->getAltitude(size);
                depth = font->getDepth(size);
            }
        } else {
            altitude = parent->getTextAltitude();
            depth = parent->getTextDepth();
        }
    } else if (const RynFont::RyFont* font = textRun_.getFont()) {
        altitude = font->getAltitude(size);
        depth = font->getDepth(size);
    }
    // The baseline offset is measured from the after edge, so it equals the depth; both must come
    // from the same pair of values.
    setBPDim(altitude + depth);
    InlineArea::setBaselineAfter(depth);
}

void TextArea::makeGlyphAreas()
{
    // The glyph string is finished first, because the glyph list and the text read below must
    // belong to the same state.
    RynFont::RyStringWithGlyphInfo* s = textRun_.getStringWithGlyphInfo();
    if (s && !s->isFinished())
        s->finishText();
    // The method can run again for the same area, as replaceText does, so earlier glyph areas are
    // removed or they would be doubled.
    while (KwNode* child = getFirstChild())
        removeChild(child);
    AreaTree* tree = getAreaTree();
    const RynFont::RyFont* font = textRun_.getFont();
    // When one of these is missing the glyph list is empty: no glyph areas are made, but the
    // emphasis mark at the end is still handled.
    const bool shaped = s && s->hasGlyphIDInfo() && tree && font;
    const float scale = font ? font->getScalingUnit() : 0.0f;
    GlyphArea* previous = nullptr;
    static const std::vector<RynFont::GlyphIDPosition> unshaped;
    const std::vector<RynFont::GlyphIDPosition>& glyphs = shaped ? s->getGlyphIDInfo() : unshaped;
    // Text units of the glyphs met so far: a glyph standing for characters
    // upright in a column advances by their vertical advance, as the
    // measuring gave it.
    static const UnicodeString noText;
    const UnicodeString& units = !shaped ? noText : s->isFinished() ? s->getFinishedText() : s->getReplacedText();
    int32_t at = 0;
    for (const RynFont::GlyphIDPosition& p : glyphs) {
        const int32_t from = at;
        // The offset moves on before an entry without glyph info is skipped, so later glyphs keep
        // their place in the text. Lengths 2 and 1 give the ranges 0 to 2 and 2 to 3; a negative
        // length counts as 0.
        at += std::max(p.getCorrespondLength(), 0);
        if (!p.hasGlyphInfo())
            continue;
        KwPtr<Area> made = tree->createArea(KwName(KN_GlyphArea), nullptr);
        GlyphArea* glyph = kw_cast<GlyphArea>(made.get());
        if (!glyph)
            continue;
        // The excess goes into the advance and the second x move alike, but not into the first or
        // the y move. It is added before the cast, so the sum is cut once: width 500 at scale 2
        // with excess 30 gives an advance of 1030.
        const float excess = RynFont::ryColumnAdvanceExcess(*font, units, from, at);
        const int32_t advance = static_cast<int32_t>(static_cast<float>(p.getWidth()) * scale + excess);
        glyph->setGlyph(p.getCorrespondLength(), p.getGlyphID(), advance,
                        static_cast<int32_t>(static_cast<float>(p.getMoveX1()) * scale),
                        static_cast<int32_t>(static_cast<float>(p.getMoveX2()) * scale + excess),
                        static_cast<int32_t>(static_cast<float>(p.getMoveY()) * scale));
        // Links the glyph areas in both directions. Skipped entries leave previous alone, so the
        // chain runs on across them.
        if (previous) {
            previous->setNextContinued(glyph);
            glyph->setPreviousContinued(previous);
        }
        appendChild(glyph);
        previous = glyph;
    }
    // An emphasis area is a text area too and comes through here for its own glyphs; without this
    // test it would be given marks of its own.
    if (!kw_cast<EmphasisArea>(this)) {
        const bool marked = makeEmphasisMark();
        // The flag is written in both cases, so making the glyphs again clears a mark that no
        // longer applies.
        setTextFlag(TextAreaFlag::HAS_EMPHASIS, marked);
        if (marked)
            RubyLayout::moveEmphasisOfBase(this);
    }
}

// The text of these objects is made again when later pages are known.
static bool isLateText(const FObject* by)
{
    if (!by)
        return false;
    switch (static_cast<int32_t>(by->getFOName().getID())) {
    case KN_page_number:
    case KN_page_number_citation:
    case KN_page_number_citation_last:
    case KN_kwr_footnote_number:
    case KN_kwr_footnote_number_citation:
    case KN_scaling_value_citation:
        return true;
    default:
        return false;
    }
}

void TextArea::resolveScript(const UnicodeString& text)
{
    // The new text is measured before the line is finished again, so that the line works with the
    // new width.
    replaceText(text);
    if (Area* line = getContainingLineArea())
        line->refinish();
}

void TextArea::replaceText(const UnicodeString& text)
{
    RySettings* settings = getSettings();
    KwPtr<RynText::RyTextSplitter> splitter = makeKw<RynText::RyTextSplitter>(
        settings ? settings->getDefaultCJK() : RynCommon::RyLang());
    splitter->setString(text);
    // When the splitter finds no piece, there is no script to choose by, and the text goes in with
    // the run's present font and script.
    if (!splitter->splitText(0)) {
        setText(text);
    } else {
        RynCommon::RyScript script = splitter->getScript();
        RynCommon::RyLang lang = splitter->getLang();
        // Passes over Latin pieces until another script turns up: a Latin piece followed by a Han
        // piece gives Han. The whole text is then set in that one script; if all pieces are Latin,
        // the last one decides.
        while (script.getCode() == USCRIPT_LATIN && splitter->splitText(0)) {
            script = splitter->getScript();
            lang = splitter->getLang();
        }
        FObject* by = getGeneratedBy();
        if (script == getScript() || !by) {
            setText(text);
        } else {
            // The size comes from the object, not from the run: the run's size may be adjusted
            // already, and setTextRun would adjust it a second time.
            setTextRun(text, by->selectFont(script, lang, 0xFFFF, 0), by->getFontSize(),
                       by->getFontSizeAdjust(), script);
        }
    }
    // Measuring comes before the glyph areas because makeGlyphAreas finishes the glyph string.
    measure(nullptr);
    makeGlyphAreas();
}

void TextArea::copyFieldsTo(Area* copy) const
{
    InlineArea::copyFieldsTo(copy);
    if (TextArea* c = kw_cast<TextArea>(copy)) {
        c->textFlags_ = textFlags_;
        c->fontVariants_ = fontVariants_;
        c->textRun_.clone(textRun_);
        c->cjkJustify_ = cjkJustify_;
        c->fontSizeOrg_ = fontSizeOrg_;
        c->sourceOffset_ = sourceOffset_;
        c->widthRounding_ = widthRounding_;
        c->loadedOrientation_ = loadedOrientation_;
        // The kept traits are shared with the copy, not duplicated. That works because keepTraits
        // builds a new set instead of changing the one in place.
        c->kept_ = kept_;
        // The copy needs an entry of its own among the unresolved areas, or its text would stay as
        // it was when the original's is made again.
        if (isLateText(getGeneratedBy())) {
            if (FContext* ctx = getFContext())
                ctx->addUnresolvedArea(c);
        }
    }
}

void TextArea::keepTraits()
{
    const FObject* fo = getGeneratedBy();
    // The kept values belong to one object, so a change of the generating object makes them stale
    // and they are read anew.
    if (kept_ && kept_->object == fo)
        return;
    // An older set may stay in kept_ here; it does no harm, since the readers below compare its
    // object with the present one.
    if (!fo || isLoaded() || !keepsTraitsAcrossAreas(fo))
        return;
    // Names whose trait on a text area is its object's computed value.
    static constexpr KwNameEnum names[] = {
        KN_alignment_baseline, KN_alignment_adjust, KN_baseline_shift, KN_line_height,
        KN_language, KN_country, KN_color, KN_relative_position, KN_hyphenation_character,
        KN_word_wrap, KN_word_break, KN_kwr_line_break_mode, KN_hyphenate,
        KN_hanging_punctuation, KN_kwr_hyphenate_hyphenated_word, KN_kwr_hyphenation_zone,
        KN_hyphenation_remain_character_count, KN_hyphenation_push_character_count,
        KN_kwr_hyphenation_minimum_word_length, KN_hyphenation_ladder_count};
    // kept_ stays empty while the values are read and is assigned last, so a lookup through this
    // area in the meantime meets no half-filled set.
    kept_.reset();
    auto kept = std::make_shared<KeptTraits>();
    kept->read(*this, names, std::size(names));
    kept->whiteSpace = fo->getWhiteSpaceTraits();
    // The answer is kept for U+0020 alone; isSuppressedByObject asks the object about other
    // characters.
    kept->suppressesSpace = fo->isSuppressedAtLineBreak(0x0020);
    kept->hasWhiteSpace = true;
    kept->object = fo;
    kept_ = std::move(kept);
}

// Null means that nothing usable is kept and the caller has to look the trait up in the ordinary
// way; it does not mean that the trait is unset.
const KwValue* TextArea::keptTrait(FPName name) const
{
    const KeptTraits* k = kept_.get();
    // Own values do not matter here: getTrait reads them first.
    if (!k || k->object != getGeneratedBy() || isLoaded())
        return nullptr;
    return k->find(name);
}

WhiteSpaceTraits TextArea::getObjectWhiteSpace() const
{
    const KeptTraits* k = kept_.get();
    if (k && k->hasWhiteSpace && k->object == getGeneratedBy())
        return k->whiteSpace;
    // The object is used without a test, so the area must have a generating object.
    return getGeneratedBy()->getWhiteSpaceTraits();
}

bool TextArea::isSuppressedByObject(UChar32 c) const
{
    const KeptTraits* k = kept_.get();
    // The kept answer serves for the space and while the object is unchanged; otherwise the object
    // is asked, so here too the area must have one.
    if (c == 0x0020 && k && k->hasWhiteSpace && k->object == getGeneratedBy())
        return k->suppressesSpace;
    return getGeneratedBy()->isSuppressedAtLineBreak(c);
}

// --- Glyph areas --------------------------------------------------------------------

void GlyphArea::setGlyph(int32_t charCount, int32_t glyphId, int32_t advance, int32_t moveX1,
                         int32_t moveX2, int32_t moveY)
{
    charCount_ = charCount;
    glyphId_ = glyphId;
    advance_ = advance;
    moveX1_ = moveX1;
    moveX2_ = moveX2;
    moveY_ = moveY;
}

void GlyphArea::copyFieldsTo(Area* copy) const
{
    Area::copyFieldsTo(copy);
    // Copies the glyph's values alone; the links to the previous and next glyph are not set here,
    // as they would lead to the original's neighbours.
    if (GlyphArea* c = kw_cast<GlyphArea>(copy))
        c->setGlyph(charCount_, glyphId_, advance_, moveX1_, moveX2_, moveY_);
}

} // namespace RynEngine
