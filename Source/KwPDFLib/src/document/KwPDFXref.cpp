// Cross-reference data: classic tables, cross-reference streams, the
// trailers they carry, and the rebuild of the map by scanning the file.

#include "document/KwPDFImpl.h"

#include "document/KwPDFLinearization.h"
#include "document/KwPDFObjectStore.h"
#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"

#include <KwCommon/KwLock.h>
#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <algorithm>
#include <string>

namespace KwPDFNS {

namespace {

using L = KwPDFLexer;

// The dictionaries read here are searched with KwName keys; this makes such a key from an
// enumerated name.
KwCommonNS::KwName xrefKey(KwPDFNameEnum name)
{
    return KwPDFName(name).toKwName();
}

// A null object answers false, so the result of readObject can be passed in untested.
bool isXrefKeyword(const KwPDFObjectPtr& object, const char* text)
{
    return object && object->isKeyword() && object->getString() == text;
}

// Clears a flag on every way out when it was clear on entry.
class XrefFlagScope {
public:
    // set_ remembers whether this scope turned the flag on; an inner scope for the same flag
    // leaves it to the outer one. The destructor takes just this bit out of the flags of that
    // moment, so others that the reading sets meanwhile, such as FlagReconstructed, stay.
    XrefFlagScope(KwPDFImpl& document, uint32_t flag)
        : document_(document)
        , flag_(flag)
        , set_(!(document.flags() & flag))
    {
        if (set_)
            document_.setFlags(document_.flags() | flag_);
    }
    ~XrefFlagScope()
    {
        if (set_)
            document_.setFlags(document_.flags() & ~flag_);
    }
    XrefFlagScope(const XrefFlagScope&) = delete;
    XrefFlagScope& operator=(const XrefFlagScope&) = delete;

private:
    KwPDFImpl& document_;
    uint32_t flag_;
    bool set_;
};

} // namespace

void KwPDFImpl::attachInput(std::istream* input, int32_t origin)
{
    // The old store goes before the new one is built. The assignment alone would build the new one
    // first and have two stores on one document for a while.
    store_.reset();
    store_ = std::make_unique<KwPDFObjectStore>(*this, input, origin);
}

// Looks the number up and widens the map while it is missing: first by one pending section of a
// linearized file per turn, then by the object streams a scan found. Each turn uses up pending
// work, so the loop ends, and the answer is false once none is left. The caller gets a copy of the
// entry, made under xrefLock_.
bool KwPDFImpl::findXrefEntry(int32_t objectNumber, KwPDFXrefEntry& entry)
{
    KwCommonNS::KwMutex guard(xrefLock_);
    for (;;) {
        auto found = xref_.find(objectNumber);
        if (found != xref_.end()) {
            entry = found->second;
            return true;
        }
        // Sections a linearized file has not needed yet, read one at a
        // time while the number is unknown.
        if (isLinearizedAccess() && linearization_->pendingOffset > 0) {
            int64_t offset = linearization_->pendingOffset;
            // The offset is taken out before it is used. If mayReadSection refuses it, the 0 ends
            // the reading on demand; otherwise readXrefSection supplies the next older offset, or
            // 0 after the oldest.
            linearization_->pendingOffset = 0;
            if (mayReadSection(offset)) {
                // A lookup can come while something else is being parsed with the same lexer, so
                // its position must survive the reading of the section.
                KwPDFLexerPositionGuard position(store_->lexer());
                linearization_->pendingOffset = readXrefSection(offset);
            }
            continue;
        }
        // The object streams a rebuild found, indexed once the decryption
        // of their data is decided.
        if (!pendingObjectStreams_.empty() && (flags() & FlagBegun)) {
            indexScannedObjectStreams();
            continue;
        }
        return false;
    }
}

// Refuses a section with a warning when the chain is too long or returns to an offset already
// read. A /Prev loop from 900 to 400 and back to 900 stops at the second 900, and the entries read
// so far stay. The binary search needs sectionOffsets_ sorted, so each insertion goes in at
// lower_bound.
bool KwPDFImpl::mayReadSection(int64_t offset)
{
    if (sectionOffsets_.size() >= Limits::kMaxXrefSections) {
        reportWithTexts(PDFW_XrefChainEnds, offset,
            UnicodeString(u"more than ") + decimalText(Limits::kMaxXrefSections) + u" sections", UnicodeString());
        return false;
    }
    if (std::binary_search(sectionOffsets_.begin(), sectionOffsets_.end(), offset)) {
        reportWithTexts(PDFW_XrefChainEnds, offset, u"the section was read before", UnicodeString());
        return false;
    }
    return true;
}

// Starts a new walk. The offsets of an earlier walk must be forgotten, or mayReadSection would
// refuse the same sections this time.
void KwPDFImpl::readXrefChain(int64_t offset)
{
    sectionOffsets_.clear();
    continueXrefChain(offset);
}

// Keeps the recorded offsets, so the check against repeats also covers sections read before this
// walk. An offset of 0 or below ends it.
void KwPDFImpl::continueXrefChain(int64_t offset)
{
    while (offset > 0 && mayReadSection(offset))
        offset = readXrefSection(offset);
}

void KwPDFImpl::readRemainingXref(int64_t offset)
{
    KwCommonNS::KwMutex guard(xrefLock_);
    // From here findXrefEntry must not read sections on demand. The flag and the pending offset
    // are cleared under the lock, and then the rest of the chain is read in one go.
    setFlags(flags() & ~FlagLinearizedAccess);
    if (linearization_) {
        linearization_->pendingOffset = 0;
        linearization_->hintData = nullptr;
    }
    KwPDFLexerPositionGuard position(store_->lexer());
    continueXrefChain(offset);
}

int64_t KwPDFImpl::readXrefSection(int64_t offset)
{
    XrefFlagScope reading(*this, FlagReadingXref);
    // Rises only with numbers that this section itself adds to the map; -1 means it added none.
    sectionHighest_ = -1;
    // Recorded before the reading, so a section whose /Prev names its own offset is refused on the
    // next turn.
    if (offset > 0)
        sectionOffsets_.insert(std::lower_bound(sectionOffsets_.begin(), sectionOffsets_.end(), offset), offset);
    return readXrefSectionAt(offset, false);
}

// Reads one section and answers the offset of the next older one, or 0 when the chain ends. The
// entries come from a table, from a cross-reference stream or, when neither is found at the offset
// or near it, from a scan of the file. Code after a PDFE_ report uses the rejected value as if it
// were good, so it depends on that report not returning.
int64_t KwPDFImpl::readXrefSectionAt(int64_t offset, bool nearbySearched)
{
    KwPDFLexer& lexer = store_->lexer();
    KwPDFParser& parser = store_->parser();
    bool rebuilt = false;
    bool positioned = false;
    if (offset >= 0) {
        int64_t size = lexer.seekToEnd();
        // The offset must lie inside the file: with a size of 1000, 999 passes and 1000 does not.
        positioned = offset < size && lexer.seek(offset);
    }
    if (!positioned) {
        // reconstructXref refuses when the map already has entries and fails when the scan finds
        // nothing to build on. In both cases the wrong offset is an error; after a successful
        // rebuild it is only a warning.
        if (!reconstructXref())
            reportWithTexts(PDFE_XrefOffsetOutOfRange, 0, decimalText(offset), UnicodeString());
        reportWithTexts(PDFW_XrefOffsetOutOfRange, 0, decimalText(offset), UnicodeString());
        rebuilt = true;
    } else if (flags() & (FlagReconstructed | FlagNoTrailerFound)) {
        // A scan has run before, so what stands here is not parsed as a table. Unless
        // rebuiltTrailer_ is set, tokens are passed over up to the next trailer keyword.
        rebuilt = true;
    }

    if (!rebuilt) {
        int64_t at = offset;
        KwPDFObjectPtr first = parser.readObject(at);
        bool table = isXrefKeyword(first, "xref");
        // An integer may begin the definition of a cross-reference stream, as in 12 0 obj. It has
        // been consumed already, so it is handed to the parser as the first operand before
        // readXrefStream goes on.
        if (!table && first && first->isInteger()) {
            parser.clearOperands();
            parser.pushOperand(first);
            KwPtr<KwPDFObjectDictionary> trailer = readXrefStream(offset);
            if (trailer)
                return mergeTrailer(trailer, false);
        }
        if (!table) {
            // A start offset a little off the table: look for the keyword
            // in the 256 bytes before it, once.
            if (!nearbySearched) {
                // An offset of 1000 is searched from 744, one of 100 from the beginning of the
                // file.
                int64_t from = offset > 256 ? offset - 256 : 0;
                lexer.seek(from);
                lexer.fill(from);
                int index = lexer.findInBuffer("xref", 0);
                if (index >= 0) {
                    const unsigned char* window = lexer.getWindowData();
                    // Both neighbours are examined so that a part of a longer word is not taken
                    // for the keyword. A match at the very start of the window counts as having a
                    // space before it.
                    int before = index > 0 ? window[index - 1] : ' ';
                    int after = index + 4 < lexer.getWindowLength() ? window[index + 4] : -1;
                    lexer.setBufferOffset(index);
                    int64_t found = lexer.tell();
                    if (L::charClass(before) != 2 && L::charClass(after) != 2) {
                        reportWithTexts(PDFW_ExpectedXrefFound, offset, decimalText(found), UnicodeString());
                        // With true passed on, a second miss goes straight to the rebuild, so this
                        // recursion is at most one level deep.
                        return readXrefSectionAt(found, true);
                    }
                }
            }
            if (!reconstructXref())
                reportWithTexts(PDFE_ExpectedXref, offset, nameText(KPN_xref), UnicodeString());
            reportWithTexts(PDFW_ExpectedXref, offset, nameText(KPN_xref), UnicodeString());
            rebuilt = true;
        }
    }
    // Set when the scan met no trailer keyword. There is nothing to read up to then, and the
    // dictionary chosen by adoptScan is merged directly.
    if (rebuilt && rebuiltTrailer_)
        return mergeTrailer(rebuiltTrailer_, true);
    // Right after a rebuild the lexer stands at the trailer keyword where scanObjects left it, so
    // this returns at the first token.
    readXrefTableBody(rebuilt);

    // The trailer.
    int64_t at = lexer.tell();
    KwPDFObjectPtr object = parser.readObject(at);
    KwPtr<KwPDFObjectDictionary> trailer(kw_cast<KwPDFObjectDictionary>(object.get()));
    if (!trailer)
        reportAt(PDFE_ExpectedDictionaryObject, at);
    if (!rebuilt) {
        KwPDFObjectPtr size = trailer->lookup(xrefKey(KPN_Size));
        if (!size || !size->isInteger())
            reportWithTexts(PDFE_MissingOrInvalidDictionaryEntry, trailer->getOffset(), nameText(KPN_Size), UnicodeString());
        // startxref and its number are only checked for form here; a missing or bad one is a
        // warning and does not change which section comes next.
        int64_t next = lexer.tell();
        KwPDFObjectPtr after = parser.readObject(next);
        if (isXrefKeyword(after, "startxref")) {
            KwPDFObjectPtr value = parser.readObject(next);
            if (!value || !value->isInteger())
                reportWithTexts(PDFW_InvalidStartxrefOffset, next, nameText(KPN_startxref), UnicodeString());
        } else {
            reportWithTexts(PDFW_MissingStartxref, 0, nameText(KPN_startxref), UnicodeString());
        }
        // A hybrid file keeps objects only in the stream its table's
        // trailer names: that stream is read before the older sections, as
        // it is newer than they are.
        KwPDFObjectPtr stream = trailer->lookup(xrefKey(KPN_XRefStm));
        if (stream && stream->isInteger() && stream->getInteger() > 0) {
            int64_t streamOffset = stream->getInteger();
            if (std::binary_search(sectionOffsets_.begin(), sectionOffsets_.end(), streamOffset)) {
                reportWithTexts(PDFW_XrefChainEnds, streamOffset, u"the section was read before", UnicodeString());
            } else {
                // The stream's offset joins the recorded ones, so neither the chain nor another
                // table's /XRefStm reads it a second time.
                sectionOffsets_.insert(
                    std::lower_bound(sectionOffsets_.begin(), sectionOffsets_.end(), streamOffset), streamOffset);
                int64_t streamAt = streamOffset;
                KwPDFObjectPtr first;
                if (lexer.seek(streamOffset))
                    first = parser.readObject(streamAt);
                // Only the entries of the stream are wanted. Its dictionary is tested for presence
                // and not merged, so its own /Prev is not followed; the chain goes on from the
                // table's trailer.
                KwPtr<KwPDFObjectDictionary> streamTrailer;
                if (first && first->isInteger()) {
                    parser.clearOperands();
                    parser.pushOperand(first);
                    streamTrailer = readXrefStream(streamOffset);
                }
                if (!streamTrailer)
                    reportWithTexts(PDFW_ExpectedXref, streamOffset, nameText(KPN_XRefStm), UnicodeString());
            }
        }
    }
    return mergeTrailer(trailer, rebuilt);
}

// Reads subsections until the trailer keyword, which it consumes, leaving the lexer before the
// trailer dictionary. After a rebuild the map is already filled, and tokens are passed over
// without being read as subsections.
void KwPDFImpl::readXrefTableBody(bool rebuilt)
{
    KwPDFLexer& lexer = store_->lexer();
    KwPDFParser& parser = store_->parser();
    for (;;) {
        int64_t at = lexer.tell();
        KwPDFObjectPtr object = parser.readObject(at);
        if (!object)
            reportWithTexts(PDFE_ExpectedTrailer, at, nameText(KPN_trailer), UnicodeString());
        if (isXrefKeyword(object, "trailer"))
            return;
        if (rebuilt)
            continue;
        auto readNumber = [&](const KwPDFObjectPtr& number, int64_t position) -> int32_t {
            if (!number || !number->isInteger())
                reportAt(PDFE_ExpectedIntegerObject, position);
            if (number->getInteger() < 0)
                reportWithTexts(PDFE_InvalidValue, position, decimalText(number->getInteger()), UnicodeString());
            return number->getInteger();
        };
        int32_t first = readNumber(object, at);
        int64_t countAt = lexer.tell();
        KwPDFObjectPtr countObject = parser.readObject(countAt);
        int32_t count = readNumber(countObject, countAt);
        // Summed in 64 bits, as first + count may not fit 32. The second test bounds the highest
        // number, so first + i in readXrefTableEntries cannot overflow. With first 10 and count 5
        // the numbers run from 10 to 14.
        if (count > Limits::kMaxXrefSectionEntries || int64_t(first) + count > Limits::kMaxXrefSectionEntries + 1)
            reportWithTexts(PDFE_InvalidValue, countAt, decimalText(count), UnicodeString());
        // The entries are read as raw bytes at fixed places, so the lexer has to stand at the
        // start of the line after the count.
        lexer.skipLine();
        readXrefTableEntries(first, count);
    }
}

// Reads entries of 20 bytes, such as 0000000017 00000 n and two line end bytes: the offset is in
// bytes 0 to 9, the generation in 11 to 15 and the type letter in 17. A malformed entry ends the
// subsection with a warning, and the entries before it are kept.
void KwPDFImpl::readXrefTableEntries(int32_t first, int32_t count)
{
    KwPDFLexer& lexer = store_->lexer();
    bool eolReported = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t number = first + i;
        const int64_t position = lexer.tell();
        unsigned char entry[20];
        const int got = lexer.read(20, entry);
        const std::string text(reinterpret_cast<const char*>(entry), static_cast<size_t>(std::max(got, 0)));
        // Puts the lexer back to the start of the entry, where the table body continues with
        // ordinary tokens. If a count is one too high, the bytes taken for the last entry begin
        // with the trailer keyword, which is then found as usual.
        auto fail = [&] {
            std::string shown = text.substr(0, std::min<size_t>(text.size(), 18));
            reportWithTexts(PDFW_InvalidXrefReference, position, UnicodeString::fromUTF8(shown), UnicodeString());
            lexer.seek(position);
        };
        bool wellFormed = got == 20 && entry[10] == ' ' && entry[16] == ' ';
        for (int k = 0; wellFormed && k < 16; ++k)
            if (k != 10 && (entry[k] < '0' || entry[k] > '9'))
                wellFormed = false;
        if (!wellFormed) {
            fail();
            return;
        }
        KwPDFXrefEntry value;
        // The digits were checked above, so neither conversion can throw. Ten digits can exceed 32
        // bits, hence stoll; five fit an int.
        value.offset = std::stoll(text.substr(0, 10));
        value.generation = std::stoi(text.substr(11, 5));
        const unsigned char type = entry[17];
        // Object 0 gets offset 0 and generation 65535 whatever its entry says. In other free
        // entries the first field is the number of the next free object and no position, so it is
        // replaced by 0.
        if (number == 0 && !(value.generation == 65535 && type == 'f')) {
            reportWithTexts(PDFW_InvalidFirstXrefEntry, position, UnicodeString::fromUTF8(text.substr(0, 18)), UnicodeString());
            value.offset = 0;
            value.generation = 65535;
        } else if (type == 'f') {
            value.offset = 0;
        } else if (type != 'n') {
            fail();
            return;
        }
        // Sections are read from newest to oldest, and emplace keeps an entry that is already
        // there. An older section can therefore add numbers but not replace what a newer one said.
        if (xref_.emplace(number, value).second)
            sectionHighest_ = std::max(sectionHighest_, number);
        if (entry[19] != '\n' && entry[19] != '\r') {
            if (!eolReported)
                reportWithTexts(PDFW_InvalidXrefEOL, position, UnicodeString::fromUTF8(text.substr(0, 18)), UnicodeString());
            eolReported = true;
            // With a line end of one byte the entry is 19 bytes long, and the 20th byte read
            // already belongs to what follows. An entry at 500 is then followed by one at 519.
            lexer.seek(position + 19);
        }
    }
}

