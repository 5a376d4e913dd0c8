#pragma once

// Lists written by a test for the built-in hyphenation core, so that the
// rule stages are tested apart from the shipped data; and a helper that
// marks a word and hands back the marks as text.

#include "TarnCore.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RynHyphen {

class TarnTestLists {
public:
    // Every list kind of every language exists, with empty buckets.
    TarnTestLists() = default;

    // The strings of one bucket, given by its number.
    void setBucket(int language, TarnListKind kind, int bucket, std::vector<std::string> strings)
    {
        buckets_[{ language, static_cast<int>(kind) }][bucket] = std::move(strings);
    }
    // The strings of the bucket that two letters choose under the
    // language's factor (a single list: bucket 0).
    void set(int language, TarnListKind kind, std::string_view letters, std::vector<std::string> strings)
    {
        const TarnLanguage& lang = *tarnLanguage(language);
        const int factor = lang.factor(kind);
        int bucket = 0;
        if (factor > 0) {
            const auto index = [&lang](char c) {
                return c >= 'a' && c <= 'z' ? c - 'a' : 26 + static_cast<int>(lang.extras.find(c));
            };
            const int second = letters.size() > 1 ? index(letters[1]) : 0;
            bucket = factor * index(letters[0]) + factor * second / lang.alphabetSize();
        }
        setBucket(language, kind, bucket, std::move(strings));
    }
    // The language has no table of this kind.
    void remove(int language, TarnListKind kind) { removed_.emplace_back(language, static_cast<int>(kind)); }

    // The list set; valid while this object lives and is not changed.
    const TarnListSet& listSet()
    {
        set_ = {};
        tables_.clear();
        langs_.clear();
        for (const auto& lang : kTarnLanguages) {
            auto& lists = langs_.emplace_back();
            for (int k = 0; k < kTarnListKindCount; ++k) {
                const auto kind = static_cast<TarnListKind>(k);
                if (lang.factor(kind) < 0 || isRemoved(lang.number, k))
                    continue;
                auto& t = tables_.emplace_back();
                const int count = lang.bucketCount(kind);
                t.pool = std::string(":\0", 2);
                t.starts = { 0 };
                const auto given = buckets_.find({ lang.number, k });
                for (int b = 0; b < count; ++b) {
                    const std::vector<std::string>* strings = nullptr;
                    if (given != buckets_.end()) {
                        const auto it = given->second.find(b);
                        if (it != given->second.end())
                            strings = &it->second;
                    }
                    if (strings == nullptr) {
                        t.ranges.push_back(0);
                        t.ranges.push_back(1);
                        continue;
                    }
                    t.ranges.push_back(static_cast<std::uint32_t>(t.starts.size()));
                    for (const auto& s : *strings) {
                        t.starts.push_back(static_cast<std::uint32_t>(t.pool.size()));
                        t.pool += s;
                        t.pool += '\0';
                    }
                    t.ranges.push_back(static_cast<std::uint32_t>(t.starts.size()));
                }
                t.table = { count, t.pool.c_str(), t.starts.data(), t.ranges.data() };
                lists.tables[static_cast<std::size_t>(k)] = &t.table;
            }
            set_.languages[static_cast<std::size_t>(lang.number)] = &lists;
        }
        return set_;
    }

private:
    struct OwnedTable {
        std::string pool;
        std::vector<std::uint32_t> starts;
        std::vector<std::uint32_t> ranges;
        TarnListTable table;
    };

    bool isRemoved(int language, int kind) const
    {
        for (const auto& r : removed_)
            if (r.first == language && r.second == kind)
                return true;
        return false;
    }

    std::map<std::pair<int, int>, std::map<int, std::vector<std::string>>> buckets_;
    std::vector<std::pair<int, int>> removed_;
    std::deque<OwnedTable> tables_;
    std::deque<TarnLanguageLists> langs_;
    TarnListSet set_;
};

// The marks of a text as a string (or empty when the result is negative),
// with the result.
struct TarnMarked {
    int result = 0;
    std::string marks;
};

inline TarnMarked tarnMark(int language, std::u16string_view text, const TarnListSet* lists = nullptr)
{
    std::vector<char> marks(text.size() + 1, '?');
    std::vector<unsigned char> letters(text.size() + 1);
    TarnMarked m;
    m.result = tarnMarkBreaks(language, text, marks, letters, lists);
    if (m.result >= 0)
        m.marks.assign(marks.data(), text.size());
    return m;
}

// A word with its breaks shown as '-' (for readable expectations).
inline std::string tarnHyphenated(std::string_view word, std::string_view marks)
{
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        out += word[i];
        if (i < marks.size() && marks[i] != '.' && i + 1 < word.size())
            out += '-';
    }
    return out;
}

// Language numbers used by the tests.
namespace TarnLang {
inline constexpr int kDutch = 4;
inline constexpr int kEnm = 5;
inline constexpr int kFrench = 7;
inline constexpr int kGmh = 8;
inline constexpr int kHungarian = 10;
inline constexpr int kItalian = 11;
inline constexpr int kPolish = 13;
inline constexpr int kPortuguese = 14;
inline constexpr int kRussian = 15;
inline constexpr int kSpanish = 17;
inline constexpr int kWelsh = 19;
inline constexpr int kLatin = 20;
inline constexpr int kBulgarian = 22;
inline constexpr int kMalay = 23;
inline constexpr int kIcelandic = 24;
inline constexpr int kCzech = 2;
inline constexpr int kDanish = 3;
inline constexpr int kGreek = 32;
inline constexpr int kCatalan = 36;
inline constexpr int kIrish = 37;
inline constexpr int kEnglish = 42;
inline constexpr int kUkrainian = 43;
inline constexpr int kAmerican = 45;
inline constexpr int kSerbian = 46;
inline constexpr int kCroatian = 47;
inline constexpr int kGerman = 50;
inline constexpr int kAfrikaans = 1;
inline constexpr int kNorwegian = 12;
inline constexpr int kSwedish = 18;
inline constexpr int kSlovak = 30;
} // namespace TarnLang

} // namespace RynHyphen
