#pragma once

// The records of per-feature state that the formatting context holds for
// the layout code that owns them. Plain values (OpenLine aside): a copy of
// the context copies them field by field (see FContext::copyState and
// copyAll).

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <list>
#include <memory>

namespace RynEngine {

class Area;
class LineArea;
class TextArea;
struct LateTextRegistry;

// Page counts of page-sequence layout.
struct PageSequenceCounts {
    // Pages made so far in the document.
    int32_t documentPageCount = 0;
    // Pages made so far in the page sequence (cleared when one starts).
    int32_t sequencePageIndex = 0;
    // Pages made with the current sub-sequence specifier (cleared when a
    // page sequence starts).
    int32_t specifierPageCount = 0;
    // The document page count when the main flow last found a region.
    int32_t flowPlacedPageCount = 0;
};

// Footnote numbering of the page sequence (Footnotes/FootnoteNumbering.cpp
// starts it; footnote and number layout keep it). FContext::copyState
// copies next, reset, rowText and frozen; last, finalPage and finalColumn
// only copyAll does (a trial pass ends with it), so that the numbers given
// stay given where only the loop state is put back.
struct FootnoteNumbering {
    // The number the sequence's footnotes count on from.
    int32_t next = 0;
    // The number given last.
    int32_t last = 0;
    // The page and column up to which numbers are final (page 0: none yet).
    int32_t finalPage = 0;
    int32_t finalColumn = 0;
    // The reset rule.
    KwCommonNS::KwName reset = KwCommonNS::KN_auto;
    // A text of the table row whose cell content is laid out again (empty
    // otherwise).
    icu::UnicodeString rowText;
    // Content already numbered is being laid out again: its numbers are
    // those given before.
    bool frozen = false;
};

// The line being filled and the last text area laid into it, kept by line
// layout as areas open and close (LineLayout/ContextLines.cpp). Their area
// classes are line layout's, so the record is made and dropped there, and
// its copy is the line alone: FContext::copyState copies the line and
// leaves the last text as it is.
struct RYNENGINE_API OpenLine {
    KwCommonNS::KwPtr<LineArea> lineArea;
    KwCommonNS::KwPtr<TextArea> lastTextArea;

    OpenLine();
    ~OpenLine();
    OpenLine(const OpenLine&) = delete;
    OpenLine& operator=(const OpenLine&) = delete;
    // No line is open; the last text stays.
    void dropLineArea();
    // The other's line is the open one; the last text stays.
    void copyLineArea(const OpenLine& other);
};

// Deferred texts of late-text resolution (page-number citations and
// footnote numbers whose text waits for later pages). Both parts are
// guarded by the area-resolution lock; the registry is shared by the
// copies of a context.
struct DeferredTexts {
    // Registered, and on a page not yet done when texts were last resolved.
    std::list<KwCommonNS::KwPtr<Area>> unresolved;
    // Those that wait for an id, filed under it, with the pages they hold.
    std::shared_ptr<LateTextRegistry> waiting;
};

} // namespace RynEngine
