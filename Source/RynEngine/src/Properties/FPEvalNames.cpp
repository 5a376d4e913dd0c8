/*
 * Interns the expression language's names once per process and hands out one shared table. The
 * first call of evalNames() fills it, and the evaluator then compares names with its entries
 * instead of spelling out text.
 */
#include "FPEvalNames.h"

#include <mutex>

namespace RynEngine {

namespace {

KwName shared(const char16_t* text)
{
    return KwNameTable::getSharedNameEnum(UnicodeString(text));
}

} // namespace

const FPEvalNames& evalNames()
{
    static FPEvalNames names;
    static std::once_flag once;
    // Callers that arrive together wait here until the whole table is filled. After that nothing
    // in this function writes to it, and callers get it as const.
    std::call_once(once, [] {
        FPEvalNames& n = names;
        n.abs = shared(u"abs");
        n.bodyStart = shared(u"body-start");
        n.ceiling = shared(u"ceiling");
        n.floor = shared(u"floor");
        n.fromNearestSpecifiedValue = shared(u"from-nearest-specified-value");
        n.fromPageMasterRegion = shared(u"from-page-master-region");
        n.fromParent = shared(u"from-parent");
        n.fromTableColumn = shared(u"from-table-column");
        n.inheritedPropertyValue = shared(u"inherited-property-value");
        n.labelEnd = shared(u"label-end");
        n.mergePropertyValues = shared(u"merge-property-values");
        n.proportionalColumnWidth = shared(u"proportional-column-width");
        n.calc = shared(u"calc");
        n.mod = shared(u"mod");
        n.systemFont = shared(u"system-font");
        n.attrNs = shared(u"attr-ns");
        n.rectTwin = shared(u"kw-rect");
        const char16_t* nulls[8] = { u"element", u"env", u"image-set", u"linear-gradient",
            u"radial-gradient", u"var", u"cross-fade", u"image" };
        // The bound must agree with the list above and with the size of nullFunctions in the
        // header; change all three together.
        for (int i = 0; i < 8; ++i)
            n.nullFunctions[i] = shared(nulls[i]);
        n.indefinite = shared(u"indefinite");
        n.fromImage = shared(u"from-image");
        // Taken from a built-in name constant, not interned from text like its neighbours.
        n.next = KwName(KN_kwr_next);
        n.icon = shared(u"icon");
        n.smallCaption = shared(u"small-caption");
        n.messageBox = shared(u"message-box");
        n.statusBar = shared(u"status-bar");
    });
    return names;
}

} // namespace RynEngine
