// Pages: opening a page with its content stream, writing it when it
// closes, the page dictionary, and what pages leave for document close
// (deferred /Annots arrays, bead arrays and article beads).

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfCaptureSuspension.h"
#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfImages.h"
#include "PdfNavigation.h"
#include "PdfTolerance.h"

namespace {

constexpr int32_t kContentKind = 13; // written directly
constexpr int32_t kPageKind = 1900; // written directly
constexpr int32_t kBeadKind = 1901;
constexpr int32_t kBeadArrayKind = 1902;
constexpr int32_t kAnnotArrayKind = 1205;
constexpr int32_t kThreadsKind = 1506;
constexpr int32_t kThreadKind = 1507;
constexpr int32_t kThreadInfoKind = 1503;

// An array object of references: "[", prepared reference texts as they
// are, the references, "]".
PL_ERROR writeRefArrayObject(C_Pdf& doc, int32_t kind, int32_t number,
    const std::vector<std::string>* texts, const std::vector<PdfObjRef>& refs)
{
    PdfWriterState save;
    doc.beginObject(kind, number, save);
    PL_ERROR e = doc.writeToken("[", 'c');
    if (texts) {
        for (const std::string& text : *texts) {
            if (e || (e = doc.writeRaw(text)))
                break;
        }
    }
    for (const PdfObjRef& ref : refs) {
        if (e || (e = doc.writeObjectRef(ref.number, ref.generation)))
            break;
    }
    if (!e)
        e = doc.writeToken("]", 'r');
    // Runs after a failure too, so that the beginObject above is matched; its own error is
    // returned when nothing failed before it.
    const PL_ERROR ended = doc.endObject(save);
    return e ? e : ended;
}

} // namespace

// Steps from the current node of the page tree up to its parent. The parent is moved out of the
// node before that node is let go, and a root without a parent stays current, so an extra call
// changes nothing.
void C_Pdf::popPagesNode()
{
    if (pagesNode && pagesNode->parent)
        pagesNode = std::move(pagesNode->parent);
}

// Starts a page: a fresh record, its place among the content streams, its object number and tree
// counts, then its stream. closePage removes the context and text run entries made here and moves
// pageIndex on only when it succeeds.
PL_ERROR C_Pdf::createPage()
{
    if (pagesNode)
        setPageBleedEntry(pagesNode->boxes[PdfPageBoxes::kBleedBox]);
    page = PdfPageRecord {};
    pageOpen = true;
    ensureGraphicsState(page.content);
    fonts().textRuns.emplace_back();
    // A form or pattern being drawn stays the current stream until it
    // ends; the page's stream comes after it.
    if (xobjects().openForms.empty() && colors().openPatterns.empty())
        pushContentContext(&page.content);
    else
        contextStack.insert(contextStack.begin(), &page.content);
    page.objectNumber = objectNumberFor(pageIndex);
    if (pagesNode) {
        page.parentRef = pagesNode->ref;
        // Each node up to the root counts the page, since a PDF page tree node gives the number of
        // all pages below it. A page opened in a node directly under the root adds 1 to both.
        for (PdfPagesNode* node = pagesNode.get(); node; node = node->parent.get())
            ++node->kidCount;
    }
    if (document.tagged)
        startPageStructure();
    if (PL_ERROR e = startPageContent())
        return e;
    // startPageContent leaves the content stream's object number in the writer. It is kept because
    // endPageContent and closePage find the stream's bytes among the pending objects by this
    // number.
    page.contentsNumber = fileStructure().writer.objectNumber;
    return PL_OK;
}

void C_Pdf::releasePageResources()
{
    // The entries are freed, not only emptied: a page's annotations cost
    // nothing once it is closed.
    std::vector<PdfAnnotEntry>().swap(page.annotations);
    page.extraAnnotRefs.clear();
    annotations().annotIndex = -1;
    page.contents.clear();
    page.content = PdfContentContext {};
}

PL_ERROR C_Pdf::endPageContent()
{
    PL_ERROR e;
    if ((e = flushPendingText(true)))
        return e;
    if (page.content.state == kPdfContentText && (e = writeToken("ET", 'r')))
        return e;
    if (page.content.state == kPdfContentImage && (e = writeToken("EI", 'r')))
        return e;
    page.content.state = kPdfContentPage;
    // The stream is listed only when bytes were collected for it. For a blank page page.contents
    // stays empty, closePage writes no stream object and writePageDict leaves out /Contents, which
    // PDF permits.
    for (const PdfPendingObject& pending : fileStructure().pendingObjects) {
        if (pending.number == page.contentsNumber && !pending.text.empty()) {
            page.contents.push_back(page.contentsNumber);
            break;
        }
    }
    return PL_OK;
}

