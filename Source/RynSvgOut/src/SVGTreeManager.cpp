/*
 * Builds the output document and keeps track of the element that receives new content.
 * createRootElement has to run first: without a root, getDefs answers null, and without a current
 * element the append calls drop what they are given. pushState saves the receiver and moves it,
 * and popState puts it back, so the two must be called in pairs with the same kind. The graphic
 * context set by pushState or setContext writes the transforms, clip paths and attributes onto the
 * appended elements.
 */
#include "SVGTreeManager.h"

#include "SVGTreeWalk.h"

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SVGGraphicContext.h>
#include <RynSvgOut/SVGTypes.h>

#include <RynCommon/SVGName.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwXmlSerializer.h>

namespace RynSvgOutNS {

using KwCommonNS::KwElement;
using KwCommonNS::KwName;
using KwCommonNS::KwPtr;
using KwCommonNS::KwValue;
using RynCommon::SVGName;

namespace {

KwValue textValue(const UnicodeString& text)
{
    return KwValue(text, KwCommonNS::KW_UNIT_NONE);
}

} // namespace

SVGTreeManager::SVGTreeManager()
    : document_(new KwCommonNS::KwDocument())
{
}

SVGTreeManager::~SVGTreeManager() = default;

KwElement* SVGTreeManager::getRoot() const
{
    return document_->getDocumentElement();
}

KwPtr<KwElement> SVGTreeManager::createElement(RynCommon::SVGNameEnum name) const
{
    const KwElement* root = getRoot();
    // Before the root exists, and under a Plazmic root, which is made without a namespace, this is
    // empty and the element is created without one too.
    const KwName ns = root ? root->getNamespaceUri() : KwName();
    const KwName local = SVGName::toRyName(name);
    return ns.isEmpty() ? document_->createElement(local) : document_->createElementNS(ns, local);
}

void SVGTreeManager::createRootElement(const SVGConfig& config)
{
    const SVGConfig::SVGTYPE type = config.getSVGType();
    const KwName svg = SVGName::toRyName(RynCommon::SVG_svg);
    KwPtr<KwElement> root = type == SVGConfig::SVG_PLAZMIC
                                ? document_->createElement(svg)
                                : document_->createElementNS(KwName(KwCommonNS::KN_ns_svg), svg);
    root->setAttributeNS(KwCommonNS::KwXmlSerializer::getXmlnsNamespace(), KwName(u"xmlns"), KwName(u"xlink"),
                         textValue(KwName(KwCommonNS::KN_ns_xlink).toString()));
    root->setAttributeNS(KwCommonNS::KwXmlSerializer::getXmlNamespace(), KwName(u"xml"), KwName(u"space"),
                         textValue(u"preserve"));
    root->setAttribute(SVGName::toRyName(RynCommon::SVG_version), textValue(config.getSVGVersion()));
    if (type == SVGConfig::SVG_BASIC || type == SVGConfig::SVG_TINY)
        root->setAttribute(SVGName::toRyName(RynCommon::SVG_baseProfile),
                           textValue(type == SVGConfig::SVG_BASIC ? u"basic" : u"tiny"));
    document_->appendChild(root.get());
    current_ = root;
}

void SVGTreeManager::appendToCurrent(KwElement* element, bool makeCurrent)
{
    // Without a context the element is still appended; only the attribute steps below are skipped.
    if (!writing_ || !element || !current_)
        return;
    // Appending comes first because the link test below looks at the element's parent.
    current_->appendChild(element);
    if (context_) {
        // A link directly under an svg element gets its transform in form 1 and the clip path; a
        // link deeper in the tree gets form 2 and no clip path.
        if (isSvgElement(element, RynCommon::SVG_a)) {
            if (isSvgElement(element->getParentNode(), RynCommon::SVG_svg)) {
                context_->writeTransform(element, 1);
                context_->writeClipPath(element);
            } else {
                context_->writeTransform(element, 2);
            }
        }
        // clipPath and g are excepted, so the attributes go onto the content of the clip and not
        // onto its containers.
        if (context_->getMode() == SVG_STATE_CLIP && !isSvgElement(element, RynCommon::SVG_clipPath) &&
            !isSvgElement(element, RynCommon::SVG_g))
            context_->writeAttributes(element, false, SVG_GROUP_TEXT);
    }
    if (makeCurrent)
        current_ = KwPtr<KwElement>(element);
}

void SVGTreeManager::appendGroupToCurrent(KwElement* element, bool asChild)
{
    if (!writing_ || !element || !context_)
        return;
    // A child group becomes the new receiver. Otherwise the group is neither appended nor made
    // current. The clip path is written in both cases.
    if (asChild) {
        if (!current_)
            return;
        current_->appendChild(element);
        context_->writeTransform(element, 5);
        current_ = KwPtr<KwElement>(element);
    } else {
        context_->writeTransform(element, 4);
    }
    context_->writeClipPath(element);
}

KwElement* SVGTreeManager::getDefs()
{
    KwElement* root = getRoot();
    if (!root)
        return nullptr;
    // Looks at the root's direct children only; a defs element nested deeper is not found.
    for (KwCommonNS::KwNode* n = root->getFirstChild(); n; n = n->getNextSibling())
        if (isSvgElement(n, RynCommon::SVG_defs))
            return static_cast<KwElement*>(n);
    KwPtr<KwElement> defs = createElement(RynCommon::SVG_defs);
    root->insertBefore(defs.get(), root->getFirstChild());
    return defs.get();
}

// Definition kinds and links save the receiver before moving it, a plain state saves it and leaves
// it in place, and a kind that is not listed saves only the font.
void SVGTreeManager::pushState(int32_t kind, SVGGraphicContext* context)
{
    switch (kind) {
    case SVG_STATE_PATTERN:
    case SVG_STATE_GRADIENT:
    case SVG_STATE_MASK:
    case SVG_STATE_CLIP:
        elementStack_.push_back(current_);
        current_ = KwPtr<KwElement>(getDefs());
        break;
    case SVG_STATE_LINK:
        elementStack_.push_back(current_);
        current_ = KwPtr<KwElement>(getRoot());
        break;
    case SVG_STATE_PLAIN: elementStack_.push_back(current_); break;
    default: break;
    }
    // A null context saves a default font, so the font stack grows by one on every push.
    fontStack_.push_back(context ? context->getFont() : SVGFont());
    // popState does not bring the former context back; a caller that needs it must call
    // setContext.
    context_ = context;
}

void SVGTreeManager::popState(int32_t kind, SVGFont& font)
{
    if (elementStack_.empty())
        return;
    // The kind must be the one given to the matching pushState, since it decides whether a saved
    // receiver is taken off the stack.
    if (isDefinitionMode(kind) || kind == SVG_STATE_LINK || kind == SVG_STATE_PLAIN) {
        current_ = elementStack_.back();
        elementStack_.pop_back();
        // Leaving a gradient turns writing on again, whatever setWriting had set before.
        if (kind == SVG_STATE_GRADIENT)
            writing_ = true;
    }
    if (!fontStack_.empty()) {
        font = fontStack_.back();
        fontStack_.pop_back();
    }
}

} // namespace RynSvgOutNS
