#pragma once

// The logical structure of a tagged PDF, made from the areas as the page
// walk enters and leaves them: one Document element; P for each block that
// holds lines (or the standard type its role names, other roles through
// the role map); L, LI, Lbl and LBody for lists; Table, THead, TBody,
// TFoot, TR, TH and TD for tables; Caption; Link for links (their
// annotations become its object kids); Figure for graphics, with their
// alternate text; Note for footnote bodies. Static content is a Pagination
// artifact and leaders a Layout artifact. An element continued on later
// pages (or in later columns) stays one element: its marked content opens
// again there. Marked content opens once per element and page, cut only
// where a child element comes between. Keeps small records: the open
// frames of the walk and the elements still continued.

#include <RynEngine/AreaTree/Area.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class C_Pdf;

namespace RynRender {

using RynEngine::Area;

class PdfTagging {
public:
    // check turns a failed writer call into the layer's error.
    explicit PdfTagging(std::function<void(int32_t)> check);

    // Tagging is on when the document is tagged; everything else does
    // nothing while it is off.
    void enable(bool on) { on_ = on; }
    bool enabled() const { return on_; }

    // The first page begins the Document element and sets the document's
    // language from that page's.
    void startPage(C_Pdf* doc, const Area* page);
    void enter(C_Pdf* doc, const Area* area);
    void leave(C_Pdf* doc, const Area* area);
    void endPage();
    // The element the innermost area drawn belongs to (0 when off), which
    // the area's link annotations hang under.
    unsigned currentElement() const;

    // What an area becomes (for tests): the standard type index, -1 for
    // none (its content belongs to the element around it); role receives a
    // custom role name, artifact whether it is an artifact.
    static int32_t typeOf(const Area* area, bool insideHeader, std::string& role, bool& artifact);

private:
    enum class Kind : uint8_t { None, Container, Content, Artifact, Inside };
    struct Frame {
        const Area* area = nullptr;
        Kind kind = Kind::None;
        unsigned element = 0; // the element children hang under
        int32_t content = -1; // frame index of the nearest content element
        uintptr_t object = 0; // the generating object of the element (its key)
        bool pieceOpen = false; // content frames: marked content is open
        bool header = false; // inside a table header
        bool inLink = false; // inside a Link element
        int32_t type = -1; // the element's structure type
        // Tables: whether the element continues from an earlier area and
        // goes on after this one, and the row group open in it.
        bool reused = false;
        bool continues = false;
        int32_t groupType = -1;
        unsigned group = 0;
    };

    // Closes the marked content of the content element around the frame
    // at index, when open.
    void closePiece(C_Pdf* doc, int32_t index);
    void openPiece(C_Pdf* doc, int32_t index);
    unsigned begin(C_Pdf* doc, int32_t type, bool content, unsigned parent, const std::string& role,
        const std::u16string& alt, const std::string& lang, unsigned attributes = 0);
    // The table attributes of a cell: its spans and, for a header cell,
    // the scope Column; 0 for a data cell that spans nothing.
    unsigned cellAttributes(C_Pdf* doc, const Area* cell, bool header);

    std::function<void(int32_t)> check_;
    bool on_ = false;
    unsigned document_ = 0;
    std::string documentLang_;
    std::vector<Frame> frames_;
    // The row group of a table row: THead, TBody or TFoot under the table
    // around (begun when the group changes; a body continued on a later
    // page stays one); a repeated header or footer row is an artifact
    // (answers false then). parent receives the group's handle.
    bool rowGroup(C_Pdf* doc, const Area* row, unsigned& parent, bool& header);

    // Elements whose generating object continues beyond the area drawn.
    std::unordered_map<uintptr_t, unsigned> continued_;
    // Table bodies continued on later pages, by table element.
    std::unordered_map<unsigned, unsigned> bodies_;
};

} // namespace RynRender
