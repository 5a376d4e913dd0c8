/*
 * Builds the structure elements of a tagged PDF while the page walk enters and leaves areas. enter
 * classifies an area through typeOf, ends the marked content open around it, begins or resumes an
 * element and pushes a frame; leave pops that frame and ends what is still open for it. The frames
 * last for one page, while continued_ and bodies_ carry element handles to later areas of the same
 * object or table. startPage has to run before the first enter, since it begins the Document
 * element that outermost elements hang under.
 */
#include "PdfTagging.h"

#include <RynEngine/Properties/FPName.h>

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwValue.h>

#include <iterator>

namespace RynRender {

using KwCommonNS::KwName;

namespace {

// The standard structure types a role may name, by their type index.
constexpr const char* kTaggingStandardRoles[] = {"Document", "Part", "Art", "Sect", "Div", "BlockQuote",
    "Caption", "TOC", "TOCI", "Index", "NonStruct", "Private", "P", "H", "H1", "H2", "H3", "H4", "H5",
    "H6", "L", "LI", "Lbl", "LBody", "Table", "TR", "TH", "TD", "THead", "TBody", "TFoot", "Span",
    "Quote", "Note", "Reference", "BibEntry", "Code", "Link", "Annot", "Ruby", "Warichu", "RB", "RT",
    "RP", "WT", "WP", "Figure", "Formula", "Form"};

// Roles longer than this, or with characters other than letters, digits,
// '-', '_' and ':', are no structure type names and are left aside.
constexpr size_t kTaggingMaxRole = 64;

// An unusable role is dropped whole, not shortened: "my role" fails on its space and gives an
// empty string, just as "none" does. The length is counted in UTF-8 bytes, and the bytes of a
// non-ASCII letter fail the character test.
std::string taggingRoleOf(const Area* area)
{
    const KwCommonNS::KwValue value = area->getTrait(RynEngine::FPName(KwCommonNS::KN_role));
    if (!value.isString() && !value.isName())
        return {};
    std::string role;
    value.getStringValue().toUTF8String(role);
    if (role.empty() || role == "none" || role.size() > kTaggingMaxRole)
        return {};
    for (char c : role) {
        const bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == ':';
        if (!fine)
            return {};
    }
    return role;
}

// The position in the table is itself used as the structure type, so the table's order has to
// agree with the PL_MK_ constants: "H1" gives 14. The comparison is case-sensitive; "h1" gives -1
// and is treated as a custom role.
int32_t taggingStandardIndex(const std::string& role)
{
    for (size_t i = 0; i < std::size(kTaggingStandardRoles); ++i)
        if (role == kTaggingStandardRoles[i])
            return static_cast<int32_t>(i);
    return -1;
}

// Looks at direct children only. A block whose lines sit in a nested block does not hold lines
// itself; the nested block does.
bool taggingHoldsLines(const Area* area)
{
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->isLineArea())
            return true;
    return false;
}

// The edge a region's static content is attached to.
int32_t taggingRegionEdge(KwName region)
{
    if (region == KwName(KwCommonNS::KN_region_before))
        return 1;
    if (region == KwName(KwCommonNS::KN_region_after))
        return 2;
    if (region == KwName(KwCommonNS::KN_region_start))
        return 4;
    if (region == KwName(KwCommonNS::KN_region_end))
        return 8;
    // Zero also serves as the answer "not a static region", which typeOf and enter test for.
    return 0;
}

std::string taggingLangOf(const Area* area)
{
    const KwCommonNS::KwLang lang = area->getLang();
    if (lang.isNullLang())
        return {};
    std::string text;
    lang.toString().toUTF8String(text);
    return text;
}

} // namespace

PdfTagging::PdfTagging(std::function<void(int32_t)> check)
    : check_(std::move(check))
{
}

