#pragma once

#include <KwCommon/KwName.h>

namespace RynEngine {

using namespace KwCommonNS;

// Names of the expression language that the built-in name table does not
// hold, interned once in the process table.
struct FPEvalNames {
    KwName abs, bodyStart, ceiling, floor, fromNearestSpecifiedValue, fromPageMasterRegion,
        fromParent, fromTableColumn, inheritedPropertyValue, labelEnd, mergePropertyValues,
        proportionalColumnWidth, calc, mod, systemFont;
    // The attribute function with an explicit first name, the twin of rect,
    // and the CSS functions that are recognised and give nothing.
    KwName attrNs, rectTwin;
    KwName nullFunctions[8];
    // Keywords.
    KwName indefinite, fromImage, next, icon, smallCaption, messageBox, statusBar;
};

const FPEvalNames& evalNames();

} // namespace RynEngine
