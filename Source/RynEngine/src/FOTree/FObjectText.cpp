// The typographic answers formatting objects give text layout: the font,
// white-space
// traits, punctuation, spacing, kerning, ligature and justification flag
// words, glyph features and the text transformations.
#include <RynEngine/FOTree/FObject.h>

#include "FODrawingCheck.h"
#include "FOTree/FontChooser.h"
#include "FOTree/TrailingLineText.h"

#include "FOHotValues.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace RynEngine {

namespace {

// The computed value as text: a keyword's name, a string's text, a
// number's digits.
UnicodeString computedValueText(const KwValue& v)
{
    if (v.isName())
        return KwName(v.getNameValue()).toString();
    if (v.isString())
        return v.getStringValue();
    if (v.isNumeric()) {
        UnicodeString s;
        // The fraction is cut off, not rounded: 2.7 gives "2".
        s += UnicodeString::fromUTF8(std::to_string(static_cast<long long>(v.getRealValue())));
        return s;
    }
    return UnicodeString();
}

// Splits at white space and commas, and a run of separators counts as one, so "a, b" gives two
// words. An empty text or one of separators alone gives an empty vector; callers that look at the
// first word must check the size.
std::vector<UnicodeString> tokens(const UnicodeString& text)
{
    std::vector<UnicodeString> out;
    int32_t i = 0;
    const int32_t n = text.length();
    while (i < n) {
        while (i < n && (u_isUWhiteSpace(text.charAt(i)) || text.charAt(i) == u','))
            ++i;
        int32_t start = i;
        while (i < n && !u_isUWhiteSpace(text.charAt(i)) && text.charAt(i) != u',')
            ++i;
        if (i > start)
            out.emplace_back(text, start, i - start);
    }
    return out;
}

// Whether the value is the keyword: the common answers of the flag words
// below are known from it without the words' text.
bool isKeywordValue(const KwValue& v, KwNameEnum keyword)
{
    return v.isName() && v.getNameValue() == keyword;
}

bool isWord(const UnicodeString& token, const char16_t* word)
{
    // A read-only alias of the literal: no copy of the word.
    return token == UnicodeString(true, word, -1);
}

// A literal word: lengths first (most words differ in length), then the
// units, without making a string of the word.
template <size_t N>
bool is(const UnicodeString& token, const char16_t (&word)[N])
{
    // N counts the literal's closing zero, which is no part of the word.
    constexpr int32_t n = static_cast<int32_t>(N - 1);
    if (token.length() != n)
        return false;
    const char16_t* units = token.getBuffer();
    return units && std::char_traits<char16_t>::compare(units, word, N - 1) == 0;
}

// Accepts an optional sign followed by ASCII digits only; a sign alone is no number. The value is
// written only on success, so a caller's preset default survives a failure.
bool isNumber(const UnicodeString& t, int32_t* value)
{
    if (t.isEmpty())
        return false;
    int64_t v = 0;
    int32_t i = 0;
    const bool negative = t.charAt(0) == u'-';
    if (negative || t.charAt(0) == u'+')
        ++i;
    if (i == t.length())
        return false;
    for (; i < t.length(); ++i) {
        const char16_t c = t.charAt(i);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        // Clamping at every digit keeps v from overflowing however long the text is: "3000000000"
        // gives 2147483647, and with a minus sign -2147483647.
        if (v > INT32_MAX)
            v = INT32_MAX;
    }
    *value = static_cast<int32_t>(negative ? -v : v);
    return true;
}

// Packs the four letters of an OpenType tag with the first in the highest byte: "jp78" becomes
// 0x6A703738. The array size of 5 counts the closing zero, so a literal of another length does not
// compile.
constexpr uint32_t tag(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16)
        | (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// Null when the object has no formatter; callers then answer as if the setting were off.
RySettings* settingsOf(const FObject* o)
{
    Formatter* f = o->getFormatter();
    return f ? f->getSettings() : nullptr;
}

RynFont::RyFontManager* fontManagerOf(const FObject* o)
{
    RySettings* s = settingsOf(o);
    return s ? s->getFontManager() : nullptr;
}

// The language of a language text and a country text; null when none is
// set.
RynCommon::RyLang languageOfTexts(const UnicodeString& lang, const UnicodeString& country)
{
    // The word "none" counts as not set, for the language and for the country. A country without a
    // language gives no language at all.
    if (lang.isEmpty() || lang == UnicodeString(u"none"))
        return RynCommon::RyLang();
    if (country.isEmpty() || country == UnicodeString(u"none"))
        return RynCommon::RyLang(lang);
    return RynCommon::RyLang(KwLang(lang, country));
}

// The language of the object's text; null when none is set.
RynCommon::RyLang languageOf(const FObject* o)
{
    const UnicodeString lang = computedValueText(o->getComputedProperty(FPName(KN_language)));
    if (lang.isEmpty() || lang == UnicodeString(u"none"))
        return RynCommon::RyLang();
    return languageOfTexts(lang, computedValueText(o->getComputedProperty(FPName(KN_country))));
}

// A set language that is not Japanese. Asked several times a text: the
// answer for the last texts is kept per thread (making the language parses
// a locale).
bool isOtherThanJapanese(const FObject* o)
{
    UnicodeString lang = computedValueText(o->getComputedProperty(FPName(KN_language)));
    // Text without a language answers false, so the rules for Japanese punctuation stay in force
    // for it.
    if (lang.isEmpty() || lang == UnicodeString(u"none"))
        return false;
    UnicodeString country = computedValueText(o->getComputedProperty(FPName(KN_country)));
    struct Last {
        bool set = false;
        UnicodeString lang, country;
        bool answer = false;
    };
    thread_local Last last;
    if (!last.set || last.lang != lang || last.country != country) {
        const RynCommon::RyLang l = languageOfTexts(lang, country);
        last.answer = !l.isNullLang() && l.getLanguage() != UnicodeString(u"ja");
        // The texts are moved into the cache only after the answer was made from them. Being per
        // thread, the single entry needs no lock.
        last.lang = std::move(lang);
        last.country = std::move(country);
        last.set = true;
    }
    return last.answer;
}

bool isVerticalMode(KwWritingMode mode)
{
    return mode.isVerticalText();
}

// The record an object keeps for its content under its current epoch (see
// FOHotValues), read under its computed-value lock; keep tells whether the
// object keeps records now, epoch is the epoch a new record must be made
// under.
template <class T>
std::shared_ptr<const T> keptRecord(KwLock& lock, const std::unique_ptr<FOHotValues>& hot,
    const std::atomic<uint32_t>& epochNow, FOKept<T> FOHotValues::*member, uint32_t& epoch,
    bool& keep)
{
    KwMutex hold(lock);
    keep = hot && !hot->ownOnly;
    if (!keep)
        return nullptr;
    // The epoch is handed out even when no record fits. The caller reads the properties after this
    // point and passes the same epoch to storeRecord. If keep is false the epoch is not set, so
    // callers must test keep before storing.
    epoch = epochNow.load(std::memory_order_acquire);
    const FOKept<T>& k = (*hot).*member;
    return k.epoch == epoch ? k.value : nullptr;
}

// Keeps a record made under epoch, if the object's values have not changed
// since.
template <class T>
void storeRecord(KwLock& lock, const std::unique_ptr<FOHotValues>& hot,
    const std::atomic<uint32_t>& epochNow, FOKept<T> FOHotValues::*member, uint32_t epoch,
    std::type_identity_t<std::shared_ptr<const T>> value)
{
    // A record read under epoch 7 is thrown away if the object is at epoch 8 by now or hot_ was
    // dropped; the caller still has its own result. The type_identity_t keeps value out of
    // template deduction, so T comes from member and a pointer to a non-const record converts.
    KwMutex hold(lock);
    if (hot && epochNow.load(std::memory_order_acquire) == epoch)
        (*hot).*member = FOKept<T> { std::move(value), epoch };
}

} // namespace

// --- Fonts ----------------------------------------------------------------------

// The font of the object's text for a script, language and character
// (0xFFFF: none in particular) at a fallback level.
RynFont::RyFont* FObject::selectFont(const RynCommon::RyScript& script,
    const RynCommon::RyLang& lang, int32_t c, int32_t fallbackLevel) const
{
    assertNotDrawing();
    RynFont::RyFontManager* fm = fontManagerOf(this);
    if (!fm)
        return nullptr;
    // A script code of -1 and a null language both mean "use the object's own". Only then are they
    // read from the properties, which spares parsing them for callers that bring their own.
    const bool ownScript = script.getCode() == -1;
    const bool ownLang = lang.isNullLang();
    // The shared pointer keeps this record alive through the call, even if dropHotValues releases
    // the object's reference meanwhile.
    const std::shared_ptr<const FOFontInputs> in = fontInputs(ownScript, ownLang);
    return fm->selectFontEx(in->family, getWritingMode(), ownScript ? in->script : script,
        ownLang ? in->lang : lang, c, fallbackLevel, in->weight, in->style, in->stretch,
        KwName(KN_none));
}

// The object's font inputs (the script and language only when asked for),
// kept while the object is being formatted (see FOHotValues): text layout
// selects a font for nearly every run.
std::shared_ptr<const FOFontInputs> FObject::fontInputs(bool ownScript, bool ownLang) const
{
    uint32_t epoch = 0;
    bool keep = false;
    const std::shared_ptr<const FOFontInputs> kept
        = keptRecord(computedLock_, hot_, propertyEpoch_, &FOHotValues::font, epoch, keep);
    // A record may have been made without script or language. It serves only if it has what this
    // call asks for; otherwise a fuller one replaces it.
    if (kept && (!ownScript || kept->scriptKnown) && (!ownLang || kept->langKnown))
        return kept;
    // Kept records are shared and const, so the missing part is added to a copy. Others that hold
    // the old record see no change.
    auto in = kept ? std::make_shared<FOFontInputs>(*kept) : std::make_shared<FOFontInputs>();
    if (!kept) {
        const KwValue weight = getComputedProperty(FPName(KN_font_weight));
        in->family = computedValueText(getComputedProperty(FPName(KN_font_family)));
        // A weight that is not numeric counts as 400, and a number outside the int range is
        // clamped.
        in->weight = weight.isNumeric() ? KwUtil::saturatingCast<int>(weight.getRealValue()) : 400;
        in->style = KwName(getComputedProperty(FPName(KN_font_style)).getNameValue());
        in->stretch = getComputedProperty(FPName(KN_font_stretch));
    }
    if (ownScript && !in->scriptKnown) {
        in->script = RynCommon::RyScript(computedValueText(getComputedProperty(FPName(KN_script))));
        in->scriptKnown = true;
    }
    if (ownLang && !in->langKnown) {
        in->lang = languageOf(this);
        in->langKnown = true;
    }
    if (keep)
        storeRecord(computedLock_, hot_, propertyEpoch_, &FOHotValues::font, epoch, in);
    return in;
}

bool FontRequest::operator==(const FontRequest& other) const
{
    // Plain fields come first, so most different requests are told apart before the family text
    // and the stretch value are compared.
    return manager == other.manager && weight == other.weight && writingMode == other.writingMode
        && style == other.style && families == other.families && stretch == other.stretch;
}

// Copies the font properties once, so later choices do not read them again. Script and language
// are left out and fetched on first need, which means the object must outlive the chooser. Without
// a font manager the rest of the request keeps its defaults and select answers null.
FontChooser::FontChooser(const FObject& object)
    : object_(object)
{
    request_.manager = fontManagerOf(&object);
    if (!request_.manager)
        return;
    const std::shared_ptr<const FOFontInputs> in = object.fontInputs(false, false);
    request_.weight = in->weight;
    request_.families = in->family;
    request_.writingMode = object.getWritingMode();
    request_.style = in->style;
    request_.stretch = in->stretch;
}

FontChooser::~FontChooser() = default;

const RynCommon::RyScript& FontChooser::effectiveScript(const RynCommon::RyScript& script) const
{
    // The result may be a reference to the caller's own argument, so it is valid only as long as
    // that argument. The object's own script is read once and then kept; a later change to the
    // property is not seen by this chooser.
    if (script.getCode() != -1)
        return script;
    if (!ownScript_)
        ownScript_ = std::make_unique<RynCommon::RyScript>(object_.fontInputs(true, false)->script);
    return *ownScript_;
}

const RynCommon::RyLang& FontChooser::effectiveLang(const RynCommon::RyLang& lang) const
{
    // The same rule as for the script: a given language passes through by reference, and the
    // object's own one is fetched on first need.
    if (!lang.isNullLang())
        return lang;
    if (!ownLang_)
        ownLang_ = std::make_unique<RynCommon::RyLang>(object_.fontInputs(false, true)->lang);
    return *ownLang_;
}

RynFont::RyFont* FontChooser::select(const RynCommon::RyScript& script,
    const RynCommon::RyLang& lang, int32_t c, int32_t fallbackLevel) const
{
    // Passes the same inputs as FObject::selectFont, but from the copy taken at construction, so
    // the answer fits the values the object had then.
    const FontRequest& r = request_;
    if (!r.manager)
        return nullptr;
    return r.manager->selectFontEx(r.families, r.writingMode, effectiveScript(script),
        effectiveLang(lang), c, fallbackLevel, r.weight, r.style, r.stretch, KwName(KN_none));
}

FontChoiceMemo::FontChoiceMemo() = default;

FontChoiceMemo::~FontChoiceMemo() = default;

bool FontChoiceMemo::Entry::matches(const FontChooser& chooser, const RynCommon::RyScript& useScript,
    const RynCommon::RyLang& useLang) const
{
    // The keyed test must come first: script and lang are null until bind has filled the entry.
    return keyed && script->getCode() == useScript.getCode() && *lang == useLang
        && request == chooser.request_;
}

void FontChoiceMemo::bind(const FontChooser& chooser, const RynCommon::RyScript& script,
    const RynCommon::RyLang& lang)
{
    // Only the address is kept, so the chooser must stay alive for as long as select(c) is called
    // after this. Binding again is needed whenever the chooser, script or language changes.
    chooser_ = &chooser;
    // An entry from an earlier bind may still be current here; select checks the manager first and
    // does not use it.
    if (!chooser.request_.manager)
        return;
    const RynCommon::RyScript& useScript = chooser.effectiveScript(script);
    const RynCommon::RyLang& useLang = chooser.effectiveLang(lang);
    // Consecutive runs with the same font request end here, without a search through the entries.
    if (current_ && current_->matches(chooser, useScript, useLang))
        return;
    for (Entry& e : entries_) {
        if (e.matches(chooser, useScript, useLang)) {
            current_ = &e;
            return;
        }
    }
    // Entries are reused in turn, whichever was used last. The slots must be emptied along with
    // the new key, or characters would get fonts chosen for the old request. The script and
    // language are copied because they may refer to the caller's arguments.
    Entry& e = entries_[nextEntry_++ % entries_.size()];
    e.keyed = true;
    e.request = chooser.request_;
    e.script = std::make_unique<RynCommon::RyScript>(useScript);
    e.lang = std::make_unique<RynCommon::RyLang>(useLang);
    e.slots.fill(Slot());
    current_ = &e;
}

RynFont::RyFont* FontChoiceMemo::select(int32_t c)
{
    if (!chooser_ || !chooser_->request_.manager || !current_)
        return nullptr;
    // Each character has one possible slot, given by its low bits, so the number of slots must be
    // a power of two. With 256 slots, for example, U+0041 and U+0141 would share a slot and push
    // each other out.
    Slot& slot = current_->slots[static_cast<size_t>(c) & (current_->slots.size() - 1)];
    // A slot is recognized by its character alone, so a null font is remembered as well and not
    // searched for again. Fonts are chosen here at fallback level 0 only; other levels have to go
    // through the chooser.
    if (slot.c != c)
        slot = Slot{ c, chooser_->select(*current_->script, *current_->lang, c, 0) };
    return slot.font;
}

// A number is the ratio itself; a font name gives that font's x-height
// ratio; anything else none.
float FObject::getFontSizeAdjust() const
{
    const KwValue v = getComputedProperty(FPName(KN_font_size_adjust));
    if (v.isNumeric())
        return static_cast<float>(v.getRealValue());
    // A keyword is a name, not a string, and gives 0 here.
    if (!v.isString())
        return 0;
    RynFont::RyFontManager* fm = fontManagerOf(this);
    if (!fm)
        return 0;
    // The font name comes from the document and need not exist. A KwError from the font manager
    // counts as no adjustment and does not end the formatting.
    try {
        RynFont::RyFont* font = fm->createFont(KwName(v.getStringValue()), 400,
            KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), KwValue(KN_normal));
        return font ? font->getXHeight() : 0;
    } catch (const KwError&) {
        return 0;
    }
}