// Reads a cross-reference stream whose first number the caller has pushed, adds its rows to the
// map and answers its dictionary, which can serve as a trailer. Null means that no definition
// stands at this place, so the caller can look elsewhere; a definition that is no stream is an
// error.
KwPtr<KwPDFObjectDictionary> KwPDFImpl::readXrefStream(int64_t offset)
{
    KwPDFParser& parser = store_->parser();
    KwPDFObjectPtr definition;
    for (;;) {
        int64_t at = 0;
        KwPDFObjectPtr object = parser.readObject(at);
        // In 12 0 obj the 12 is already an operand, 0 becomes the second, and the next read gives
        // the definition. A third integer in a row fails the count test and ends the loop without
        // one.
        if (object && object->isInteger() && parser.operandCount() <= 1) {
            parser.pushOperand(object);
            continue;
        }
        if (object && object->getObjectType() == KwPDFObjectTypeObj)
            definition = object;
        break;
    }
    parser.clearOperands();
    if (!definition)
        return KwPtr<KwPDFObjectDictionary>();
    KwPDFObjectPtr content = static_cast<KwPDFObjectObj*>(definition.get())->getObject();
    KwPtr<KwPDFObjectStream> stream(kw_cast<KwPDFObjectStream>(content.get()));
    if (!stream)
        reportWithTexts(PDFE_ExpectedXref, definition->getOffset(), nameText(KPN_xref), UnicodeString());
    const KwPtr<KwPDFObjectDictionary>& dictionary = stream->getDictionary();
    const int64_t at = definition->getOffset();

    KwPDFObjectPtr type = dictionary->lookup(xrefKey(KPN_Type));
    if (type && type->isName()) {
        if (type->getPDFName() != KwPDFName(KPN_XRef))
            reportWithTexts(PDFE_InvalidDictionaryEntry, at, nameText(KPN_Type), nameText(type->getPDFName()));
    } else {
        reportWithTexts(PDFW_MissingOrInvalidDictionaryEntry, at, nameText(KPN_Type), UnicodeString());
    }
    auto invalid = [&](KwPDFNameEnum name) {
        reportWithTexts(PDFE_MissingOrInvalidDictionaryEntry, at, nameText(name), UnicodeString());
    };
    auto* widthArray = kw_cast<KwPDFObjectArray>(dictionary->lookup(xrefKey(KPN_W)).get());
    if (!widthArray || widthArray->size() != 3)
        invalid(KPN_W);
    int32_t widths[3];
    for (int i = 0; i < 3; ++i) {
        KwPDFObjectPtr width = widthArray->getElement(i);
        // A field wider than 8 bytes cannot hold a file position.
        if (!width || !width->isInteger() || width->getInteger() < 0 || width->getInteger() > 8)
            invalid(KPN_W);
        widths[i] = width->getInteger();
    }
    KwPDFObjectPtr size = dictionary->lookup(xrefKey(KPN_Size));
    if (!size || !size->isInteger() || size->getInteger() < 0 || size->getInteger() > Limits::kMaxXrefSectionEntries + 1)
        invalid(KPN_Size);

    std::vector<std::pair<int32_t, int32_t>> subsections;
    int64_t total = 0;
    // /Index [0 1 20 3] means object 0 and objects 20 to 22, four rows in all. Without /Index the
    // rows run from 0 to /Size - 1.
    if (KwPDFObjectPtr index = dictionary->lookup(xrefKey(KPN_Index))) {
        auto* array = kw_cast<KwPDFObjectArray>(index.get());
        if (!array || array->size() % 2 != 0)
            invalid(KPN_Index);
        for (int i = 0; i + 1 < array->size(); i += 2) {
            KwPDFObjectPtr first = array->getElement(i);
            KwPDFObjectPtr count = array->getElement(i + 1);
            if (!first || !first->isInteger() || first->getInteger() < 0 || !count || !count->isInteger()
                || count->getInteger() < 1)
                invalid(KPN_Index);
            total += count->getInteger();
            // Checked after each pair, so neither the sum nor a single range can grow past the
            // limit before it is noticed.
            if (total > Limits::kMaxXrefSectionEntries
                || int64_t(first->getInteger()) + count->getInteger() > Limits::kMaxXrefSectionEntries + 1)
                invalid(KPN_Index);
            subsections.emplace_back(first->getInteger(), count->getInteger());
        }
    } else {
        subsections.emplace_back(0, size->getInteger());
        total = size->getInteger();
    }

    const KwPtr<KwPDFBuffer>& data = stream->decode(*this, nullptr);
    // Widths of 1, 2 and 1 make rows of 4 bytes, so 10 entries need 40. This test is what allows
    // field to read without a bound of its own; surplus data are ignored.
    const int64_t rowBytes = int64_t(widths[0]) + widths[1] + widths[2];
    if (!data || data->size() < rowBytes * total)
        reportAt(PDFE_InsufficientXrefStream, at);
    const unsigned char* bytes = data ? data->getBuffer() : nullptr;
    // Reads the next field, highest byte first, and moves past it: the bytes 01 0A give 266. A
    // width of 0 consumes nothing and gives 0. The three calls in a row must therefore stay in the
    // order of the fields.
    auto field = [&bytes](int32_t width) {
        uint32_t value = 0;
        for (int32_t k = 0; k < width; ++k)
            value = (value << 8) | *bytes++;
        return value;
    };
    for (const auto& [first, count] : subsections) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t number = first + i;
            // Without a type field each row is of type 1, an object at a file offset.
            const uint32_t type = widths[0] == 0 ? 1 : field(widths[0]);
            const uint32_t second = field(widths[1]);
            const uint32_t third = field(widths[2]);
            KwPDFXrefEntry entry;
            bool valid = widths[1] != 0;
            switch (type) {
            case 0:
                entry.generation = number == 0 ? 65535 : static_cast<int32_t>(third);
                break;
            case 1:
                entry.offset = second;
                entry.generation = static_cast<int32_t>(third);
                break;
            case 2:
                // An offset of -1 marks an object kept in an object stream; generation then holds
                // the number of that stream and index the place in it. The row 02 000C 03 means
                // place 3 of stream 12. A third field too large for a signed 32-bit index turns
                // negative and is refused.
                entry.offset = -1;
                entry.generation = static_cast<int32_t>(second);
                entry.index = static_cast<int32_t>(third);
                valid = valid && entry.index >= 0;
                break;
            default:
                valid = false;
                break;
            }
            if (!valid)
                reportWithTexts(PDFE_InvalidXrefStream, at, decimalText(type), UnicodeString());
            if (xref_.emplace(number, entry).second)
                sectionHighest_ = std::max(sectionHighest_, number);
        }
    }
    return dictionary;
}

