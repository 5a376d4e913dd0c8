// The logical structure of a tagged document: structure elements begun and
// ended while the pages are drawn, the marked-content operators that tie
// page content to them, and at close the structure tree root with its
// elements, parent tree and role map.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfInterfaceGuard.h"
#include "PdfStructure.h"
#include "PdfTextEncoding.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <algorithm>

namespace {

// Builds the structure tree of a tagged document while pages are drawn and writes it at close. The
// pl_ calls begin, end and reopen elements; an element with page content gets a piece in
// openPieces, a marked-content operator in the stream and, unless it is a pseudo type, an MCID
// recorded both as its kid and in the page's parent-tree entry. startPageStructure must run before
// a page's first MCID, and endPageStructure closes what is still open. writeTextBoundary keeps
// pieces from crossing text objects. writeTaggedCatalogEntries finally writes the root, which in
// turn writes class map, elements, parent tree and role map.
constexpr PL_ERROR kStructCrossed = 3101;
constexpr PL_ERROR kStructUntagged = 3102;
constexpr PL_ERROR kStructMissing = 3103;
constexpr PL_ERROR kStructEnded = 3104;
constexpr PL_ERROR kStructPseudo = 3105;

// Object kinds of the structure objects (group 5: object-stream members
// when object streams are on).
constexpr int32_t kMarkInfoKind = 1501;
constexpr int32_t kStructRootKind = 1508;
constexpr int32_t kClassMapKind = 1509;
constexpr int32_t kStructElemKind = 1511;
constexpr int32_t kParentTreeKind = 1512;
constexpr int32_t kRoleMapKind = 1513;
constexpr int32_t kDocumentWrapperKind = 1514;

// The option bit that lets structure calls outside tagged mode pass.
constexpr int32_t kTaggedIgnore = 0x2;

// Types 0 to 48 become structure elements with an object of their own. The last three, 49
// Artifact, 50 Aspan and 51 ReversedChars, are pseudo types that mark page content without
// entering the tree.
constexpr int32_t kLastStandardType = 48;
constexpr int32_t kLastType = 51;

// Indexed by the element type, so the order is fixed by the callers' type numbers. The assertion
// below catches a name added or lost, but not two names swapped.
constexpr const char* kStructTypeNames[] = {"Document", "Part", "Art", "Sect", "Div", "BlockQuote",
    "Caption", "TOC", "TOCI", "Index", "NonStruct", "Private", "P", "H", "H1", "H2", "H3", "H4",
    "H5", "H6", "L", "LI", "Lbl", "LBody", "Table", "TR", "TH", "TD", "THead", "TBody", "TFoot",
    "Span", "Quote", "Note", "Reference", "BibEntry", "Code", "Link", "Annot", "Ruby", "Warichu",
    "RB", "RT", "RP", "WT", "WP", "Figure", "Formula", "Form", "Artifact", "Aspan",
    "ReversedChars"};
static_assert(std::size(kStructTypeNames) == kLastType + 1);

constexpr const char* kArtifactTypeNames[] = {"Pagination", "Layout", "Page"};
// Position is the bit number in artifactAttached: bit 0 is Top and bit 3 is Right.
constexpr const char* kArtifactEdgeNames[] = {"Top", "Bottom", "Left", "Right"};

// A pseudo element keeps object number 0, takes no parent and gets no MCID, so code that writes or
// links elements has to ask this first.
bool structTypeIsPseudo(int32_t type)
{
    return type > kLastStandardType;
}

// The answer of a structure call outside tagged mode.
PL_ERROR structRefuseUntagged(C_Pdf& pdf)
{
    if (pdf.options.taggedAction & kTaggedIgnore)
        return PL_OK;
    return pdf.raise(kStructUntagged);
}

// Whether marked-content operators have a content stream to go to.
bool structHasContent(C_Pdf& pdf)
{
    return pdf.pageOpen && pdf.currentGraphicsState() != nullptr;
}

// The stream a page's pieces live in: marked content is kept in step with
// the page's text objects only while the page's own content is written.
bool structOnPageContent(C_Pdf& pdf)
{
    return pdf.currentContext() == &pdf.page.content;
}

// The bytes of the page's content written so far; null while another
// stream (a form, a pattern) is being written.
std::string* structPageBuffer(C_Pdf& pdf)
{
    // The page's content must be the innermost pending object, since another object begun above it
    // would receive the bytes. The pointer leads into pendingObjects and holds only until that
    // list changes, which is why callers fetch it anew.
    if (!structOnPageContent(pdf) || pdf.fileStructure().pendingObjects.empty())
        return nullptr;
    PdfPendingObject& last = pdf.fileStructure().pendingObjects.back();
    return last.number == pdf.page.contentsNumber ? &last.text : nullptr;
}

// Pending text is written before a marked-content operator. Within the
// page's text object the operator stays where it is, so that tagged and
// untagged files position their text with the same operators; a sequence
// that would cross the end of the text object is split there (see
// writeTextBoundary). Elsewhere an open text object, path or inline image
// is ended first.
PL_ERROR structEnterOperator(C_Pdf& pdf)
{
    // The pending text was drawn before this operator; written later, it would land on the wrong
    // side of the BDC or EMC that follows.
    if (PL_ERROR e = pdf.flushPendingText(true))
        return e;
    const PdfContentContext* context = pdf.currentContext();
    if (context && context == &pdf.page.content && context->state == kPdfContentText)
        return PL_OK;
    return pdf.enterContentState(3);
}

// The tag on the page is coarser than the element's type, which the tree carries. Link and Figure
// stand between Span and Formula in the type order, so they are tested before the range. Quote
// (32) gives Span; TD (27) and Form (48) give P.
const char* structContentTag(int32_t type)
{
    if (type == PL_MK_Link)
        return "Link";
    if (type == PL_MK_Figure)
        return "Figure";
    if (type >= PL_MK_Span && type < PL_MK_Formula)
        return "Span";
    return "P";
}

// Writes, for a paragraph with MCID 3, the name P, a dictionary holding MCID 3 and BDC. The number
// has to come from structNewMcid, or the parent tree would not lead back to the element.
PL_ERROR structWriteContentOperator(C_Pdf& pdf, int32_t type, int32_t mcid)
{
    PL_ERROR e;
    if ((e = pdf.writeName(structContentTag(type))) || (e = pdf.writeToken("<<")) || (e = pdf.writeName("MCID"))
        || (e = pdf.writeInt(mcid)) || (e = pdf.writeToken(">>")) || (e = pdf.writeToken("BDC")))
        return e;
    return pdf.writeLineFeed();
}

// An artifact without properties takes the short BMC form; one with a mask takes BDC and a
// property list. Mask bits are 1 for the type, 2 for the box and 4 for the attached edges. A plain
// artifact, opened by a leaf, ignores the mask.
PL_ERROR structWriteArtifactOperator(C_Pdf& pdf, const PdfOpenPiece& piece)
{
    PL_ERROR e;
    if ((e = pdf.writeName("Artifact")))
        return e;
    const int32_t mask = piece.opening == PdfOpenPiece::kArtifact ? piece.artifactMask : 0;
    if (mask == 0) {
        if ((e = pdf.writeToken("BMC")))
            return e;
        return pdf.writeLineFeed();
    }
    if ((e = pdf.writeToken("<<")))
        return e;
    if ((mask & 4) && piece.artifactAttached != 0) {
        if ((e = pdf.writeName("Attached")) || (e = pdf.writeToken("[")))
            return e;
        // Edges are written in table order: 5 has bits 0 and 2 set and gives [Top Left].
        for (int bit = 0; bit < 4; ++bit) {
            if ((piece.artifactAttached & (1 << bit)) && (e = pdf.writeName(kArtifactEdgeNames[bit])))
                return e;
        }
        if ((e = pdf.writeToken("]")))
            return e;
    }
    // An artifact type outside the three is written as Pagination.
    const int32_t kind = piece.artifactType >= 0 && piece.artifactType <= 2 ? piece.artifactType : 0;
    if ((mask & 1) && ((e = pdf.writeName("Type")) || (e = pdf.writeName(kArtifactTypeNames[kind]))))
        return e;
    if (mask & 2) {
        const PF_RectangleTD box {pdf.precision, piece.artifactBBox[0], piece.artifactBBox[1],
            piece.artifactBBox[2], piece.artifactBBox[3]};
        if ((e = pdf.writeName("BBox")) || (e = pdf.writeAnnotRect(box)))
            return e;
    }
    if ((e = pdf.writeToken(">>")) || (e = pdf.writeToken("BDC")))
        return e;
    return pdf.writeLineFeed();
}

// A text of a content stream's property list: PDFDocEncoding, else UTF-16
// with its byte-order mark; encrypted with the stream, never on its own.
PL_ERROR structWriteContentText(C_Pdf& pdf, const UnicodeString& text)
{
    std::string bytes;
    // Text such as "A" stays one byte; a text with a Greek omega does not fit PDFDocEncoding and
    // is written whole as FE FF followed by its big-endian units.
    if (!PdfToDocEncoding(text, bytes)) {
        UnicodeString marked(static_cast<char16_t>(0xFEFF));
        marked.append(text);
        bytes = PdfUtf16BigEndian(marked);
    }
    if (PL_ERROR e = pdf.writeSeparator())
        return e;
    return pdf.writeContentString(bytes);
}

// A span operator with the entries given (none when null).
PL_ERROR structWriteSpanOperator(C_Pdf& pdf, const UnicodeString* actualText, const std::string* lang)
{
    PL_ERROR e;
    if ((e = pdf.writeName("Span")) || (e = pdf.writeToken("<<")))
        return e;
    if (actualText
        && ((e = pdf.writeName("ActualText")) || (e = structWriteContentText(pdf, *actualText))))
        return e;
    if (lang
        && ((e = pdf.writeName("Lang")) || (e = pdf.writeSeparator())
            || (e = pdf.writeContentString(*lang))))
        return e;
    if ((e = pdf.writeToken(">>")) || (e = pdf.writeToken("BDC")))
        return e;
    return pdf.writeLineFeed();
}

// A replacement-text span; the part of one that continues after a
// text-object boundary replaces its content by nothing, so that the text
// is read once.
PL_ERROR structWriteAspanOperator(C_Pdf& pdf, const PdfStructElem& element, bool continued)
{
    // Declared here because actualText may point to it until the operator is written. An element
    // without replacement text gets no ActualText entry, continued or not, so its content is read
    // as it stands.
    const UnicodeString nothing;
    const UnicodeString* actualText
        = element.actualText.isEmpty() ? nullptr : continued ? &nothing : &element.actualText;
    return structWriteSpanOperator(pdf, actualText, element.lang.empty() ? nullptr : &element.lang);
}

// The opening operator of a piece, with where it stands in the page's
// content.
PL_ERROR structWriteOpening(C_Pdf& pdf, PdfOpenPiece& piece, const PdfStructElem& element)
{
    const std::string* before = structPageBuffer(pdf);
    piece.contentNumber = before ? pdf.page.contentsNumber : 0;
    piece.start = before ? before->size() : 0;
    piece.lineLength = pdf.fileStructure().writer.lineLength;
    PL_ERROR e = PL_OK;
    switch (piece.opening) {
    case PdfOpenPiece::kMarked:
        e = structWriteContentOperator(pdf, element.typeIndex, piece.mcid);
        break;
    case PdfOpenPiece::kArtifact:
    case PdfOpenPiece::kPlainArtifact:
        e = structWriteArtifactOperator(pdf, piece);
        break;
    case PdfOpenPiece::kAspan:
        e = structWriteAspanOperator(pdf, element, piece.continued);
        break;
    case PdfOpenPiece::kReversedChars:
        if (!(e = pdf.writeName("ReversedChars")) && !(e = pdf.writeToken("BMC")))
            e = pdf.writeLineFeed();
        break;
    }
    const std::string* after = structPageBuffer(pdf);
    // Asked for again because writing may have changed the buffer since the start was taken.
    piece.end = after && piece.contentNumber != 0 ? after->size() : 0;
    return e;
}

PL_ERROR structWriteEmc(C_Pdf& pdf)
{
    if (PL_ERROR e = pdf.writeToken("EMC"))
        return e;
    return pdf.writeLineFeed();
}

// A new MCID of an element on the page: its kid and its parent-tree
// reference, recorded when the sequence opens so that every MCID of the
// page maps to its element whatever order the sequences close in.
int32_t structNewMcid(C_Pdf& pdf, PdfStructElem& element)
{
    PdfStructTree& tree = pdf.structure().structTree;
    const int32_t mcid = tree.mcidCounter++;
    // The page is stored with the number because MCIDs start again at 0 on each page;
    // structWriteKid needs both to name the content.
    element.kids.push_back(PdfStructKid {1, mcid, pdf.page.objectNumber});
    if (tree.pageKey >= 0 && static_cast<size_t>(tree.pageKey) < tree.parentTree.size())
        tree.parentTree[static_cast<size_t>(tree.pageKey)].push_back(element.objectNumber);
    return mcid;
}

// Opens a sequence of an element (handle) on the page and writes its
// opening.
PL_ERROR structOpenPiece(C_Pdf& pdf, PdfStructElem& element, PdfOpenPiece piece)
{
    if (PL_ERROR e = structEnterOperator(pdf))
        return e;
    if (piece.opening == PdfOpenPiece::kMarked)
        piece.mcid = structNewMcid(pdf, element);
    element.pieceOpen = true;
    std::vector<PdfOpenPiece>& open = pdf.structure().structTree.openPieces;
    open.push_back(piece);
    return structWriteOpening(pdf, open.back(), element);
}

// Closes an element's open sequence.
PL_ERROR structClosePiece(C_Pdf& pdf, PdfStructElem& element, uint32_t handle)
{
    // Pending text belongs to the sequence: it is written first.
    if (PL_ERROR e = structEnterOperator(pdf))
        return e;
    std::vector<PdfOpenPiece>& open = pdf.structure().structTree.openPieces;
    // Searched from the innermost piece outwards. std::next(at).base() turns the reverse iterator
    // into the forward one for the same entry, which erase needs.
    const auto at = std::find_if(
        open.rbegin(), open.rend(), [handle](const PdfOpenPiece& piece) { return piece.handle == handle; });
    if (at != open.rend())
        open.erase(std::next(at).base());
    element.pieceOpen = false;
    return structWriteEmc(pdf);
}

UnicodeString structText(const char16_t* text)
{
    return text ? UnicodeString(text) : UnicodeString();
}

// Creates the element, links it to its parent, makes it the current one and, when it carries
// content on an open page, opens its sequence. Type and parent are checked before the tree is
// changed, so a refused call adds no element.
PL_ERROR structBegin(
    C_Pdf& pdf, const PL_MK_StdElemTD& record, const PL_MK_SAHandleArrayTD& attributes, unsigned& handle)
{
    PdfStructTree& tree = pdf.structure().structTree;
    const int32_t type = record.type;
    handle = static_cast<unsigned>(tree.elements.size() + 1);
    // A type outside the table names no element kind.
    if (type < 0 || type > kLastType)
        return pdf.raise(kStructMissing);
    int32_t parent = -1;
    if (!structTypeIsPseudo(type)) {
        // A parent of 0 means the current element; if that is -1 too, the new element stays
        // top-level and gets its parent reference in structWriteRoot.
        if (record.parent != 0) {
            if (!pdf.findStructElem(record.parent))
                return pdf.raise(kStructMissing);
            parent = static_cast<int32_t>(record.parent) - 1;
        } else {
            parent = tree.current;
        }
    }
    // Starts at 3 and reaches 0 once a Document element is begun. structWriteRoot reads it to
    // decide whether the tree needs a Document wrapper: with nothing but P elements (12) it stays
    // 3 and the wrapper is written.
    tree.minType = std::min(tree.minType, type);

    PdfStructElem element;
    element.typeIndex = type;
    if (!structTypeIsPseudo(type))
        element.objectNumber = pdf.newObjectNumber();
    if (attributes.handles) {
        for (int32_t i = 0; i < attributes.count; ++i) {
            const unsigned a = attributes.handles[i];
            // Handles that belong to no loaded set, 0 included, are passed over without an error.
            // Marking the set used is what makes writeClassMapEntries write the object this
            // reference leads to.
            if (a >= 1 && a <= tree.attributes.size()) {
                PdfAttrClass& attribute = tree.attributes[a - 1];
                attribute.used = true;
                element.attributes.push_back(attribute.objectNumber);
            }
        }
    }
    if (parent >= 0) {
        // This reference ends with the block on purpose: the push_back further down may move the
        // elements and would leave it dangling.
        PdfStructElem& above = tree.elements[static_cast<size_t>(parent)];
        element.parentRef = above.objectNumber;
        above.kids.push_back(PdfStructKid {0, element.objectNumber, 0});
        above.contentLast = false;
    }
    const char* standard = kStructTypeNames[type];
    // A custom name goes into the element as it is; the role map entry made below ties it to the
    // standard type.
    element.roleName = record.customType && *record.customType ? record.customType : standard;
    element.title = structText(record.title);
    element.alt = structText(record.alt);
    element.expansion = structText(record.expansion);
    element.actualText = structText(record.actualText);
    // Without a language the element keeps the record's default, EN. An empty text clears it, and
    // structWriteElementDict then leaves Lang out.
    if (record.lang)
        element.lang = record.lang;
    const bool content = structHasContent(pdf);
    // Content asked for without an open page is not remembered: the element joins the tree, and a
    // leaf can open a sequence for it later.
    element.ownContent = record.content && content;
    element.pageRef = pdf.pageOpen ? pdf.page.objectNumber : 0;
    tree.elements.push_back(std::move(element));
    tree.current = static_cast<int32_t>(tree.elements.size()) - 1;
    // Taken after the push_back, as the element has been moved into the list and the local one is
    // spent.
    PdfStructElem& added = tree.elements.back();
    if (added.objectNumber != 0)
        tree.byObjectNumber.emplace(added.objectNumber, tree.elements.size() - 1);

    // emplace keeps the first mapping of a name. A custom "Heading" begun as H1 stays mapped to H1
    // even if it is begun as H2 afterwards.
    if (!structTypeIsPseudo(type) && added.roleName != standard)
        tree.roleMap.emplace(added.roleName, standard);
    // A pseudo element begun without its content flag writes nothing: its
    // sequence would have no end.
    if (!added.ownContent)
        return PL_OK;
    PdfOpenPiece piece;
    piece.handle = handle;
    switch (type) {
    case PL_MK_Artifact:
        piece.opening = PdfOpenPiece::kArtifact;
        piece.artifactMask = record.artifactMask;
        piece.artifactType = record.artifactType;
        piece.artifactAttached = record.artifactAttached;
        std::copy(std::begin(record.artifactBBox), std::end(record.artifactBBox), piece.artifactBBox);
        break;
    case PL_MK_Aspan:
        piece.opening = PdfOpenPiece::kAspan;
        break;
    case PL_MK_ReversedChars:
        piece.opening = PdfOpenPiece::kReversedChars;
        break;
    default:
        break;
    }
    return structOpenPiece(pdf, added, piece);
}

// Gives the role of current element back to the parent, so that the next element begun without a
// parent becomes a sibling. An element may be ended once; a second call raises 3101.
PL_ERROR structEnd(C_Pdf& pdf, unsigned handle)
{
    PdfStructTree& tree = pdf.structure().structTree;
    PdfStructElem* element = pdf.findStructElem(handle);
    if (!element)
        return pdf.raise(kStructMissing);
    if (element->ended)
        return pdf.raise(kStructCrossed);
    // The parent is stored as an object number, while current is a position, hence the lookup. A
    // top-level element leaves current at -1.
    const auto parent = tree.byObjectNumber.find(element->parentRef);
    tree.current = element->parentRef != 0 && parent != tree.byObjectNumber.end()
        ? static_cast<int32_t>(parent->second)
        : -1;
    element->ended = true;
    // The last open sequence closes; an element whose sequence was closed
    // already writes nothing more.
    if (element->pieceOpen && structHasContent(pdf))
        return structClosePiece(pdf, *element, handle);
    return PL_OK;
}

// Opens another sequence for an element that exists already. Each one takes a new MCID, which lets
// one element own content in several places or on several pages.
PL_ERROR structBeginLeaf(C_Pdf& pdf, unsigned handle)
{
    PdfStructElem* element = pdf.findStructElem(handle);
    if (!element)
        return pdf.raise(kStructMissing);
    // Without a page, or with the element's sequence still open, there is
    // nothing to open.
    if (!structHasContent(pdf) || element->pieceOpen)
        return PL_OK;
    element->contentLast = true;
    PdfOpenPiece piece;
    piece.handle = handle;
    // A pseudo element has no MCID: its sequence is opened again as an
    // artifact.
    if (structTypeIsPseudo(element->typeIndex))
        piece.opening = PdfOpenPiece::kPlainArtifact;
    else
        element->ownContent = true;
    return structOpenPiece(pdf, *element, piece);
}

// Closes the sequence and nothing more: the element is not ended and the current element does not
// change, so further leaves can follow.
PL_ERROR structEndLeaf(C_Pdf& pdf, unsigned handle)
{
    PdfStructElem* element = pdf.findStructElem(handle);
    if (!element)
        return pdf.raise(kStructMissing);
    if (!structHasContent(pdf) || !element->pieceOpen)
        return PL_OK;
    return structClosePiece(pdf, *element, handle);
}

// Makes an element the default parent of the ones begun after it; nothing is written to the page.
// Handle 4 becomes position 3.
PL_ERROR structActivate(C_Pdf& pdf, unsigned handle)
{
    PdfStructElem* element = pdf.findStructElem(handle);
    if (!element)
        return pdf.raise(kStructMissing);
    if (structTypeIsPseudo(element->typeIndex))
        return pdf.raise(kStructPseudo);
    if (element->ended)
        return pdf.raise(kStructEnded);
    pdf.structure().structTree.current = static_cast<int32_t>(handle) - 1;
    return PL_OK;
}

// Runs a structure call in tagged mode; outside it the call is refused
// (or let pass by the option).
template <class Worker> PL_ERROR structCall(C_Pdf* doc, Worker&& worker)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!doc->document.tagged)
            return structRefuseUntagged(*doc);
        return worker(*doc);
    });
}

