#include <RynEngine/FOTree/FOTree.h>

#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

FOTree::FOTree(Formatter* formatter)
    : formatter_(formatter)
{
}

FOTree::~FOTree() = default;

KwPtr<FObject> FOTree::createBidiOverride()
{
    // The element classes come with the FO tree's factory.
    return nullptr;
}

} // namespace RynEngine
