/*
 * Adapts the common SVG drawing to the limits of each profile by filtering or rewriting calls
 * before they reach SVGCImpl. Elements bound for the tree pass placeElement, which drops what a
 * clip definition of the profile may not hold. The Tiny form replaces masks, patterns and
 * gradients by changes of the context's mode, and a gradient also turns tree writing off until
 * endGradiant, so its start and end calls must pair. The constructors set the context profile from
 * base to derived, so the most derived class decides it. createImplInstance picks the class from
 * the options.
 */
#include "SVGProfileImpls.h"

#include "SVGTreeWalk.h"

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SVGGraphicContext.h>
#include <RynSvgOut/SVGTransformText.h>

#include <RynCommon/SVGName.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwXmlSerializer.h>

#include <algorithm>
#include <ostream>

namespace RynSvgOutNS {

using KwCommonNS::KwElement;
using KwCommonNS::KwValue;
using RynCommon::SVGName;

namespace {

// The coordinate range of SVG Basic and Tiny.
constexpr float kBasicLimit = 32768.0f;

// The system identifier written in the document type of the Plazmic form.
constexpr char16_t kPlazmicDoctype[] = u"<!DOCTYPE svg SYSTEM \"svg10-plazmic.dtd\">";

// The parent is where the element goes: its parent when it has one, else
// the tree's receiver, since a new element is placed before it has one.
bool passesFullClip(const KwElement* element, const KwCommonNS::KwNode* receiver)
{
    switch (svgNameOf(element)) {
    case RynCommon::SVG_path:
    case RynCommon::SVG_text:
    case RynCommon::SVG_circle:
    case RynCommon::SVG_rect:
    case RynCommon::SVG_ellipse:
    case RynCommon::SVG_line:
    case RynCommon::SVG_polyline:
    case RynCommon::SVG_polygon: return true;
    case RynCommon::SVG_clipPath: {
        // A clip path with no parent yet is judged by the node that would receive it, so nesting
        // is caught before the element is attached.
        const KwCommonNS::KwNode* parent = element->getParentNode() ? element->getParentNode() : receiver;
        return !isSvgElement(parent, RynCommon::SVG_clipPath);
    }
    default: return false;
    }
}

// A missing attribute counts as 0, which writeDocument relies on to leave out the scale.
float attributeNumber(const KwElement* e, RynCommon::SVGNameEnum name)
{
    const KwCommonNS::KwName n = SVGName::toRyName(name);
    return e->hasAttribute(n) ? e->getAttribute(n).getRealValue() : 0.0f;
}

} // namespace

SVGFullImpl::SVGFullImpl(SVGConfig* config)
    : SVGCImpl(config)
{
    setContextProfile(SVG_PROFILE_FULL);
}

SVGFullImpl::~SVGFullImpl() = default;

void SVGFullImpl::placeElement(KwElement* element, bool appendToTree, bool makeCurrent)
{
    if (!element)
        return;
    // The test applies only while a clip is being defined; a rejected element is dropped silently,
    // neither attached nor made current.
    if (getContext()->getMode() == SVG_STATE_CLIP && !passesFullClip(element, getTreeManager().getCurrent()))
        return;
    SVGCImpl::placeElement(element, appendToTree, makeCurrent);
}

SVGBasicImpl::SVGBasicImpl(SVGConfig* config)
    : SVGCImpl(config)
{
    setContextProfile(SVG_PROFILE_BASIC);
}

SVGBasicImpl::~SVGBasicImpl() = default;

void SVGBasicImpl::drawPoly(float* values, int32_t count, bool polyline, PAINTMODE mode)
{
    // A null array or a count of zero or less cannot be copied, so the base gets such a call
    // unchanged.
    if (!values || count <= 0) {
        SVGCImpl::drawPoly(values, count, polyline, mode);
        return;
    }
    std::vector<float> clamped(values, values + count);
    // Each value is limited on its own: 40000 becomes 32768 and -50000 becomes -32768, so a shape
    // reaching outside the range changes its form.
    for (float& v : clamped)
        v = std::clamp(v, -kBasicLimit, kBasicLimit);
    SVGCImpl::drawPoly(clamped.data(), count, polyline, mode);
}

void SVGBasicImpl::placeElement(KwElement* element, bool appendToTree, bool makeCurrent)
{
    if (!element)
        return;
    if (getContext()->getMode() == SVG_STATE_CLIP && !isSvgElement(element, RynCommon::SVG_rect) &&
        !isSvgElement(element, RynCommon::SVG_clipPath))
        return;
    SVGCImpl::placeElement(element, appendToTree, makeCurrent);
}

SVGTinyImpl::SVGTinyImpl(SVGConfig* config)
    : SVGBasicImpl(config)
{
    setContextProfile(SVG_PROFILE_TINY);
}

SVGTinyImpl::~SVGTinyImpl() = default;

bool SVGTinyImpl::inDefinition() const
{
    // Reads the mode the start and end methods set; the drawing methods below ask this first and
    // draw nothing inside a definition.
    return isDefinitionMode(getContext()->getMode());
}

void SVGTinyImpl::addView(const UnicodeString&, float, float, float, float) {}

void SVGTinyImpl::doClip() {}

void SVGTinyImpl::drawText(const UnicodeString& text, const std::vector<KwLength>& xs,
                           const std::vector<KwLength>& ys, const std::vector<float>&, PAINTMODE mode,
                           RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode)
{
    if (inDefinition() || text.isEmpty())
        return;
    // Characters are code points: a pair of surrogates stays one text.
    const size_t count = static_cast<size_t>(text.countChar32());
    // Both lists must cover every code point for the split. A letter followed by a surrogate pair
    // is three code units but two characters, so two positions on each axis are enough.
    if (xs.size() >= count && ys.size() >= count) {
        size_t i = 0;
        // The text index moves by code point while i counts characters, which keeps xs[i] and
        // ys[i] in step after a surrogate pair.
        for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1), ++i)
            drawText(UnicodeString(text.char32At(at)), xs[i], ys[i], mode, glyphInfo, glyphFlag, keepWritingMode);
        return;
    }
    // With too few positions the whole text is drawn as one run at the first x and y, and an empty
    // list gives a default length.
    drawText(text, xs.empty() ? KwLength() : xs.front(), ys.empty() ? KwLength() : ys.front(), mode, glyphInfo,
             glyphFlag, keepWritingMode);
}

