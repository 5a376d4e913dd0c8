// The document's resolver: indirect references to the objects they name,
// read at their offsets or from their object streams, and kept.

#include "document/KwPDFImpl.h"

#include "document/KwPDFObjectStore.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"

#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <algorithm>

namespace KwPDFNS {

// Direct objects and null pointers come back as they are; only a reference is looked up.
KwPDFObjectPtr KwPDFImpl::resolve(const KwPDFObjectPtr& object) const
{
    if (!object || object->getObjectType() != KwPDFObjectTypeIndirect)
        return object;
    const KwPDFObjectIdPair& target = static_cast<const KwPDFObjectIndirect*>(object.get())->getTarget();
    return resolve(target.getObjectNumber(), target.getGeneration());
}

// Follows references that lead to further references until a direct object is found. Without a
// store the answer is a null pointer; a reference that leads nowhere gives the shared null object
// instead.
KwPDFObjectPtr KwPDFImpl::resolve(uint32_t objectNumber, uint32_t generation) const
{
    // Resolving reads the file and fills the store and, after a bad entry,
    // the map: state of the document, not of the value asked for.
    auto* self = const_cast<KwPDFImpl*>(this);
    if (!store_)
        return KwPDFObjectPtr();
    uint32_t passed[Limits::kMaxReferenceChain];
    uint32_t number = objectNumber;
    uint32_t gen = generation;
    for (uint32_t step = 0;; ++step) {
        // The length test comes first, so the array is never written past its end. For 5 naming 7
        // and 7 naming 5, step 2 finds 5 among the passed numbers, and the report names the
        // reference first asked for.
        if (step == Limits::kMaxReferenceChain || std::find(passed, passed + step, number) != passed + step) {
            self->reportWithNumber(PDFW_CannotResolveObject, 0, static_cast<int32_t>(objectNumber),
                static_cast<int32_t>(generation));
            return KwPDFObjectPtr(sharedNull());
        }
        passed[step] = number;
        KwPDFObjectPtr value = self->resolveNumber(number, gen);
        if (!value)
            return KwPDFObjectPtr(sharedNull());
        if (value->getObjectType() != KwPDFObjectTypeIndirect)
            return value;
        const KwPDFObjectIdPair& next = static_cast<const KwPDFObjectIndirect*>(value.get())->getTarget();
        // The generation goes along for the messages only; resolveNumber finds objects by number
        // alone.
        number = next.getObjectNumber();
        gen = next.getGeneration();
    }
}

// Answers from the store if it can, else through the cross-reference entry, either at its file
// offset or from an object stream. An object that cannot be had becomes the shared null object.
KwPDFObjectPtr KwPDFImpl::resolveNumber(uint32_t objectNumber, uint32_t generation)
{
    if (KwPDFObjectPtr kept = store_->cached(objectNumber))
        return kept;
    KwPDFXrefEntry entry;
    // The upper bound is tested before the cast, which would otherwise turn a large number
    // negative.
    if (objectNumber > INT32_MAX || !findXrefEntry(static_cast<int32_t>(objectNumber), entry)) {
        if (flags_ & FlagBegun)
            reportError(KwPDFError(PDFW_NoXrefEntry, 0, nameText(KPN_xref), decimalText(objectNumber),
                decimalText(generation)));
        return KwPDFObjectPtr(sharedNull());
    }
    // An entry at offset 0 names no object and is answered with null, without a report or a read.
    if (entry.offset == 0)
        return KwPDFObjectPtr(sharedNull());
    KwPDFObjectPtr value;
    if (entry.inObjectStream()) {
        value = readFromObjectStream(objectNumber, entry);
    } else {
        KwPtr<KwPDFObjectObj> definition;
        {
            // A cross-reference stream is never encrypted, the strings of
            // its dictionary included: it is read as the sections are.
            struct ReadingXref {
                // Held by reference, so the destructor puts the saved flags back however the block
                // is left, by an exception too. The flag must not outlast this one read.
                uint32_t& flags;
                uint32_t saved;
                ~ReadingXref() { flags = saved; }
            } restore { flags_, flags_ };
            // The binary search needs sectionOffsets_ in ascending order.
            if (std::binary_search(sectionOffsets_.begin(), sectionOffsets_.end(), entry.offset))
                flags_ |= FlagReadingXref;
            KwPDFLexerPositionGuard guard(store_->lexer(), entry.offset);
            definition = store_->readObjectAt(static_cast<int32_t>(objectNumber));
        }
        if (!definition) {
            // The entry points elsewhere: the map is rebuilt by scanning,
            // once per document, and the number asked again.
            if (flags_ & (FlagReconstructed | FlagNoTrailerFound))
                return KwPDFObjectPtr(sharedNull());
            reportWithTexts(PDFW_InvalidXrefReference, entry.offset, decimalText(objectNumber), decimalText(generation));
            // The scan fills a map of its own, so a failed scan leaves the present map as it was.
            // The lock is held just for the exchange.
            KwPDFXrefMap scanned;
            int32_t highest;
            {
                KwPDFLexerPositionGuard guard(store_->lexer());
                highest = scanObjects(scanned, store_->lexer());
            }
            if (highest < 0)
                return KwPDFObjectPtr(sharedNull());
            {
                KwCommonNS::KwMutex guard(xrefLock_);
                xref_ = std::move(scanned);
                adoptScan();
            }
            // The repeat ends only because the flags tested above are expected to be set once a
            // scan was adopted; whoever changes adoptScan must keep that.
            return resolveNumber(objectNumber, generation);
        }
        value = definition->getObject();
    }
    // A failed read is not kept, so the number is read again when next asked for.
    if (!value)
        return KwPDFObjectPtr(sharedNull());
    return store_->keep(objectNumber, std::move(value));
}

// Reads the pairs of object number and offset at the head of an object stream. firstOffset is an
// output the caller needs every time, so /First is read and checked even when the index is already
// kept.
const KwPDFObjectStore::StreamIndex* KwPDFImpl::objectStreamIndex(int32_t streamNumber, KwPDFObjectStream& stream,
    int64_t streamOffset, int64_t& firstOffset)
{
    const KwPtr<KwPDFBuffer> data = stream.decode(*this, nullptr);
    const int32_t size = data ? data->size() : 0;
    KwPDFObjectPtr first = lookupResolved(stream.getDictionary().get(), KPN_First);
    firstOffset = first && first->isInteger() ? first->getInteger() : -1;
    if (firstOffset < 0 || firstOffset > size) {
        reportAt(PDFW_InvalidObjectStreamContent, streamOffset);
        return nullptr;
    }
    if (const KwPDFObjectStore::StreamIndex* index = store_->streamIndex(streamNumber))
        return index;
    KwPDFObjectPtr count = lookupResolved(stream.getDictionary().get(), KPN_N);
    int64_t pairs = count && count->isInteger() ? count->getInteger() : -1;
    // An unusable /N is taken as 0, which gives an empty index; every lookup in it then fails the
    // caller's range test.
    if (pairs < 0 || pairs > Limits::kMaxXrefSectionEntries) {
        reportAt(PDFW_InvalidObjectStreamContent, streamOffset);
        pairs = 0;
    }
    KwPDFObjectStore::StreamIndex read;
    // The lexer sees only the bytes before /First, so a header that is too short cannot take
    // numbers from the objects behind it.
    KwPDFLexer header(data->getBuffer(), static_cast<int32_t>(firstOffset));
    // Stops at the first token that is no integer and keeps the complete pairs. With an /N of 3
    // and a header of 11 0 12 40, two pairs are kept and the shortfall is reported.
    for (int64_t i = 0; i < pairs; ++i) {
        if (header.scanToken(KwPDFLexer::SkipComments) != KwPDFLexer::KindInteger)
            break;
        const int32_t number = header.getIntegerValue();
        if (header.scanToken(KwPDFLexer::SkipComments) != KwPDFLexer::KindInteger)
            break;
        read.emplace_back(number, header.getIntegerValue());
    }
    if (static_cast<int64_t>(read.size()) < pairs)
        reportAt(PDFW_InvalidObjectStreamContent, streamOffset);
    // A short index is kept too, so the header is not parsed and reported again for each object of
    // the stream.
    return &store_->keepStreamIndex(streamNumber, std::move(read));
}

KwPDFObjectPtr KwPDFImpl::readFromObjectStream(uint32_t objectNumber, const KwPDFXrefEntry& entry)
{
    // For an object in an object stream, the entry's generation field holds the number of that
    // stream.
    const int32_t streamNumber = entry.generation;
    KwPDFXrefEntry streamEntry;
    // An object stream is itself an uncompressed object; one that names
    // itself or lies in another object stream is refused.
    if (streamNumber < 0 || static_cast<uint32_t>(streamNumber) == objectNumber
        || !findXrefEntry(streamNumber, streamEntry) || streamEntry.offset <= 0) {
        reportAt(PDFW_InvalidObjectStreamContent, 0);
        return KwPDFObjectPtr();
    }
    KwPDFObjectPtr object = resolveNumber(static_cast<uint32_t>(streamNumber), 0);
    auto* stream = kw_cast<KwPDFObjectStream>(object.get());
    if (!stream) {
        reportAt(PDFW_ExpectedStreamObject, streamEntry.offset);
        return KwPDFObjectPtr();
    }
    int64_t firstOffset = 0;
    const KwPDFObjectStore::StreamIndex* index = objectStreamIndex(streamNumber, *stream, streamEntry.offset, firstOffset);
    if (!index)
        return KwPDFObjectPtr();
    const KwPtr<KwPDFBuffer> data = stream->decode(*this, nullptr);
    const int32_t size = data ? data->size() : 0;
    if (entry.index < 0 || static_cast<size_t>(entry.index) >= index->size()) {
        reportWithTexts(PDFW_OutOfObjectStreamContent, streamEntry.offset, decimalText(entry.index), UnicodeString());
        return KwPDFObjectPtr();
    }
    const auto& [number, offset] = (*index)[static_cast<size_t>(entry.index)];
    const int64_t position = firstOffset + offset;
    // The pair must carry the number asked for, so that a wrong index does not deliver another
    // object. Offsets count from /First: with a /First of 10 and an offset of 40 the object starts
    // at byte 50 of the decoded data.
    if (static_cast<uint32_t>(number) != objectNumber || offset < 0 || position >= size) {
        reportAt(PDFW_InvalidObjectStreamContent, streamEntry.offset);
        return KwPDFObjectPtr();
    }
    // Objects in an object stream are not encrypted one by one: read
    // without an identity, nothing is decrypted again.
    KwPDFLexer body(data->getBuffer(), size);
    body.seek(position);
    KwPDFParser parser(this, body);
    int64_t at = position;
    KwPDFObjectPtr value = parser.readObject(at);
    // Null gets no identity, as one null object may stand for many numbers. Objects from a stream
    // have generation 0.
    if (value && !value->isNull())
        value->setObjectId(KwPDFObjectIdPair(objectNumber, 0));
    return value;
}

} // namespace KwPDFNS
