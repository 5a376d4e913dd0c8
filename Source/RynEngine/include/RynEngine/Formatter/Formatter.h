#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwFontService/FS_FontTypes.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <set>
#include <iosfwd>
#include <memory>
#include <set>

namespace KwCommonNS {
class KwNode;
}

namespace RynFont {
class RyFontManager;
}

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;
using RynCommon::RyUri;

class Area;
class AreaTree;
class FContext;
class FODocument;
class FOTree;
class RySettings;
namespace GlyphReports {
class Collector;
}

// The engine object of one document: its input tree (FOTree), its output
// tree (AreaTree), the formatting context of the current run, the settings
// in force, the queue of errors waiting for the caller and the style sheet
// chosen for the document.
//
// A front end makes one per document through create, loads the FO tree
// through the tree's parser, starts formatting and pulls pages. The
// formatter is used by one formatting thread at a time; only the error
// queue is shared with other threads (renderers report into it), and every
// error operation takes the formatter's lock.
class RYNENGINE_API Formatter : public KwRCObject {
    KW_DECLARE_TYPE(Formatter, KwRCObject, 0xD671D814u)

public:
    // The input type a formatter serves.
    enum FormatterType : int32_t {
        FORMATTER_AUTO = 0, // HTML or XHTML, left to the parser
        FORMATTER_HTML = 1, // HTML with CSS
        FORMATTER_XHTML = 2, // XHTML with CSS
        FORMATTER_XMLCSS = 3, // other XML with CSS
        FORMATTER_XSLFO = 4, // XSL-FO
        FORMATTER_GRAPHIC = 5, // a graphic wrapped into a generated FO document
    };

    // A formatter for the input type, or null for a type outside 0 to 5 and
    // for the types whose formatter is not available. The settings may be
    // null (a new root is made); otherwise they are shared.
    static KwPtr<Formatter> create(int32_t type, RySettings* settings);

    // Null settings make a new root settings object; given settings are held
    // and their font manager drops the fonts appended for an earlier
    // document.
    explicit Formatter(RySettings* settings = nullptr);

    // --- Input type -------------------------------------------------------
    // XSL-FO in this class.
    virtual int32_t getFormatterType() const;
    virtual int32_t getParseFormatterType() const;
    int32_t getCreateFormatterType() const { return createFormatterType_; }
    void setCreateFormatterType(int32_t type) { createFormatterType_ = type; }

    // --- Trees ------------------------------------------------------------
    // Makes a new empty FO tree pointing back at this formatter.
    virtual void initFOTree();
    // Begins a formatting run on the FO tree already loaded.
    virtual void startFormatting();
    // Style sheets of the CSS formatters; no effect here.
    virtual void attachUserCSS(std::istream* stream);
    virtual void attachUserCSS(const RyUri& uri, bool flag);
    virtual void attachAuthorCSS(
        const RyUri& uri, int32_t lineOffset, const UnicodeString& charset);

    // Installing a tree (the same one again changes nothing) sets its back
    // pointer to this formatter.
    void setFOTree(FOTree* tree);
    void setAreaTree(AreaTree* tree);
    void setContext(FContext* context);

    FOTree* getFOTree() const;
    FODocument* getFODocument() const;
    AreaTree* getAreaTree() const;
    FContext* getFContext() const;

    // --- Settings ---------------------------------------------------------
    // The overlay when there is one, else the base.
    RySettings* getSettings() const;
    RySettings* getSettings1() const;
    RySettings* getSettings2() const;
    // The font manager of the root of the settings chain.
    RynFont::RyFontManager* getFontManager() const;
    // The overlay settings for options carried in the document: a child of
    // the base, made on first call.
    RySettings* makeSettings2();
    // Moves every section the overlay holds into the base, then drops the
    // overlay. Nothing happens without one.
    void mergeSettings2();

    // Appends a font file to the font manager of the settings in force;
    // answers its index or -1 (a failure queued in the font manager is moved
    // into this formatter's queue, at the position of the node that asked
    // for the font when one is given).
    int32_t appendFont(const RyUri& uri, const UnicodeString& name,
        KwFontService_NS::FS_FontFileType type, const KwNode* askedBy = nullptr);

    // --- Ids --------------------------------------------------------------
    // The area registered for the id in the context's id map; null without
    // a context or an entry.
    Area* getAreaFromID(KwName id) const;
    // Stores the area under the id (a context is made when there is none).
    void setIdAreaMap(KwName id, Area* area);

