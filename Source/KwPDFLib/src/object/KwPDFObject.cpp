/*
 * Forwards the exported handle's queries to the counted object it wraps, holding one reference
 * from construction to destruction. A handle over null is answered by the shared null object, so
 * isNull is true and the other queries give the base answers. Two handles may wrap one object, so
 * equality looks at the wrapped objects and not at the handles.
 */
#include <KwPDFLib/KwPDFObject.h>

#include "object/KwPDFObjectImpl.h"

namespace KwPDFNS {

namespace {

// The wrapper the library makes; its constructor is the protected one.
class KwPDFObjectHandle : public KwPDFObject {
public:
    explicit KwPDFObjectHandle(KwPDFObjectImpl* impl)
        : KwPDFObject(impl)
    {
    }
};

const KwPDFObjectImpl& implOrNull(const KwPDFObjectImpl* impl)
{
    return impl ? *impl : *sharedNull();
}

} // namespace

KwPtr<KwPDFObject> wrapObject(KwPDFObjectImpl* object)
{
    if (!object)
        return KwPtr<KwPDFObject>();
    return KwPtr<KwPDFObject>(new KwPDFObjectHandle(object));
}

KwPDFObject::KwPDFObject(KwPDFObjectImpl* impl)
    : impl_(impl)
{
    if (impl_)
        impl_->addRef();
}

KwPDFObject::~KwPDFObject()
{
    if (impl_)
        impl_->release();
}

#define KWPDF_FORWARD(Type, member) \
    Type KwPDFObject::member() const { return implOrNull(impl_).member(); }
KWPDF_FORWARD(bool, isNull)
KWPDF_FORWARD(bool, isBoolean)
KWPDF_FORWARD(bool, isArray)
KWPDF_FORWARD(bool, isDictionary)
KWPDF_FORWARD(bool, isString)
KWPDF_FORWARD(bool, isStream)
KWPDF_FORWARD(bool, isKeyword)
KWPDF_FORWARD(bool, isName)
KWPDF_FORWARD(bool, isInteger)
KWPDF_FORWARD(bool, isNumber)
KWPDF_FORWARD(bool, isTrue)
KWPDF_FORWARD(KwPDFObjectType, getObjectType)
KWPDF_FORWARD(KwPDFName, getKeyword)
KWPDF_FORWARD(KwPDFName, getPDFName)
KWPDF_FORWARD(KwCommonNS::KwName, getKwName)
KWPDF_FORWARD(int, getInteger)
KWPDF_FORWARD(float, getNumber)
KWPDF_FORWARD(std::string, getString)
KWPDF_FORWARD(icu::UnicodeString, getKwString)
#undef KWPDF_FORWARD

int KwPDFObject::getArraySize() const
{
    const auto* array = KwCommonNS::kw_cast<KwPDFObjectArray>(impl_);
    // An empty array answers 0, so -1 is left to mean that the object is no array.
    return array ? array->size() : -1;
}

const KwPDFObjectIdPair& KwPDFObject::getObjectId() const
{
    return implOrNull(impl_).getObjectId();
}

bool operator==(const KwPDFObject& a, const KwPDFObject& b)
{
    if (a.impl_ == b.impl_)
        return true;
    if (!a.impl_ || !b.impl_)
        return false;
    // Separately parsed copies of one object match by file position: two at 1200 are equal.
    // Position 0 marks objects made in memory, which equal only themselves.
    return a.impl_->getOffset() != 0 && a.impl_->getOffset() == b.impl_->getOffset();
}

} // namespace KwPDFNS
