#include "Floats/FOFloat.h"

#include "FOTree/FONodeTests.h"

namespace RynEngine {

namespace {

constexpr KwNameEnum kFloatElementProps[] = { KN_float, KN_clear, KN_id };

} // namespace

FOFloat::~FOFloat() = default;

KwNameList FOFloat::getSpecificProperties() const
{
    return KwNameList(kFloatElementProps);
}

UnicodeString FOFloat::getText() const
{
    return UnicodeString(char16_t(0xFFFC));
}

bool FOFloat::isValidChild(KwNode* child, KwNode*) const
{
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

bool FOFloat::isApplicableProperty(FPName) const
{
    return true;
}

KwNode* FOFloat::findInvalidParent(KwNode* parent) const
{
    // Inside a footnote only its body takes floats: the citation is inline
    // content of a line.
    for (KwNode* p = parent; p && p->isFO(); p = p->getParentNode()) {
        if (isFONamed(p, KN_footnote_body))
            return nullptr;
        if (isFONamed(p, KN_footnote))
            return p;
    }
    return nullptr;
}

} // namespace RynEngine
