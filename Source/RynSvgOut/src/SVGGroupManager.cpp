/*
 * Collects drawn elements in g elements and keeps the graphic context in step with them.
 * setPaintKind closes a group of another kind, addElement fills the open group or starts one, and
 * closeGroup attaches it to the tree and moves its transform on. In SVGGManager, pushing or
 * popping a state closes the open group first, so a group does not span two states.
 */
#include "SVGGroupManager.h"

#include "SVGDrawElement.h"
#include "SVGTreeManager.h"
#include "SVGTreeWalk.h"

#include <RynSvgOut/SVGGraphicContext.h>
#include <RynSvgOut/SvgMessages.h>
#include <RynSvgOut/SVGTypes.h>

#include <KwCommon/KwElement.h>

namespace RynSvgOutNS {

using KwCommonNS::KwElement;

SVGGroupManager::SVGGroupManager(SVGTreeManager* tree, SVGConfig* config)
    : tree_(tree), context_(std::make_unique<SVGGraphicContext>(config)), config_(config)
{
}

SVGGroupManager::~SVGGroupManager() = default;

// Empty defaults let a drawing manager and the path builder be used through one interface; each
// overrides the parts it needs.
void SVGGroupManager::addSegment(SVGDrawElement*) {}
void SVGGroupManager::appendPathText(const UnicodeString&) {}
UnicodeString SVGGroupManager::buildPathData()
{
    return UnicodeString();
}
void SVGGroupManager::clearPath() {}
void SVGGroupManager::toggleSuppressed(bool) {}
void SVGGroupManager::setPaintKind(int32_t, int32_t) {}
void SVGGroupManager::pushState(int32_t) {}
void SVGGroupManager::popState(int32_t) {}
void SVGGroupManager::setScale(float) {}

void SVGGroupManager::addElement(KwElement* element)
{
    if (suppressed_)
        return;
    if (!tree_)
        throwSvgError(SVGERR_APPEND_NULL_TREE);
    if (!currentGroup_) {
        // Makes the current style the group's style, against which the elements are compared, but
        // leaves the waiting transform to the element.
        context_->commit(false);
        currentGroup_ = tree_->createElement(RynCommon::SVG_g);
    }
    // Appended first, because writeAttributes looks at the element's parent.
    currentGroup_->appendChild(element);
    context_->writeAttributes(element, false, groupKind_);
}

void SVGGroupManager::closeGroup()
{
    KwElement* current = tree_ ? tree_->getCurrent() : nullptr;
    if (currentGroup_) {
        // The group has to be in the tree before its parent is tested below, and its attributes
        // are written before flushToContext or commit overwrites the group state.
        if (tree_)
            tree_->appendToCurrent(currentGroup_.get(), false);
        context_->writeGroupAttributes(currentGroup_.get(), groupKind_);
        if (isSvgElement(currentGroup_->getParentNode(), RynCommon::SVG_svg))
            context_->flushToContext();
        else
            context_->commit(true);
        currentGroup_ = nullptr;
        groupKind_ = SVG_GROUP_SHAPE;
        return;
    }
    // With no group open, only a waiting transform needs work; a null current element is treated
    // like the svg root.
    if (SVGGraphicContext::isIdentity(context_->current().transform))
        return;
    if (!current || isSvgElement(current, RynCommon::SVG_svg))
        context_->flushToContext();
    else
        context_->commit(true);
}

SVGGManager::SVGGManager(SVGTreeManager* tree, SVGConfig* config)
    : SVGGroupManager(tree, config)
{
}

SVGGManager::~SVGGManager() = default;

void SVGGManager::setPaintKind(int32_t, int32_t kind)
{
    if (kind != groupKind_) {
        closeGroup();
        // Set after closeGroup, which puts the kind back to shape.
        groupKind_ = kind;
    }
    if (kind == SVG_GROUP_TEXT &&
        context_->current().font.getFontFamilyName() != context_->group().font.getFontFamilyName()) {
        closeGroup();
        groupKind_ = SVG_GROUP_TEXT;
    }
}

// The mode is set before the copy, so the saved state carries the kind that popState checks. A
// link only closes the group and saves nothing.
void SVGGManager::pushState(int32_t kind)
{
    closeGroup();
    if (kind == SVG_STATE_LINK)
        return;
    context_->setMode(kind);
    stateStack_.push_back(*context_);
    scaleStack_.push_back(scaleStack_.back());
    if (kind != SVG_STATE_PLAIN)
        context_->reset();
}

// States come off in reverse order, each with the kind it was pushed with: after pushing A then B,
// popping A first throws. By then the group is closed, but both stacks are unchanged.
void SVGGManager::popState(int32_t kind)
{
    closeGroup();
    if (kind == SVG_STATE_LINK)
        return;
    if (stateStack_.empty())
        throwSvgError(SVGERR_POP_EMPTY_STACK);
    if (stateStack_.back().getMode() != kind)
        throwSvgError(SVGERR_POP_TYPE_MISMATCH);
    *context_ = stateStack_.back();
    stateStack_.pop_back();
    // The bottom entry stays, since getScale and setScale use back().
    if (scaleStack_.size() > 1)
        scaleStack_.pop_back();
    context_->setMode(SVG_STATE_NONE);
}

SVGPathManager::SVGPathManager(SVGTreeManager* tree, SVGConfig* config)
    : SVGGroupManager(tree, config)
{
}

SVGPathManager::~SVGPathManager() = default;

void SVGPathManager::addSegment(SVGDrawElement* segment)
{
    if (segment)
        segments_.emplace_back(segment);
}

// Segments take precedence, and raw text added alongside them is discarded. The joined text stays
// in pathText_, so a second call returns it again.
UnicodeString SVGPathManager::buildPathData()
{
    if (segments_.empty())
        return pathText_;
    pathText_.remove();
    for (const auto& segment : segments_)
        segment->appendText(pathText_);
    segments_.clear();
    return pathText_;
}

void SVGPathManager::clearPath()
{
    segments_.clear();
    pathText_.remove();
}

// Only a change of kind closes the group here; the font family is not compared.
void SVGPathManager::setPaintKind(int32_t, int32_t kind)
{
    if (kind != groupKind_) {
        closeGroup();
        groupKind_ = kind;
    }
}

} // namespace RynSvgOutNS
