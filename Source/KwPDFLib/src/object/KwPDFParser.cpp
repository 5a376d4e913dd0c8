/*
 * Turns lexer tokens into PDF objects by recursive descent. readObject takes one token and hands
 * openers, and the words obj and stream, to readers that call back into it for what they contain.
 * Finished operands wait on the shared operands_ stack until a later R, obj or stream takes them,
 * while floor_ keeps a nested reader from popping operands of its parent. An empty pointer ends a
 * read, so a caller checks the lexer's last token to tell a closer from the end of input. Problems
 * go through report, and parsing often goes on with a substitute such as null.
 */
#include "object/KwPDFParser.h"

#include "document/KwPDFImpl.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFMessageText.h"

#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

namespace KwPDFNS {

using KwCommonNS::kw_cast;
using KwCommonNS::makeKw;
using L = KwPDFLexer;

namespace {

bool isKeyword(const KwPDFObjectImpl* object, KwPDFNameEnum keyword)
{
    // A null object does not match, so the result of a read that ended early can be passed in
    // directly.
    return object && object->isKeyword() && object->getKeyword() == keyword;
}

// Restores a value when the scope ends.
template <class T>
class Restore {
public:
    // The old value is kept before the new one is written, and the destructor puts it back however
    // the scope is left. The slot must outlive this object.
    Restore(T& slot, T value)
        : slot_(slot)
        , saved_(slot)
    {
        slot_ = value;
    }
    ~Restore() { slot_ = saved_; }
    // A copy would write the saved value back a second time, perhaps over a newer one.
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& slot_;
    T saved_;
};

} // namespace

// stackDepth only reserves room and does not limit the stack, while realCount fixes how many reals
// premadeReal can hand out.
KwPDFParser::KwPDFParser(KwPDFImpl* document, KwPDFLexer& lexer, int stackDepth, int realCount)
    : document_(document)
    , lexer_(lexer)
{
    if (stackDepth > 0)
        operands_.reserve(static_cast<size_t>(stackDepth));
    for (int i = 0; i < realCount; ++i)
        premadeReals_.push_back(makeKw<KwPDFObjectReal>(0.0f));
}

// The raw pointer stays owned by premadeReals_; an index out of range gives null.
KwPDFObjectReal* KwPDFParser::premadeReal(int i) const
{
    return i >= 0 && i < static_cast<int>(premadeReals_.size()) ? premadeReals_[static_cast<size_t>(i)].get() : nullptr;
}

bool KwPDFParser::strict() const
{
    return document_ && (document_->flags() & KwPDFImpl::FlagStrictCheck);
}

// With a document, its reportError decides what is returned. Without one, codes 1 to 1023 raise
// the error, and others, 1024 for instance, just come back to the caller.
KwPDFErrorCode KwPDFParser::report(KwPDFErrorCode code, int64_t offset, const icu::UnicodeString& t1,
    const icu::UnicodeString& t2)
{
    KwPDFError error(code, offset, t1, t2);
    if (document_)
        return document_->reportError(error);
    if (code > 0 && code < 1024)
        error.raise();
    return code;
}

// The stacks.

KwPDFObjectPtr KwPDFParser::popOperand()
{
    // Operands below floor_ belong to an enclosing reader. With floor_ at 3 and three operands on
    // the stack, the pop yields an empty pointer although the vector is not empty.
    if (operands_.size() <= floor_)
        return KwPDFObjectPtr();
    KwPDFObjectPtr top = std::move(operands_.back());
    operands_.pop_back();
    return top;
}

void KwPDFParser::pushOperand(KwPDFObjectPtr object)
{
    // Empty pointers are dropped, so the result of a failed popOperand can be pushed back
    // unchecked.
    if (object)
        operands_.push_back(std::move(object));
}

KwPDFObjectPtr KwPDFParser::operandAt(int index) const
{
    // A negative index counts from the top: with a count of 4, -1 becomes 3, the newest, and -5
    // becomes -1 and yields an empty pointer. floor_ is not tested here, so newIndirectObjectStart
    // compares with it separately.
    int n = operandCount();
    int at = index < 0 ? n + index : index;
    return at >= 0 && at < n ? operands_[static_cast<size_t>(at)] : KwPDFObjectPtr();
}

// This stack is separate from operands_ and has no floor: the newest dictionary is taken, whoever
// pushed it.
KwPtr<KwPDFObjectDictionary> KwPDFParser::popDictionary()
{
    if (dictionaries_.empty())
        return KwPtr<KwPDFObjectDictionary>();
    KwPtr<KwPDFObjectDictionary> top = std::move(dictionaries_.back());
    dictionaries_.pop_back();
    return top;
}

KwPtr<KwPDFObjectDictionary> KwPDFParser::currentDictionary() const
{
    return dictionaries_.empty() ? KwPtr<KwPDFObjectDictionary>() : dictionaries_.back();
}

void KwPDFParser::pushDictionary(KwPtr<KwPDFObjectDictionary> dictionary)
{
    if (dictionary)
        dictionaries_.push_back(std::move(dictionary));
}

// Reads the id back to front, since the generation was pushed last: for 12 0 R the first pop gives
// 0, the second 12. The id is set on failure too, so callers that ignore the result still get a
// defined pair.
bool KwPDFParser::popObjectId(KwPDFObjectIdPair& id)
{
    id = KwPDFObjectIdPair();
    KwPDFObjectPtr top = popOperand();
    if (!top || !top->isInteger()) {
        pushOperand(top);
        report(PDFW_ExpectedObjectNumber, lexer_.getTokenPosition());
        return false;
    }
    KwPDFObjectPtr next = popOperand();
    if (!next || !next->isInteger()) {
        pushOperand(next);
        report(PDFW_ExpectedGenerationNumber, lexer_.getTokenPosition());
        // A lone integer is taken as the object number and stays off the stack: [5 R] is reported
        // and refers to object 5, generation 0.
        id = KwPDFObjectIdPair(static_cast<uint32_t>(top->getInteger()), 0);
        return false;
    }
    id = KwPDFObjectIdPair(static_cast<uint32_t>(next->getInteger()), static_cast<uint32_t>(top->getInteger()));
    return true;
}

// Objects.

KwPDFObjectPtr KwPDFParser::readObject(int64_t& position, int terminator)
{
    // Comments, stray closers and over-long tokens go round again. position is set anew for each
    // token, so it belongs to the one that decided the result, unless newIndirectObjectStart moves
    // it back.
    for (;;) {
        int kind = lexer_.scanToken(0);
        position = lexer_.getTokenPosition();
        switch (kind) {
        case L::KindComment:
            lexer_.skipLine();
            continue;
        case L::KindStringOpen:
            return readString(position, false);
        case L::KindHexOpen:
            return readString(position, true);
        case L::KindArrayOpen:
            return readArray(position);
        case L::KindDictOpen:
            return readDictionary(position);
        case L::KindProcOpen:
            return readProcedure(position);
        case L::KindStringClose:
        case L::KindHexClose:
        case L::KindArrayClose:
        case L::KindProcClose:
        case L::KindDictClose:
            // Only the closer the caller waits for ends the read. In [1 ) 2] the parenthesis is
            // reported and skipped, and the array still gets 1 and 2.
            if (kind == terminator)
                return KwPDFObjectPtr();
            report(PDFW_InvalidToken, position, textOf(lexer_.tokenText()));
            continue;
        case L::KindDoubleSlash:
            if (mode_ == ModePDF) {
                // The second slash starts the next token; this one is the
                // empty name.
                lexer_.seek(lexer_.tell() - 1);
                return makeKw<KwPDFObjectName>(std::string_view(), position);
            }
            // In the other modes a double slash introduces a name just as a single one does.
            [[fallthrough]];
        case L::KindSlash: {
            // A malformed or too long name is reported but still becomes an object, so the keys
            // and values of a dictionary stay paired.
            int result = lexer_.scanName();
            if (result == L::KindMalformed)
                report(PDFW_InvalidName, position, textOf(lexer_.tokenText()));
            else if (result == L::KindNameTooLong)
                report(PDFW_TooLongName, position, textOf(lexer_.tokenText()));
            return makeKw<KwPDFObjectName>(std::string_view(lexer_.tokenText()), position);
        }
        case L::KindReal:
            return makeKw<KwPDFObjectReal>(lexer_.getNumberValue(), position);
        case L::KindInteger:
            return makeKw<KwPDFObjectInteger>(lexer_.getIntegerValue(), position);
        case L::KindMalformed:
            // A regular token over the lexer's cap.
            report(PDFW_InvalidToken, position, textOf(lexer_.tokenText().substr(0, 64)));
            continue;
        case L::KindRegular: {
            const std::string& text = lexer_.tokenText();
            KwPDFName name(text);
            switch (static_cast<KwPDFNameEnum>(name)) {
            case KPN_true:
                return makeKw<KwPDFObjectBool>(true, position);
            case KPN_false:
                return makeKw<KwPDFObjectBool>(false, position);
            case KPN_null:
                return makeKw<KwPDFObjectNull>(position);
            case KPN_R: {
                KwPDFObjectIdPair id;
                // Even after a failed pop a reference is built, from whatever id was left.
                popObjectId(id);
                return makeKw<KwPDFObjectIndirect>(id.getObjectNumber(), id.getGeneration(), position);
            }
            case KPN_obj:
                // An obj inside an object means that the endobj before it is missing, so the
                // current object is ended instead of a second one being nested in it.
                if (insideObject_)
                    return newIndirectObjectStart(position, terminator);
                return readIndirectObject(position, terminator);
            case KPN_stream:
                return readStream(position);
            default:
                return makeKw<KwPDFObjectKeyword>(std::string_view(text), position);
            }
        }
        default:
            return KwPDFObjectPtr();
        }
    }
}

KwPDFObjectPtr KwPDFParser::readString(int64_t position, bool hex)
{
    int result = hex ? lexer_.scanHexString() : lexer_.scanLiteralString();
    // The opener is already consumed. If the scan stops without the closer, the string still keeps
    // the text the lexer gathered.
    if (result != (hex ? L::KindHexClose : L::KindStringClose))
        report(PDFW_MissingToken, lexer_.tell(), hex ? u">" : u")");
    KwPtr<KwPDFObjectString> string = hex ? KwPtr<KwPDFObjectString>(makeKw<KwPDFObjectHexString>(lexer_.tokenText(), position))
                                          : makeKw<KwPDFObjectString>(lexer_.tokenText(), position);
    // The innermost object's id goes along, or null for a string outside an indirect object.
    if (document_)
        document_->decryptParsedObject(*string, objectIds_.empty() ? nullptr : &objectIds_.back(), false);
    return string;
}

void KwPDFParser::skipNested()
{
    // Starts at 1 for the opener already consumed. Closers are counted, not matched by kind: in [
    // << 1 >> ] the count goes 1, 2, 1, 0. Being a loop, it uses no call stack for deep input.
    uint64_t depth = 1;
    while (depth > 0) {
        switch (lexer_.scanToken(L::SkipComments)) {
        case L::KindEnd:
            return;
        case L::KindArrayOpen:
        case L::KindDictOpen:
        case L::KindProcOpen:
            ++depth;
            break;
        case L::KindArrayClose:
        case L::KindDictClose:
        case L::KindProcClose:
            --depth;
            break;
        case L::KindStringOpen:
            // Strings are scanned whole, since a bracket inside one would otherwise change the
            // count.
            lexer_.scanLiteralString();
            break;
        case L::KindHexOpen:
            lexer_.scanHexString();
            break;
        case L::KindSlash:
            lexer_.scanName();
            break;
        default:
            break;
        }
    }
}

// On true the members lie on operands_ from base upwards, and the caller must cut the stack back
// to base. On false the stack is already back there, and failed is what the caller returns: null
// past the depth limit, an empty pointer at the end of input.
bool KwPDFParser::readMembers(
    int64_t position, int terminator, const char16_t* closer, size_t& base, KwPDFObjectPtr& failed)
{
    base = operands_.size();
    if (depth_ >= Limits::kMaxObjectDepth) {
        report(PDFW_NestedTooDeeply, position, decimalText(Limits::kMaxObjectDepth));
        // Moves past the whole container, so the parent goes on right behind it.
        skipNested();
        failed = KwPDFObjectPtr(sharedNull());
        return false;
    }
    Restore<uint32_t> depth(depth_, depth_ + 1);
    // Lets an R take only members of this container: in [7 12 0 R] it pops 0 and 12, and the array
    // ends up with 7 and the reference.
    Restore<size_t> floor(floor_, base);
    for (;;) {
        int64_t at = 0;
        KwPDFObjectPtr member = readObject(at, terminator);
        if (!member) {
            if (lexer_.getTokenKind() != L::KindEnd)
                return true;
            report(PDFW_MissingToken, lexer_.tell(), closer);
            operands_.resize(base);
            failed = KwPDFObjectPtr();
            return false;
        }
        operands_.push_back(std::move(member));
    }
}

KwPDFObjectPtr KwPDFParser::readArray(int64_t position)
{
    size_t base = 0;
    KwPDFObjectPtr failed;
    if (!readMembers(position, L::KindArrayClose, u"]", base, failed))
        return failed;
    KwPtr<KwPDFObjectArray> array = makeKw<KwPDFObjectArray>(position);
    array->reserve(static_cast<int>(operands_.size() - base));
    for (size_t i = base; i < operands_.size(); ++i)
        array->append(std::move(operands_[i]));
    operands_.resize(base);
    return array;
}

KwPDFObjectPtr KwPDFParser::readDictionary(int64_t position)
{
    size_t base = 0;
    KwPDFObjectPtr failed;
    if (!readMembers(position, L::KindDictClose, u">>", base, failed))
        return failed;
    KwPtr<KwPDFObjectDictionary> dictionary = makeKw<KwPDFObjectDictionary>(position);
    size_t end = operands_.size();
    for (size_t i = base; i < end;) {
        KwPDFObjectImpl* key = operands_[i].get();
        // A stray member advances the loop by one, not two, so pairing resumes at the next name:
        // << /A 1 2 /B 3 >> reports the 2 and keeps both pairs. In CMap mode a def between pairs
        // passes without a report.
        if (!key->isName()) {
            if (!(mode_ == ModeCMap && isKeyword(key, KPN_def)))
                report(PDFW_DictionaryKeyIsNotAName, key->getOffset());
            ++i;
            continue;
        }
        KwPDFObjectPtr value;
        if (i + 1 < end) {
            value = operands_[i + 1];
            i += 2;
        } else {
            report(PDFW_MissingDictionaryValue, key->getOffset(), textOf(key->getString()));
            value = KwPDFObjectPtr(sharedNull());
            i += 1;
        }
        if (!dictionary->insert(key->getKwName(), std::move(value)) && strict())
            report(PDFW_DuplicatedDictionaryKey, key->getOffset(), textOf(key->getString()));
    }
    operands_.resize(base);
    return dictionary;
}

KwPDFObjectPtr KwPDFParser::readProcedure(int64_t position)
{
    // Procedures do not go through readMembers, so the depth limit is applied here as well.
    if (depth_ >= Limits::kMaxObjectDepth) {
        report(PDFW_NestedTooDeeply, position, decimalText(Limits::kMaxObjectDepth));
        skipNested();
        return makeKw<KwPDFObjectType4Func>(position, position);
    }
    return executeProcedure(position);
}

KwPDFObjectPtr KwPDFParser::newIndirectObjectStart(int64_t& position, int terminator)
{
    // A new definition begins where the current one should have ended:
    // give back "n g obj" to the caller's next top-level read.
    KwPDFObjectPtr top = operandAt(-1);
    // The integers are given back only if they lie above floor_. position moves back with each, so
    // for 12 0 obj the lexer ends up before the 12.
    if (top && top->isInteger() && operands_.size() > floor_) {
        position = top->getOffset();
        operands_.pop_back();
        KwPDFObjectPtr next = operandAt(-1);
        if (next && next->isInteger() && operands_.size() > floor_) {
            position = next->getOffset();
            operands_.pop_back();
        }
        lexer_.seek(position);
    }
    // Reports the closer of a container left open. The kind of a one-character closer doubles as
    // its character; >> needs a string.
    switch (terminator) {
    case L::KindStringClose:
    case L::KindHexClose:
    case L::KindArrayClose:
    case L::KindProcClose:
        report(PDFW_MissingToken, position, icu::UnicodeString(static_cast<char16_t>(terminator)));
        break;
    case L::KindDictClose:
        report(PDFW_MissingToken, position, u">>");
        break;
    default:
        break;
    }
    return KwPDFObjectPtr();
}

KwPDFObjectPtr KwPDFParser::readIndirectObject(int64_t& position, int terminator)
{
    int64_t objPosition = position;
    Restore<bool> inside(insideObject_, true);
    KwPDFObjectIdPair id;
    // Must run before the floor is raised, as both integers lie below the new base.
    popObjectId(id);
    objectIds_.push_back(id);
    // Takes the id off however the function is left, so strings and streams read later are not
    // decrypted under it.
    struct PopId {
        std::vector<KwPDFObjectIdPair>& ids;
        ~PopId() { ids.pop_back(); }
    } popId { objectIds_ };
    size_t base = operands_.size();
    Restore<size_t> floor(floor_, base);

    int64_t at = 0;
    // With -1 as terminator no closer ends the read; stray ones are reported and skipped.
    KwPDFObjectPtr first = readObject(at, -1);
    if (!first) {
        report(PDFW_MissingEndobj, at, nameText(KPN_endobj));
        return KwPDFObjectPtr();
    }
    if (isKeyword(first, KPN_endobj)) {
        if (strict())
            report(PDFW_NoObjContents, at, nameText(KPN_obj));
        // An object without contents has the value null, pushed here so that the common code below
        // can take it.
        operands_.push_back(KwPDFObjectPtr(sharedNull()));
    } else {
        bool dictionary = first->isDictionary();
        // Must be on the stack before the next read, because R and stream take their operands from
        // there.
        operands_.push_back(std::move(first));
        KwPDFObjectPtr next = readObject(at, -1);
        // A reference as the whole value: its two integers wait on the
        // stack for the R that takes them.
        // Two integers without R stay what they were: the value and a
        // second object after it.
        if (operands_.size() == base + 1 && operands_.back()->isInteger() && next && next->isInteger()) {
            KwPDFObjectPtr second = next;
            const int64_t secondAt = at;
            operands_.push_back(second);
            next = readObject(at, -1);
            // In 5 0 R the R has popped both integers, so the reference takes their place. In 5 2
            // 0 obj the third read gives 0 and both integers remain, so the 2 is taken off and the
            // lexer later returns to it.
            if (next && next->getObjectType() == KwPDFObjectTypeIndirect && operands_.size() == base) {
                operands_.push_back(std::move(next));
                next = readObject(at, -1);
            } else if (operands_.size() == base + 2) {
                // Read again by whoever reads on.
                operands_.pop_back();
                next = std::move(second);
                at = secondAt;
            }
        }
        if (dictionary && next && next->isStream()) {
            // readStream popped the dictionary and consumed endstream, so this push puts one value
            // back for the one taken.
            operands_.push_back(std::move(next));
            next = readObject(at, -1);
        }
        if (!isKeyword(next, KPN_endobj)) {
            report(strict() ? PDFW_MissingEndobj : PDFN_MissingEndobj, at, nameText(KPN_endobj));
            // Gives the unexpected token back to the next read.
            if (next)
                lexer_.seek(at);
        }
    }
    // Nothing is left above base when a new obj took the integers back, as in 1 0 obj 2 0 obj;
    // object 1 is then null.
    KwPDFObjectPtr value = operands_.size() > base ? std::move(operands_.back()) : KwPDFObjectPtr(sharedNull());
    if (operands_.size() > base)
        operands_.pop_back();
    if (operands_.size() != base) {
        if (strict())
            report(PDFW_TooManyObjContents, objPosition, nameText(KPN_obj));
        operands_.resize(base);
    }
    // Entering the object into the document's object store, under its
    // cross-reference entry, joins with the store.
    return makeKw<KwPDFObjectObj>(id, std::move(value), objPosition);
}

// Streams.

void KwPDFParser::readFilters(KwPDFObjectStream& stream)
{
    KwPDFObjectPtr filter = stream.getDictionary()->lookup(KwPDFName(KPN_Filter).toKwName());
    if (!filter || filter->isNull())
        return;
    if (filter->isName()) {
        checkFilterName(stream.filters(), *filter, false);
    } else if (auto* array = kw_cast<KwPDFObjectArray>(filter.get())) {
        for (int i = 0; i < array->size(); ++i) {
            KwPDFObjectPtr element = array->getElement(i);
            // Elements that are not names are left out, so positions in filters() need not match
            // those in the array.
            if (element && element->isName())
                checkFilterName(stream.filters(), *element, false);
            else
                report(PDFW_ExpectedNameObject, element ? element->getOffset() : array->getOffset());
        }
    } else {
        report(PDFW_MissingOrInvalidDictionaryEntry, stream.getDictionary()->getOffset(), nameText(KPN_Filter));
    }
}

// Expands an abbreviation, then appends the full name if it is an accepted filter. /Fl is appended
// as FlateDecode and reported outside inline images; /G expands to DeviceGray, which is no filter,
// and gives false. For inline images nothing is reported, so the result is the only sign of
// failure.
bool KwPDFParser::checkFilterName(std::vector<KwPDFName>& filters, const KwPDFObjectImpl& name, bool inlineImage)
{
    struct Alias {
        KwPDFNameEnum abbreviation, full;
    };
    static constexpr Alias kAliases[] = {
        { KPN_A85, KPN_ASCII85Decode }, { KPN_AHx, KPN_ASCIIHexDecode }, { KPN_CCF, KPN_CCITTFaxDecode },
        { KPN_DCT, KPN_DCTDecode }, { KPN_Fl, KPN_FlateDecode }, { KPN_LZW, KPN_LZWDecode },
        { KPN_RL, KPN_RunLengthDecode }, { KPN_CMYK, KPN_DeviceCMYK }, { KPN_G, KPN_DeviceGray },
        { KPN_I, KPN_Indexed }, { KPN_RGB, KPN_DeviceRGB },
    };
    static constexpr KwPDFNameEnum kAccepted[] = { KPN_ASCII85Decode, KPN_ASCIIHexDecode, KPN_CCITTFaxDecode,
        KPN_Crypt, KPN_DCTDecode, KPN_FlateDecode, KPN_JBIG2Decode, KPN_JPXDecode, KPN_LZWDecode,
        KPN_RunLengthDecode };
    KwPDFName written = name.getPDFName();
    KwPDFName expanded = written;
    bool alias = false;
    for (const Alias& a : kAliases)
        if (written == a.abbreviation) {
            expanded = a.full;
            alias = true;
        }
    for (KwPDFNameEnum accepted : kAccepted)
        if (expanded == accepted) {
            filters.push_back(expanded);
            if (alias && !inlineImage)
                report(PDFN_InvalidUseOfFilterAlias, name.getOffset(), textOf(name.getString()));
            return true;
        }
    if (!inlineImage)
        report(PDFW_UnknownFilter, name.getOffset(), textOf(name.getString()));
    return false;
}

KwPDFObjectPtr KwPDFParser::readStream(int64_t position)
{
    // The data begin on the line after the keyword, so dataStart is taken only after this skip.
    lexer_.skipLine();
    int64_t dataStart = lexer_.tell();
    KwPDFObjectPtr popped = popOperand();
    KwPtr<KwPDFObjectDictionary> dictionary(kw_cast<KwPDFObjectDictionary>(popped.get()));
    if (!dictionary) {
        pushOperand(popped);
        report(PDFE_MissingStreamDictionary, position);
        return KwPDFObjectPtr(sharedNull());
    }
    int64_t end = lexer_.seekToEnd();
    lexer_.seek(dataStart);
    int64_t available = std::max<int64_t>(0, end - dataStart);
    KwPDFObjectPtr lengthObject = dictionary->lookup(KwPDFName(KPN_Length).toKwName());
    // A length given by reference is read once the document resolves
    // references; until then the data are measured up to endstream.
    if (lengthObject && lengthObject->getObjectType() == KwPDFObjectTypeIndirect)
        lengthObject = nullptr;

    // Builds a new stream from dataStart on each call and leaves the lexer behind the data, so it
    // can be repeated when the first length proves wrong. Callers cap the length at INT32_MAX
    // because it is cast to int.
    auto readData = [&](int64_t length) {
        KwPtr<KwPDFObjectStream> stream = makeKw<KwPDFObjectStream>(dictionary, static_cast<int>(length), dictionary->getOffset());
        lexer_.seek(dataStart);
        if (length > 0)
            lexer_.read(static_cast<int>(length), stream->getData()->getBuffer());
        return stream;
    };

    KwPtr<KwPDFObjectStream> stream;
    if (lengthObject && lengthObject->isInteger()) {
        int64_t declared = lengthObject->getInteger();
        if (declared < 0) {
            report(PDFE_InvalidDictionaryEntry, dictionary->getOffset(), nameText(KPN_Length), decimalText(declared));
            return KwPDFObjectPtr();
        }
        // Never more than the data hold, whatever /Length says.
        stream = readData(std::min(declared, std::min<int64_t>(available, INT32_MAX)));
        bool lengthRight = false;
        {
            // Only looks ahead: the guard puts the lexer back, so that the readObject at the end
            // meets endstream itself.
            KwPDFLexerPositionGuard guard(lexer_);
            lengthRight = lexer_.scanToken(0) == L::KindRegular && lexer_.tokenText() == "endstream";
        }
        if (!lengthRight) {
            lexer_.seek(dataStart);
            int64_t found = lexer_.search("endstream", L::BeforeDelimiter | L::IncludeLineEnd);
            // 0 is no occurrence. The line end before an endstream right
            // after the data start is the one that ended the stream
            // keyword's line: the data are empty.
            if (found != 0 && found < dataStart)
                found = dataStart;
            if (found < dataStart || (found == 0 && dataStart != 0)) {
                lexer_.seekToEnd();
                report(PDFW_MissingEndstream, lexer_.getTokenPosition(), nameText(KPN_endstream));
                return KwPDFObjectPtr(sharedNull());
            }
            // With data starting at 120, a declared length of 50 and endstream found at 200, the
            // stream is read again with 80 bytes, and the report gives both lengths.
            stream = readData(std::min<int64_t>(found - dataStart, INT32_MAX));
            report(strict() ? PDFW_InvalidStreamLength : PDFN_InvalidStreamLength, dictionary->getOffset(),
                decimalText(declared), decimalText(found - dataStart));
        }
    } else if (lengthObject) {
        report(PDFE_MissingOrInvalidDictionaryEntry, dictionary->getOffset(), nameText(KPN_Length));
        return KwPDFObjectPtr();
    } else {
        if (strict())
            report(PDFW_MissingOrInvalidDictionaryEntry, dictionary->getOffset(), nameText(KPN_Length));
        // Without a direct length, tokens are scanned up to endstream, and the data run to the
        // start of that token, or to the end of input after a report.
        int64_t last = dataStart;
        for (;;) {
            int kind = lexer_.scanToken(L::SkipComments);
            last = lexer_.getTokenPosition();
            if (kind == L::KindEnd) {
                report(PDFW_MissingEndstream, last, nameText(KPN_endstream));
                break;
            }
            if (kind == L::KindRegular && lexer_.tokenText() == "endstream")
                break;
        }
        stream = readData(std::min<int64_t>(std::max<int64_t>(0, last - dataStart), INT32_MAX));
    }

    // Runs before decryption, so the document gets the stream with its filter list filled.
    readFilters(*stream);
    if (dictionary->contains(KwPDFName(KPN_F).toKwName())) {
        dictionary->lookup(KwPDFName(KPN_FFilter).toKwName());
        dictionary->lookup(KwPDFName(KPN_FDecodeParms).toKwName());
        report(PDFN_NotImplemented, 0, u"stream dict /F");
    }
    if (document_)
        document_->decryptParsedObject(*stream, objectIds_.empty() ? nullptr : &objectIds_.back(), false);

    int64_t at = 0;
    // Takes endstream off the input so that readIndirectObject can go on to endobj. A different
    // token or none is reported, and the stream is returned all the same.
    KwPDFObjectPtr next = readObject(at, -1);
    if (!next)
        report(PDFW_MissingEndstream, lexer_.getTokenPosition(), nameText(KPN_endstream));
    else if (!isKeyword(next, KPN_endstream))
        report(PDFW_InvalidToken, at, textOf(next->serialize().substr(0, 64)));
    return stream;
}

} // namespace KwPDFNS
