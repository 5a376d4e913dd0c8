#pragma once

#include <KwPDFLib/KwPDFBuffer.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFObject.h>
#include <KwPDFLib/KwPDFObjectIdPair.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KwCommonNS {
class KwColor;
class KwTransMatrix;
}

namespace KwPDFNS {

class KwPDFImpl;
struct KwPDFImageInfo;
struct KwPDFRect;
class KwPDFDate;
class KwPDFTextString;

using KwCommonNS::KwPtr;

// The library's PDF objects. Each is counted and records the file position
// of its first token (0 for objects made in memory) and the identity of the
// numbered object that holds it. Queries never fail: a question asked of
// the wrong kind gets the base's answer (false, 0, empty).
class KwPDFObjectImpl : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFObjectImpl, KwCommonNS::KwRCObject)
public:
    explicit KwPDFObjectImpl(int64_t offset = 0)
        : offset_(offset)
    {
    }

    // A new object of the same kind and value, at position 0 with identity
    // 0/0 (a numbered object keeps its identity). Containers are cloned
    // deeply; a stream shares its data buffers.
    virtual KwPtr<KwPDFObjectImpl> clone() const;
    virtual KwPDFObjectType getObjectType() const { return KwPDFObjectTypeNull; }
    virtual KwPDFName getKeyword() const { return KwPDFName(); }
    virtual KwPDFName getPDFName() const { return KwPDFName(); }
    virtual KwCommonNS::KwName getKwName() const { return KwCommonNS::KwName(); }
    virtual bool isTrue() const { return false; }
    virtual bool isNull() const { return false; }
    virtual bool isBoolean() const { return false; }
    virtual bool isArray() const { return false; }
    virtual bool isDictionary() const { return false; }
    virtual bool isString() const { return false; }
    virtual bool isStream() const { return false; }
    virtual bool hasAttachment() const { return false; }
    virtual bool hasDictionary() const { return false; }
    virtual bool isKeyword() const { return false; }
    virtual bool isName() const { return false; }
    virtual bool isInteger() const { return false; }
    virtual bool isNumber() const { return false; }
    virtual std::string getString() const { return std::string(); }
    virtual icu::UnicodeString getKwString() const { return icu::UnicodeString(); }
    virtual int getInteger() const { return 0; }
    virtual float getNumber() const { return 0; }
    // The object in PDF syntax.
    virtual std::string serialize() const { return std::string(); }

    int64_t getOffset() const { return offset_; }
    void setOffset(int64_t offset) { offset_ = offset; }
    const KwPDFObjectIdPair& getObjectId() const { return id_; }
    void setObjectId(const KwPDFObjectIdPair& id) { id_ = id; }
    // A key for caches: the object number when set; else the low 32 bits of
    // the position with the top bit set, when the position is not 0; else 0.
    uint32_t getIdentityKey() const;

protected:
    ~KwPDFObjectImpl() override = default;

private:
    int64_t offset_;
    KwPDFObjectIdPair id_;
};

using KwPDFObjectPtr = KwPtr<KwPDFObjectImpl>;

class KwPDFObjectNull : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectNull, KwPDFObjectImpl)
public:
    using KwPDFObjectImpl::KwPDFObjectImpl;
    KwPDFObjectPtr clone() const override;
    bool isNull() const override { return true; }
    std::string serialize() const override;
};

class KwPDFObjectBool : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectBool, KwPDFObjectImpl)
public:
    explicit KwPDFObjectBool(bool value = false, int64_t offset = 0)
        : KwPDFObjectImpl(offset)
        , value_(value)
    {
    }
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeBoolean; }
    bool isTrue() const override { return value_; }
    bool isBoolean() const override { return true; }
    std::string serialize() const override;

private:
    bool value_;
};

class KwPDFObjectInteger : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectInteger, KwPDFObjectImpl)
public:
    explicit KwPDFObjectInteger(int32_t value = 0, int64_t offset = 0)
        : KwPDFObjectImpl(offset)
        , value_(value)
    {
    }
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeInteger; }
    bool isTrue() const override { return value_ != 0; }
    bool isInteger() const override { return true; }
    bool isNumber() const override { return true; }
    int getInteger() const override { return value_; }
    float getNumber() const override { return static_cast<float>(value_); }
    std::string serialize() const override;

