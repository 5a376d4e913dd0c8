// The outline: the interface queues one request per call; at close the
// requests are replayed on a stack that holds the path from the root to
// the current item, and each item is written once it can take no further
// child or sibling.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfNavigation.h"
#include "PdfTextEncoding.h"

#include <RynPdfOut/PdfNavigationLib.h>

namespace {

// Turns bookmark calls into linked PDF outline objects in two phases. The exported functions
// convert their arguments at once into requests, which hold no PL_DestTD pointer of the caller.
// buildOutlines later replays them in order: openOutlineLevel pushes a child, addOutlineItem swaps
// the top item for its next sibling, and closeOutlineLevel takes the top item off. Object numbers
// are reserved when an item is made, so links between items can be written whether or not the
// target object exists yet. An item adds its count to its parent as it is written, so children
// have to be written before their parent.
constexpr int32_t kDestArrayKind = 10;
constexpr int32_t kOutlineItemKind = 11;
constexpr int32_t kFileSpecKind = 1207;

// Local and remote kinds write their target as an /A action and may carry colour and style; the
// plain kinds write a bare /Dest instead.
bool isLocalKind(int32_t kind)
{
    return kind == kOutlineLevelLocal || kind == kOutlineItemLocal;
}

bool isRemoteKind(int32_t kind)
{
    return kind == kOutlineLevelRemote || kind == kOutlineItemRemote;
}

// A null name becomes an empty string, which the queue functions take as "no named destination"
// and then fall back to the explicit one.
UnicodeString fromUtf8(const unsigned char* text)
{
    return text ? UnicodeString::fromUTF8(reinterpret_cast<const char*>(text)) : UnicodeString();
}

// Title colour and style count from PDF 1.4 on.
void takeTitleStyle(C_Pdf* doc, PdfOutlineRequest& request, const PL_OLTitleTD& title)
{
    // The title is taken before the version test, so a document below that version keeps its text
    // and only leaves colour and style at their defaults.
    request.title = PdfToUnicodeString(title.title);
    if (doc->document.version < 4)
        return;
    request.color.precision = doc->precision;
    request.color.kind = title.color.kind;
    request.color.c1 = title.color.c1;
    request.color.c2 = title.color.c2;
    request.color.c3 = title.color.c3;
    request.color.c4 = title.color.c4;
    request.style = title.style;
}

// Queues a level or item of the plain kinds. A null dest leaves hasDest false, and the bookmark is
// then written as a title without a target.
PL_ERROR queuePlain(C_Pdf* doc, int32_t kind, PL_DestTD* dest, const char16_t* title, bool open)
{
    return PdfGuarded(doc, [&] {
        PdfOutlineRequest request;
        request.kind = kind;
        request.title = PdfToUnicodeString(title);
        request.open = open;
        if (dest) {
            doc->convertDest(request.dest, *dest, false);
            request.hasDest = true;
        }
        doc->navigation().outlineRequests.push_back(std::move(request));
        return PL_OK;
    });
}

// Queues a bookmark into this document. The named destination wins: dest is converted only when
// name is null or empty, so a request never holds both.
PL_ERROR queueLocal(C_Pdf* doc, int32_t kind, const PL_OLTitleTD& title,
    const unsigned char* name, PL_DestTD* dest, bool open)
{
    return PdfGuarded(doc, [&] {
        PdfOutlineRequest request;
        request.kind = kind;
        request.open = open;
        takeTitleStyle(doc, request, title);
        request.destName = fromUtf8(name);
        if (request.destName.isEmpty() && dest) {
            doc->convertDest(request.dest, *dest, false);
            request.hasDest = true;
        }
        doc->navigation().outlineRequests.push_back(std::move(request));
        return PL_OK;
    });
}

// Queues a bookmark that points outside the document. Here convertDest gets true as its last
// argument, where the plain and local variants pass false.
PL_ERROR queueRemote(C_Pdf* doc, int32_t kind, const PL_OLTitleTD& title,
    PL_FileActionTypeE action, const char16_t* file, const unsigned char* name, PL_DestTD* dest,
    bool open, PL_NewWindowE newWindow)
{
    return PdfGuarded(doc, [&] {
        PdfOutlineRequest request;
        request.kind = kind;
        request.open = open;
        request.fileAction = action;
        request.newWindow = newWindow;
        takeTitleStyle(doc, request, title);
        request.file = PdfToUnicodeString(file);
        // Without a file there is nothing to go to, so name and dest are dropped as well and the
        // bookmark ends up as a title only.
        if (!request.file.isEmpty()) {
            request.destName = fromUtf8(name);
            if (request.destName.isEmpty() && dest) {
                doc->convertDest(request.dest, *dest, true);
                request.hasDest = true;
            }
        }
        doc->navigation().outlineRequests.push_back(std::move(request));
        return PL_OK;
    });
}

} // namespace

