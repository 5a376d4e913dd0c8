/*
 * Stores one named item of document information, with the parent element deciding where it goes.
 * Under the root it is set on the current area; under a page sequence it joins the map held by the
 * formatting context. The two name lists decide what each parent accepts, and an item whose name
 * or parent does not fit is dropped silently.
 */
#include "FOTree/KWRODocumentInfo.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>

#include <KwCommon/KwNamedValueMap.h>

#include <algorithm>
#include <array>

namespace RynEngine {

namespace {

// A page sequence ignores these names: a creator item there changes nothing, while a title item is
// kept.
constexpr std::array<int32_t, 11> DOCUMENT_ONLY_ITEMS = {
    KN_creator, KN_producer, KN_creation_date, KN_modification_date, KN_trapped, KN_language,
    KN_base_uri, KN_page_mode, KN_page_layout, KN_display_title, KN_copyright_notice,
};
constexpr std::array<int32_t, 4> SEQUENCE_ITEMS = { KN_title, KN_subject, KN_author, KN_keywords };

template <size_t N>
bool listed(const std::array<int32_t, N>& items, KwName name)
{
    return std::find(items.begin(), items.end(), name.getID()) != items.end();
}

bool parentIs(const KwNode* node, int32_t nameId)
{
    // The isFO() test has to come before the cast, which does no check of its own.
    const KwNode* parent = node->getParentNode();
    return parent && parent->isFO()
        && static_cast<const FObject*>(parent)->getFOName() == KwName::fromRaw(nameId);
}

} // namespace

KWRODocumentInfo::~KWRODocumentInfo() = default;

bool KWRODocumentInfo::isDocumentOnlyItem(KwName name)
{
    return listed(DOCUMENT_ONLY_ITEMS, name);
}

bool KWRODocumentInfo::isSequenceItem(KwName name)
{
    return listed(SEQUENCE_ITEMS, name);
}

void KWRODocumentInfo::format()
{
    const KwValue nameValue = getRequiredProperty(FPName(KN_kwr_info_name));
    const KwValue value = getRequiredProperty(FPName(KN_kwr_info_value));
    if (nameValue.isNull() || value.isNull())
        return;
    // The lists compare name IDs, so a value that is not a name is first made into one from its
    // text.
    const KwName name = nameValue.isName() ? KwName(nameValue.getNameValue())
                                           : KwName(nameValue.toString());
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    const bool underRoot = parentIs(this, KN_root);
    const bool underSequence = parentIs(this, KN_page_sequence);
    if (underRoot && (isDocumentOnlyItem(name) || isSequenceItem(name))) {
        if (Area* root = ctx->getCurrentArea())
            root->setDocumentInfo(name, value);
    } else if (underSequence && isSequenceItem(name)) {
        // The sequence's items are a value shared with the pages already
        // given them: a new item goes into a copy.
        const KwValue& old = ctx->getSequenceDocumentInfo();
        KwPtr<KwNamedValueMap> items = old.getNamedValueMap()
            ? makeKw<KwNamedValueMap>(*old.getNamedValueMap())
            : makeKw<KwNamedValueMap>();
        items->set(name, value);
        // Storing the new map back lets the next item build on it: a title followed by an author
        // ends as one map with both.
        ctx->setSequenceDocumentInfo(KwValue(items.get()));
    }
}

} // namespace RynEngine
