#pragma once

// The engines' shared word level: a word is cut into letter runs and other
// runs; exception words decide first, then the engine's run level is asked
// for a break in one run after the other, keeping the break furthest right
// within the caller's limit.

#include "HyphenationDic.h"

#include <memory>

namespace RynHyphen {

// Cuts a word into runs of letters (class 0) and other characters (1);
// class 2: cannot classify (no classes).
class HyphenTokenizer {
public:
    explicit HyphenTokenizer(const CharClasses* classes = nullptr) : classes_(classes) {}
    virtual ~HyphenTokenizer() = default;
    virtual int classify(char16_t unit) const;

    void reset(const UnicodeString& text)
    {
        text_ = &text;
        position_ = 0;
    }
    // The next run and its class; 2 with an empty run at the end.
    int nextRun(UnicodeString& run);

private:
    const CharClasses* classes_;
    const UnicodeString* text_ = nullptr;
    int position_ = 0;
};

class HyphenationEngine {
public:
    virtual ~HyphenationEngine();
    HyphenationEngine(const HyphenationEngine&) = delete;
    HyphenationEngine& operator=(const HyphenationEngine&) = delete;

    virtual bool hyphenate(const UnicodeString& word, int minimumAfter, int minimumBefore, int limit,
        UnicodeString& before, UnicodeString& after, const HyphenationDic* user);
    // Reads a dictionary file into the own dictionary; throws the loader's
    // KwError for a file that cannot be read.
    virtual void loadDictionary(const KwCommonNS::KwUri& uri) = 0;

    void setHyphenChar(char16_t c) { hyphenChar_ = c; }
    char16_t effectiveHyphenChar() const { return hyphenChar_ ? hyphenChar_ : dic_.hyphenChar; }
    HyphenationDic& dictionary() { return dic_; }
    const HyphenationDic& dictionary() const { return dic_; }
    HyphenTokenizer* tokenizer() const { return tokenizer_.get(); }

protected:
    HyphenationEngine() : dic_(this) {}
    // Breaks one letter run: answers the position of the hyphen character
    // inserted into it, 0 when it is not broken.
    virtual int hyphenateRun(UnicodeString& run, int minimumAfter, int minimumBefore, int limit,
        const HyphenationDic* user) = 0;
    // Breaks a run listed in a dictionary's exception words: -1 when not
    // listed, else as hyphenateRun.
    int breakException(const HyphenationDic& dic, UnicodeString& run, int minimumAfter,
        int minimumBefore, int limit) const;
    // The exception answer of the user dictionary, then of the own one.
    int breakExceptions(const HyphenationDic* user, UnicodeString& run, int minimumAfter,
        int minimumBefore, int limit) const;
    void setTokenizer(std::unique_ptr<HyphenTokenizer> t) { tokenizer_ = std::move(t); }

private:
    char16_t hyphenChar_ = 0;
    HyphenationDic dic_;
    std::unique_ptr<HyphenTokenizer> tokenizer_;
};

// The engine of a language without data: breaks nothing.
class DefaultEngine final : public HyphenationEngine {
public:
    bool hyphenate(const UnicodeString&, int, int, int, UnicodeString&, UnicodeString&,
        const HyphenationDic*) override
    {
        return false;
    }
    void loadDictionary(const KwCommonNS::KwUri&) override {}

protected:
    int hyphenateRun(UnicodeString&, int, int, int, const HyphenationDic*) override { return 0; }
};

// Hyphenates from a pattern dictionary file alone (classes, Liang
// patterns, exceptions, hyphen-min).
class VorIderAruziv final : public HyphenationEngine {
public:
    VorIderAruziv();
    bool hyphenate(const UnicodeString& word, int minimumAfter, int minimumBefore, int limit,
        UnicodeString& before, UnicodeString& after, const HyphenationDic* user) override;
    void loadDictionary(const KwCommonNS::KwUri& uri) override;

    // The Liang values of a normalized run: one per gap, index i is the gap
    // after i letters. Kept per run (up to kKnownRuns of them, then the
    // store starts again): the line breaker tries one word with falling
    // limits, and a text uses the same words on page after page. The answer
    // stays valid until the next call.
    const std::vector<uint8_t>& runValues(const UnicodeString& normalized);

protected:
    int hyphenateRun(UnicodeString& run, int minimumAfter, int minimumBefore, int limit,
        const HyphenationDic* user) override;

private:
    static constexpr std::size_t kKnownRuns = 8192;
    LettersMap<std::vector<uint8_t>> known_;
    std::u16string dotted_;
    std::vector<uint8_t> work_;
};

} // namespace RynHyphen