// Takes from a trailer only what no earlier call has supplied. As the newest section comes first,
// /Root, /Info and /Encrypt are each looked up later in the newest trailer that has them, which
// need not be the same one. Answers the offset of the next older section, or 0 to end the chain.
int64_t KwPDFImpl::mergeTrailer(const KwPtr<KwPDFObjectDictionary>& trailer, bool rebuilt)
{
    KwPDFSecurityHandler& security = *security_;
    if (security.fileIdentifier[0].empty() && security.fileIdentifier[1].empty()) {
        if (KwPDFObjectPtr id = trailer->lookup(xrefKey(KPN_ID))) {
            auto* array = kw_cast<KwPDFObjectArray>(id.get());
            KwPDFObjectPtr a = array && array->size() >= 1 ? array->getElement(0) : KwPDFObjectPtr();
            KwPDFObjectPtr b = array && array->size() >= 2 ? array->getElement(1) : KwPDFObjectPtr();
            if (a && a->isString() && b && b->isString()) {
                security.fileIdentifier[0] = a->getString();
                security.fileIdentifier[1] = b->getString();
            } else {
                reportWithTexts(PDFW_MissingOrInvalidDictionaryEntry, trailer->getOffset(), nameText(KPN_ID), UnicodeString());
                // A one-element array or a bare string still supplies the first identifier, after
                // the warning. An array of two whose elements are not both strings supplies none,
                // and an older trailer may do so.
                if (array && array->size() == 1 && a && a->isString())
                    security.fileIdentifier[0] = a->getString();
                else if (id->isString())
                    security.fileIdentifier[0] = id->getString();
            }
        }
    }
    if (!newestTrailer_)
        newestTrailer_ = trailer;
    if (!rootTrailer_ && trailer->contains(xrefKey(KPN_Root)))
        rootTrailer_ = trailer;
    if (!infoTrailer_ && trailer->contains(xrefKey(KPN_Info)))
        infoTrailer_ = trailer;
    if (!encryptTrailer_ && trailer->contains(xrefKey(KPN_Encrypt)))
        encryptTrailer_ = trailer;
    // The scan has covered the whole file, so there are no older sections to follow.
    if (rebuilt)
        return 0;
    KwPDFObjectPtr prev = trailer->lookup(xrefKey(KPN_Prev));
    if (!prev)
        return 0;
    if (!prev->isInteger())
        reportWithTexts(PDFE_MissingOrInvalidDictionaryEntry, trailer->getOffset(), nameText(KPN_Prev), UnicodeString());
    if (prev->getInteger() != 0)
        return prev->getInteger();
    // /Prev 0: the oldest section must begin the file.
    store_->lexer().seek(0);
    for (;;) {
        int64_t at = 0;
        KwPDFObjectPtr object = store_->parser().readObject(at);
        if (!object)
            reportWithTexts(PDFE_ExpectedXref, at, nameText(KPN_xref), UnicodeString());
        if (isXrefKeyword(object, "xref"))
            return 0;
    }
}