// A single reference is written bare and several as an array. The caller tests for an empty list,
// which would come out as an empty array.
PL_ERROR structWriteRefList(C_Pdf& pdf, const std::vector<int32_t>& refs)
{
    PL_ERROR e;
    if (refs.size() == 1)
        return pdf.writeObjectRef(refs.front(), 0);
    if ((e = pdf.writeToken("[")))
        return e;
    for (int32_t ref : refs) {
        if ((e = pdf.writeObjectRef(ref, 0)))
            return e;
    }
    if ((e = pdf.writeToken("]")))
        return e;
    return pdf.writeLineFeed();
}

PL_ERROR structWriteKid(C_Pdf& pdf, const PdfStructElem& element, const PdfStructKid& kid)
{
    PL_ERROR e;
    switch (kid.kind) {
    case 1:
        // A bare number is understood on the page named by the element's Pg entry. For an element
        // begun on page object 12, MCID 4 on that page is written as 4, and MCID 0 on page object
        // 20 as a dictionary naming that page. An element begun before the first page has pageRef
        // 0, so its content takes the long form.
        if (kid.page == element.pageRef)
            return pdf.writeInt(kid.value);
        if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("Type")) || (e = pdf.writeName("MCR"))
            || (e = pdf.writeName("Pg")) || (e = pdf.writeObjectRef(kid.page, 0))
            || (e = pdf.writeName("MCID")) || (e = pdf.writeInt(kid.value)) || (e = pdf.writeToken(">>")))
            return e;
        return pdf.writeLineFeed();
    case 2:
        if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("Type")) || (e = pdf.writeName("OBJR")))
            return e;
        if (kid.page != 0 && ((e = pdf.writeName("Pg")) || (e = pdf.writeObjectRef(kid.page, 0))))
            return e;
        if ((e = pdf.writeName("Obj")) || (e = pdf.writeObjectRef(kid.value, 0)) || (e = pdf.writeToken(">>")))
            return e;
        return pdf.writeLineFeed();
    default:
        return pdf.writeObjectRef(kid.value, 0);
    }
}

