/*
 * Keeps the graphic state during drawing and writes it onto elements as attributes. Setters change
 * current_, while group_ holds what the enclosing group carries, so an element mainly gets the
 * attributes in which current_ differs from group_, and a group those in which group_ differs from
 * the defaults. Transforms move from current_ to group_ to contextMatrix_ by way of commit and
 * flushToContext. A commit copies current_ over group_, so style differences not written by then
 * are gone.
 */
#include <RynSvgOut/SVGGraphicContext.h>
#include <RynSvgOut/SVGTransformText.h>

#include <RynCommon/SVGName.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>

#include <cmath>

namespace RynSvgOutNS {

using KwCommonNS::KwElement;
using KwCommonNS::KwValue;
using namespace RynCommon;

namespace {

KwCommonNS::KwName nm(SVGNameEnum n)
{
    return SVGName::toRyName(n);
}

void setText(KwElement* e, SVGNameEnum n, const UnicodeString& text)
{
    e->setAttribute(nm(n), KwValue(text, KwCommonNS::KW_UNIT_NONE));
}

void setNumber(KwElement* e, SVGNameEnum n, float v)
{
    e->setAttribute(nm(n), KwValue(v, KwCommonNS::KW_UNIT_NUMBER));
}

// Compares the local name only and accepts null, so a missing parent or first child simply gives
// false.
bool named(const KwCommonNS::KwNode* node, SVGNameEnum n)
{
    return node && node->isElementNode() && node->getLocalName() == nm(n);
}

UnicodeString urlOf(const UnicodeString& id)
{
    return UnicodeString(u"url(#").append(id).append(u')');
}

// Count, order and exact values matter: 5,3 and 5,3,5,3 count as different although they draw the
// same pattern.
bool sameDashes(const std::vector<KwCommonNS::KwLength>& a, const std::vector<KwCommonNS::KwLength>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].getValue() != b[i].getValue())
            return false;
    return true;
}

// Whether a matrix changes nothing, by its class.
bool doesNothing(SVGMatrix& m)
{
    switch (m.getMatrixType()) {
    case MATRIX_TRANSLATE: return m.getE() == 0 && m.getF() == 0;
    case MATRIX_SCALE:
    case MATRIX_SCALE_NONUNIFORM: return m.getA() == 0 && m.getD() == 0;
    // A rotation whose transform text is empty: the identity, or an angle
    // of 0.
    case MATRIX_ROTATE: return toTransformString(m).isEmpty();
    case MATRIX_SKEWX: return m.getC() == 0;
    case MATRIX_SKEWY: return m.getB() == 0;
    default:
        return m.getA() == 0 && m.getB() == 0 && m.getC() == 0 && m.getD() == 0 && m.getE() == 0 && m.getF() == 0;
    }
}

bool beyondBasic(const SVGMatrix& m)
{
    // The limits themselves pass: 32768 is accepted, while a larger value in a single entry
    // rejects the matrix.
    for (float v : {m.getA(), m.getB(), m.getC(), m.getD(), m.getE(), m.getF()})
        if (v > 32768 || v < -32768)
            return true;
    return false;
}

} // namespace

// One shared instance, built on first use; group attributes are compared with it and reset copies
// it.
const SVGStyleState& SVGStyleState::defaults()
{
    static const SVGStyleState kDefaults;
    return kDefaults;
}

SVGGraphicContext::SVGGraphicContext(SVGConfig* config)
    : config_(config)
{
}

SVGGraphicContext::~SVGGraphicContext() = default;

UnicodeString SVGGraphicContext::toTransformString(SVGMatrix m)
{
    return RynSvgOutNS::toTransformString(m);
}

void SVGGraphicContext::setFillColor(const KwCommonNS::KwColor& c)
{
    current_.fill = c.toString(true);
}

// When tiny() holds, no url reference is made: the fill stored for the id is used, or none for an
// unknown id.
void SVGGraphicContext::setFillColorId(const UnicodeString& id)
{
    if (tiny()) {
        const auto it = tinyFills_.find(id);
        current_.fill = it == tinyFills_.end() ? UnicodeString(u"none") : it->second;
    } else {
        current_.fill = urlOf(id);
    }
}

void SVGGraphicContext::setStrokeColor(const KwCommonNS::KwColor& c)
{
    current_.stroke = c.toString(true);
}

