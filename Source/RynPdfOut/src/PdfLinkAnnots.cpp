// Link annotations: the targets the link setters give a Link entry, the
// link dictionaries, and named links, whose sources and targets meet by
// name in any order.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfNavigation.h"

#include <RynPdfOut/PdfInteractiveLib.h>

namespace {

constexpr PL_ERROR kInvalidAnnotParameter = 3314;
constexpr PL_ERROR kAnnotOutOfOrder = 3331;
// beginObject derives the object-stream group from these kinds as (kind - 1000) / 100. All values
// from 1200 to 1207 give 2, for example (1207 - 1000) / 100 = 2, so with object streams enabled
// link objects are collected in group 2 instead of being written directly. A kind of 1300 or more
// would land in another group.
constexpr int32_t kLinkPlainKind = 1200;
constexpr int32_t kLinkLaunchKind = 1201;
constexpr int32_t kLinkUriKind = 1202;
constexpr int32_t kLinkRemoteKind = 1203;
constexpr int32_t kLinkActionKind = 1204;
constexpr int32_t kNamedLinkKind = 1206;
constexpr int32_t kLinkFileSpecKind = 1207;

PL_ERROR missingLinkText(C_Pdf* doc)
{
    return doc->raiseParameter(kInvalidAnnotParameter, u"LinkStr");
}

// The current entry, which must be a Link.
PL_ERROR linkEntry(C_Pdf* doc, PdfLinkRec*& link)
{
    PdfAnnotEntry* entry = nullptr;
    if (PL_ERROR e = doc->currentAnnotEntry(entry))
        return e;
    if (entry->type != 0)
        return doc->raise(kAnnotOutOfOrder);
    // The pointer leads into the entry itself, so setters change the entry directly, and whatever
    // they wrote before a later error stays there.
    link = &entry->link;
    return PL_OK;
}

UnicodeString fromUtf8(const unsigned char* bytes)
{
    return UnicodeString::fromUTF8(reinterpret_cast<const char*>(bytes));
}

int32_t objectKindOf(int32_t kind)
{
    // The three remote kinds share one object kind, and the local kinds fall through to the plain
    // one.
    switch (kind) {
    case kPdfLinkLaunch:
        return kLinkLaunchKind;
    case kPdfLinkUri:
        return kLinkUriKind;
    case kPdfLinkRemotePlain:
    case kPdfLinkRemoteName:
    case kPdfLinkRemoteDest:
        return kLinkRemoteKind;
    case kPdfLinkAction:
        return kLinkActionKind;
    default:
        return kLinkPlainKind;
    }
}

// A file specification object under number.
PL_ERROR writeFileSpecObject(C_Pdf& doc, int32_t number, const UnicodeString& file)
{
    PdfWriterState save;
    doc.beginObject(kLinkFileSpecKind, number, save);
    const PL_ERROR e = doc.writeLinkFileSpec(file);
    // endObject runs even when the write failed, because it restores the writer state and flags
    // saved by beginObject. The first error is the one reported.
    const PL_ERROR ended = doc.endObject(save);
    return e ? e : ended;
}

} // namespace