// --- White space -----------------------------------------------------------------

WhiteSpaceTraits FObject::getWhiteSpaceTraits() const
{
    // Kept while the object is being formatted (see FOHotValues): line
    // building asks for every line and every break.
    uint32_t epoch = 0;
    bool keep = false;
    if (const std::shared_ptr<const WhiteSpaceTraits> kept
        = keptRecord(computedLock_, hot_, propertyEpoch_, &FOHotValues::whiteSpace, epoch, keep))
        return *kept;
    // The lock is not held while the properties are read. If a value changes in between, the epoch
    // no longer matches and the record is not stored.
    const WhiteSpaceTraits t = readWhiteSpaceTraits();
    if (keep) {
        storeRecord(computedLock_, hot_, propertyEpoch_, &FOHotValues::whiteSpace, epoch,
            std::make_shared<const WhiteSpaceTraits>(t));
    }
    return t;
}

WhiteSpaceTraits FObject::readWhiteSpaceTraits() const
{
    // All five traits come from one object: the nearest one, starting with this, that carries the
    // WHITE_SPACE flag. If none does, the outermost formatting object of the chain is used.
    // Reading the traits from different objects could mix settings that do not belong together.
    const FObject* source = nullptr;
    for (KwNode* n = const_cast<FObject*>(this); n && n->isFO(); n = n->getParentNode()) {
        if (n->getFlag(FOFlag::WHITE_SPACE)) {
            source = static_cast<FObject*>(n);
            break;
        }
        source = static_cast<FObject*>(n);
    }
    WhiteSpaceTraits t;
    if (!source)
        return t;
    t.usageContextOfSuppressAtLineBreak
        = KwName(source->getComputedProperty(FPName(KN_usage_context_of_suppress_at_line_break))
                     .getNameValue());
    // Any value other than the keyword wrap means no wrapping. The collapse trait below is
    // likewise compared with the name true, not read as a boolean.
    t.wrap = source->getComputedProperty(FPName(KN_wrap_option)).getNameValue() == KN_wrap;
    t.whiteSpaceCollapse
        = source->getComputedProperty(FPName(KN_white_space_collapse)).getNameValue() == KN_true;
    t.whiteSpaceTreatment
        = KwName(source->getComputedProperty(FPName(KN_white_space_treatment)).getNameValue());
    t.linefeedTreatment
        = KwName(source->getComputedProperty(FPName(KN_linefeed_treatment)).getNameValue());
    return t;
}

