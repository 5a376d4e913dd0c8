/*
 * Loads an area tree from a path or a stream and refuses one it cannot use. Both loads take the
 * same steps: the base document is filled, the producer comments are dropped, then checkLoaded
 * looks at the root and its version. The check comes last, so the document is already filled when
 * it throws.
 */
#include <RynEngine/AreaTree/AreaTree.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwParser.h>

#include <cmath>

namespace RynEngine {

namespace {

constexpr int32_t ERR_NO_AREA_TREE = 0x3803;
constexpr int32_t ERR_AREA_TREE_VERSION = 0x3804;

} // namespace

AreaTree::AreaTree(Formatter* formatter)
    : formatter_(formatter)
{
}

AreaTree::~AreaTree() = default;

Area* AreaTree::getAreaRoot() const
{
    KwElement* root = getDocumentElement();
    // The static_cast relies on isArea having been asked first; a document without a root and a
    // root of another kind both answer null.
    return root && root->isArea() ? static_cast<Area*>(root) : nullptr;
}

KwPtr<KwElement> AreaTree::createElementNS(KwName ns, KwName qname, KwName localName)
{
    if (ns == KN_ns_area_tree)
        return KwPtr<KwElement>(createArea(localName, nullptr).get());
    return FODocument::createElementNS(ns, qname, localName);
}

KwPtr<FObject> AreaTree::createBidiOverride()
{
    return nullptr;
}

void AreaTree::load(const UnicodeString& path)
{
    KwDocument::load(path);
    dropProducerComments();
    checkLoaded(path);
}

void AreaTree::load(std::istream* stream, const UnicodeString& name)
{
    KwDocument::load(stream, false, name);
    dropProducerComments();
    checkLoaded(name);
}

void AreaTree::checkLoaded(const UnicodeString& name) const
{
    const Area* root = getAreaRoot();
    if (!root)
        throw KwError(ERR_NO_AREA_TREE, UnicodeString(u"No AreaTree:\n") + name);
    UnicodeString text;
    if (root->hasAttribute(KwName(KN_version)))
        text = root->getAttribute(KwName(KN_version)).getStringValue();
    // Exactly 600: the value read as a 32-bit float, truncated to 600 and
    // not above 600.0.
    KwValue v = KwParser::parse(text);
    float version = v.isNumber() ? v.getRealValue() : 0.0f;
    // Truncation alone would let 600.5 through, which the second test refuses; 599.9 truncates to
    // 599 and fails the first. A value that is not a number became 0 above and fails too.
    if (!(std::trunc(version) == 600.0f && version <= 600.0f))
        throw KwError(ERR_AREA_TREE_VERSION, UnicodeString(u"Unsupported AreaTree version '") + text
                                                 + u"':\n" + name);
}

} // namespace RynEngine