// Top-level elements must have been given their parent by structWriteRoot before this runs, or
// they would be written without their P entry.
PL_ERROR structWriteElementDict(C_Pdf& pdf, const PdfStructElem& element)
{
    PL_ERROR e;
    if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("Type")) || (e = pdf.writeName("StructElem"))
        || (e = pdf.writeName("S")) || (e = pdf.writeName(element.roleName)))
        return e;
    // One kid is written directly and several as an array; an element without kids has no K entry.
    if (!element.kids.empty()) {
        const bool many = element.kids.size() > 1;
        if ((e = pdf.writeName("K")) || (many && (e = pdf.writeToken("["))))
            return e;
        for (const PdfStructKid& kid : element.kids) {
            if ((e = structWriteKid(pdf, element, kid)))
                return e;
        }
        if (many && ((e = pdf.writeToken("]")) || (e = pdf.writeLineFeed())))
            return e;
    }
    if (element.parentRef != 0 && ((e = pdf.writeName("P")) || (e = pdf.writeObjectRef(element.parentRef, 0))))
        return e;
    if (!element.attributes.empty() && ((e = pdf.writeName("A")) || (e = structWriteRefList(pdf, element.attributes))))
        return e;
    // An element begun before the first page names no page.
    if (element.pageRef != 0 && ((e = pdf.writeName("Pg")) || (e = pdf.writeObjectRef(element.pageRef, 0))))
        return e;
    if (!element.lang.empty() && ((e = pdf.writeName("Lang")) || (e = pdf.writeStringValue(element.lang))))
        return e;
    if ((e = pdf.writeTextString(element.title, "T", 's')) || (e = pdf.writeTextString(element.alt, "Alt", 's'))
        || (e = pdf.writeTextString(element.actualText, "ActualText", 's'))
        || (e = pdf.writeTextString(element.expansion, "E", 's')) || (e = pdf.writeToken(">>")))
        return e;
    return pdf.writeLineFeed();
}

