/*
 * Gives the PDF object kinds their copying, value conversion and container access, and makes the
 * constants shared by the process. Containers clone what they hold, so a copy recurses down the
 * tree, while a reference is copied as a reference and not followed. The array readers look at
 * elements as stored, so a reference to a number does not count as a number. Dictionary entries
 * stay sorted by name id, which lookup, insertion and removal all depend on.
 */
#include "object/KwPDFObjectImpl.h"

#include "object/KwPDFNameLookup.h"
#include "object/KwPDFTextCodec.h"

#include <KwPDFLib/KwPDFDate.h>
#include <KwPDFLib/KwPDFRect.h>
#include <KwPDFLib/KwPDFTextString.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwTransMatrix.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace KwPDFNS {

using KwCommonNS::KwName;
using KwCommonNS::makeKw;

uint32_t KwPDFObjectImpl::getIdentityKey() const
{
    if (id_.getObjectNumber() != 0)
        return id_.getObjectNumber();
    // The top bit keeps position keys apart from object numbers below 2^31: position 4096 gives
    // 0x80001000, while object 4096 gives 0x1000.
    if (offset_ != 0)
        return static_cast<uint32_t>(offset_) | 0x80000000u;
    return 0;
}

// A kind that does not override this is copied as the shared null object.
KwPDFObjectPtr KwPDFObjectImpl::clone() const
{
    return KwPDFObjectPtr(sharedNull());
}

KwPDFObjectPtr KwPDFObjectNull::clone() const
{
    // The answer is the process-wide constant and no new object, so a caller must not give this
    // copy a position or an identity.
    return KwPDFObjectPtr(sharedNull());
}

KwPDFObjectPtr KwPDFObjectBool::clone() const
{
    return makeKw<KwPDFObjectBool>(value_);
}

KwPDFObjectPtr KwPDFObjectInteger::clone() const
{
    return makeKw<KwPDFObjectInteger>(value_);
}

KwPDFObjectPtr KwPDFObjectReal::clone() const
{
    return makeKw<KwPDFObjectReal>(value_);
}

int KwPDFObjectReal::getInteger() const
{
    // NaN fails both range tests below and would reach the cast, whose result is undefined for NaN
    // and for values out of range.
    if (std::isnan(value_))
        return 0;
    // The bound is 2^31 because a float cannot hold INT32_MAX exactly; the largest float below it,
    // 2147483520, still converts.
    if (value_ >= 2147483648.0f)
        return INT32_MAX;
    if (value_ <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(value_);
}

// Strings.

KwPtr<KwPDFObjectString> KwPDFObjectString::fromText(const icu::UnicodeString& text, int64_t offset)
{
    std::string bytes;
    if (!unicodeToPDFDoc(text, bytes)) {
        // assign replaces whatever the failed PDFDocEncoding attempt may have left in bytes, so
        // the UTF-16BE form starts with its FE FF mark.
        bytes.assign("\xFE\xFF");
        appendUtf16BE(text, bytes);
    }
    return makeKw<KwPDFObjectString>(std::move(bytes), offset);
}

KwPDFObjectPtr KwPDFObjectString::clone() const
{
    return makeKw<KwPDFObjectString>(bytes_);
}

icu::UnicodeString KwPDFObjectString::getKwString() const
{
    KwPDFTextString text;
    if (text.setData(bytes_))
        return text.getConnectedString();
    return getRawText();
}

icu::UnicodeString KwPDFObjectString::getRawText() const
{
    return icu::UnicodeString::fromUTF8(bytes_);
}

bool KwPDFObjectString::toDate(KwPDFDate& out) const
{
    return out.parse(bytes_);
}

KwPDFObjectPtr KwPDFObjectHexString::clone() const
{
    // The inherited clone would make a plain string, and the copy would lose its hexadecimal type.
    return makeKw<KwPDFObjectHexString>(bytes());
}

bool setFromStdString(KwPDFTextString& text, const KwPDFObjectString& string)
{
    return text.setData(string.bytes());
}

// Keywords and names.

KwPDFObjectKeyword::KwPDFObjectKeyword(std::string_view bytes, int64_t offset)
    : KwPDFObjectImpl(offset)
    , pdfName_(static_cast<KwPDFNameEnum>(findPDFName(bytes)))
    , bytes_(bytes)
{
    // Set in the body because kwName_ is declared, and so initialised, before pdfName_, which this
    // choice reads. Text outside the table is interned as a data name; bytes that are not valid
    // UTF-8 are changed by that conversion, so bytes_ keeps the original.
    kwName_ = !pdfName_.isEmpty() ? pdfName_.toKwName()
        : bytes.empty()           ? KwName()
                                  : KwCommonNS::KwNameScope::getDataName(icu::UnicodeString::fromUTF8(
                                        icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size()))));
}