// The new item becomes a child of the current one and is itself the current item afterwards, so
// the following pl_AddOutline calls add siblings to it, not children.
PL_ERROR pl_AddOutlineLevel(C_Pdf* doc, PL_DestTD* dest, const char16_t* title, bool open)
{
    return queuePlain(doc, kOutlineLevel, dest, title, open);
}

PL_ERROR pl_AddOutline(C_Pdf* doc, PL_DestTD* dest, const char16_t* title, bool open)
{
    return queuePlain(doc, kOutlineItem, dest, title, open);
}

PL_ERROR pl_AddOutlineLevel_Local(
    C_Pdf* doc, const PL_OLTitleTD& title, const unsigned char* name, PL_DestTD* dest, bool open)
{
    return queueLocal(doc, kOutlineLevelLocal, title, name, dest, open);
}

PL_ERROR pl_AddOutline_Local(
    C_Pdf* doc, const PL_OLTitleTD& title, const unsigned char* name, PL_DestTD* dest, bool open)
{
    return queueLocal(doc, kOutlineItemLocal, title, name, dest, open);
}

PL_ERROR pl_AddOutlineLevel_Remote(C_Pdf* doc, const PL_OLTitleTD& title,
    PL_FileActionTypeE action, const char16_t* file, const unsigned char* name, PL_DestTD* dest,
    bool open, PL_NewWindowE newWindow)
{
    return queueRemote(
        doc, kOutlineLevelRemote, title, action, file, name, dest, open, newWindow);
}

// In a PDF/A document a launch bookmark is left out entirely, title included, and the caller still
// gets PL_OK.
PL_ERROR pl_AddOutline_Remote(C_Pdf* doc, const PL_OLTitleTD& title, PL_FileActionTypeE action,
    const char16_t* file, const unsigned char* name, PL_DestTD* dest, bool open,
    PL_NewWindowE newWindow)
{
    // PDF/A allows no launch action.
    if (action == kOutlineLaunch && doc->conformance().pdfaMode != 0)
        return PL_OK;
    return queueRemote(doc, kOutlineItemRemote, title, action, file, name, dest, open, newWindow);
}

// Only the kind matters in this request. Whether a level is really open is decided at replay, so a
// surplus call still returns the result of queueing.
PL_ERROR pl_CloseOutlineLevel(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] {
        PdfOutlineRequest request;
        request.kind = kOutlineClose;
        doc->navigation().outlineRequests.push_back(std::move(request));
        return PL_OK;
    });
}

// Replays the queue, then closes what is still open. For level A, level B, item C, close, item D
// the stack runs root-A, root-A-B, root-A-C, root-A, root-D: B is written when C arrives, C at the
// close, A when D arrives, and D in the final loop. The root remains on the stack afterwards.
PL_ERROR C_Pdf::buildOutlines()
{
    // Levels opened and not closed; equal to the items on the stack above
    // the root.
    int32_t levels = 0;
    PL_ERROR status = PL_OK;
    // Keeps the first error only. The replay goes on after a failure, so that levels and the stack
    // stay in step for the requests that follow.
    auto keep = [&status](PL_ERROR e) {
        if (!status)
            status = e;
    };
    for (const PdfOutlineRequest& request : navigation().outlineRequests) {
        const bool atRoot = navigation().outlineStack.empty() || navigation().outlineStack.back().level == 0;
        // The top level stays open until the end: its last item may still
        // get a following sibling, and the root is never written as an
        // item.
        const bool topLevel = !atRoot && navigation().outlineStack.back().level == 1;
        switch (request.kind) {
        case kOutlineLevel:
        case kOutlineLevelLocal:
        case kOutlineLevelRemote:
            keep(openOutlineLevel(request));
            ++levels;
            break;
        case kOutlineItem:
        case kOutlineItemLocal:
        case kOutlineItemRemote:
            // The first item of all opens the top level.
            if (atRoot) {
                keep(openOutlineLevel(request));
                ++levels;
            } else {
                keep(addOutlineItem(request));
            }
            break;
        case kOutlineClose:
            // Closes beyond the open levels are ignored.
            if (!atRoot && !topLevel) {
                keep(closeOutlineLevel());
                --levels;
            }
            break;
        default:
            break;
        }
    }
    // The queue is emptied even after an error, so the same requests are not replayed a second
    // time.
    navigation().outlineRequests.clear();
    // Writes the last item of each level still open, innermost first, because an outer item's
    // count is complete only once its children are written. It stops at the first error.
    while (levels > 0 && !status) {
        status = closeOutlineLevel();
        --levels;
    }
    return status;
}