PL_ERROR structWriteElements(C_Pdf& pdf)
{
    for (const PdfStructElem& element : pdf.structure().structTree.elements) {
        if (structTypeIsPseudo(element.typeIndex))
            continue;
        // Every element becomes an object of its own although another dictionary is still open;
        // save carries the outer writer state across.
        PdfWriterState save;
        pdf.beginObject(kStructElemKind, element.objectNumber, save);
        PL_ERROR e = structWriteElementDict(pdf, element);
        const PL_ERROR ended = pdf.endObject(save);
        if (e || (e = ended))
            return e;
    }
    return PL_OK;
}

PL_ERROR structWriteParentTree(C_Pdf& pdf)
{
    PL_ERROR e;
    const auto& entries = pdf.structure().structTree.parentTree;
    if ((e = pdf.writeToken("<<")))
        return e;
    if (!entries.empty()) {
        if ((e = pdf.writeName("Nums")) || (e = pdf.writeToken("[")))
            return e;
        // The key is the position in the list, the same number that addParentTreeEntry answered,
        // so keys come out in the ascending order a number tree requires.
        for (size_t key = 0; key < entries.size(); ++key) {
            const std::vector<int32_t>& refs = entries[key];
            if ((e = pdf.writeInt(static_cast<int32_t>(key))))
                return e;
            if (refs.size() == 1) {
                if ((e = pdf.writeObjectRef(refs.front(), 0)))
                    return e;
                continue;
            }
            const int32_t number = pdf.newObjectNumber();
            if ((e = pdf.writeObjectRef(number, 0)))
                return e;
            // The list is written as a separate object in the middle of the Nums array; endObject
            // runs even after an error so that the writer returns to the outer object.
            PdfWriterState save;
            pdf.beginObject(kParentTreeKind, number, save);
            e = pdf.writeToken("[");
            for (size_t i = 0; !e && i < refs.size(); ++i)
                e = pdf.writeObjectRef(refs[i], 0);
            if (!e && !(e = pdf.writeToken("]")))
                e = pdf.writeLineFeed();
            const PL_ERROR ended = pdf.endObject(save);
            if (e || (e = ended))
                return e;
        }
        if ((e = pdf.writeToken("]")) || (e = pdf.writeLineFeed()))
            return e;
    }
    if ((e = pdf.writeToken(">>")))
        return e;
    return pdf.writeLineFeed();
}

