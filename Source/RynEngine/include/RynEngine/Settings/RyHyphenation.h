#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLang.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <memory>

namespace RynHyphen {
class RyHyphenationDic;
class RyHyphenatorBase;
} // namespace RynHyphen

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class Formatter;

// The settings' handle on the hyphenation library: it owns one hyphenator
// (the built-in pattern engines, or XML pattern dictionaries) and routes
// the library's errors to the formatter that asked.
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
    // Breaks the word; the halves go to before and after.
    bool breakWordByHyphenation(const UnicodeString& word, const KwLang& lang, int remainChars,
        int pushChars, int minimumWord, UnicodeString& before, UnicodeString& after,
        const RynHyphen::RyHyphenationDic* dictionary, void* errorData);
    // Whether the word must not end a line; errors go to the formatter.
    bool checkNonEolWord(const UnicodeString& word, const KwLang& lang, Formatter* formatter);

protected:
    ~RyHyphenation() override;

private:
    std::unique_ptr<RynHyphen::RyHyphenatorBase> hyphenator_;
    ErrorCallback errorCallback_ = nullptr;
};

} // namespace RynEngine
