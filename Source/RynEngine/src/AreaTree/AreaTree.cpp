#include <RynEngine/AreaTree/AreaTree.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwElement.h>

namespace RynEngine {

AreaTree::AreaTree(Formatter* formatter)
    : formatter_(formatter)
{
}

AreaTree::~AreaTree() = default;

AreaRoot* AreaTree::getAreaRoot() const
{
    return kw_cast<AreaRoot>(getDocumentElement());
}

KwPtr<FObject> AreaTree::createBidiOverride()
{
    // An area tree holds areas, not formatting objects.
    return nullptr;
}

Area::Area(KwDocument* owner, KwName ns, KwName prefix, KwName localName)
    : KwElement(owner, ns, prefix, localName)
{
}

Area::~Area() = default;

int32_t Area::getAbsPageNumber() const
{
    return 0;
}

AreaRoot::AreaRoot(KwDocument* owner)
    : Area(owner, KwName(), KwName(), KN_AreaRoot)
{
}

AreaRoot::~AreaRoot() = default;

} // namespace RynEngine
