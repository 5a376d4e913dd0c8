// The file of a document: header, page-tree root, catalog, information
// dictionary, cross-reference section and trailer; temporary close and
// reopen.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfDates.h"
#include "PdfEncryption.h"
#include "PdfErrors.h"
#include "PdfFileAccess.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfNavigation.h"
#include "PdfTextEncoding.h"
#include "PdfVersion.h"

#include <Codec/FtFilter.h>
#include <Codec/Pcrypt.h>

#include <KwCommon/KwUUID.h>

#include <cerrno>
#include <cinttypes>

namespace {

constexpr int32_t kCatalogKind = 1903;
constexpr int32_t kEncryptedCatalogKind = 15;
constexpr int32_t kInfoKind = 1503; // group 5: an object-stream member when they are on
constexpr int32_t kXrefStreamKind = 1100;
constexpr int32_t kEncryptKind = 16; // never in an object stream
constexpr int32_t kOutlineRootKind = 11;
constexpr int32_t kViewerPrefsKind = 1500;
constexpr int32_t kNamesDictKind = 1501;
constexpr int32_t kUriDictKind = 1502;
constexpr int32_t kAcroFormKind = 1217;
constexpr int64_t kMaxTableOffset = 9999999999LL;
constexpr int64_t kMaxStreamOffset = 0xFFFFFFFFLL;
// The identifier text stays below this many UTF-16 units.
constexpr int32_t kMaxIdentifierText = 2048;

// Producer when the caller gives none.
constexpr char16_t kDefaultProducer[] = u"Corvane PDF Output Library 2.6.0 (Linux)";

// The file identifier twice, as the trailer and the cross-reference
// stream give it.
std::string identifierPair(const std::string& id)
{
    std::string out;
    PdfAppendHexBytes(id, out);
    PdfAppendHexBytes(id, out);
    return out;
}

} // namespace

PL_ERROR C_Pdf::openDocument(std::ostream& out, int32_t coordType, float width, float height)
{
    outputStream = &out;
    bytesWritten = 0;
    if (coordType == 1)
        flags |= kPdfFlagTopDown;
    // The cross-reference section lists its entries from object 0 on, so the first number drawn
    // has to be the head of the free list: type 0 with generation 65535.
    const int32_t head = newObjectNumber();
    fileStructure().objects.xref[static_cast<size_t>(head)] = PdfXrefEntry {0, 65535, 0};
    if (PL_ERROR e = writeHeader())
        return e;
    createPagesNode();
    pagesNode->boxes.setAll(width, height, precision);
    if (PL_ERROR e = prepareEncryption())
        return e;
    fonts().embedDecisions[0].positive = true;
    fonts().embedDecisions[1].positive = false;
    return PL_OK;
}

// Writes the version line, a comment of bytes above 127 that makes transfer programs treat the
// file as binary, and then the caller's comment. Version 4 gives "%PDF-1.4".
PL_ERROR C_Pdf::writeHeader()
{
    PL_ERROR e;
    if ((e = writePrintf("%%PDF-1.%i\n", document.version))
        || (e = writePrintf("%%%s\r\n", "\xE2\xE3\xCF\xD3")))
        return e;
    // Each line of the caller's comment becomes a comment line of its own,
    // so that no line of it leaves the comment.
    size_t start = 0;
    // CR, LF and CR LF each end one line: for "a", CR, LF, "b" the first pass writes "%a" and
    // moves start from 0 to 3, and the second writes "%b". An empty line in the middle becomes a
    // bare "%".
    while (start < headerComment.size()) {
        size_t end = headerComment.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = headerComment.size();
        if ((e = writeRaw("%")) || (e = writeRaw(std::string_view(headerComment).substr(start, end - start)))
            || (e = writeRaw("\r\n")))
            return e;
        start = end;
        if (start < headerComment.size() && headerComment[start] == '\r')
            ++start;
        if (start < headerComment.size() && headerComment[start] == '\n')
            ++start;
    }
    headerComment.clear();
    fileStructure().writer.lineLength = 0;
    return PL_OK;
}

