// Linearized files: the parameter dictionary at the start of the file, the
// first page's cross-reference section, the primary hint stream, and the
// walk from page to page through the page offset hint table.

#include "document/KwPDFImpl.h"

#include "document/KwPDFLinearization.h"
#include "document/KwPDFObjectStore.h"
#include "document/KwPDFPageTree.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"

#include <KwPDFLib/KwPDFNameEnum.h>

namespace KwPDFNS {

namespace {

using L = KwPDFLexer;

// An entry as it stands (references are not followed).
KwPDFObjectPtr entryOf(const KwPDFObjectDictionary& dictionary, KwPDFNameEnum key)
{
    return dictionary.lookup(KwPDFName(key).toKwName());
}

// The page offset hint table's header: 36 bytes of fixed fields before the
// per-page entries.
constexpr int64_t kPageOffsetHeaderBytes = 36;

// Reads count bytes, most significant first: 01 02 gives 258. The caller makes sure the bytes
// exist, and count may be at most 4, or the top bytes are shifted out.
uint32_t bigEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

bool KwPDFImpl::isLinearizedAccess() const
{
    // Both halves are needed: the flag can be set for a file without usable parameters, and
    // loadHintStream drops the record when the hint stream fails its checks.
    return (flags_ & FlagLinearizedAccess) && linearization_;
}

// Reads entry i, counted from 1, of a table of width-bit numbers packed without padding, the
// highest bit of a byte first. With width 3 and i = 2 it takes bits 3 to 5, so a first byte of
// 0x1C (00011100) gives 7. Impossible widths and entries past the end give 0, which a caller can't
// tell from a stored 0.
int64_t KwPDFImpl::hintValue(const unsigned char* bytes, int64_t size, int32_t width, int64_t i)
{
    if (!bytes || width <= 0 || width > 32 || i < 1)
        return 0;
    const int64_t first = (i - 1) * width;
    // Adding 7 rounds the entry's end up to whole bytes: bits 3 to 5 need (3 + 3 + 7) / 8 = 1
    // byte.
    if ((first + width + 7) / 8 > size)
        return 0;
    int64_t value = 0;
    for (int64_t bit = first; bit < first + width; ++bit)
        value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
    return value;
}

// Returns the position after the parameter object, where reading goes on, or 0 when the file is
// not to be treated as linearized. A token scan recognises the object first, then the store parses
// it properly and its entries are checked. linearization_ is set just on success.
int64_t KwPDFImpl::readLinearization(int64_t length, int64_t headerPosition)
{
    if (length == -1)
        return 0;
    KwPDFLexer& lexer = store_->lexer();
    // Where the lexer goes back to when the object has been parsed but its entries turn out
    // unusable.
    const int64_t resume = lexer.tell();
    // Recognition by tokens: "n g obj <<" with /Linearized among the
    // dictionary's tokens, then ">>" and endobj.
    int step = 0;
    int64_t start = -1;
    bool marked = false;
    // For "12 0 obj << /Linearized 1 >> endobj", steps 0 to 3 take 12, 0, obj and <<, step 4 stays
    // on the dictionary's tokens until >>, and step 5 leaves the loop at endobj. A token that
    // doesn't fit its step ends the attempt.
    for (;;) {
        const int kind = lexer.scanToken(0);
        // Comments may stand between tokens, so they are skipped without moving to the next step.
        if (kind == L::KindComment) {
            lexer.skipLine();
            continue;
        }
        if (step == 0 && kind == L::KindInteger) {
            start = lexer.getTokenPosition();
        } else if (step == 1 && kind == L::KindInteger) {
        } else if (step == 2 && kind == L::KindRegular && lexer.tokenText() == "obj") {
        } else if (step == 3 && kind == L::KindDictOpen) {
        } else if (step == 4) {
            if (kind == L::KindEnd)
                return 0;
            if (kind == L::KindSlash) {
                if (lexer.scanName() == L::KindRegular && lexer.tokenText() == "Linearized")
                    marked = true;
                // The continue keeps the scan at step 4; falling through would count the name as
                // the end of the dictionary.
                continue;
            }
            if (kind != L::KindDictClose)
                continue;
        } else if (step == 5 && kind == L::KindRegular && lexer.tokenText() == "endobj") {
            break;
        } else {
            return 0;
        }
        ++step;
    }
    if (!marked)
        return 0;
    // The scan kept no values, so the object is read again from its object number. The number
    // isn't known to the caller here, hence -1, where loadHintStream passes the one it looks for.
    lexer.seek(start);
    KwPtr<KwPDFObjectObj> definition = store_->readObjectAt(-1);
    auto* dictionary = definition ? kw_cast<KwPDFObjectDictionary>(definition->getObject().get()) : nullptr;
    KwPDFObjectPtr version = dictionary ? entryOf(*dictionary, KPN_Linearized) : KwPDFObjectPtr();
    if (!version || !version->isInteger()) {
        lexer.seek(resume);
        return 0;
    }
    // Filled on the side and moved into linearization_ at the end, so a failure half way leaves no
    // partly filled record behind.
    auto data = std::make_unique<KwPDFLinearization>();
    data->version = version->getInteger();
    const int64_t at = dictionary->getOffset();
    // Reports the entry, puts the lexer back and yields 0, so that a check can fail with one
    // return statement.
    auto unusable = [&](KwPDFNameEnum key) {
        reportMissingEntry(PDFW_MissingOrInvalidDictionaryEntry, at, key);
        lexer.seek(resume);
        return int64_t(0);
    };
    // Leaves the field alone and returns false when the entry is missing or isn't an integer.
    auto integer = [&](KwPDFNameEnum key, int64_t& field) {
        KwPDFObjectPtr value = entryOf(*dictionary, key);
        if (!value || !value->isInteger())
            return false;
        field = value->getInteger();
        return true;
    };
    if (!integer(KPN_L, data->fileLength))
        return unusable(KPN_L);
    // /L may count from the start of the file or from the header. With 10000 bytes and the header
    // at 100, both 10000 and 9900 are accepted. Another value, as after an update appended to the
    // file, makes it an ordinary file, without a report.
    if (data->fileLength != length && data->fileLength != length - headerPosition) {
        lexer.seek(resume);
        return 0;
    }
    auto* hints = kw_cast<KwPDFObjectArray>(entryOf(*dictionary, KPN_H).get());
    if (!hints || (hints->size() != 2 && hints->size() != 4))
        return unusable(KPN_H);
    // The size check above keeps i within these four slots. With a two-element /H the overflow
    // fields stay 0.
    int64_t* hintFields[4] = { &data->hintOffset, &data->hintLength, &data->overflowOffset, &data->overflowLength };
    for (int i = 0; i < hints->size(); ++i) {
        KwPDFObjectPtr element = hints->getElement(i);
        if (!element || !element->isInteger()) {
            reportWithTexts(PDFW_InvalidArrayElement, at, decimalText(i), UnicodeString());
            lexer.seek(resume);
            return 0;
        }
        *hintFields[i] = element->getInteger();
    }
    int64_t object = 0, pages = 0;
    if (!integer(KPN_O, object))
        return unusable(KPN_O);
    if (!integer(KPN_E, data->firstPageEnd))
        return unusable(KPN_E);
    if (!integer(KPN_T, data->mainXrefOffset))
        return unusable(KPN_T);
    if (!integer(KPN_N, pages))
        return unusable(KPN_N);
    data->firstPageObject = static_cast<int32_t>(object);
    data->pageCount = static_cast<int32_t>(pages);
    // /P may be absent. When present it has to be 0, so firstPageNumber is 1 either way;
    // getNextLinearizedPage relies on that when it calls the page after it number 2.
    if (KwPDFObjectPtr first = entryOf(*dictionary, KPN_P)) {
        if (!first->isInteger())
            return unusable(KPN_P);
        if (first->getInteger() != 0) {
            reportWithNameAndNumber(PDFW_LinearizedFirstPageNotZero, at, KwPDFName(KPN_P), first->getInteger());
            lexer.seek(resume);
            return 0;
        }
        data->firstPageNumber = first->getInteger() + 1;
    }
    linearization_ = std::move(data);
    lexer.skipWhiteSpace();
    return lexer.tell();
}

// Looks past the first page's cross-reference section for the number of the object that follows.
// After "startxref", the offset is read and dropped, and the next integer is taken as the hint
// stream's object number. linearization_ must be set.
void KwPDFImpl::noteLinearizedSection()
{
    KwPDFParser& parser = store_->parser();
    int64_t at = 0;
    KwPDFObjectPtr last = parser.readObject(at);
    if (last && last->isKeyword() && last->getString() == "startxref") {
        parser.readObject(at);
        last = parser.readObject(at);
    }
    parser.clearOperands();
    // Cleared first, so that when no integer follows, loadHintStream finds the stream through /H
    // instead.
    linearization_->hintStreamObject = 0;
    if (!last || !last->isInteger())
        return;
    linearization_->hintStreamObject = last->getInteger();
    // A difference from the section's highest object number is just reported; the number read from
    // the file is the one kept.
    if (last->getInteger() != sectionHighest_)
        reportWithTexts(PDFN_HintStreamObject, at, decimalText(sectionHighest_), decimalText(last->getInteger()));
}

// Finds the hint stream by object number, then by the /H offset, decodes it and checks the page
// offset table. On failure it drops the whole linearization_ record, so callers must test that
// pointer again.
bool KwPDFImpl::loadHintStream()
{
    KwPDFLinearization& data = *linearization_;
    auto found = xref_.find(data.hintStreamObject);
    KwPtr<KwPDFObjectStream> stream;
    if (data.hintStreamObject > 0 && found != xref_.end() && found->second.offset > 0) {
        KwPDFLexerPositionGuard guard(store_->lexer(), found->second.offset);
        KwPtr<KwPDFObjectObj> definition = store_->readObjectAt(data.hintStreamObject);
        if (definition)
            stream = KwPtr<KwPDFObjectStream>(kw_cast<KwPDFObjectStream>(definition->getObject().get()));
    }
    if (!stream && data.hintOffset > 0) {
        // The object that follows the first page's section is not always
        // the hint stream (qpdf puts the catalog there): /H says where the
        // stream is.
        KwPDFLexerPositionGuard guard(store_->lexer(), data.hintOffset);
        KwPtr<KwPDFObjectObj> definition = store_->readObjectAt(-1);
        if (definition)
            stream = KwPtr<KwPDFObjectStream>(kw_cast<KwPDFObjectStream>(definition->getObject().get()));
        // A stream can come out of this branch just when definition was set, so following
        // definition here is sound. The number replaces the one that led nowhere.
        if (stream)
            data.hintStreamObject = static_cast<int32_t>(definition->getObjectId().getObjectNumber());
    }
    if (stream)
        data.hintData = stream->decode(*this, nullptr);
    // The page offset table must hold its header and one entry per page of
    // the widths it announces before any of it is used.
    const int64_t size = data.hintData ? data.hintData->size() : 0;
    bool usable = stream && size >= kPageOffsetHeaderBytes && data.pageCount > 0;
    if (usable) {
        const unsigned char* table = data.hintData->getBuffer();
        const int64_t width = bigEndian(table + 8, 2);
        // The two bytes at offset 8 give the bits per page entry. With width 3 and 10 pages the
        // table needs 36 + (30 + 7) / 8 = 40 bytes. hintValue reads at most 32 bits, hence the
        // limit.
        usable = width <= 32 && kPageOffsetHeaderBytes + (width * data.pageCount + 7) / 8 <= size;
    }
    if (!usable) {
        // This destroys the object that data refers to, so nothing may use data from here on.
        linearization_.reset();
        return false;
    }
    data.tables[0] = 0;
    static constexpr KwPDFNameEnum kTables[11] = { KPN_S, KPN_T, KPN_O, KPN_A, KPN_E, KPN_V, KPN_I, KPN_C, KPN_L, KPN_R,
        KPN_B };
    const KwPDFObjectDictionary* dictionary = stream->getDictionary().get();
    for (int i = 0; i < 11; ++i) {
        KwPDFObjectPtr value = dictionary ? entryOf(*dictionary, kTables[i]) : KwPDFObjectPtr();
        // Slot 0 is the page offset table, so the named ones start at slot 1. An offset outside
        // the decoded data counts as missing and leaves -1.
        if (value && value->isInteger() && value->getInteger() >= 0 && value->getInteger() < size)
            data.tables[i + 1] = value->getInteger();
    }
    return true;
}

// Chooses between reading pages through the hints and reading the rest of the cross-reference
// chain now. The rest is read when the hints are unusable, linearized access wasn't asked for, or
// the first page's object has no entry.
void KwPDFImpl::decideLinearizedAccess()
{
    // Copied first because loadHintStream may destroy the record, and the chain still has to be
    // continued from this offset.
    const int64_t pending = linearization_->pendingOffset;
    // loadHintStream stands first in the condition so that it runs even when the access flag is
    // off.
    bool readRest = !loadHintStream() || !(flags() & FlagLinearizedAccess);
    if (linearization_) {
        KwPDFXrefEntry entry;
        if (!findXrefEntry(linearization_->firstPageObject, entry)) {
            reportWithTexts(PDFW_LinearizedFirstPageNotFound, pending, decimalText(linearization_->firstPageObject),
                UnicodeString());
            readRest = true;
        }
    }
    if (readRest)
        readRemainingXref(linearization_ ? linearization_->pendingOffset : pending);
}

// Finds the page after current, or the first page when current is null, by computing its object
// number instead of walking the page tree. Returns false at the last page or when the object can't
// be found. linearization_ must be set.
bool KwPDFImpl::getNextLinearizedPage(KwPDFPageImpl& page, const KwPDFPageImpl* current)
{
    const KwPDFLinearization& data = *linearization_;
    int32_t wanted = 0;
    int32_t number = 0;
    if (!current) {
        wanted = data.firstPageObject;
        number = data.firstPageNumber;
    } else {
        const int32_t k = current->record.pageNumber;
        if (k == data.firstPageNumber) {
            if (data.pageCount < 2)
                return false;
            // In a linearized file the objects of the pages after the first are numbered from 1,
            // so page 2 is object 1.
            wanted = 1;
            number = 2;
        } else if (k >= data.pageCount || k < 1 || !current->record.dictionary) {
            return false;
        } else {
            const unsigned char* table = data.hintData ? data.hintData->getBuffer() : nullptr;
            const int64_t size = data.hintData ? data.hintData->size() : 0;
            if (!table || size < kPageOffsetHeaderBytes)
                return false;
            const int32_t width = static_cast<int32_t>(bigEndian(table + 8, 2));
            // A page's object count is the table's least count plus the page's own entry, and the
            // next page's object follows that many numbers later. If page 2 is object 1, the least
            // count 5 and entry 2 holds 3, page 3 is object 1 + 8 = 9.
            const int64_t objects = int64_t(bigEndian(table, 4))
                + hintValue(table + kPageOffsetHeaderBytes, size - kPageOffsetHeaderBytes, width, k);
            const int64_t next = int64_t(current->record.dictionary->getObjectId().getObjectNumber()) + objects;
            // The sum is made in 64 bits and checked before it is narrowed to an object number.
            if (next <= 0 || next > INT32_MAX)
                return false;
            wanted = static_cast<int32_t>(next);
            number = k + 1;
        }
    }
    KwPDFXrefEntry entry;
    if (!findXrefEntry(wanted, entry) || entry.offset == 0) {
        reportWithTexts(PDFW_PageObjectNotFound, 0, decimalText(wanted), UnicodeString());
        return false;
    }
    // A negative generation is raised to 0, since the cast to unsigned would turn it into a huge
    // number.
    KwPDFObjectPtr object = resolve(static_cast<uint32_t>(wanted), static_cast<uint32_t>(std::max(entry.generation, 0)));
    KwPtr<KwPDFObjectDictionary> dictionary(kw_cast<KwPDFObjectDictionary>(object.get()));
    KwPDFObjectPtr type = lookupResolved(dictionary.get(), KPN_Type);
    if (!dictionary || !type || type->getPDFName() != KwPDFName(KPN_Page)) {
        // The hint table led elsewhere: the page tree answers from here on.
        leaveLinearizedAccess();
        return getPage(page, number);
    }
    // The page wasn't reached through the tree, so it has no tree node. The record is filled
    // before getInheritedAttribute, which is given this page to work on.
    page.record.node = nullptr;
    page.record.dictionary = dictionary;
    page.record.pageNumber = number;
    KwPDFObjectPtr resources = getInheritedAttribute(page, KPN_Resources);
    page.resources = KwPtr<KwPDFObjectDictionary>(kw_cast<KwPDFObjectDictionary>(resources.get()));
    return true;
}

} // namespace KwPDFNS