// The order of the tests matters. Artifacts, figures and links are decided before the role is
// read, so a role cannot turn static content or a leader into an element, nor change a figure or
// link. For the remaining types a role can replace the type: a block with lines and the role "H1"
// becomes H1, while the role "note-box" leaves it a P and is handed back in role.
int32_t PdfTagging::typeOf(const Area* area, bool insideHeader, std::string& role, bool& artifact)
{
    role.clear();
    artifact = false;
    if (area->isGlyphArea() || area->isSuppressed())
        return -1;
    const KwName fo = area->getFOLocalName();
    if (taggingRegionEdge(fo) != 0 || area->isLeader()) {
        artifact = true;
        return PL_MK_Artifact;
    }
    if (fo == KwName(KwCommonNS::KN_external_graphic) || fo == KwName(KwCommonNS::KN_instream_foreign_object))
        return PL_MK_Figure;
    // A basic link, or another area that is a link (a page citation of an
    // index).
    if (fo == KwName(KwCommonNS::KN_basic_link)
        || (area->isLink() && (area->isText() || area->getAreaLocalName() == KwName(KwCommonNS::KN_InlineArea))))
        return PL_MK_Link;
    int32_t type = -1;
    // A block has three outcomes: a line area is no element, a block holding lines is a P, and -2
    // marks a block without lines, which is settled below once its role is known.
    if (fo == KwName(KwCommonNS::KN_block))
        type = area->isLineArea() ? -1 : taggingHoldsLines(area) ? PL_MK_P : -2;
    else if (fo == KwName(KwCommonNS::KN_list_block))
        type = PL_MK_L;
    else if (fo == KwName(KwCommonNS::KN_list_item))
        type = PL_MK_LI;
    else if (fo == KwName(KwCommonNS::KN_list_item_label))
        type = PL_MK_Lbl;
    else if (fo == KwName(KwCommonNS::KN_list_item_body))
        type = PL_MK_LBody;
    else if (fo == KwName(KwCommonNS::KN_table))
        type = PL_MK_Table;
    else if (fo == KwName(KwCommonNS::KN_table_header))
        type = PL_MK_THead;
    else if (fo == KwName(KwCommonNS::KN_table_body))
        type = PL_MK_TBody;
    else if (fo == KwName(KwCommonNS::KN_table_footer))
        type = PL_MK_TFoot;
    else if (fo == KwName(KwCommonNS::KN_table_row))
        type = PL_MK_TR;
    else if (fo == KwName(KwCommonNS::KN_table_cell))
        type = insideHeader ? PL_MK_TH : PL_MK_TD;
    else if (fo == KwName(KwCommonNS::KN_table_caption))
        type = PL_MK_Caption;
    else if (fo == KwName(KwCommonNS::KN_footnote_body))
        type = PL_MK_Note;
    if (type == -1)
        return -1;
    // A role naming a standard type is that type; another role keeps the
    // element's own type and is mapped to it. A block without lines is an
    // element only when its role asks for one.
    const std::string given = taggingRoleOf(area);
    const int32_t standard = given.empty() ? -1 : taggingStandardIndex(given);
    // The role "Document" is refused as a type because startPage begins the one Document element.
    // Its index is 0, so it is not handed back as a custom role either, and the area keeps its own
    // type.
    if (standard >= 0 && standard != PL_MK_Document)
        return standard;
    if (type == -2) {
        if (given.empty())
            return -1;
        type = PL_MK_Div;
    }
    if (standard < 0)
        role = given;
    return type;
}

unsigned PdfTagging::cellAttributes(C_Pdf* doc, const Area* cell, bool header)
{
    // A span of 1, a value that is no number and anything from 100000 up all become 0, which
    // stands for no span. A data cell over two columns gives 0 rows and 2 columns.
    const auto span = [cell](KwCommonNS::KwNameEnum name) {
        const KwCommonNS::KwValue value = cell->getTrait(RynEngine::FPName(name));
        const int32_t n = value.isNumber() ? value.getIntegerValue() : 1;
        return n > 1 && n < 100000 ? static_cast<unsigned>(n) : 0u;
    };
    const PL_TblAttrTD record { span(KwCommonNS::KN_number_rows_spanned), span(KwCommonNS::KN_number_columns_spanned),
        header ? 1 : -1, nullptr };
    // A header cell goes on even without spans, since its record still carries the scope.
    if (!header && record.rowSpan == 0 && record.colSpan == 0)
        return 0;
    unsigned handle = 0;
    check_(pl_LoadTblAttr(doc, record, handle));
    return handle;
}

