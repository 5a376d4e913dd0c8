#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwWritingMode.h>

#include <cstdint>
#include <limits>

namespace KwCommonNS {
class KwNode;
}
namespace RynText {
class RyBidiManager;
}

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class FOElement;
class FObject;
class LineArea;
class TextFO;

// The bidi record of a bidi-override element: whether resolution inserted
// it, the embedding level of its content, and what entering it changed in
// the bidi manager, so that leaving puts it back.
class BidiOverrideImpl {
public:
    bool autoIns = false;
    int32_t level = -1;
    int32_t savedLastLevel = -1;
    int32_t statusPos = std::numeric_limits<int32_t>::max();
};

// Node flags that splitting writes on the parts of an element cut in two.
namespace BidiFlag {
constexpr uint32_t CONTINUES_EARLIER = 0x80000; // a copy holding a later part
constexpr uint32_t CONTINUED_LATER = 0x100000; // continued by such a copy
} // namespace BidiFlag

// Mixed-direction text in the formatting-object tree. Before a text node
// is laid out, its characters' embedding levels are resolved with the
// formatting context's bidi manager, and every run of a higher level is
// wrapped in an inserted fo:bidi-override (splitting the text node and the
// inlines around it where the level changes). Layout then places a line's
// content in logical order, one bidi-override area per override, and a
// finished line mirrors the positions of the areas inside the overrides
// that run against its direction.
class RYNENGINE_API Bidi {
public:
    Bidi() = delete;

    // Resolves one text node that is not bidi-done yet; true when the tree
    // changed (the caller then walks to the node again). Left-to-right text
    // at level 0 with nothing explicit answers false without allocating.
    static bool resolveBidi(RynText::RyBidiManager* manager, KwNode* text);
    // At the start of a block inside a bidi override: the override is
    // carried into the block as a copy holding the block's content.
    static void succeedBidi(FObject* block);

    // An explicit override's status while its content is laid out.
    static void enterBidiOverride(
        FOElement* element, BidiOverrideImpl* impl, RynText::RyBidiManager* manager);
    static void leaveBidiOverride(
        FOElement* element, BidiOverrideImpl* impl, RynText::RyBidiManager* manager);

    // A fresh paragraph level for an element's content (blocks, leaders),
    // from its writing mode, on the context's manager or the one given.
    static void pushResetEmbedLevel(FObject* object);
    static void popResetEmbedLevel(FObject* object);
    static void pushResetEmbedLevel(FOElement* element, RynText::RyBidiManager* manager);
    static void popResetEmbedLevel(FOElement* element, RynText::RyBidiManager* manager);
    // Content laid out elsewhere (markers): a manager of its own replaces
    // the context's; the one that was there is answered, to be put back.
    static KwPtr<RynText::RyBidiManager> pushResetEmbedLevel2(FObject* object);
    static void popResetEmbedLevel2(FObject* object, KwPtr<RynText::RyBidiManager> previous);

    // The format and finish steps of a bidi override: its area is made and
    // made current and the override entered; then left and the area closed.
    static void startBidiOverrideArea(FObject* element, BidiOverrideImpl* impl);
    static void finishBidiOverrideArea(FObject* element, BidiOverrideImpl* impl);

    // A number laid out where the text runs right to left (an odd last
    // embedding level) goes into an override area of the next even level,
    // in the number's own direction; false when none was opened. The close
    // puts the manager's level and status back and closes the area.
    static bool openNumberOverride(FObject* element, bool rtl, BidiOverrideImpl& record);
    static void closeNumberOverride(FObject* element, const BidiOverrideImpl& record);

    // Mirrors the positions of the areas inside the line's overrides that
    // run against its inline direction; true when any area moved.
    static bool reorderBidi(LineArea* line);
    // Reverses the children of elements whose direction runs against the
    // writing mode, recursively; true when any were reversed.
    static bool reorderBidiElement(FOElement* element, KwWritingMode mode);

    // The nearest element that bounds the bidi resolution of the node. Stop
    // flags: 0 the container of a text; 1 the next enclosing override, a
    // block ends the climb; 2 an override around a block, crossing no
    // block, leader or footnote body.
    static FOElement* getAncestorFOBidiOverride(KwNode* node, int flags);

private:
    static KwNode* splitFOTree(FOElement* container, TextFO*& text, int32_t offset);
    static void moveToChild(KwNode* first, KwNode* parent, KwNode* before);
    static bool reorderBidiSub(Area* area, KwWritingMode mode, KwLength a, KwLength b,
        bool reversing, KwLength offset);
    static bool reorderBidiElementSub(FOElement* element, KwWritingMode mode, bool reversing);
};

} // namespace RynEngine
