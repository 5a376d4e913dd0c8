// Text formatting: a text is cut into runs of one script, language and
// font, each run becomes a measured text area in the open line, and
// characters that no font can show are reported once per font.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "FOTree/FontChooser.h"
#include <RynEngine/Formatter/Formatter.h>
#include "Formatter/TextRunCuts.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "LineLayout/TextMeasure.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/RySettings.h>

#include "Formatter/PausedText.h"
#include "Formatter/GlyphReports.h"

#include <RynCommon/RyChar.h>
#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>
#include <RynText/RyText.h>
#include <RynText/RyTextSplitter.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwLang.h>
#include <KwCommon/KwMessage.h>
#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace RynEngine {

namespace {

constexpr uint32_t SMCP = 0x736D6370u; // OpenType feature "smcp"
constexpr float SMALL_CAPS_SCALE = 0.7f;

UnicodeString valueText(const KwValue& v)
{
    if (v.isName())
        return KwName(v.getNameValue()).toString();
    if (v.isString())
        return v.getStringValue();
    return UnicodeString();
}

bool isNamed(const KwValue& v, KwNameEnum name)
{
    return v.isName() && v.getNameValue() == KwName(name);
}

RynCommon::RyLang languageOf(const FObject* o)
{
    const UnicodeString lang = valueText(o->getComputedProperty(FPName(KN_language)));
    if (lang.isEmpty() || lang == UnicodeString(u"none"))
        return RynCommon::RyLang();
    const UnicodeString country = valueText(o->getComputedProperty(FPName(KN_country)));
    if (country.isEmpty() || country == UnicodeString(u"none"))
        return RynCommon::RyLang(lang);
    return RynCommon::RyLang(KwLang(lang, country));
}

// Texts of page numbers, citations and footnote numbers: one area each.
bool isNumberText(const FObject* o)
{
    switch (static_cast<int32_t>(o->getFOName().getID())) {
    case KN_page_number:
    case KN_page_number_citation:
    case KN_page_number_citation_last:
    case KN_kwr_footnote_number:
    case KN_kwr_footnote_number_citation:
        return true;
    default:
        return false;
    }
}

// White space that is not full width, and zero-width controls, stand for a
// space when a font is chosen or a run is scanned.
bool isSkippedInScan(int32_t c, bool keepSoftHyphen)
{
    // Printable ASCII other than the space: never.
    if (c > 0x20 && c < 0x7F)
        return false;
    if (c == 0xAD)
        return !keepSoftHyphen;
    if (RynCommon::RyChar::isZeroWidthControlCode(c) && !RynCommon::RyChar::isZerizevCode(c))
        return true;
    return KwChar::isWhitespace(c) && !KwChar::isZenkaku(c);
}

bool isLowerCase(int32_t c)
{
    return u_islower(c);
}

bool isUpperCase(int32_t c)
{
    return u_isupper(c) || u_istitle(c);
}

// The splitters of the text runs being laid out on this thread, innermost
// last. A context is formatted by one thread at a time, so a run that
// finds its context's splitter here starts inside another run of it.
std::vector<const RynText::RyTextSplitter*>& splittersInUse()
{
    thread_local std::vector<const RynText::RyTextSplitter*> inUse;
    return inUse;
}

} // namespace

void reportGlyph(RynFont::RyFont* font, int32_t code, const FObject* object, bool fallback)
{
    if (!font || !object)
        return;
    RynFont::RyFontManager* manager = font->getFontManager();
    if (!manager)
        return;
    const int level = fallback ? manager->getFallbackGlyphLevel() : manager->getMissingGlyphLevel();
    if (level < 1)
        return;
    const bool every = manager->isMissingGlyphAll();
    if (!every && !manager->setMissingGlyph(font, code))
        return;
    Formatter* formatter = object->getFormatter();
    if (!formatter)
        return;
    int32_t errorCode = fallback ? (level >= 2 ? 0x5A03 : 0x5B83) : (level >= 2 ? 0x5A02 : 0x5B82);
    UnicodeString source(u"RynEngine::");
    source += UnicodeString::fromUTF8(object->getTypeName());
    const int32_t line = object->getSourceLineNumber();
    const int32_t column = object->getSourceColumnNumber();
    // Information is given once per face and block with the number of
    // characters when formatting ends; a warning, which may end the run,
    // at the first character of its face and block. Asked for, every
    // character is reported.
    const GlyphReports::Cause cause { font->getFaceName(), fallback, ublock_getCode(code) };
    const bool immediate = every || level >= 2;
    const bool first = formatter->getGlyphReports().note(
        cause, code, errorCode, source, line, column, immediate);
    if (!immediate || (!every && !first))
        return;
    GlyphReports::Tally single;
    single.first = code;
    formatter->issueError(KwError(errorCode, GlyphReports::Collector::message(cause, single),
        source, line, column));
}

