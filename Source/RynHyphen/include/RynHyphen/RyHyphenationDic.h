#pragma once

#include <RynHyphen/RyHyphenatorBase.h>

#include <KwCommon/KwObject.h>

#include <memory>

namespace KwCommonNS {
class KwDocument;
class KwNode;
class KwUri;
} // namespace KwCommonNS

namespace RynHyphen {

class HyphenationDic;

// A user dictionary: exception words and a hyphen character a caller
// collects (from a document's own hyphenation information) and passes with
// every word of its language; its words come before the engine's.
class RYNHYPHEN_API RyHyphenationDic {
public:
    // engine: the engine whose letters check exception words; may be null.
    explicit RyHyphenationDic(HyphenationEngine* engine);
    RyHyphenationDic(const RyHyphenationDic& other);
    RyHyphenationDic& operator=(const RyHyphenationDic&) = delete;
    ~RyHyphenationDic();

    void setErrorListener(RyHyphenErrorCallback listener, void* data);
    // Over the "hyphen-char" elements given.
    void readHyphenChar(const KwCommonNS::KwNode* const* elements, int count);
    // Over the "exceptions" elements given.
    void readExceptionDic(const KwCommonNS::KwNode* const* elements, int count);

    const HyphenationDic& getDic() const { return *dic_; }
    operator HyphenationDic*() { return dic_.get(); }

private:
    std::unique_ptr<HyphenationDic> dic_;
};

// Reads a dictionary file (the XML pattern format) into a dictionary.
// Construction loads the file; a file that cannot be read or parsed
// throws the loader's KwError.
class RYNHYPHEN_API RyHyphenationDicReader {
public:
    RyHyphenationDicReader(const KwCommonNS::KwUri& uri, HyphenationDic* dic);
    RyHyphenationDicReader(const RyHyphenationDicReader& other);
    RyHyphenationDicReader& operator=(const RyHyphenationDicReader& other);
    ~RyHyphenationDicReader();

    void readHyphenChar();
    void readHyphenMin();
    void readCharclassDic();
    void readPatternDic();
    void readExceptionDic();
    void readNonEolWords();

private:
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> document_;
    HyphenationDic* dic_;
};

} // namespace RynHyphen
