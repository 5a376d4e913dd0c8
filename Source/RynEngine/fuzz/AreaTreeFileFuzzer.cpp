// Loads arbitrary bytes as an area-tree file and saves what was read: the
// area factory, attribute intake, the rebuilding of typed state and the
// writing of every area see outside input.

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>

#include <KwCommon/KwError.h>

#include "FuzzInput.h"

#include <istream>
#include <sstream>

using namespace RynEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwPtr<AreaTree> tree(new AreaTree());
    FuzzInput buffer(data, size);
    std::istream in(&buffer);
    try {
        tree->load(&in, u"fuzz.xml");
    } catch (const KwError&) {
        // Refused or malformed: what was read so far is still saved.
    }
    // Ask the rebuilt areas what renderers ask.
    for (KwNode* n = tree->getFirstChild(); n; n = n->getNextInSubtree(tree.get())) {
        if (Area* a = kw_cast<Area>(n)) {
            a->getContentRect();
            a->getBorderRect();
            a->getClipRect();
            a->getFlowRect();
            a->getColor();
            a->getBaselineIdentifierOffset(KwName(KN_middle));
        }
    }
    std::ostringstream out;
    try {
        tree->save(out);
    } catch (const KwError&) {
    }
    return 0;
}
