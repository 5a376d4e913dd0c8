/*
 * Implements the elements that frame a document around its content: the root, the declarations
 * with their color profiles, and the page masters. Each class states which children it accepts and
 * hands out a table of its properties; in the root the order of children is checked through the
 * previous sibling alone. Two classes also act during formatting: the root settles deferred texts
 * at the end, and a color profile registers itself with the area root. The child checks lean on
 * the small name helpers, which keep formatting objects and extension elements apart.
 */
#include <RynEngine/FOTree/FOFrameElements.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwUtil.h>

namespace RynEngine {

namespace {

// The element name of a child or previous sibling when it is a formatting
// object (the checks compare name ids only); the empty name otherwise.
KwNameEnum nameOf(const KwNode* n)
{
    return n && n->isFO() ? static_cast<KwNameEnum>(n->getFOName()) : KN__empty;
}

bool isExtension(const KwNode* n)
{
    return n && n->isKWRO();
}

// An extension element of the given name.
bool isExt(const KwNode* n, KwNameEnum name)
{
    return isExtension(n) && nameOf(n) == name;
}

bool isFONamed(const KwNode* n, KwNameEnum name)
{
    // Extension elements are formatting objects too, so they are shut out explicitly; nameOf alone
    // would let one with the same name pass.
    return n && n->isFO() && !n->isKWRO() && nameOf(n) == name;
}

bool isDocOrVolumeInfo(const KwNode* n)
{
    return isExt(n, KN_kwr_document_info) || isExt(n, KN_kwr_output_volume_info);
}

constexpr KwNameEnum rootProps[] = { KN_id, KN_media_usage };
constexpr KwNameEnum colorProfileProps[] = { KN_src, KN_color_profile_name, KN_rendering_intent };
constexpr KwNameEnum marginBlock[] = { KwNameEnum(FP_GROUP_MARGIN_BLOCK) };
constexpr KwNameEnum spmProps[]
    = { KN_master_name, KN_page_height, KN_page_width, KN_reference_orientation, KN_writing_mode };
constexpr KwNameEnum masterName[] = { KN_master_name };
constexpr KwNameEnum masterReference[] = { KN_master_reference };
constexpr KwNameEnum rpmrProps[] = { KN_master_reference, KN_maximum_repeats };
constexpr KwNameEnum rpmaProps[] = { KN_maximum_repeats };
constexpr KwNameEnum cpmrProps[]
    = { KN_master_reference, KN_page_position, KN_odd_or_even, KN_blank_or_not_blank };

} // namespace

// --- fo:root ---------------------------------------------------------------

FORoot::~FORoot() = default;
KwNameList FORoot::getSpecificProperties() const
{
    return KwNameList(rootProps);
}

// Keeps the order layout-master-set, declarations, bookmark-tree, page sequences by looking one
// sibling back. Declarations after a layout-master-set pass, for example, but declarations after a
// bookmark-tree do not.
bool FORoot::isValidChild(KwNode* child, KwNode* previous) const
{
    KwNameEnum p = nameOf(previous);
    bool pageSequenceBefore
        = isFONamed(previous, KN_page_sequence) || isFONamed(previous, KN_page_sequence_wrapper);
    // Document and volume information may stand anywhere before the first page sequence, but not
    // right after one.
    if (isDocOrVolumeInfo(child))
        return !pageSequenceBefore;
    // Any other extension element is refused before the switch, which compares names only and
    // cannot tell it from a formatting object.
    if (isExtension(child))
        return false;
    switch (nameOf(child)) {
    case KN_layout_master_set:
        return !previous || isDocOrVolumeInfo(previous)
            || isFONamed(previous, KN_layout_master_set);
    case KN_declarations:
        // The helpers answer false for a missing sibling, so declarations cannot be the first
        // child.
        return isDocOrVolumeInfo(previous) || isFONamed(previous, KN_layout_master_set);
    case KN_bookmark_tree:
        return isFONamed(previous, KN_layout_master_set) || isFONamed(previous, KN_declarations)
            || isDocOrVolumeInfo(previous);
    case KN_page_sequence:
    case KN_page_sequence_wrapper:
        // Tested before the names below, since p does not show whether the sibling is an
        // extension. A first child is refused here as well, because the helper gives false for
        // null.
        if (!previous || isExtension(previous))
            return isDocOrVolumeInfo(previous);
        return p == KN_layout_master_set || p == KN_declarations || p == KN_bookmark_tree
            || p == KN_page_sequence || p == KN_page_sequence_wrapper;
    default:
        return false;
    }
}

// Closes the area root that the root's format step left current; a
// formatting context does that once formatting runs.
void FORoot::finishFormat()
{
    // The end of the document: deferred texts are settled for good, and
    // link destinations no area carries and change bars never ended are
    // reported. The area root is never closed, so this is the one place.
    FContext* ctx = getFContext();
    // Settling is final, so a trial pass must leave the deferred texts alone.
    if (ctx && !ctx->isTrialPass())
        ctx->resolveDeferredTexts(nullptr);
}

// --- fo:declarations -------------------------------------------------------

FODeclarations::~FODeclarations() = default;
KwNameList FODeclarations::getSpecificProperties() const
{
    return KwNameList();
}

// Elements from foreign namespaces are let through without asking isValidChild. Formatting
// objects, extension elements and nodes that are no elements go to the base check. The child must
// not be null.
bool FODeclarations::checkChild(KwNode* child)
{
    if (child->isElementNode()) {
        KwName ns = child->getNamespaceUri();
        if (ns != KN_ns_xslfo && ns != KN_ns_extension)
            return true;
    }
    return FObject::checkChild(child);
}

bool FODeclarations::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    if (isFONamed(child, KN_color_profile))
        return true;
    // Anything but an extension element becomes the empty name and falls to the default, so a
    // formatting object that shares one of these names is refused.
    switch (isExtension(child) ? nameOf(child) : KN__empty) {
    case KN_font_face:
    case KN_kwr_formatter_config:
    case KN_kwr_hyphenation_info:
    case KN_script_font:
    case KN_kwr_space_after_punctuation:
    case KN_kwr_space_before_punctuation:
    case KN_kwr_space_between_digit_and_punctuation:
    case KN_kwr_space_between_punctuation_and_digit:
        return true;
    default:
        return false;
    }
}

