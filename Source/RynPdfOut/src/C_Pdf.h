#pragma once

// The document object behind every call of the PDF writer's interface: one
// PDF document being written, from creation through options, opening,
// pages and closing to its teardown. Created only by pl_Initial, destroyed
// only by pl_Finish or pl_Abort. Used by one thread at a time; no locks.
//
// Writer routines read and write the members directly. Containers start
// empty, pointers null, numbers 0 and flags false unless said otherwise.

#include "PdfActionTree.h"
#include "PdfDocumentRecords.h"
#include "PdfFontEntry.h"
#include "PdfTableRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwMemStream.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace KwFontService_NS {
class FS_FontInfo;
class FS_ExtraFontManager;
}

using icu::UnicodeString;

// CIDSystemInfo of a CID font.
struct PdfCIDSystemInfo {
    std::string registry;
    std::string ordering;
    int32_t supplement = 0;
};

// The /Encoding of a simple font: a name, or a base encoding with a
// differences array (its text as written).
struct PdfEncodingRec {
    std::string name;
    std::string baseEncoding;
    std::string differences;
};

// One entry of a CID font's /W array: a range (first, last, width) when last
// is not 0, else first followed by a list of widths.
struct PdfCIDWidthEntry {
    uint16_t first = 0;
    uint16_t last = 0;
    std::vector<int32_t> widths;
};

struct PdfFontDictHead {
    std::string type;
    std::string subtype;
    std::string baseFont;
};

// Bits of C_Pdf::flags that route the output.
enum PdfFlag : uint32_t {
    kPdfFlagTopDown = 0x8, // opened with top-down coordinates
    kPdfFlagDeflate = 0x800, // the current stream is being compressed
    kPdfFlagCapture = 0x8000, // output goes to the innermost capture buffer
    kPdfFlagEncrypt = 0x40000, // bytes are collected for encryption
    kPdfFlagObjectStream = 0x80000, // the object goes into an object stream
};

// Document states.
enum PdfState : int32_t {
    kPdfStateInitial = 0,
    kPdfStateOpen = 1,
    kPdfStateTempClosed = 2,
    kPdfStateClosed = 3,
};

// Catalog-level data.
struct PdfDocumentData {
    int32_t version = 4; // minor version: PDF 1.4
    PdfObjRef pagesRoot;
    UnicodeString baseUri;
    PdfViewerSettings viewer;
    std::map<UnicodeString, PdfObjRef> destsByName;
    std::map<std::string, std::string> namesByKey;
    std::string catalogText;
    std::vector<std::string> catalogList;
    bool tagged = false;
    std::string language;
    std::vector<PdfOutputIntentRec> outputIntents;
    int32_t pdfxMode = 0;
    int32_t pdfaMode = 0; // 1 and 2 are checked
    std::string xmpData;
    std::vector<PdfThreadRec> threads;
    std::map<int32_t, PdfPageLabel> pageLabels; // by page index
};

// Display duration and transition of a page.
struct PdfPresentation {
    int32_t precision1 = 5;
    float duration = 0;
    int32_t precision2 = 5;
    int32_t style = 0;
    float transitionDuration = 1;
    int32_t dimension = 0;
    int32_t motion = 0;
    float direction = 0;
    int32_t scale = 0;
    bool flag = false;
};

// The page being written. A new page constructs it afresh.
struct PdfPageRecord {
    std::string name;
    int32_t objectNumber = 0;
    int32_t contentsNumber = 0;
    PdfPageBoxes boxes;
    std::vector<PdfAnnotEntry> annotations;
    PdfTextState textStates[2];
    PF_ColorTD color;
    std::map<int32_t, int32_t> resources;
    int32_t rotation = 0;
    float userUnit = 1;
    PdfPresentation presentation;
};

// A page-tree node. A node owns its parent, so freeing the current node
// frees the open nodes above it too.
struct PdfPagesNode {
    PdfObjRef ref;
    PdfPageBoxes boxes;
    std::vector<PdfObjRef> kids;
    int32_t kidCount = 0;
    PdfObjRef parentRef;
    std::unique_ptr<PdfPagesNode> parent;
};