PL_ERROR structWriteRoleMap(C_Pdf& pdf)
{
    PL_ERROR e;
    if ((e = pdf.writeToken("<<")))
        return e;
    // The map iterates in the order of the custom names, so the output does not depend on which
    // element was begun first.
    for (const auto& [custom, standard] : pdf.structure().structTree.roleMap) {
        if ((e = pdf.writeName(custom)) || (e = pdf.writeName(standard)))
            return e;
    }
    if ((e = pdf.writeToken(">>")))
        return e;
    return pdf.writeLineFeed();
}

// Writes a dictionary object of its own through writeBody.
template <class Body> PL_ERROR structWriteObject(C_Pdf& pdf, int32_t kind, int32_t number, Body&& writeBody)
{
    // endObject is called even when the body failed, because the enclosing object goes on through
    // the same writer. The body's error takes precedence over one from ending the object.
    PdfWriterState save;
    pdf.beginObject(kind, number, save);
    PL_ERROR e = writeBody();
    const PL_ERROR ended = pdf.endObject(save);
    return e ? e : ended;
}

// Writes the root's dictionary and, nested within that, the objects it refers to. The order
// matters: parent references are completed first, the elements that print them follow inside the
// class map step, and rootRef has to be set before the call.
PL_ERROR structWriteRoot(C_Pdf& pdf)
{
    PdfStructTree& tree = pdf.structure().structTree;
    PL_ERROR e;
    if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("Type")) || (e = pdf.writeName("StructTreeRoot")))
        return e;
    if (tree.wrapperRef == 0)
        tree.wrapperRef = pdf.newObjectNumber();
    // Collected before the parent references are filled in below, since a parentRef of 0 is what
    // identifies a top-level element.
    std::vector<int32_t> topLevel;
    for (PdfStructElem& element : tree.elements) {
        if (!structTypeIsPseudo(element.typeIndex) && element.parentRef == 0)
            topLevel.push_back(element.objectNumber);
    }
    // No Document element was begun, so one is written here to hold the top-level elements; they
    // name it as their parent and it names the root.
    if (tree.minType != 0) {
        for (PdfStructElem& element : tree.elements) {
            if (!structTypeIsPseudo(element.typeIndex) && element.parentRef == 0)
                element.parentRef = tree.wrapperRef;
        }
        if ((e = pdf.writeName("K")) || (e = pdf.writeObjectRef(tree.wrapperRef, 0)))
            return e;
        e = structWriteObject(pdf, kDocumentWrapperKind, tree.wrapperRef, [&]() -> PL_ERROR {
            PL_ERROR w;
            if ((w = pdf.writeToken("<<")))
                return w;
            if (!topLevel.empty()) {
                if ((w = pdf.writeName("K")) || (w = pdf.writeToken("[")))
                    return w;
                for (int32_t ref : topLevel) {
                    if ((w = pdf.writeObjectRef(ref, 0)))
                        return w;
                }
                if ((w = pdf.writeToken("]")))
                    return w;
            }
            if ((w = pdf.writeName("P")) || (w = pdf.writeObjectRef(tree.rootRef, 0)) || (w = pdf.writeName("S"))
                || (w = pdf.writeName("Document")) || (w = pdf.writeToken(">>")))
                return w;
            return pdf.writeLineFeed();
        });
        if (e)
            return e;
    } else {
        // The root's kid is the last top-level Document element; a
        // Document that is not top-level leaves the root's first
        // top-level element (or the first Document) as its kid.
        int32_t kid = 0, firstDocument = 0;
        for (PdfStructElem& element : tree.elements) {
            if (structTypeIsPseudo(element.typeIndex))
                continue;
            const bool top = element.parentRef == 0;
            if (top)
                element.parentRef = tree.rootRef;
            if (element.typeIndex == PL_MK_Document) {
                if (top)
                    kid = element.objectNumber;
                if (firstDocument == 0)
                    firstDocument = element.objectNumber;
            }
        }
        if (kid == 0)
            kid = !topLevel.empty() ? topLevel.front() : firstDocument;
        if ((e = pdf.writeName("K")) || (e = pdf.writeObjectRef(kid, 0)))
            return e;
    }
    const int32_t classMap = pdf.newObjectNumber();
    if ((e = pdf.writeName("ClassMap")) || (e = pdf.writeObjectRef(classMap, 0)))
        return e;
    // The elements are written while the class map's dictionary is open, but as objects of their
    // own, so they add no entry to it.
    e = structWriteObject(pdf, kClassMapKind, classMap, [&]() -> PL_ERROR {
        PL_ERROR w;
        if ((w = pdf.writeToken("<<")) || (w = pdf.writeClassMapEntries()) || (w = structWriteElements(pdf))
            || (w = pdf.writeToken(">>")))
            return w;
        return pdf.writeLineFeed();
    });
    if (e)
        return e;
    const int32_t parentTree = pdf.newObjectNumber();
    if ((e = pdf.writeName("ParentTree")) || (e = pdf.writeObjectRef(parentTree, 0)))
        return e;
    if ((e = structWriteObject(pdf, kParentTreeKind, parentTree, [&] { return structWriteParentTree(pdf); })))
        return e;
    // The next free key equals the number of entries: with five entries the keys are 0 to 4 and 5
    // is written.
    if ((e = pdf.writeName("ParentTreeNextKey")) || (e = pdf.writeInt(static_cast<int32_t>(tree.parentTree.size()))))
        return e;
    const int32_t roleMap = pdf.newObjectNumber();
    if ((e = pdf.writeName("RoleMap")) || (e = pdf.writeObjectRef(roleMap, 0)))
        return e;
    if ((e = structWriteObject(pdf, kRoleMapKind, roleMap, [&] { return structWriteRoleMap(pdf); })))
        return e;
    if ((e = pdf.writeToken(">>")))
        return e;
    return pdf.writeLineFeed();
}

} // namespace