private:
    int32_t value_;
};

class KwPDFObjectReal : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectReal, KwPDFObjectImpl)
public:
    explicit KwPDFObjectReal(float value = 0, int64_t offset = 0)
        : KwPDFObjectImpl(offset)
        , value_(value)
    {
    }
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeReal; }
    bool isTrue() const override { return value_ != 0; }
    bool isNumber() const override { return true; }
    // Truncated toward zero; values beyond the integer range give its
    // nearest end, NaN gives 0.
    int getInteger() const override;
    float getNumber() const override { return value_; }
    std::string serialize() const override;

private:
    float value_;
};

class KwPDFObjectString : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectString, KwPDFObjectImpl)
public:
    explicit KwPDFObjectString(std::string bytes = std::string(), int64_t offset = 0)
        : KwPDFObjectImpl(offset)
        , bytes_(std::move(bytes))
    {
    }
    // The string of a text: its PDFDocEncoding bytes when every unit has
    // one, otherwise FE FF and the text as UTF-16BE.
    static KwPtr<KwPDFObjectString> fromText(const icu::UnicodeString& text, int64_t offset = 0);

    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeString; }
    bool isTrue() const override { return !bytes_.empty(); }
    bool isString() const override { return true; }
    std::string getString() const override { return bytes_; }
    // The bytes decoded as a text string, or as UTF-8 when that decoding
    // refuses them.
    icu::UnicodeString getKwString() const override;
    std::string serialize() const override;

    const std::string& bytes() const { return bytes_; }
    // Replaces the bytes (decryption does so in place).
    void setBytes(std::string bytes) { bytes_ = std::move(bytes); }
    // The bytes as UTF-8, without text-string decoding.
    icu::UnicodeString getRawText() const;
    // Parses the bytes as a PDF date; true when well formed.
    bool toDate(KwPDFDate& out) const;

private:
    std::string bytes_;
};

class KwPDFObjectHexString : public KwPDFObjectString {
    KWPDF_DECLARE_TYPE(KwPDFObjectHexString, KwPDFObjectString)
public:
    using KwPDFObjectString::KwPDFObjectString;
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeHexString; }
    std::string serialize() const override;
};

// A keyword (obj, true, an operator) and, derived from it, a name. Both
// keep the text as read (any bytes), as the common library's interned name
// and as the PDF name table's id (0 when the table lacks the text).
class KwPDFObjectKeyword : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectKeyword, KwPDFObjectImpl)
public:
    explicit KwPDFObjectKeyword(std::string_view bytes, int64_t offset = 0);
    explicit KwPDFObjectKeyword(KwPDFName name, int64_t offset = 0);
    explicit KwPDFObjectKeyword(KwCommonNS::KwName name, int64_t offset = 0);

    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeKeyword; }
    KwPDFName getKeyword() const override { return pdfName_; }
    bool isTrue() const override { return !kwName_.isEmpty(); }
    bool isKeyword() const override { return true; }
    // The text as read.
    std::string getString() const override { return bytes_; }
    std::string serialize() const override;

protected:
    KwCommonNS::KwName kwName_;
    KwPDFName pdfName_;
    std::string bytes_;
};

class KwPDFObjectName : public KwPDFObjectKeyword {
    KWPDF_DECLARE_TYPE(KwPDFObjectName, KwPDFObjectKeyword)
public:
    using KwPDFObjectKeyword::KwPDFObjectKeyword;
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeName; }
    KwPDFName getKeyword() const override { return KwPDFName(); }
    KwPDFName getPDFName() const override { return pdfName_; }
    KwCommonNS::KwName getKwName() const override { return kwName_; }
    bool isKeyword() const override { return false; }
    bool isName() const override { return true; }
    icu::UnicodeString getKwString() const override { return kwName_.toString(); }
    std::string serialize() const override;
};