bool FObject::isSuppressedAtLineBreak(UChar32 c) const
{
    static const KwName suppress("suppress");
    static const KwName ignore("ignore");
    // Objects other than fo:character keep auto here, and auto suppresses the plain space U+0020
    // only; U+3000, for instance, stays. On fo:character the value suppress applies to whatever
    // character is asked about.
    KwName value(KN_auto);
    if (getFOName() == KwName(KN_character))
        value = KwName(getComputedProperty(FPName(KN_suppress_at_line_break)).getNameValue());
    // The context value ignore wins over the object's own setting, so it is tested before the
    // answer is formed.
    if (getWhiteSpaceTraits().usageContextOfSuppressAtLineBreak == ignore)
        return false;
    return value == suppress || (value == KwName(KN_auto) && c == 0x20);
}

// --- Flag words ----------------------------------------------------------------

int32_t FObject::getHangingPunctuation() const
{
    using namespace TextFlag;
    const KwValue v = getComputedProperty(FPName(KN_hanging_punctuation));
    if (isKeywordValue(v, KN_none))
        return 0;
    const std::vector<UnicodeString> t = tokens(computedValueText(v));
    // The word both is understood only when it stands alone.
    if (t.size() == 1 && is(t[0], u"both"))
        return HANG_END | HANG_START;
    int32_t flags = 0;
    // HANG_END and HANG_END_AUTO exclude each other and the later word wins: "end allow-end"
    // leaves HANG_END_AUTO. The other words just add their flag.
    for (const UnicodeString& k : t) {
        if (is(k, u"first"))
            flags |= HANG_FIRST;
        else if (is(k, u"last"))
            flags |= HANG_LAST;
        else if (is(k, u"start"))
            flags |= HANG_START;
        else if (is(k, u"end") || is(k, u"force-end"))
            flags = (flags | HANG_END) & ~HANG_END_AUTO;
        else if (is(k, u"end-auto") || is(k, u"allow-end"))
            flags = (flags | HANG_END_AUTO) & ~HANG_END;
    }
    return flags;
}

