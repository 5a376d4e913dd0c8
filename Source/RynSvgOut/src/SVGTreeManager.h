#pragma once

#include <RynSvgOut/SVGFont.h>

#include <RynCommon/SVGNameEnum.h>

#include <KwCommon/KwObject.h>

#include <cstdint>
#include <vector>

namespace KwCommonNS {
class KwDocument;
class KwElement;
}

namespace RynSvgOutNS {

class SVGConfig;
class SVGGraphicContext;

// The output document and the element that receives groups and directly
// placed elements, with the stack of saved receivers and fonts behind the
// pushed states.
class SVGTreeManager {
public:
    SVGTreeManager();
    ~SVGTreeManager();
    SVGTreeManager(const SVGTreeManager&) = delete;
    SVGTreeManager& operator=(const SVGTreeManager&) = delete;

    KwCommonNS::KwDocument* getDocument() const { return document_.get(); }
    KwCommonNS::KwElement* getRoot() const;
    KwCommonNS::KwElement* getCurrent() const { return current_.get(); }

    // The root svg element of the profile, appended to the document and made
    // current: in the SVG namespace except for Plazmic, with the xlink
    // namespace, xml:space, the version and, for Basic and Tiny, the base
    // profile.
    void createRootElement(const SVGConfig& config);
    // A new element of the SVG vocabulary in the root's namespace.
    KwCommonNS::KwPtr<KwCommonNS::KwElement> createElement(RynCommon::SVGNameEnum name) const;

    // Appends to the current element (nothing while writing is off); a link
    // gets its transform, and an element inside a clip definition the clip
    // content's attributes.
    void appendToCurrent(KwCommonNS::KwElement* element, bool makeCurrent);
    // Appends a closed group: as a child, folding the transforms into it,
    // else only writing its transform.
    void appendGroupToCurrent(KwCommonNS::KwElement* element, bool asChild);
    // The root's defs element, made before the root's first child when there
    // is none.
    KwCommonNS::KwElement* getDefs();

    // Definitions move the receiver to defs, links to the root; every kind
    // saves the context's font.
    void pushState(int32_t kind, SVGGraphicContext* context);
    // Restores the receiver and answers the saved font; nothing when no
    // state is saved.
    void popState(int32_t kind, SVGFont& font);

    void setWriting(bool on) { writing_ = on; }
    bool isWriting() const { return writing_; }
    SVGGraphicContext* getContext() const { return context_; }
    void setContext(SVGGraphicContext* context) { context_ = context; }

private:
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> document_;
    KwCommonNS::KwPtr<KwCommonNS::KwElement> current_;
    std::vector<KwCommonNS::KwPtr<KwCommonNS::KwElement>> elementStack_;
    std::vector<SVGFont> fontStack_;
    SVGGraphicContext* context_ = nullptr;
    bool writing_ = true;
};

} // namespace RynSvgOutNS