// --- fo:color-profile ------------------------------------------------------

FOColorProfile::~FOColorProfile() = default;
KwNameList FOColorProfile::getSpecificProperties() const
{
    return KwNameList(colorProfileProps);
}

// Written in upper case, because format compares them with the upper-cased name. The first one
// also serves as the name when none is given.
const char16_t* const FOColorProfile::kReservedNames[3] = { u"#DEFAULT", u"#SRGB", u"#DEVICE" };

// Works out the profile's name and parameters and registers them with the area root. It can run
// again on the same element: a registration that is still in place is recognised near the end and
// left as it is.
void FOColorProfile::format()
{
    FContext* ctx = getFContext();
    Area* current = ctx ? ctx->getCurrentArea() : nullptr;
    // The declarations are formatted while the area root is current.
    AreaRoot* root = kw_cast<AreaRoot>(current);
    // When another area is current, the root is reached through it. With no area at all there is
    // nowhere to register and the method returns.
    if (!root && current)
        root = kw_cast<AreaRoot>(current->getAreaRoot());
    if (!root)
        return;
    // The name as written is kept apart from the trimmed one, for the error message.
    const UnicodeString written = getComputedProperty(FPName(KN_color_profile_name)).toString();
    UnicodeString name = written;
    name.trim();
    if (name.isEmpty())
        name = kReservedNames[0];
    // Only reserved names ignore case: #sRGB becomes #SRGB, while MyProfile keeps its spelling
    // because its upper-cased form matches none of them.
    UnicodeString upper(name);
    upper.toUpper();
    for (const char16_t* reserved : kReservedNames)
        if (upper == reserved)
            name = upper;

    const KwValue srcValue = getComputedProperty(FPName(KN_src));
    UnicodeString src = srcValue.isNull() ? UnicodeString() : KwUtil::unquoteUri(srcValue.toString());
    src.trim();
    // A src that starts with # is a bare fragment and stays as it is; resolving it would put the
    // base URI in front. An empty src is not resolved either, so it does not turn into the base
    // URI itself.
    if (!src.isEmpty() && src.charAt(0) != u'#') {
        const RynCommon::RyUri base(getBaseUri(), KwUri::URISTR_URI);
        src = RynCommon::RyUri(base, src, KwUri::URISTR_URI).toString();
    }
    // The parameters: the location without its fragment ("src") and the
    // fragment's name=value items, then a rendering intent other than auto.
    KwValue params = KwValue::makeCompound();
    // For a.icc#N=4, resolved against the base first, this gives the location as src and an item N
    // with the value 4. The parsed value has to outlive the loop, which reads its map through a
    // pointer.
    const KwValue parsed = KwParser::parseUriFragmentParameters(src);
    if (const KwNamedValueMap* items = parsed.getNamedValueMap())
        for (int32_t i = 0; i < items->size(); ++i)
            params.setNamedItem(items->getName(i), items->getValue(i));
    // The parameters always carry a src item, if only an empty text, when the parser supplied
    // none.
    if (params.getNamedItem(KwName(KN_src)).isNull())
        params.setNamedItem(KwName(KN_src), KwValue(src, KW_UNIT_TEXT));
    const KwValue intent = getComputedProperty(FPName(KN_rendering_intent));
    if (!intent.isNull() && intent.toString() != u"auto")
        params.setNamedItem(KwName(KN_rendering_intent), intent);
    const KwNamedValueMap* mine = registered_.getNamedValueMap();
    // The maps are compared by address, not by content. The element thus recognises its own
    // earlier registration, while another element with equal parameters is not taken for it.
    // Without this return, a second formatting would try to add the same name again.
    if (mine && root->findColorProfile(KwName(name)).getNamedValueMap() == mine)
        return;
    // The parameters are remembered only when the root accepts them; otherwise the error names the
    // profile as written, or the default name if nothing was written.
    if (root->addColorProfile(KwName(name), params))
        registered_ = params;
    else
        reportError(0x2A14, written.isEmpty() ? name : written);
}