int32_t FObject::getPunctuationTrim(UnicodeString* unknown) const
{
    using namespace TextFlag;
    // This return comes before unknown is cleared, so for a set language other than Japanese the
    // caller's text stays as it was.
    if (isOtherThanJapanese(this))
        return 0;
    if (unknown)
        unknown->remove();
    const KwValue v = getComputedProperty(FPName(KN_punctuation_trim));
    if (isKeywordValue(v, KN_none))
        return 0;
    UnicodeString text = computedValueText(v);
    // The setting is turned into words and goes through the same parsing as a written value. With
    // the setting on, auto means the same as "start end adjacent".
    if (is(text, u"auto")) {
        RySettings* s = settingsOf(this);
        text = s && s->getPunctuationTrimJ() ? UnicodeString(u"start end adjacent")
                                             : UnicodeString(u"none");
    }
    const std::vector<UnicodeString> t = tokens(text);
    if (t.size() == 1 && is(t[0], u"both"))
        return TRIM_START | TRIM_END;
    int32_t flags = 0;
    // The three kinds of end trimming exclude each other, and the last word wins: "end
    // end-except-fullstop" leaves only TRIM_END_EXCEPT_FULLSTOP. The start and adjacent words only
    // add to the flags.
    for (const UnicodeString& k : t) {
        if (is(k, u"start"))
            flags |= TRIM_START;
        else if (is(k, u"start-except-first"))
            flags |= TRIM_START_EXCEPT_FIRST;
        else if (is(k, u"end"))
            flags = (flags | TRIM_END) & ~(TRIM_END_AUTO | TRIM_END_EXCEPT_FULLSTOP);
        else if (is(k, u"both"))
            flags = (flags | TRIM_START | TRIM_END) & ~(TRIM_END_AUTO | TRIM_END_EXCEPT_FULLSTOP);
        else if (is(k, u"end-auto") || is(k, u"allow-end"))
            flags = (flags | TRIM_END_AUTO) & ~(TRIM_END | TRIM_END_EXCEPT_FULLSTOP);
        else if (is(k, u"end-except-fullstop"))
            flags = (flags | TRIM_END_EXCEPT_FULLSTOP) & ~(TRIM_END | TRIM_END_AUTO);
        else if (is(k, u"adjacent"))
            flags |= TRIM_ADJACENT;
        else if (is(k, u"all"))
            flags |= TRIM_ALL;
        else if (is(k, u"auto") || is(k, u"none"))
            continue;
        else {
            // One unknown word decides the whole result. For "start foo" the answer is TRIM_ALL,
            // and unknown receives the full value "start foo", not just the word.
            if (unknown)
                *unknown = computedValueText(v);
            return TRIM_ALL;
        }
    }
    // The word all overrides its neighbours: "start all" gives the same result as "all".
    return (flags & TRIM_ALL) ? TRIM_ALL : flags;
}

