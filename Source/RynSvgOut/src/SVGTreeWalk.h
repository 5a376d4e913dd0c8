#pragma once

#include <RynCommon/SVGNameEnum.h>

#include <cstdint>

namespace KwCommonNS {
class KwElement;
class KwNode;
}

// The small tree steps that the passes over a finished SVG document share:
// the reference resolution, the clean-up passes and the Tiny rewrite.
namespace RynSvgOutNS {

using RynCommon::SVGNameEnum;

// The SVG name number of an element's local name; 0 for a name that is not
// an SVG name and for a node that is not an element.
int32_t svgNameOf(const KwCommonNS::KwNode* node);
bool isSvgElement(const KwCommonNS::KwNode* node, SVGNameEnum name);

// The first child node when it is an element; null when it is another kind
// of node or there is none.
KwCommonNS::KwElement* firstChildElement(const KwCommonNS::KwNode* node);
// The next sibling when it is an element; null otherwise.
KwCommonNS::KwElement* nextSiblingElement(const KwCommonNS::KwNode* node);

// The first element with the name among the node and its following
// siblings; starting at the node's next sibling; among the node's children.
KwCommonNS::KwElement* findSvgElement(KwCommonNS::KwNode* from, SVGNameEnum name);
KwCommonNS::KwElement* findNextSvgElement(const KwCommonNS::KwNode* node, SVGNameEnum name);
KwCommonNS::KwElement* findChildSvgElement(const KwCommonNS::KwNode* node, SVGNameEnum name);

// The same name, the same number of attributes, and every attribute of a
// with the same value in b.
bool equalElements(const KwCommonNS::KwElement* a, const KwCommonNS::KwElement* b);

} // namespace RynSvgOutNS