namespace {

// Builds the stack node for a request; the caller fills in level, index and links, which depend on
// where the item is placed.
PdfOutlineItem makeItem(C_Pdf& doc, const PdfOutlineRequest& request)
{
    PdfOutlineItem item;
    // Reserved now, since the previous sibling and the parent refer to this number before the
    // item's own object is written.
    item.ownRef = doc.newObjectNumber();
    if (isRemoteKind(request.kind)) {
        item.file = request.file;
        item.newWindow = request.newWindow;
        item.fileAction = request.fileAction;
    }
    // A name needs no object of its own. An explicit destination gets a second number here, for
    // the separate array object that destRef points to.
    if ((isLocalKind(request.kind) || isRemoteKind(request.kind)) && !request.destName.isEmpty()) {
        item.destName = request.destName;
    } else if (request.hasDest) {
        item.hasDest = true;
        item.dest = request.dest;
        item.destRef = doc.newObjectNumber();
    }
    item.title = request.title;
    item.color = request.color;
    item.style = request.style;
    item.open = request.open;
    item.kind = request.kind;
    return item;
}

} // namespace

// Pushes the request as a child of the current top item. The first call also creates the root, at
// level 0 and index 0, so the first bookmark lands at level 1.
PL_ERROR C_Pdf::openOutlineLevel(const PdfOutlineRequest& request)
{
    if (navigation().outlineStack.empty()) {
        PdfOutlineItem root;
        root.ownRef = newObjectNumber();
        root.open = true;
        navigation().outlineStack.push_back(std::move(root));
    }
    PdfOutlineItem item = makeItem(*this, request);
    // This reference into the vector is good only until the push_back below, so everything needed
    // from the parent is read and set before it.
    PdfOutlineItem& parent = navigation().outlineStack.back();
    item.parentRef = parent.ownRef;
    item.parentIndex = parent.index;
    item.level = parent.level + 1;
    parent.firstRef = parent.lastRef = item.ownRef;
    // Only the root counts a child on arrival. Deeper parents are updated by writeOutlineItem when
    // the child is written.
    if (parent.level == 0)
        ++parent.count;
    // The size before the push is the slot the item will take, which its children later store as
    // parentIndex.
    item.index = static_cast<int32_t>(navigation().outlineStack.size());
    navigation().outlineStack.push_back(std::move(item));
    return PL_OK;
}

// Replaces the top item with a following sibling. It needs an item above the root on the stack;
// buildOutlines sends the first bookmark to openOutlineLevel for that reason.
PL_ERROR C_Pdf::addOutlineItem(const PdfOutlineRequest& request)
{
    PdfOutlineItem item = makeItem(*this, request);
    PdfOutlineItem& last = navigation().outlineStack.back();
    PdfOutlineItem& parent = navigation().outlineStack[static_cast<size_t>(last.parentIndex)];
    item.parentRef = last.parentRef;
    item.parentIndex = last.parentIndex;
    item.level = last.level;
    item.prevRef = last.ownRef;
    if (parent.level == 0)
        ++parent.count;
    // Each new sibling overwrites this, so the parent ends up with the last one added.
    parent.lastRef = item.ownRef;
    // Has to be set before the write on the next line, because the previous item goes out there
    // with its /Next entry and leaves the stack. Neither reference may be used after that.
    last.nextRef = item.ownRef;
    const PL_ERROR e = writeTopOutlineItem();
    // Taken after the pop, so the sibling gets the slot just freed: with root and A on the stack
    // the size is 1 once A is gone, and the new item has index 1 as A had.
    item.index = static_cast<int32_t>(navigation().outlineStack.size());
    navigation().outlineStack.push_back(std::move(item));
    return e;
}