// --- fo:simple-page-master -------------------------------------------------

FOSimplePageMaster::~FOSimplePageMaster() = default;
KwNameList FOSimplePageMaster::getPropertyGroups() const
{
    return KwNameList(marginBlock);
}
KwNameList FOSimplePageMaster::getSpecificProperties() const
{
    return KwNameList(spmProps);
}

// Accepts region-body without a limit and each of the other four regions once, in any order.
bool FOSimplePageMaster::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    // Refused first, because nameOf below does not tell extension elements from formatting
    // objects.
    if (isExtension(child))
        return false;
    KwNameEnum n = nameOf(child);
    switch (n) {
    case KN_region_body:
        return true;
    case KN_region_before:
    case KN_region_after:
    case KN_region_start:
    case KN_region_end:
        // Each of these regions at most once.
        for (KwNode* c = getLastChildFast(); c; c = c->getPreviousSibling()) {
            // The search runs over the children already attached, so the check has to come before
            // the child is appended; afterwards it would find itself and be refused.
            if (isFONamed(c, n))
                return false;
        }
        return true;
    default:
        return false;
    }
}

// --- fo:page-sequence-master -----------------------------------------------

FOPageSequenceMaster::~FOPageSequenceMaster() = default;
KwNameList FOPageSequenceMaster::getSpecificProperties() const
{
    return KwNameList(masterName);
}

// The three kinds of specifier may be mixed in any order and number, so the previous sibling is
// not consulted.
bool FOPageSequenceMaster::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_single_page_master_reference)
        || isFONamed(child, KN_repeatable_page_master_reference)
        || isFONamed(child, KN_repeatable_page_master_alternatives);
}

// --- sub-sequence specifiers -----------------------------------------------

FOSinglePageMasterReference::~FOSinglePageMasterReference() = default;
KwNameList FOSinglePageMasterReference::getSpecificProperties() const
{
    return KwNameList(masterReference);
}
FORepeatablePageMasterReference::~FORepeatablePageMasterReference() = default;
KwNameList FORepeatablePageMasterReference::getSpecificProperties() const
{
    return KwNameList(rpmrProps);
}
FORepeatablePageMasterAlternatives::~FORepeatablePageMasterAlternatives() = default;
KwNameList FORepeatablePageMasterAlternatives::getSpecificProperties() const
{
    return KwNameList(rpmaProps);
}
bool FORepeatablePageMasterAlternatives::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    // Nothing but conditional references is accepted, in any number.
    return isFONamed(child, KN_conditional_page_master_reference);
}

FOConditionalPageMasterReference::~FOConditionalPageMasterReference() = default;
KwNameList FOConditionalPageMasterReference::getSpecificProperties() const
{
    return KwNameList(cpmrProps);
}
} // namespace RynEngine