// The indirect object being written. Saved when an object begins inside
// another and restored when it ends.
struct PdfWriterState {
    int32_t objectNumber = 0;
    int32_t generation = 0;
    int32_t parentObjectNumber = 0;
    int32_t parentGeneration = 0;
    int32_t objectStreamGroup = 0; // below 2 and 9: written directly
    uint32_t savedFlags = 0; // flags as they were when the object began
    int32_t lineLength = 0; // characters on the current output line
};

// The Flate compressor of the stream being written (zlib state and its two
// 4096-byte areas); defined beside its code.
struct PdfDeflater;
struct PdfDeflaterDeleter {
    void operator()(PdfDeflater* deflater) const;
};

// Filter codes of a stream's filter list, in the order they are applied.
enum PdfFilterCode : int32_t {
    kPdfFilterLZW = 1,
    kPdfFilterRunLength = 2,
    kPdfFilterCCITT = 3,
    kPdfFilterCCITT2 = 4,
    kPdfFilterDCT = 5,
    kPdfFilterFlate = 6,
    kPdfFilterASCII85 = 7,
    kPdfFilterJPX = 8,
};

// Options set through the option calls of the interface.
struct PdfOutputOptions {
    bool missGlyph = false;
    bool encode = true;
    bool noBitConv = false;
    bool objectStreams = false;
    int32_t imageCompression = 2;
    int32_t transImageMode = 0;
    std::string userPassword, masterPassword;
    int32_t permissions = -4;
    int32_t keyLength = 0;
    int32_t cryptMethod = 0;
    bool cryptFlag = true;
    int32_t cryptState = 0;
    uint32_t versionFlags = 0;
    struct {
        bool on = false;
        int32_t source = 1, destination = 1;
    } csConvert;
    struct {
        int32_t mode = 0;
        std::vector<UnicodeString> families;
        uint8_t errorOption = 1, glyphIndexOption = 1, symbolEmbedOption = 0, embedBase14 = 0,
                trueTypeWinAnsiOption = 0, subsetThreshold = 100;
    } embed;
    struct Group {
        int32_t method = 0;
        int32_t sampling[3] = {0, 0, 0};
        int32_t quality = 80;
    };
    struct {
        Group classes[2];
        int32_t value = 0;
        int32_t sampling[3] = {0, 0, 0};
        bool flag = false;
    } compress;
    bool asciiFilter = false;
    int32_t imageOptionA = 0; // image colour-profile action
    int32_t imageOptionB = 0; // its profile handle
    bool imageOptionFlag = false;
    int32_t taggedAction = 0;
    int32_t pdfaAction = 0;
    int32_t pdfxAction = 0;
    bool pdfxCsConvert = false;
    bool pdfaCsConvert = false;

    // The image colour-profile options: the profile handle is kept only for
    // actions 1 and 3, and the flag is set when invalid profiles are
    // reported (invalidAction 0).
    void setImageColorProfile(int32_t action, int32_t profile, int32_t invalidAction);
};

// Bits of PdfOutputOptions::pdfxAction and pdfaAction.
constexpr int32_t kPdfActionIgnore = 0x2; // a failed check is let pass
constexpr int32_t kPdfActionNoCheck = 0x4; // no check is made

// The font service's font of one font record.
struct PdfFontInfoRecord {
    std::unique_ptr<KwFontService_NS::FS_FontInfo> info;
};

class C_Pdf {
public:
    C_Pdf();
    ~C_Pdf();
    C_Pdf(const C_Pdf&) = delete;
    C_Pdf& operator=(const C_Pdf&) = delete;

    // Stores the message of an error, cut to 1023 characters; the caller
    // stores the code in lastError.
    void setErrorMessage(std::u16string_view text);
    // Records code and message; answers the code.
    PL_ERROR fail(PL_ERROR code, std::u16string_view text);

