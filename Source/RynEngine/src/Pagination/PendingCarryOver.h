#pragma once

// TEMPORARY: neutral stand-ins for column keep chains and for the carrying
// of footnotes over columns and pages, until their layout lands; replace
// each body then.

namespace RynEngine {

class Area;

// The column from which a chain of keeps binds content down to the column
// (null: no chain).
inline Area* findKeepChainColumn(Area* column)
{
    (void)column;
    return nullptr;
}

// Shrinks the main area above a span so that its columns balance; nothing
// yet.
inline void shrinkMainAreaForColumns(Area* column)
{
    (void)column;
}

// Sizes the footnote areas of the flow's region; nothing yet.
inline void fitFootnoteAreas(Area* flow)
{
    (void)flow;
}

// Points the ids that trail a column at the page that now follows it;
// nothing yet.
inline void reassignTrailingIds(Area* column, Area* page)
{
    (void)column;
    (void)page;
}

} // namespace RynEngine