// Goes through the file token by token, enters definitions of the form number, generation, obj
// into the map and leaves its other findings in scan_ for adoptScan. Answers the highest number
// entered, or -1 when there is none or nothing can serve as the trailer. If there is a trailer
// keyword, the lexer is left at the last one.
int32_t KwPDFImpl::scanObjects(KwPDFXrefMap& map, KwPDFLexer& lexer)
{
    setFlags(flags() & ~FlagLinearizedAccess);
    lexer.seek(0);
    scan_ = ScanFindings();
    struct Integer {
        int32_t value;
        int64_t position;
    };
    Integer pair[2] {};
    int integers = 0;
    int32_t highest = -1;
    int64_t trailer = -1;
    bool capReported = false;
    uint32_t recorded = 0;
    // The definition being read, and whether the name before was /Type:
    // object streams, cross-reference streams and catalogs are noted by
    // their /Type.
    int32_t current = -1;
    int32_t currentGeneration = 0;
    bool afterType = false;
    for (;;) {
        const int kind = lexer.scanToken(L::SkipComments);
        if (kind == L::KindEnd)
            break;
        if (kind == L::KindInteger) {
            // pair holds the last two integers. In 7 12 0 obj, 7 and 12 fill it, 0 pushes the 7
            // out, and obj then finds object 12 of generation 0, located at the position of the
            // 12.
            if (integers == 2)
                pair[0] = pair[1];
            pair[integers == 2 ? 1 : integers] = { lexer.getIntegerValue(), lexer.getTokenPosition() };
            integers = std::min(integers + 1, 2);
            afterType = false;
            continue;
        }
        if (kind == L::KindSlash) {
            const bool wasType = afterType;
            afterType = false;
            if (lexer.scanName() != L::KindRegular) {
                integers = 0;
                continue;
            }
            const std::string& name = lexer.tokenText();
            // A name counts as a type only directly after /Type and within a definition. The last
            // cross-reference stream and the last catalog in the file win, while object streams
            // are all collected.
            if (wasType && current >= 0) {
                if (name == "ObjStm")
                    scan_.objectStreams.push_back(current);
                else if (name == "XRef")
                    scan_.xrefStream = current;
                else if (name == "Catalog") {
                    scan_.catalog = current;
                    scan_.catalogGeneration = currentGeneration;
                }
            }
            afterType = name == "Type";
            integers = 0;
            continue;
        }
        afterType = false;
        if (kind == L::KindRegular) {
            const std::string& text = lexer.tokenText();
            if (text == "obj" && integers == 2 && pair[0].value >= 0) {
                if (recorded < Limits::kMaxScannedObjects) {
                    // Only numbers new to the map are counted, so the limit bounds the size of the
                    // map and not the number of definitions met.
                    if (map.emplace(pair[0].value, KwPDFXrefEntry { pair[0].position, pair[1].value, -1 }).second)
                        ++recorded;
                    highest = std::max(highest, pair[0].value);
                    current = pair[0].value;
                    currentGeneration = pair[1].value;
                } else if (!capReported) {
                    capReported = true;
                    reportWithTexts(PDFW_XrefChainEnds, pair[0].position,
                        UnicodeString(u"more than ") + decimalText(Limits::kMaxScannedObjects) + u" objects found",
                        UnicodeString());
                }
            } else if (text == "endobj") {
                // Names after endobj, for example those in a trailer dictionary, must not be noted
                // for the definition that has just ended.
                current = -1;
            } else if (text == "trailer") {
                trailer = lexer.getTokenPosition();
            }
        }
        // Any other token breaks the sequence, so obj counts only directly after two integers.
        integers = 0;
    }
    if (trailer < 0) {
        setFlags(flags() | FlagNoTrailerFound);
        // Without a trailer keyword the newest cross-reference stream, or
        // the last catalog, stands for the trailer.
        if (scan_.xrefStream < 0 && scan_.catalog < 0)
            return -1;
    } else {
        lexer.seek(trailer);
    }
    reportAt(PDFN_ReconstructXref, 0);
    setFlags(flags() | FlagReconstructed);
    return highest;
}