    // Error records in their fixed shapes. Each composes the code's main
    // text with its detail, stores message and code, and answers the code.
    // "%ls"; variant picks the second text of codes that have two.
    PL_ERROR raise(PL_ERROR code, int variant = 0);
    // "%ls\n"
    PL_ERROR raiseLine(PL_ERROR code, int variant = 0);
    // "%ls\n%ls%ls" with "Font name is : " and the font name.
    PL_ERROR raiseFont(PL_ERROR code, const UnicodeString& font);
    // "%ls (%d)\n%ls%ls": a reason number, then the font.
    PL_ERROR raiseFontReason(PL_ERROR code, int reason, const UnicodeString& font);
    // 1005: the main text, " U+%04X" of the character, then the font.
    PL_ERROR raiseGlyphNotFound(char16_t character, const UnicodeString& font);
    // "%ls,%ls%ls" with "File name is : " and the path; "%ls" without one.
    PL_ERROR raiseFile(PL_ERROR code, const UnicodeString& file);
    // "%ls,%ls%ls\n" with the file; without one "%ls." for a check, else
    // "%ls\n".
    PL_ERROR raiseFileLine(PL_ERROR code, const UnicodeString& file, bool check);
    // "%ls\n%ls%ls" with the file; "%ls" without one. detail, when given, is
    // joined to the main text with " : " first (2001).
    PL_ERROR raiseFileAfterLine(
        PL_ERROR code, const UnicodeString& file, std::u16string_view detail = {});
    // "%ls,%ls%ls." with an imported file's name; "%ls." without one. The
    // code is stored only when record is set.
    PL_ERROR raiseImported(PL_ERROR code, const UnicodeString& file, bool record);
    // "%ls\n%ls" and the parameter word, with "Parameter type is : ".
    PL_ERROR raiseParameter(PL_ERROR code, std::u16string_view word);
    // The main text followed by a name ("%ls%ls"), and a full stop when
    // asked ("%ls%ls.").
    PL_ERROR raiseNamed(PL_ERROR code, const UnicodeString& name, bool fullStop);
    // A feature that this writer does not offer yet (3399).
    PL_ERROR raiseUnsupported(std::u16string_view feature);
    // After a worker failed: 3317 gets its message here (workers return it
    // without one); other codes were recorded by the worker.
    void setOutOfMemory(PL_ERROR result);

    // Appends an all-zero cross-reference entry; answers its number.
    int32_t newObjectNumber();

    // Sets the key length, permissions and version flags for the current
    // version, as a new document and every version change do.
    void resetVersionDefaults();

    // Checks an imported file's version code against the document's PDF/X
    // and PDF/A parts and the action options. A refused file is reported
    // (with the code as last error when record is set); answers the code of
    // the last report, or 0.
    PL_ERROR checkImportedVersion(PL_Version imported, bool record);

    // Frees the current page-tree node and the open nodes above it.
    void freePagesNodes() { pagesNode.reset(); }

    // Output routing. emit sends text to the innermost capture buffer, the
    // object-stream member being written, the Flate compressor, the
    // encryption buffer or pending object, or the output, by the flags.
    PL_ERROR emit(std::string_view text);
    // The last two routes of emit: the encryption buffer or the innermost
    // pending object.
    void emitQueued(std::string_view text);
    // printf-style text for dictionary and structure syntax; routed to the
    // object-stream member, the pending object or the output. Resets the
    // line length when a text of two or more characters ends in CR or LF.
    PL_ERROR writePrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes bytes to the output stream; a failure gives 3304 for the
    // document's own file and 3306 for a caller's stream.
    PL_ERROR writeBytes(std::string_view bytes);
    PL_ERROR deflateBegin();
    PL_ERROR deflateWrite(std::string_view bytes);
    PL_ERROR deflateEnd();
    // Passes one compressed block on, ASCII85-encoded when ASCII output is
    // on; last marks the block that completes the stream.
    PL_ERROR writeDeflatedBlock(const uint8_t* bytes, size_t count, bool last);