class KwPDFObjectArray : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectArray, KwPDFObjectImpl)
public:
    using KwPDFObjectImpl::KwPDFObjectImpl;
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeArray; }
    bool isTrue() const override { return !elements_.empty(); }
    bool isArray() const override { return true; }
    std::string serialize() const override;

    int size() const { return static_cast<int>(elements_.size()); }
    // Element i, not resolved; null when i is out of range.
    KwPDFObjectPtr getElement(int i) const;
    // Throws std::out_of_range ("invalid vector<T> subscript") for an index
    // out of range.
    void setElement(int i, KwPDFObjectPtr object);
    void append(KwPDFObjectPtr object) { elements_.push_back(std::move(object)); }
    void reserve(int n) { elements_.reserve(static_cast<size_t>(n)); }

    // Typed readers: true only when every element they need exists and is a
    // number; missing or other values count as 0 and reading goes on.
    bool getNumberPair(float& a, float& b, int i) const;
    bool getPoint(float& x, float& y) const { return getNumberPair(x, y, 0); }
    bool getNumberTriple(float& x, float& y, float& z, int i) const;
    bool getRect(KwPDFRect& rect) const;
    bool getMatrix(KwCommonNS::KwTransMatrix& matrix) const;
    // Stops with false at the first element that is not a number (the
    // values read so far stay).
    bool getNumbers(std::vector<float>& out) const;
    // By count: 0 transparent, 1 gray, 3 RGB, 4 CMYK; other counts answer
    // false and leave the colour.
    bool getColor(KwCommonNS::KwColor& color) const;

private:
    std::vector<KwPDFObjectPtr> elements_;
};

class KwPDFObjectDictionary : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectDictionary, KwPDFObjectImpl)
public:
    using Entry = std::pair<KwCommonNS::KwName, KwPDFObjectPtr>;

    using KwPDFObjectImpl::KwPDFObjectImpl;
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeDictionary; }
    bool isTrue() const override { return !entries_.empty(); }
    bool isDictionary() const override { return true; }
    bool hasDictionary() const override { return true; }

    int size() const { return static_cast<int>(entries_.size()); }
    // The value, not resolved; null when absent.
    KwPDFObjectPtr lookup(KwCommonNS::KwName key) const;
    bool contains(KwCommonNS::KwName key) const;
    // Adds the entry when the key is absent; a present key keeps its value
    // and the answer is false.
    bool insert(KwCommonNS::KwName key, KwPDFObjectPtr value);
    bool erase(KwCommonNS::KwName key);
    // The entries in key order (by the names' ids).
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry>::const_iterator find(KwCommonNS::KwName key) const;

    std::vector<Entry> entries_;
};

class KwPDFObjectStream : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectStream, KwPDFObjectImpl)
public:
    // A record that users of the library may attach; copied by clones.
    struct Attachment {
        struct Item {
            int32_t a = 0;
            int32_t b = 0;
            KwPDFObjectPtr object;
        };
        int32_t first = 0;
        int32_t second = 0;
        std::vector<Item> items;
    };

    // A stream of the dictionary with a data buffer of length bytes for
    // the parser to fill.
    KwPDFObjectStream(KwPtr<KwPDFObjectDictionary> dictionary, int length, int64_t offset = 0);
    ~KwPDFObjectStream() override;

    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeStream; }
    bool isTrue() const override { return data_ && data_->size() > 0; }
    bool isStream() const override { return true; }
    bool hasAttachment() const override { return attachment_ != nullptr; }
    bool hasDictionary() const override { return true; }
    // The data decoded as a text string.
    icu::UnicodeString getKwString() const override;

    const KwPtr<KwPDFObjectDictionary>& getDictionary() const { return dictionary_; }
    const KwPtr<KwPDFBuffer>& getData() const { return data_; }
    void setData(KwPtr<KwPDFBuffer> data) { data_ = std::move(data); }
    // The kept encoded bytes once decoded, else the (still raw) data.
    KwPtr<KwPDFBuffer> getRawData() const { return decoded_ && rawData_ ? rawData_ : data_; }
    void setRawData(KwPtr<KwPDFBuffer> raw) { rawData_ = std::move(raw); }
    bool isDecoded() const { return decoded_; }
    // The decoded data: the first call applies the filters in order with
    // their /DecodeParms (a failing filter is reported as 1096 and ends the
    // chain, the data left as it left them) and keeps the result; later
    // calls answer it, given an information record only describing the
    // filters into it. An image keeps its encoded bytes as raw data. Data
    // decoded past the document's budget of kept bytes (KwPDFLimits.h) are
    // answered without being kept: the stream stays undecoded and decodes
    // again when asked.
    KwPtr<KwPDFBuffer> decode(KwPDFImpl& document, KwPDFImageInfo* info);
    void setDecoded(bool decoded) { decoded_ = decoded; }
    std::vector<KwPDFName>& filters() { return filters_; }
    const std::vector<KwPDFName>& filters() const { return filters_; }
    Attachment* getAttachment() const { return attachment_.get(); }
    void setAttachment(std::unique_ptr<Attachment> attachment) { attachment_ = std::move(attachment); }

