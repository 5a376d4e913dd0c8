// Notes carried on to pages that a restart takes away. A restart that
// reaches back over a page boundary removes the pages after its own; the
// notes standing there whose citations come before the restart point are
// not made again by the replay, so they go back to the piece of their notes
// area on the page kept, where the replay's breaks carry them on anew.
#pragma once

#include <cstdint>

namespace KwCommonNS {
class KwNode;
}

namespace RynEngine {

class Area;
using KwCommonNS::KwNode;

namespace ReflowerCarriedNotes {

// Whether every such note on the pages after keptPage (absolute number)
// can go back: its notes area goes on from a piece on a kept page, and
// the note stands whole on the removed pages (not the rest of a note cut
// on a kept page). root is any area of the tree; node is the first object
// laid out again. Changes nothing.
bool canTakeBack(const Area* root, int32_t keptPage, const KwNode* node);

// Moves those notes back, in order, behind the notes of the kept piece
// (headed by a separator when the piece had lost its own). Call after
// canTakeBack answered true, before later notes are discarded.
void takeBack(Area* root, int32_t keptPage, const KwNode* node);

} // namespace ReflowerCarriedNotes

} // namespace RynEngine