// Hashes a fresh UUID, the dates and the document information into the 16-byte identifier; the
// UUID sets apart two documents with equal information made in the same second. Dates filled in
// here stay in the information record, so the information dictionary carries the same ones.
void C_Pdf::makeFileIdentifier()
{
    PdfInfoRecord& info = fileStructure().objects.info;
    if (info.creationDate.empty())
        PdfNowDate(info.creationDate);
    if (info.modDate.empty())
        info.modDate = info.creationDate;
    UnicodeString text = KwCommonNS::KwUUID().toString();
    text.append(UnicodeString::fromUTF8(info.creationDate));
    text.append(UnicodeString::fromUTF8(info.modDate));
    for (const UnicodeString* part :
        {&info.author, &info.creator, &info.keywords, &info.subject, &info.title}) {
        // A part that would reach the limit is skipped whole, and a shorter later one can still go
        // in: at 2000 units a part of 48 is left out and one of 47 is added.
        if (!part->isEmpty() && text.length() + part->length() < kMaxIdentifierText)
            text.append(*part);
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.length()) * 2);
    // The low byte goes first whatever the machine, so the hash does not depend on its byte order:
    // "A" gives the bytes 41 00 in hexadecimal.
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t u = text.charAt(i);
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    pcrypt::md5String(bytes, fileStructure().objects.fileId, 16);
}

// Runs the finishing writers in order until one fails, then releases tables and closes the
// document's own file whatever the result. Once the document is closed, another call returns PL_OK
// without writing. A temporarily closed document is reopened first, so that the rest goes behind
// what the file already holds.
PL_ERROR C_Pdf::closeDocument()
{
    if (state == kPdfStateClosed)
        return PL_OK;
    if (state == kPdfStateTempClosed) {
        if (PL_ERROR e = reopen())
            return e;
    }
    if (!outputStream) {
        PL_ERROR e = raise(PL_ERR_EMPTY_POINTER);
        freePagesNodes();
        return e;
    }
    // A page the caller left open is written as closing it would write it,
    // before the page tree that counts it.
    dropOpenCaptures();
    PL_ERROR result = pageOpen ? closePage(false, false, false) : PL_OK;
    // Finishers whose tables are empty write nothing.
    // Annotations of pages kept open, link sources whose target never
    // came, and the kept /Annots arrays.
    if (!result)
        result = writeLateAnnots();
    if (!result)
        result = resolvePendingLinks();
    if (!result)
        result = writeDeferredAnnotArrays();
    if (!result)
        result = writeFormFields();
    // Shadings and shading patterns before colour spaces and functions,
    // which they use.
    if (!result)
        result = writeShadings();
    if (!result)
        result = writePatterns();
    // Colour spaces before functions: a Separation without a tint function
    // adds the function that stands in for it.
    if (!result)
        result = writeColorSpaceObjects();
    if (!result)
        result = writeFunctions();
    if (!result)
        result = closePagesNode();
    if (!result)
        result = buildOutlines();
    if (!result)
        result = writeFontsAtClose();
    if (!result)
        result = writeActions();
    if (!result)
        result = writePendingImportedDests();
    if (!result)
        result = writeArticleBeads();
    if (!result) {
        // The catalog comes after the other writers because it refers to what they leave behind,
        // such as the outline stack. Its reference is kept for the trailer.
        fileStructure().objects.rootRef = PdfObjRef {newObjectNumber(), 0};
        PdfWriterState save;
        beginObject(encrypting() ? kEncryptedCatalogKind : kCatalogKind, fileStructure().objects.rootRef.number, save);
        result = writeCatalog();
        // endObject runs even after a failed body, so that the writer state beginObject put in
        // save is not left hanging; the body's error takes precedence.
        const PL_ERROR ended = endObject(save);
        if (!result)
            result = ended;
    }
    if (!result)
        result = writeTrailerObjects();

    annotations().deferredAnnots.clear();
    beadArrays.clear();
    colors().colorProfiles.clear();
    freePagesNodes();
    state = kPdfStateClosed;
    if (fileStream) {
        // errno is cleared so that a value read after the close comes from the close itself, and
        // writeFailure keeps an earlier cause if it has one. A failed close replaces the result,
        // even PL_OK, because buffered bytes may not have reached the file.
        errno = 0;
        fileStream->close();
        const bool failed = fileStream->fail();
        if (failed && writeFailure == 0)
            writeFailure = errno;
        fileStream.reset();
        outputStream = nullptr;
        if (failed)
            result = raiseFileWrite();
    }
    closedOk = closedOk || result == PL_OK;
    return result;
}