unsigned PdfTagging::begin(C_Pdf* doc, int32_t type, bool content, unsigned parent, const std::string& role,
    const std::u16string& alt, const std::string& lang, unsigned attributes)
{
    PL_MK_StdElemTD element {};
    element.type = type;
    element.parent = parent;
    element.content = content;
    element.alt = alt.empty() ? nullptr : alt.c_str();
    // The same language as the document's is not repeated.
    element.lang = lang.c_str();
    element.customType = role.empty() ? nullptr : role.c_str();
    unsigned handle = 0;
    // The handle array points at the by-value parameter, which lives until the call returns; a
    // handle of 0 is passed as an empty array.
    check_(pl_BgnMKContent(
        doc, element, PL_MK_SAHandleArrayTD {attributes ? &attributes : nullptr, attributes ? 1 : 0}, handle));
    return handle;
}

void PdfTagging::startPage(C_Pdf* doc, const Area* page)
{
    frames_.clear();
    // document_ stays set after the first page, so later pages add to the same Document element
    // and the language is not set again.
    if (!on_ || document_ != 0)
        return;
    documentLang_ = taggingLangOf(page);
    check_(pl_SetDocumentLang(doc, documentLang_.c_str()));
    document_ = begin(doc, PL_MK_Document, false, 0, {}, {}, {});
}

// index names any frame; its content field leads to the nearest content frame, possibly itself. If
// frame 5 is a plain area inside the paragraph at frame 3, the marked content of frame 3 is
// closed. Nothing happens for -1 or where no content element is around.
void PdfTagging::closePiece(C_Pdf* doc, int32_t index)
{
    const int32_t at = index >= 0 ? frames_[static_cast<size_t>(index)].content : -1;
    if (at < 0)
        return;
    Frame& owner = frames_[static_cast<size_t>(at)];
    if (owner.pieceOpen) {
        check_(pl_EndMKContentLeaf(doc, owner.element));
        owner.pieceOpen = false;
    }
}

void PdfTagging::openPiece(C_Pdf* doc, int32_t index)
{
    const int32_t at = index >= 0 ? frames_[static_cast<size_t>(index)].content : -1;
    if (at < 0)
        return;
    Frame& owner = frames_[static_cast<size_t>(at)];
    // The flag keeps a second plain area in a row from opening marked content that is already
    // open.
    if (!owner.pieceOpen) {
        check_(pl_BgnMKContentLeaf(doc, owner.element));
        owner.pieceOpen = true;
    }
}

bool PdfTagging::rowGroup(C_Pdf* doc, const Area* row, unsigned& parent, bool& header)
{
    // Searches from the innermost frame outwards, so a row of a nested table finds its own table.
    // Without a table around, parent and header stay as the caller set them.
    int32_t at = static_cast<int32_t>(frames_.size()) - 1;
    while (at >= 0 && frames_[static_cast<size_t>(at)].type != PL_MK_Table)
        --at;
    if (at < 0)
        return true;
    Frame& table = frames_[static_cast<size_t>(at)];
    // A kind other than header or footer counts as body.
    const KwName kind = row->getRowGroupType();
    const int32_t type = kind == KwName(KwCommonNS::KN_table_header) ? PL_MK_THead
        : kind == KwName(KwCommonNS::KN_table_footer)                 ? PL_MK_TFoot
                                                                      : PL_MK_TBody;
    // A header repeated on a later page, a footer repeated before the
    // table's end: drawn again for the reader, no content of their own.
    if ((type == PL_MK_THead && table.reused) || (type == PL_MK_TFoot && table.continues))
        return false;
    // A table frame starts with groupType -1 on each page, so its first body row there comes
    // through here and gets the earlier TBody back from bodies_. The same lookup returns body rows
    // to their TBody after another group came between.
    if (table.groupType != type) {
        table.groupType = type;
        const auto body = type == PL_MK_TBody ? bodies_.find(table.element) : bodies_.end();
        if (body != bodies_.end()) {
            table.group = body->second;
        } else {
            table.group = begin(doc, type, false, table.element, {}, {}, {});
            if (type == PL_MK_TBody)
                bodies_[table.element] = table.group;
        }
    }
    parent = table.group;
    // enter passes its frame's flag here; the cells inherit it from the row's frame and become TH
    // instead of TD.
    header = type == PL_MK_THead;
    return true;
}