// Tells whether an open replacement-text span already supplies the text of what is being drawn, in
// which case a second ActualText inside it would be redundant.
bool C_Pdf::actualTextCovered() const
{
    for (const PdfOpenPiece& piece : structure().structTree.openPieces) {
        if (piece.opening != PdfOpenPiece::kAspan || piece.handle == 0
            || piece.handle > structure().structTree.elements.size())
            continue;
        if (!structure().structTree.elements[piece.handle - 1].actualText.isEmpty())
            return true;
    }
    return false;
}

// This span is not listed in openPieces, so writeTextBoundary cannot split it. It has to be closed
// by endActualText within the same text object.
PL_ERROR C_Pdf::beginActualText(std::u16string_view text)
{
    const UnicodeString actualText(text.data(), static_cast<int32_t>(text.size()));
    return structWriteSpanOperator(*this, &actualText, nullptr);
}

PL_ERROR C_Pdf::endActualText()
{
    return structWriteEmc(*this);
}

// The pointer leads into the element list and must not be kept across structBegin, which may move
// the list. Handle 0 and handles past the end give null.
PdfStructElem* C_Pdf::findStructElem(uint32_t handle)
{
    if (handle == 0 || handle > structure().structTree.elements.size())
        return nullptr;
    return &structure().structTree.elements[handle - 1];
}