int32_t FObject::getTextAutospace() const
{
    const KwValue v = getComputedProperty(FPName(KN_text_autospace));
    const UnicodeString text = computedValueText(v);
    if (text == UnicodeString(u"auto")) {
        warnUnspecifiedProperty(FPName(KN_text_autospace));
        RySettings* s = settingsOf(this);
        // The 3 stands for ideograph-numeric and ideograph-alpha together, the bits 1 and 2 of the
        // words below.
        return s && s->getTextAutospaceJ() ? 3 : 0;
    }
    int32_t flags = 0;
    // Bits add up in any order: "ideograph-numeric ideograph-space" gives 1 + 128 = 129. Words not
    // listed, such as none, add nothing, so none alone gives 0.
    for (const UnicodeString& k : tokens(text)) {
        if (is(k, u"ideograph-numeric"))
            flags |= 1;
        else if (is(k, u"ideograph-alpha"))
            flags |= 2;
        else if (is(k, u"ideograph-parenthesis"))
            flags |= 4;
        else if (is(k, u"ideograph-punctuation"))
            flags |= 8;
        else if (is(k, u"ideograph-space"))
            flags |= 128;
    }
    return flags;
}

int32_t FObject::getKerningMode() const
{
    using namespace TextFlag;
    const UnicodeString text = computedValueText(getComputedProperty(FPName(KN_kwr_kerning_mode)));
    if (text == UnicodeString(u"auto")) {
        warnUnspecifiedProperty(FPName(KN_kwr_kerning_mode));
        RySettings* s = settingsOf(this);
        int32_t flags = 0;
        // With auto, contextual kerning follows the punctuation trim setting and has no setting of
        // its own here; pair kerning is decided separately.
        if (s && s->getPunctuationTrimJ())
            flags |= KERN_CONTEXTUAL;
        if (s && s->getPairKerning())
            flags |= KERN_PAIR;
        return flags;
    }
    int32_t flags = 0;
    for (const UnicodeString& k : tokens(text)) {
        if (is(k, u"pair"))
            flags |= KERN_PAIR;
        else if (is(k, u"contextual"))
            flags |= KERN_CONTEXTUAL;
    }
    return flags;
}

int32_t FObject::getLigatureMode() const
{
    using namespace TextFlag;
    const KwValue v = getComputedProperty(FPName(KN_kwr_ligature));
    // The keyword is recognized without building its text. A value that arrives as the string
    // "auto" is caught by the second test below.
    const bool automatic = isKeywordValue(v, KN_auto);
    const UnicodeString text = automatic ? UnicodeString() : computedValueText(v);
    if (automatic || text == UnicodeString(u"auto")) {
        warnUnspecifiedProperty(FPName(KN_kwr_ligature));
        RySettings* s = settingsOf(this);
        return s && s->getLatinLigature() ? LIGATURE_LATIN : 0;
    }
    const std::vector<UnicodeString> t = tokens(text);
    // Like both for hanging punctuation, all counts only as the single word of the value.
    if (t.size() == 1 && is(t[0], u"all"))
        return LIGATURE_LATIN | LIGATURE_KANA;
    int32_t flags = 0;
    for (const UnicodeString& k : t) {
        if (is(k, u"latin"))
            flags |= LIGATURE_LATIN;
        else if (is(k, u"kana"))
            flags |= LIGATURE_KANA;
    }
    return flags;
}

