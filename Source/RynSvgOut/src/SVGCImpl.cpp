/*
 * Builds one SVG document as an element tree: the tree manager holds the document, and the group
 * manager decides which group a new element lands in. initDocument creates the root, new elements
 * pass through placeElement, and finishDocument ends an open path, closes the group and applies
 * the profile clean-up, so it has to come last. Between startPathData and endPathData a path
 * builder replaces the group manager, which waits in savedManager_. Pushed and popped states go to
 * both the tree and the current group manager, which must stay in step.
 */
#include "SVGCImpl.h"

#include "SVGGroupManager.h"
#include "SVGTreeWalk.h"

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SVGGraphicContext.h>
#include <RynSvgOut/SvgMessages.h>
#include <RynSvgOut/SVGTransformText.h>

#include <RynCommon/SVGName.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwXmlSerializer.h>

#include <ostream>

namespace RynSvgOutNS {

using KwCommonNS::KwElement;
using KwCommonNS::KwPtr;
using KwCommonNS::KwValue;
using RynCommon::SVGName;

namespace {

void setSvgText(KwElement* e, RynCommon::SVGNameEnum name, const UnicodeString& text)
{
    e->setAttribute(SVGName::toRyName(name), KwValue(text, KwCommonNS::KW_UNIT_NONE));
}

bool paintsWith(const UnicodeString& paint)
{
    return !paint.isEmpty() && paint != u"none";
}

} // namespace

// The group manager receives the address of tree_, so tree_ has to be declared before it. The
// parameter config is passed rather than config_, because members are initialised in declaration
// order and config_ is still unset at that point.
SVGCImpl::SVGCImpl(SVGConfig* config)
    : groupManager_(std::make_unique<SVGGManager>(&tree_, config)), config_(config)
{
}

// Defined here because the header only forward-declares SVGGroupManager, and unique_ptr needs the
// complete type to delete it.
SVGCImpl::~SVGCImpl() = default;

bool SVGCImpl::isTinyType() const
{
    return config_ && config_->getSVGType() == SVGConfig::SVG_TINY;
}

// While a path is open this answers the builder's context, which ends in endPathData; fetch it
// again after a path bracket instead of keeping the pointer.
SVGGraphicContext* SVGCImpl::getContext() const
{
    return groupManager_->getContext();
}

void SVGCImpl::setContextProfile(int32_t profile)
{
    groupManager_->getContext()->setProfile(profile);
}

KwPtr<KwCommonNS::KwDocument> SVGCImpl::getDocument() const
{
    return KwPtr<KwCommonNS::KwDocument>(tree_.getDocument());
}

void SVGCImpl::initDocument()
{
    if (config_)
        tree_.createRootElement(*config_);
}

void SVGCImpl::finishDocument()
{
    // The path has to end first, since endPathData brings back the group manager whose group is
    // closed next. lastPathPaint_ is the mode of the last path that gave output, or 0 if there was
    // none.
    if (isPathOpen())
        endPathData(lastPathPaint_);
    groupManager_->closeGroup();
    cleanUpByProfile(tree_.getRoot());
    // The Tiny rewrite of the DmX mode comes with the image rewriting; until
    // then a Tiny document of that mode is written as it stands.
}

// Changes only a root whose baseProfile is tiny, in any letter case: its first defs child is
// removed if it has no content.
void SVGCImpl::cleanUpByProfile(KwElement* root)
{
    if (!root)
        return;
    const KwCommonNS::KwName baseProfile = SVGName::toRyName(RynCommon::SVG_baseProfile);
    UnicodeString profile = root->hasAttribute(baseProfile) ? root->getAttribute(baseProfile).toString()
                                                            : UnicodeString(u"none");
    if (profile.toLower() == u"tiny") {
        for (KwElement* e = firstChildElement(root); e; e = nextSiblingElement(e)) {
            if (!isSvgElement(e, RynCommon::SVG_defs))
                continue;
            if (!firstChildElement(e) && !e->getFirstChild())
                root->removeChild(e);
            // Leaving the loop here also means that e is not asked for its sibling after it has
            // been removed.
            break;
        }
    }
    // The clean-up passes of the other profiles join equal groups and drop
    // empty ones; they come with the text and gradient writing. Until then
    // the document keeps its groups as placed.
}

void SVGCImpl::addView(const UnicodeString& id, float x, float y, float width, float height)
{
    KwPtr<KwElement> view = tree_.createElement(RynCommon::SVG_view);
    UnicodeString box = svgNumberText(x);
    box.append(u' ').append(svgNumberText(y)).append(u' ').append(svgNumberText(width)).append(u' ');
    box.append(svgNumberText(height));
    setSvgText(view.get(), RynCommon::SVG_viewBox, box);
    setSvgText(view.get(), RynCommon::SVG_id, id);
    placeElement(view.get(), false, false);
}

void SVGCImpl::setGlyph(unsigned short, const wchar_t*, int32_t) {}

void SVGCImpl::setErrorHandler(SVGCErrHandler*) {}

void SVGCImpl::writeDocument(KwCommonNS::KwDocument* document, const UnicodeString& creator, std::ostream* out,
                             const UnicodeString& encoding)
{
    if (!document || !out)
        return;
    document->getSerializer()->setGenerator(creator);
    document->save(*out, nullptr, encoding);
}

// The group manager pushes first, so that the tree receives the context in force after the push.
void SVGCImpl::pushState(int32_t kind)
{
    groupManager_->pushState(kind);
    tree_.pushState(kind, groupManager_->getContext());
}

// The group manager pops first, so the font copied here belongs to the restored context. The tree
// pops with that copy, which is then set on the context again.
void SVGCImpl::popState(int32_t kind)
{
    groupManager_->popState(kind);
    SVGFont font = getContext()->getFont();
    tree_.popState(kind, font);
    getContext()->setFont(&font);
}

void SVGCImpl::setScale(float scale)
{
    groupManager_->setScale(scale);
}

// Canvas sizes, shapes, clips, path arcs, text, images, links, masks,
// gradients and patterns are written by the parts of the writer that give
// their output; here they write nothing.
void SVGCImpl::setCanvasSize(KwLength, KwLength, KwCommonNS::KwUnitType) {}
void SVGCImpl::setCanvasSize(KwLength, KwLength) {}
void SVGCImpl::setPathArc(KwLength, KwLength, double, bool, bool, KwLength, KwLength, bool) {}
void SVGCImpl::setPathClose(bool) {}

void SVGCImpl::startClipDef(UNITSTYPE)
{
    if (isTinyType() && config_)
        config_->pushError(svgWarning(SVGERR_TINY_CLIPPATH));
}

void SVGCImpl::startClipRect(UNITSTYPE) {}
void SVGCImpl::endClipDef() {}
void SVGCImpl::doClip() {}
void SVGCImpl::drawRect(KwLength, KwLength, KwLength, KwLength, KwLength, KwLength, PAINTMODE) {}
void SVGCImpl::drawCircle(KwLength, KwLength, KwLength, PAINTMODE) {}
void SVGCImpl::drawEllipse(KwLength, KwLength, KwLength, KwLength, PAINTMODE) {}
void SVGCImpl::drawLine(KwLength, KwLength, KwLength, KwLength, PAINTMODE) {}
void SVGCImpl::drawPoly(float*, int32_t, bool, PAINTMODE) {}
void SVGCImpl::drawText(const UnicodeString&, const std::vector<KwLength>&, const std::vector<KwLength>&,
                        const std::vector<float>&, PAINTMODE, RynFont::RyStringWithGlyphInfo*, bool, bool)
{
}

// Wraps the position in one-element lists without rotations. The call is virtual, so a profile
// that overrides the list form receives these texts too.
void SVGCImpl::drawText(const UnicodeString& text, KwLength x, KwLength y, PAINTMODE mode,
                        RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode)
{
    drawText(text, std::vector<KwLength>{x}, std::vector<KwLength>{y}, std::vector<float>(), mode, glyphInfo,
             glyphFlag, keepWritingMode);
}

void SVGCImpl::drawImage(RynGraphic::RyGraphicImage*, const KwLength&, const KwLength&, const KwLength&,
                         const KwLength&)
{
}

UnicodeString SVGCImpl::getImageReference(RynGraphic::RyGraphicImage*)
{
    return UnicodeString();
}

void SVGCImpl::startLink(const UnicodeString&, const KwCommonNS::KwName&) {}
void SVGCImpl::endLink() {}

UnicodeString SVGCImpl::startMask(KwLength, KwLength, KwLength, KwLength, UNITSTYPE, UNITSTYPE)
{
    if (isTinyType() && config_)
        config_->pushError(svgWarning(SVGERR_TINY_MASK));
    return UnicodeString();
}

void SVGCImpl::endMask() {}

UnicodeString SVGCImpl::startLinearGradient(KwLength, KwLength, KwLength, KwLength, SVGMatrix, UNITSTYPE,
                                            GRADSPERADMOD)
{
    return UnicodeString();
}

UnicodeString SVGCImpl::startRadialGradient(KwLength, KwLength, KwLength, KwLength, KwLength, SVGMatrix, UNITSTYPE,
                                            GRADSPERADMOD)
{
    if (isTinyType() && config_)
        config_->pushError(svgWarning(SVGERR_TINY_GRADIENT));
    return UnicodeString();
}

void SVGCImpl::endGradiant() {}
void SVGCImpl::setStopColor(const KwCommonNS::KwColor&, float, float) {}

UnicodeString SVGCImpl::startPattern(const KwCommonNS::KwRectT<KwLength>&, const KwCommonNS::KwRectT<KwLength>&,
                                     SVGMatrix, UNITSTYPE, UNITSTYPE)
{
    if (isTinyType() && config_)
        config_->pushError(svgWarning(SVGERR_TINY_PATTERN));
    return UnicodeString();
}

void SVGCImpl::endPattern() {}

// Decides in a fixed order: Tiny drops elements of definitions, clip mode appends to the tree
// whatever appendToTree says, and only then does appendToTree choose between tree and group. On
// the way to the group makeCurrent has no effect.
void SVGCImpl::placeElement(KwElement* element, bool appendToTree, bool makeCurrent)
{
    if (!element)
        return;
    SVGGraphicContext* context = getContext();
    const int32_t mode = context->getMode();
    if (isTinyType() && isDefinitionMode(mode))
        return;
    if (mode == SVG_STATE_CLIP) {
        // The clip rule applies to the shapes inside, so the clipPath element itself goes without
        // it.
        if (!isSvgElement(element, RynCommon::SVG_clipPath))
            context->writeClipRule(element, context->current().clipRule);
        tree_.appendToCurrent(element, makeCurrent);
    } else if (appendToTree) {
        tree_.appendToCurrent(element, makeCurrent);
    } else {
        groupManager_->addElement(element);
    }
}

// The value 1 in mode asks for fill and 2 for stroke. Mode 3 with fill red and stroke none gives
// fill red and the fill rule but no stroke attribute; mode 2 gives the stroke, if there is one,
// and fill none.
void SVGCImpl::writePaintAttributes(KwElement* element, PAINTMODE mode)
{
    const KwCommonNS::KwName fill = SVGName::toRyName(RynCommon::SVG_fill);
    if (inClipDefinition_) {
        if (!element->hasAttribute(fill))
            setSvgText(element, RynCommon::SVG_fill, u"none");
        return;
    }
    const SVGStyleState& style = getContext()->current();
    if ((mode & 2) && paintsWith(style.stroke))
        setSvgText(element, RynCommon::SVG_stroke, style.stroke);
    if ((mode & 1) && paintsWith(style.fill)) {
        setSvgText(element, RynCommon::SVG_fill, style.fill);
        setSvgText(element, RynCommon::SVG_fill_rule, style.fillRule);
    } else {
        // SVG fills shapes black by default, so an unfilled shape needs an explicit none.
        setSvgText(element, RynCommon::SVG_fill, u"none");
    }
}

void SVGCImpl::startPathData()
{
    // savedManager_ holds only one manager; without ending the open path, the move below would
    // destroy the waiting group manager.
    if (isPathOpen())
        endPathData(lastPathPaint_);
    // This must reach the real group manager, so it comes before the swap.
    groupManager_->setGroupFont(FONTATTRIBUTE());
    savedManager_ = std::move(groupManager_);
    groupManager_ = std::make_unique<SVGPathManager>(&tree_, config_);
    groupManager_->toggleSuppressed(true);
}

void SVGCImpl::endPathData(PAINTMODE mode)
{
    // Without an open path there is nothing to end; the manager of drawing
    // stays in place.
    if (!isPathOpen())
        return;
    // The data is taken out first, since the builder is destroyed when groupManager_ is assigned
    // below.
    const UnicodeString data = groupManager_->buildPathData();
    groupManager_->toggleSuppressed(false);
    groupManager_->clearPath();
    // The move leaves savedManager_ null, which is what isPathOpen tests, so the bracket is closed
    // from here on.
    groupManager_ = std::move(savedManager_);
    // A state pushed inside the bracket left the builder's context with the
    // tree manager; it ends with the builder.
    if (tree_.getContext())
        tree_.setContext(groupManager_->getContext());
    // An empty path writes no element and leaves lastPathPaint_ unchanged.
    if (data.isEmpty())
        return;
    KwPtr<KwElement> path = tree_.createElement(RynCommon::SVG_path);
    setSvgText(path.get(), RynCommon::SVG_d, data);
    // These calls reach the restored manager, so the paint comes from its context and not from the
    // builder's.
    groupManager_->setPaintKind(mode, SVG_GROUP_SHAPE);
    writePaintAttributes(path.get(), mode);
    placeElement(path.get(), false, false);
    groupManager_->closeGroup();
    lastPathPaint_ = mode;
}

} // namespace RynSvgOutNS