// Writes a finished page in the order its parts depend on each other: content stream, annotations,
// then the dictionary that refers to both. A step runs only if those before it succeeded, but
// release runs on every way out, so pageOpen is false afterwards whatever is returned.
PL_ERROR C_Pdf::closePage(bool deferAnnots, bool beadArray, bool discard)
{
    // A form or pattern still being drawn keeps its stream; the page's
    // bytes go to the page.
    const PdfCaptureSuspension suspended(*this);
    // Whatever happens, the page's content, resources and records go: a
    // closed page keeps only its cross-reference entry, its kid reference
    // and its BleedBox entry.
    auto release = [this] {
        // The context stack holds a plain pointer to page.content, so the entry goes before the
        // content is reset; left there, it would make the closed page look like an open stream.
        removeContentContext(&page.content);
        releasePageResources();
        if (!fonts().textRuns.empty())
            fonts().textRuns.pop_back();
        fileStructure().pendingObjects.clear();
        fileStructure().writer = PdfWriterState {};
        pageOpen = false;
    };
    if (!pagesNode) {
        release();
        return raise(PL_ERR_EMPTY_POINTER);
    }
    // The node the page was created in; the current one when that node
    // was closed while the page was open.
    PdfPagesNode* parent = pagesNode.get();
    for (PdfPagesNode* node = pagesNode.get(); node; node = node->parent.get()) {
        if (node->ref == page.parentRef) {
            parent = node;
            break;
        }
    }
    // Takes back the counts createPage added. The page is not yet among any node's kids, and
    // pageIndex is not advanced, so the next page takes over the same index.
    if (discard) {
        for (PdfPagesNode* node = parent; node; node = node->parent.get())
            --node->kidCount;
        release();
        return PL_OK;
    }

    PL_ERROR e = document.tagged ? endPageStructure() : PL_OK;
    if (!e)
        e = endPageContent();
    std::string content;
    for (PdfPendingObject& pending : fileStructure().pendingObjects) {
        if (pending.number == page.contentsNumber)
            content.swap(pending.text);
    }
    fileStructure().pendingObjects.clear();
    if (!e && !content.empty()) {
        PdfWriterState save;
        beginObject(kContentKind, page.contentsNumber, save);
        e = writeContentStream(content);
        const PL_ERROR ended = endObject(save);
        if (!e)
            e = ended;
    }
    // Swapping with a temporary gives the memory back now, while the annotations and the
    // dictionary are still to be written; clear() would normally keep the capacity.
    std::string().swap(content);
    // The annotations go first, since writePageDict lists the references held in these entries.
    if (!e && !page.annotations.empty())
        e = writePageAnnots(page.annotations, pageIndex + 1);
    if (!e) {
        parent->kids.push_back(PdfObjRef {page.objectNumber, 0});
        closePageFlag1 = deferAnnots;
        closePageFlag2 = beadArray;
        PdfWriterState save;
        beginObject(kPageKind, page.objectNumber, save);
        e = writePageDict(deferAnnots, beadArray);
        const PL_ERROR ended = endObject(save);
        if (!e)
            e = ended;
    }
    if (!e)
        e = flushObjectStreams(false);
    // Destinations given later in top-down coordinates measure from the
    // top of this page.
    if (!e) {
        navigation().pageHeights.resize(static_cast<size_t>(pageIndex) + 1, 0);
        navigation().pageHeights[static_cast<size_t>(pageIndex)] = pageSize().second;
    }
    release();
    if (!e)
        ++pageIndex;
    return e;
}