void SVGGraphicContext::setStrokeColorId(const UnicodeString& id)
{
    current_.stroke = urlOf(id);
}

// Null leaves the current font as it is.
void SVGGraphicContext::setFont(const SVGFont* font)
{
    if (font)
        current_.font = *font;
}

// dest 0 is the whole element, 1 the stroke and 2 the fill; other values change nothing.
void SVGGraphicContext::setOpacity(float value, OPACITYDEST dest)
{
    switch (dest) {
    case 0: current_.opacity = value; break;
    case 1: current_.strokeOpacity = value; break;
    case 2: current_.fillOpacity = value; break;
    default: break;
    }
}

// The word none is kept bare, since url(#none) would refer to an element with that id.
void SVGGraphicContext::setMaskReference(const UnicodeString& id)
{
    current_.maskRef = id == u"none" ? UnicodeString(u"none") : urlOf(id);
}

void SVGGraphicContext::setDashLine(const KwCommonNS::KwLength* dashes, int32_t count, KwCommonNS::KwLength offset)
{
    // A null pointer or a count of 0 or less makes the range empty, which clears the dashes.
    current_.dashArray.assign(dashes, dashes + (dashes && count > 0 ? count : 0));
    current_.dashOffset = offset;
}

// Multiplies m into the current transform and does not replace it. Outside the full profile a
// matrix with an out-of-range entry is dropped whole, and the transform stays as it was.
void SVGGraphicContext::setTransMatrix(SVGMatrix m)
{
    m.getMatrixType();
    if (profile_ != SVG_PROFILE_FULL && beyondBasic(m))
        return;
    if (doesNothing(m))
        return;
    current_.transform = current_.transform.multiply(m);
}

// Held outside the style states, so commit and reset leave it unchanged.
void SVGGraphicContext::setClipPathRef(const UnicodeString& id)
{
    clipPathRef_ = urlOf(id);
}

// Writes the differences between two states: group_ against the defaults with useGroup, else
// current_ against group_. kind is 0 for a shape, 1 for an image and 2 for text. The element must
// already have its parent and children, because the choice of transform and the text checks look
// at them.
void SVGGraphicContext::writeAttributes(KwElement* element, bool useGroup, int32_t kind)
{
    const SVGStyleState& nw = useGroup ? group_ : current_;
    const SVGStyleState& ref = useGroup ? SVGStyleState::defaults() : group_;

    // Directly under svg the context matrix applies (1), an element with children takes the
    // group's transform (2), and a leaf takes its own (3). A text element counts as a leaf even
    // when it has children.
    const int32_t mode = named(element->getParentNode(), SVG_svg)                            ? 1
                         : element->hasChildNodes() && !named(element, SVG_text) ? 2
                                                                                  : 3;
    writeTransform(element, mode);

    // Images skip this block, so kind 1 gets no stroke attributes or fill opacity here.
    if (kind == 0 || kind == 2) {
        if (nw.lineCap != ref.lineCap)
            writeStrokeAttribute(element, 2, useGroup);
        if (nw.lineJoin != ref.lineJoin)
            writeStrokeAttribute(element, 4, useGroup);
        if (nw.strokeWidth.getValue() != ref.strokeWidth.getValue())
            writeStrokeAttribute(element, 1, useGroup);
        if (nw.miterLimit != ref.miterLimit)
            writeStrokeAttribute(element, 8, useGroup);
        writeOpacity(element, 1, useGroup, false);
        if (nw.dashOffset.getValue() != ref.dashOffset.getValue())
            writeStrokeAttribute(element, 32, useGroup);
        if (!sameDashes(nw.dashArray, ref.dashArray))
            writeStrokeAttribute(element, 16, useGroup);
        if (!tiny() && nw.fillOpacity != ref.fillOpacity)
            setNumber(element, SVG_fill_opacity, nw.fillOpacity);
    }
    if (kind == 2) {
        // A group whose first child is text gets these font attributes without a comparison with
        // ref, and the text inside inherits them.
        if (named(element, SVG_g) && named(element->getFirstChild(), SVG_text)) {
            SVGFontAttributeTexts t;
            toFontAttributeTexts(nw.font.getFontAttribute(), t);
            setText(element, SVG_font_family, t.referenceName);
            setText(element, SVG_font_size, t.size);
            setText(element, SVG_font_style, t.style);
            if (!tiny()) {
                setText(element, SVG_font_stretch, t.stretch);
                setNumber(element, SVG_letter_spacing, nw.letterSpacing.getValue());
            }
        }
        if (named(element, SVG_text) && nw.wordSpacing.getValue() != 0 && !tiny())
            setNumber(element, SVG_word_spacing, nw.wordSpacing.getValue());
        if (nw.writingMode != ref.writingMode && !tiny())
            writeTextAttribute(element, 64, useGroup);
        if (nw.textAnchor != ref.textAnchor)
            writeTextAttribute(element, 128, useGroup);
        // Written on the element only, and without a comparison with the group's decoration.
        if (!tiny() && !useGroup)
            writeTextAttribute(element, 256, useGroup);
    }
    // For kind 2 only text and g elements pass, so a child such as tspan gets no mask or opacity
    // of its own.
    if (kind == 0 || kind == 1 || named(element, SVG_text) || named(element, SVG_g)) {
        if (!tiny() && nw.maskRef != ref.maskRef)
            setText(element, SVG_mask, nw.maskRef);
        writeOpacity(element, 0, useGroup, false);
    }
}

