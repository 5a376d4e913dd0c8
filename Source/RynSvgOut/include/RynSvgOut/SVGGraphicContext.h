#pragma once

#include <RynSvgOut/SVGFont.h>
#include <RynSvgOut/SVGMatrix.h>
#include <RynSvgOut/SvgExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <vector>

namespace KwCommonNS {
class KwColor;
class KwElement;
}

namespace RynSvgOutNS {

class SVGConfig;

using LINECAP = int32_t;        // 0 butt, 1 round, 2 square
using LINEJOIN = int32_t;       // 0 miter, 1 round, 2 bevel
using TEXTANCHOR = int32_t;     // 0 start, 1 middle, 2 end, 3 none set
using TEXTDECORATION = int32_t; // 0 none, 1 underline, 2 overline, 3 line-through, 4 blink
using CLIPRULE = int32_t;       // 0 nonzero, 1 evenodd
using FILLRULE = int32_t;       // 1 evenodd, other nonzero
using OPACITYDEST = int32_t;    // 0 opacity, 1 stroke, 2 fill

// The profiles of the writer as the graphic context tells them apart.
constexpr int32_t SVG_PROFILE_FULL = 0;
constexpr int32_t SVG_PROFILE_BASIC = 1;
constexpr int32_t SVG_PROFILE_TINY = 2;

// One style: paint, line, text and opacity state and the transform.
struct RYNSVGOUT_API SVGStyleState {
    UnicodeString stroke = u"none";
    KwCommonNS::KwLength strokeWidth = KwCommonNS::KwLength(1);
    LINECAP lineCap = 0;
    LINEJOIN lineJoin = 0;
    std::vector<KwCommonNS::KwLength> dashArray;
    KwCommonNS::KwLength dashOffset;
    float miterLimit = 4.0f;
    float strokeOpacity = 1.0f;
    UnicodeString maskRef = u"none";
    UnicodeString fill = u"none";
    UnicodeString fillRule = u"evenodd";
    float fillOpacity = 1.0f;
    SVGFont font;
    KwCommonNS::KwLength letterSpacing;
    KwCommonNS::KwLength wordSpacing;
    KwCommonNS::KwName writingMode = KwCommonNS::KwName(static_cast<KwCommonNS::KwNameEnum>(1001));
    TEXTANCHOR textAnchor = 3;
    TEXTDECORATION textDecoration = 0;
    CLIPRULE clipRule = 1;
    float opacity = 1.0f;
    SVGMatrix transform;

    // The process-wide defaults, never changed.
    static const SVGStyleState& defaults();
};

// The graphic state of the writer. The setters change the current style and
// write nothing; when an element is placed, the attributes in which the
// current style differs from the open group's are written on it, and a
// group gets those in which its style differs from the defaults.
class RYNSVGOUT_API SVGGraphicContext {
public:
    explicit SVGGraphicContext(SVGConfig* config = nullptr);
    SVGGraphicContext(const SVGGraphicContext&) = default;
    SVGGraphicContext& operator=(const SVGGraphicContext&) = default;
    virtual ~SVGGraphicContext();

    void setProfile(int32_t p) { profile_ = p; }
    int32_t getProfile() const { return profile_; }
    void setMode(int32_t m) { mode_ = m; }
    int32_t getMode() const { return mode_; }
    SVGConfig* getConfig() const { return config_; }
    const SVGStyleState& current() const { return current_; }
    const SVGStyleState& group() const { return group_; }
    const SVGMatrix& getContextMatrix() const { return contextMatrix_; }
    const SVGFont& getFont() const { return current_.font; }

    void setFillColor(const KwCommonNS::KwColor& c);
    void setFillColorName(const UnicodeString& s) { current_.fill = s; }
    // In Tiny the colour that stands for the gradient, "none" when none.
    void setFillColorId(const UnicodeString& id);
    void setStrokeColor(const KwCommonNS::KwColor& c);
    void setStrokeColorName(const UnicodeString& s) { current_.stroke = s; }
    void setStrokeColorId(const UnicodeString& id);
    void setStrokeWidth(KwCommonNS::KwLength w) { current_.strokeWidth = w; }
    void setFillRule(FILLRULE r) { current_.fillRule = r == 1 ? u"evenodd" : u"nonzero"; }
    void setFont(const SVGFont* font);
    void setOpacity(float value, OPACITYDEST dest);
    void setMaskReference(const UnicodeString& id);
    void setTextAnchor(TEXTANCHOR a) { current_.textAnchor = a; }
    void setTextDecoration(TEXTDECORATION d) { current_.textDecoration = d; }
    void setDashLine(const KwCommonNS::KwLength* dashes, int32_t count, KwCommonNS::KwLength offset);
    void setLetterSpacing(KwCommonNS::KwLength l) { current_.letterSpacing = l; }
    void setLineCap(LINECAP c) { current_.lineCap = c; }
    void setLineJoin(LINEJOIN j) { current_.lineJoin = j; }
    void setMiterLimit(float m) { current_.miterLimit = m; }
    void setWordSpacing(KwCommonNS::KwLength l) { current_.wordSpacing = l; }
    void setWritingMode(KwCommonNS::KwName m) { current_.writingMode = m; }
    void setClipRuleAttrVal(CLIPRULE r) { current_.clipRule = r; }
    // Multiplies the matrix in (it applies first), unless it does nothing,
    // or, in Basic and Tiny, has a coefficient beyond ±32768.
    void setTransMatrix(SVGMatrix m);
    void setClipPathRef(const UnicodeString& id);
    // Tiny: the colour text that stands for a gradient id.
    void setTinyFill(const UnicodeString& id, const UnicodeString& color) { tinyFills_[id] = color; }

    // The difference writer: new against ref is current against group, or,
    // with useGroup, group against the defaults. kind: 0 shape or path,
    // 1 image, 2 text.
    void writeAttributes(KwCommonNS::KwElement* element, bool useGroup, int32_t kind);
    void writeGroupAttributes(KwCommonNS::KwElement* group, int32_t kind) { writeAttributes(group, true, kind); }
    void writeStrokeAttribute(KwCommonNS::KwElement* element, int32_t bit, bool useGroup);
    void writeTextAttribute(KwCommonNS::KwElement* element, int32_t bit, bool useGroup);
    void writeOpacity(KwCommonNS::KwElement* element, OPACITYDEST dest, bool useGroup, bool asOpacity);
    void writeClipRule(KwCommonNS::KwElement* element, CLIPRULE rule);
    void writeClipPath(KwCommonNS::KwElement* element);
    // 1 the context matrix, 2 the group's, 3 the current one; 4 and 5 also
    // fold the transforms as a group is placed.
    void writeTransform(KwCommonNS::KwElement* element, int32_t mode);

    // The group style becomes the current one; with combine the current
    // transform is folded into the group's.
    void commit(bool combine);
    void reset();
    void flushToContext();

    static bool isIdentity(const SVGMatrix& m) { return m.isUnitMatirx(); }
    static UnicodeString toTransformString(SVGMatrix m);

private:
    bool tiny() const { return profile_ == SVG_PROFILE_TINY; }

    SVGStyleState current_;
    SVGStyleState group_;
    int32_t mode_ = -2;
    UnicodeString clipPathRef_;
    int32_t profile_ = SVG_PROFILE_FULL;
    SVGMatrix contextMatrix_;
    std::map<UnicodeString, UnicodeString> tinyFills_;
    SVGConfig* config_;
};

} // namespace RynSvgOutNS
