// Expands and refines an element whose attributes are drawn from the
// property table with arbitrary value texts: shorthand splitting, every
// shorthand's distribution, evaluation, checks, corrections and the derived
// dimension, indent, margin and border values all see outside input. The
// element is refined twice, and both runs must leave the same values.
//
// Input: records of two bytes choosing the property row, one length byte
// and that many bytes of value text (UTF-8).

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameScope.h>

#include "FuzzStatic.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

const char* kDocument
    = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-size=\"10pt\">"
      "<fo:layout-master-set><fo:simple-page-master master-name=\"p\"><fo:region-body/>"
      "</fo:simple-page-master></fo:layout-master-set>"
      "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">"
      "<fo:block start-indent=\"5pt\" border=\"thin solid\"><fo:block>x</fo:block>"
      "</fo:block></fo:flow></fo:page-sequence></fo:root>";

void refineAll(FOTree* tree)
{
    for (KwNode* n = tree->getFirstChild(); n; n = n->getNextInSubtree(tree)) {
        if (FObject* o = kw_cast<FObject>(n))
            o->refineProperties();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static KwPtr<Formatter> formatter
        = makeForTheRun([] { return Formatter::create(Formatter::FORMATTER_XSLFO, nullptr); });
    initPropertyTables();
    KwPtr<FOTree> tree(new FOTree(nullptr));
    formatter->setFOTree(tree);
    tree->loadXml(kDocument);
    formatter->clearError();
    KwNameScope::Use scope(tree->getNameScope());
    FObject* target = nullptr;
    for (KwNode* n = tree->getFirstChild(); n; n = n->getNextInSubtree(tree)) {
        if (n->isFO() && n->getFOName() == KN_block)
            target = kw_cast<FObject>(n);
    }
    if (!target)
        std::abort();
    std::vector<FPName> names;
    for (size_t at = 0; at + 3 <= size;) {
        const int32_t row = (int32_t(data[at]) << 8 | data[at + 1]) % FPName::getRowCount();
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const UnicodeString text = UnicodeString::fromUTF8(
            std::string(reinterpret_cast<const char*>(data + at + 3), length));
        at += 3 + length;
        FPName name = FPName::fromRowIndex(row);
        if (name.isUndefined())
            continue;
        KwName ns = name.getNamespaceUri();
        target->setAttributeEx(ns, name.getPrefix(), name.getLocalName(), text);
        names.push_back(name);
    }
    refineAll(tree);
    std::vector<KwValue> first;
    for (FPName name : names)
        first.push_back(target->getComputedProperty(name));
    target->refineProperties();
    for (size_t i = 0; i < names.size(); ++i) {
        if (target->getComputedProperty(names[i]) != first[i])
            std::abort();
    }
    formatter->clearError();
    return 0;
}
