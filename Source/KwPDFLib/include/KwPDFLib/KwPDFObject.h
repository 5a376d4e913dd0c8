#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFObjectIdPair.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <string>

namespace KwPDFNS {

class KwPDFObjectImpl;

// The kinds of PDF objects.
enum KwPDFObjectType : int {
    KwPDFObjectTypeNull = 0,
    KwPDFObjectTypeBoolean = 1,
    KwPDFObjectTypeInteger = 2,
    KwPDFObjectTypeReal = 3,
    KwPDFObjectTypeString = 4,
    KwPDFObjectTypeHexString = 5,
    KwPDFObjectTypeName = 6,
    KwPDFObjectTypeKeyword = 7,
    KwPDFObjectTypeArray = 8,
    KwPDFObjectTypeDictionary = 9,
    KwPDFObjectTypeStream = 10,
    KwPDFObjectTypeObj = 11,
    KwPDFObjectTypeIndirect = 12,
    KwPDFObjectTypeType4Func = 13,
    KwPDFObjectTypeCMap = 14,
};

// A PDF object as callers outside the library hold it: a counted wrapper
// of one object of the library's object model. Every query forwards to it;
// a question asked of the wrong kind gets the empty answer (false, 0,
// empty).
class KWPDF_API KwPDFObject : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFObject, KwCommonNS::KwRCObject)
public:
    bool isNull() const;
    bool isBoolean() const;
    bool isArray() const;
    bool isDictionary() const;
    bool isString() const;
    bool isStream() const;
    bool isKeyword() const;
    bool isName() const;
    bool isInteger() const;
    bool isNumber() const;
    bool isTrue() const;
    KwPDFObjectType getObjectType() const;
    KwPDFName getKeyword() const;
    KwPDFName getPDFName() const;
    KwCommonNS::KwName getKwName() const;
    int getInteger() const;
    float getNumber() const;
    std::string getString() const;
    icu::UnicodeString getKwString() const;
    // The element count of an array; -1 for any other kind.
    int getArraySize() const;
    const KwPDFObjectIdPair& getObjectId() const;

    // The same object, or two objects read at the same position of the
    // file. Objects made in memory (position 0) equal only themselves.
    friend KWPDF_API bool operator==(const KwPDFObject& a, const KwPDFObject& b);
    friend bool operator!=(const KwPDFObject& a, const KwPDFObject& b) { return !(a == b); }

    // The library's object (for the library's own code).
    KwPDFObjectImpl* getImpl() const { return impl_; }

protected:
    // Takes a reference on the object (null allowed).
    explicit KwPDFObject(KwPDFObjectImpl* impl);
    ~KwPDFObject() override;

private:
    KwPDFObjectImpl* impl_;
};

} // namespace KwPDFNS