KwPDFObjectKeyword::KwPDFObjectKeyword(KwPDFName name, int64_t offset)
    : KwPDFObjectImpl(offset)
    , kwName_(name.toKwName())
    , pdfName_(name)
    , bytes_(name.toString())
{
}

KwPDFObjectKeyword::KwPDFObjectKeyword(KwName name, int64_t offset)
    : KwPDFObjectImpl(offset)
    , kwName_(name)
    , pdfName_(name)
    , bytes_(name.toUTF8())
{
}

KwPDFObjectPtr KwPDFObjectKeyword::clone() const
{
    KwPtr<KwPDFObjectKeyword> copy = makeKw<KwPDFObjectKeyword>(kwName_);
    // The constructor derives the id and the bytes from the interned name, which may differ from
    // the bytes as read, so both are overwritten with the originals.
    copy->pdfName_ = pdfName_;
    copy->bytes_ = bytes_;
    return copy;
}

KwPDFObjectPtr KwPDFObjectName::clone() const
{
    KwPtr<KwPDFObjectName> copy = makeKw<KwPDFObjectName>(kwName_);
    copy->pdfName_ = pdfName_;
    copy->bytes_ = bytes_;
    return copy;
}

// Arrays.

KwPDFObjectPtr KwPDFObjectArray::clone() const
{
    KwPtr<KwPDFObjectArray> copy = makeKw<KwPDFObjectArray>();
    copy->elements_.reserve(elements_.size());
    // Null elements are copied as null, so that the later elements keep their indexes.
    for (const KwPDFObjectPtr& element : elements_)
        copy->elements_.push_back(element ? element->clone() : KwPDFObjectPtr());
    return copy;
}

KwPDFObjectPtr KwPDFObjectArray::getElement(int i) const
{
    if (i < 0 || i >= size())
        return KwPDFObjectPtr();
    return elements_[static_cast<size_t>(i)];
}

void KwPDFObjectArray::setElement(int i, KwPDFObjectPtr object)
{
    // Only replaces an existing element; the array grows through append.
    if (i < 0 || i >= size())
        throw std::out_of_range("invalid vector<T> subscript");
    elements_[static_cast<size_t>(i)] = std::move(object);
}

namespace {

// Element i's number into out (0 when missing or not a number); whether it
// was a number.
bool numberAt(const KwPDFObjectArray& array, int i, float& out)
{
    KwPDFObjectPtr element = array.getElement(i);
    if (element && element->isNumber()) {
        out = element->getNumber();
        return true;
    }
    out = 0;
    return false;
}

} // namespace

bool KwPDFObjectArray::getNumberPair(float& a, float& b, int i) const
{
    bool ok = numberAt(*this, i, a);
    // numberAt stands before && so that b is written even when a failed: [5 /X] gives a = 5, b = 0
    // and false. The other fixed-size readers keep this order too.
    return numberAt(*this, i + 1, b) && ok;
}

bool KwPDFObjectArray::getNumberTriple(float& x, float& y, float& z, int i) const
{
    bool ok = numberAt(*this, i, x);
    ok = numberAt(*this, i + 1, y) && ok;
    return numberAt(*this, i + 2, z) && ok;
}

bool KwPDFObjectArray::getRect(KwPDFRect& rect) const
{
    // The corners are taken as stored, without sorting them, and elements after the fourth are
    // ignored.
    float* slots[] = { &rect.x1, &rect.y1, &rect.x2, &rect.y2 };
    bool ok = true;
    for (int i = 0; i < 4; ++i)
        ok = numberAt(*this, i, *slots[i]) && ok;
    return ok;
}