    // Token writers. A token after a line of 80 or more characters starts a
    // new line; other tokens are separated by one blank.
    PL_ERROR writeLineFeed();
    PL_ERROR writeSeparator();
    PL_ERROR writeInt(int32_t value);
    PL_ERROR writeUInt(uint32_t value);
    PL_ERROR writeReal(float value) { return writeRealPrec(value, precision); }
    PL_ERROR writeRealPrec(float value, int decimals);
    PL_ERROR writeBool(bool value);
    // A name without its slash, unescaped; escaped here. 3361 when the
    // escaped name with its slash is longer than 127 bytes.
    PL_ERROR writeName(std::string_view name);
    PL_ERROR writeObjectRef(int32_t number, int32_t generation);
    // mode 'r' ends the line after the token.
    PL_ERROR writeToken(std::string_view text, char mode = 's');
    PL_ERROR writeRaw(std::string_view text);
    PL_ERROR writeLiteralString(std::string_view bytes);
    PL_ERROR writeHexString(const UnicodeString& text, bool delimiters);
    PL_ERROR writeUtf16Bytes(const UnicodeString& text);
    PL_ERROR writeHexBytes(std::string_view bytes);
    PL_ERROR writeStringValue(std::string_view bytes);
    // Nothing for an empty text; else the key (when given) and the text in
    // PDFDocEncoding, or as UTF-16BE with a byte-order mark.
    PL_ERROR writeTextString(const UnicodeString& text, const char* key, char mode);
    PL_ERROR writeDestArray(const PF_DestTD& dest);

    // Indirect objects.
    void reserveObjectNumbers(int32_t count);
    int32_t objectNumberFor(int32_t key);
    PL_ERROR beginObject(int32_t kind, int32_t number, PdfWriterState& save);
    void queueObject();
    PL_ERROR endObject(const PdfWriterState& save);
    PL_ERROR flushObject();
    PL_ERROR flushObjectStreams(bool final);
    // The header line of object number; -1 when the object was written
    // before (nothing is written then).
    PL_ERROR writeObjectHeader(int32_t number);
    int32_t xrefCount() const { return static_cast<int32_t>(objects.xref.size()); }

    // Streams: the end of the dictionary, the data and the length object.
    PL_ERROR writeStream(std::string_view data, const std::vector<int32_t>* filters);
    PL_ERROR writeFilterEntry(const std::vector<int32_t>& filters);
    PL_ERROR writeContentStream(std::string& content);
    // The filters of content and object streams: Flate when stream
    // compression is on, then ASCII85 when ASCII output is on too.
    std::vector<int32_t> documentFilters() const;

    // Small pieces of font dictionaries.
    PL_ERROR writeCIDSystemInfo(const PdfCIDSystemInfo& info);
    PL_ERROR writeEncodingEntry(const PdfEncodingRec& encoding);
    PL_ERROR writeCIDWidths(const std::vector<PdfCIDWidthEntry>& widths);
    // The head of a font dictionary; resourceIndex picks the resource name
    // of the font entry.
    PL_ERROR writeFontDictHead(size_t resourceIndex, const PdfFontDictHead& head);

    // Files and streams. openFileStream creates or truncates the file, or
    // with readWrite opens an existing one for reading and writing; both
    // openers report "File Open Error" with the path (the input opener only
    // when report is set) and answer 3301. A failed open leaves an output
    // stream already held as it was.
    PL_ERROR openInputFile(
        const UnicodeString& path, std::unique_ptr<std::ifstream>& stream, bool report);
    PL_ERROR openFileStream(
        const UnicodeString& path, std::unique_ptr<std::ofstream>& stream, bool readWrite);
    // Appends length bytes of in, from offset after its start (or before its
    // end with fromEnd), to out; the read position of in is kept. 3303 for
    // a failed or short read.
    PL_ERROR copyStreamRange(std::istream& in, KwCommonNS::KwMemStream& out, int64_t offset,
        int64_t length, bool fromEnd);
    // Messages that name a file or font; they set the text only.
    void reportImageError(std::u16string_view text, const UnicodeString& fileName);
    void reportImageLoadError(std::u16string_view text, const UnicodeString& fileName);
    void reportFontError(const UnicodeString& fontName, std::u16string_view text);