void SVGTinyImpl::drawText(const UnicodeString& text, KwLength x, KwLength y, PAINTMODE mode,
                           RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode)
{
    if (inDefinition())
        return;
    drawTextRun(text, std::vector<KwLength>{x}, std::vector<KwLength>{y}, mode, glyphInfo, glyphFlag,
                keepWritingMode);
}

void SVGTinyImpl::drawTextRun(const UnicodeString& text, const std::vector<KwLength>& xs,
                              const std::vector<KwLength>& ys, PAINTMODE mode,
                              RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode)
{
    // The qualified call goes straight to the base. A virtual call would come back to the drawText
    // above, which splits a one-character text with one position again and never ends. Rotations
    // are passed on as an empty list.
    SVGCImpl::drawText(text, xs, ys, std::vector<float>(), mode, glyphInfo, glyphFlag, keepWritingMode);
}

void SVGTinyImpl::drawImage(RynGraphic::RyGraphicImage* image, const KwLength& width, const KwLength& height,
                            const KwLength& x, const KwLength& y)
{
    if (!inDefinition())
        SVGBasicImpl::drawImage(image, width, height, x, y);
}

UnicodeString SVGTinyImpl::startMask(KwLength, KwLength, KwLength, KwLength, UNITSTYPE, UNITSTYPE)
{
    // No mask element is made and the returned id is empty; only the mode tells later calls that a
    // mask is open.
    getContext()->setMode(SVG_STATE_MASK);
    return UnicodeString();
}

void SVGTinyImpl::endMask()
{
    getContext()->setMode(SVG_STATE_NONE);
}

UnicodeString SVGTinyImpl::startGradient()
{
    SVGTreeManager& tree = getTreeManager();
    // Writing is already off while another gradient is open, so a nested start returns an empty id
    // and leaves the open gradient's id and mode alone.
    if (!tree.isWriting())
        return UnicodeString();
    gradientId_ = getRefIDManager().newId(SVGRefIDManager::KIND_GRADIENT);
    getContext()->setMode(SVG_STATE_GRADIENT);
    // Nothing of the gradient itself should enter the tree; endGradiant turns writing on again.
    tree.setWriting(false);
    return gradientId_;
}

UnicodeString SVGTinyImpl::startLinearGradient(KwLength, KwLength, KwLength, KwLength, SVGMatrix, UNITSTYPE,
                                               GRADSPERADMOD)
{
    return startGradient();
}

UnicodeString SVGTinyImpl::startRadialGradient(KwLength, KwLength, KwLength, KwLength, KwLength, SVGMatrix,
                                               UNITSTYPE, GRADSPERADMOD)
{
    return startGradient();
}