int32_t FObject::getTextJustify() const
{
    const KwValue v = getComputedProperty(FPName(KN_text_justify));
    const bool automatic = isKeywordValue(v, KN_auto);
    const UnicodeString text = automatic ? UnicodeString() : computedValueText(v);
    int32_t flags = 0;
    if (automatic || text == UnicodeString(u"auto")) {
        // 96 is ideograph (32) plus inter-word (64). From text justify mode 5 on, and with auto
        // punctuation justify off, the punctuation trim setting replaces this with 3 or 0, so
        // neither of those two bits remains.
        flags = 96;
        RySettings* s = settingsOf(this);
        if (s && s->getTextJustifyMode() >= 5 && getPunctuationJustifyMask() == 0)
            flags = s->getPunctuationTrimJ() ? 3 : 0;
    } else {
        // The three punctuation words share bit 1 and differ in bits 2 and 4. Naming both
        // exceptions gives 3 | 5 = 7.
        for (const UnicodeString& k : tokens(text)) {
            if (is(k, u"punctuation"))
                flags |= 1;
            else if (is(k, u"punctuation-except-fullstop"))
                flags |= 3;
            else if (is(k, u"punctuation-except-middledot"))
                flags |= 5;
            else if (is(k, u"kana"))
                flags |= 16;
            else if (is(k, u"ideograph"))
                flags |= 32;
            else if (is(k, u"inter-word"))
                flags |= 64;
        }
    }
    // Clears the punctuation bits 1, 2 and 4 for other languages and leaves the rest: 3 becomes 0,
    // while 96 stays 96.
    if (isOtherThanJapanese(this))
        flags &= ~7;
    return flags;
}

uint32_t FObject::getJapaneseGlyphVariant() const
{
    const KwValue v = getComputedProperty(FPName(KN_kwr_japanese_glyph_variant));
    // The common values are answered without building their text. Words other than the four below
    // give 0 as well, which means no feature.
    if (isKeywordValue(v, KN_auto) || isKeywordValue(v, KN_none))
        return 0;
    const UnicodeString t = computedValueText(v);
    if (is(t, u"jp78"))
        return tag("jp78");
    if (is(t, u"jp83"))
        return tag("jp83");
    if (is(t, u"jp90"))
        return tag("jp90");
    if (is(t, u"jp04"))
        return tag("jp04");
    return 0;
}

// Gives the feature tag and its index, or 0 and 0 for no feature. A bare number selects from aalt:
// "3" gives aalt with 3, and "0" gives none. "nalt 2" gives nalt with 2, "nalt" alone gives 1, and
// an unknown name gives none even with a number after it.
std::pair<uint32_t, int32_t> FObject::getAlternateGlyphFeature() const
{
    const std::vector<UnicodeString> t
        = tokens(computedValueText(getComputedProperty(FPName(KN_kwr_alternate_glyph))));
    if (t.empty())
        return { 0, 0 };
    int32_t n = 0;
    if (isNumber(t[0], &n))
        return n < 1 ? std::pair<uint32_t, int32_t>(0, 0)
                     : std::pair<uint32_t, int32_t>(tag("aalt"), n);
    int32_t index = 1;
    if (t.size() > 1 && !isNumber(t[1], &index))
        index = 1;
    static constexpr std::pair<const char16_t*, uint32_t> tags[] = {
        { u"aalt", tag("aalt") },
        { u"nalt", tag("nalt") },
        { u"lnum", tag("lnum") },
        { u"onum", tag("onum") },
        { u"tnum", tag("tnum") },
        { u"pnum", tag("pnum") },
    };
    for (const auto& [name, value] : tags)
        if (isWord(t[0], name))
            return { value, index };
    return { 0, 0 };
}

namespace {

// The font-variant keywords that become glyph features.
constexpr KwNameEnum kFontVariantKeywords[] = { KN_normal, KN_small_caps, KN_all_small_caps,
    KN_petite_caps, KN_all_petite_caps, KN_titling_caps, KN_unicase, KN_lining_nums,
    KN_oldstyle_nums, KN_proportional_nums, KN_tabular_nums, KN_diagonal_fractions,
    KN_stacked_fractions, KN_slashed_zero, KN_contextual, KN_no_contextual, KN_historical_forms,
    KN_stylistic, KN_styleset, KN_character_variant, KN_swash, KN_ornaments, KN_annotation,
    KN_ruby, KN_hojo_kanji, KN_jis78, KN_jis83, KN_jis90, KN_jis04, KN_nlckanji, KN_simplified,
    KN_traditional, KN_full_width, KN_proportional_width };

// The value split into words, with each parenthesis a token of its own.
std::vector<UnicodeString> featureTokens(const UnicodeString& text)
{
    // "styleset(3)" becomes the four words styleset, (, 3 and ), the same as when it is written
    // with spaces. The caller can then look for the argument by position.
    std::vector<UnicodeString> out;
    for (const UnicodeString& word : tokens(text)) {
        int32_t start = 0;
        for (int32_t i = 0; i < word.length(); ++i) {
            const char16_t c = word.charAt(i);
            if (c != u'(' && c != u')')
                continue;
            if (i > start)
                out.emplace_back(word, start, i - start);
            out.emplace_back(word, i, 1);
            start = i + 1;
        }
        if (start < word.length())
            out.emplace_back(word, start, word.length() - start);
    }
    return out;
}

} // namespace

