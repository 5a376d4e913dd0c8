#pragma once

// The MIF writer as the render layer drives it: open a document, hand it
// every area of every page on entry and on exit, in tree order, then close
// it and save it. Nothing reaches a stream before saveDocument.

#include <RynMifOut/RynMifOutExport.h>

#include <KwCommon/KwObject.h>
#include <KwCommon/KwUnitType.h>

#include <unicode/unistr.h>

#include <iosfwd>

namespace RynEngine {
class Area;
class Formatter;
} // namespace RynEngine

namespace RynGraphic {
class RyGraphicImage;
}

namespace RynMifOut {

class MifDocument;

// How text becomes text frames and paragraphs.
enum MIF_LAYOUT_MODE : int32_t {
    MIF_LAYOUT_TEXT = 0,
    MIF_LAYOUT_LINE = 1,
    MIF_LAYOUT_BLOCK = 2,
};

// Graphics embedded in the file, or linked by path where possible.
enum MIF_IMAGE_PROCESS_MODE : int32_t {
    MIF_IMAGE_EMBED = 0,
    MIF_IMAGE_LINK = 1,
};

// Copies share one document. One thread uses a writer and its copies at a
// time; only the document's reference count is changed atomically. The
// formatter and the areas are borrowed for the duration of a call.
class RYNMIFOUT_API RynMifOut {
public:
    RynMifOut();
    RynMifOut(const RynMifOut& other);
    RynMifOut& operator=(const RynMifOut& other);
    ~RynMifOut();

    // A new, empty document (the previous one loses this reference). name
    // is the output file's URI, from which linked graphics get relative
    // paths. Units: cm, mm, in, pt, pc, dd, cc (others are inches);
    // character units pt or Q (others are points).
    void openDocument(RynEngine::Formatter* formatter, const icu::UnicodeString& name,
                      MIF_LAYOUT_MODE layoutMode, KwCommonNS::KwUnitType units,
                      KwCommonNS::KwUnitType charUnits, MIF_IMAGE_PROCESS_MODE imageMode);
    // Entering an area (before its children) and leaving it (after them).
    // Without an open document they do nothing.
    void setAreaInfo(const RynEngine::Area* area);
    void setAreaEndInfo(const RynEngine::Area* area);
    // Hands the errors collected so far to the formatter.
    void closeDocument();
    // Writes the whole file; the document is not changed.
    void saveDocument(std::ostream& out);

    // The operations of the other writers' calling order; they do nothing.
    void abortDocument() {}
    void endPage() {}
    void saveDevice() {}
    void restoreDevice() {}
    void startPage(const RynEngine::Area*) {}
    void drawTextArea(const RynEngine::Area*) {}
    void putCellInfo(const RynEngine::Area*) {}
    void setColInfo(const RynEngine::Area*) {}
    void setGrahicArea(const RynEngine::Area*) {}
    void initTable(bool) {}
    void setColumnCount(int) {}
    void setMifMode(MIF_LAYOUT_MODE) {}
    void translate(float, float, float, float, float, float) {}
    void putRowInfo(float, float) {}
    void putTableInfo(const RynEngine::Area*, int, int, int, int) {}
    void image(RynGraphic::RyGraphicImage*, float, float, float, float) {}

    // The open document, or null (for tests).
    MifDocument* getDocument() const;

private:
    KwCommonNS::KwPtr<KwCommonNS::KwRCObject> document_;
};

} // namespace RynMifOut
