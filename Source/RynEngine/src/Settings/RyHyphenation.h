#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLang.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace RynHyphen {
class HyphenationEngine;
class RyHyphenationDic;
class RyHyphenatorBase;
} // namespace RynHyphen

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class Formatter;

// The settings' handle on the hyphenation library: it owns one hyphenator
// (the built-in pattern engines, or XML pattern dictionaries) and routes
// the library's errors to the formatter that asked. The library takes no
// lock and its engines hold the word being cut, so every call into it is
// made under this object's lock: settings shared by documents formatted at
// once stay safe.
class RYNENGINE_API RyHyphenation : public KwRCObject {
    KW_DECLARE_TYPE(RyHyphenation, KwRCObject, 0x325422C6u)

public:
    using ErrorCallback = bool (*)(const KwError& error, void* userData);

    // builtIn: the built-in engines, else XML dictionaries in the folder.
    RyHyphenation(bool builtIn, const UnicodeString& folder);

    void setErrorCallback(ErrorCallback callback) { errorCallback_ = callback; }
    ErrorCallback getErrorCallback() const { return errorCallback_; }
    const RynHyphen::RyHyphenatorBase* getHyphenator() const { return hyphenator_.get(); }

    bool isHyphenatableLang(const KwLang& lang) const;
    // One break of the word: at most limit code units before it, at least
    // minimumAfter letters after and minimumBefore before it in the run
    // broken; the halves go to before and after, without the hyphen.
    bool breakWordByHyphenation(const UnicodeString& word, const KwLang& lang, int limit,
        int minimumAfter, int minimumBefore, UnicodeString& before, UnicodeString& after,
        const RynHyphen::RyHyphenationDic* dictionary, void* errorData);
    // The engine of the language (made on first use, errors to errorData's
    // formatter), for a document's own dictionary of that language.
    RynHyphen::HyphenationEngine* getEngine(const KwLang& lang, void* errorData);
    // Whether the word must not end a line; errors go to the formatter.
    bool checkNonEolWord(const UnicodeString& word, const KwLang& lang, Formatter* formatter);

protected:
    ~RyHyphenation() override;

private:
    std::unique_ptr<RynHyphen::RyHyphenatorBase> hyphenator_;
    ErrorCallback errorCallback_ = nullptr;
    mutable std::mutex lock_;
};

} // namespace RynEngine
