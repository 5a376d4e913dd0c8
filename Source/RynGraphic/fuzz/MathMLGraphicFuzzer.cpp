// Loads arbitrary bytes as a MathML graphic through the graphic loader,
// which parses the formula into element classes and converts it. The first
// byte chooses whether the rest is the whole document or the content of a
// root math element in the MathML namespace (so that most inputs reach the
// element classes). A load answers a MathML graphic, or another kind, or
// throws a KwError; a MathML graphic either carries the parse error alone
// and no more, or holds a tree within the formula bounds whose elements all
// answer their lookups.

#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/MathMLElement.h>
#include <RynGraphic/MathMLLimits.h>
#include <RynGraphic/MathMLSettingMap.h>
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicMathML.h>

#include <KwCommon/KwError.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace RynGraphic;
using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Walks the tree without recursion and asks every element its lookups.
void visit(MathMLElement* root)
{
    int32_t count = 0;
    const KwName columnalign(u"columnalign");
    const KwName groupalign(u"groupalign");
    MathMLValueList list;
    MathMLValueListList lists;
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* e = kw_cast<MathMLElement>(n);
        if (!e)
            continue;
        ++count;
        check(e == root || kw_cast<MathMLElement>(e->getParentNode()) != nullptr);
        int32_t depth = 1;
        for (const MathMLElement* p = e->getParentElement(); p; p = p->getParentElement())
            ++depth;
        check(depth <= kMaxElementDepth);
        check(e->getNArgumentElements() <= e->getChildElementsCount());
        (void)e->getAttributeMathsize();
        (void)e->isInlineMode();
        (void)e->getAxisY();
        (void)e->getMinEmRatio();
        e->setAttributeList(columnalign, true, KwValue(KwName(u"center")), list);
        check(!list.empty() && list.size() <= 100);
        (void)e->getAttributeListItem(int32_t(list.size()) + 3, list);
        e->setAttributeListList(groupalign, true, u"{left}", lists);
        check(!lists.empty() && lists.size() <= 100);
        (void)e->getAttributeListListItem(200, 0, lists);
    }
    check(count <= kMaxElementCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
        text = "<math xmlns='http://www.w3.org/1998/Math/MathML'>" + text + "</math>";
    MathMLSettingMap map;
    map.init();
    RYNParameters params;
    params.mathML = &map;
    params.fontSize = KwLength(10.0f);
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    KwPtr<RyGraphicImage> g;
    try {
        g = loader->loadFromMemory(text.data(), text.size(), u"", &params);
    } catch (const KwError&) {
        return 0;
    }
    auto* mathml = kw_cast<RyGraphicMathML>(g.get());
    if (!mathml)
        return 0;
    MathMLDocument* doc = mathml->getDocument();
    check(doc != nullptr);
    const bool failed = !g->getErrors().empty() && g->getErrors()[0].getErrorCode() == RYGRAPHIC_MATHML_PARSE_ERROR;
    if (failed)
        check(g->getErrors().size() == 1);
    else if (MathMLElement* root = doc->getMathRoot())
        visit(root);
    (void)mathml->getDepth(KwLength(12.0f));
    return 0;
}