void FObject::getFontVariantFeatures(RynText::RyText::FontVariants& features) const
{
    const KwValue v = getComputedProperty(FPName(KN_font_variant));
    if (v.isName()) {
        // A single keyword is its own only word, without an argument.
        const KwName name(v.getNameValue());
        for (KwNameEnum k : kFontVariantKeywords) {
            if (name == KwName(k)) {
                features.setValue(name, 0);
                return;
            }
        }
    }
    const std::vector<UnicodeString> t = featureTokens(computedValueText(v));
    for (size_t i = 0; i < t.size(); ++i) {
        const KwName name = KwNameTable::findSharedNameEnum(t[i]);
        bool keyword = false;
        for (KwNameEnum k : kFontVariantKeywords)
            keyword = keyword || name == KwName(k);
        // Words that are no known keyword are skipped one at a time, so a stray word does not hide
        // the keywords after it.
        if (!keyword)
            continue;
        int32_t argument = 0;
        // For "swash(2) ruby", i moves from swash to the parenthesis, then to 2, and stops at the
        // closing one, so the outer loop goes on with ruby. Only a number right after the opening
        // parenthesis counts; anything else leaves the argument 0. Without a closing parenthesis
        // the remaining words are passed over.
        if (i + 1 < t.size() && is(t[i + 1], u"(")) {
            i += 1;
            if (i + 1 < t.size() && isNumber(t[i + 1], &argument))
                ++i;
            while (i + 1 < t.size() && !is(t[i], u")"))
                ++i;
        } else if (i + 1 < t.size() && isNumber(t[i + 1], &argument)) {
            ++i;
        }
        features.setValue(name, argument);
    }
}

// --- Text transformations ---------------------------------------------------------

namespace {

// Every run of ASCII digits in t becomes kanji numerals. A run is read as
// one number: a decimal point or a comma separates two numbers. Digit by
// digit (simple) conversion keeps the leading zeros of a run and converts
// a run of any length in pieces; the other conversions leave a run too long
// for a 64-bit number unchanged.
void convertDigitRuns(UnicodeString& t, KwName conversion, KwName digits,
                      const UnicodeString& units, const UnicodeString& extra)
{
    // Eighteen digits reach at most 10^18 - 1, which fits into int64_t; not every number of 19
    // digits does.
    constexpr int32_t kMaxDigits = 18;
    const bool simple = conversion.toString() != UnicodeString(u"grouping")
        && conversion.toString() != UnicodeString(u"readable");
    UnicodeString out;
    // The end of the part of t already written to out. Text between copied and i is still to be
    // taken over unchanged.
    int32_t copied = 0;
    for (int32_t i = 0; i < t.length();) {
        if (t.charAt(i) < u'0' || t.charAt(i) > u'9') {
            ++i;
            continue;
        }
        int32_t end = i;
        while (end < t.length() && t.charAt(end) >= u'0' && t.charAt(end) <= u'9')
            ++end;
        if (!simple && end - i > kMaxDigits) {
            // The run is passed without moving copied, so it goes out unchanged with the next
            // stretch of plain text.
            i = end;
            continue;
        }
        out.append(t, copied, i - copied);
        // A run of 20 digits is converted as 18 and then 2. Leading zeros are handled in each
        // piece, so zeros at the start of the second piece are not lost.
        for (int32_t piece = i; piece < end; piece += kMaxDigits) {
            const int32_t pieceEnd = std::min(end, piece + kMaxDigits);
            int64_t value = 0;
            int32_t first = piece;
            for (int32_t k = piece; k < pieceEnd; ++k)
                value = value * 10 + (t.charAt(k) - u'0');
            // For "007" two zeros are written here and the number 7 follows below. The last digit
            // is left out of the loop, so "00" gives one zero here and the second from converting
            // the value 0.
            if (simple && first + 1 < pieceEnd && t.charAt(first) == u'0') {
                // The zeros the number does not show.
                const UnicodeString zero
                    = KwUtil::convertKansuji(0, conversion, digits, units, extra);
                for (; first + 1 < pieceEnd && t.charAt(first) == u'0'; ++first)
                    out.append(zero);
            }
            out.append(KwUtil::convertKansuji(value, conversion, digits, units, extra));
        }
        copied = i = end;
    }
    // A converted run leaves copied at its end, which is above 0, so 0 means nothing changed and t
    // can stay as it is.
    if (copied == 0)
        return;
    out.append(t, copied, t.length() - copied);
    t = out;
}

} // namespace