// Turns the findings of the scan into pending object streams and, if the file has no trailer
// keyword, into rebuiltTrailer_. The scanned map must already be in xref_, because the
// cross-reference stream is looked up there. A rebuiltTrailer_ set earlier is kept.
void KwPDFImpl::adoptScan()
{
    pendingObjectStreams_.insert(pendingObjectStreams_.end(), scan_.objectStreams.begin(), scan_.objectStreams.end());
    if (!(flags() & FlagNoTrailerFound) || rebuiltTrailer_)
        return;
    auto found = xref_.find(scan_.xrefStream);
    if (scan_.xrefStream >= 0 && found != xref_.end() && found->second.offset > 0) {
        // Read as the sections are: a cross-reference stream is never
        // encrypted.
        XrefFlagScope reading(*this, FlagReadingXref);
        KwPDFLexerPositionGuard guard(store_->lexer(), found->second.offset);
        KwPtr<KwPDFObjectObj> definition = store_->readObjectAt(scan_.xrefStream);
        auto* stream = definition ? kw_cast<KwPDFObjectStream>(definition->getObject().get()) : nullptr;
        if (stream && stream->getDictionary())
            rebuiltTrailer_ = stream->getDictionary();
    }
    if (!rebuiltTrailer_ && scan_.catalog >= 0) {
        // No cross-reference stream gave a dictionary, so a trailer is made that has /Root alone.
        // For catalog 5 of generation 0 it is the same as a trailer with /Root 5 0 R.
        rebuiltTrailer_ = KwCommonNS::makeKw<KwPDFObjectDictionary>();
        rebuiltTrailer_->insert(xrefKey(KPN_Root),
            KwCommonNS::makeKw<KwPDFObjectIndirect>(static_cast<uint32_t>(scan_.catalog),
                static_cast<uint32_t>(std::max(scan_.catalogGeneration, 0))));
    }
}

