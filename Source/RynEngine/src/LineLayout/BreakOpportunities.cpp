#include <RynEngine/LineLayout/BreakOpportunities.h>

#include "../Settings/BreakIteratorFailure.h"
#include "Utf16Units.h"

#include <RynCommon/RyChar.h>

#include <KwCommon/KwChar.h>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>

namespace RynEngine {

using KwCommonNS::KwChar;
using RynCommon::RyChar;

namespace {

// Letters, marks and digits: what keep-all holds together.
bool isWordCharacter(UChar32 c)
{
    constexpr uint32_t mask = U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK | U_GC_LM_MASK |
                              U_GC_LO_MASK | U_GC_MN_MASK | U_GC_ME_MASK | U_GC_MC_MASK |
                              U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK;
    return (U_GET_GC_MASK(c) & mask) != 0;
}

// Characters through which the iterator looks ahead for its decision at an
// earlier boundary.
bool extendsLookahead(UChar32 c)
{
    switch (KwChar::getLineBreak(c)) {
    case U_LB_SPACE:
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ:
    case U_LB_ZWSPACE:
    case U_LB_WORD_JOINER:
    case U_LB_GLUE:
        return true;
    default:
        return false;
    }
}

// Which test last set its text into a shared iterator, per thread: a test
// whose text was replaced by another's sets it again before asking.
struct IteratorOwner {
    const icu::BreakIterator* iterator = nullptr;
    const void* owner = nullptr;
};
thread_local IteratorOwner owners[4];
thread_local unsigned nextOwner = 0;

bool isOwner(const icu::BreakIterator* iterator, const void* owner)
{
    for (const IteratorOwner& o : owners)
        if (o.iterator == iterator)
            return o.owner == owner;
    return false;
}

void claim(const icu::BreakIterator* iterator, const void* owner)
{
    for (IteratorOwner& o : owners) {
        if (o.iterator == iterator) {
            o.owner = owner;
            return;
        }
    }
    owners[nextOwner++ % 4] = IteratorOwner{iterator, owner};
}

UChar32 pairBefore(const char16_t* units, int32_t f)
{
    UChar32 c;
    U16_PREV(units, 0, f, c);
    return c;
}

// The code point that ends just before f (0 < f <= length).
inline UChar32 codePointBefore(const UnicodeString& text, int32_t f)
{
    const char16_t* units = text.getBuffer();
    const char16_t u = units[f - 1];
    return U16_IS_SURROGATE(u) ? pairBefore(units, f) : u;
}

// Units handed to the iterator beyond the last boundary it decides, past
// any spaces and marks there.
constexpr int32_t kLookahead = 16;
// The smallest window.
constexpr int32_t kMinimumWindow = 64;

} // namespace

BreakOpportunityTest::BreakOpportunityTest(const UnicodeString& preceding,
                                           const UnicodeString& text,
                                           const UnicodeString& following,
                                           const BreakOpportunitySettings& settings,
                                           int32_t expectedEnd)
    : settings_(settings)
{
    UnicodeString before(preceding);
    // An object (U+FFFC) before a closing or non-starting character: a
    // letter of the text's script instead, so that no break opens there.
    if (before.length() == 1 && before.charAt(0) == 0xFFFC && !text.isEmpty()) {
        switch (KwChar::getLineBreak(text.char32At(0))) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_HYPHEN:
        case U_LB_NONSTARTER:
        case U_LB_QUOTATION:
            before = UnicodeString(settings.script.getA());
            break;
        default:
            break;
        }
    }
    precedingLength_ = before.length();
    textLength_ = text.length();
    // Without contexts the combined text shares the text's buffer (also
    // when the text is a view of a longer one: no copy of a long rest).
    if (before.isEmpty() && following.isEmpty()) {
        combined_.fastCopyFrom(text);
    } else {
        combined_.remove();
        combined_.append(before).append(text).append(following);
    }
    // The test text is made as far as the window reaches (prepare).
    if (!settings_.cjk)
        convention_ = &LineBreakQuoteTables::instance().conventionOf(settings_.lang);

    if (settings_.characterIterator) {
        UErrorCode status = U_ZERO_ERROR;
        characterIterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale("en"), status));
        if (U_FAILURE(status) || !characterIterator_)
            throwBreakIteratorFailure("character", "en", U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
        iterator_ = characterIterator_.get();
    } else {
        iterator_ = settings_.lineIterator;
        if (!iterator_)
            throwBreakIteratorFailure("line", settings_.lang.getLocale().getName(),
                                      U_ILLEGAL_ARGUMENT_ERROR);
    }
    widenTo(std::max(expectedEnd < 0 ? combined_.length() : expectedEnd,
                     precedingLength_ + kMinimumWindow));
}