// The steps build on each other's output: numerals, letter case, width, kana size, replacements,
// then quotation marks. Moving one changes the result. Numerals must precede the full-width step,
// since convertDigitRuns finds only ASCII digits.
void FObject::transformText(UnicodeString& t) const
{
    // An empty text counts as blank too, so the steps below always have a visible character to
    // work on.
    bool blank = true;
    for (int32_t i = 0; i < t.length() && blank; ++i)
        blank = u_isUWhiteSpace(t.charAt(i));
    if (blank)
        return;
    const RynCommon::RyLang lang = languageOf(this);
    std::string tagText;
    if (!lang.isNullLang())
        lang.toString().toUTF8String(tagText);
    UErrorCode status = U_ZERO_ERROR;
    // The locale matters for letter case: in Turkish, i becomes a dotted capital. A tag that ICU
    // cannot parse falls back to the root rules.
    icu::Locale locale = icu::Locale::forLanguageTag(tagText.c_str(), status);
    if (U_FAILURE(status))
        locale = icu::Locale::getRoot();

    // Numeral conversion. Counter styles named by other values wait for the
    // counter-style support of the style layer.
    const UnicodeString numerals
        = computedValueText(getComputedProperty(FPName(KN_kwr_number_transform)));
    if (is(numerals, u"kansuji")
        || (is(numerals, u"kansuji-if-vertical") && isVerticalMode(getWritingMode())))
        convertDigitRuns(t,
            KwName(computedValueText(getComputedProperty(FPName(KN_kwr_kansuji_style)))),
            KwName(computedValueText(getComputedProperty(FPName(KN_kwr_kansuji_letter)))),
            computedValueText(getComputedProperty(FPName(KN_kwr_kansuji_digits))),
            computedValueText(getComputedProperty(FPName(KN_kwr_kansuji_separator))));

    // The four letter case flags exclude each other, as do F and FV, and the later word wins:
    // "uppercase lowercase" gives lowercase. K combines with the others, and so do case and width:
    // "capitalize full-width" is 4 + 16 = 20.
    enum : unsigned { U = 1, L = 2, C = 4, CL = 8, F = 16, FV = 32, K = 64 };
    unsigned mode = 0;
    for (const UnicodeString& k :
        tokens(computedValueText(getComputedProperty(FPName(KN_text_transform))))) {
        if (is(k, u"uppercase"))
            mode = (mode | U) & ~(L | C | CL);
        else if (is(k, u"lowercase"))
            mode = (mode | L) & ~(U | C | CL);
        else if (is(k, u"capitalize"))
            mode = (mode | C) & ~(U | L | CL);
        else if (is(k, u"capitalize-lowercase"))
            mode = (mode | CL) & ~(U | L | C);
        else if (is(k, u"fullwidth") || is(k, u"full-width"))
            mode = (mode | F) & ~FV;
        else if (is(k, u"fullwidth-if-vertical"))
            mode = (mode | FV) & ~F;
        else if (is(k, u"fullsize-kana") || is(k, u"full-size-kana"))
            mode |= K;
    }
    if (mode & U)
        t.toUpper(locale);
    if (mode & L)
        t.toLower(locale);
    if (mode & (C | CL)) {
        // A text that continues a word from the previous area takes that
        // word's last character along, so it gets no capital in its middle.
        int32_t prefix = 0;
        FContext* ctx = isText() ? getFContext() : nullptr;
        const UnicodeString before = trailingLineText(ctx);
        // If the line so far ends in "hel" and this text is "lo world", the joined text "llo
        // world" becomes "Llo World". Removing the one-unit prefix leaves "lo World". Without the
        // joined letter the result would be "Lo World".
        if (!before.isEmpty()) {
            const UChar32 last = before.char32At(before.length() - 1);
            if (!u_isUWhiteSpace(last)) {
                UnicodeString joined(last);
                prefix = joined.length();
                joined += t;
                t = joined;
            }
        }
        // With capitalize the other letters stay as written, so "iPHONE" becomes "IPHONE";
        // capitalize-lowercase gives "Iphone". The null iterator lets ICU use its own for the
        // locale.
        t.toTitle(nullptr, locale, (mode & C) ? U_TITLECASE_NO_LOWERCASE : 0);
        t.remove(0, prefix);
    }
    if ((mode & FV) && isVerticalMode(getWritingMode()))
        mode |= F;
    if (mode & F)
        KwChar::toZenkaku(t);
    if (mode & K)
        KwChar::toFullsizeKana(t);

    const std::vector<UnicodeString> r
        = tokens(computedValueText(getComputedProperty(FPName(KN_kwr_text_replace))));
    // Words are taken in pairs, search then replacement, and a last word without a partner is
    // ignored. Pairs run in order on the same text, so "a b b c" turns a into c. The search sees
    // the text after the case and width steps, so it must match that form.
    if (!(r.size() == 1 && is(r[0], u"none")))
        for (size_t i = 0; i + 1 < r.size(); i += 2)
            t.findAndReplace(r[i], r[i + 1]);

    RySettings* settings = settingsOf(this);
    // Applies to Japanese and to text without a language. It runs after the replacements, so
    // quotation marks inserted by them are converted as well.
    if (settings && settings->getConvertDoublePrimeQuatation()
        && (lang.isNullLang() || lang.getLanguage() == UnicodeString(u"ja"))) {
        // Vertical text gets U+301D and U+301F for the curly double quotes U+201C and U+201D;
        // other text gets the reverse, so marks written for one direction suit the other.
        if (isVerticalMode(getWritingMode())) {
            t.findAndReplace(UnicodeString(char16_t(0x201C)), UnicodeString(char16_t(0x301D)));
            t.findAndReplace(UnicodeString(char16_t(0x201D)), UnicodeString(char16_t(0x301F)));
        } else {
            t.findAndReplace(UnicodeString(char16_t(0x301D)), UnicodeString(char16_t(0x201C)));
            t.findAndReplace(UnicodeString(char16_t(0x301F)), UnicodeString(char16_t(0x201D)));
        }
    }
}

} // namespace RynEngine