    // --- Pages ------------------------------------------------------------
    int32_t getCurrentAbsPageNumber() const;
    Area* getPage() const;
    // Drops the current page, so that no page of an earlier run survives a
    // tree read from a file.
    void releaseCurrentPage();
    Area* getRenderPage() const;
    bool getKeepDomTree() const { return keepDomTree_; }
    void setKeepDomTree(bool keep) { keepDomTree_ = keep; }
    int32_t getTwoPassState() const { return twoPassState_; }

    // --- Page production --------------------------------------------------
    // Runs loop steps until the next page is complete and hands it out;
    // null when formatting has ended or errors wait in the queue (drain
    // them with popError and call again); messagesWaiting tells the two
    // apart, since another thread may drain the queue meanwhile.
    Area* nextPage(bool* messagesWaiting = nullptr);
    // True when another page exists or may still come.
    bool hasNextPage() const;
    // The page with the absolute number, or null (not a new reference).
    Area* getPage(int32_t absPageNumber) const;
    // getPage for a renderer that walks forwards; the page is held.
    Area* getPageForRender(int32_t absPageNumber);
    // Keeps on a complete page what its drawing would otherwise compute on
    // first look (Area::settleForDrawing), so that a renderer on another
    // thread only reads the page. Call it on the formatting thread before
    // handing the page over. It holds the page list meanwhile: settling
    // writes to the area tree, as do formatting steps and the freeing of
    // output pages, which a renderer may do from its thread.
    void settleForRenderer(Area* page);
    // The number of the last completed page, 0 when none.
    int32_t getTotalPages() const;
    // The total a renderer may rely on while formatting still runs.
    int32_t getTotalPagesForRenderer() const;
    bool isDoneFormatting() const;
    void setDoneFormatting(bool renderingError);
    bool isRenderingError() const;
    // Marks a page as output; any other area and null are ignored. The mark
    // needs no lock; when formatting is done the pages it allows are freed,
    // unless the formatting thread holds the page list at that moment.
    void setDoneOutput(Area* page);
    // Frees the pages marked as output once formatting is done (for marks
    // made while the formatting thread still held the page list).
    void flushDoneOutput();
    // 0 drops the current page; another number makes that page current.
    void resetPage(int32_t absPageNumber);
    // Ends the run at the next loop step (safe from another thread).
    void abortFormatting();
    // Drops the context, both pages held and both trees.
    void clearTrees();
    // Enters the first (1) or second (2) pass of two-pass formatting.
    void prepareTwoPassFormatting(int32_t pass);

    // --- Style sheet chosen for the document ------------------------------
    UnicodeString getStyleSheetTitle() const { return styleSheetTitle_; }
    void setStyleSheetTitle(const UnicodeString& title) { styleSheetTitle_ = title; }
    RyUri getStyleSheetPath() const { return styleSheetPath_; }
    void setStyleSheetPath(const RyUri& path) { styleSheetPath_ = path; }

    // --- Errors -----------------------------------------------------------
    // Appends a copy of the record; no completion, no suppression, never
    // throws. For renderers and output modules on any thread.
    void pushError(const KwError& error);
    // The oldest record, removed; a record without a code when none waits.
    KwError popError();
    // A copy of the oldest record; a record without a code when none waits.
    KwError getError() const;
    bool hasError() const;
    void clearError();
    // An error raised inside the engine: completed with its message
    // ("Formatting error." when empty), the document's URI and, while the FO
    // tree is still loading, the parser's position; thrown when its code is
    // fatal, dropped while content is laid out again (trial passes,
    // re-layout, the second pass of two-pass formatting), queued otherwise.
    void issueError(const KwError& error);
    // issueError on the formatter the context points at; fits the error
    // callback of the XML parser.
    static void issueErrorSt(const KwError& error, void* formatter);
    // Missing and fallen-back glyphs gathered to be reported once per face
    // and block when formatting ends (any thread may note into it).
    GlyphReports::Collector& getGlyphReports() const { return *glyphReports_; }
    // Reports of content cut off at the page edge are listed up to a cap
    // per run, so that a long listing on every page does not flood the
    // messages: true while one more may be listed; past the cap the report
    // is counted instead. reportCutoffsNotListed issues the count once
    // formatting ends (nothing when none was held back).
    bool listCutoffReport();
    void reportCutoffsNotListed();
    // The English message of an engine error code with its arguments; an
    // unknown code gives "Formatting error N.". Keeps no state.
    // An error of a file that an element of the document names (a font, a
    // dictionary), placed at the element when the error knows no position:
    // the file then stands in the message.
    static KwError errorAtNode(const KwError& error, const KwNode* node);
    static UnicodeString generateErrorMessage(int32_t code,
        const UnicodeString& a0 = UnicodeString(), const UnicodeString& a1 = UnicodeString(),
        const UnicodeString& a2 = UnicodeString());

