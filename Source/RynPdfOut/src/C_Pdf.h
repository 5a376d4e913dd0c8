#pragma once

// The document object behind every call of the PDF writer's interface: one
// PDF document being written, from creation through options, opening,
// pages and closing to its teardown. Created only by pl_Initial, destroyed
// only by pl_Finish or pl_Abort. Used by one thread at a time; no locks.
//
// Writer routines read and write the members directly. Containers start
// empty, pointers null, numbers 0 and flags false unless said otherwise.

#include "PdfActionTree.h"
#include "PdfCaptureRecords.h"
#include "PdfContentRecords.h"
#include "PdfDocumentRecords.h"
#include "PdfOutputIntent.h"
#include "PdfTableRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwMemStream.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace KwFontService_NS {
class FS_FontInfo;
class FS_ExtraFontManager;
class FS_NewTextMetricEx;
class FS_EnumLogFontEx;
}

struct PL_StrMapTD;
struct PL_CommDataTD;
struct PL_MarkupDataTD;
struct PL_Info2TD;
struct PL_GStrTD;
struct PL_ColorProfileInfoTD;
struct PL_ColorSpaceTD;
struct PL_ShadingTD;
struct PL_Pattern1TD;
struct PL_Pattern2TD;
struct PL_FunctionTD;
struct PdfFunctionAlloc;
struct PdfFunctionAllocDeleter {
    void operator()(PdfFunctionAlloc* alloc) const;
};

namespace CSConvertNS {
class CSCMYConvert;
class Function;
class GfxColorSpace;
}

// Font records (PdfFontEntry.h) and embedding records (PdfEmbedRecords.h),
// named by the declarations below.
struct PdfCIDSystemInfo;
struct PdfEncodingRec;
struct PdfCIDWidthEntry;
struct PdfFontStream;
struct PdfWrittenRef;
struct PdfFontKey;
struct PdfFontDescriptorValues;
struct PdfCidFontPart;
class PdfCodeSet;
struct FontEntry;
struct FontEmbedKey;
struct FontEmbedDecision;
struct FontEmbedDecisions;
struct PdfDescendantKey;
struct PdfDescendantRefs;
// Structure records (PdfStructRecords.h) and outline records
// (PdfOutlineRecords.h).
struct PdfStructElem;
struct PdfOutlineRequest;
struct PdfOutlineItem;
// Form-field records (PdfFormFields.h, PdfFieldWriting.h).
struct PL_WCommDataTD;
class C_WCommData;
class C_ChoiceField;
struct PdfWidgetData;
struct PdfFieldFace;

// What an ICCBased colour space takes from its profile: the profile handle
// in, the component count and (minimum, maximum) per component out.
struct PdfICCRanges {
    uint32_t profile = 0;
    int32_t components = 0;
    float ranges[8] = {};
};

using icu::UnicodeString;

struct PdfFontDictHead {
    std::string type;
    std::string subtype;
    std::string baseFont;
};

// A font name as the PDF file writes it: without the leading '@' that marks
// a vertical face in the font records.
inline std::string pdfFontNameWithoutAt(const std::string& name)
{
    return !name.empty() && name.front() == '@' ? name.substr(1) : name;
}

// Bits of C_Pdf::flags that route the output.
enum PdfFlag : uint32_t {
    kPdfFlagTopDown = 0x8, // opened with top-down coordinates
    kPdfFlagDeflate = 0x800, // the current stream is being compressed
    kPdfFlagForm = 0x4000, // a form XObject is being captured
    kPdfFlagCapture = 0x8000, // output goes to the innermost capture buffer
    kPdfFlagPattern = 0x10000, // a tiling pattern is being captured
    kPdfFlagAppearance = 0x20000, // an appearance stream is being captured
    kPdfFlagEncrypt = 0x40000, // bytes are collected for encryption
    kPdfFlagObjectStream = 0x80000, // the object goes into an object stream
    kPdfFlagSymbolFont = 0x100000, // every font is the standard ZapfDingbats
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
    std::vector<PdfThreadRec> threads;
    std::map<int32_t, PdfPageLabel> pageLabels; // by page index
    // Name-dictionary entries handed over by an imported page, written
    // into the name dictionary as they stand.
    std::string importedNameEntries;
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
    float scale = 0;
    int32_t direction = 0;
    bool opaque = false;
};

// Whether a presentation writes nothing: no display duration and an empty
// transition (no style, dimension, direction or opaque flag, no duration or
// scale).
bool PdfTransitionIsEmpty(const PdfPresentation& presentation);
bool PdfPresentationIsEmpty(const PdfPresentation& presentation);
// Whether the seven viewer preferences are all 0.
bool PdfViewerPrefsAreEmpty(const PdfViewerSettings& viewer);

// Fills an information record (of the document or a thread) from the
// caller's record: texts that are given, the trapped state when it is 1 or
// 2, and the dates that are valid.
void PdfTakeInfo2(PdfInfoRecord& target, const PL_Info2TD& info);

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
    bool presentationSet = false;
    PdfObjRef parentRef;
    std::vector<int32_t> contents; // content-stream object numbers
    std::vector<PdfObjRef> extraAnnotRefs;
    PdfContentContext content;
    int32_t structParents = -1; // parent-tree key in tagged mode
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

// The order in which a node writes its n kids, as 0-based positions: first
// to last (last to first when reverse is set), except that each range of
// 1-based positions (first, last) is written in the opposite direction.
// Ranges overlapping one already written, and ranges whose last is not
// above their first, change nothing.
std::vector<size_t> PdfKidOrder(
    size_t n, std::vector<std::pair<int32_t, int32_t>> ranges, bool reverse);

// The CIDSet bits of a record's used codes: one bit per code from code 0,
// the most significant bit first; bytes already there are kept.
void PdfCidSetBits(const FontEntry& record, std::string& bits);
// Lets two resources of one font share the codes they use: b receives the
// codes of a it lacks, then a takes b's codes. Records used without a
// program (kind 8) share nothing; answers whether they were merged.
bool PdfMergeGlyphUse(FontEntry& a, FontEntry& b);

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
    // Transparency kinds that become a stencil mask in PDF/X and PDF/A
    // for images that ask for none themselves, and their key value.
    int32_t maskKinds = 0;
    uint8_t maskKeyValue = 0;

    // The image colour-profile options: the profile handle is kept only for
    // actions 1 and 3, and the flag is set when invalid profiles are
    // reported (invalidAction 0).
    void setImageColorProfile(int32_t action, int32_t profile, int32_t invalidAction);
};

// Bits of PdfOutputOptions::pdfxAction and pdfaAction.
constexpr int32_t kPdfActionIgnore = 0x2; // a failed check is let pass
constexpr int32_t kPdfActionNoCheck = 0x4; // no check is made

// What the image checks of the PDF/X and PDF/A levels look at: the raster
// service's colour code and compression, whether the image keeps an alpha
// channel as a soft mask, and the file named in messages.
struct PdfImageFacts {
    int32_t colorCode = 3;
    int32_t compression = 0;
    bool softMask = false;
    UnicodeString fileName;
};

// What a font request asks of the font resources: language type, code
// kind (0 code page, 1 UCS-2, 2 UTF-16, 3 Identity), family, base font name
// (narrow, "@" first for a vertical variant), weight, italic byte,
// code-range byte and text kind (0 Unicode, 1 mapped Unicode, 2 glyph
// indexes).
struct PdfFontMatchRequest {
    int32_t languageType = 1;
    int32_t codeKind = 0;
    UnicodeString family;
    std::string baseFont;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t codeRange = 0;
    int32_t textKind = 0;
};

// Keys of the style caches: family, style & 0x302 and weight, ordered by
// family, weight, style; the base-font-name key adds the language type,
// which orders first.
struct PdfStyleKey {
    UnicodeString family;
    int32_t style = 0;
    int32_t weight = 0;
    bool operator<(const PdfStyleKey& other) const;
};
struct PdfBaseNameKey {
    int32_t language = 0;
    PdfStyleKey face;
    bool operator<(const PdfBaseNameKey& other) const;
};

// Called by C_Pdf::enumFontFamilies once per face with its description
// (weight, italic flag) and its text metrics; a non-zero answer stops the
// enumeration.
using PdfFaceVisitor = int (*)(const KwFontService_NS::FS_EnumLogFontEx& face,
    const KwFontService_NS::FS_NewTextMetricEx& metrics, void* data);

