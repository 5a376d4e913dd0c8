/*
 * Looks up objects in the cross-reference entries of the main reader, whichever reader is passed
 * in, and finds where the next object in the file begins. nextObjectStart answers from
 * objectStarts, so buildObjectStarts has to run before it.
 */
#include "ObjectTable.h"

#include "SourceFile.h"

#include <climits>

namespace RynPageImportNS {

XrefEntry findEntry(CSourFile& reader, int32_t num, int32_t gen, int32_t)
{
    const auto& entries = reader.mainReader().fileInfo.xrefEntries;
    XrefEntry key;
    key.objNum = num;
    key.genNum = gen;
    const auto it = entries.find(key);
    return it == entries.end() ? XrefEntry{} : *it;
}

XrefEntry findObjectStreamEntry(CSourFile& reader, int32_t streamNumber)
{
    return findEntry(reader, streamNumber, 0);
}

void buildObjectStarts(CSourFile& reader)
{
    CFileInfo& info = reader.mainReader().fileInfo;
    // Once filled, the set is not rebuilt for entries added later.
    if (!info.objectStarts.empty())
        return;
    for (const XrefEntry& e : info.xrefEntries)
        if (e.type == 1)
            info.objectStarts.insert(e.offset);
    for (const int64_t p : info.knownPositions)
        if (p >= 0 && p <= INT32_MAX)
            info.objectStarts.insert(static_cast<int32_t>(p));
}

int32_t nextObjectStart(CSourFile& reader, int32_t num, int32_t gen, int32_t flags)
{
    const CFileInfo& info = reader.mainReader().fileInfo;
    XrefEntry key;
    key.objNum = num;
    key.genNum = gen;
    const auto entry = info.xrefEntries.find(key);
    if (entry == info.xrefEntries.end())
        return INT32_MAX;
    const auto own = info.objectStarts.find(entry->offset);
    if (own == info.objectStarts.end())
        return INT32_MAX;
    // With starts at 15, 90 and 200, an entry at 90 gives 200 and one at 200 gives INT32_MAX.
    const auto next = std::next(own);
    return next == info.objectStarts.end() ? INT32_MAX : *next;
}

uint8_t entryType(CSourFile& reader, int32_t num, int32_t gen, int32_t flags)
{
    return findEntry(reader, num, gen, flags).type;
}

} // namespace RynPageImportNS