    // Properties whose defaults came from the settings are warned about once
    // per document: true when the property had not been named before.
    bool addWarnedProperty(KwName property);

    // --- Input-type detection ---------------------------------------------
    // The input type from the document's root element: 0 without one, 4 for
    // the XSL-FO, area-tree, MathML and SVG namespaces, 1 for XHTML, 3 for
    // any other namespace or none. Throws what reading the document throws.
    static int32_t readFormatterType(
        std::istream* stream, const KwUri::ContentInfo* info, const UnicodeString& extension);
    static int32_t readFormatterType(const UnicodeString& uri);
    // The input type of a document and its style sheet (the stream may be
    // null): XSL-FO for an XSLT or template style sheet or a prior style-sheet
    // instruction that is not CSS, else from the root element, HTML when
    // none can be read. Never throws; rewinds the document stream.
    static int32_t decideFormatterType(std::istream* document, const KwUri::ContentInfo* docInfo,
        const UnicodeString& docExtension, const UnicodeString& docUri, std::istream* styleSheet,
        const KwUri::ContentInfo* ssInfo, const UnicodeString& ssExtension,
        const UnicodeString& ssUri);
    // The style sheet named by its URI (none when the text is empty or it
    // cannot be opened).
    static int32_t decideFormatterType(std::istream* document, const KwUri::ContentInfo* docInfo,
        const UnicodeString& docExtension, const UnicodeString& ssUri, const UnicodeString& docUri);
    // The document named by its URI; XSL-FO when it cannot be opened.
    static int32_t decideFormatterType(const UnicodeString& docUri, const UnicodeString& ssUri);

    // "HTML", "XHTML", "XML+CSS", "XSL-FO", else "AUTO".
    static UnicodeString getFormatterTypeString(int32_t type);
    // The exact (case-sensitive) inverse; any other text gives 0.
    static int32_t getFormatterTypeFromString(const UnicodeString& text);

    // The producer text that outputs record.
    static UnicodeString getGenerator();

protected:
    ~Formatter() override;

    // Fields the page production and the CSS formatters use.
    int32_t createFormatterType_ = FORMATTER_XSLFO;
    KwPtr<Area> currentPage_;
    KwPtr<AreaTree> areaTree_;
    KwPtr<FOTree> foTree_;
    KwPtr<FContext> context_;
    KwPtr<RySettings> settings1_;
    KwPtr<RySettings> settings2_;

private:
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    std::deque<KwError> errorQueue_;
    // Guards the error queue and the properties warned about.
    mutable KwLock errorQueueLock_;
    // Property name ids already warned about (guarded by errorQueueLock_).
    std::set<int32_t> warnedProperties_;
    // Issued and emptied when formatting is done.
    std::unique_ptr<GlyphReports::Collector> glyphReports_;
    // Cut-off reports of this run, listed and held back (formatting
    // thread).
    int32_t cutoffReports_ = 0;

protected:
    bool keepDomTree_ = false;
    KwPtr<Area> renderPage_;
    int32_t twoPassState_ = 0;

private:
    // Frees the pages at the front of the area tree that have been output,
    // with the page sequences that made only those pages.
    void freeDomTreeDoneOutput();
    // Frees a node: an area with what it alone produced, a formatting
    // object with its subtree.
    void freeDomTree(KwNode* node);
    // Frees an area subtree bottom-up and, where no other area still needs
    // it, the formatting object that produced it.
    void freeAreaAndFO(Area* area);
    std::atomic<bool> aborted_{false};
    // Guards the page list between the formatting thread (loop steps, the
    // current page, freeing) and a rendering thread (page look-ups, output
    // marks).
    mutable KwLock pageLock_;
    // Set while a renderer waits for pageLock_ in getPageForRender: the
    // formatting thread lets it in at its next step instead of taking the
    // lock straight back.
    std::atomic<bool> renderWants_{false};

protected:
    UnicodeString styleSheetTitle_;
    RyUri styleSheetPath_;
};

} // namespace RynEngine