    // Registers the kind of an action handle; the first registration wins.
    void mapInsertUnique(uint32_t handle, int32_t kind) { actionKinds.emplace(handle, kind); }
    // The WinAnsi byte of a Unicode value; false when it has none.
    bool winAnsiByteOf(char16_t value, uint8_t& byte) const;

    // The document file. openDocument writes the header and makes the
    // page-tree root; closeDocument writes what is pending, the catalog,
    // the information dictionary and the cross-reference section.
    PL_ERROR openDocument(std::ostream& out, int32_t coordType, float width, float height);
    PL_ERROR writeHeader();
    PL_ERROR closeDocument();
    PL_ERROR closeTemporarily();
    PL_ERROR reopen();
    PL_ERROR writeCatalog();
    PL_ERROR writeInfoDict(const PdfInfoRecord& info);
    PL_ERROR writeTrailerObjects();
    PL_ERROR writeXrefTable();
    PL_ERROR writeXrefStream();
    // Pops the pending record that collected a section and writes its text
    // in one write, unless result is an error already.
    PL_ERROR writeCollected(PL_ERROR result);
    // 3399 for what the writer does not offer yet: version codes with a
    // PDF/X or PDF/A part, encryption and tagged PDF.
    PL_ERROR refuseUnsupportedModes();

    // Encryption settings: key length and permissions for the version;
    // at open the file identifier (encryption itself stays off).
    void setEncryptionDefaults();
    PL_ERROR prepareEncryption();
    void makeFileIdentifier();

    // Page-tree nodes and boxes.
    void createPagesNode();
    PL_ERROR closePagesNode();
    PL_ERROR writePagesDict(const PdfPagesNode& node);
    PL_ERROR writePageBoxes(const PdfPageBoxes& boxes);
    // The width and height that top-down coordinates and the PDF/X TrimBox
    // fallback use: the x2 and y2 of the nearest MediaBox, else 595 by 841.
    std::pair<float, float> pageSize() const;

    // Whether strings and streams are encrypted; encryption is refused at
    // open until it is built, so this is false.
    bool encrypting() const { return false; }
    // Whether the options ask for encryption: a password, or permissions
    // other than all.
    bool encryptionRequested() const
    {
        return !options.userPassword.empty() || !options.masterPassword.empty()
            || options.permissions != -4;
    }
    // Turns object streams on or off. Once an object went into an object
    // stream they stay on: the cross-reference section must list it.
    void setObjectStreams(bool on);
    // Appends the bytes from the stream's position to its end to out; the
    // position is kept. 3303 when the stream has failed or a read falls
    // short.
    PL_ERROR readStreamInto(std::istream& in, std::string& out);
    // Marks an action and its successors as used; 3222 for a handle the
    // action tree does not hold.
    PL_ERROR useAction(uint32_t handle);

    // Output and state.
    UnicodeString outputPath;
    // Position of the output stream at open: offsets count from the start
    // of the document, also in a caller's stream that already held bytes.
    int64_t baseOffset = 0;
    // A pl_ClosePdf completed: teardown then never deletes the file, also
    // when later calls fail.
    bool closedOk = false;
    std::ostream* outputStream = nullptr; // not owned
    std::unique_ptr<std::ofstream> fileStream;
    int32_t state = kPdfStateInitial;
    std::string headerComment;
    uint32_t flags = 0;

