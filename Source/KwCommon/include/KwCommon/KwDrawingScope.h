#pragma once

#include <KwCommon/KwExport.h>

namespace KwCommonNS {

// Marks the calling thread as drawing finished pages while it lives. A page
// handed to drawing is complete and immutable: whatever drawing reads was
// kept on it when formatting finished it, so drawing never allocates in a
// document's arena (KwDocumentStore::allocate asserts it in debug builds,
// where a drawing thread would race with the formatting thread). Memory may
// still be given back from the drawing thread (pages freed once output).
class KWCOMMON_API KwDrawingScope {
public:
    KwDrawingScope();
    ~KwDrawingScope();
    KwDrawingScope(const KwDrawingScope&) = delete;
    KwDrawingScope& operator=(const KwDrawingScope&) = delete;

    // True on a thread inside a drawing scope.
    static bool isDrawing();

private:
    bool outer_;
};

} // namespace KwCommonNS
