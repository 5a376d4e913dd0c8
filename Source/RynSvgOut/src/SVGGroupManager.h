#pragma once

#include <RynSvgOut/SVGFont.h>
#include <RynSvgOut/SVGGraphicContext.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace KwCommonNS {
class KwElement;
}

namespace RynSvgOutNS {

using icu::UnicodeString;

class SVGConfig;
class SVGDrawElement;
class SVGTreeManager;

// Places elements in groups: consecutive elements of one kind are collected
// into a g element that joins the tree when it closes and carries the
// style the elements share; each element gets the attributes in which it
// differs from its group. The base manager owns the graphic context.
class SVGGroupManager {
public:
    SVGGroupManager(SVGTreeManager* tree, SVGConfig* config);
    virtual ~SVGGroupManager();
    SVGGroupManager(const SVGGroupManager&) = delete;
    SVGGroupManager& operator=(const SVGGroupManager&) = delete;

    virtual SVGGraphicContext* getContext() const { return context_.get(); }
    // 0 for managers of drawing, 4 for the path builder.
    virtual int32_t getManagerKind() const { return 0; }
    virtual void addSegment(SVGDrawElement* segment);
    virtual void appendPathText(const UnicodeString& text);
    virtual UnicodeString buildPathData();
    virtual void clearPath();
    virtual void toggleSuppressed(bool on);
    // Called before an element of the kind (shape 0, image 1, text 2) is
    // placed.
    virtual void setPaintKind(int32_t paintMode, int32_t kind);
    virtual void pushState(int32_t kind);
    virtual void popState(int32_t kind);
    virtual void setScale(float scale);
    virtual float getScale() const { return 1.0f; }

    // Puts the element into the open group, opening one when none is; the
    // error 16408 without a tree.
    void addElement(KwCommonNS::KwElement* element);
    // The open group joins the tree with its attributes; without one, a
    // transform set since the last group is folded in as if one had closed.
    void closeGroup();

    void setGroupFont(const FONTATTRIBUTE& font) { groupFont_ = font; }
    const FONTATTRIBUTE& getGroupFont() const { return groupFont_; }
    int32_t getGroupKind() const { return groupKind_; }
    KwCommonNS::KwElement* getOpenGroup() const { return currentGroup_.get(); }
    bool isSuppressed() const { return suppressed_; }
    SVGTreeManager* getTree() const { return tree_; }

protected:
    KwCommonNS::KwPtr<KwCommonNS::KwElement> currentGroup_;
    SVGTreeManager* tree_;
    std::unique_ptr<SVGGraphicContext> context_;
    bool suppressed_ = false;
    int32_t groupKind_ = 0;
    SVGConfig* config_;
    FONTATTRIBUTE groupFont_;
};

// The manager of ordinary drawing, with the stack of saved graphic states
// and the scale stack.
class SVGGManager : public SVGGroupManager {
public:
    SVGGManager(SVGTreeManager* tree, SVGConfig* config);
    ~SVGGManager() override;

    // A change of kind closes the group, and so does a text in another font
    // family.
    void setPaintKind(int32_t paintMode, int32_t kind) override;
    // Saves the state; a definition then starts from the defaults.
    void pushState(int32_t kind) override;
    // Restores the state: 16406 when none is saved, 16407 when it was saved
    // for another kind.
    void popState(int32_t kind) override;
    void setScale(float scale) override { scaleStack_.back() = scale; }
    float getScale() const override { return scaleStack_.back(); }

    size_t getStateDepth() const { return stateStack_.size(); }

private:
    std::vector<SVGGraphicContext> stateStack_;
    std::vector<float> scaleStack_{1.0f};
};

// The path builder: while a path is built it stands in for the manager of
// drawing, collecting the path's segments and raw text. Elements handed to
// it for grouping while it is suppressed are dropped.
class SVGPathManager : public SVGGroupManager {
public:
    SVGPathManager(SVGTreeManager* tree, SVGConfig* config);
    ~SVGPathManager() override;

    int32_t getManagerKind() const override { return 4; }
    void addSegment(SVGDrawElement* segment) override;
    void appendPathText(const UnicodeString& text) override { pathText_.append(text); }
    // The raw text when there are no segments; else the segments' texts
    // joined, and the segments are released.
    UnicodeString buildPathData() override;
    void clearPath() override;
    void toggleSuppressed(bool on) override { suppressed_ = on || !suppressed_; }
    void setPaintKind(int32_t paintMode, int32_t kind) override;

    const std::vector<KwCommonNS::KwPtr<SVGDrawElement>>& getSegments() const { return segments_; }

private:
    UnicodeString pathText_;
    std::vector<KwCommonNS::KwPtr<SVGDrawElement>> segments_;
};

} // namespace RynSvgOutNS
