// fo:wrapper and fo:page-sequence-wrapper. A wrapper is transparent: its
// children are judged by the content model of the element around it, and
// its properties reach its content by inheritance.
#include "FOTree/FOWrapperElements.h"
#include "FONodeTests.h"
#include "FOText.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum wrapperProps[] = { KN_id };

// The element whose content model a wrapper takes: its parent, or the
// element around an fo:multi-properties parent. Null when the parent is no
// formatting object.
const FObject* modelOwner(const FOWrapper* wrapper)
{
    KwNode* parent = wrapper->getParentNode();
    if (isFONamed(parent, KN_multi_properties))
        parent = parent->getParentNode();
    return parent && parent->isFO() && !parent->isText() ? static_cast<const FObject*>(parent) : nullptr;
}

// Whether the element's content could not carry an id: nothing but markers,
// blank text and wrappers with such content.
bool hasNoAnchorableContent(const KwNode* element)
{
    for (const KwNode* n = element->getFirstChild(); n; n = n->getNextSibling()) {
        if (n->isText()) {
            if (!FOText::isWhiteSpaceOnly(n->getNodeValue()))
                return false;
            continue;
        }
        if (!n->isFO())
            continue;
        if (isMarkerNode(n))
            continue;
        if (isFONamed(n, KN_wrapper) && hasNoAnchorableContent(n))
            continue;
        return false;
    }
    return true;
}

} // namespace

// --- fo:wrapper ------------------------------------------------------------------

FOWrapper::~FOWrapper() = default;

KwNameList FOWrapper::getSpecificProperties() const
{
    return KwNameList(wrapperProps);
}

bool FOWrapper::isValidChild(KwNode* child, KwNode* previous) const
{
    if (isMarkerNode(child))
        return !previous || isMarkerNode(previous);
    if (const FObject* owner = modelOwner(this)) {
        if (!owner->isValidChild(child, nullptr))
            return false;
    }
    return child->isInline() || child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

bool FOWrapper::acceptsText() const
{
    const FObject* owner = modelOwner(this);
    return !owner || owner->acceptsText();
}

void FOWrapper::format()
{
    if (!hasExplicitProperty(FPName(KN_id)) && !hasExplicitProperty(FPName(KN_index_key)))
        return;
    if (hasNoAnchorableContent(this))
        createAnchorArea();
}

void FOWrapper::finishFormat()
{
    closeGeneratedArea(this);
}

void closeGeneratedArea(const FObject* fo)
{
    FContext* ctx = fo->getFContext();
    if (!ctx)
        return;
    Area* cur = ctx->getCurrentArea();
    if (cur && cur->getGeneratedBy() == fo)
        ctx->popArea();
}

UnicodeString valueText(const KwValue& value)
{
    if (value.isNull())
        return UnicodeString();
    if (value.isName())
        return KwName(value.getNameValue()).toString();
    if (value.isString())
        return value.getStringValue();
    return value.toString();
}

// --- fo:page-sequence-wrapper -------------------------------------------------------

FOPageSequenceWrapper::~FOPageSequenceWrapper() = default;

KwNameList FOPageSequenceWrapper::getSpecificProperties() const
{
    return KwNameList(wrapperProps);
}

bool FOPageSequenceWrapper::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_page_sequence) || isFONamed(child, KN_page_sequence_wrapper);
}

} // namespace RynEngine
