// Loads arbitrary bytes as an XSL-FO document and asks every formatting
// object of the tree read so far for its properties: the element factory,
// the content checks, attribute intake and the property lookup all see
// outside input.

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

#include "FuzzInput.h"
#include "FuzzStatic.h"

#include <cstdlib>
#include <istream>

using namespace RynEngine;

namespace {

const KwNameEnum kProperties[] = {
    KN_font_size,
    KN_font_family,
    KN_line_height,
    KN_id,
    KN_direction,
    KN_writing_mode,
    KN_space_before,
    KN_start_indent,
    KN_border_start_width,
    KN_master_reference,
    KN_flow_name,
    KN_block_progression_dimension,
    KN_column_count,
    KN_span,
};

void askEverything(FObject* o)
{
    for (KwNameEnum p : kProperties) {
        FPName name(p);
        o->getComputedProperty(name);
        o->getParentPropertyValue(name);
        o->getNearestSpecifiedValue(name);
    }
    o->getRequiredProperty(FPName(KN_master_reference));
    o->isBlockProgressionDimensionSet();
    o->getColumnSpan();
    o->isRotated();
    o->changesWritingMode();
    o->countCharacters(0);
    o->getContentText(true);
    o->getBaseUri();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One formatter for the run (its settings are costly to make); a fresh
    // tree for every input, whose errors the formatter queues and drops.
    static KwPtr<Formatter> formatter
        = makeForTheRun([] { return Formatter::create(Formatter::FORMATTER_XSLFO, nullptr); });
    KwPtr<FOTree> tree(new FOTree(nullptr));
    formatter->setFOTree(tree);
    formatter->clearError();
    FuzzInput buffer(data, size);
    std::istream in(&buffer);
    try {
        tree->load(&in, false, UnicodeString(u"fuzz.fo"));
    } catch (const KwError&) {
        // Malformed input: the tree read so far stays.
    }
    // Every node in document order, without recursion.
    for (KwNode* n = tree->getFirstChild(); n; n = n->getNextInSubtree(tree)) {
        if (FObject* o = kw_cast<FObject>(n))
            askEverything(o);
    }
    formatter->clearError();
    return 0;
}