void SVGTinyImpl::setStopColor(const KwCommonNS::KwColor& color, float offset, float)
{
    // The first stop sets both ends, so the comparisons below never use offsets left from an
    // earlier gradient.
    if (firstStop_) {
        lowColor_ = highColor_ = color;
        lowOffset_ = highOffset_ = offset;
        firstStop_ = false;
        return;
    }
    // Stops may come in any order. Offsets 0.5, 0 and 1 leave the second stop as the low end and
    // the third as the high end, and the middle one has no effect. On equal offsets the later stop
    // replaces the earlier one at that end.
    if (offset >= highOffset_) {
        highColor_ = color;
        highOffset_ = offset;
    }
    if (offset <= lowOffset_) {
        lowColor_ = color;
        lowOffset_ = offset;
    }
}

void SVGTinyImpl::endGradiant()
{
    using KwCommonNS::KwColor;
    const uint32_t low = lowColor_.getRGB();
    const uint32_t high = highColor_.getRGB();
    // The mean is taken per channel: 200 and 100 give 150. Stops between the ends and the distance
    // between offsets do not count.
    const KwColor mean((KwColor::getR(low) + KwColor::getR(high)) / 2, (KwColor::getG(low) + KwColor::getG(high)) / 2,
                       (KwColor::getB(low) + KwColor::getB(high)) / 2);
    // The fill is stored under the id the caller got from the start method, so a later use of that
    // id can find the plain colour.
    getContext()->setTinyFill(gradientId_, mean.toString(true));
    getContext()->setMode(SVG_STATE_NONE);
    lowOffset_ = highOffset_ = 0;
    // Makes the next gradient's first stop overwrite the colours, which are not cleared here.
    firstStop_ = true;
    getTreeManager().setWriting(true);
}

UnicodeString SVGTinyImpl::startPattern(const KwCommonNS::KwRectT<KwLength>&, const KwCommonNS::KwRectT<KwLength>&,
                                        SVGMatrix, UNITSTYPE, UNITSTYPE)
{
    // As with masks, no element is made and the id is empty; endPattern sets the mode back to
    // none.
    getContext()->setMode(SVG_STATE_PATTERN);
    return UnicodeString();
}

void SVGTinyImpl::endPattern()
{
    getContext()->setMode(SVG_STATE_NONE);
}

SVGPlazmicImpl::SVGPlazmicImpl(SVGConfig* config)
    : SVGTinyImpl(config)
{
    // Runs after the Tiny constructor and replaces the profile set there, so the context works
    // with the full profile while the Tiny overrides stay in force.
    setContextProfile(SVG_PROFILE_FULL);
}

SVGPlazmicImpl::~SVGPlazmicImpl() = default;

void SVGPlazmicImpl::writeDocument(KwCommonNS::KwDocument* document, const UnicodeString& creator,
                                   std::ostream* out, const UnicodeString& encoding)
{
    if (!document || !out)
        return;
    KwElement* root = document->getDocumentElement();
    if (root) {
        // The old size must be read before the fixed 240 by 160 is written over it, as the scale
        // depends on it.
        const float width = attributeNumber(root, RynCommon::SVG_width);
        const float height = attributeNumber(root, RynCommon::SVG_height);
        for (RynCommon::SVGNameEnum n : {RynCommon::SVG_version, RynCommon::SVG_baseProfile, RynCommon::SVG_viewBox})
            root->removeAttribute(SVGName::toRyName(n));
        root->setAttribute(SVGName::toRyName(RynCommon::SVG_width), KwValue(240.0f, KwCommonNS::KW_UNIT_NUMBER));
        root->setAttribute(SVGName::toRyName(RynCommon::SVG_height), KwValue(160.0f, KwCommonNS::KW_UNIT_NUMBER));
        // The larger ratio makes both sides fit: a 480 by 640 root gives 2 and 4, so the text is
        // scale(0.25).
        const float ratio = std::max(width / 240.0f, height / 160.0f);
        // A root without a usable size gives 0 and gets no transform, which also avoids dividing
        // by zero.
        if (ratio > 0) {
            UnicodeString scale(u"scale(");
            scale.append(svgNumberText(1.0f / ratio)).append(u')');
            root->setAttribute(SVGName::toRyName(RynCommon::SVG_transform),
                               KwValue(scale, KwCommonNS::KW_UNIT_NONE));
        }
    }
    document->getSerializer()->setGenerator(creator);
    document->save(*out, nullptr, encoding, kPlazmicDoctype);
}

std::unique_ptr<SVGCImpl> createImplInstance(SVGConfig* config)
{
    // A null config selects the full implementation.
    switch (config ? config->getSVGType() : SVGConfig::SVG_FULL) {
    case SVGConfig::SVG_BASIC: return std::make_unique<SVGBasicImpl>(config);
    case SVGConfig::SVG_TINY: return std::make_unique<SVGTinyImpl>(config);
    case SVGConfig::SVG_PLAZMIC: return std::make_unique<SVGPlazmicImpl>(config);
    default: return std::make_unique<SVGFullImpl>(config);
    }
}

} // namespace RynSvgOutNS