// Pages and annotations draw their keys from this one sequence. An entry is not removed later,
// since its position is its key.
int32_t C_Pdf::addParentTreeEntry()
{
    structure().structTree.parentTree.emplace_back();
    return static_cast<int32_t>(structure().structTree.parentTree.size()) - 1;
}

PL_ERROR C_Pdf::endPageStructure()
{
    // Sequences left open close with the page, innermost first, so that
    // every page's content is balanced; their elements reopen on a later
    // page with a leaf of their own.
    if (structure().structTree.openPieces.empty())
        return PL_OK;
    if (PL_ERROR e = structEnterOperator(*this))
        return e;
    while (!structure().structTree.openPieces.empty()) {
        // The elements are not ended, only marked as having no open sequence; without that a leaf
        // on the next page would be taken as already open and write nothing.
        const uint32_t handle = structure().structTree.openPieces.back().handle;
        structure().structTree.openPieces.pop_back();
        if (PdfStructElem* element = findStructElem(handle))
            element->pieceOpen = false;
        if (PL_ERROR e = structWriteEmc(*this))
            return e;
    }
    return PL_OK;
}

// Writes BT or ET and keeps the open sequences balanced around it. Without tagging, with no open
// sequence or in another stream than the page's own, the operator is written alone.
PL_ERROR C_Pdf::writeTextBoundary(bool begin)
{
    const auto boundary = [this, begin]() -> PL_ERROR {
        if (!begin)
            return writeToken("ET", 'r');
        if (PL_ERROR e = writeLineFeed())
            return e;
        return writeToken("BT");
    };
    std::vector<PdfOpenPiece>& open = structure().structTree.openPieces;
    if (!document.tagged || open.empty() || !structOnPageContent(*this))
        return boundary();
    // Marked content may not cross the boundary of a text object. Openings
    // with nothing after them move across it whole, keeping their MCIDs;
    // a sequence that holds content already ends before the boundary and
    // continues after it under a new MCID of the same element.
    size_t kept = open.size();
    if (std::string* buffer = structPageBuffer(*this)) {
        size_t tail = buffer->size();
        // Walks inwards-out while an opening ends exactly where the buffer ends. With openings at
        // 100-120, 180-190 and 190-200 in a buffer of 200 bytes, the tail moves to 190 and then
        // 180, and kept drops from 3 to 1. The buffer is cut to 180, so the two empty openings
        // vanish and the first sequence is split.
        while (kept > 0 && open[kept - 1].contentNumber == page.contentsNumber && open[kept - 1].end == tail
            && open[kept - 1].start <= tail) {
            tail = open[kept - 1].start;
            --kept;
        }
        if (kept < open.size()) {
            buffer->resize(tail);
            // The buffer now ends where the outermost removed opening began, so the writer needs
            // the line length noted at that point.
            fileStructure().writer.lineLength = open[kept].lineLength;
        }
    }
    PL_ERROR e;
    // One EMC for each sequence that holds content; the removed openings need none. When there is
    // no page buffer, kept is the full count and every sequence is split.
    for (size_t i = kept; i-- > 0;) {
        if ((e = structWriteEmc(*this)))
            return e;
    }
    if ((e = boundary()))
        return e;
    // Reopened from the outermost inwards, which restores the nesting. structWriteOpening notes
    // the new offsets, so the next boundary can move these openings in turn.
    for (size_t i = 0; i < open.size(); ++i) {
        PdfStructElem* element = findStructElem(open[i].handle);
        if (!element)
            return raise(kStructMissing);
        if (i < kept) {
            // Set for split sequences alone. An opening moved whole keeps its MCID and its full
            // replacement text, while a continued replacement-text span writes an empty one.
            open[i].continued = true;
            if (open[i].opening == PdfOpenPiece::kMarked)
                open[i].mcid = structNewMcid(*this, *element);
        }
        if ((e = structWriteOpening(*this, open[i], *element)))
            return e;
    }
    return PL_OK;
}

