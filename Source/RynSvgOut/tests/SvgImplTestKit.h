#pragma once

// Writer implementations for the tests: one of a profile with its document
// started, elements placed as the drawing operations place them, and the
// tree read back as a compact outline.

#include "SVGCImpl.h"
#include "SVGGroupManager.h"
#include "SVGProfileImpls.h"

#include <RynSvgOut/SVGConfig.h>

#include <RynCommon/SVGName.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>

#include "SvgTestText.h"

#include <memory>
#include <string>

namespace RynSvgOutNS {

struct ImplKit {
    SVGConfig config;
    std::unique_ptr<SVGCImpl> impl;

    explicit ImplKit(SVGConfig::SVGTYPE type)
    {
        config.setSVGType(type);
        impl = createImplInstance(&config);
        impl->initDocument();
    }

    // An element of the name placed as a drawing of the group kind places
    // it, with the attributes given as name, value pairs.
    KwCommonNS::KwElement* place(RynCommon::SVGNameEnum name, int32_t kind = SVG_GROUP_SHAPE,
                                 std::initializer_list<std::pair<const char16_t*, const char16_t*>> attrs = {})
    {
        KwCommonNS::KwPtr<KwCommonNS::KwElement> e = impl->getTreeManager().createElement(name);
        for (const auto& [n, v] : attrs)
            e->setAttribute(KwCommonNS::KwName(n), KwCommonNS::KwValue(UnicodeString(v), KwCommonNS::KW_UNIT_NONE));
        impl->getGroupManager()->setPaintKind(1, kind);
        impl->placeElement(e.get(), false, false);
        return e.get();
    }

    KwCommonNS::KwElement* rect()
    {
        return place(RynCommon::SVG_rect, SVG_GROUP_SHAPE, {{u"width", u"10"}, {u"height", u"10"}});
    }

    // The element tree below the root as "name(child,child)", with
    // attribute values where asked for.
    std::string outline(const char* attribute = nullptr) const
    {
        return outlineOf(impl->getRootElement(), attribute);
    }

    static std::string outlineOf(const KwCommonNS::KwNode* node, const char* attribute)
    {
        if (!node || !node->isElementNode())
            return std::string();
        const auto* e = static_cast<const KwCommonNS::KwElement*>(node);
        std::string out = utf8(e->getLocalName().toString());
        if (attribute) {
            const KwCommonNS::KwName a{UnicodeString::fromUTF8(attribute)};
            if (e->hasAttribute(a))
                out += "[" + utf8(e->getAttribute(a).toString()) + "]";
        }
        std::string children;
        for (const KwCommonNS::KwNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
            if (!children.empty())
                children += ",";
            children += outlineOf(c, attribute);
        }
        return children.empty() ? out : out + "(" + children + ")";
    }
};

} // namespace RynSvgOutNS