PL_ERROR C_Pdf::writeLinkAnnot(PdfAnnotEntry& entry, int32_t pageNumber)
{
    PdfLinkRec& link = entry.link;
    // This range check relies on kPdfLinkNamed being the lowest kind and kPdfLinkAction the
    // highest; a new kind has to lie between them.
    if (link.kind < kPdfLinkNamed || link.kind > kPdfLinkAction)
        return raiseParameter(kInvalidAnnotParameter, u"LinkType");
    // Named links leave before anything is begun, because they choose their own object numbers and
    // may write no object, one object or several.
    if (link.kind == kPdfLinkNamed)
        return writeNamedLink(entry, pageNumber);
    entry.refs.push_back(PdfObjRef {entry.objectNumber, 0});
    // Zero means that no file specification object is needed.
    int32_t fileSpec = 0;
    PdfWriterState save;
    beginObject(objectKindOf(link.kind), entry.objectNumber, save);
    PL_ERROR e = writeAnnotHead(entry);
    switch (link.kind) {
    case kPdfLinkLocalName:
        // Pattern of all the cases: a write happens only while e is still zero, so the first
        // failure stops the rest and is kept. The /A dictionary opened here is left open and is
        // closed after the switch.
        if (!e && !(e = writeRaw("/A << /S /GoTo ")))
            e = writeTextString(link.localName, "D", 's');
        break;
    case kPdfLinkLocalDest:
        if (!e && !(e = writeRaw("/A << /S /GoTo /D")))
            e = writeDestArray(link.localDest);
        break;
    case kPdfLinkRemoteName:
    case kPdfLinkRemoteDest:
        if (!e && !(e = writeRaw("/A << /S /GoToR ")))
            e = writeNewWindow(link.remoteNewWindow);
        if (!e) {
            // The number is taken now so that /F can refer to it; the object itself is written
            // once the annotation has ended.
            fileSpec = newObjectNumber();
            if (!(e = writeName("F")))
                e = writeObjectRef(fileSpec, 0);
        }
        if (!e && link.kind == kPdfLinkRemoteName)
            e = writeTextString(link.remoteName, "D", 's');
        if (!e && link.kind == kPdfLinkRemoteDest && !(e = writeName("D")))
            e = writeDestArray(link.remoteDest);
        break;
    case kPdfLinkLaunch:
        if (!e)
            e = writeRaw("/A << /S /Launch\n");
        // Only the two values the interface names say anything.
        if (!e && (link.textNewWindow == 1 || link.textNewWindow == 2))
            e = writeNewWindow(link.textNewWindow);
        if (!e) {
            fileSpec = newObjectNumber();
            if (!(e = writeName("F")))
                e = writeObjectRef(fileSpec, 0);
        }
        break;
    case kPdfLinkUri:
        // The URI kind is absent from hasAction below, so no closing token for an action
        // dictionary is added for it.
        if (!e)
            e = writeUriAction(link.text);
        break;
    case kPdfLinkAction: {
        PdfObjRef ref;
        // The action is an object of its own, so /A holds just a reference and there is no inner
        // dictionary to close.
        if (!e && !(e = getActionReference(link.action, ref)) && !(e = writeName("A")))
            e = writeObjectRef(ref.number, ref.generation);
        break;
    }
    default:
        break;
    }
    // These are the kinds whose case left an /A dictionary open. The list has to match the switch,
    // otherwise the number of closing brackets no longer matches the opening ones.
    const bool hasAction = link.kind == kPdfLinkLocalName || link.kind == kPdfLinkLocalDest
        || link.kind == kPdfLinkRemoteName || link.kind == kPdfLinkRemoteDest
        || link.kind == kPdfLinkLaunch;
    if (!e && hasAction)
        e = writeToken(">>", 'r');
    if (!e)
        e = writeToken(">>", 'r');
    // Called on failure too, so that the writer returns to the state from before beginObject.
    const PL_ERROR ended = endObject(save);
    if (e || ended)
        return e ? e : ended;
    // Launch links keep their file name in text, the field they share with URI links, while remote
    // links keep it in remoteFile.
    if (fileSpec != 0)
        return writeFileSpecObject(*this, fileSpec,
            link.kind == kPdfLinkLaunch ? link.text : link.remoteFile);
    return PL_OK;
}