// Where an entry's value is an object of its own, the reference is written first and the object is
// then begun while the catalog is still open, with save holding the catalog's writer state until
// endObject.
PL_ERROR C_Pdf::writeCatalog()
{
    PL_ERROR e;
    if ((e = writeToken("<<", 'r')) || (e = writeName("Type")) || (e = writeName("Catalog"))
        || (e = writeName("Pages"))
        || (e = writeObjectRef(document.pagesRoot.number, document.pagesRoot.generation))
        || (e = writeLineFeed()))
        return e;

    // The outline root, once every level is closed.
    const int32_t outlineCount = navigation().outlineStack.empty() ? 0 : navigation().outlineStack.back().count;
    if (outlineCount != 0) {
        PdfOutlineItem& root = navigation().outlineStack.back();
        if ((e = writeName("Outlines")) || (e = writeObjectRef(root.ownRef, 0)))
            return e;
        PdfWriterState save;
        beginObject(kOutlineRootKind, root.ownRef, save);
        e = writeOutlineItem(root);
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    if (!PdfViewerPrefsAreEmpty(document.viewer)) {
        const int32_t number = newObjectNumber();
        if ((e = writeName("ViewerPreferences")) || (e = writeObjectRef(number, 0)))
            return e;
        PdfWriterState save;
        beginObject(kViewerPrefsKind, number, save);
        e = writeViewerPrefs();
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }

    const int32_t mode = document.viewer.settings[PdfViewerSettings::kPageMode];
    const char* modeLine = nullptr;
    // Modes outside these cases write no entry, which leaves the viewer at its default. /UseOC
    // came with PDF 1.5 and /UseAttachments with 1.6, so mode 5 in a 1.4 document writes nothing.
    switch (mode) {
    case 0:
        // The outline is shown when there is one.
        modeLine = outlineCount > 0 ? "/PageMode /UseOutlines \n" : nullptr;
        break;
    case 2:
        modeLine = "/PageMode /UseOutlines \n";
        break;
    case 3:
        modeLine = "/PageMode /UseThumbs \n";
        break;
    case 4:
        modeLine = "/PageMode /FullScreen \n";
        break;
    case 5:
        modeLine = document.version >= 5 ? "/PageMode /UseOC \n" : nullptr;
        break;
    case 6:
        modeLine = document.version >= 6 ? "/PageMode /UseAttachments \n" : nullptr;
        break;
    default:
        break;
    }
    if (modeLine && (e = writeRaw(modeLine)))
        return e;

    const int32_t layout = document.viewer.settings[PdfViewerSettings::kPageLayout];
    static constexpr const char* kLayouts[] = {nullptr, "/PageLayout /SinglePage \n",
        "/PageLayout /OneColumn \n", "/PageLayout /TwoColumnLeft \n",
        "/PageLayout /TwoColumnRight \n", "/PageLayout /TwoPageLeft \n",
        "/PageLayout /TwoPageRight \n"};
    // The range test comes first because it guards the table index. Layouts 5 and 6 exist from PDF
    // 1.5 on: layout 5 in a 1.4 document is dropped without an error.
    if (layout >= 1 && layout <= 6 && (layout <= 4 || document.version >= 5)
        && (e = writeRaw(kLayouts[layout])))
        return e;

    if ((e = writeOpenAction()))
        return e;
    if (!document.baseUri.isEmpty()) {
        const int32_t number = newObjectNumber();
        if ((e = writeName("URI")) || (e = writeObjectRef(number, 0)))
            return e;
        PdfWriterState save;
        beginObject(kUriDictKind, number, save);
        e = writeUriDict();
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    if ((e = writePageLabels()))
        return e;
    if (!document.destsByName.empty() || !document.importedNameEntries.empty()) {
        const int32_t number = newObjectNumber();
        if ((e = writeName("Names")) || (e = writeObjectRef(number, 0)))
            return e;
        PdfWriterState save;
        beginObject(kNamesDictKind, number, save);
        e = writeNamesDict();
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }

    if (document.tagged && (e = writeTaggedCatalogEntries()))
        return e;
    if (!document.tagged && document.version >= 4 && !document.language.empty()) {
        if ((e = writeName("Lang")) || (e = writeStringValue(document.language)))
            return e;
    }
    if (!document.threads.empty() && (e = writeThreadsArray()))
        return e;
    if ((e = writeOutputIntentsEntry()))
        return e;
    if (annotations().fieldWriting.formUsed) {
        // A number reserved earlier has to be used, or references made with it would lead nowhere;
        // 0 means that none was reserved.
        const int32_t reserved = annotations().fieldWriting.formNumber;
        const int32_t number = reserved != 0 ? reserved : newObjectNumber();
        if ((e = writeName("AcroForm")) || (e = writeObjectRef(number, 0)) || (e = writeLineFeed()))
            return e;
        PdfWriterState save;
        beginObject(kAcroFormKind, number, save);
        e = writeAcroForm();
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    // A PDF/A document carries its information as XMP as well: the
    // caller's packet, else one made from the information.
    if (PdfIsOneOrTwo(conformance().pdfaMode)) {
        const int32_t number = newObjectNumber();
        if ((e = writeName("Metadata")) || (e = writeObjectRef(number, 0)) || (e = writeLineFeed()))
            return e;
        // The packet made here takes the same default producer as writeInfoDict, since PDF/A wants
        // the metadata and the information dictionary to agree. It is stored in xmpData, where a
        // caller's packet would be.
        if (conformance().xmpData.empty())
            writeDocumentXmp(fileStructure().objects.info,
                fileStructure().objects.info.producer.isEmpty() ? UnicodeString(kDefaultProducer) : fileStructure().objects.info.producer,
                conformance().xmpData);
        if ((e = writeMetadataObject(number, conformance().xmpData)))
            return e;
    }
    return writeToken(">>", 'r');
}

PL_ERROR C_Pdf::writeInfoDict(const PdfInfoRecord& info)
{
    PL_ERROR e;
    if ((e = writeToken("<<", 'r')) || (e = writeTextString(info.author, "Author", 'r'))
        || (e = writeName("CreationDate")) || (e = writeStringValue(info.creationDate))
        || (e = writeLineFeed()) || (e = writeName("ModDate"))
        || (e = writeStringValue(info.modDate)) || (e = writeLineFeed())
        || (e = writeTextString(info.creator, "Creator", 'r'))
        || (e = writeTextString(
                info.producer.isEmpty() ? UnicodeString(kDefaultProducer) : info.producer,
                "Producer", 'r'))
        || (e = writeTextString(info.keywords, "Keywords", 'r'))
        || (e = writeTextString(info.title, "Title", 'r'))
        || (e = writeTextString(info.subject, "Subject", 'r')) || (e = writeName("Trapped"))
        || (e = writeName(info.trapped)) || (e = writeLineFeed()))
        return e;
    if (conformance().pdfxMode != 0) {
        static constexpr const char* kVersions[] = {nullptr, "PDF/X-1:2001", "PDF/X-1:2001",
            "PDF/X-3:2002", "PDF/X-1a:2003", "PDF/X-2:2003", "PDF/X-3:2003"};
        const int32_t x = conformance().pdfxMode;
        // The mode is the index, and values outside 1 to 6 write no version. Mode 2 shares its
        // version text with mode 1 and is told apart by the conformance entry, PDF/X-1a:2001.
        if (x >= 1 && x <= 6) {
            if ((e = writeName("GTS_PDFXVersion")) || (e = writeStringValue(kVersions[x]))
                || (e = writeLineFeed()))
                return e;
            if (x == 2
                && ((e = writeName("GTS_PDFXConformance")) || (e = writeStringValue("PDF/X-1a:2001"))
                    || (e = writeLineFeed())))
                return e;
        }
    }
    return writeToken(">>", 'r');
}

// Writes the objects the trailer refers to, then the cross-reference section. The section comes
// last because it needs encryptRef and infoRef, and the places of both objects in the file.
PL_ERROR C_Pdf::writeTrailerObjects()
{
    if (fileStructure().objects.encrypt.flag1) {
        fileStructure().objects.encryptRef = PdfObjRef {newObjectNumber(), 0};
        PdfWriterState save;
        beginObject(kEncryptKind, fileStructure().objects.encryptRef.number, save);
        // A reader needs this dictionary to work out the key, so its strings must stay
        // unencrypted. The pause is lifted before the error check, so that a failure does not
        // leave the cipher off.
        encryption().cipherPaused = true;
        PL_ERROR e = writeEncryptDictionary();
        encryption().cipherPaused = false;
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    fileStructure().objects.infoRef = PdfObjRef {newObjectNumber(), 0};
    PdfWriterState save;
    beginObject(kInfoKind, fileStructure().objects.infoRef.number, save);
    PL_ERROR e = writeInfoDict(fileStructure().objects.info);
    const PL_ERROR ended = endObject(save);
    if (e || (e = ended))
        return e;
    // A member of an object stream has no file offset of its own, and only a cross-reference
    // stream can describe it.
    return options.objectStreams ? writeXrefStream() : writeXrefTable();
}

PL_ERROR C_Pdf::writeXrefTable()
{
    // The position of the word "xref", which startxref has to name; it is taken before collecting
    // begins, as the collected text goes out in one piece.
    const int64_t start = bytesWritten;
    // The table and trailer are collected and written with one write.
    fileStructure().pendingObjects.push_back(PdfPendingObject {});
    // Each return below goes through finish, which removes the pending entry pushed above; left in
    // place, it would go on collecting later output.
    auto finish = [this](PL_ERROR e) { return writeCollected(e); };
    const size_t count = fileStructure().objects.xref.size();
    PL_ERROR e;
    if ((e = writePrintf("%s\n", "xref")) || (e = writeUInt(0))
        || (e = writeUInt(static_cast<uint32_t>(count))) || (e = writeLineFeed()))
        return finish(e);
    // An entry is exactly 20 bytes, so that a reader can find object n by arithmetic: offset 15
    // with generation 0 gives "0000000015 00000 n" followed by a space and a line feed. An offset
    // of eleven digits would break that width, hence the limit.
    for (const PdfXrefEntry& entry : fileStructure().objects.xref) {
        if (entry.offset > kMaxTableOffset)
            return finish(raise(PL_ERR_FILE_TOO_LARGE));
        if ((e = writePrintf("%010" PRId64 " %05i %s \n", entry.offset, entry.generation,
                 entry.type == 0 ? "f" : "n")))
            return finish(e);
    }
    const std::string id = "/ID [" + identifierPair(fileStructure().objects.fileId) + "]\n";
    if ((e = writePrintf("trailer\n<<\n")) || (e = writeName("Info"))
        || (e = writeObjectRef(fileStructure().objects.infoRef.number, fileStructure().objects.infoRef.generation))
        || (e = writeRaw(id)) || (e = writeEncryptEntry())
        || (e = writePrintf("/Size %i", static_cast<int>(count)))
        || (e = writeName("Root"))
        || (e = writeObjectRef(fileStructure().objects.rootRef.number, fileStructure().objects.rootRef.generation))
        || (e = writeToken(">>", 'r'))
        || (e = writePrintf("startxref\n%" PRId64 "\n%%%%EOF\r\n", start)))
        return finish(e);
    return finish(PL_OK);
}

// Writes the cross-reference section as a stream, compressed when that option is on, whose
// dictionary also serves as the trailer with /Root, /Info and /ID.
PL_ERROR C_Pdf::writeXrefStream()
{
    // Object streams still held go out first, since the rows must describe them and start has to
    // lie behind them.
    if (PL_ERROR e = flushObjectStreams(true))
        return e;
    const int64_t start = bytesWritten;
    if (start > kMaxStreamOffset)
        return raise(PL_ERR_FILE_TOO_LARGE);
    // The stream lists itself, so its number and offset go into the table before the rows are
    // built, and /Size counts it too.
    const int32_t self = newObjectNumber();
    fileStructure().objects.xref[static_cast<size_t>(self)] = PdfXrefEntry {start, 0, 1};

    // Rows: type, offset (w bytes, most significant first), generation's
    // low byte.
    int64_t largest = 0;
    for (const PdfXrefEntry& entry : fileStructure().objects.xref)
        largest = std::max(largest, entry.offset);
    if (largest > kMaxStreamOffset)
        return raise(PL_ERR_FILE_TOO_LARGE);
    // The narrowest width that holds the largest offset serves all rows. For 70000 (0x11170) it is
    // 3, and a type 1 object at that offset with generation 0 gives the bytes 01 01 11 70 00.
    const int width = largest < 0x100 ? 1 : largest < 0x10000 ? 2 : largest < 0x1000000 ? 3 : 4;
    std::string rows;
    rows.reserve(fileStructure().objects.xref.size() * static_cast<size_t>(width + 2));
    for (const PdfXrefEntry& entry : fileStructure().objects.xref) {
        rows += static_cast<char>(entry.type);
        for (int b = width - 1; b >= 0; --b)
            rows += static_cast<char>((entry.offset >> (8 * b)) & 0xFF);
        rows += static_cast<char>(entry.generation & 0xFF);
    }
    if (options.compress.flag) {
        FtCMemBlockTD in, out;
        in.buffer = reinterpret_cast<uint8_t*>(rows.data());
        in.length = in.capacity = static_cast<int32_t>(rows.size());
        const int r = FtEncodeFlate(in, out);
        if (r != FT_OK) {
            FtMemClear(out);
            return r == FT_ERR_MEMORY ? PL_ERR_OUT_OF_MEMORY : raise(PL_ERR_FLATE);
        }
        rows.assign(reinterpret_cast<const char*>(out.buffer), static_cast<size_t>(out.length));
        FtMemClear(out);
    }

    // A cross-reference stream cannot be a member of an object stream, so its frame is written
    // here directly as one collected object.
    fileStructure().pendingObjects.push_back(PdfPendingObject {self, {}});
    auto finish = [this](PL_ERROR e) { return writeCollected(e); };
    const std::string id = "/ID[" + identifierPair(fileStructure().objects.fileId) + "]\n";
    const int count = static_cast<int>(fileStructure().objects.xref.size());
    fileStructure().writer.lineLength = 0;
    PL_ERROR e;
    if ((e = writeInt(self)) || (e = writeInt(0)) || (e = writeToken("obj", 'r'))
        || (e = writeRaw("<</Type /XRef ")) || (e = writePrintf("/Size %i ", count))
        || (e = writePrintf("/Index[0 %i] ", count)) || (e = writeName("Info"))
        || (e = writeObjectRef(fileStructure().objects.infoRef.number, fileStructure().objects.infoRef.generation))
        || (e = writeRaw(id)) || (e = writeEncryptEntry()) || (e = writeName("Root"))
        || (e = writeObjectRef(fileStructure().objects.rootRef.number, fileStructure().objects.rootRef.generation))
        || (e = writePrintf("/W[1 %i 1]", width)))
        return finish(e);
    if (options.compress.flag && (e = writeFilterEntry({kPdfFilterFlate})))
        return finish(e);
    // /Length is the size after any compression and leaves out the line feed before "endstream".
    if ((e = writePrintf(" /Length %i\n>>\n", static_cast<int>(rows.size())))
        || (e = writeToken("stream", 'r')) || (e = emit(rows)) || (e = writeLineFeed())
        || (e = writeToken("endstream", 'r')) || (e = writeToken("endobj", 'r')))
        return finish(e);
    if ((e = finish(PL_OK)))
        return e;
    return writePrintf("startxref\n%" PRId64 "\n%%%%EOF\r\n", start);
}

PL_ERROR C_Pdf::writeEncryptEntry()
{
    if (!fileStructure().objects.encrypt.flag1)
        return PL_OK;
    if (PL_ERROR e = writeName("Encrypt"))
        return e;
    return writeObjectRef(fileStructure().objects.encryptRef.number, fileStructure().objects.encryptRef.generation);
}

// Ends a collection begun by pushing a pending object. The text is taken out and the entry removed
// before writeBytes runs, so that the text does not land in the entry it came from. After an error
// the text is dropped and the error is passed on.
PL_ERROR C_Pdf::writeCollected(PL_ERROR result)
{
    std::string text;
    text.swap(fileStructure().pendingObjects.back().text);
    fileStructure().pendingObjects.pop_back();
    return result ? result : writeBytes(text);
}

// Lets go of the file but keeps the document, so that writing can go on after reopen. bytesWritten
// is left alone, which keeps later offsets counting from the start of the file. The state changes
// even when the close fails, because the stream is gone either way.
PL_ERROR C_Pdf::closeTemporarily()
{
    // Only a file the document opened itself can be closed and reopened; a
    // refusal changes nothing.
    if (!fileStream)
        return raise(PL_ERR_EMPTY_POINTER);
    errno = 0;
    fileStream->close();
    const bool failed = fileStream->fail();
    if (failed && writeFailure == 0)
        writeFailure = errno;
    fileStream.reset();
    outputStream = nullptr;
    state = kPdfStateTempClosed;
    return failed ? raiseFileWrite() : PL_OK;
}

// A failed open leaves the state temporarily closed, so the call can be repeated. An empty path
// returns PL_OK with state and stream as they were, and closeDocument then reports the absent
// stream.
PL_ERROR C_Pdf::reopen()
{
    if (outputPath.isEmpty())
        return PL_OK;
    if (PL_ERROR e = openFileStream(outputPath, fileStream, true))
        return e;
    outputStream = fileStream.get();
    // New bytes must follow the old ones, or bytesWritten would no longer match the position in
    // the file.
    PdfSeekEnd(*outputStream);
    state = kPdfStateOpen;
    return PL_OK;
}