// The parts of the document, each in a header of its own.
struct PdfFonts;
struct PdfStructure;
struct PdfNavigation;
struct PdfColors;
struct PdfImages;
struct PdfAnnotations;
struct PdfEncryption;
struct PdfConformance;
struct PdfFileStructure;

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
    // 3304 for the document's own file: "%ls,%ls%ls (%s)" with its path and
    // the system's reason for the first failed write (writeFailure), the
    // reason left out when none is known.
    PL_ERROR raiseFileWrite();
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

    // Form fields. The load checks: a PDF/X field must lie off the page's
    // bleed box (3013), a PDF/A field may name no trigger action (3417).
    PL_ERROR checkPdfXFieldPosition(const PF_RectangleTD& rect);
    PL_ERROR checkPdfATriggers(const PL_WCommDataTD& record);
    // Stores a loaded field (an equal one's handle when there is one).
    template <class T> uint32_t storeFormField(T& field);
    // Places a field under a parent (0: top level) with its widget on the
    // page being built; 3201, 3202, 3203.
    PL_ERROR placeFormField(uint32_t field, uint32_t parent, int32_t pageNumber, uint32_t element);
    // The keystroke and format scripts of a text field's or combo box's
    // value format, set on its /K and /F; formats its shown value (3204
    // for an unknown format kind).
    PL_ERROR addFormatScripts(C_WCommData& field);
    // At document close: every placed field as one object (a group as its
    // field dictionary, any other field as field and widget in one) with
    // its appearance streams; 3206 when an appearance cannot be drawn.
    PL_ERROR writeFormFields();
    // The entries every widget has, into the dictionary being written.
    PL_ERROR writeWidgetEntries(C_WCommData& field);
    // /DA for a field's text style; button asks for the ZapfDingbats case.
    PL_ERROR writeDefaultAppearance(const PF_FontTD& style, bool button);
    // One appearance stream as object number: opened, drawn and closed.
    PL_ERROR writeFieldAppearance(int32_t number, const PdfWidgetData& data, const PdfFieldFace& face);
    // Draws one appearance into the open appearance stream (3206 with the
    // exception's text when drawing throws).
    PL_ERROR buildFieldAppearance(const PdfWidgetData& data, const PdfFieldFace& face);
    // The body of a list or combo box's object.
    PL_ERROR writeChoiceField(C_ChoiceField& field);
    // The body of the form dictionary the catalog names.
    PL_ERROR writeAcroForm();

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
    // Every stream is compressed at Flate's highest level.
    static constexpr int kDeflateLevel = 9;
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
    // The separator a token needs, then the token (lineLength counts the
    // separator only).
    PL_ERROR emitToken(std::string_view text);
    PL_ERROR writeInt(int32_t value);
    PL_ERROR writeUInt(uint32_t value);
    PL_ERROR writeReal(float value) { return writeRealPrec(value, precision); }
    PL_ERROR writeRealPrec(float value, int decimals);
    PL_ERROR writeBool(bool value);
    // A name without its slash, unescaped; escaped here. 3361 when the
    // escaped name with its slash is longer than 127 bytes.
    PL_ERROR writeName(std::string_view name);
    PL_ERROR writeObjectRef(int32_t number, int32_t generation);
    // The key as a name and the values as reals in brackets; the Line form
    // ends the line after it.
    PL_ERROR writeRealArray(const char* key, const std::vector<float>& values);
    PL_ERROR writeRealArrayLine(const char* key, const std::vector<float>& values);
    // mode 'r' ends the line after the token.
    PL_ERROR writeToken(std::string_view text, char mode = 's');
    PL_ERROR writeRaw(std::string_view text);
    // A literal string; in an encrypted document, outside content and
    // object streams, its cipher text.
    PL_ERROR writeLiteralString(std::string_view bytes);
    // A literal string as it is: text of a content stream, which is
    // encrypted with its stream.
    PL_ERROR writeContentString(std::string_view bytes);
    PL_ERROR writeHexString(const UnicodeString& text, bool delimiters);
    PL_ERROR writeUtf16Bytes(const UnicodeString& text);
    PL_ERROR writeHexBytes(std::string_view bytes);
    PL_ERROR writeStringValue(std::string_view bytes);
    // Nothing for an empty text; else the key (when given) and the text in
    // PDFDocEncoding, or as UTF-16BE with a byte-order mark.
    PL_ERROR writeTextString(const UnicodeString& text, const char* key, char mode);
    PL_ERROR writeDestArray(const PF_DestTD& dest);

    // Destinations. convertDest fixes the page of a caller's destination
    // (a page not written yet gets its object number now) and turns
    // top-down y values into PDF space; remote destinations keep a page
    // index instead.
    void convertDest(PF_DestTD& target, const PL_DestTD& source, bool remote);
    // Converts y for a destination on a page (1-based): with top-down
    // coordinates, against the height of that page when it was written,
    // else of the page being written or the document's default.
    float destinationY(int32_t page, float y) const;
    // A named destination, written at once; 3328 for a name defined before.
    PL_ERROR setNamedDest(const UnicodeString& name, const PL_DestTD& dest);
    PL_ERROR writeNamesDict();
    PL_ERROR writeDestsTree();
    PL_ERROR writeOpenAction();

    // The outline: the queued requests become the tree at close.
    PL_ERROR buildOutlines();
    PL_ERROR openOutlineLevel(const PdfOutlineRequest& request);
    PL_ERROR addOutlineItem(const PdfOutlineRequest& request);
    PL_ERROR closeOutlineLevel();
    // Writes the item at the top of the stack as its own object and pops it.
    PL_ERROR writeTopOutlineItem();
    PL_ERROR writeOutlineItem(PdfOutlineItem& item);
    // The action entries of an item that points into another file or
    // launches it; done is set when the item needs no further action.
    PL_ERROR writeOutlineFileAction(PdfOutlineItem& item, bool& done);
    PL_ERROR writeNewWindow(int32_t mode);
    // "/A << /S /URI /URI (...) >>" and the file specification of a link.
    PL_ERROR writeUriAction(const UnicodeString& uri);
    PL_ERROR writeLinkFileSpec(const UnicodeString& file);
    // A file specification object of its own; its reference follows key.
    PL_ERROR writeFileSpecEntry(const char* key, const UnicodeString& file);

    // Presentation, page labels, viewer preferences and the base URI.
    PL_ERROR writeTransition(const PdfPresentation& presentation);
    PL_ERROR writePageLabels();
    PL_ERROR writeViewerPrefs();
    PL_ERROR writeUriDict();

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
    int32_t xrefCount() const;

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
    // PDF/X: 3014 for any action; PDF/A: 3406 for one that is not named.
    PL_ERROR checkActionConformance(uint32_t handle);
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
    // The trailer's reference to the encryption dictionary, when there is
    // one.
    PL_ERROR writeEncryptEntry();
    // Pops the pending record that collected a section and writes its text
    // in one write, unless result is an error already.
    PL_ERROR writeCollected(PL_ERROR result);
    // Tagged PDF: the catalog's MarkInfo, StructTreeRoot (with the
    // structure elements, attribute objects, parent tree and role map) and
    // Lang; the class map's entries of the attribute sets in use.
    PL_ERROR writeTaggedCatalogEntries();
    PL_ERROR writeClassMapEntries();
    // An element by its handle; null for a handle that names none.
    PdfStructElem* findStructElem(uint32_t handle);
    // A new empty parent-tree entry; answers its key.
    int32_t addParentTreeEntry();
    // A new page's parent-tree entry and MCID count; at the page's end the
    // marked content still open is closed.
    void startPageStructure();
    PL_ERROR endPageStructure();
    // An annotation's place in the structure: a new parent-tree key (its
    // StructParent), an object kid of the element (handle, else the current
    // element) on the page (1-based; 0 the open page).
    int32_t attachAnnotToStructure(uint32_t handle, int32_t annotNumber, int32_t pageNumber);

    // Encryption settings: key length and permissions for the version;
    // at open the file identifier and, when the options ask for
    // protection, the key material of the standard security handler.
    void setEncryptionDefaults();
    PL_ERROR prepareEncryption();
    void makeFileIdentifier();
    // Checks of the PDF/X and PDF/A levels on the document options; each
    // is idle when its level is off or its pass bit is set. Encryption:
    // 3011 (PDF/X), 3401 (PDF/A). Information: 3015 without a title or a
    // creator (PDF/X). View preferences: 3010 for an area or clip other
    // than the crop, media or bleed box (PDF/X, from PDF 1.4). Graphics
    // state (from PDF 1.4): 3009 for a blend mode or alpha (PDF/X), 3400
    // for a blend mode and 3424 for alpha (PDF/A).
    bool checkingPdfX() const;
    bool checkingPdfA() const;
    PL_ERROR checkEncryptionConformance();
    PL_ERROR checkInformationConformance();
    PL_ERROR checkViewPreferenceConformance();
    PL_ERROR checkGraphicsStateConformance(const PdfExtGState& state);
    // Output intents. Handles are 1-based positions in the list. Loading
    // finds an equal intent before adding one; selecting marks an intent
    // for PDF/X (usage 1), PDF/A (usage 2) or both. An import selects with
    // the imported flag, which chooses the import's messages.
    PL_ERROR loadStandardOutputIntent(int32_t index, const PdfOutputIntentRec* description,
        uint32_t& handle, uint32_t profile);
    PL_ERROR loadGeneralOutputIntent(uint32_t profile, PdfOutputIntentRec record, uint32_t& handle);
    PL_ERROR addOutputIntent(const PdfOutputIntentRec& record, uint32_t& handle);
    PL_ERROR selectOutputIntent(uint32_t handle, int32_t usage, bool imported);
    // Takes over an imported file's intents (PDF/X or PDF/A mode only);
    // their handles are appended to handles.
    PL_ERROR importOutputIntents(
        const std::vector<PdfSourceIntent>& intents, std::vector<uint32_t>& handles);
    // Whether an intent with the ICC colour space carries the usage bit of
    // PDF/A (pdfa) or PDF/X.
    bool hasOutputIntent(uint32_t space, bool pdfa) const;
    bool hasRGBIntent(bool pdfa) const;
    bool hasCMYKIntent(bool pdfa) const;
    bool hasGrayIntent(bool pdfa) const;
    // Profile checks of intents; each answers the profile's colour space.
    PL_ERROR checkPdfxIntentProfile(uint32_t profile, int32_t& space);
    PL_ERROR checkPdfaIntentProfile(uint32_t profile, int32_t& space);
    PL_ERROR checkPdfaStandardIntent();
    // type 1 PDF/X, 2 PDF/A.
    PL_ERROR writeOutputIntentDict(const PdfOutputIntentRec& record, int32_t type);
    // The catalog's /OutputIntents (PDF/X or PDF/A mode); 3500 without any.
    PL_ERROR writeOutputIntentsEntry();
    // Embedded files: a file specification with its embedded file stream
    // (written first, as an object of its own), the stream alone (inside an
    // object the caller began) and its /Params entry.
    PL_ERROR writeFileSpec(const PdfAttachedFile& file);
    PL_ERROR writeEmbeddedFileStream(const PdfAttachedFile& file);
    PL_ERROR writeEmbeddedFileParams(const PdfEmbeddedFileParams& params);
    // Colour checks of the PDF/X and PDF/A levels. X-1 family: levels 1, 2
    // and 4 (gray and CMYK only); X-3 family: levels 3 and 6 (what an
    // output intent or a default space covers). Operators take the current
    // space (handle, or a kind) for "sc"/"SC". Failures: 3003 (PDF/X), 3410
    // (PDF/A), 3500 (PDF/A without an intent).
    bool pdfxFamilyOne() const;
    bool pdfxFamilyThree() const;
    // Whether the content being written has DefaultGray (0), DefaultRGB
    // (1) or DefaultCMYK (2).
    bool hasDefaultSpace(int32_t type) const;
    // X-3 family: whether a device space (its kind) is covered by its
    // default space or an intent (gray also by a CMYK intent).
    bool pdfx3Covers(int32_t kind) const;
    // 3500 while no output intent is loaded.
    PL_ERROR requirePdfaIntent();
    PL_ERROR operatorFamily(int32_t code, int32_t space, int32_t& family);
    PL_ERROR checkPdfxColorOperator(int32_t code, int32_t space);
    PL_ERROR checkPdfaColorOperator(int32_t code, int32_t space);
    PL_ERROR spaceKindForCheck(int32_t handleOrKind, int32_t& kind, bool& kindOnly);
    PL_ERROR checkPdfxColorSpace(int32_t handleOrKind, int depth = 0);
    PL_ERROR checkPdfaColorSpace(int32_t handleOrKind, int depth = 0);
    PL_ERROR checkPdfxDefaultColorSpace();
    // Image checks: colour space and compression (skipped when the level's
    // conversion is on) and soft masks; report off answers the code alone.
    PL_ERROR checkImageConformance(const PdfImageFacts& image, bool report);
    PL_ERROR checkImageMaskConformance(int32_t bits, const UnicodeString& fileName, bool report);
    // A font that is not embedded (decision other than 2, 5 or 10, or a
    // request for no embedding): 3017-3019 (PDF/X), 3413-3415 (PDF/A).
    PL_ERROR checkFontConformance(int32_t decision, bool noEmbedAsked, const UnicodeString& font);

    // Conversion of what a level forbids, when the level's conversion
    // option is on. Colour operators are converted in place (code and up
    // to four values); a space kind is replaced by the device kind of the
    // intents at loading; images are converted by the raster service.
    int32_t conversionTarget() const; // kPdfColorRGB, kPdfColorCMYK or 0
    bool convertingColors() const;
    PL_ERROR convertColorOperator(int32_t& code, float (&values)[4], int32_t space);
    PL_ERROR convertedColorSpaceKind(const PL_ColorSpaceTD& space, int32_t& kind);
    // The colour objects a replaced Separation's colours are evaluated in:
    // its tint (a copy of a table function, or the line to its full-tint
    // colour) over its alternate; null when either cannot be built.
    std::unique_ptr<CSConvertNS::GfxColorSpace> makeSeparationSource(const PdfColorSpaceEntry& entry);
    std::unique_ptr<CSConvertNS::Function> makeConversionFunction(int32_t handle, int depth = 0);
    // The raster conversion of an image being written: destination code
    // (3 RGB, 5 CMYK) for every source the level does not allow, 0 none.
    int32_t imageConversionTarget(int32_t colorCode) const;
    // Shadings: the samples of a shading's sampled function converted to
    // the device space that replaced its colour space; a shading that
    // cannot be converted keeps the space asked for and the colour-space
    // checks decide. A function is converted once per space.
    PL_ERROR convertShadingFunctions(PdfShadingRec& record);
    PL_ERROR convertShadingColors(
        PdfShadingRec& record, int32_t sourceKind, int32_t space, int32_t target, bool& done);
    PL_ERROR convertShadingFunction(
        int32_t handle, int32_t sourceKind, int32_t space, int32_t target, int32_t& result);
    // One colour of a shading's space, as its colour operator would be
    // converted; converted is false unless it reached the target.
    PL_ERROR convertShadingColor(
        int32_t sourceKind, int32_t space, int32_t target, float (&values)[4], bool& converted);
    // Encrypts bytes in place with the key of the object being written
    // (RC4, or AES-CBC behind a fresh random vector).
    PL_ERROR encryptObjectBytes(std::string& bytes);
    // Stream data between the two is collected and, at the end, encrypted
    // and passed on to the object being written.
    void beginEncryptedStream();
    PL_ERROR endEncryptedStream();
    // XMP packets: the document's (PDF/A) with the producer written in the
    // information dictionary, and a font's rights packet; both appended to
    // out. writeMetadataObject writes a packet as the uncompressed,
    // unencrypted metadata stream of object number.
    void writeDocumentXmp(const PdfInfoRecord& info, const UnicodeString& producer, std::string& out);
    void writeFontXmp(const std::string& fontName, const UnicodeString& copyright,
        const UnicodeString& manufacturer, const UnicodeString& licence, std::string& out);
    PL_ERROR writeMetadataObject(int32_t number, std::string_view packet);
    // The encryption dictionary's own text (its strings stay plain).
    PL_ERROR writeEncryptDictionary();
    // Whether a string written now belongs to an object of its own and so
    // is encrypted: not content collected for a stream, not a member of an
    // object stream (which is encrypted as a whole).
    bool encryptsStringsHere() const;

    // Page-tree nodes and boxes.
    void createPagesNode();
    PL_ERROR closePagesNode();
    PL_ERROR writePagesDict(const PdfPagesNode& node);
    PL_ERROR writePageBoxes(const PdfPageBoxes& boxes);
    // The width and height that top-down coordinates and the PDF/X TrimBox
    // fallback use: the x2 and y2 of the nearest MediaBox, else 595 by 841.
    std::pair<float, float> pageSize() const;

    // Pages. createPage opens a page whose operators collect in its content
    // stream; closePage writes content, page and annotations and releases
    // what the page held (discard writes nothing and takes the page back
    // out of the counts).
    PL_ERROR createPage();
    PL_ERROR closePage(bool deferAnnots, bool beadArray, bool discard);
    PL_ERROR endPageContent();
    PL_ERROR writePageDict(bool deferAnnots, bool beadArray);
    void releasePageResources();
    // The node that new pages and nodes go into; popPagesNode returns to
    // the parent, never past the root.
    void popPagesNode();
    // /Annots arrays of pages closed with deferAnnots, and the /B arrays
    // and beads of article threads; written at document close.
    PL_ERROR writeDeferredAnnotArrays();
    PL_ERROR writeArticleBeads();
    PL_ERROR writeThreadsArray();

    // Page geometry. The box calls act on the open page, the offset calls
    // on the page or on the current node (target).
    void setPagePaper(float width, float height);
    void setBoundingBox(float x, float y, float width, float height, int32_t mode);
    // kind: 0 crop, 1 bleed, 2 art, 3 trim.
    void setBoxOffsets(int kind, float top, float right, float bottom, float left, int32_t target);
    void setPageBleedEntry(const PF_RectangleTD& bleed);
    // Converts y of a top-down document to PDF's bottom-up space.
    void flipY(float& y);

    // The content layer. getOperator answers the class (1 to 7) and text of
    // an operator code and records the class in the stream's ProcSet bits;
    // enterContentState brings the stream into the state in which an
    // operator of that class may follow (opening and closing text objects
    // and inline images by itself, 3305 for an operator a path does not
    // allow). writeOperator is the whole protocol for an operator without
    // operands.
    int getOperator(int32_t code, const char*& text);
    PL_ERROR enterContentState(int operatorClass);
    PL_ERROR flushPendingText(bool always);
    PL_ERROR writeOperator(int32_t code);
    PL_ERROR writeConcatMatrix(const CmTD& matrix);
    PdfContentContext* currentContext()
    {
        return contextStack.empty() ? nullptr : contextStack.back();
    }
    PdfGraphicsState* currentGraphicsState();
    void pushContentContext(PdfContentContext* context);
    void popContentContext();
    // A form, pattern or appearance stream collects in buffer between
    // these two; endCapture closes it with "q" "Q".
    PL_ERROR beginCapture(std::string* buffer);
    PL_ERROR endCapture();
    PL_ERROR startPageContent();
    PL_ERROR writeResourceDict(const PdfStreamResources& resources);
    PL_ERROR writeExtGStateObjects(const PdfStreamResources& resources);
    PL_ERROR writeExtGStateDict(const PdfExtGState& state);
    // The first steps of every operator writer: the operator's text and
    // class, and the content state the class needs. Callers check for a
    // current graphics state first (writers do nothing without one).
    PL_ERROR enterOperator(int32_t code, const char*& text);

    // Graphics-state operators. The writers with a change check write
    // nothing when the value equals the current one within the tolerance.
    PL_ERROR setLineWidth(float width);
    PL_ERROR setLineCap(int32_t cap);
    PL_ERROR setLineJoin(int32_t join);
    PL_ERROR setMiterLimit(float limit);
    PL_ERROR setRenderingIntent(int32_t intent);
    PL_ERROR setDashPattern(const PdfFloatVec& dash);
    PL_ERROR selectExtGState(int32_t n);
    PL_ERROR setGraphState(const PdfExtGState& state);
    // "sh" with the resource name SH<handle>; "Do" with the caller's name;
    // "BMC" after the caller's tag and "EMC".
    PL_ERROR writeShadingOperator(int32_t handle);
    PL_ERROR writeDoXObject(std::string_view name);
    PL_ERROR beginMarkedContent();
    PL_ERROR endMarkedContent();
    // Colour operators by code: 8 g, 9 G, 10 k, 11 K, 12 rg, 13 RG, 14 sc,
    // 15 SC; 3307 for any other code.
    PL_ERROR setColorOperator(int32_t code, float c1, float c2, float c3, float c4);
    PL_ERROR setColorFromValue(const PF_ColorTD& value, bool fill);
    PL_ERROR setSpaceColorFromValue(const PF_ColorTD& value, bool fill);
    PL_ERROR writeColorArray(const PF_ColorTD& value);

    // Colour spaces: the table colorSpaces, addressed by handles (1-based).
    // Loading registers a definition (equal ones share an entry) and lists
    // it in the current content stream; selecting or naming a default marks
    // it used, and used entries are written at document close.
    PL_ERROR loadColorSpace(const PL_ColorSpaceTD& space, int32_t& handle);
    PL_ERROR fillColorSpace(PdfColorSpaceEntry& entry, const PL_ColorSpaceTD& space);
    // The kind of a Separation's alternate (of its handle when given).
    PL_ERROR separationAlternateKind(const PL_ColorSpaceTD& space, int32_t& kind);
    PL_ERROR checkSeparation(const PL_ColorSpaceTD& space);
    PL_ERROR findOrAddColorSpace(PdfColorSpaceEntry& entry, int32_t& handle);
    // 3344 unless 1 <= handle <= the table size.
    PL_ERROR getColorSpace(int32_t handle, PdfColorSpaceEntry*& entry);
    // The family of a handle, a Pattern followed to its base.
    PL_ERROR colorSpaceFamily(int32_t handle, int32_t& kind, bool requested);
    PL_ERROR colorSpaceComponents(int32_t handle, int32_t& count);
    PL_ERROR componentsOfKindOrHandle(int32_t kind, int32_t handle, int32_t& count);
    void markColorSpaceUsed(int32_t handle);
    PL_ERROR selectColorSpace(int32_t handle, int32_t op);
    PL_ERROR setColorSpace(int32_t handle, int32_t op);
    PL_ERROR setDefaultColorSpace(int32_t type, int32_t handle);
    PL_ERROR writeFillColorSpace(int32_t handle);
    PL_ERROR writeStrokeColorSpace(int32_t handle);
    // A reference to the entry's object, or "[/Family]" inline.
    PL_ERROR writeColorSpaceRef(const PdfColorSpaceEntry& entry);
    PL_ERROR writeColorSpaceObjects();
    PL_ERROR writeColorSpaceObject(size_t index);
    // The colour at tint 0 (no ink) in a Separation's alternate space.
    void separationZeroTint(const PdfColorSpaceEntry& entry, std::vector<float>& c0);
    // "sc"/"SC" values in the current colour-space handle.
    PL_ERROR setColorComponents(int32_t code, const float* values);

    // Image checks and size queries on data opened by the raster image
    // service; they write nothing. The checks record no message.
    PL_ERROR checkImage(std::istream& in, uint32_t frame);
    PL_ERROR checkImageMask(std::istream& in, uint32_t frame);
    PL_ERROR getImageSize(std::istream& in, uint32_t frame, float& width, float& height,
        const UnicodeString& name);

    // Functions: the table functions, addressed by handles (1-based).
    PL_ERROR createFunction(const PL_FunctionTD& record, int32_t& handle);
    // Shares an equal entry or appends this one with a new object number.
    int32_t addFunction(PdfFunctionRec&& record);
    // 3354 unless 1 <= handle <= the table size.
    PL_ERROR getFunctionRecord(int32_t handle, PdfFunctionRec*& record);
    PL_ERROR markFunctionUsed(int32_t handle);
    PL_ERROR writeFunctions();
    PL_ERROR writeFunctionDict(size_t index);

    // Shadings: the table shadings, addressed by handles (1-based). Equal
    // definitions share an entry; each content stream lists the handles
    // registered in it. Painted or pattern-used entries are written at
    // document close.
    PL_ERROR createShading(const PL_ShadingTD& record, int32_t& handle);
    // 3355 unless 1 <= handle <= the table size.
    PL_ERROR getShading(int32_t handle, PdfShadingRec*& record);
    PL_ERROR paintShading(int32_t handle);
    PL_ERROR writeShadings();
    PL_ERROR writeShadingDict(const PdfShadingRec& record);

    // Patterns: the table patterns, addressed by handles (1-based) shared
    // by tiling and shading patterns.
    PL_ERROR beginTilingPattern(PL_Pattern1TD& record);
    PL_ERROR endTilingPattern(PL_Pattern1TD& record, int32_t& handle);
    PL_ERROR createShadingPattern(const PL_Pattern2TD& record, int32_t& handle);
    // 3356 unless 1 <= handle <= the table size.
    PL_ERROR getPattern(int32_t handle, PdfPatternRec*& record);
    PL_ERROR setPattern(int32_t handle, int32_t op, const PL_ColorTD* colour);
    PL_ERROR writePatterns();

    // Form XObjects. Forms nest: each begin pushes a capture, each end
    // closes the innermost one.
    PL_ERROR beginForm(const float box[4]);
    // A form over a rectangle of the current stream (x, y as pl_Rect takes
    // them) that keeps that stream's top-down coordinates: placed with
    // pl_PutForm over the same rectangle it shows where it was drawn.
    PL_ERROR beginFormInPlace(float x, float y, float w, float h);
    // The form begun last is written without a /Matrix (3359 with none
    // open).
    PL_ERROR markFormNatural();
    PL_ERROR endForm(int32_t& formNumber);
    PL_ERROR putForm(int32_t formNumber, float x, float y, float w, float h);
    // Adds the form to the current stream's resources (or, with
    // appearance, gives only its object); 3359 for an unknown number.
    PL_ERROR useForm(int32_t formNumber, bool appearance, PdfFormRef& out);
    void registerForm(const PdfFormRef& form, int32_t formNumber, bool appearance);
    PL_ERROR getFormBox(int32_t formNumber, PdfFormRef*& form);
    PL_ERROR writeFormXObject(PdfFormCapture& form, PdfPieceInfoRec& pieceInfo, int32_t number);
    // Transparency (from PDF 1.4; 3399 below): the form being drawn becomes
    // a transparency group; a soft mask made of a form ended before, drawn
    // into a rectangle (x, y the corner pl_PutForm takes; form 0: no mask),
    // applies to what the stream draws next, until the state it was set in
    // is restored.
    PL_ERROR setFormGroup(bool isolated, bool knockout);
    PL_ERROR setSoftMask(int32_t formNumber, bool luminosity, float x, float y, float w, float h);
    PL_ERROR writeSoftMaskGroup(int32_t number, const PdfFormRef& form, int32_t formNumber, float x,
        float y, float w, float h);
    // The value of /SMask: /None, or the mask dictionary naming its group.
    PL_ERROR writeSoftMaskValue(const PdfExtGState& state);
    // The entry /Matrix [a b c d e f]: a to d with six decimals, e and f
    // in the document precision.
    PL_ERROR writeMatrix(const CmTD& matrix);
    // The form of an imported page from its box (x, y, width, height), its
    // resource dictionary text and its content, as object number.
    PL_ERROR writeImportedPageForm(int32_t number, const float box[4],
        std::string_view resources, std::string_view content);
    // At document close: the link destinations of imported pages whose
    // target page was never placed after them, moved by the target's last
    // placement (none: as in the source, without a page).
    PL_ERROR writePendingImportedDests();
    // Output flags of nested captures: push sets them, pop clears them and
    // brings back those of the enclosing capture.
    void pushOutputFlags(uint32_t bits);
    void popOutputFlags(uint32_t bits);
    // Takes a content context off the stack wherever it stands (a page may
    // close while a form drawn on it is still open).
    void removeContentContext(PdfContentContext* context);
    // A form or pattern stream becomes the current one and collects in
    // content (enter), and stops doing so (leave) wherever it stands on
    // the stacks.
    void enterCapture(PdfContentContext& context, std::string& content, uint32_t bits);
    void leaveCapture(PdfContentContext& context, std::string& content, uint32_t bits);
    // At document close: forms and patterns still open are dropped (they
    // have no number or handle yet, so nothing can show them) and output
    // leaves their capture buffers.
    void dropOpenCaptures();

    // Paths: segments are recorded in the current content stream and
    // written when the path is painted or made the clipping path.
    void addPathSegment(
        int32_t code, float a = 1, float b = 0, float c = 0, float d = 1, float e = 0, float f = 0);
    PL_ERROR writeRecordedPath(const std::vector<PdfPathSegment>& path);
    PL_ERROR paintPath(int32_t mode, uint8_t percent);
    // The stencil of a percentage fill for the key (width, height,
    // percentage): its object and image serial, registered when new
    // (isNew set; the caller then writes it).
    std::pair<PdfObjRef, int32_t> stencilMaskFor(
        const std::tuple<int32_t, int32_t, int32_t>& key, bool& isNew);
    // The resource name ("I1", "I2" ...) of an image XObject in the current
    // content context, added when absent.
    std::string imageResourceName(int32_t serial, const PdfObjRef& ref);
    PL_ERROR pathClip(const float* points, int32_t count, int32_t rule);

    // Graphics-state levels of the current content stream.
    void ensureGraphicsState(PdfContentContext& context);
    void pushGraphicsState();
    PL_ERROR saveGraphicsState();
    void popGraphicsState();
    PL_ERROR restoreGraphicsState();

    // Whether strings and streams are encrypted: encryption was switched on
    // at open and the encryption dictionary is not being written.
    bool encrypting() const;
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
    // The object of a handle's action (numbered now when it has none); 3223
    // for a handle without an action.
    PL_ERROR getActionReference(uint32_t handle, PdfObjRef& ref);
    // The used actions, at document close.
    PL_ERROR writeActions();

    // Annotations. An entry is begun on the open page (page 0) or on a page
    // kept open, filled by the setters through currentAnnotEntry (3331 when
    // there is none) and written when its page or the document closes.
    // element: the structure element a tagged document ties it to (0 the
    // current one).
    PL_ERROR beginAnnot(int32_t type, int32_t page, uint32_t element = 0);
    PL_ERROR currentAnnotEntry(PdfAnnotEntry*& entry);
    PL_ERROR setAnnotCommData(const PL_CommDataTD& data);
    // Writes the entries of the page pageNumber (1-based) in order.
    PL_ERROR writePageAnnots(std::vector<PdfAnnotEntry>& entries, int32_t pageNumber);
    PL_ERROR writeAnnot(PdfAnnotEntry& entry);
    PL_ERROR writeLateAnnots();
    // The entries common to all annotation dictionaries, the /BS
    // dictionary, the markup entries and a markup annotation's pop-up.
    PL_ERROR writeAnnotHead(const PdfAnnotEntry& entry);
    PL_ERROR writeBorderStyle(const At_BorderTD& border);
    PL_ERROR writeMarkupEntries(PdfAnnotEntry& entry);
    PL_ERROR writeMarkupPopup(PdfAnnotEntry& entry);
    PL_ERROR writePopupAnnot(const PdfAnnotEntry& entry);
    PL_ERROR writeAnnotRect(const PF_RectangleTD& rect);
    // PDF/X: 3012 when a rectangle (as the caller gave it) meets the
    // printed area of the page the annotation is on.
    PL_ERROR checkAnnotPosition(float x1, float y1, float x2, float y2);
    // The markup data of a setter: a null record marks the entry as having
    // none; else it replaces the entry's markup data and is checked against
    // the PDF/X and PDF/A levels (3012, 3404, 3314).
    PL_ERROR applyAnnotMarkup(PdfAnnotEntry& entry, const PL_MarkupDataTD* markup);
    // Dictionaries of the markup types (Text, Stamp, Line, Square, Circle,
    // text markup, Ink, PolyLine, Polygon, Caret), of the media types
    // (FileAttachment, Sound, Movie) and of FreeText.
    PL_ERROR writeMarkupAnnot(PdfAnnotEntry& entry);
    PL_ERROR writeMediaAnnot(PdfAnnotEntry& entry);
    PL_ERROR writeFreeTextAnnot(PdfAnnotEntry& entry);
    // The key writers the markup dictionaries share.
    PL_ERROR writeLineEndings(int32_t start, int32_t end);
    PL_ERROR writeInteriorColor(const PF_ColorTD& color);
    PL_ERROR writeBorderEffect(int32_t style, float intensity);
    PL_ERROR writeRectDiff(const PF_RectangleTD& diff);
    PL_ERROR writeVertices(const std::vector<float>& vertices);
    // Appearance forms. An Ink entry's drawing is registered as a form of
    // the document (sharing the form numbers) and written, once, at the
    // first page close or document close after a dictionary used it.
    PL_ERROR buildInkAppearance(PdfAnnotEntry& entry);
    PL_ERROR writeAnnotAppearances();
    // The form dictionary up to its stream, then the content as its stream;
    // resources, when given, become its /Resources.
    PL_ERROR writeAppearanceForm(const PdfAppearanceRec& form, const PdfStreamResources* resources);
    // The /DA string of a text style whose font has the resource name
    // fontName: the font, its size and the text colour in its own space.
    std::string defaultAppearance(const PF_FontTD& style, std::string_view fontName) const;
    // Links: one Link entry, the named links and the sources still waiting
    // for their target at document close.
    PL_ERROR writeLinkAnnot(PdfAnnotEntry& entry, int32_t pageNumber);
    PL_ERROR writeNamedLink(PdfAnnotEntry& entry, int32_t pageNumber);
    PL_ERROR writeNamedLinkAnnot(
        int32_t number, const PdfWidgetRec& common, const PdfLinkTarget& target);
    PL_ERROR resolvePendingLinks();

    // ICC profiles. Loading registers the bytes (equal bytes share one
    // handle, 1-based) without checking them; the checks run when a profile
    // is used. report chooses whether failures record their message;
    // embedded chooses the messages of profiles taken from image files.
    PL_ERROR readWholeStream(std::istream& in, std::string& out);
    PL_ERROR loadColorProfileData(
        std::string_view data, uint32_t& handle, const UnicodeString& fileName, bool report);
    PL_ERROR loadColorProfileFile(const char* path, uint32_t& handle, bool report);
    PL_ERROR getColorProfile(uint32_t handle, PdfColorProfileRec*& entry, bool report);
    PL_ERROR colorProfileObject(uint32_t handle, int32_t& number, int32_t& generation);
    bool isColorProfileHandle(uint32_t handle) const;
    PL_ERROR checkColorProfileVersion(const PdfColorProfileRec& entry, bool enforce, bool embedded);
    PL_ERROR checkColorProfileClass(const PdfColorProfileRec& entry, bool enforce, bool embedded);
    PL_ERROR checkColorProfileSpace(const PdfColorProfileRec& entry, bool enforce, bool embedded);
    // The three checks in order; the first failure ends.
    PL_ERROR checkColorProfile(const PdfColorProfileRec& entry, bool enforce, bool embedded);
    PL_ERROR getColorProfileInformation(uint32_t handle, uint32_t what, PL_ColorProfileInfoTD& info);
    PL_ERROR fillICCBasedRanges(PdfICCRanges& record);
    // An ICC-based entry takes its component count and ranges from its
    // profile; other kinds are left alone.
    PL_ERROR fillEntryICCRanges(PdfColorSpaceEntry& entry);
    // The profile's stream object under its reserved number, with /N and
    // /Range from record.
    PL_ERROR writeICCProfileStream(const PdfICCRanges& record);
    std::string profileProductName(const PdfColorProfileRec& entry) const;
    // The document's converter, made on first call without colour
    // management; kept until the document is freed.
    CSConvertNS::CSCMYConvert& getCMYConvert();

    // Fonts: the font-service adapter. Every font question goes through
    // these. A face is opened once per (family, italic, weight) and kept for
    // the document; fontServiceCalls counts the calls that reach the font
    // service. In the symbol-font mode no call reaches it: every font
    // answers as the standard ZapfDingbats font (face null).
    bool symbolFontMode() const { return (flags & kPdfFlagSymbolFont) != 0; }
    // 1001 "Font Module Error : Font Not Found" when no face is found.
    PL_ERROR getFontInfo(const UnicodeString& family, int32_t weight, bool italic,
        KwFontService_NS::FS_FontInfo*& face, PdfFontKey* key = nullptr);
    int32_t getFontFileType(const KwFontService_NS::FS_FontInfo* face);
    // style 2 when italic, else 0.
    void getFontStyle(const KwFontService_NS::FS_FontInfo* face, int32_t& style, int32_t& weight);
    // The glyph of a character; a missing one gives glyph 0 and is
    // remembered, and with the missing-glyph report on fails with 1003.
    PL_ERROR getGlyphId(const KwFontService_NS::FS_FontInfo* face, char16_t character,
        bool vertical, uint16_t& glyph, const UnicodeString& family);
    void getType1Code(const KwFontService_NS::FS_FontInfo* face, uint16_t value, bool byGlyph,
        uint8_t& low, uint8_t& high, bool& found);
    int32_t getDefaultCharWidth(const KwFontService_NS::FS_FontInfo* face, int32_t size);
    int32_t getEncodingScheme(const KwFontService_NS::FS_FontInfo* face);
    // Fills metrics (left alone in symbol-font mode); the bounding box is
    // rounded to whole numbers, halves away from zero.
    void getOutlineMetrics(const KwFontService_NS::FS_FontInfo* face,
        KwFontService_NS::FS_NewTextMetricEx& metrics, int32_t size);
    UnicodeString getFamilyName(const KwFontService_NS::FS_FontInfo* face);
    std::string getPostScriptName(const KwFontService_NS::FS_FontInfo* face);
    void enumFontFamilies(const UnicodeString& family, PdfFaceVisitor visitor, void* data);
    int32_t getEmbedStatus(const KwFontService_NS::FS_FontInfo* face);
    bool hasVerticalGlyph(const KwFontService_NS::FS_FontInfo* face);
    bool isFixedWidth(const KwFontService_NS::FS_FontInfo* face);
    bool isSerifLike(const KwFontService_NS::FS_FontInfo* face);
    bool isScriptLike(const KwFontService_NS::FS_FontInfo* face);
    // False when no face is found.
    bool getNewTextMetrics(const UnicodeString& family, int32_t weight, bool italic,
        KwFontService_NS::FS_NewTextMetricEx& metrics);
    UnicodeString getCopyright(const KwFontService_NS::FS_FontInfo* face);
    UnicodeString getManufacturer(const KwFontService_NS::FS_FontInfo* face);
    UnicodeString getLicenseDescription(const KwFontService_NS::FS_FontInfo* face);
    // 1019 when the face has none.
    PL_ERROR getCIDSystemInfo(const KwFontService_NS::FS_FontInfo* face, const UnicodeString& family,
        PdfCIDSystemInfo& info);
    // Font programs: bytes and, for Type 1, the three segment lengths.
    // 1010 (Type 1) or 1011 (TrueType, OpenType, whole file) on failure.
    PL_ERROR getType1Program(const KwFontService_NS::FS_FontInfo* face,
        const UnicodeString& family, uint8_t encoding, std::string_view codes, std::string& bytes,
        int32_t lengths[3]);
    PL_ERROR getType1WholeProgram(const KwFontService_NS::FS_FontInfo* face,
        const UnicodeString& family, std::string& bytes, int32_t lengths[3]);
    // With byCode and not glyphList the list holds one-byte WinAnsi codes,
    // else glyph indexes.
    PL_ERROR getTrueTypeProgram(const KwFontService_NS::FS_FontInfo* face,
        const UnicodeString& family, const std::vector<uint16_t>& list, bool byCode,
        bool glyphList, std::string& bytes);
    PL_ERROR getWholeFontFile(const KwFontService_NS::FS_FontInfo* face,
        const UnicodeString& family, std::string& bytes);
    void getType1EncodingNames(const KwFontService_NS::FS_FontInfo* face, uint8_t encoding,
        std::map<uint8_t, std::string>& names);
    // 3416 for a missing name in PDF/A mode unless violations may pass.
    PL_ERROR getType1GlyphNames(const KwFontService_NS::FS_FontInfo* face, uint8_t encoding,
        std::string_view codes, std::map<uint8_t, std::string>& names);

    // Standard font names: the fourteen of PDF and "Times", compared
    // exactly.
    static bool isStandardFontName(std::string_view name);

    // Code pages, encodings and base font names. Variants: 0 horizontal
    // fixed-pitch, 1 vertical fixed-pitch, 2 horizontal proportional, 3
    // vertical proportional; languages 0 Japanese, 1 Latin, 2 Simplified
    // Chinese, 3 Traditional Chinese, 4 Korean. Null outside the table.
    static const char* getEncodingName(int32_t variant, int32_t language, int32_t codeKind);
    static bool isEncodingOfKind(std::string_view name, int32_t language, int32_t codeKind);
    // The code kind of the applied request; 3311 or 3312.
    PL_ERROR checkFontEncoding(const PdfFontState& font, int32_t& codeKind);
    // Unescaped; written escaped by the name writer.
    PL_ERROR getBaseFontName(const UnicodeString& family, int32_t language, int32_t style,
        int32_t weight, std::string& name);

    // Font resources and records.
    PL_ERROR registerFontResource(PdfFontSelection& selection, const PdfFontMatchRequest& request);
    // code 0 none; 1 and 2 found on the page or in the document; 3 to 10
    // a record to copy (resource).
    PL_ERROR matchFontResource(PdfFontSelection& selection,
        const PdfFontMatchRequest& request, int& code, int32_t& resource);
    PL_ERROR createFontResource(FontEntry& record, const PdfFontMatchRequest& request);
    PL_ERROR createSimpleFontResource(FontEntry& record, const PdfFontMatchRequest& request,
        const KwFontService_NS::FS_FontInfo* face);
    PL_ERROR createType0FontResource(FontEntry& record, const PdfFontMatchRequest& request,
        const KwFontService_NS::FS_FontInfo* face);
    uint32_t getFontDescriptorFlags(const KwFontService_NS::FS_FontInfo* face);
    int getSymbolClass(const KwFontService_NS::FS_FontInfo* face);
    // Drops every font record and its resource.
    void removeFontRecords();

    // Font requests. Each does nothing and answers 0 without a current
    // content stream or graphics state.
    PdfFontState* currentFontState();
    PL_ERROR applyFontRequest(const PF_FontTD& style, int32_t textKind, bool appearance, bool copyToRun);
    // Applies the last request again with its kind of text, when that is
    // the unchanged case (PdfFontState::lastRequestRepeats): the colours
    // only, without copying and comparing the request.
    PL_ERROR reapplyLastFontRequest();
    // An unchanged request applied again: its colours set again (which
    // writes nothing when they did not change either), unless flags keep
    // them, and the result of its last application.
    PL_ERROR reapplyFontColors(PdfFontState& fs, int32_t flags, const PF_ColorTD& color);
    // The entry of a face cache for a family, style and weight, made from
    // the face by make when missing.
    template <class Value, class Make>
    PL_ERROR styleEntry(std::map<PdfStyleKey, Value>& cache, const UnicodeString& family,
        int32_t style, int32_t weight, typename std::map<PdfStyleKey, Value>::iterator& found,
        Make make);
    PL_ERROR resolveFont(int32_t activate, int32_t identityVariant, uint8_t codeRange,
        int32_t textKind, bool skipEmbeddingDecision);
    PL_ERROR setWritingMode(int32_t mode, bool flip, bool appearance);
    PL_ERROR setWriteDirect(int32_t mode, bool flip);
    PL_ERROR activateFontVariant(bool vertical);
    PL_ERROR fontLanguageType(const UnicodeString& family, int32_t weight, bool italic, int32_t& type);
    // The face's italic flag (2 or 0), weight and actual-style flags.
    PL_ERROR getActualFontStyle(const UnicodeString& family, int32_t style, int32_t weight,
        uint32_t& actualFlags);
    PL_ERROR hasVerticalVariant(const UnicodeString& family, int32_t style, int32_t weight, bool& has);
    // Embedding decisions. Permission flags: 1 embeddable, 2 licence
    // restriction, 4 other refusal, 8 Type 1 without program, 16 base-14
    // name not embedded, 0x20 symbolic, 64 symbol-font mode. style holds
    // the italic bits 0x302 of a request.
    PL_ERROR getEmbeddingPermission(const UnicodeString& family, int32_t weight, int32_t style,
        uint32_t& permission);
    uint32_t facePermission(const KwFontService_NS::FS_FontInfo* face, int32_t fileType);
    // One decision with the document's caches and the immediate errors
    // (3322, 3323 in embed-all mode with the error option on).
    PL_ERROR decideFontEmbedding(int32_t mode, int32_t requestCode, FontEmbedDecision& decision,
        const UnicodeString& family, int32_t weight, int32_t style, int32_t textKind,
        bool& embedded);
    // The decision as font requests use it; a face of a listed family
    // found not embeddable in advance reports 3322 or 3323 at every use.
    // kind is left alone when no kind is handed back.
    PL_ERROR checkFontEmbedding(const UnicodeString& family, int32_t weight, int32_t style,
        int32_t requestCode, int32_t& kind, int32_t textKind = 0);
    // PDF/X and PDF/A files embed every font they use, appearance fonts
    // included.
    bool embedsEveryFont() const;
    // The current font is a field's default appearance font: it is written
    // with the form's resources; regenerable: a viewer may draw new text in
    // it, so it is embedded, and embedded whole.
    void keepFieldFont(bool regenerable);
    // The first step of a font request: the decision with the request code
    // that the conformance options ask for.
    PL_ERROR checkEmbeddingConformance(const UnicodeString& family, int32_t weight, int32_t style,
        int32_t& kind, bool unembedded, int32_t textKind);
    // The pre-pass over the listed families (pl_InitFonts).
    PL_ERROR initFonts();
    PL_ERROR precomputeFamilyEmbedding(const UnicodeString& family);
    PL_ERROR getFontEmbedKey(const KwFontService_NS::FS_FontInfo* face, int32_t textKind,
        FontEmbedKey& key);
    // Looks key up in one cache; a found decision is adjusted by the
    // request code, stored back and copied out.
    bool findEmbedDecision(const FontEmbedKey& key, FontEmbedDecisions& cache, int32_t requestCode,
        FontEmbedDecision& decision);
    // The subset tag (six letters and "+") of the record's font, named
    // name without its tag, from the codes it keeps (PdfSubsetTag.h).
    std::string makeSubsetTag(const FontEntry& record, const std::string& name) const;
    // The whole-font rule at document close for a resource alone and for a
    // group of resources of one font.
    PL_ERROR writeSingleFont(int32_t resource);
    bool groupEmbedsWhole(const std::vector<int32_t>& group);
    uint32_t embeddableCharCount(const FontEntry& record);

    // Font objects at document close.
    PL_ERROR writeFontsAtClose();
    // PDF/X and PDF/A: a font written without its program fails the level's
    // check (3019, 3415), whichever path left it so.
    PL_ERROR checkFontsEmbedded(const std::map<std::string, std::vector<int32_t>>& groups);
    PL_ERROR writeFontGroup(const std::vector<int32_t>& group);
    PL_ERROR writeFontObject(int32_t resource);
    void rememberDescendantFont(const PdfDescendantKey& key, const PdfDescendantRefs& refs);
    PdfDescendantRefs findDescendantFont(const PdfDescendantKey& key) const;

    // Font dictionaries: the record is prepared (widths, descendant, final
    // names), then written into the object the caller has begun.
    PL_ERROR writeFontDict(int32_t resource);
    PL_ERROR writeType1FontDict(FontEntry& record);
    PL_ERROR writeOtherFontDict(int32_t resource, FontEntry& record);
    PL_ERROR writeSimpleDescriptorRef(FontEntry& record, bool type1);
    PL_ERROR writeFontDescriptor(const PdfFontDescriptorValues& descriptor);
    PL_ERROR writeCIDFontDict(PdfCidFontPart& cidFont);
    PL_ERROR writeCIDSetStream(int32_t number, const std::string& bits);
    PL_ERROR writeFontFileDict(PdfFontStream& stream);
    // A font stream as its own object under number, written at once.
    PL_ERROR writeFontStreamObject(int32_t number, PdfFontStream& stream);
    PL_ERROR writeFontRect(const float box[4]);
    // "/Widths [...]" when there are widths.
    PL_ERROR writeWidthsEntry(const std::vector<int32_t>& widths);
    // The key, a reference to a new object and that object holding stream.
    PL_ERROR writeStreamEntry(const char* key, PdfFontStream& stream);
    std::string fontResourceName(int32_t resource) const;

    // Font record preparation.
    PL_ERROR prepareType1Font(FontEntry& record);
    PL_ERROR prepareTrueTypeFont(FontEntry& record);
    PL_ERROR prepareCIDFont(FontEntry& record);
    // The final names of a kind-5 or kind-8 font; the font programs come
    // with embedding.
    PL_ERROR setEmbeddedFontNames(FontEntry& record, bool type1);
    // The font program of a kind-5 font into the descriptor that refers to
    // it: the whole program, or the subset of the used codes (one-byte codes
    // of a simple font, glyph indexes of a composite font).
    PL_ERROR embedTrueTypeProgram(FontEntry& record);
    PL_ERROR embedType1Program(FontEntry& record);
    // The face and font file type of a kind-5 font; type stays 0 (no
    // program) for every other kind.
    PL_ERROR programFace(const FontEntry& record, KwFontService_NS::FS_FontInfo*& face, int32_t& type);
    // The whole file, or the subset of the used codes (see
    // getTrueTypeProgram for byCode and glyphList).
    PL_ERROR getSfntProgram(const FontEntry& record, const KwFontService_NS::FS_FontInfo* face,
        bool byCode, bool glyphList, std::string& bytes);
    // Widths and /W entries from a table of code and width, or from the
    // record's used codes.
    static void buildSimpleWidths(
        const std::map<uint16_t, int32_t>& table, FontEntry& record);
    static void buildSimpleWidths(FontEntry& record);
    static void buildWArray(
        const std::map<uint16_t, int32_t>& table, std::vector<PdfCIDWidthEntry>& entries);
    static void buildWArray(FontEntry& record);

    // Widths in thousandths of an em, with the record of used codes.
    PL_ERROR getCharWidth(int32_t recordIndex, char16_t value, int32_t& width, bool vertical);
    // A character of the current font that an end-user-defined-character
    // font serves is measured in that font (measured true); the font state
    // is the same afterwards.
    PL_ERROR measureInEudcFont(
        int32_t recordIndex, char16_t value, int32_t& width, bool vertical, bool& measured);
    // missing (when given) tells whether the face lacked the glyph.
    PL_ERROR getFontCharWidth(const FontEntry& record, char16_t value, int32_t& width, bool vertical,
        bool* missing = nullptr);
    PL_ERROR getGlyphIndexWidth(const FontEntry& record, uint16_t glyph, int32_t& width);
    // Remembers a character the face of family lacks; with the missing-glyph
    // report on, reports code (1002 or 1003) naming the family.
    PL_ERROR noteMissingGlyph(char16_t character, const UnicodeString& family, PL_ERROR code);
    // Whether the face can show a character: found, or served by an
    // end-user-defined-character font (eudc filled), or neither (1005 with
    // the report on).
    struct PdfEudcAnswer {
        UnicodeString faceName;
        int32_t range = 0;
        bool vertical = false;
    };
    PL_ERROR checkCharInFont(const KwFontService_NS::FS_FontInfo* face, char16_t character,
        PdfEudcAnswer& eudc, bool& found);

    // The text state: text-state operators written when their value
    // changes, the font operator, the text matrix ("Tm", or "Td" for a
    // move), text objects and the position of the text that follows.
    PdfTextRun* textRun();
    PL_ERROR setTextParas(int32_t op, float value);
    void setRequestedTextPara(int32_t op, float value);
    void textTo(float x, float y);
    PL_ERROR nextLine();
    void setTextMatrix(const CmTD& matrix);
    void setTextMatrixRecord(const CmTD& matrix);
    void setCm(const CmTD& matrix);
    void setNextTextPosition(float x, float y);
    // wanted receives value (unnegated) when the operator is written.
    PL_ERROR writeTextValue(int32_t code, float value, float& written, float& wanted);
    PL_ERROR writeCharSpacing(float v);
    PL_ERROR writeWordSpacing(float v);
    PL_ERROR writeHorizScaling(float v);
    PL_ERROR writeLeading(float v);
    PL_ERROR writeRenderMode(int32_t n);
    PL_ERROR writeTextRise(float v);
    PL_ERROR writeFontSelection(int32_t item, float size, const PdfFontSelection& selection);
    PL_ERROR writeTextMatrix();
    PL_ERROR beginTextObject();
    PL_ERROR endTextObject();
    // "BT" (begin) or "ET" written; in tagged mode the page's open marked
    // content is closed before it and continued after it.
    PL_ERROR writeTextBoundary(bool begin);
    void commitTextAdvance();
    void moveTextPosition(float dx, float dy);
    void moveTextTo(float x, float y);

    // Text runs and their widths.
    PL_ERROR checkTextMap(size_t sourceLength, size_t shownLength, const PL_StrMapTD& map);
    PL_ERROR showText(std::u16string_view source, std::u16string_view shown, int32_t kind,
        const PL_StrMapTD* map, const PL_GStrTD* glyphs, bool appearance);
    PL_ERROR addTextToRun(PdfTextRun& run, std::u16string_view source, std::u16string_view shown,
        int32_t kind, const PL_StrMapTD* map, bool appearance, bool& flushNeeded,
        const PL_GStrTD* glyphs);
    PL_ERROR writeTextRun(PdfTextRun& run);
    PL_ERROR resetTextRun(PdfTextRun& run);
    PL_ERROR flushPendingMatrices(PdfTextRun& run);
    // Writes the pending run (unless it is being written) and the queued
    // matrices, then restarts the run when it was written.
    PL_ERROR writePendingRun(PdfTextRun& run);
    PL_ERROR writeMatrixQueue(std::vector<CmTD>& queue);
    PL_ERROR getStrWidthU(std::u16string_view text, int32_t kind, float& width, bool appearance);
    // getStrWidthU's measure as parts that add up (widthOfMeasure turns
    // them into the width getStrWidthU gives).
    PL_ERROR getStrMeasureU(std::u16string_view text, int32_t kind, PdfTextMeasure& parts, bool appearance);
    PL_ERROR measureString(std::u16string_view text, int32_t kind,
        const PdfGlyphMap* glyphMap, float& width);
    PL_ERROR measureStringParts(std::u16string_view text, int32_t kind,
        const PdfGlyphMap* glyphMap, PdfTextMeasure& parts);
    // The width of measured parts in the current font, spacing and scaling.
    float widthOfMeasure(const PdfTextMeasure& parts);
    // The record text is measured (forMeasure) or written with; -1 none.
    int32_t currentFontRecordIndex(bool forMeasure);
    // The advance of a glyph, asked of the font service once per record.
    PL_ERROR glyphWidth(int32_t recordIndex, uint16_t glyph, int32_t& width);

    // Show operators.
    PL_ERROR writeShowParameters(size_t codes, bool wordSpacing);
    PL_ERROR writeHexCodes(std::u16string_view codes);
    PL_ERROR measureSlice(const PdfTextPiece& piece, size_t from, size_t to, float& width);
    // The gap before a range that starts a piece other than the run's first
    // (the text before it went out with another show operator): the
    // piece's adjustment, written before the range's text; else 0.
    int32_t leadingGap(const PdfTextRun& run, const PdfTextRange& range) const;
    PL_ERROR addShowAdvance(
        PdfTextRun& run, const PdfTextRange& range, int cls, bool array, bool bytes);
    bool isSpaceUnit(const PdfTextPiece& piece, char16_t unit) const;
    PL_ERROR showBytesTj(PdfTextRun& run, const PdfTextRange& range, std::string_view bytes);
    PL_ERROR showCodesTj(
        PdfTextRun& run, const PdfTextRange& range, std::u16string_view codes, int cls);
    PL_ERROR showBytesTJ(PdfTextRun& run, const PdfTextRange& range, std::string_view bytes);
    PL_ERROR showCodesTJ(
        PdfTextRun& run, const PdfTextRange& range, std::u16string_view codes, int cls);

    // Character codes and font switching.
    PL_ERROR writeRunText(PdfTextRun& run);
    // Decorations of the current font request drawn along a run of the
    // given length; imitated bold around a show operator; the skew that
    // imitates a slant (0 when the face found has one).
    PL_ERROR drawTextDecorations(float length);
    void addLineSegment(float x1, float y1, float x2, float y2);
    bool needsBoldSimulation() const;
    PL_ERROR beginBoldSimulation(PdfBoldSaved& saved);
    PL_ERROR endBoldSimulation(const PdfBoldSaved& saved);
    float simulatedSkew() const;
    // Vertical writing: whether a run is cut into upright and rotated
    // chunks (the font has vertical glyphs), the record a chunk class is
    // shown in, and whether a character stands upright.
    bool verticalSplitWanted();
    int32_t splitRecordIndex(int cls);
    PL_ERROR isUprightInVertical(char16_t ch, bool& upright);
    // How far upright glyphs are moved across the line from the baseline
    // of rotated text: to the centre of the em box the line gives them.
    PL_ERROR verticalCentreOffset(float& offset);
    // The vertical form (the face's vertical substitute) of a glyph that
    // stands for the character stands in the font record; the glyph itself
    // when it has none or is not the character's plain glyph.
    PL_ERROR verticalFormOf(int32_t recordIndex, uint16_t glyph, char16_t stands, uint16_t& form);
    PL_ERROR writeGlyphRun(PdfTextRun& run);
    PL_ERROR writeEncodedRun(PdfTextRun& run);
    PL_ERROR writeSingleByteRun(PdfTextRun& run);
    PL_ERROR writeCMapRun(PdfTextRun& run);
    PL_ERROR cutSegments(PdfTextRun& run, bool cmap);
    // The segment that unit of piece joins: the last one when it has the
    // same decision and room (241 units), else a new one.
    PdfCodeSegment& growSegment(int decision, size_t piece, size_t unit,
        const UnicodeString& substitute = UnicodeString());
    PL_ERROR writeRunByCode(PdfTextRun& run, const PdfTextRange& range);
    // Marked content that gives the text of the content inside it, for
    // glyphs the font's map from codes to text cannot carry; not written
    // where an open replacement-text span of the structure covers it.
    bool actualTextCovered() const;
    PL_ERROR beginActualText(std::u16string_view text);
    PL_ERROR endActualText();
    // Keeps the source text of a mapped or glyph-index unit (its entry in
    // the piece's map, or null) for its code in the record at index (the
    // ToUnicode map of the font).
    void noteCodeText(
        const PdfGlyphMap& map, const PdfGlyphEntry* entry, int32_t index, uint16_t code);
    // splitRun: the run's own font splits it into upright and rotated
    // chunks (a substitute font's characters follow it).
    PL_ERROR writeSegmentByCode(
        PdfTextRun& run, const PdfCodeSegment& segment, const PF_FontTD& request, bool splitRun);
    // Glyph-index text of a portable Identity font (FontEntry::portable):
    // stretches of glyphs that stand for characters with a WinAnsi code in
    // the font's simple variant, the others in the Identity font.
    PL_ERROR writePortableGlyphRun(PdfTextRun& run, int32_t identity);
    // The same for a CJK font: glyphs that stand for characters its
    // predefined CMap maps in its composite variant under that CMap.
    PL_ERROR writePortableCMapRun(PdfTextRun& run, int32_t identity);
    // Decision 0 for glyphs that stand for a character with a WinAnsi code
    // (cmapHandle -1) or one the CMap of cmapHandle maps; 1 for the others.
    PL_ERROR cutPortableSegments(PdfTextRun& run, int32_t identity, int32_t cmapHandle);
    // Whether glyph is the face's glyph of the character ch.
    PL_ERROR isPlainGlyph(int32_t identity, char16_t glyph, char16_t ch, bool& is);
    // An answer of the face of the font record at index, kept in its
    // measured memo under key: the face is asked (ask) the first time only.
    PL_ERROR faceMemo(int32_t index, uint32_t key,
        const std::function<std::pair<int32_t, bool>(const KwFontService_NS::FS_FontInfo*)>& ask,
        std::pair<int32_t, bool>& answer);
    PL_ERROR writeChunk(PdfTextRun& run, const PdfTextRange& range, int cls);
    // substitute (when given) receives the EUDC font's name of decision 2.
    PL_ERROR decideCharFont(
        char16_t ch, int& decision, bool& shown, UnicodeString* substitute = nullptr);
    // Writes unit i of piece p with the font of the substitute name, then
    // applies the run's own font request again.
    PL_ERROR showInSubstitute(PdfTextRun& run, size_t p, size_t i, const UnicodeString& substitute);
    // Decision 1 for a glyph of glyph-index text whose Type 1 code lies in
    // another code range than the current simple Type 1 record's; else 0.
    PL_ERROR decideGlyphRange(char16_t glyph, int& decision);
    // The code range (high byte) of the Type 1 code of a character or a
    // glyph in the record's face.
    PL_ERROR type1CodeRange(const FontEntry& record, char16_t value, bool byGlyph, uint8_t& range);
    // Switches to the record of the font for code range `range` when the
    // current one holds another range; index follows.
    PL_ERROR switchCodeRange(int32_t& index, uint8_t range, int32_t textKind, bool appearance);
    // The code of a glyph in the record at index: its CID in a composite
    // font of CFF outlines, else the glyph itself.
    PL_ERROR glyphCode(int32_t index, uint16_t glyph, uint16_t& code);
    PL_ERROR resolveCharCode(char16_t ch, uint16_t& code, bool& isByte, bool vertical, bool& shown,
        int32_t textKind, bool appearance);
    PL_ERROR checkFallbackEmbedding(const FontEntry& record, int& result);
    // The character a symbol font (class 2) is asked for: the WinAnsi code
    // of one it has no glyph for, else the character itself.
    PL_ERROR symbolSubstitute(int32_t recordIndex, char16_t ch, bool vertical, char16_t& look);
    // Fills the character a glyph code stands for from its entry in a
    // piece's map (or null), in the record at index.
    void noteGlyphUnicode(const PdfGlyphEntry* entry, int32_t index, uint16_t code);
    // What a glyph of piece left out of its map stands for, from the notes
    // that let it be left out; null when they do not say.
    const PdfGlyphEntry* notedGlyphEntry(
        const PdfTextPiece& piece, char16_t glyph, PdfGlyphEntry& entry) const;
    // A record whose codes are shown: embedded fonts become used ones.
    static void markFontInUse(FontEntry& record);
    // The record glyph codes are noted in: the horizontal record when text
    // is written with it, else -1.
    int32_t glyphNoteRecord();
    // Notes a glyph code complete in that record once its width, character
    // and text are all recorded.
    void noteGlyphComplete(char16_t glyph);
    // The glyph of a character, asked of the font service once per record.
    PL_ERROR lookUpGlyph(
        int32_t recordIndex, char16_t ch, bool vertical, uint16_t& glyph, bool& shown);


    // Output and state.
    UnicodeString outputPath;
    // The errno of the first write or close of the document's own file that
    // failed; 0 while none has (or the system gave no reason).
    int writeFailure = 0;
    // Bytes of this document written so far. Offsets of objects and tables
    // count from the start of the document, also in a caller's stream that
    // already held bytes, and are counted here rather than asked of the
    // stream, so that a stream that cannot tell its position (a pipe) serves
    // as well as a file.
    int64_t bytesWritten = 0;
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
    std::unique_ptr<PdfPagesNode> pagesNode;
    PdfPageRecord page;
    int32_t pageCount = 0;
    std::unique_ptr<PdfDeflater, PdfDeflaterDeleter> deflater;
    std::vector<std::string*> captureStack; // buffers not owned
    std::map<int32_t, int32_t> objectKeys;
    int32_t pageIndex = 0;
    PdfOutputOptions options;
    PL_ERROR lastError = 0;
    std::u16string errorMessage;
    std::vector<uint32_t> flagStack;
    bool pageOpen = false;
    bool closePageFlag1 = false;
    std::map<int32_t, int32_t> pageObjects;
    bool closePageFlag2 = false;
    int64_t streamLength = 0;
    std::map<std::string, std::string> xmpSchemas;
    std::string scratch[2]; // reused by the string writers
    std::vector<PF_RectangleTD> pageBoxes; // BleedBox of each page, by page index
    std::unique_ptr<PdfActionTree> actionTree;
    std::map<uint32_t, int32_t> actionKinds; // action handle to kind
    bool aborted = false;
    int32_t precision = 5; // set by pl_Initial
    bool reversePages = false;
    std::vector<std::pair<int32_t, int32_t>> reverseRanges;

    // Content streams being written (innermost last; not owned) and the
    // pending text runs of the open pages.
    std::vector<PdfContentContext*> contextStack;
    std::map<int32_t, PdfBeadArray> beadArrays; // by page index

    // The fonts-and-text part: its members, in PdfFonts.h.
    std::unique_ptr<PdfFonts> fontsPart;
    PdfFonts& fonts() { return *fontsPart; }
    const PdfFonts& fonts() const { return *fontsPart; }

    // The structure part: its members, in PdfStructure.h.
    std::unique_ptr<PdfStructure> structurePart;
    PdfStructure& structure() { return *structurePart; }
    const PdfStructure& structure() const { return *structurePart; }

    // The navigation part: its members, in PdfNavigation.h.
    std::unique_ptr<PdfNavigation> navigationPart;
    PdfNavigation& navigation() { return *navigationPart; }
    const PdfNavigation& navigation() const { return *navigationPart; }

    // The colors part: its members, in PdfColors.h.
    std::unique_ptr<PdfColors> colorsPart;
    PdfColors& colors() { return *colorsPart; }
    const PdfColors& colors() const { return *colorsPart; }

    // The xobjects part: its members, in PdfImages.h.
    std::unique_ptr<PdfImages> xobjectsPart;
    PdfImages& xobjects() { return *xobjectsPart; }
    const PdfImages& xobjects() const { return *xobjectsPart; }

    // The annotations part: its members, in PdfAnnotations.h.
    std::unique_ptr<PdfAnnotations> annotationsPart;
    PdfAnnotations& annotations() { return *annotationsPart; }
    const PdfAnnotations& annotations() const { return *annotationsPart; }

    // The encryption part: its members, in PdfEncryption.h.
    std::unique_ptr<PdfEncryption> encryptionPart;
    PdfEncryption& encryption() { return *encryptionPart; }
    const PdfEncryption& encryption() const { return *encryptionPart; }

    // The conformance part: its members, in PdfConformance.h.
    std::unique_ptr<PdfConformance> conformancePart;
    PdfConformance& conformance() { return *conformancePart; }
    const PdfConformance& conformance() const { return *conformancePart; }

    // The file-structure part: its members, in PdfFileStructure.h.
    std::unique_ptr<PdfFileStructure> fileStructurePart;
    PdfFileStructure& fileStructure() { return *fileStructurePart; }
    const PdfFileStructure& fileStructure() const { return *fileStructurePart; }
};