// Writes the single attribute chosen by bit from one state, without comparing; the caller has
// already found that it differs.
void SVGGraphicContext::writeStrokeAttribute(KwElement* element, int32_t bit, bool useGroup)
{
    const SVGStyleState& s = useGroup ? group_ : current_;
    switch (bit) {
    case 1:
        // A width of 0 would paint no stroke, so it is written as 0.1. Without a stroke paint the
        // width is left out.
        if (s.stroke != u"none") {
            const float w = s.strokeWidth.getValue();
            setNumber(element, SVG_stroke_width, w == 0 ? 0.1f : w);
        }
        break;
    case 2: {
        static const char16_t* const kCaps[] = {u"butt", u"round", u"square"};
        // -1 is treated as 0, butt, which is also SVG's initial value; a value above 2 writes
        // nothing.
        const int32_t c = s.lineCap == -1 ? 0 : s.lineCap;
        if (c >= 0 && c <= 2)
            setText(element, SVG_stroke_linecap, kCaps[c]);
        break;
    }
    case 4: {
        static const char16_t* const kJoins[] = {u"miter", u"round", u"bevel"};
        const int32_t j = s.lineJoin == -1 ? 0 : s.lineJoin;
        if (j >= 0 && j <= 2)
            setText(element, SVG_stroke_linejoin, kJoins[j]);
        break;
    }
    case 8: setNumber(element, SVG_stroke_miterlimit, s.miterLimit); break;
    case 16: {
        if (s.dashArray.empty()) {
            // An element needs an explicit none to cancel dashes inherited from its group; a group
            // without dashes writes nothing.
            if (!useGroup)
                setText(element, SVG_stroke_dasharray, u"none");
            break;
        }
        // An odd list is written twice over, as SVG repeats it.
        const int passes = s.dashArray.size() % 2 ? 2 : 1;
        // For the list 5,3,2 the two passes give 5,3,2,5,3,2, with a comma before each value but
        // the first.
        UnicodeString t;
        for (int p = 0; p < passes; ++p)
            for (const KwCommonNS::KwLength& d : s.dashArray) {
                if (!t.isEmpty())
                    t.append(u',');
                t.append(svgNumberText(d.getValue()));
            }
        setText(element, SVG_stroke_dasharray, t);
        break;
    }
    case 32: setNumber(element, SVG_stroke_dashoffset, s.dashOffset.getValue()); break;
    default: break;
    }
}

void SVGGraphicContext::writeTextAttribute(KwElement* element, int32_t bit, bool useGroup)
{
    const SVGStyleState& s = useGroup ? group_ : current_;
    switch (bit) {
    case 64: setText(element, SVG_writing_mode, s.writingMode.toString()); break;
    case 128: {
        static const char16_t* const kAnchors[] = {u"start", u"middle", u"end"};
        if (s.textAnchor >= 0 && s.textAnchor <= 2)
            setText(element, SVG_text_anchor, kAnchors[s.textAnchor]);
        break;
    }
    case 256: {
        static const char16_t* const kDecorations[] = {u"underline", u"overline", u"line-through", u"blink"};
        if (s.textDecoration >= 1 && s.textDecoration <= 4)
            setText(element, SVG_text_decoration, kDecorations[s.textDecoration - 1]);
        break;
    }
    default: break;
    }
}

