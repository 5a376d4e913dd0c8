/*
 * Joins one lexer and one parser over a file's bytes, reads numbered objects through them, and
 * keeps resolved objects and object stream tables by number. One lock covers both maps, and the
 * first entry under a number stays. Reading is outside that lock: readObjectAt moves the shared
 * lexer and uses the parser's operand list, so callers must position the lexer first and keep
 * other readers away meanwhile.
 */
#include "document/KwPDFObjectStore.h"

#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"

namespace KwPDFNS {

KwPDFObjectStore::KwPDFObjectStore(KwPDFImpl& document, std::istream* input, int32_t origin)
    : lexer_(std::make_unique<KwPDFLexer>(input))
{
    lexer_->setOrigin(origin);
    parser_ = std::make_unique<KwPDFParser>(&document, *lexer_);
}

KwPDFObjectStore::~KwPDFObjectStore()
{
    // The parser was built on a reference to the lexer, so it has to go first.
    parser_.reset();
}

KwPtr<KwPDFObjectObj> KwPDFObjectStore::readObjectAt(int32_t objectNumber)
{
    parser_->clearOperands();
    int64_t at = lexer_->tell();
    KwPDFObjectPtr number = parser_->readObject(at);
    // Nothing has been pushed yet, so this way out needs no clearing, unlike the one after the
    // generation.
    if (!number || !number->isInteger() || (objectNumber >= 0 && number->getInteger() != objectNumber))
        return KwPtr<KwPDFObjectObj>();
    parser_->pushOperand(number);
    KwPDFObjectPtr generation = parser_->readObject(at);
    if (!generation || !generation->isInteger()) {
        parser_->clearOperands();
        return KwPtr<KwPDFObjectObj>();
    }
    parser_->pushOperand(generation);
    KwPDFObjectPtr definition = parser_->readObject(at);
    parser_->clearOperands();
    return KwPtr<KwPDFObjectObj>(kw_cast<KwPDFObjectObj>(definition.get()));
}

KwPDFObjectPtr KwPDFObjectStore::cached(uint32_t objectNumber) const
{
    KwCommonNS::KwMutex guard(lock_);
    auto found = objects_.find(objectNumber);
    return found == objects_.end() ? KwPDFObjectPtr() : found->second;
}

KwPDFObjectPtr KwPDFObjectStore::keep(uint32_t objectNumber, KwPDFObjectPtr object)
{
    KwCommonNS::KwMutex guard(lock_);
    // emplace leaves an existing entry alone, so two threads that resolve the same number end up
    // with one object. Callers must go on with the answer, not with what they passed in.
    return objects_.emplace(objectNumber, std::move(object)).first->second;
}

const KwPDFObjectStore::StreamIndex* KwPDFObjectStore::streamIndex(int32_t streamNumber) const
{
    KwCommonNS::KwMutex guard(lock_);
    auto found = streamIndexes_.find(streamNumber);
    // The pointer outlives the guard: an unordered_map does not move its elements when it grows,
    // and this class erases none.
    return found == streamIndexes_.end() ? nullptr : &found->second;
}

const KwPDFObjectStore::StreamIndex& KwPDFObjectStore::keepStreamIndex(int32_t streamNumber, StreamIndex index)
{
    KwCommonNS::KwMutex guard(lock_);
    return streamIndexes_.emplace(streamNumber, std::move(index)).first->second;
}

} // namespace KwPDFNS