int32_t FContext::formatText(const UnicodeString& input, FObject* object)
{
    return formatTextRuns(input, object, nullptr);
}

int32_t FContext::formatTextRuns(const UnicodeString& input, FObject* object, PausedText* resume)
{
    using namespace TextFlag;
    using Variants = RynText::RyText::FontVariants;
    if (!object)
        object = getCurrentFONode();
    if (!object || input.isEmpty() || !textSplitter_)
        return 0;
    Formatter* formatter = object->getFormatter();
    RySettings* settings = formatter ? formatter->getSettings() : nullptr;
    const bool numberText = isNumberText(object);
    // The run holds its splitter to its end: a line ended inside it may
    // break the page, and the static content of the new page is laid out
    // in a nested pass that replaces the context's splitter meanwhile or
    // lays out texts of its own. A run that starts while another one uses
    // the context's splitter takes a splitter of its own.
    // A text going on after a pause keeps its splitter (and its place).
    KwPtr<RynText::RyTextSplitter> runSplitter = resume ? resume->splitter : textSplitter_;
    std::vector<const RynText::RyTextSplitter*>& inUse = splittersInUse();
    if (!resume
        && (std::find(inUse.begin(), inUse.end(), runSplitter.get()) != inUse.end()
            || (pausedText_ && pausedText_->splitter == runSplitter)))
        runSplitter = makeKw<RynText::RyTextSplitter>(RynCommon::RyLang());
    inUse.push_back(runSplitter.get());
    struct ReleaseSplitter {
        std::vector<const RynText::RyTextSplitter*>& inUse;
        ~ReleaseSplitter() { inUse.pop_back(); }
    } releaseSplitter { inUse };
    RynText::RyTextSplitter& splitter = *runSplitter;
    if (!resume)
        splitter.setString(input);
    splitter.setZerizevText(true);

    const RynCommon::RyScript script(valueText(object->getComputedProperty(FPName(KN_script))));
    RynCommon::RyLang lang = languageOf(object);
    if (lang.isNullLang() && settings)
        lang = settings->getDefaultLang2();
    if (lang.isNullLang())
        lang = RynCommon::RyLang(icu::Locale::getDefault());
    splitter.setScriptChars(nullptr);
    splitter.setScriptLang(script, lang);

    int32_t smallCaps = 0;
    // A word that holds a ligature becomes a run of its own, unless the
    // splitter cuts at every word already.
    bool resplitWords = false;
    // The object's justification flags, handed to its text areas (which
    // would otherwise work them out again).
    int32_t justifyFlags = -1;
    // Halves of letter and word spacing, present when not normal.
    std::optional<RySpace> letterShare;
    std::optional<RySpace> wordShare;
    if (!numberText) {
        Area* reference = getCurrentReferenceArea();
        if (!reference || !reference->isFlowReferenceArea())
            return 0;
        // Letter and word spacing go half to each edge of the areas the
        // splitter cuts at letters and at spaces.
        const KwValue letterSpacing = object->getComputedProperty(FPName(KN_letter_spacing));
        const KwValue wordSpacing = object->getComputedProperty(FPName(KN_word_spacing));
        const bool letterNormal = isNamed(letterSpacing, KN_normal);
        const bool wordNormal = isNamed(wordSpacing, KN_normal);
        if (!letterNormal) {
            RySpace whole(letterSpacing, RySpace::SS_TEXT2);
            letterShare.emplace(whole);
            letterShare->setRange(whole.getRange() / 2.0f);
        }
        if (!wordNormal) {
            RySpace whole(wordSpacing, RySpace::SS_TEXT);
            wordShare.emplace(whole);
            wordShare->setRange(whole.getRange() / 2.0f);
        }
        RynText::RyText::FontVariants features;
        object->getFontVariantFeatures(features);
        // The splitter serves every text of the context: case separation
        // is set for each run, so that text after small capitals is not cut
        // at every change of case (which loses the kerning across the cut).
        const bool caseSeparation = (features.capitals & Variants::CAPS_MASK) != 0;
        if (caseSeparation)
            smallCaps = features.capitals & (Variants::CAPS_SMALL | Variants::CAPS_ALL_SMALL);
        splitter.setLowerCaseSeparation(caseSeparation);
        splitter.setUpperCaseSeparation(caseSeparation);
        const int32_t trim = object->getPunctuationTrim();
        const int32_t justify = object->getTextJustify();
        justifyFlags = justify;
        const int32_t hanging = object->getHangingPunctuation();
        const int32_t ligatures = object->getLigatureMode();
        const Area* root = reference->getAreaRoot();
        const AreaRoot* areaRoot = kw_cast<AreaRoot>(const_cast<Area*>(root));
        splitter.setHankakuPunctSeparation(areaRoot && areaRoot->findEUSpaceInfo(lang));
        splitter.setZenkakuPunctSeparation(trim != 0 || (justify & TextJustifyFlag::PUNCTUATION));
        splitter.setEmphasisSeparation(
            !isNamed(object->getComputedProperty(FPName(KN_text_emphasis_style)), KN_none));
        splitter.setAlphabeticSeparation(!letterNormal);
        splitter.setWordspaceSeparation(
            !wordNormal || isNamed(object->getComputedProperty(FPName(KN_score_spaces)), KN_false));
        splitter.setFixedWidthSpaceSeparation(settings && settings->getFixedWidthSpaceTreatment() != 0);
        splitter.setHaniSeparation(object->getJapaneseGlyphVariant() != 0);
        splitter.setKanaSeparation((ligatures & LIGATURE_KANA) || (justify & TextJustifyFlag::KANA)
                                   || (areaRoot && areaRoot->hasKanaScriptFonts()));
        splitter.setZenkakuMidDotSeparation((trim & TRIM_ALL) != 0);
        splitter.setHangingStartSeparation((hanging & (HANG_FIRST | HANG_START)) != 0);
        splitter.setHangingLastSeparation((hanging & (HANG_LAST | HANG_END | HANG_END_AUTO)) != 0);
        resplitWords = (ligatures & LIGATURE_LATIN) && !splitter.isWordSplitting();
    }

    bool afterHardBreak = resume && resume->afterHardBreak;
    if (TextArea* last = resume ? nullptr : openLine_.lastTextArea.get()) {
        const UnicodeString t = last->getText();
        afterHardBreak = t.length() == 1 && RynCommon::RyChar::isHardBreak(t.charAt(0));
    }
    const WhiteSpaceTraits ws = object->getWhiteSpaceTraits();
    const bool preserveSpace = ws.whiteSpaceTreatment == KwName(KN_preserve);
    const KwLength size = object->getFontSize();
    const float sizeAdjust = object->getFontSizeAdjust();

    int32_t count = resume ? resume->count : 0;
    KwPtr<TextArea> previous = resume ? resume->previous : KwPtr<TextArea>();
    bool previousAfterHardBreak = resume && resume->previousAfterHardBreak;
    const FontChooser chooser(*object);
    if (!fontChoices_)
        fontChoices_ = std::make_shared<FontChoiceMemo>();
    FontChoiceMemo& choices = *fontChoices_;
    // End of a word cut out by the word re-split: the next run stops there.
    int32_t nextLimit = resume ? resume->nextLimit : 0;
    // A text that runs over pages pauses between two runs once a page has
    // been begun (see formatNextPageStep): the pages before are finished.
    const bool mayPause = !numberText && inUse.size() == 1 && mayPauseText(object);
    PageViewportArea* startPage = currentPage_.get();
    for (;;) {
        if (mayPause && currentPage_.get() != startPage && mayPauseText(object)) {
            pausedText_ = std::make_shared<PausedText>(PausedText { object, input, runSplitter, count,
                previous, afterHardBreak, previousAfterHardBreak, nextLimit });
            return count;
        }
        if (!splitter.splitText(std::exchange(nextLimit, 0)))
            break;
        RynCommon::RyScript runScript = splitter.getScript();
        RynCommon::RyLang runLang = splitter.getLang();
        // A number text is one area; a first Latin piece gives way to the
        // first piece of another script.
        while (numberText && runScript.getCode() == USCRIPT_LATIN && splitter.splitText(0)) {
            runScript = splitter.getScript();
            runLang = splitter.getLang();
        }
        UnicodeString text = numberText ? input : splitter.getSplitString();
        if (previous) {
            if (currentArea_.get() == previous.get())
                popArea();
            // A word whose first letter is a run of its own (case
            // separation) is not broken after that letter.
            const UnicodeString last = previous->getText();
            const int32_t next = text.isEmpty() ? -1 : text.char32At(0);
            RyHyphenation* hyphenator = settings ? settings->getHyphenator() : nullptr;
            const bool wordGoesOn = object->isText() && !previousAfterHardBreak
                && last.length() == U16_LENGTH(last.char32At(0)) && previous->getScript() == runScript
                && (runLang.isNullLang() || (hyphenator && hyphenator->isHyphenatableLang(runLang)))
                && u_isalpha(last.char32At(0)) && next >= 0 && u_isalpha(next);
            if (!wordGoesOn)
                endLine(false);
            if (text.isEmpty())
                break;
            if (!previous->getParentArea())
                previous = nullptr;
            else
                previous = KwPtr<TextArea>(static_cast<TextArea*>(previous->getLastContinued()));
        }
        Area* parent = currentArea_.get();
        if (!parent)
            break;
        KwPtr<TextArea> area(kw_cast<TextArea>(object->createArea(KwName(KN_TextArea), parent).get()));
        if (!area)
            break;
        ++count;
        if (justifyFlags >= 0)
            area->setJustifyFlags(justifyFlags);
        if (previous) {
            previous->setNextContinued(area.get());
            area->setPreviousContinued(previous.get());
            area->setWritingMode(previous->getWritingMode());
        } else {
            area->setWritingMode(object->getWritingMode());
        }

        bool hardBreak = false;
        previousAfterHardBreak = afterHardBreak;
        if (!numberText) {
            if (afterHardBreak && !preserveSpace && !text.isEmpty() && text.charAt(0) == u' ') {
                text.remove(0, 1);
                if (text.isEmpty()) {
                    parent->removeChild(area.get());
                    if (previous)
                        previous->setNextContinued(nullptr);
                    --count;
                    continue;
                }
            }
            const int32_t first = text.char32At(0);
            if (text.length() == U16_LENGTH(first) && RynCommon::RyChar::isHardBreak(first)) {
                text = UnicodeString(u'\n');
                hardBreak = true;
            }
            afterHardBreak = hardBreak;
            area->setSourceOffset(splitter.getSplitPoint());
        }

        // The font: the first character chooses it; the run ends where the
        // font lacks a character or another font is chosen for one (or, in
        // a run of missing glyphs, where the font has one again).
        choices.bind(chooser, runScript, runLang);
        RynFont::RyFont* font = nullptr;
        int32_t firstMissing = -1;
        bool scanned = false;
        const bool keepSoftHyphen = area->hasTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN);
        const bool autoFallback = area->hasTextFlag(TextAreaFlag::AUTO_FALLBACK_FONT);
        // The face a character the run's font lacks falls back to: the
        // level-3 choice when it has the glyph, else none.
        auto fallbackFor = [&](int32_t c) -> RynFont::RyFont* {
            if (!autoFallback)
                return nullptr;
            RynFont::RyFont* level3 = chooser.select(runScript, runLang, c, 3);
            return level3 && level3 != font && level3->getGlyphIDCash(c) != 0xFFFF ? level3 : nullptr;
        };
        if (!numberText && !hardBreak) {
            int32_t c0 = text.char32At(0);
            if (isSkippedInScan(c0, keepSoftHyphen))
                c0 = 0x20;
            font = choices.select(c0);
            if (font) {
                scanned = true;
                const bool missingRun = font->getGlyphIDCash(c0) == 0xFFFF;
                // A run of missing glyphs also ends where the fallback
                // changes, as the report below cuts it; cut here, a long
                // paragraph is not shaped and measured again for each run.
                RynFont::RyFont* missingFallback = nullptr;
                bool fallbackDecided = false;
                if (missingRun && autoFallback && !isSkippedInScan(c0, keepSoftHyphen)) {
                    missingFallback = fallbackFor(c0);
                    fallbackDecided = true;
                }
                int32_t end = text.length();
                // Whether the run goes on over an ASCII character (skipped,
                // or with a glyph of the run's font and no other choice):
                // worked out once per character and text, -1 until then.
                std::array<int8_t, 0x80> asciiGoesOn;
                asciiGoesOn.fill(-1);
                const char16_t* units = text.getBuffer();
                for (int32_t i = U16_LENGTH(text.char32At(0)); i < text.length();) {
                    if (!missingRun && units[i] < 0x80) {
                        int8_t& goesOn = asciiGoesOn[units[i]];
                        if (goesOn < 0) {
                            const int32_t a = units[i];
                            RynFont::RyFont* choice = nullptr;
                            goesOn = isSkippedInScan(a, keepSoftHyphen)
                                    || (font->getGlyphIDCash(a) != 0xFFFF
                                        && (!(choice = choices.select(a)) || choice == font))
                                ? 1
                                : 0;
                        }
                        if (goesOn) {
                            ++i;
                            continue;
                        }
                    }
                    const int32_t c = text.char32At(i);
                    if (!isSkippedInScan(c, keepSoftHyphen)) {
                        const bool has = font->getGlyphIDCash(c) != 0xFFFF;
                        if (missingRun ? has : !has) {
                            end = i;
                            if (!missingRun)
                                firstMissing = i;
                            break;
                        }
                        if (missingRun && autoFallback) {
                            RynFont::RyFont* fallback = fallbackFor(c);
                            if (!fallbackDecided) {
                                missingFallback = fallback;
                                fallbackDecided = true;
                            } else if (fallback != missingFallback) {
                                end = i;
                                break;
                            }
                        }
                        if (!missingRun) {
                            // An earlier family may hold this character:
                            // the run ends where the choice changes.
                            RynFont::RyFont* choice = choices.select(c);
                            if (choice && choice != font) {
                                end = i;
                                break;
                            }
                        }
                    }
                    i += U16_LENGTH(c);
                }
                if (missingRun)
                    firstMissing = 0;
                if (end < text.length()) {
                    splitter.splitBack(text.length() - end);
                    text.truncate(end);
                    if (firstMissing == end)
                        firstMissing = -1;
                }
            }
        }
        area->setTextFlag(TextAreaFlag::PREV_ZWJ, splitter.isPrevZeroWidthJoiner());
        area->setTextFlag(TextAreaFlag::NEXT_ZWJ, splitter.isNextZeroWidthJoiner());
        area->setTextFlag(TextAreaFlag::PREV_ZWNJ, splitter.isPrevZeroWidthNonJoiner());
        area->setTextFlag(TextAreaFlag::NEXT_ZWNJ, splitter.isNextZeroWidthNonJoiner());
        if (!font)
            font = choices.select(input.char32At(0));

        KwLength runSize = size;
        if (smallCaps && font && !font->hasGSUBFeature(runScript, SMCP) && !text.isEmpty()) {
            // The first cased character decides: a run may begin with the
            // space before its word.
            int32_t first = text.char32At(0);
            for (int32_t i = 0; i < text.length(); i += U16_LENGTH(text.char32At(i))) {
                if (u_hasBinaryProperty(text.char32At(i), UCHAR_CASED)) {
                    first = text.char32At(i);
                    break;
                }
            }
            if (isLowerCase(first)) {
                std::string tag;
                runLang.getLanguage().toUTF8String(tag);
                text.toUpper(icu::Locale(tag.empty() ? "en" : tag.c_str()));
                runSize = size * SMALL_CAPS_SCALE;
            } else if ((smallCaps & Variants::CAPS_ALL_SMALL) && isUpperCase(first)) {
                runSize = size * SMALL_CAPS_SCALE;
            }
        }
        area->setTextRun(text, font, runSize, sizeAdjust, runScript);

        int32_t missing = -1;
        area->measure(scanned ? nullptr : &missing);
        if (scanned)
            missing = firstMissing;
        if (resplitWords && !hardBreak) {
            const RynFont::RyStringWithGlyphInfo* string = area->getTextWithGlyphInfo();
            if (string && (string->getSubstitutedType() & RynText::RyText::SUBST_LIGATURE)) {
                const TextRunCut cut = findLigatureWordCut(text, string->getFirstSubstituted());
                if (cut.keep > 0 && cut.keep < text.length()) {
                    nextLimit = giveBackAfterCut(splitter, text.length(), cut);
                    text.truncate(cut.keep);
                    area->setTextRun(text, font, runSize, sizeAdjust, runScript);
                    area->measure(scanned ? nullptr : &missing);
                    if (scanned)
                        missing = firstMissing < text.length() ? firstMissing : -1;
                }
            }
        }
        if (!numberText && missing >= 0 && font) {
            RynFont::RyFont* chosen = font;
            if (missing == 0) {
                // Each leading character the font lacks is reported, as a
                // fallback when a fallback font has it. The first of them
                // decides the run's font (its fallback font, or none); the
                // run ends where another character would fall back
                // otherwise, so that text with a fallback font is never
                // drawn in the font that lacks it, nor text without one in
                // a fallback font that lacks it too.
                RynFont::RyFont* fallbackFont = nullptr;
                bool decided = false;
                int32_t end = 0;
                for (int32_t i = 0; i < text.length();) {
                    const int32_t c = text.char32At(i);
                    if (font->getGlyphIDCash(c) != 0xFFFF && !isSkippedInScan(c, keepSoftHyphen))
                        break;
                    if (!isSkippedInScan(c, keepSoftHyphen)) {
                        RynFont::RyFont* fallback = fallbackFor(c);
                        if (!decided) {
                            fallbackFont = fallback;
                            decided = true;
                        } else if (fallback != fallbackFont) {
                            break;
                        }
                        reportGlyph(fallback ? fallback : font, c, object, fallback != nullptr);
                    }
                    i += U16_LENGTH(c);
                    end = i;
                }
                if (end <= 0)
                    end = U16_LENGTH(text.char32At(0));
                if (fallbackFont)
                    chosen = fallbackFont;
                if (end < text.length()) {
                    splitter.splitBack(text.length() - end);
                    text.truncate(end);
                }
            } else if (missing < text.length()) {
                splitter.splitBack(text.length() - missing);
                text.truncate(missing);
            }
            area->setTextRun(text, chosen, runSize, sizeAdjust, runScript);
            area->measure(nullptr);
        }
        if (!numberText && missing != 0 && area->getScript().isCJKJustify(false)) {
            // A substituted glyph starts its run; glyph positions that stop
            // short of the text end it.
            RynFont::RyStringWithGlyphInfo* string = area->getTextWithGlyphInfo();
            const TextRunCut cut = string ? findSubstitutedGlyphCut(*string) : TextRunCut();
            if (cut.keep > 0 && cut.keep < text.length()) {
                giveBackAfterCut(splitter, text.length(), cut);
                text.truncate(cut.keep);
                if (cut.reshape) {
                    area->setTextRun(text, area->getTextRun().getFont(), runSize, sizeAdjust,
                                     runScript);
                } else {
                    area->truncateText(0, cut.keep);
                    clipGlyphCoverage(*area->getTextWithGlyphInfo(), cut.keep);
                }
                area->measure(nullptr);
            }
        }

        // A word cut into pieces (small capitals cut at changes of case)
        // keeps the kerning of the pair across the cut.
        if (previous && previous->getParentArea() == parent && previous->getGeneratedBy() == object)
            kernAcrossPieces(*previous, *area);
        area->setBlockExtent();
        if (letterShare || wordShare)
            area->setJunctionSpaces(letterShare ? &*letterShare : nullptr,
                                    wordShare ? &*wordShare : nullptr);
        TextArea::adjustJunctionSpacing(area.get(), openLine_.lastTextArea.get(), false);
        pushArea(area.get());
        previous = area;
        if (numberText)
            break;
    }
    if (Area* cur = currentArea_.get()) {
        if (kw_cast<TextArea>(cur) && cur->getGeneratedBy() == object)
            popArea();
    }
    return count;
}

} // namespace RynEngine
