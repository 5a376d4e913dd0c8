#include <RynEngine/FOTree/FOElement.h>

#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

FOElement::FOElement(KwDocument* owner, KwName ns, KwName prefix, KwName localName)
    : KwElement(owner, ns, prefix, localName)
{
}

FOElement::~FOElement() = default;

FODocument* FOElement::getFODocument() const
{
    return kw_cast<FODocument>(getOwnerDocument());
}

FObject::FObject(KwDocument* owner, KwName ns, KwName prefix, KwName localName)
    : FOElement(owner, ns, prefix, localName)
{
}

FObject::~FObject() = default;

} // namespace RynEngine
