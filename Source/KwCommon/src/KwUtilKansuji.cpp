/*
 * Writes a 64-bit integer in Japanese numerals. The character set is built first, from the
 * defaults, then the digits name, then the units text, so a later source overrides an earlier one.
 * The number is then written either as a plain run of digits or in groups of four digits, highest
 * first, with a large unit after a group above the lowest.
 */
#include <KwCommon/KwUtil.h>

namespace KwCommonNS {

namespace {

constexpr int kGroups = 5; // groups of four digits in a 64-bit magnitude

struct KansujiSet {
    UChar32 digit[10] = { 0x3007, 0x4E00, 0x4E8C, 0x4E09, 0x56DB,
                          0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D }; // 〇一二三四五六七八九
    UChar32 unit[7] = { 0x5341, 0x767E, 0x5343, 0x4E07, 0x5104, 0x5146, 0x4EAC }; // 十百千万億兆京
};

void appendDigits(UnicodeString& out, const KansujiSet& set, uint64_t value)
{
    char buffer[24];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out.append(set.digit[buffer[--n] - '0']);
}

void appendGroupWithUnits(UnicodeString& out, const KansujiSet& set, unsigned group)
{
    static constexpr unsigned kPower[] = { 1000, 100, 10, 1 };
    for (int i = 0; i < 4; ++i) {
        const unsigned v = group / kPower[i] % 10;
        if (v == 0)
            continue;
        const int place = 3 - i; // 3 = 千, 2 = 百, 1 = 十, 0 = ones
        // A one is left out before a small unit but kept in the ones place: 1110 becomes 千百十 and
        // 2001 becomes 二千一.
        if (place == 0 || v != 1)
            out.append(set.digit[v]);
        if (place > 0)
            out.append(set.unit[place - 1]);
    }
}

} // namespace

UnicodeString KwUtil::convertKansuji(int64_t value, KwName conversion, KwName digits,
                                     const UnicodeString& units, const UnicodeString& extra)
{
    KansujiSet set;
    const UnicodeString& digitName = digits.toString();
    if (digitName == UnicodeString(u"latin")) {
        for (int k = 0; k < 10; ++k)
            set.digit[k] = UChar32('0' + k);
    } else if (!digitName.isEmpty() && digitName != UnicodeString(u"kanji")) {
        // Another name supplies its own characters from zero upward; with fewer than ten, the
        // remaining digits keep their defaults.
        int k = 0;
        for (int32_t i = 0; i < digitName.length() && k < 10; i = digitName.moveIndex32(i, 1))
            set.digit[k++] = digitName.char32At(i);
    }
    const int32_t unitCount = units.countChar32();
    int32_t at = 0;
    // Ten or more characters replace the digits first, and the units from the eleventh on; fewer
    // than ten go to the units alone, starting at 十. Positions move by code point, so surrogate
    // pairs stay whole.
    if (unitCount >= 10)
        for (int k = 0; k < 10; ++k, at = units.moveIndex32(at, 1))
            set.digit[k] = units.char32At(at);
    for (int k = 0; k < 7 && at < units.length(); ++k, at = units.moveIndex32(at, 1))
        set.unit[k] = units.char32At(at);

    UnicodeString out;
    // Negating in unsigned arithmetic also works for the smallest int64_t, which has no positive
    // counterpart.
    const uint64_t magnitude
        = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    if (value < 0)
        out.append(char16_t(u'-'));
    const UnicodeString& mode = conversion.toString();
    const bool grouping = mode == UnicodeString(u"grouping");
    const bool readable = mode == UnicodeString(u"readable");
    // Zero has no non-empty group, so the loop below would write nothing for it.
    if ((!grouping && !readable) || magnitude == 0) {
        appendDigits(out, set, magnitude);
        return out;
    }
    unsigned group[kGroups];
    uint64_t rest = magnitude;
    for (int g = 0; g < kGroups; ++g, rest /= 10000)
        group[g] = unsigned(rest % 10000);
    bool first = true;
    for (int g = kGroups - 1; g >= 0; --g) {
        if (group[g] == 0)
            continue;
        if (!first)
            out.append(extra);
        first = false;
        if (grouping)
            appendGroupWithUnits(out, set, group[g]);
        else
            appendDigits(out, set, group[g]);
        // unit[3] to unit[6] are 万億兆京, so group 1 takes 万: 12345678 in readable mode gives
        // 一二三四万五六七八.
        if (g > 0)
            out.append(set.unit[2 + g]);
    }
    return out;
}

} // namespace KwCommonNS
