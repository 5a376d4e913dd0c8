/*
 * Turns stored options into values that can be used directly, replacing unset or out-of-range ones
 * with fixed defaults. Punctuation spacing starts with a lookup by language and character in
 * findSpace(), whose result getEUSpace() converts to a length with the area's font size and, for
 * some values, its font. Line break iterators come from a cache on the root settings: a thread
 * looks in its own small memo first, then takes the cache's lock. The watermark family, weight and
 * style options count only while a watermark text is set.
 */
#include <RynEngine/Settings/RySettings.h>

#include "BreakIteratorFailure.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Settings/FormatterSettings.h>

#include <RynFont/RyFont.h>

#include <unicode/brkiter.h>
#include <unicode/uscript.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// Values the settings work out from their options for layout and the
// renderers: punctuation spaces, line break iterators, barcode and
// watermark defaults.

namespace RynEngine {

// ICU break iterators keep their text and position, so one iterator must
// never be used by two threads at once. The root keeps one prototype per
// locale, made once under the lock, and gives every thread its own clone of
// it, also made once; a thread finds its clones again without the lock.
struct RySettings::BreakIteratorCache {
    std::mutex lock;
    // Never reused, so that a thread's memo of a destroyed cache cannot be
    // taken for a newer one at the same address.
    const uint64_t id = nextId.fetch_add(1, std::memory_order_relaxed);
    std::map<std::string, std::unique_ptr<icu::BreakIterator>> prototypes;
    // The unique_ptr keeps a clone at one address while the map grows, so the raw pointers handed
    // out and memoed stay good as long as the cache lives.
    std::map<std::pair<std::thread::id, std::string>, std::unique_ptr<icu::BreakIterator>> clones;
    static inline std::atomic<uint64_t> nextId{1};
};

std::shared_ptr<RySettings::BreakIteratorCache> RySettings::makeBreakIteratorCache()
{
    return std::make_shared<BreakIteratorCache>();
}

namespace {

// The clones this thread was given lately, by cache and locale.
struct ThreadIterator {
    // Zero marks an unused slot: cache ids start at 1, so it matches no cache.
    uint64_t cache = 0;
    bool thai = false;
    icu::BreakIterator* iterator = nullptr;
};
// When the slots are full the oldest is overwritten: the ninth entry goes to 8 % 8 = 0. A clone
// pushed out is still in the cache's map and costs a locked lookup to find again.
constexpr size_t kThreadIterators = 8;
thread_local ThreadIterator threadIterators[kThreadIterators];
thread_local size_t nextThreadIterator = 0;

} // namespace

// The cache owns the returned iterator, so the caller must not delete it or pass it to another
// thread. Calls from one thread for the same locale return the same object, so text set on it by
// one user is replaced by the next. Scripts other than Thai share the "en" iterator.
icu::BreakIterator* RySettings::getBreakIterator(const RyScript& script)
{
    RySettings* holder = root();
    const bool thai = script.getCode() == USCRIPT_THAI;
    const char* locale = thai ? "th" : "en";
    BreakIteratorCache& cache = *holder->breakIterators_;
    for (const ThreadIterator& t : threadIterators)
        if (t.cache == cache.id && t.thai == thai)
            return t.iterator;

    // Held until the return, because the maps and the cloning of a shared prototype must not be
    // touched by two threads at once.
    std::lock_guard<std::mutex> guard(cache.lock);
    std::unique_ptr<icu::BreakIterator>& own =
        cache.clones[std::make_pair(std::this_thread::get_id(), std::string(locale))];
    if (!own) {
        // A failure is thrown and never cached, so a later call tries again.
        std::unique_ptr<icu::BreakIterator>& prototype = cache.prototypes[locale];
        if (!prototype) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> made(
                icu::BreakIterator::createLineInstance(icu::Locale(locale), status));
            if (U_FAILURE(status) || !made)
                throwBreakIteratorFailure("line", locale,
                                          U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
            prototype = std::move(made);
        }
        std::unique_ptr<icu::BreakIterator> copy(prototype->clone());
        if (!copy)
            throwBreakIteratorFailure("line", locale, U_MEMORY_ALLOCATION_ERROR);
        own = std::move(copy);
    }
    // Memoed only once own is filled, so an entry that matches a cache never holds null.
    threadIterators[nextThreadIterator++ % kThreadIterators] =
        ThreadIterator{cache.id, thai, own.get()};
    return own.get();
}

bool RySettings::isWindowsFontAPI(const RyScript& script) const
{
    (void)script;
    return false;
}

UnicodeString RySettings::getBarcodeTextFont() const
{
    const UnicodeString& font = fs().barcodeTextFont_;
    return font.isEmpty() ? UnicodeString(u"OCRB,monospace") : font;
}

int RySettings::getAbbreviationCharacterCount() const
{
    const int count = fs().abbreviationCharacterCount_;
    return count > 0 ? count : 3;
}

bool RySettings::hasWaterMarkText() const
{
    return !fs().userWatermarkText_.isEmpty();
}

UnicodeString RySettings::getWaterMarkText() const
{
    return fs().userWatermarkText_;
}

UnicodeString RySettings::getWaterMarkFontFamily() const
{
    const FormatterSettings& s = fs();
    if (!s.userWatermarkText_.isEmpty() && !s.userWatermarkFontFamily_.isEmpty())
        return s.userWatermarkFontFamily_;
    return UnicodeString(u"sans-serif");
}

int RySettings::getWaterMarkFontWeight() const
{
    const FormatterSettings& s = fs();
    if (s.userWatermarkText_.isEmpty())
        return 700;
    const KwValue& weight = s.userWatermarkFontWeight_;
    if (weight.isNumeric()) {
        const float w = weight.getRealValue(KW_UNIT_NUMBER);
        return w >= 100 && w <= 900 ? int(w) : 400;
    }
    if (weight.isName() || weight.isString())
        return weight.getStringValue() == u"bold" ? 700 : 400;
    return 400;
}

KwName RySettings::getWaterMarkFontStyle() const
{
    const FormatterSettings& s = fs();
    if (!s.userWatermarkText_.isEmpty() && !s.userWatermarkFontStyle_.isEmpty())
        return s.userWatermarkFontStyle_;
    return KwName(KN_normal);
}

// Does not depend on the watermark text. 0.3 and 1 pass as they are; 1.5, a negative number or a
// word gives 0.
float RySettings::getWaterMarkOpacity() const
{
    const KwValue& opacity = fs().userWatermarkOpacity_;
    if (!opacity.isNumeric())
        return 0;
    const float o = opacity.getRealValue(KW_UNIT_NUMBER);
    return o > 0 && o <= 1 ? o : 0;
}

namespace {

using Member = std::map<char16_t, KwValue> Ry_EUPunctuationSpaces::*;

// The value of a punctuation-space rule, null when the language or the
// character has none.
using SpaceRecords = std::map<RyLang, Ry_EUPunctuationSpaces, RyLangLess>;

// The member pointer picks one of the record's rule maps, so the same lookup serves the four
// public spacing methods. A miss at either level gives an empty KwValue.
KwValue findSpace(const SpaceRecords& records, const RyLang& lang, Member member, char16_t c)
{
    const auto record = records.find(lang);
    if (record == records.end())
        return KwValue();
    const std::map<char16_t, KwValue>& rules = record->second.*member;
    const auto rule = rules.find(c);
    return rule == rules.end() ? KwValue() : rule->second;
}

// The width of a one-character text in the area's font.
KwLength textWidth(const Area* area, const char16_t* text)
{
    RynFont::RyFont* font = area ? area->getFont(false) : nullptr;
    if (!font)
        return KwLength(0);
    return font->getTextWidth1(area->getFontSize(), UnicodeString(text), 0, -1, nullptr);
}

} // namespace

KwLength RySettings::getSpaceBeforePunctuation(const RyLang& lang, char16_t c,
                                               const Area* textArea) const
{
    return getEUSpace(findSpace(fs().euSpaces_, lang, &Ry_EUPunctuationSpaces::before, c), textArea);
}

KwLength RySettings::getSpaceAfterPunctuation(const RyLang& lang, char16_t c,
                                              const Area* textArea) const
{
    return getEUSpace(findSpace(fs().euSpaces_, lang, &Ry_EUPunctuationSpaces::after, c), textArea);
}

// Rules are keyed by c alone; the digit is not passed, so the caller must have checked that one
// stands there.
KwLength RySettings::getSpaceBetweenPunctuationAndDigit(const RyLang& lang, char16_t c,
                                                        const Area* textArea) const
{
    return getEUSpace(findSpace(fs().euSpaces_, lang, &Ry_EUPunctuationSpaces::punctuationDigit, c),
                      textArea);
}

KwLength RySettings::getSpaceBetweenDigitAndPunctuation(const RyLang& lang, char16_t c,
                                                        const Area* textArea) const
{
    return getEUSpace(findSpace(fs().euSpaces_, lang, &Ry_EUPunctuationSpaces::digitPunctuation, c),
                      textArea);
}

// The result is never auto or negative. The known keywords, plain numbers, percentages, em and ex
// depend on the area, so they give 0 without one; a plain 0.25 at 12 points gives 3 points.
KwLength RySettings::getEUSpace(const KwValue& value, const Area* textArea) const
{
    const KwLength size = textArea ? textArea->getFontSize() : KwLength(0);
    // This start value stands for absolute units and for words not recognised below.
    KwLength result = value.getLengthValue();
    if (value.isName() || (!value.isNumeric() && value.isString())) {
        const UnicodeString keyword = value.getStringValue();
        if (keyword == u"figure-space")
            result = textWidth(textArea, u"0");
        else if (keyword == u"punctuation-space")
            result = textWidth(textArea, u".");
        else if (keyword == u"thin-space")
            result = KwLength::fromPoints(size.getValue() * getThinSpaceWidth());
        else if (keyword == u"hair-space")
            result = KwLength::fromPoints(size.getValue() * getHairSpaceWidth());
    } else if (value.isNumeric()) {
        switch (value.getUnitType()) {
        case KW_UNIT_NONE:
        case KW_UNIT_NUMBER:
        case KW_UNIT_NUMBER2:
        case KW_UNIT_PERCENT:
            result = KwLength::fromPoints(size.getValue() * value.getRealValue(KW_UNIT_NUMBER));
            break;
        case KW_UNIT_EM:
            result = KwLength::fromPoints(size.getValue() * value.getRealValue(KW_UNIT_EM));
            break;
        case KW_UNIT_EX: {
            RynFont::RyFont* font = textArea ? textArea->getFont(false) : nullptr;
            float ratio = font ? font->getXHeight() : 0;
            // The negated test sends NaN as well as 0 to the fallback of 0.5. At 12 points, 1ex is
            // then 6 points; an x-height of 0.45 would give 5.4.
            if (!(ratio > 0))
                ratio = 0.5f;
            result = KwLength::fromPoints(size.getValue() * value.getRealValue(KW_UNIT_EX) * ratio);
            break;
        }
        default:
            break;
        }
    }
    if (result.isAuto() || result.getValue() < 0)
        return KwLength(0);
    return result;
}

} // namespace RynEngine