// Writes the current item and makes its parent current again. The root is refused, so a surplus
// call changes nothing.
PL_ERROR C_Pdf::closeOutlineLevel()
{
    if (navigation().outlineStack.empty() || navigation().outlineStack.back().level == 0)
        return PL_OK;
    return writeTopOutlineItem();
}

// Writes the top item as an object and pops it. The object is ended and the item popped even when
// writing failed, which keeps the stack matched to the caller's level count; the first error is
// returned.
PL_ERROR C_Pdf::writeTopOutlineItem()
{
    PdfOutlineItem& item = navigation().outlineStack.back();
    PdfWriterState save;
    beginObject(kOutlineItemKind, item.ownRef, save);
    PL_ERROR e = writeOutlineItem(item);
    const PL_ERROR ended = endObject(save);
    // Comes after the writing, since writeOutlineItem works on the node in place and looks up its
    // parent on the same stack.
    navigation().outlineStack.pop_back();
    return e ? e : ended;
}

// Mode 0 leaves the entry out, so the reader decides; 1 writes false and any other value writes
// true.
PL_ERROR C_Pdf::writeNewWindow(int32_t mode)
{
    if (mode == 0)
        return PL_OK;
    PL_ERROR e = writeName("NewWindow");
    return e ? e : writeBool(mode != 1);
}

// Writes the whole /A entry, closing bracket included. The chained tests rely on PL_OK being zero:
// the first non-zero result ends the chain and is returned.
PL_ERROR C_Pdf::writeUriAction(const UnicodeString& uri)
{
    std::string bytes;
    uri.toUTF8String(bytes);
    PL_ERROR e;
    if ((e = writeRaw("/A << /S /URI /URI")) || (e = writeStringValue(bytes)))
        return e;
    return writeToken(">>", 'r');
}

PL_ERROR C_Pdf::writeLinkFileSpec(const UnicodeString& file)
{
    UnicodeString path(file);
    // PDF file specifications separate path parts with a slash, so docs\a.pdf is written as
    // docs/a.pdf. The change is made on a copy.
    path.findAndReplace(u"\\", u"/");
    std::string bytes;
    path.toUTF8String(bytes);
    PL_ERROR e;
    if ((e = writeRaw("<<\n/Type /Filespec \n")) || (e = writeName("F"))
        || (e = writeStringValue(bytes)))
        return e;
    return writeToken(">>", 'r');
}

