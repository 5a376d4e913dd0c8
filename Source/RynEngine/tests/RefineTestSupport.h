#pragma once

#include "FOTestSupport.h"
#include "TestText.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A formatter of XSL-FO whose tree holds one fo:block (id "t") with the
// given attributes inside a flow, and the messages it reported.
struct RefineDoc {
    KwCommonNS::KwPtr<RynEngine::Formatter> formatter;
    RynEngine::FObject* target = nullptr;

    explicit RefineDoc(const std::string& inner, const std::string& rootAttributes = "",
        const char* targetName = "block")
        : formatter(RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr))
    {
        std::string doc = std::string(R"(<fo:layout-master-set>
  <fo:simple-page-master master-name="p"><fo:region-body/></fo:simple-page-master>
</fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body">)")
            + inner + "</fo:flow></fo:page-sequence>";
        formatter->getFOTree()->loadXml(foDocument(doc, rootAttributes));
        target = findFO(root(), targetName);
        messages(); // the load's own
    }
    RynEngine::FObject* root() const { return formatter->getFOTree()->getRootFO(); }
    // Refines every element in document order up to and including the
    // target's ancestors, as the formatting loop would.
    void refineAncestors(RynEngine::FObject* of) const
    {
        std::vector<RynEngine::FObject*> chain;
        for (KwCommonNS::KwNode* p = of->getParentNodeFast(); p && p->isFO();
             p = p->getParentNodeFast())
            chain.push_back(kw_cast<RynEngine::FObject>(p));
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->refineProperties();
    }
    // Refines every element of the tree in document order.
    void refineAll() const
    {
        for (KwCommonNS::KwNode* n = root(); n; n = n->getNextInSubtree(root())) {
            if (auto* o = kw_cast<RynEngine::FObject>(n))
                o->refineProperties();
        }
    }
    // The messages queued since the last call, each as "code text".
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        while (formatter->hasError()) {
            KwCommonNS::KwError e = formatter->popError();
            out.push_back(std::to_string(e.getErrorCode()) + " " + utf8(e.getRawMessage()));
        }
        return out;
    }
};

inline std::string text(const KwCommonNS::KwValue& v)
{
    return v.isNull() ? std::string("(null)") : utf8(v.toString());
}

inline std::string explicitText(
    const RynEngine::FObject* o, const char* name, bool extension = false)
{
    using namespace KwCommonNS;
    RynEngine::FPName n = extension
        ? RynEngine::FPName(KwName::fromRaw(KN_ns_extension), KwName(name))
        : RynEngine::FPName(KwName(name));
    return text(o->getExplicitProperty(n));
}

inline std::string computedText(const RynEngine::FObject* o, const char* name)
{
    using namespace KwCommonNS;
    return text(o->getComputedProperty(RynEngine::FPName(KwName(name))));
}