bool KwPDFObjectArray::getMatrix(KwCommonNS::KwTransMatrix& matrix) const
{
    matrix.init();
    float* slots[] = { &matrix.a, &matrix.b, &matrix.c, &matrix.d, &matrix.e, &matrix.f };
    bool ok = true;
    // All six slots are overwritten, with 0 where a number is missing, so a short array does not
    // keep init()'s values in them: [2] gives a = 2, the rest 0, and false.
    for (int i = 0; i < 6; ++i)
        ok = numberAt(*this, i, *slots[i]) && ok;
    return ok;
}

bool KwPDFObjectArray::getNumbers(std::vector<float>& out) const
{
    out.clear();
    for (const KwPDFObjectPtr& element : elements_) {
        if (!element || !element->isNumber())
            return false;
        out.push_back(element->getNumber());
    }
    // An empty array gets here too, and answers true with no numbers.
    return true;
}

bool KwPDFObjectArray::getColor(KwCommonNS::KwColor& color) const
{
    // Elements that are null or not numbers count as 0 and do not make getColor fail. The index is
    // not checked, so each case may use only indexes below its count.
    auto value = [&](int i) { return elements_[static_cast<size_t>(i)] ? elements_[static_cast<size_t>(i)]->getNumber() : 0.0f; };
    switch (elements_.size()) {
    case 0:
        color = KwCommonNS::KwColor::getTransparent();
        return true;
    case 1:
        color = KwCommonNS::KwColor(value(0));
        return true;
    case 3: {
        // Clamping first keeps the result within 0 to 255: 0.5 becomes 127.5 and rounds to 128,
        // and 1.7 becomes 255.
        auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        color = KwCommonNS::KwColor(channel(value(0)), channel(value(1)), channel(value(2)));
        return true;
    }
    case 4:
        color = KwCommonNS::KwColor(value(0), value(1), value(2), value(3));
        return true;
    default:
        return false;
    }
}

// Dictionaries.

KwPDFObjectPtr KwPDFObjectDictionary::clone() const
{
    KwPtr<KwPDFObjectDictionary> copy = makeKw<KwPDFObjectDictionary>();
    copy->entries_.reserve(entries_.size());
    // The entries are already in key order, so appending them keeps the copy sorted without a
    // search.
    for (const Entry& entry : entries_)
        copy->entries_.emplace_back(entry.first, entry.second ? entry.second->clone() : KwPDFObjectPtr());
    return copy;
}

std::vector<KwPDFObjectDictionary::Entry>::const_iterator KwPDFObjectDictionary::find(KwName key) const
{
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
        [](const Entry& entry, KwName k) { return entry.first.getID() < k.getID(); });
    // lower_bound gives the first entry whose id is not below the key's, which may belong to
    // another key, hence the comparison.
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

KwPDFObjectPtr KwPDFObjectDictionary::lookup(KwName key) const
{
    auto it = find(key);
    // A key stored with a null value gives the same answer as an absent key; contains tells them
    // apart.
    return it != entries_.end() ? it->second : KwPDFObjectPtr();
}

bool KwPDFObjectDictionary::contains(KwName key) const
{
    return find(key) != entries_.end();
}

bool KwPDFObjectDictionary::insert(KwName key, KwPDFObjectPtr value)
{
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
        [](const Entry& entry, KwName k) { return entry.first.getID() < k.getID(); });
    if (it != entries_.end() && it->first == key)
        return false;
    // Inserting at the lower bound keeps the order that find needs. It may move the vector's
    // storage, so iterators and references taken from entries() do not survive an insertion.
    entries_.emplace(it, key, std::move(value));
    return true;
}

