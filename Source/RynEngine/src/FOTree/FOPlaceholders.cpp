/*
 * Gives the placeholder bases their accept-everything answers and, from the element table, a
 * destructor body for each class the header generates.
 */
#include "FOTree/FOPlaceholders.h"

namespace RynEngine {

FOPlaceholder::~FOPlaceholder() = default;

bool FOPlaceholder::isValidChild(KwNode*, KwNode*) const
{
    return true;
}

bool FOPlaceholder::isApplicableProperty(FPName) const
{
    return true;
}

KWROPlaceholder::~KWROPlaceholder() = default;

bool KWROPlaceholder::isValidChild(KwNode*, KwNode*) const
{
    return true;
}

bool KWROPlaceholder::isApplicableProperty(FPName) const
{
    return true;
}

// The built column is pasted into the macro name: 0 yields a destructor, 1 yields nothing.
#define FO_ELEMENT(cls, name, id, inl, built) RYN_FO_DTOR_##built(cls)
#define RYN_FO_DTOR_0(cls) cls::~cls() = default;
#define RYN_FO_DTOR_1(cls)
#define KWR_ELEMENT(cls, name, id, inl) cls::~cls() = default;
#define KWR_BUILT_ELEMENT(cls, name, id, inl)
#include "FOTree/FOElementTable.def"
#undef RYN_FO_DTOR_0
#undef RYN_FO_DTOR_1

} // namespace RynEngine