// Runs inside the page object that closePage has opened, once the page is finished, because the
// resources, content numbers and annotation references are gathered while it is drawn. Values
// equal to PDF's defaults, such as no rotation or a user unit of 1, are left out.
PL_ERROR C_Pdf::writePageDict(bool deferAnnots, bool beadArray)
{
    PL_ERROR e;
    if ((e = writePrintf("<</Type /Page\n")))
        return e;
    if (page.rotation != 0 && ((e = writeName("Rotate")) || (e = writeInt(page.rotation))))
        return e;
    if (!PdfNearlyEqual(page.userUnit, 1, precision)
        && ((e = writeName("UserUnit")) || (e = writeReal(page.userUnit))))
        return e;
    if (page.presentationSet && !PdfPresentationIsEmpty(page.presentation)) {
        const PdfPresentation& p = page.presentation;
        if (!PdfNearlyEqual(p.duration, 0, p.precision1)
            && ((e = writeName("Dur")) || (e = writeReal(p.duration))))
            return e;
        if (!PdfTransitionIsEmpty(p) && ((e = writeName("Trans")) || (e = writeTransition(p))))
            return e;
    }
    if ((e = writeName("Parent"))
        || (e = writeObjectRef(page.parentRef.number, page.parentRef.generation))
        || (e = writeName("Resources")) || (e = writeResourceDict(page.content.resources))
        || (e = writePageBoxes(page.boxes)))
        return e;
    if (!page.contents.empty()) {
        if ((e = writePrintf("/Contents[")))
            return e;
        for (int32_t number : page.contents) {
            if ((e = writeObjectRef(number, 0)))
                return e;
        }
        if ((e = writePrintf("]\n")))
            return e;
    }

    // preparedAnnotRefs and deferredAnnots are keyed by page numbers from 1, while beadArrays and
    // bead.pageIndex count from 0: the first page is 1 in the former and 0 in the latter.
    const int32_t pageNumber = pageIndex + 1;
    const auto prepared = annotations().preparedAnnotRefs.find(pageNumber);
    const bool hasPrepared = prepared != annotations().preparedAnnotRefs.end() && !prepared->second.empty();
    // The page's own annotations first (a named-link target lists none).
    std::vector<PdfObjRef> annotRefs;
    for (const PdfAnnotEntry& entry : page.annotations)
        annotRefs.insert(annotRefs.end(), entry.refs.begin(), entry.refs.end());
    // The widgets of the form fields placed on the page; the fields are
    // written at document close.
    if (const auto widgets = annotations().formFields.pageWidgets.find(page.objectNumber); widgets != annotations().formFields.pageWidgets.end()) {
        annotRefs.insert(annotRefs.end(), widgets->second.begin(), widgets->second.end());
        annotations().formFields.pageWidgets.erase(widgets);
    }
    if (deferAnnots) {
        // The dictionary names an array object that does not exist yet: its number is reserved
        // here and writeDeferredAnnotArrays writes it. Prepared references stay out of
        // deferred.refs because they are looked up again then, so texts added after this page
        // closed still appear.
        PdfDeferredAnnots& deferred = annotations().deferredAnnots[pageNumber];
        deferred.arrayNumber = newObjectNumber();
        deferred.refs = std::move(annotRefs);
        deferred.refs.insert(deferred.refs.end(), page.extraAnnotRefs.begin(), page.extraAnnotRefs.end());
        if ((e = writeName("Annots")) || (e = writeObjectRef(deferred.arrayNumber, 0)))
            return e;
    } else if (hasPrepared || !annotRefs.empty() || !page.extraAnnotRefs.empty()) {
        if ((e = writePrintf("/Annots [")))
            return e;
        for (const PdfObjRef& ref : annotRefs) {
            if ((e = writeObjectRef(ref.number, ref.generation)))
                return e;
        }
        if (hasPrepared) {
            for (const std::string& text : prepared->second) {
                if ((e = writeRaw(text)))
                    return e;
            }
        }
        for (const PdfObjRef& ref : page.extraAnnotRefs) {
            if ((e = writeObjectRef(ref.number, ref.generation)))
                return e;
        }
        if ((e = writePrintf("]\n")))
            return e;
    }

    // A caller can force the bead array with beadArray, for beads added after the page closes;
    // otherwise one bead on this page in any thread is enough.
    bool beadHere = beadArray;
    for (const PdfThreadRec& thread : document.threads) {
        for (const PdfBead& bead : thread.beads)
            beadHere = beadHere || bead.pageIndex == pageIndex;
    }
    if (beadHere) {
        const int32_t number = newObjectNumber();
        beadArrays[pageIndex] = PdfBeadArray {number, {}};
        if ((e = writeName("B")) || (e = writeObjectRef(number, 0)))
            return e;
    }
    // A negative structParents leaves both entries out. /Tabs /S makes the tab order follow the
    // document structure.
    if (document.tagged && page.structParents >= 0
        && ((e = writeRaw("/Tabs /S\n")) || (e = writeName("StructParents")) || (e = writeInt(page.structParents))))
        return e;
    return writeToken(">>", 'r');
}

PL_ERROR C_Pdf::writeDeferredAnnotArrays()
{
    for (const auto& [pageNumber, deferred] : annotations().deferredAnnots) {
        const auto prepared = annotations().preparedAnnotRefs.find(pageNumber);
        if (PL_ERROR e = writeRefArrayObject(*this, kAnnotArrayKind, deferred.arrayNumber,
                prepared != annotations().preparedAnnotRefs.end() ? &prepared->second : nullptr, deferred.refs))
            return e;
    }
    return PL_OK;
}

