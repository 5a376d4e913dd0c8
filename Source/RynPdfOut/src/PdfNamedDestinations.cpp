// Destinations as the writer keeps them, named destinations with their name
// tree, and the open action of the catalog.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfNavigation.h"
#include "PdfTextEncoding.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfNavigationLib.h>

#include <algorithm>

namespace {

constexpr int32_t kDestArrayKind = 10;
constexpr int32_t kNamedDestKind = 1400;
constexpr int32_t kDestsLeafKind = 1401;
constexpr int32_t kNamesDictKind = 1501;
constexpr int32_t kDestsTreeKind = 1505;
// Names per leaf of the destination tree.
constexpr size_t kNamesPerLeaf = 64;

// A name of the tree as a text string; the empty name too, which the text
// writer would leave out.
PL_ERROR writeTreeName(C_Pdf& doc, const UnicodeString& name)
{
    // Where strings are encrypted, the empty one must go through the string writer too; a bare
    // "()" would stand there unencrypted.
    if (name.isEmpty())
        return doc.encryptsStringsHere() ? doc.writeStringValue({}) : doc.writeToken("()");
    return doc.writeTextString(name, nullptr, 's');
}

} // namespace

float C_Pdf::destinationY(int32_t page, float y) const
{
    // An unset coordinate must keep its marker value, or it would be taken for a real position
    // after the subtraction.
    if (!(flags & kPdfFlagTopDown) || y == kPdfDestUnset)
        return y;
    // For page 0 the cast wraps to a huge index, but the page >= 1 test below keeps it from being
    // used.
    const size_t index = static_cast<size_t>(page - 1);
    // Each page is flipped by its own height: with 842 recorded, y = 100 becomes 742.
    if (page >= 1 && index < navigation().pageHeights.size())
        return navigation().pageHeights[index] - y;
    // Pages with no recorded height use the current page size.
    return pageSize().second - y;
}

// Turns the caller's destination into the form the writer keeps. A remote one stays a page number,
// as the page lies in another file; a local one is also tied to the page's object number. Pages
// count from 1 here.
void C_Pdf::convertDest(PF_DestTD& target, const PL_DestTD& source, bool remote)
{
    target = PF_DestTD {};
    target.precision = precision;
    target.type = source.type;
    std::copy(std::begin(source.numbers), std::end(source.numbers), target.numbers);
    target.pageIndex = source.page;
    target.byIndex = remote;
    if (remote) {
        target.pageIndex = std::max(target.pageIndex, 1);
    } else {
        // Page 0 means the current page: the open one if there is one, else the page last set for
        // annotations, else page 1. With a page open and pageIndex at 4, the result is 5.
        if (target.pageIndex == 0)
            target.pageIndex = pageOpen ? pageIndex + 1 : annotations().annotPage > 0 ? annotations().annotPage : 1;
        target.pageIndex = std::max(target.pageIndex, 1);
        // objectNumberFor counts pages from 0, hence the subtraction.
        target.pageObject = objectNumberFor(target.pageIndex - 1);
        target.pageGeneration = 0;
    }
    // Only y values change with top-down coordinates.
    float* n = target.numbers;
    // Which slots hold a y value depends on the type: the top is second in XYZ and first in FitH
    // and FitBH, while FitR holds left, bottom, right, top. The page must be settled before this,
    // as its height is used.
    switch (target.type) {
    case kPdfDestXYZ:
        n[1] = destinationY(target.pageIndex, n[1]);
        break;
    case kPdfDestFitH:
    case kPdfDestFitBH:
        n[0] = destinationY(target.pageIndex, n[0]);
        break;
    case kPdfDestFitR:
        n[1] = destinationY(target.pageIndex, n[1]);
        n[3] = destinationY(target.pageIndex, n[3]);
        break;
    default:
        break;
    }
}

PL_ERROR C_Pdf::setNamedDest(const UnicodeString& name, const PL_DestTD& source)
{
    // Tested before anything is written, so a duplicate leaves no object behind.
    if (document.destsByName.count(name))
        return raiseNamed(3328, name, true);
    PF_DestTD dest;
    convertDest(dest, source, false);
    const int32_t number = newObjectNumber();
    PdfWriterState save;
    beginObject(kNamedDestKind, number, save);
    PL_ERROR e;
    // Each step runs only if the one before it gave no error; endObject below runs either way.
    if (!(e = writeToken("<<")) && !(e = writeName("D")) && !(e = writeDestArray(dest)))
        e = writeToken(">>", 'r');
    const PL_ERROR ended = endObject(save);
    if (e || (e = ended))
        return e;
    // Entered only once the object is complete, so the name tree never refers to one that failed.
    document.destsByName.emplace(name, PdfObjRef {number, 0});
    return PL_OK;
}

