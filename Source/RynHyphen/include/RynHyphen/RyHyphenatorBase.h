#pragma once

#include <RynHyphen/RynHyphenExport.h>

#include <KwCommon/KwError.h>

#include <unicode/unistr.h>

namespace RynHyphen {

using icu::UnicodeString;
using KwCommonNS::KwError;

class RyHyphenationDic;
class RyHyphenEngine;

// Receives the errors met while an engine is found or made; the user data
// is the caller's.
using RyHyphenErrorCallback = bool (*)(const KwError& error, void* userData);

// A hyphenator: finds the engine of a language and breaks words with it.
// Destroyed through the virtual destructor.
//
// No language has an engine yet: every language is refused, no word is
// broken, and no word is held back from the end of a line.
class RYNHYPHEN_API RyHyphenatorBase {
public:
    virtual ~RyHyphenatorBase();

    // Whether an engine exists for the language (its tag as text).
    virtual bool isHyphenatableLang(const UnicodeString& lang) const;
    // The engine of the language, made on first use; null when there is
    // none. Errors go to the callback with the user data.
    RyHyphenEngine* getEngine(
        const UnicodeString& lang, RyHyphenErrorCallback callback, void* userData);
    // Whether the word was broken; the halves go to before and after.
    bool breakWordByHyphenation(RyHyphenEngine* engine, const UnicodeString& word, int remainChars,
        int pushChars, int minimumWord, UnicodeString& before, UnicodeString& after,
        const RyHyphenationDic* dictionary);
    // Whether the word must not end a line.
    bool checkNonEolWord(RyHyphenEngine* engine, const UnicodeString& word);

    const UnicodeString& getFolder() const { return folder_; }

protected:
    explicit RyHyphenatorBase(const UnicodeString& folder);

private:
    RyHyphenatorBase(const RyHyphenatorBase&) = delete;
    RyHyphenatorBase& operator=(const RyHyphenatorBase&) = delete;

    UnicodeString folder_;
};

// The hyphenator over the built-in pattern engines.
class RYNHYPHEN_API RyHyphenatorCH : public RyHyphenatorBase {
public:
    // folder: the hyphenation dictionary folder.
    explicit RyHyphenatorCH(const UnicodeString& folder);
    ~RyHyphenatorCH() override;
};

// The hyphenator over XML pattern dictionaries found in a folder.
class RYNHYPHEN_API RyHyphenator : public RyHyphenatorBase {
public:
    explicit RyHyphenator(const UnicodeString& folder);
    ~RyHyphenator() override;

    // The hyphen character put at the end of a broken word's first half.
    char16_t getHyphenChar() const { return hyphenChar_; }

private:
    char16_t hyphenChar_ = 0x00AD;
};

} // namespace RynHyphen
