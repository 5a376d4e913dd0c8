#pragma once

#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::Index {

// A name-valued property of an index element (a key, a class, an id or a
// keyword) as a name; the empty name when it has none.
inline KwName indexNameOf(const FObject* object, KwNameEnum property)
{
    const KwValue v = object->getComputedProperty(FPName(property));
    if (v.isString())
        return KwName(v.getStringValue());
    if (v.isName())
        return KwName(v.getNameValue());
    return KwName();
}

} // namespace RynEngine::Index