// Writes key and a reference into the dictionary in progress, then the file specification as an
// object of its own under that number. The separate save record keeps the outer object's state for
// endObject.
PL_ERROR C_Pdf::writeFileSpecEntry(const char* key, const UnicodeString& file)
{
    const int32_t number = newObjectNumber();
    PL_ERROR e;
    if ((e = writeName(key)) || (e = writeObjectRef(number, 0)))
        return e;
    PdfWriterState save;
    beginObject(kFileSpecKind, number, save);
    e = writeLinkFileSpec(file);
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

// Handles the two actions that need only the file. done tells writeOutlineItem that /A has been
// written and must not be written again; it stays false for an empty file or a go-to action.
PL_ERROR C_Pdf::writeOutlineFileAction(PdfOutlineItem& item, bool& done)
{
    done = false;
    if (item.file.isEmpty())
        return PL_OK;
    PL_ERROR e;
    if (item.fileAction == kOutlineLaunch) {
        done = true;
        if ((e = writeRaw("/A << /S /Launch ")) || (e = writeFileSpecEntry("F", item.file))
            || (e = writeNewWindow(item.newWindow)))
            return e;
        return writeToken(">>", 'r');
    }
    if (item.fileAction == kOutlineUri) {
        done = true;
        return writeUriAction(item.file);
    }
    return PL_OK;
}

// Writes the dictionary of one node, the root included, and then adds the node to its parent's
// count. Links whose reference is 0 are left out, so a first item has no /Prev and a childless one
// no /First or /Last.
PL_ERROR C_Pdf::writeOutlineItem(PdfOutlineItem& item)
{
    PL_ERROR e;
    if ((e = writeToken("<<")))
        return e;
    if (item.level == 0 && (e = writeRaw("/Type /Outlines\n")))
        return e;
    // Negative for a closed item with children. The value is final here because the children were
    // written earlier.
    if (item.count != 0 && (e = writePrintf("/Count %i\n", static_cast<int>(item.count))))
        return e;
    if (item.firstRef && ((e = writeName("First")) || (e = writeObjectRef(item.firstRef, 0))))
        return e;
    if (item.lastRef && ((e = writeName("Last")) || (e = writeObjectRef(item.lastRef, 0))))
        return e;
    if (!item.title.isEmpty()) {
        if ((e = writeTextString(item.title, "Title", 's')))
            return e;
    } else if (item.level > 0) {
        // An encrypted document's empty string is cipher text too.
        if (encryptsStringsHere()
                ? ((e = writeName("Title")) || (e = writeStringValue({})) || (e = writeLineFeed()))
                : (e = writeRaw("/Title ()\n")))
            return e;
    }

    // Called after the reference to destRef is written. It begins the array object while the
    // item's object is still in progress, so it needs its own save record.
    auto writeDestObject = [&]() -> PL_ERROR {
        PdfWriterState save;
        beginObject(kDestArrayKind, item.destRef, save);
        const PL_ERROR written = writeDestArray(item.dest);
        const PL_ERROR ended = endObject(save);
        return written ? written : ended;
    };

    if (isLocalKind(item.kind) || isRemoteKind(item.kind)) {
        if (document.version >= 4) {
            // The title colour is an RGB array whatever kind was given.
            PF_ColorTD rgb = item.color;
            // Set on a copy, so that only the kind is replaced and the item keeps what was given.
            rgb.kind = kPdfColorRGB;
            if ((e = writeName("C")) || (e = writeColorArray(rgb)))
                return e;
            if (item.style != 0
                && ((e = writeName("F")) || (e = writeInt(item.style)) || (e = writeLineFeed())))
                return e;
        }
        bool done = false;
        if ((e = writeOutlineFileAction(item, done)))
            return e;
        // A local or remote item with neither name nor destination gets no action and stays a
        // plain title.
        if (!done && (!item.destName.isEmpty() || item.hasDest)) {
            if ((e = writeName("A")) || (e = writeToken("<<")) || (e = writeName("S")))
                return e;
            if (isLocalKind(item.kind)) {
                if ((e = writeName("GoTo")))
                    return e;
            } else if ((e = writeName("GoToR")) || (e = writeFileSpecEntry("F", item.file))
                || (e = writeNewWindow(item.newWindow))) {
                return e;
            }
            if ((e = writeName("D")))
                return e;
            // A named destination is written in place as a string; an explicit one as a reference
            // followed by its object.
            if (!item.destName.isEmpty())
                e = writeTextString(item.destName, nullptr, 's');
            else if (!(e = writeObjectRef(item.destRef, 0)))
                e = writeDestObject();
            if (e || (e = writeToken(">>", 'r')))
                return e;
        }
    } else if (item.hasDest) {
        if ((e = writeName("Dest")) || (e = writeObjectRef(item.destRef, 0))
            || (e = writeDestObject()))
            return e;
    }

    if (item.parentRef && ((e = writeName("Parent")) || (e = writeObjectRef(item.parentRef, 0))))
        return e;
    if (item.prevRef && ((e = writeName("Prev")) || (e = writeObjectRef(item.prevRef, 0))))
        return e;
    if (item.nextRef && ((e = writeName("Next")) || (e = writeObjectRef(item.nextRef, 0))))
        return e;
    if ((e = writeToken(">>", 'r')))
        return e;

    // What this item adds to its parent: itself and the items it shows.
    // An open parent counts them; a closed one counts them negatively (the
    // number shown when it is opened), as readers expect of an item with
    // children. The root counts every item shown, at any level; its own
    // children were counted as they were added.
    if (item.level > 0) {
        PdfOutlineItem& parent = navigation().outlineStack[static_cast<size_t>(item.parentIndex)];
        // Say a level 1 item has two childless children. If it is open, each adds 1, it writes
        // /Count 2, and the root gains 2 more. If it is closed, its count is -2, shown is 0, and
        // the root counts only the item itself.
        const int32_t shown = item.count > 0 ? item.count : 0;
        if (parent.level == 0)
            parent.count += shown;
        else if (parent.open)
            parent.count += shown + 1;
        else
            parent.count -= shown + 1;
    }
    return PL_OK;
}