void KwPDFImpl::indexScannedObjectStreams()
{
    std::vector<int32_t> streams;
    // Emptied before the loop. If resolving a stream leads back to findXrefEntry, that call sees
    // nothing pending and does not start the indexing again.
    streams.swap(pendingObjectStreams_);
    for (int32_t number : streams) {
        KwPDFObjectPtr object = resolveNumber(static_cast<uint32_t>(number), 0);
        auto* stream = kw_cast<KwPDFObjectStream>(object.get());
        if (!stream)
            continue;
        // The scan took any /Type inside the definition, also one in a nested dictionary, so the
        // stream's own /Type is checked here.
        KwPDFObjectPtr type = lookupResolved(stream->getDictionary().get(), KPN_Type);
        if (!type || type->getPDFName() != KwPDFName(KPN_ObjStm))
            continue;
        int64_t first = 0;
        const KwPDFObjectStore::StreamIndex* index = objectStreamIndex(number, *stream, stream->getOffset(), first);
        if (!index)
            continue;
        for (size_t i = 0; i < index->size(); ++i) {
            // emplace adds only missing numbers, so an object the scan found as a definition of
            // its own keeps that entry. The stream's own number is passed over, since a stream
            // cannot be read out of itself.
            const int32_t inside = (*index)[i].first;
            if (inside >= 0 && inside != number)
                xref_.emplace(inside, KwPDFXrefEntry { -1, number, static_cast<int32_t>(i) });
        }
    }
}

// Works only while the map is empty, so scanned entries do not mix with entries read from
// sections. The scan fills a local map, and xref_ stays as it was if the scan fails. Callers turn
// false into an error.
bool KwPDFImpl::reconstructXref()
{
    if (!xref_.empty())
        return false;
    KwPDFXrefMap scanned;
    if (scanObjects(scanned, store_->lexer()) < 0)
        return false;
    xref_ = std::move(scanned);
    adoptScan();
    return true;
}

} // namespace KwPDFNS
