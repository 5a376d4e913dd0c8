#include <KwCommon/KwUnicodeRange.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwUtil.h>

#include <algorithm>

namespace KwCommonNS {

namespace {

const char16_t* skipWhitespace(const char16_t* p)
{
    while (*p && KwChar::isWhitespace(*p))
        ++p;
    return p;
}

} // namespace

bool KwUnicodeRange::parseUnicodeRange(URange& range, const char16_t* text, const char16_t** end)
{
    const char16_t* p = skipWhitespace(text);
    if (*p != u'U') {
        if (end)
            *end = p;
        return false;
    }
    ++p;
    if (*p != u'+') {
        if (end)
            *end = p;
        return false;
    }
    ++p;
    const char16_t* stop = p;
    // Values are widened so that long numbers and wildcard runs cannot
    // overflow; a range beyond 32 bits is refused.
    int64_t first = KwUtil::parseHexNum(p, &stop);
    int64_t last = first;
    p = stop;
    bool fits = true;
    if (*p == u'-') {
        ++p;
        last = KwUtil::parseHexNum(p, &stop);
        p = stop;
    } else if (*p == u'?') {
        int64_t span = 1;
        for (; *p == u'?'; ++p) {
            if (fits) {
                first *= 16;
                span *= 16;
                fits = first <= INT32_MAX && span <= INT32_MAX;
            }
        }
        last = first + span - 1;
    }
    fits = fits && first >= INT32_MIN && first <= INT32_MAX && last >= INT32_MIN
        && last <= INT32_MAX;
    if (end)
        *end = skipWhitespace(p);
    if (!fits)
        return false;
    range.first = static_cast<int32_t>(first);
    range.last = static_cast<int32_t>(last);
    return range.first <= range.last;
}

bool KwUnicodeRange::parseUnicodeRange(URange& range, const UnicodeString& text)
{
    UnicodeString copy(text);
    return parseUnicodeRange(range, copy.getTerminatedBuffer(), nullptr);
}

bool KwUnicodeRange::parseUnicodeRange(const char16_t* text, const char16_t** end)
{
    const char16_t* p = text;
    std::vector<URange> read;
    for (;;) {
        URange range { 0, -1 };
        const char16_t* next = p;
        bool ok = parseUnicodeRange(range, p, &next);
        p = next;
        if (!ok)
            break;
        read.push_back(range);
        if (*p != u',')
            break;
        ++p;
    }
    // The list is merged into the set in one sorted pass: adding its ranges
    // one by one costs a shift of the stored ones each, which a long list in
    // descending order makes quadratic.
    read.insert(read.end(), ranges_.begin(), ranges_.end());
    std::sort(read.begin(), read.end(),
        [](const URange& a, const URange& b) { return a.first < b.first; });
    ranges_.clear();
    for (const URange& r : read) {
        if (!ranges_.empty() && int64_t(ranges_.back().last) + 1 >= r.first)
            ranges_.back().last = std::max(ranges_.back().last, r.last);
        else
            ranges_.push_back(r);
    }
    if (end)
        *end = p;
    return *p == 0;
}

bool KwUnicodeRange::parseUnicodeRange(const UnicodeString& text)
{
    UnicodeString copy(text);
    return parseUnicodeRange(copy.getTerminatedBuffer(), nullptr);
}

void KwUnicodeRange::addRange(const URange& range)
{
    if (range.first > range.last)
        return;
    // The stored ranges that overlap or touch the new one form the run
    // [lo, hi): lo is the first whose end reaches range.first - 1, hi the
    // first that starts after range.last + 1.
    auto lo = std::lower_bound(ranges_.begin(), ranges_.end(), range,
        [](const URange& r, const URange& v) { return int64_t(r.last) + 1 < v.first; });
    auto hi = std::upper_bound(lo, ranges_.end(), range,
        [](const URange& v, const URange& r) { return int64_t(v.last) + 1 < r.first; });
    if (lo == hi) {
        ranges_.insert(lo, range);
        return;
    }
    URange merged { std::min(range.first, lo->first), std::max(range.last, (hi - 1)->last) };
    auto at = ranges_.erase(lo, hi);
    ranges_.insert(at, merged);
}

bool KwUnicodeRange::inRange(int c) const
{
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c,
        [](int value, const URange& r) { return value < r.first; });
    if (it == ranges_.begin())
        return false;
    --it;
    return c <= it->last;
}

} // namespace KwCommonNS