// asOpacity matters for dest 2 only, where it writes the fill opacity under the name opacity.
void SVGGraphicContext::writeOpacity(KwElement* element, OPACITYDEST dest, bool useGroup, bool asOpacity)
{
    if (tiny())
        return;
    const SVGStyleState& nw = useGroup ? group_ : current_;
    const SVGStyleState& ref = useGroup ? SVGStyleState::defaults() : group_;
    switch (dest) {
    case 0:
        if (nw.opacity != ref.opacity)
            setNumber(element, SVG_opacity, nw.opacity);
        break;
    case 1:
        if (nw.strokeOpacity != ref.strokeOpacity)
            setNumber(element, SVG_stroke_opacity, nw.strokeOpacity);
        break;
    case 2:
        if (nw.fillOpacity != ref.fillOpacity)
            setNumber(element, asOpacity ? SVG_opacity : SVG_fill_opacity, nw.fillOpacity);
        break;
    default: break;
    }
}

void SVGGraphicContext::writeClipRule(KwElement* element, CLIPRULE rule)
{
    if (tiny())
        return;
    if (rule == 0 || rule == 1)
        setText(element, SVG_clip_rule, rule == 0 ? u"nonzero" : u"evenodd");
}

// The reference is not cleared here, so a later call writes it again.
void SVGGraphicContext::writeClipPath(KwElement* element)
{
    if (!clipPathRef_.isEmpty() && !tiny())
        setText(element, SVG_clip_path, clipPathRef_);
}

// Modes 1 to 3 only read a matrix, while 4 and 5 also move transforms on, so repeating those can
// give another result. An empty text leaves the attribute unset.
void SVGGraphicContext::writeTransform(KwElement* element, int32_t mode)
{
    UnicodeString text;
    switch (mode) {
    case 1: text = toTransformString(contextMatrix_); break;
    case 2: text = toTransformString(group_.transform); break;
    case 3: text = toTransformString(current_.transform); break;
    case 4:
        // The text is taken first, because the transform is then folded into the group and
        // cleared; left in current_, it would be folded in again by the next combining commit.
        text = toTransformString(current_.transform);
        group_.transform = group_.transform.multiply(current_.transform);
        current_.transform = SVGMatrix();
        break;
    case 5:
        if (named(element->getParentNode(), SVG_svg)) {
            text = toTransformString(contextMatrix_);
        } else {
            // The order matters: the group takes in the current transform, is written, then passes
            // to the context. It is cleared last, so that a later flush does not multiply it in
            // again.
            group_.transform = group_.transform.multiply(current_.transform);
            text = toTransformString(group_.transform);
            contextMatrix_ = contextMatrix_.multiply(group_.transform);
            group_.transform = SVGMatrix();
        }
        current_.transform = SVGMatrix();
        break;
    default: break;
    }
    if (!text.isEmpty())
        setText(element, SVG_transform, text);
}

// Copying current_ overwrites the group's transform too, so that one is saved first. With combine
// the waiting transform is folded in and cleared: a group at translate(5) and a current
// translate(10) leave translate(15) and the identity. Without it, the group keeps its old
// transform and the waiting one stays in current_, to be written on the element itself.
void SVGGraphicContext::commit(bool combine)
{
    const SVGMatrix groupTransform = group_.transform;
    group_ = current_;
    if (combine) {
        group_.transform = groupTransform.multiply(current_.transform);
        current_.transform = SVGMatrix();
    } else {
        group_.transform = groupTransform;
    }
}

// Also discards the collected context matrix, while clipPathRef_, tinyFills_ and profile_ keep
// their values.
void SVGGraphicContext::reset()
{
    current_ = SVGStyleState::defaults();
    group_ = SVGStyleState::defaults();
    contextMatrix_ = SVGMatrix();
}

// commit(true) comes first so that a transform still waiting in current_ reaches the context too.
// The group's share is then cleared, or the next flush would apply it twice.
void SVGGraphicContext::flushToContext()
{
    commit(true);
    contextMatrix_ = contextMatrix_.multiply(group_.transform);
    group_.transform = SVGMatrix();
}

} // namespace RynSvgOutNS