void PdfTagging::enter(C_Pdf* doc, const Area* area)
{
    if (!on_)
        return;
    const int32_t top = static_cast<int32_t>(frames_.size()) - 1;
    // The pointer is good only until the next push_back, so whatever the new frame inherits is
    // copied from it first.
    const Frame* around = top >= 0 ? &frames_[static_cast<size_t>(top)] : nullptr;
    Frame frame;
    frame.area = area;
    frame.element = around ? around->element : document_;
    frame.content = around ? around->content : -1;
    frame.object = around ? around->object : 0;
    frame.header = around && around->header;
    frame.inLink = around && around->inLink;
    // Below an artifact nothing is classified or marked. The frame is still pushed so that leave
    // finds a match for the area.
    if (around && (around->kind == Kind::Artifact || around->kind == Kind::Inside)) {
        frame.kind = Kind::Inside;
        frames_.push_back(frame);
        return;
    }
    std::string role;
    bool artifact = false;
    int32_t type = typeOf(area, frame.header, role, artifact);
    // A key of 0 means the area has no object to compare or to continue by.
    const uintptr_t object = area->getObjectKey();
    // The areas of one object nested in each other (a viewport and its
    // reference area) are one element.
    if (type >= 0 && object && object == frame.object)
        type = -1;
    // A link inside a link is the same link.
    if (type == PL_MK_Link && frame.inLink)
        type = -1;
    // An area without an element of its own still gets a frame, with the surrounding element and
    // content index, so its children behave as if it were not there.
    if (type < 0) {
        // The content of the element around, opened again after a child
        // element closed it.
        openPiece(doc, top);
        frames_.push_back(frame);
        return;
    }
    // The marked content around must end before the child's begins. In a paragraph of text, link,
    // text, the link closes the paragraph's piece and the second text area opens a new one, giving
    // the P two pieces.
    closePiece(doc, top);
    unsigned parent = frame.element ? frame.element : document_;
    if (type == PL_MK_TR && !rowGroup(doc, area, parent, frame.header))
        artifact = true;
    if (artifact) {
        PL_MK_StdElemTD element {};
        element.type = PL_MK_Artifact;
        element.content = true;
        element.artifactMask = 1;
        element.artifactType = area->isLeader() ? 1 : 0;
        if (const int32_t edge = taggingRegionEdge(area->getFOLocalName())) {
            element.artifactMask |= 4;
            element.artifactAttached = edge;
        }
        unsigned handle = 0;
        check_(pl_BgnMKContent(doc, element, PL_MK_SAHandleArrayTD {nullptr, 0}, handle));
        frame.kind = Kind::Artifact;
        // Kept so that leave can end the artifact; currentElement answers 0 for this frame.
        frame.element = handle;
        frames_.push_back(frame);
        return;
    }
    // Decides whether the element carries marked content itself or just groups others. A list
    // label holding lines directly is content, while one holding blocks is a container whose P
    // elements carry the text. The range tests rely on the numbering of the PL_MK_ constants,
    // where Note lies between Span and WP and is excluded by name.
    const bool content = type == PL_MK_Link || type == PL_MK_Figure || type == PL_MK_P
        || (type >= PL_MK_H && type <= PL_MK_H6) || (type == PL_MK_Caption && taggingHoldsLines(area))
        || (type >= PL_MK_Span && type <= PL_MK_WP && type != PL_MK_Note && taggingHoldsLines(area))
        || ((type == PL_MK_BlockQuote || type == PL_MK_Div || type == PL_MK_Lbl || type == PL_MK_TOCI)
            && taggingHoldsLines(area));
    frame.kind = content ? Kind::Content : Kind::Container;
    frame.object = object;
    frame.type = type;
    frame.inLink = frame.inLink || type == PL_MK_Link;
    // Set while more areas of the object follow; for a table it makes rowGroup treat the footer
    // drawn here as a repeat.
    frame.continues = !area->isLast();
    // An entry means an earlier area of the object already began the element, so it is resumed
    // instead of begun twice. Alternate text, language and cell attributes were given then and are
    // not read again.
    const auto known = object ? continued_.find(object) : continued_.end();
    frame.reused = known != continued_.end();
    if (known != continued_.end()) {
        frame.element = known->second;
        // The element is current again, so that an annotation of the area
        // hangs under it.
        check_(pl_ActivateMKElement(doc, frame.element));
        if (content)
            check_(pl_BgnMKContentLeaf(doc, frame.element));
    } else {
        std::u16string alt;
        if (type == PL_MK_Figure) {
            const icu::UnicodeString text
                = area->getTrait(RynEngine::FPName(KwCommonNS::KN_kwr_alternate_text)).getStringValue();
            // The buffer need not end in a null character, so the length bounds the copy.
            alt.assign(text.getBuffer(), static_cast<size_t>(text.length()));
        }
        std::string lang = taggingLangOf(area);
        if (lang == documentLang_)
            lang.clear();
        const unsigned attributes
            = type == PL_MK_TH || type == PL_MK_TD ? cellAttributes(doc, area, type == PL_MK_TH) : 0;
        frame.element = begin(doc, type, content, parent, role, alt, lang, attributes);
        // Stored on entry as well as in leave, so the next area of the object finds the element
        // even when this frame is dropped without its own leave.
        if (object && !area->isLast())
            continued_[object] = frame.element;
    }
    // Both branches leave marked content open for a content element: begin through its content
    // flag, the resumed one through the leaf call.
    frame.pieceOpen = content;
    // Content directly inside a container belongs to no element.
    frame.content = content ? static_cast<int32_t>(frames_.size()) : -1;
    // The content index was taken as the size before this push, so it names this very frame: with
    // three frames open it is 3.
    frames_.push_back(frame);
}