PL_ERROR C_Pdf::writeNamedLinkAnnot(
    int32_t number, const PdfWidgetRec& common, const PdfLinkTarget& target)
{
    // A temporary entry carries only the source's common data, so the annotation gets the place of
    // the link source and takes just the destination or action from the target.
    PdfAnnotEntry link;
    link.common = common;
    PdfWriterState save;
    beginObject(kNamedLinkKind, number, save);
    PL_ERROR e = writeAnnotHead(link);
    // Form 2 is a target made from an action handle; every other form is written as a GoTo to
    // target.dest.
    if (!e && target.form == 2) {
        PdfObjRef ref;
        if (!(e = getActionReference(target.action, ref)) && !(e = writeName("A")))
            e = writeObjectRef(ref.number, ref.generation);
    } else if (!e && !(e = writeRaw("/A << /S /GoTo /D")) && !(e = writeDestArray(target.dest))) {
        e = writeToken(">>", 'r');
    }
    if (!e)
        e = writeToken(">>", 'r');
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

PL_ERROR C_Pdf::writeNamedLink(PdfAnnotEntry& entry, int32_t pageNumber)
{
    PdfLinkRec& link = entry.link;
    if (link.role == kPdfLinkSource) {
        if (link.sourceName.isEmpty())
            return raiseParameter(kInvalidAnnotParameter, u"LinkStr");
        // The number is reserved and listed in the entry's refs at once, even though the object
        // may be written much later. For example, source "a" on page 3 gets number 41 and waits as
        // {3, 41, "a"}; when target "a" is defined, object 41 is written with the source's
        // rectangle.
        const int32_t number = newObjectNumber();
        entry.refs.push_back(PdfObjRef {number, 0});
        // The first target with the name wins, so a later definition of the same name does not
        // affect sources that come after it.
        for (const PdfLinkTarget& target : navigation().linkTargets) {
            if (target.name == link.sourceName)
                return writeNamedLinkAnnot(number, entry.common, target);
        }
        navigation().pendingLinks.push_back(PdfPendingLink {pageNumber, number, link.sourceName, entry.common, false});
        return PL_OK;
    }
    // A target definition: the sources waiting for its name are written now
    // with their own rectangles; it lists nothing in the page's /Annots.
    if (link.target.name.isEmpty())
        return raiseParameter(kInvalidAnnotParameter, u"LinkStr");
    for (PdfPendingLink& source : navigation().pendingLinks) {
        if (source.resolved || source.name != link.target.name)
            continue;
        // Marked before writing, so a source whose write failed is not written a second time by
        // resolvePendingLinks.
        source.resolved = true;
        if (PL_ERROR e = writeNamedLinkAnnot(source.objectNumber, source.common, link.target))
            return e;
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate the
    // iteration.
    std::erase_if(navigation().pendingLinks, [](const PdfPendingLink& source) { return source.resolved; });
    // The target is kept for sources that appear later; those are written directly from this list.
    navigation().linkTargets.push_back(link.target);
    return PL_OK;
}

PL_ERROR C_Pdf::resolvePendingLinks()
{
    // A source whose name was never defined goes to the top of its own page.
    for (PdfPendingLink& source : navigation().pendingLinks) {
        if (source.resolved)
            continue;
        source.resolved = true;
        PdfLinkTarget target;
        target.dest.precision = precision;
        target.dest.type = kPdfDestXYZ;
        // With all three numbers unset, the destination names no position or zoom of its own.
        target.dest.numbers[0] = target.dest.numbers[1] = target.dest.numbers[2] = kPdfDestUnset;
        target.dest.pageIndex = source.page;
        // Page objects are keyed one below the page number, so page 1 uses key 0. objectNumberFor
        // returns the number already given to that key or reserves one.
        target.dest.pageObject = objectNumberFor(source.page - 1);
        if (PL_ERROR e = writeNamedLinkAnnot(source.objectNumber, source.common, target))
            return e;
    }
    navigation().pendingLinks.clear();
    return PL_OK;
}

PL_ERROR pl_Annot_SetLinkSrc(C_Pdf* doc, const char16_t* source)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!source)
            return missingLinkText(doc);
        PdfLinkRec* link = nullptr;
        if (PL_ERROR e = linkEntry(doc, link))
            return e;
        // Only null is refused here. An empty name is accepted and turned down later by
        // writeNamedLink.
        link->kind = kPdfLinkNamed;
        link->role = kPdfLinkSource;
        link->sourceName = UnicodeString(source);
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetLinkOther(C_Pdf* doc, const char16_t* target, PL_LinkTypeE type, PL_NewWindowE newWindow)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!target || !*target)
            return missingLinkText(doc);
        PdfLinkRec* link = nullptr;
        if (PL_ERROR e = linkEntry(doc, link))
            return e;
        // Every type other than PL_Link_Launch is treated as a URI. The same text is then either
        // the file to launch or the address.
        link->kind = type == PL_Link_Launch ? kPdfLinkLaunch : kPdfLinkUri;
        link->text = UnicodeString(target);
        link->textNewWindow = newWindow;
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetRemoteLink(C_Pdf* doc, const char16_t* file, const unsigned char* destName,
    PL_DestTD* dest, PL_NewWindowE newWindow)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfLinkRec* link = nullptr;
        if (PL_ERROR e = linkEntry(doc, link))
            return e;
        link->remoteFile = file ? UnicodeString(file) : UnicodeString();
        link->remoteNewWindow = newWindow;
        // The order decides which argument counts: without a file the link stays plain whatever
        // else was given, and a destination name takes precedence over dest. A plain link is
        // written with no action.
        if (link->remoteFile.isEmpty()) {
            link->kind = kPdfLinkRemotePlain;
        } else if (destName && *destName) {
            link->remoteName = fromUtf8(destName);
            link->kind = kPdfLinkRemoteName;
        } else if (dest) {
            doc->convertDest(link->remoteDest, *dest, true);
            link->kind = kPdfLinkRemoteDest;
        } else {
            link->kind = kPdfLinkRemotePlain;
        }
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetLocalLink(C_Pdf* doc, const unsigned char* destName, PL_DestTD* dest)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfLinkRec* link = nullptr;
        if (PL_ERROR e = linkEntry(doc, link))
            return e;
        // A non-empty name takes precedence over dest; with neither, the link is plain and gets no
        // action.
        if (destName && *destName) {
            link->localName = fromUtf8(destName);
            link->kind = kPdfLinkLocalName;
        } else if (dest) {
            doc->convertDest(link->localDest, *dest, false);
            link->kind = kPdfLinkLocalDest;
        } else {
            link->kind = kPdfLinkLocalPlain;
        }
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetLinkDest(C_Pdf* doc, PL_AtLinkDestTD* record)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfLinkRec* link = nullptr;
        if (PL_ERROR e = linkEntry(doc, link))
            return e;
        // An empty name leaves a target the page close refuses too.
        link->kind = kPdfLinkNamed;
        link->role = kPdfLinkTargetDefinition;
        if (!record || !record->title || !*record->title)
            return missingLinkText(doc);
        doc->convertDest(link->target.dest, record->dest, false);
        link->target.name = UnicodeString(record->title);
        // Any form but 2 makes writeNamedLinkAnnot use the destination, so this also undoes an
        // action set on the entry earlier.
        link->target.form = 0;
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetLinkDestByActHandle(C_Pdf* doc, const PL_AtLinkDestActionTD& record)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        // The title is checked before the entry is touched, so a missing title leaves the entry
        // unchanged.
        if (!record.title || !*record.title)
            return missingLinkText(doc);
        PdfLinkRec* link = nullptr;
        if (PL_ERROR e = linkEntry(doc, link))
            return e;
        link->kind = kPdfLinkNamed;
        link->role = kPdfLinkTargetDefinition;
        if (PL_ERROR e = doc->useAction(record.action))
            return e;
        link->target.action = record.action;
        // Form 2 tells writeNamedLinkAnnot to refer to the action and ignore target.dest.
        link->target.form = 2;
        link->target.name = UnicodeString(record.title);
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetLinkByActHandle(C_Pdf* doc, const unsigned int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (PL_ERROR e = doc->useAction(handle))
            return e;
        PdfLinkRec* link = nullptr;
        if (PL_ERROR e = linkEntry(doc, link))
            return e;
        link->kind = kPdfLinkAction;
        link->action = handle;
        return PL_OK;
    });
}
