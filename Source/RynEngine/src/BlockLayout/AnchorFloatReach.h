#pragma once

// Side floats that find no room below their anchors: a break behind such
// an anchor keeps the anchor, and so its float, in the part before the
// break, where the float runs past the foot; a break before the anchor
// takes the float on with it.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine::BreakServices {

// Whether a side float of `flow` anchored by the block anchor `anchor`, or
// by one of the block anchors standing right before it, reaches past
// `limit`. A break behind those anchors would leave such a float cut at the
// foot of the part before the break, while a break before them takes it
// along with its anchor. False when `anchor` is not a block anchor.
bool blockAnchorFloatPastLimit(const Area& flow, const Area* anchor, KwLength limit);

// Whether a side float of `flow` that stays in it, anchored by the block
// anchor `anchor` or by one of the block anchors right before it, reaches
// past `limit` and keeps nothing of its content above that foot when cut
// there (its first line is taller than the room left, or it is a box of
// fixed height). A break behind those anchors would leave its first piece,
// taller than the room, standing past the foot; the break before them
// takes it on whole. Tried on a copy, as floatStandsCutPastLimit does.
// False when `anchor` is not a block anchor.
bool blockAnchorFloatKeepsNothingAboveFoot(Area& flow, const Area* anchor, KwLength limit);

// A copy of the side float `relativeFloat` for a trial cut, made as the
// split would cut it: each area of the copy takes the flags of its original
// (a block of fixed height stays one the split does not cut), but the float
// and its children are no longer kept whole. The caller takes the copy out
// of any tree it puts it in.
KwPtr<Area> copyForTrialCut(const Area& relativeFloat);

// Whether `relativeFloat`, a side float of `flow` that stays in it (not one
// that moves on), reaches past `limit` where its content cannot be cut
// (a block of fixed height, say), although it would stand whole in an empty
// part as tall as `room`: any break after its anchor leaves it running past
// the foot. The cut is tried on a copy standing beside the float; the float
// and the flow are left as they were.
bool floatStandsCutPastLimit(Area& flow, Area& relativeFloat, KwLength limit, KwLength room);

// As floatStandsCutPastLimit, for a float at the top of `flow` too: a
// limit raised by the after floats at the foot leaves such a float cut
// where an empty part, or the part with those floats gone, holds it.
bool floatStandsCutPastLimitFromAnyOffset(Area& flow, Area& relativeFloat, KwLength limit, KwLength room);

// Whether `relativeFloat`, a side float of `flow` that cannot be cut at
// `limit`, stands below its anchor's line where that line opens the flow
// (below nothing but before floats that keep with it) and still reaches
// past the foot of an empty part of the page: no break
// places it better, and no split moves any of it on. The lines beside it
// stay; its overrun is reported when its page is done.
bool floatNoPartHolds(Area& flow, Area& relativeFloat, KwLength limit);

// Whether cutting `relativeFloat`, a side float of `flow` reaching past
// `limit`, at that foot would carry none of it on: all its content stands
// above the cut (a box of fixed height whose words end higher). The split
// keeps such a float whole past the foot, so splitting the flow for it only
// leaves an empty part. Tried on a copy, as floatStandsCutPastLimit does.
bool floatCutCarriesNothingOn(Area& flow, Area& relativeFloat, KwLength limit);

// Whether a side float of `flow` standing beside its first piece (its top
// above `pieceEnd`, the piece's end, or at it below the piece's last line
// when that line anchors it) reaches past `limit` where its content
// cannot be cut, although a part as tall as `room` would hold it whole at
// the same offset: the piece, and the float with it, fares better at the
// top of a fresh part. Unlike floatStandsCutPastLimit a float at the top
// counts: for a part that opens low on its page, the next page has more
// room. `cutsWithPiece` false: the piece is not split (its content fits but
// for the float), so no cut comes and a float that could be cut counts too.
// A box of fixed extent that no such part holds whole counts where its words
// run past `limit` but stand inside `room`: on a fresh part they are seen;
// and, left uncut with its words inside `room`, where `room` exceeds `limit`
// by more than a line: a fresh part leaves its box that much less past its
// foot.
bool firstPieceFloatStandsCutPastLimit(Area& flow, KwLength pieceEnd, KwLength limit, KwLength room,
                                       bool cutsWithPiece);

} // namespace RynEngine::BreakServices