bool KwPDFObjectDictionary::erase(KwName key)
{
    auto it = find(key);
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

// Streams.

KwPDFObjectStream::KwPDFObjectStream(KwPtr<KwPDFObjectDictionary> dictionary, int length, int64_t offset)
    : KwPDFObjectImpl(offset)
    , dictionary_(std::move(dictionary))
    , data_(makeKw<KwPDFBuffer>(length))
{
}

KwPDFObjectStream::~KwPDFObjectStream() = default;

KwPDFObjectPtr KwPDFObjectStream::clone() const
{
    KwPtr<KwPDFObjectDictionary> dictionary;
    if (dictionary_)
        dictionary = dictionary_->clone();
    // The empty buffer made here is replaced by the shared one below. Changing the bytes inside
    // that buffer shows in both streams, while setData on one leaves the other alone.
    KwPtr<KwPDFObjectStream> copy = makeKw<KwPDFObjectStream>(dictionary, 0);
    copy->decoded_ = decoded_;
    copy->data_ = data_;
    copy->rawData_ = rawData_;
    copy->filters_ = filters_;
    if (attachment_)
        copy->attachment_ = std::make_unique<Attachment>(*attachment_);
    return copy;
}

icu::UnicodeString KwPDFObjectStream::getKwString() const
{
    KwPDFTextString text;
    // Reads the data as they stand and applies no filters, so a stream not yet decoded gives text
    // made from its encoded bytes.
    if (data_ && data_->size() > 0 && data_->getBuffer())
        text.setData(data_->getBuffer(), data_->size());
    return text.getConnectedString();
}

// Numbered objects, references and the special kinds.

KwPDFObjectObj::KwPDFObjectObj(const KwPDFObjectIdPair& id, KwPDFObjectPtr object, int64_t offset)
    : KwPDFObjectImpl(offset)
    , object_(std::move(object))
{
    setObjectId(id);
    if (!object_)
        return;
    // The shared constants carry no identity.
    if (object_ != sharedNull() && object_ != sharedBool(true) && object_ != sharedBool(false)
        && object_ != sharedInteger(0) && object_ != sharedInteger(1))
        object_->setObjectId(id);
    // The dictionary can be handed out by itself, so it needs the identity too for getIdentityKey
    // to answer the object number.
    if (auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(object_.get()); stream && stream->getDictionary())
        stream->getDictionary()->setObjectId(id);
}

KwPDFObjectPtr KwPDFObjectObj::clone() const
{
    // The constructor passes the identity on to the cloned content; a cloned null is the shared
    // constant and is skipped there.
    return makeKw<KwPDFObjectObj>(getObjectId(), object_ ? object_->clone() : KwPDFObjectPtr());
}

KwPDFObjectPtr KwPDFObjectIndirect::clone() const
{
    return makeKw<KwPDFObjectIndirect>(target_.getObjectNumber(), target_.getGeneration());
}

KwPDFObjectPtr KwPDFObjectType4Func::clone() const
{
    return makeKw<KwPDFObjectType4Func>(sourcePosition_);
}

KwPDFObjectPtr KwPDFObjectCMap::clone() const
{
    // Both objects hold the same CMap, each with its own counted reference.
    return makeKw<KwPDFObjectCMap>(cmap_);
}

// The shared constants: one reference each is kept for the process.

namespace {

template <class T, class... Args>
KwPDFObjectImpl* keep(Args... args)
{
    T* object = new T(args...);
    // This reference is never released, so balanced addRef and release calls by users cannot bring
    // the count to zero and destroy the constant.
    object->addRef();
    return object;
}

} // namespace

KwPDFObjectImpl* sharedNull()
{
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static KwPDFObjectImpl* const object = keep<KwPDFObjectNull>();
    return object;
}

KwPDFObjectImpl* sharedBool(bool value)
{
    static KwPDFObjectImpl* const yes = keep<KwPDFObjectBool>(true, int64_t(0));
    static KwPDFObjectImpl* const no = keep<KwPDFObjectBool>(false, int64_t(0));
    return value ? yes : no;
}

KwPDFObjectImpl* sharedInteger(int value)
{
    static KwPDFObjectImpl* const zero = keep<KwPDFObjectInteger>(int32_t(0), int64_t(0));
    static KwPDFObjectImpl* const one = keep<KwPDFObjectInteger>(int32_t(1), int64_t(0));
    // Any value other than 0 gives the object for 1, so sharedInteger(7) would answer 1; callers
    // must pass only 0 or 1.
    return value ? one : zero;
}

} // namespace KwPDFNS