// Writes the body of the names dictionary: /Dests as a reference to the tree, which is written as
// a nested object, then the entries imported from elsewhere, already in PDF syntax. /Dests is left
// out when no names were set.
PL_ERROR C_Pdf::writeNamesDict()
{
    PL_ERROR e;
    if ((e = writeToken("<<", 'c')))
        return e;
    if (!document.destsByName.empty()) {
        const int32_t number = newObjectNumber();
        if ((e = writeName("Dests")) || (e = writeObjectRef(number, 0)))
            return e;
        PdfWriterState save;
        beginObject(kDestsTreeKind, number, save);
        e = writeDestsTree();
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    // Passed as an argument and not as the format, since a '%' in the imported text would be read
    // as a conversion.
    if (!document.importedNameEntries.empty()
        && (e = writePrintf("%s", document.importedNameEntries.c_str())))
        return e;
    return writeToken(">>", 'r');
}

PL_ERROR C_Pdf::writeDestsTree()
{
    // Names that PDFDocEncoding holds come first and the others (written
    // in UTF-16 after a byte-order mark) after them, so that the leaves
    // follow the order of the strings as written. A leaf never mixes the
    // two.
    using Entry = std::map<UnicodeString, PdfObjRef>::const_iterator;
    std::vector<Entry> groups[2];
    std::string scratchText;
    // The map is walked in key order, so each group stays sorted by name.
    for (auto it = document.destsByName.begin(); it != document.destsByName.end(); ++it)
        groups[PdfToDocEncoding(it->first, scratchText) ? 0 : 1].push_back(it);

    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeName("Kids")) || (e = writeToken("[")))
        return e;
    for (const std::vector<Entry>& group : groups) {
        // last is inclusive: 150 names in a group give the leaves 0 to 63, 64 to 127 and 128 to
        // 149. An empty group gives no leaf.
        for (size_t first = 0; first < group.size(); first += kNamesPerLeaf) {
            const size_t last = std::min(group.size(), first + kNamesPerLeaf) - 1;
            const int32_t number = newObjectNumber();
            // The reference goes into the open /Kids array before the leaf begins as an object of
            // its own.
            if ((e = writeObjectRef(number, 0)))
                return e;
            PdfWriterState save;
            beginObject(kDestsLeafKind, number, save);
            // /Limits holds the first and last name of the leaf, by which a reader finds the right
            // leaf without reading them all. It relies on the names being sorted.
            if ((e = writeToken("<<", 'c')) || (e = writeName("Limits")) || (e = writeToken("["))
                || (e = writeTreeName(*this, group[first]->first))
                || (e = writeTreeName(*this, group[last]->first))
                || (e = writeToken("]", 'r')) || (e = writeName("Names"))
                || (e = writeToken("[")))
                return e;
            for (size_t i = first; i <= last; ++i) {
                const PdfObjRef& ref = group[i]->second;
                if ((e = writeTreeName(*this, group[i]->first))
                    || (e = writeObjectRef(ref.number, ref.generation)))
                    return e;
            }
            if ((e = writeToken("]", 'r')) || (e = writeToken(">>", 'r')) || (e = endObject(save)))
                return e;
        }
    }
    if ((e = writeToken("]", 'r')))
        return e;
    return writeToken(">>", 'r');
}

// Tries the sources in a fixed order: an action handle, then a name, then an explicit destination.
// The first one present decides, even if its handle has no action and nothing is written.
PL_ERROR C_Pdf::writeOpenAction()
{
    const PdfViewerSettings& viewer = document.viewer;
    PL_ERROR e;
    if (viewer.openActionHandle != 0) {
        // Used when it was stored, so the action is written at close; a
        // handle that named no action was refused then and is left out.
        if (!actionTree->root(static_cast<uint32_t>(viewer.openActionHandle)))
            return PL_OK;
        PdfObjRef ref;
        if ((e = getActionReference(static_cast<uint32_t>(viewer.openActionHandle), ref)))
            return e;
        if ((e = writeName("OpenAction")))
            return e;
        return writeObjectRef(ref.number, ref.generation);
    }
    if (!viewer.openActionName.isEmpty()) {
        if ((e = writeName("OpenAction")))
            return e;
        // A string as /OpenAction is a named destination, which the reader looks up in the name
        // tree.
        return writeTextString(viewer.openActionName, nullptr, 'r');
    }
    const PF_DestTD& dest = viewer.openAction;
    // A page object of 0 means that no destination was set. A page beyond the last one is dropped
    // without an error, as the target does not exist.
    if (dest.pageObject == 0 || dest.pageIndex < 1 || dest.pageIndex > pageIndex)
        return PL_OK;
    const int32_t number = newObjectNumber();
    if ((e = writeName("OpenAction")) || (e = writeObjectRef(number, 0)))
        return e;
    PdfWriterState save;
    beginObject(kDestArrayKind, number, save);
    e = writeDestArray(dest);
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

PL_ERROR pl_SetNames(C_Pdf* doc, const unsigned char* name, PL_DestTD* dest)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!name || !dest)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // The name is read as UTF-8 up to its terminating zero. A name already in use comes back
        // as an error from setNamedDest.
        return doc->setNamedDest(
            UnicodeString::fromUTF8(reinterpret_cast<const char*>(name)), *dest);
    });
}
