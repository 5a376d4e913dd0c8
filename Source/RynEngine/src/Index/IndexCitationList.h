#pragma once

namespace RynEngine {

class FContext;
class FOIndexPageCitationList;

namespace Index {

// Lays out the page citations of the list from the index entries closed so
// far; a key that no entry carries is reported (0x2A19) and the list goes
// on. The loop position stays after the list.
void formatIndexCitationList(FOIndexPageCitationList* list, FContext* context);

} // namespace Index

} // namespace RynEngine