void PdfTagging::leave(C_Pdf* doc, const Area* area)
{
    if (!on_ || frames_.empty())
        return;
    // Frames left open by an area that never announced its end close with
    // the one that ends.
    while (frames_.size() > 1 && frames_.back().area != area)
        frames_.pop_back();
    // Copied, because pop_back destroys the original while its handles are still needed.
    const Frame frame = frames_.back();
    frames_.pop_back();
    switch (frame.kind) {
    case Kind::Artifact:
        check_(pl_EndMKContent(doc, frame.element));
        break;
    case Kind::Content:
        // A child element may have closed the piece already, and ending it twice would upset the
        // writer's pairing of begin and end.
        if (frame.pieceOpen)
            check_(pl_EndMKContentLeaf(doc, frame.element));
        [[fallthrough]];
    case Kind::Container:
        // No more rows can follow the table's last area, so the remembered body is dropped; until
        // then it must stay for the next page.
        if (frame.type == PL_MK_Table && area->isLast())
            bodies_.erase(frame.element);
        // The last area ends the continuation. Any earlier one keeps the handle for the area that
        // follows.
        if (frame.object && area->isLast())
            continued_.erase(frame.object);
        else if (frame.object)
            continued_[frame.object] = frame.element;
        break;
    // Plain areas and areas inside an artifact began nothing, so there is nothing to end.
    default:
        break;
    }
}

unsigned PdfTagging::currentElement() const
{
    if (!on_)
        return 0;
    // Outside every area, an annotation hangs under the Document element.
    if (frames_.empty())
        return document_;
    // Artifacts are no elements.
    const Frame& innermost = frames_.back();
    // A plain area answers with the element it inherited, so an annotation on it goes to the
    // nearest element around.
    return innermost.kind == Kind::Artifact || innermost.kind == Kind::Inside ? 0 : innermost.element;
}

void PdfTagging::endPage()
{
    // Only the frames go, with their pointers to this page's areas; continued_ and bodies_ must
    // survive for elements that resume on the next page.
    frames_.clear();
}

} // namespace RynRender