// Gives the page a new parent-tree entry and restarts the MCIDs at 0. Both have to happen
// together, because an MCID is an index into that entry.
void C_Pdf::startPageStructure()
{
    structure().structTree.pageKey = addParentTreeEntry();
    page.structParents = structure().structTree.pageKey;
    structure().structTree.mcidCounter = 0;
    // Ending a child makes its parent current again even if the parent was ended before it. Such
    // an element is dropped here, so that elements of the new page do not hang under it.
    if (structure().structTree.current >= 0 && structure().structTree.elements[static_cast<size_t>(structure().structTree.current)].ended)
        structure().structTree.current = -1;
}

// Answers a new parent-tree key whether or not an element is found; an unknown handle raises no
// error and leaves the entry empty.
int32_t C_Pdf::attachAnnotToStructure(uint32_t handle, int32_t annotNumber, int32_t pageNumber)
{
    const int32_t key = addParentTreeEntry();
    // Page numbers count from 1 and objectNumberFor from 0, so page 3 asks for index 2. A number
    // of 0 or below means the page being drawn.
    const int32_t pageRef = pageNumber > 0 ? objectNumberFor(pageNumber - 1) : page.objectNumber;
    PdfStructElem* element = nullptr;
    if (handle != 0) {
        element = findStructElem(handle);
        // A pseudo element is no object an annotation could hang under.
        if (element && structTypeIsPseudo(element->typeIndex))
            element = nullptr;
        // back() is the entry added at the top of this method; a second entry added in between
        // would receive the reference instead.
        if (element)
            structure().structTree.parentTree.back().push_back(element->objectNumber);
    } else if (structure().structTree.current >= 0) {
        element = &structure().structTree.elements[static_cast<size_t>(structure().structTree.current)];
        if (structTypeIsPseudo(element->typeIndex))
            element = nullptr;
    }
    if (element)
        element->kids.push_back(PdfStructKid {2, annotNumber, pageRef});
    return key;
}

// Adds its entries to a catalog dictionary that the caller has open. The tree is read as it stands
// now, so elements begun afterwards would be missing from it.
PL_ERROR C_Pdf::writeTaggedCatalogEntries()
{
    PL_ERROR e;
    const int32_t markInfo = newObjectNumber();
    if ((e = writeName("MarkInfo")) || (e = writeObjectRef(markInfo, 0)))
        return e;
    e = structWriteObject(*this, kMarkInfoKind, markInfo, [&]() -> PL_ERROR {
        PL_ERROR w;
        if ((w = writeToken("<<")) || (w = writeName("Marked")) || (w = writeBool(true)) || (w = writeToken(">>")))
            return w;
        return writeLineFeed();
    });
    if (e)
        return e;
    // Reserved before structWriteRoot runs, because the elements or the wrapper written there name
    // this number as their parent.
    structure().structTree.rootRef = newObjectNumber();
    if ((e = writeName("StructTreeRoot")) || (e = writeObjectRef(structure().structTree.rootRef, 0)))
        return e;
    if ((e = structWriteObject(*this, kStructRootKind, structure().structTree.rootRef, [&] { return structWriteRoot(*this); })))
        return e;
    if ((e = writeName("Lang")) || (e = writeStringValue(document.language)))
        return e;
    return writeLineFeed();
}

// The handle answered here is what the other calls take. Outside tagged mode structBegin does not
// run and the caller's variable is left as it was.
PL_ERROR pl_BgnMKContent(
    C_Pdf* doc, const PL_MK_StdElemTD& element, const PL_MK_SAHandleArrayTD& attributes, unsigned int& handle)
{
    return structCall(doc, [&](C_Pdf& pdf) { return structBegin(pdf, element, attributes, handle); });
}

PL_ERROR pl_EndMKContent(C_Pdf* doc, unsigned int handle)
{
    return structCall(doc, [&](C_Pdf& pdf) { return structEnd(pdf, handle); });
}

PL_ERROR pl_BgnMKContentLeaf(C_Pdf* doc, unsigned int handle)
{
    return structCall(doc, [&](C_Pdf& pdf) { return structBeginLeaf(pdf, handle); });
}

PL_ERROR pl_EndMKContentLeaf(C_Pdf* doc, unsigned int handle)
{
    return structCall(doc, [&](C_Pdf& pdf) { return structEndLeaf(pdf, handle); });
}

PL_ERROR pl_ActivateMKElement(C_Pdf* doc, unsigned int handle)
{
    return structCall(doc, [&](C_Pdf& pdf) { return structActivate(pdf, handle); });
}