// Works in passes because beads refer to each other: the numbers of a thread, its links, its
// objects, and last the arrays of the pages. It has to come before writeThreadsArray, which reads
// the first bead's number.
PL_ERROR C_Pdf::writeArticleBeads()
{
    for (PdfThreadRec& thread : document.threads) {
        for (PdfBead& bead : thread.beads)
            bead.number = newObjectNumber();
        const size_t n = thread.beads.size();
        for (size_t i = 0; i < n; ++i) {
            // The beads form a ring. With n = 3, bead 0 gets previous (0 + 3 - 1) % 3 = 2 and bead
            // 2 gets next (2 + 1) % 3 = 0; a single bead points to itself. Adding n before
            // subtracting 1 keeps the unsigned index from wrapping below zero.
            thread.beads[i].previous = thread.beads[(i + n - 1) % n].number;
            thread.beads[i].next = thread.beads[(i + 1) % n].number;
        }
        // writeThreadsArray makes the same test, so the number given here is the one under which
        // the thread is written. A thread without beads gets its number there.
        if (thread.ref.number == 0 && n > 0)
            thread.ref = PdfObjRef {newObjectNumber(), 0};
        for (size_t i = 0; i < n; ++i) {
            const PdfBead& bead = thread.beads[i];
            PdfWriterState save;
            beginObject(kBeadKind, bead.number, save);
            PL_ERROR e;
            if ((e = writeToken("<<", 'r')) || (e = writeName("Type")) || (e = writeName("Bead")))
                return e;
            if (i == 0 && ((e = writeName("T")) || (e = writeObjectRef(thread.ref.number, 0))))
                return e;
            const PF_RectangleTD& r = bead.rect;
            if ((e = writeName("N")) || (e = writeObjectRef(bead.next, 0)) || (e = writeName("V"))
                || (e = writeObjectRef(bead.previous, 0)) || (e = writeName("P"))
                || (e = writeObjectRef(objectNumberFor(bead.pageIndex), 0)) || (e = writeName("R"))
                || (e = writeToken("[", 'c')) || (e = writeReal(r.x1)) || (e = writeReal(r.y1))
                || (e = writeReal(r.x2)) || (e = writeReal(r.y2)) || (e = writeToken("]", 'r'))
                || (e = writeToken(">>", 'r')) || (e = endObject(save)))
                return e;
            // A page that reserved no array has no /B entry, so its bead is reached through the
            // thread alone.
            if (auto array = beadArrays.find(bead.pageIndex); array != beadArrays.end())
                array->second.beads.push_back(PdfObjRef {bead.number, 0});
        }
    }
    for (const auto& [index, array] : beadArrays) {
        if (PL_ERROR e
            = writeRefArrayObject(*this, kBeadArrayKind, array.number, nullptr, array.beads))
            return e;
    }
    return PL_OK;
}

// Adds /Threads to the dictionary being written, then writes the array with each thread and its
// information dictionary nested inside. Each level keeps its own saved writer state, and an inner
// object ends before the outer one goes on.
PL_ERROR C_Pdf::writeThreadsArray()
{
    const int32_t arrayNumber = newObjectNumber();
    PL_ERROR e;
    if ((e = writeName("Threads")) || (e = writeObjectRef(arrayNumber, 0)))
        return e;
    PdfWriterState arraySave;
    beginObject(kThreadsKind, arrayNumber, arraySave);
    if ((e = writeToken("[", 'r')))
        return e;
    for (PdfThreadRec& thread : document.threads) {
        if (thread.ref.number == 0)
            thread.ref = PdfObjRef {newObjectNumber(), 0};
        if ((e = writeObjectRef(thread.ref.number, 0)))
            return e;
        PdfWriterState save;
        beginObject(kThreadKind, thread.ref.number, save);
        const int32_t infoNumber = newObjectNumber();
        if ((e = writeToken("<<", 'r')) || (e = writeName("Type")) || (e = writeName("Thread"))
            || (e = writeName("I")) || (e = writeObjectRef(infoNumber, 0)))
            return e;
        PdfWriterState infoSave;
        beginObject(kThreadInfoKind, infoNumber, infoSave);
        if ((e = writeInfoDict(thread.info)) || (e = endObject(infoSave)))
            return e;
        // Valid only after writeArticleBeads has numbered the beads. A thread without beads gets
        // no /F.
        if (!thread.beads.empty()
            && ((e = writeName("F")) || (e = writeObjectRef(thread.beads.front().number, 0))))
            return e;
        if ((e = writeToken(">>", 'r')) || (e = endObject(save)))
            return e;
    }
    if ((e = writeSeparator()) || (e = writeRaw("]\n")))
        return e;
    return endObject(arraySave);
}
