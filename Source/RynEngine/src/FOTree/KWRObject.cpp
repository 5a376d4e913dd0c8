/*
 * Passes one fixed namespace and prefix to FObject and returns the same pair from the getters, so
 * both places must change together.
 */
#include "FOTree/KWRObject.h"

namespace RynEngine {

KWRObject::KWRObject(KwDocument* owner, KwName localName)
    : FObject(owner, KwName::fromRaw(KN_ns_extension), KwName::fromRaw(KN_kwr), localName)
{
}

KwName KWRObject::getNamespaceUri() const
{
    return KwName::fromRaw(KN_ns_extension);
}

KwName KWRObject::getPrefix() const
{
    return KwName::fromRaw(KN_kwr);
}

KWRO_nop::~KWRO_nop() = default;

bool KWRO_nop::isValidChild(KwNode*, KwNode*) const
{
    return true;
}

} // namespace RynEngine
