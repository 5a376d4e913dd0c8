#pragma once

#include <RynHyphen/RynHyphenExport.h>

#include <KwCommon/KwError.h>

#include <unicode/unistr.h>

#include <memory>

namespace RynHyphen {

using icu::UnicodeString;
using KwCommonNS::KwError;

class EngineLangCode;
class EngineLibraryBase;
class HyphenationEngine;
class RyHyphenationDic;

// Receives the errors met while an engine is made or its dictionary read;
// the user data is the caller's. The answer is ignored.
using RyHyphenErrorCallback = bool (*)(const KwError& error, void* userData);

// A hyphenator: finds the engine of a language and breaks words with it.
// Engines are made on first request per language code and kept until the
// hyphenator is destroyed. Takes no lock: one thread at a time.
class RYNHYPHEN_API RyHyphenatorBase {
public:
    virtual ~RyHyphenatorBase();
    RyHyphenatorBase(const RyHyphenatorBase&) = delete;
    RyHyphenatorBase& operator=(const RyHyphenatorBase&) = delete;

    // Whether the language may have an engine that breaks words.
    virtual bool isHyphenatableLang(const UnicodeString& lang) const = 0;

    // The hyphen the engines insert at a break (dropped again before the
    // halves are returned); applies to engines made afterwards.
    void setOutHyphen(char16_t hyphen) { outHyphen_ = hyphen; }

    // The engine of the language, made on first use; never null. Errors of
    // its dictionary go to the callback with the user data.
    HyphenationEngine* getEngine(
        const UnicodeString& lang, RyHyphenErrorCallback callback, void* userData) const;
    HyphenationEngine* getEngine(const EngineLangCode& code) const;

    // One break of the word: at most limit code units before it, at least
    // minimumAfter letters after it and minimumBefore before it within the
    // letter run broken. True when broken; before and after then hold the
    // word's two parts, without the hyphen.
    bool breakWordByHyphenation(HyphenationEngine* engine, const UnicodeString& word, int limit,
        int minimumAfter, int minimumBefore, UnicodeString& before, UnicodeString& after,
        const RyHyphenationDic* dictionary) const;
    // Whether the word is listed as one that must not end a line.
    bool checkNonEolWord(HyphenationEngine* engine, const UnicodeString& word) const;

protected:
    explicit RyHyphenatorBase(std::unique_ptr<EngineLibraryBase> library);

private:
    std::unique_ptr<EngineLibraryBase> library_;
    char16_t outHyphen_ = 0x00AD;
};

// The hyphenator over XML pattern dictionaries found in a folder; a
// language without a file is not hyphenated.
class RYNHYPHEN_API RyHyphenator : public RyHyphenatorBase {
public:
    explicit RyHyphenator(const UnicodeString& folder);
    ~RyHyphenator() override;
    bool isHyphenatableLang(const UnicodeString& lang) const override;
};

// The hyphenator over the built-in language engines; a dictionary file of
// the folder adds exception words, words that must not end a line and a
// hyphen character to a language's engine.
class RYNHYPHEN_API RyHyphenatorCH : public RyHyphenatorBase {
public:
    explicit RyHyphenatorCH(const UnicodeString& folder);
    ~RyHyphenatorCH() override;
    bool isHyphenatableLang(const UnicodeString& lang) const override;
};

} // namespace RynHyphen
