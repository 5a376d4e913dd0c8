#pragma once

#include "object/KwPDFObjectImpl.h"

#include <KwCommon/KwLock.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KwPDFNS {

class KwPDFImpl;
class KwPDFLexer;
class KwPDFParser;

// The objects of one open file: the lexer over its bytes, the parser on
// that lexer, and the objects resolved so far by number. An object stream's
// table of (object number, offset) pairs is read once and kept.
class KwPDFObjectStore {
public:
    KwPDFObjectStore(KwPDFImpl& document, std::istream* input, int32_t origin);
    ~KwPDFObjectStore();
    KwPDFObjectStore(const KwPDFObjectStore&) = delete;
    KwPDFObjectStore& operator=(const KwPDFObjectStore&) = delete;

    KwPDFLexer& lexer() const { return *lexer_; }
    KwPDFParser& parser() const { return *parser_; }

    // Reads "n g obj ... endobj" at the lexer's position: the numbered
    // object, or null when the tokens are no definition of objectNumber
    // (any number for -1).
    KwPtr<KwPDFObjectObj> readObjectAt(int32_t objectNumber);

    // The object kept under a number (null when none); keep enters one
    // unless the number has one, and answers the one kept.
    KwPDFObjectPtr cached(uint32_t objectNumber) const;
    KwPDFObjectPtr keep(uint32_t objectNumber, KwPDFObjectPtr object);

    // An object stream's (object number, offset) pairs; kept for the life
    // of the store, so the answer stays valid.
    using StreamIndex = std::vector<std::pair<int32_t, int64_t>>;
    const StreamIndex* streamIndex(int32_t streamNumber) const;
    const StreamIndex& keepStreamIndex(int32_t streamNumber, StreamIndex index);

private:
    std::unique_ptr<KwPDFLexer> lexer_;
    std::unique_ptr<KwPDFParser> parser_;
    mutable KwCommonNS::KwLock lock_;
    std::unordered_map<uint32_t, KwPDFObjectPtr> objects_;
    std::unordered_map<int32_t, StreamIndex> streamIndexes_;
};

} // namespace KwPDFNS
