#pragma once

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwNameEnum.h>

#include <string>

// Small FO documents for the tree's tests.

inline constexpr const char* FO_NS = "http://www.w3.org/1999/XSL/Format";
inline constexpr const char* KWR_NS = "http://www.corvane.example/loomset/ns/extensions";

// The markup inside an fo:root that declares the fo and kwr prefixes.
inline std::string foDocument(const std::string& inner, const std::string& rootAttributes = "")
{
    return std::string("<fo:root xmlns:fo=\"") + FO_NS + "\" xmlns:kwr=\"" + KWR_NS + "\" "
        + rootAttributes + ">" + inner + "</fo:root>";
}

// The first element below the node with the local name, in document order.
inline RynEngine::FObject* findFO(KwCommonNS::KwNode* from, const char* localName, int skip = 0)
{
    using namespace KwCommonNS;
    KwName name(localName);
    for (KwNode* n = from; n; n = n->getNextInSubtree(from)) {
        if (n->isFO() && n->getLocalName() == name && skip-- == 0)
            return kw_cast<RynEngine::FObject>(n);
    }
    return nullptr;
}

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <vector>

// A formatter of XSL-FO with its tree loaded from markup, and the errors the
// load reported.
struct FOLoaded {
    KwCommonNS::KwPtr<RynEngine::Formatter> formatter;
    std::vector<KwCommonNS::KwError> errors;

    explicit FOLoaded(const std::string& markup)
        : formatter(RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr))
    {
        tree()->loadXml(markup);
        drain();
    }
    RynEngine::FOTree* tree() const { return formatter->getFOTree(); }
    RynEngine::FObject* root() const { return tree()->getRootFO(); }
    // Moves the queued errors into errors.
    void drain()
    {
        while (formatter->hasError())
            errors.push_back(formatter->popError());
    }
};

// A formatting context of the loaded document whose current area is a new
// area root, for formatting elements one by one.
struct FOAreaRootContext {
    KwCommonNS::KwPtr<RynEngine::FContext> context;
    KwCommonNS::KwPtr<RynEngine::Area> root;

    explicit FOAreaRootContext(FOLoaded& doc)
        : context(KwCommonNS::makeKw<RynEngine::FContext>())
    {
        doc.formatter->setContext(context.get());
        root = doc.formatter->getAreaTree()->createArea(
            KwCommonNS::KwName(KwCommonNS::KN_AreaRoot), doc.root());
        context->setCurrentArea(root.get());
    }
};
