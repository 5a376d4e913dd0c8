// What opening a line reads from its generating object: the text extents,
// the line height, the stacking strategy, the wrap keep and the indents.
// The lines that continue a broken line share the reading of the line they
// came from, so that a block reads it once instead of once per line.
#pragma once

#include "KeptTraits.h"

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

namespace RynEngine {

class Area;
class FObject;

struct LineOpening {
    // The reading holds for lines of this object in this parent area that
    // carry no traits of their own.
    const FObject* object = nullptr;
    const Area* parent = nullptr;

    KwLength fontSize;
    KwLength altitude;
    KwLength depth;
    KwValue lineHeight;
    KwName strategy;
    bool noWrap = false;
    // The object's wrap-option allows breaking.
    bool wrap = true;
    KwLength startIndent;
    KwLength endIndent;
    KwLength lastLineEndIndent;

    // Traits read again and again while the line is built and finished.
    KeptTraits traits;
};

} // namespace RynEngine
