#pragma once

// What the number-showing objects and the late resolution of their texts
// share: which parts a number shows, the origin of relative numbering, the
// cited area of an id and the page text of an area.

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

class FContext;

namespace PageNumberText {

// Parts of a number text.
constexpr int32_t kPagePart = 1;
constexpr int32_t kColumnPart = 2;

bool isTrue(const FObject* fo, KwNameEnum property);
// The id an element names by the property (empty when none).
KwName idOf(const FObject* fo, KwNameEnum property);
// The parts shown by kwr:number-type; the column part is dropped when the
// area's page has at most one column.
int32_t partsOf(const FObject* fo, const Area* columnSource);
// The area that stands for an id: the first area generated for it (the
// page named by the area root for fo:root), or null while none lies on a
// page.
Area* citedArea(const FContext* context, KwName id);
// The page number at which relative numbering starts (kwr:origin-id): 0
// without an origin; false when an origin is named and not laid out yet.
bool originOf(const FObject* fo, const FContext* context, bool absolute, int32_t* origin);
// The number text of an area's page by the element's properties: page
// part (relative to the origin), column part, each transformed; the page's
// prefix goes to prefix unless kwr:suppress-prefix is true.
UnicodeString numberOf(
    const FObject* fo, const Area* area, int32_t parts, int32_t origin, UnicodeString* prefix);
// The scaling of a graphic as fo:scaling-value-citation shows it: the
// viewport's horizontal scale (vertical with scale-option="height") over
// intrinsic-scale-value, in percent, rounded, formatted with the element's
// format, grouping and letter value, and transformed.
UnicodeString scalingValueOf(const FObject* fo, const Area* viewport);
// The letter spacing of a number text, 0 when normal or almost zero.
KwLength letterSpacingOf(const FObject* fo);
// A citation whose text repeats the citation laid out last in the current
// line (as prefix + number) is dropped with the separators between them:
// answers true when it was, and the caller lays nothing out.
bool dropDuplicateCitation(FContext* context, const UnicodeString& text);
// Whether the element's last area has finished formatting.
bool hasFinishedFormatting(const FObject* fo);
// Whether the element that carries the id, an ancestor of (or) the object
// that generated the id's last area, has finished formatting.
bool hasIdFinished(const Area* last, KwName id);

} // namespace PageNumberText

} // namespace RynEngine