private:
    KwPtr<KwPDFObjectDictionary> dictionary_;
    bool decoded_ = false;
    KwPtr<KwPDFBuffer> data_;
    KwPtr<KwPDFBuffer> rawData_;
    std::vector<KwPDFName> filters_;
    std::unique_ptr<Attachment> attachment_;
};

// An object defined with a number and generation in the file.
class KwPDFObjectObj : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectObj, KwPDFObjectImpl)
public:
    // Gives the identity to the contained object (and to a stream's
    // dictionary).
    KwPDFObjectObj(const KwPDFObjectIdPair& id, KwPDFObjectPtr object, int64_t offset = 0);
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeObj; }
    std::string serialize() const override;
    KwPDFObjectPtr getObject() const { return object_; }

private:
    KwPDFObjectPtr object_;
};

class KwPDFObjectIndirect : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectIndirect, KwPDFObjectImpl)
public:
    KwPDFObjectIndirect(uint32_t objectNumber = 0, uint32_t generation = 0, int64_t offset = 0)
        : KwPDFObjectImpl(offset)
        , target_(objectNumber, generation)
    {
    }
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeIndirect; }
    std::string serialize() const override;
    const KwPDFObjectIdPair& getTarget() const { return target_; }

private:
    KwPDFObjectIdPair target_;
};

// A procedure of a PostScript calculator function: where its body starts.
class KwPDFObjectType4Func : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectType4Func, KwPDFObjectImpl)
public:
    explicit KwPDFObjectType4Func(int64_t sourcePosition = 0, int64_t offset = 0)
        : KwPDFObjectImpl(offset)
        , sourcePosition_(sourcePosition)
    {
    }
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeType4Func; }
    int64_t getSourcePosition() const { return sourcePosition_; }
    void setSourcePosition(int64_t position) { sourcePosition_ = position; }

private:
    int64_t sourcePosition_;
};

// A parsed CMap, shared by counted reference (the CMap's own class joins
// with the CMap reader).
class KwPDFObjectCMap : public KwPDFObjectImpl {
    KWPDF_DECLARE_TYPE(KwPDFObjectCMap, KwPDFObjectImpl)
public:
    explicit KwPDFObjectCMap(KwPtr<KwCommonNS::KwRCObject> cmap = nullptr, int64_t offset = 0)
        : KwPDFObjectImpl(offset)
        , cmap_(std::move(cmap))
    {
    }
    KwPDFObjectPtr clone() const override;
    KwPDFObjectType getObjectType() const override { return KwPDFObjectTypeCMap; }
    const KwPtr<KwCommonNS::KwRCObject>& getCMap() const { return cmap_; }

private:
    KwPtr<KwCommonNS::KwRCObject> cmap_;
};

// The shared objects: null, true, false, 0 and 1. Made on first use and kept
// for the process.
KwPDFObjectImpl* sharedNull();
KwPDFObjectImpl* sharedBool(bool value);
KwPDFObjectImpl* sharedInteger(int value); // 0 or 1

// The exported wrapper of an object; null for null.
KwPtr<KwPDFObject> wrapObject(KwPDFObjectImpl* object);

// Feeds a string object's bytes to the text string; its answer.
bool setFromStdString(KwPDFTextString& text, const KwPDFObjectString& string);

} // namespace KwPDFNS