    // Document-level data.
    PdfDocumentData document;
    std::vector<PdfImageCacheEntry> imageCache;
    std::map<PdfImageKey, PdfWrittenImage> imageObjects;
    std::map<PdfImageKey, PdfImportRecord> importedPages;
    std::map<PdfImageKey, std::vector<PdfDeferredImageUse>> imageDeferred;
    std::map<PdfImageKey, std::array<int32_t, 7>> imageParams;
    std::map<std::tuple<int32_t, int32_t, uint8_t>, std::array<int32_t, 4>> imageFrames;
    std::vector<FontEntry> fontEntries;
    std::unique_ptr<PdfPagesNode> pagesNode;
    PdfPageRecord page;
    int32_t pageCount = 0;
    PdfObjectTable objects;
    std::string cipherKeyText;
    KwCommonNS::KwMemStream cipherBuffer;
    std::vector<PdfObjRef> fontRefs;
    PdfWriterState writer;
    std::unique_ptr<PdfDeflater, PdfDeflaterDeleter> deflater;
    int32_t nextImageNumber = 0;
    std::vector<PdfOutlineEntry> outlines;
    std::vector<std::string> captureStack;
    std::map<int32_t, int32_t> objectKeys;
    int32_t pageIndex = 0;
    std::vector<PdfSoftMaskRec> softMasks;
    std::vector<PdfSoftMaskRec> annotLinks;
    std::vector<PdfFontDescriptor> fontDictRecords;
    PdfOutputOptions options;
    struct {
        std::map<UnicodeString, int32_t> failures;
        bool flag = false;
    } fontEmbedTables[2];
    std::map<std::tuple<UnicodeString, int32_t, int32_t, int32_t>, PdfFontResource> fontsByName;
    std::map<UnicodeString, PdfFontResource> fontMap2, fontMap3, fontMap4;
    char16_t missingGlyphChar = 0;
    UnicodeString currentFontName;
    PL_ERROR lastError = 0;
    std::u16string errorMessage;
    std::map<UnicodeString, PdfFontInfoRecord> fontInfos;
    std::vector<uint32_t> flagStack;
    bool pageOpen = false;
    std::map<uint32_t, size_t> annotsByHandle;
    std::map<int32_t, int32_t> pageLinks;
    uint32_t currentAnnot = 0;
    bool closePageFlag1 = false;
    std::map<int32_t, int32_t> pageObjects;
    bool closePageFlag2 = false;
    int64_t streamLength = 0;
    std::vector<PdfColorProfileRec> colorProfiles;
    std::vector<PdfColorSpaceEntry> colorSpaces;
    std::vector<PdfFunctionRec> functions;
    std::map<std::string, std::string> xmpSchemas;
    std::vector<PdfShadingRec> shadings;
    std::vector<PdfPatternRec> patterns;
    std::map<int32_t, int32_t> patternColors;
    std::map<int32_t, int32_t> patternUses;
    std::map<int32_t, PdfFormRef> forms;
    std::map<int32_t, std::vector<PdfPendingObject>> objectStreams; // by group
    std::vector<PdfPendingObject> pendingObjects;
    std::string scratch[2]; // reused by the string writers
    std::vector<PdfPageBoxes> pageBoxes;
    std::map<int32_t, int32_t> destinations;
    struct {
        std::map<uint32_t, PdfFormField> textFields, buttons, pushButtons, choices, groups;
        uint32_t lastHandle = 0;
    } formFields;
    std::unique_ptr<PdfActionTree> actionTree;
    std::map<uint32_t, int32_t> actionKinds; // action handle to kind
    std::map<char16_t, uint16_t> charClasses;
    float boldRatio = 0.01f;
    float obliqueSkew = 0.3249197f; // tangent of 18 degrees
    KwFontService_NS::FS_ExtraFontManager* extraFontManager = nullptr; // not owned
    std::map<uint32_t, PdfImageEntry> images;
    bool aborted = false;
    char subsetTag[8] = {};
    int32_t precision = 5; // set by pl_Initial
    bool reversePages = false;
    std::vector<std::pair<int32_t, int32_t>> reverseRanges;
    int32_t annotsEnable = 0;
    int32_t acroFormEnable = 0;
    std::map<int32_t, PdfFontDescriptor> fontDescriptors;
    PdfPieceInfoRec pieceInfo; // for the form being defined
};