BreakOpportunityTest::~BreakOpportunityTest()
{
    for (IteratorOwner& o : owners)
        if (o.owner == this)
            o = IteratorOwner();
}

void BreakOpportunityTest::prepare(int32_t end)
{
    const int32_t length = combined_.length();
    if (end < 0 || end > length)
        end = length;
    if (end <= prepared_)
        return;
    // Never split a surrogate pair at the window's edge.
    if (end < length && U16_IS_TRAIL(combined_.charAt(end)))
        ++end;
    const int32_t from = prepared_;
    test_.append(combined_, from, end - from);
    if (settings_.cjk) {
        // The preceding context's last character as the iterator must see
        // it; the text itself normalized; the following context as it is.
        if (precedingLength_ > 0 && from < precedingLength_) {
            const int32_t last = combined_.getChar32Start(precedingLength_ - 1);
            normalizeCjkRange(test_, std::max(last, from), std::min(precedingLength_, end), false,
                              settings_.externalCodes);
        }
        const int32_t a = std::max(from, precedingLength_);
        const int32_t b = std::min(end, precedingLength_ + textLength_);
        if (a < b)
            normalizeCjkRange(test_, a, b, settings_.lineBreakNormal, settings_.externalCodes);
    } else {
        substituteQuotesRange(test_, combined_, *convention_, from, end);
    }
    prepared_ = end;
}

void BreakOpportunityTest::widenTo(int32_t f)
{
    const int32_t length = combined_.length();
    int32_t limit = std::max(f, limit_ > 0 ? 2 * limit_ - precedingLength_ : f);
    limit = std::min(limit, length);
    int32_t end = limit;
    while (end < length && extendsLookahead(combined_.char32At(end)))
        end = combined_.moveIndex32(end, 1);
    end = std::min(length, end + kLookahead);
    prepare(end);
    end = std::max(end, prepared_);
    limit_ = end == length ? length : limit;
    window_ = test_.tempSubString(0, end);
    iterator_->setText(window_);
    claim(iterator_, this);
    boundaryFrom_ = -1;
}

bool BreakOpportunityTest::isIteratorBoundary(int32_t f)
{
    // No boundary of the window lies between boundaryFrom_ and
    // boundaryNext_: f in that span is one exactly when it is boundaryNext_.
    // That holds whoever holds the shared iterator now, so the iterator (and
    // whether its text is still this window) is asked only outside the span.
    if (boundaryFrom_ < 0 || f <= boundaryFrom_ || f > boundaryNext_) {
        if (!isOwner(iterator_, this)) {
            iterator_->setText(window_);
            claim(iterator_, this);
        }
        const int32_t next = iterator_->following(f - 1);
        boundaryFrom_ = f - 1;
        boundaryNext_ = next == icu::BreakIterator::DONE ? INT32_MAX : next;
    }
    return f == boundaryNext_;
}

BreakOpportunityTest::Verdict BreakOpportunityTest::test(int32_t f)
{
    Verdict verdict;
    const int32_t length = combined_.length();
    if (f <= 0 || f >= length)
        return verdict;
    if (f > limit_)
        widenTo(f);

    UChar32 o1, o2, c1, c2;
    const char16_t* units = combined_.getBuffer();
    const char16_t* testUnits = test_.getBuffer();
    if (f < test_.length() && !U16_IS_SURROGATE(units[f - 1]) && !U16_IS_SURROGATE(units[f])
        && !U16_IS_SURROGATE(testUnits[f - 1]) && !U16_IS_SURROGATE(testUnits[f])) {
        // No surrogate about the boundary, as in most text.
        o1 = units[f - 1];
        o2 = units[f];
        c1 = testUnits[f - 1];
        c2 = testUnits[f];
    } else {
        o1 = codePointBefore(combined_, f);
        o2 = codePointAt(combined_, f);
        const int32_t before = f - U16_LENGTH(o1);
        c1 = codePointAt(test_, before);
        c2 = codePointAt(test_, f);
    }

    if (settings_.wordBreak == WordBreakMode::KeepAll && isWordCharacter(o1) && isWordCharacter(o2))
        return verdict;
    if (RyChar::isNonSeparateChars(c1, c2))
        return verdict;
    switch (classifyLineBreakPair(o1, o2, settings_.sets)) {
    case 0:
        return verdict;
    case 1:
        verdict.open = true;
        break;
    default:
        verdict.open = isIteratorBoundary(f);
        if (!verdict.open && KwChar::isHyphen(o1))
            verdict.refusedAfterHyphen = true;
        break;
    }
    if (verdict.open && settings_.wordBreak == WordBreakMode::BreakAll &&
        (o2 == 0x0020 || o2 == 0x200B))
        verdict.open = false;
    return verdict;
}

} // namespace RynEngine
