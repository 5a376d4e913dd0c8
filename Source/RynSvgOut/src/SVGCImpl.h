#pragma once

#include "SVGRefIDManager.h"
#include "SVGTreeManager.h"

#include <RynSvgOut/SVGMatrix.h>
#include <RynSvgOut/SVGTypes.h>

#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwUnitType.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace KwCommonNS {
class KwColor;
class KwDocument;
class KwElement;
}
namespace RynFont {
class RyStringWithGlyphInfo;
}
namespace RynGraphic {
class RyGraphicImage;
}

namespace RynSvgOutNS {

using icu::UnicodeString;
using KwCommonNS::KwLength;

class SVGCErrHandler;
class SVGConfig;
class SVGGraphicContext;
class SVGGroupManager;

// The writer of one root document in one SVG profile: it holds the document
// under construction, the group managers that place its elements and the
// ids of its definitions. The profiles derive from it and replace the
// operations in which they differ.
//
// Operations whose output another part of the writer gives answer neutrally
// here: they write nothing and return an empty id.
class SVGCImpl {
public:
    explicit SVGCImpl(SVGConfig* config);
    virtual ~SVGCImpl();
    SVGCImpl(const SVGCImpl&) = delete;
    SVGCImpl& operator=(const SVGCImpl&) = delete;

    // A view element with the viewBox of the rectangle, placed in the
    // current group.
    virtual void addView(const UnicodeString& id, float x, float y, float width, float height);
    virtual void setGlyph(unsigned short glyph, const wchar_t* chars, int32_t count);
    // Ignored by every profile.
    virtual void setErrorHandler(SVGCErrHandler* handler);
    // Saves a document without a document type; no caller uses it.
    virtual void writeDocument(KwCommonNS::KwDocument* document, const UnicodeString& creator, std::ostream* out,
                               const UnicodeString& encoding);
    virtual void pushState(int32_t kind);
    // 16407 for a kind other than the one pushed, 16406 with nothing pushed.
    virtual void popState(int32_t kind);
    virtual void setScale(float scale);
    virtual void setCanvasSize(KwLength width, KwLength height, KwCommonNS::KwUnitType unit);
    virtual void setCanvasSize(KwLength width, KwLength height);
    virtual void setPathArc(KwLength rx, KwLength ry, double rotation, bool largeArc, bool sweep, KwLength x,
                            KwLength y, bool absolute);
    virtual void setPathClose(bool absolute);
    // Queues the Tiny warning 16940 when the options ask for SVG Tiny.
    virtual void startClipDef(UNITSTYPE units);
    virtual void startClipRect(UNITSTYPE units);
    virtual void endClipDef();
    virtual void doClip();
    virtual void drawRect(KwLength x, KwLength y, KwLength width, KwLength height, KwLength rx, KwLength ry,
                          PAINTMODE mode);
    virtual void drawCircle(KwLength cx, KwLength cy, KwLength r, PAINTMODE mode);
    virtual void drawEllipse(KwLength cx, KwLength cy, KwLength rx, KwLength ry, PAINTMODE mode);
    virtual void drawLine(KwLength x1, KwLength y1, KwLength x2, KwLength y2, PAINTMODE mode);
    virtual void drawPoly(float* values, int32_t count, bool polyline, PAINTMODE mode);
    virtual void drawText(const UnicodeString& text, const std::vector<KwLength>& xs,
                          const std::vector<KwLength>& ys, const std::vector<float>& rotations, PAINTMODE mode,
                          RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode);
    virtual void drawText(const UnicodeString& text, KwLength x, KwLength y, PAINTMODE mode,
                          RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode);
    virtual void drawImage(RynGraphic::RyGraphicImage* image, const KwLength& width, const KwLength& height,
                           const KwLength& x, const KwLength& y);
    virtual UnicodeString getImageReference(RynGraphic::RyGraphicImage* image);
    virtual void startLink(const UnicodeString& href, const KwCommonNS::KwName& show);
    virtual void endLink();
    // Queues the Tiny warning 16942 when the options ask for SVG Tiny.
    virtual UnicodeString startMask(KwLength x, KwLength y, KwLength width, KwLength height, UNITSTYPE maskUnits,
                                    UNITSTYPE contentUnits);
    virtual void endMask();
    virtual UnicodeString startLinearGradient(KwLength x1, KwLength y1, KwLength x2, KwLength y2, SVGMatrix matrix,
                                              UNITSTYPE units, GRADSPERADMOD spread);
    // Queues the Tiny warning 16941 when the options ask for SVG Tiny.
    virtual UnicodeString startRadialGradient(KwLength cx, KwLength cy, KwLength r, KwLength fx, KwLength fy,
                                              SVGMatrix matrix, UNITSTYPE units, GRADSPERADMOD spread);
    virtual void endGradiant();
    virtual void setStopColor(const KwCommonNS::KwColor& color, float offset, float opacity);
    // Queues the Tiny warning 16943 when the options ask for SVG Tiny.
    virtual UnicodeString startPattern(const KwCommonNS::KwRectT<KwLength>& rect,
                                       const KwCommonNS::KwRectT<KwLength>& viewBox, SVGMatrix matrix,
                                       UNITSTYPE units, UNITSTYPE contentUnits);
    virtual void endPattern();
    // Puts a new element where it belongs: directly into the tree, or into
    // the current group. Inside a definition of an SVG Tiny document it is
    // dropped; inside a clip definition it gets the clip rule.
    virtual void placeElement(KwCommonNS::KwElement* element, bool appendToTree, bool makeCurrent);

    // The root element of the profile.
    void initDocument();
    // Closes the open group and cleans the document up by its profile.
    void finishDocument();
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> getDocument() const;
    KwCommonNS::KwElement* getRootElement() const { return tree_.getRoot(); }
    // The graphic state of the current group manager.
    SVGGraphicContext* getContext() const;
    SVGGroupManager* getGroupManager() const { return groupManager_.get(); }
    SVGTreeManager& getTreeManager() { return tree_; }
    SVGRefIDManager& getRefIDManager() { return refIds_; }
    SVGConfig* getConfig() const { return config_; }

    // The path bracket: the path builder stands in for the group manager
    // until the path ends; the path then is placed in a group of its own.
    void startPathData();
    void endPathData(PAINTMODE mode);
    bool isPathOpen() const { return savedManager_ != nullptr; }

protected:
    bool isTinyType() const;
    // The paint of a shape from the current style: stroke and fill by the
    // paint mode, fill "none" when not filled; inside a clip definition only
    // a missing fill becomes "none".
    void writePaintAttributes(KwCommonNS::KwElement* element, PAINTMODE mode);
    // The clean-up by profile of a finished document.
    void cleanUpByProfile(KwCommonNS::KwElement* root);
    // Sets the profile value of the graphic state.
    void setContextProfile(int32_t profile);

    // Whether a clip definition is open (its content is painted as clip).
    bool inClipDefinition_ = false;

private:
    SVGTreeManager tree_;
    std::unique_ptr<SVGGroupManager> groupManager_;
    std::unique_ptr<SVGGroupManager> savedManager_;
    SVGRefIDManager refIds_;
    SVGConfig* config_;
    PAINTMODE lastPathPaint_ = 0;
};

} // namespace RynSvgOutNS
