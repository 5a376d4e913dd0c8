#pragma once

// A language's hyphenation data: hyphen character, minimums, character
// classes, Liang patterns, exception words and words that must not end a
// line. Every engine owns one; callers may pass a user dictionary too.

#include <RynHyphen/RyHyphenatorBase.h>

#include <KwCommon/KwUri.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KwCommonNS {
class KwNode;
}

namespace RynHyphen {

class HyphenationEngine;

// Character classes: every letter of a class maps to the class's first
// letter; the first letter maps to the second (its upper-case form).
struct CharClasses {
    std::map<char16_t, char16_t> representative;
    std::map<char16_t, char16_t> second;
};

// Hashes letters given as a string or a view alike, so that a look-up by a
// view of a longer text makes no string of its own.
struct LettersHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view letters) const
    {
        return std::hash<std::u16string_view> {}(letters);
    }
};

template <typename T>
using LettersMap = std::unordered_map<std::u16string, T, LettersHash, std::equal_to<>>;

// Liang patterns, hashed by their letters. Values live in one pool: a
// pattern of n letters owns n + 1 values starting at its offset.
class PatternTable {
public:
    void add(const std::u16string& letters, const std::vector<uint8_t>& values);
    // The values of the pattern with these letters, or null.
    const uint8_t* find(std::u16string_view letters) const;
    int shortest() const { return shortest_; }
    int longest() const { return longest_; }
    std::size_t size() const { return index_.size(); }

private:
    LettersMap<uint32_t> index_;
    std::vector<uint8_t> pool_;
    int shortest_ = 1 << 30;
    int longest_ = 0;
};

// One item of an exception word: a piece of text, or a break point with
// the letters written before and after the hyphen and the letter written
// when the word does not break there ('0': none).
struct ExceptionItem {
    bool isBreak = false;
    UnicodeString text;
    char16_t pre = u'0';
    char16_t post = u'0';
    char16_t no = u'0';
};

class HyphenationDic {
public:
    explicit HyphenationDic(HyphenationEngine* owner) : owner(owner) {}
    HyphenationDic(const HyphenationDic& other);
    HyphenationDic& operator=(const HyphenationDic&) = delete;

    HyphenationEngine* owner = nullptr;
    KwCommonNS::KwUri uri;
    char16_t hyphenChar = u'-';
    int minimumAfter = 2;
    int minimumBefore = 2;
    std::unique_ptr<CharClasses> classes;
    std::unique_ptr<PatternTable> patterns;
    std::map<UnicodeString, std::vector<ExceptionItem>> exceptions;
    std::unique_ptr<std::set<UnicodeString>> nonEolWords;
    RyHyphenErrorCallback listener = nullptr;
    void* listenerData = nullptr;

    UnicodeString normalize(const UnicodeString& word) const;
    bool isLetter(char16_t c) const;
    bool isUpper(char16_t c) const;
    char16_t toUpper(char16_t c) const;
    // 0: not an exception word; 2: listed without a break point; 1: listed.
    int checkWord(const UnicodeString& word) const;
    bool isNonEolWord(const UnicodeString& word) const;

    // Readers over elements of a parsed dictionary.
    void readHyphenChar(const KwCommonNS::KwNode& element);
    void readHyphenMin(const KwCommonNS::KwNode& element);
    void readClasses(const KwCommonNS::KwNode& element);
    void readPatterns(const KwCommonNS::KwNode& element);
    void readExceptions(const KwCommonNS::KwNode& element);
    void readNonEolWords(const KwCommonNS::KwNode& element);

private:
    void commitException(const std::vector<ExceptionItem>& items, const UnicodeString& written);
};

} // namespace RynHyphen
