#pragma once

#include <KwPDFLib/KwPDFError.h>
#include <KwPDFLib/KwPDFName.h>

#include "document/KwPDFXrefEntry.h"

#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace KwCommonNS {
class KwLang;
class KwName;
class KwUri;
}

namespace KwPDFNS {

class KwPDFAction;
class KwPDFAppearanceCharacteristics;
class KwPDFBuffer;
class KwPDFDestination;
class KwPDFDocumentOutline;
class KwPDFIconFit;
class KwPDFLexer;
class KwPDFDocumentInfo;
class KwPDFNameTree;
class KwPDFNameTreeMap;
class KwPDFRendition;
class KwPDFViewerPreferences;
struct KwPDFEmbededFileStream;
struct KwPDFLinearization;
struct KwPDFPageImpl;
class KwPDFObjectStore;
class KwPDFParser;
class KwPDFObjectDictionary;
class KwPDFObjectStream;
class KwPDFObjectIdPair;
class KwPDFObjectImpl;
class KwPDFSecurityHandler;
struct KwPDFCryptFilter;
struct KwPDFImageInfo;

// The hidden implementation behind a document: the error listener with
// its user pointer, the state flags, the input with its object store, the
// cross-reference map with the trailers, the security handler, the
// linearization data and the page tree. Every reader of the library reports
// through the raise operations below. The operations that open the file and
// walk its pages take the document lock themselves (it is re-entrant, so a
// caller may hold it around several).
class KwPDFImpl {
public:
    class PageTreeNode;
    class PageTreeNodePages;
    class PageTreeNodePage;

    // State flags (bits of flags()).
    enum : uint32_t {
        // The document deletes its input when it closes.
        FlagOwnsStream = 0x1,
        // An opening has been entered.
        FlagBeginCalled = 0x2,
        // The cross-reference data is read and encryption decided: a second
        // opening is refused.
        FlagBegun = 0x4,
        // Catalog and page tree are available.
        FlagReady = 0x8,
        // The empty user password was rejected.
        FlagUserPassword = 0x100,
        // The empty owner password was rejected.
        FlagOwnerPassword = 0x200,
        // Owner access is granted.
        FlagOwner = 0x400,
        // Pages are reached through the linearization data; set before the
        // opening to ask for it.
        FlagLinearizedAccess = 0x800,
        // Warnings are neither delivered nor counted; errors are still
        // thrown. Set by code that runs content for its own purposes, which
        // saves the previous state and restores it afterwards.
        FlagQuiet = 0x2000,
        // A cross-reference section is being read: objects read meanwhile
        // are not entered into the object store.
        FlagReadingXref = 0x20,
        // Strict diagnostics: conditions otherwise left silent are
        // reported, and conditions reported in both modes carry their code
        // from the 1024 band instead of the 2048 band.
        FlagStrictCheck = 0x1000,
        // The file has an /Encrypt dictionary: what is read from it passes
        // through the security handler.
        FlagEncrypted = 0x10,
        // The cross-reference map was rebuilt by scanning the file.
        FlagReconstructed = 0x40,
        // A scan of the file found no trailer keyword.
        FlagNoTrailerFound = 0x80,
    };

    explicit KwPDFImpl(KwPDFErrorListener listener = nullptr, void* user = nullptr);
    ~KwPDFImpl();
    KwPDFImpl(const KwPDFImpl&) = delete;
    KwPDFImpl& operator=(const KwPDFImpl&) = delete;

    // Replaces the listener and its user pointer (either may be null). The
    // listener is called without any library lock held, so it may report,
    // or set a listener, through any document; a warning being delivered
    // while the listener is replaced may still reach the previous one.
    void setErrorListener(KwPDFErrorListener listener, void* user);

    uint32_t flags() const { return flags_; }
    void setFlags(uint32_t flags) { flags_ = flags; }

    // The one delivery point. Code 0 returns 0. Codes 1 to 1023 are thrown.
    // Other codes (negative ones included) are warnings: while FlagQuiet is
    // set they only return their code; otherwise the listener gets them,
    // and an answer true throws error 1 ("Interrupt process") instead of
    // returning. The warning after the cap of KwPDFLimits.h is replaced by
    // one that names the cap, and it and every later warning of the
    // document throw error 1. Returns the code when it does not throw.
    KwPDFErrorCode reportError(const KwPDFError& error);

    // Re-reports an error caught by a caller: codes 213 to 223 go out as the
    // warning paired with each, with the same message and offset; anything
    // else as it is (so other errors are thrown again).
    KwPDFErrorCode reportAsWarning(const KwPDFError& error);

    // The raise family: each builds the error from the code, the offset and
    // texts made from its arguments, and passes it to reportError. Names
    // are written as their table text, numbers in plain decimal. Callers
    // never pass a password or a key.
    KwPDFErrorCode reportAt(KwPDFErrorCode code, int64_t offset);
    KwPDFErrorCode reportWithNumber(KwPDFErrorCode code, int64_t offset, int32_t a, int32_t b);
    KwPDFErrorCode reportWithOperator(KwPDFErrorCode code, int64_t offset, int64_t position, KwPDFName op);
    KwPDFErrorCode reportWithOperatorAndName(KwPDFErrorCode code, int64_t offset, int64_t position,
        KwPDFName op, KwPDFName name);
    KwPDFErrorCode reportWithOperatorAndText(KwPDFErrorCode code, int64_t offset, int64_t position,
        KwPDFName op, const UnicodeString& text);
    KwPDFErrorCode reportWithName(KwPDFErrorCode code, int64_t offset, KwCommonNS::KwName name);
    KwPDFErrorCode reportWithPDFName(KwPDFErrorCode code, int64_t offset, KwPDFName name);
    KwPDFErrorCode reportMissingEntry(KwPDFErrorCode code, int64_t offset, KwPDFNameEnum key);
    KwPDFErrorCode reportWithNameAndNumber(KwPDFErrorCode code, int64_t offset, KwPDFName key, int32_t value);
    KwPDFErrorCode reportWithNameAndReal(KwPDFErrorCode code, int64_t offset, KwPDFName key, float value);
    KwPDFErrorCode reportWithTwoNames(KwPDFErrorCode code, int64_t offset, KwPDFName key, KwPDFName value);
    KwPDFErrorCode reportWithNameAndKwName(KwPDFErrorCode code, int64_t offset, KwPDFName key,
        KwCommonNS::KwName value);
    KwPDFErrorCode reportWithObjectAndPDFName(KwPDFErrorCode code, int64_t offset, KwPDFName key,
        const UnicodeString& text);
    KwPDFErrorCode reportWithTexts(KwPDFErrorCode code, int64_t offset, const UnicodeString& t1,
        const UnicodeString& t2);
    // The bytes quoted with octal escapes for everything outside 0x20 to
    // 0x7E (parentheses unchanged).
    KwPDFErrorCode reportWithBytes(KwPDFErrorCode code, int64_t offset, std::string_view bytes);
    // Warning 2999 at offset 0 naming the feature (null counts as empty);
    // returns 2999 unless the listener interrupts.
    KwPDFErrorCode reportNotImplemented(const char* feature);

    // The document's standard security handler.
    KwPDFSecurityHandler& securityHandler() const { return *security_; }
    // Decrypts a string or stream that the parser built, in place: when it
    // has an identity, FlagEncrypted is set and FlagReadingXref clear. A
    // failure is reported as 232 (thrown) unless quiet.
    void decryptParsedObject(KwPDFObjectImpl& object, const KwPDFObjectIdPair* id, bool quiet);

    // An indirect reference's object; any other object is answered itself.
    // A chain of references is followed up to the cap of KwPDFLimits.h; one
    // that comes back to itself or passes the cap gives null with warning
    // 1131. Objects in object streams are read from their stream (an object
    // stream inside an object stream, or one naming itself, is refused with
    // 1086). An entry whose offset does not hold its object rebuilds the
    // map once (1038). References give null without an object store.
    KwCommonNS::KwPtr<KwPDFObjectImpl> resolve(const KwCommonNS::KwPtr<KwPDFObjectImpl>& object) const;
    KwCommonNS::KwPtr<KwPDFObjectImpl> resolve(uint32_t objectNumber, uint32_t generation) const;
    // The resolved value of key in a dictionary (null when absent).
    KwCommonNS::KwPtr<KwPDFObjectImpl> lookupResolved(const KwPDFObjectDictionary* dictionary,
        KwPDFNameEnum key) const;

    // Decodes a buffer in place with one stream filter (its parameters and
    // the image information record may be null); id is the stream's
    // identity, which the Crypt filter's object key takes. True on
    // success.
    bool applyFilter(KwPDFName filter, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
        KwPDFImageInfo* info, const KwPDFObjectIdPair* id = nullptr);
    // Fills the information record for one filter without decoding.
    void describeFilter(KwPDFName filter, const KwPDFObjectDictionary* parameters, KwPDFImageInfo& info);

    // The file's bytes (not owned; they outlive the document), read from
    // origin, the position of the header. Makes the document's object
    // store with its lexer and parser.
    void attachInput(std::istream* input, int32_t origin = 0);
    KwPDFObjectStore* objectStore() const { return store_.get(); }

    // Cross-reference data. readXrefSection reads the table or stream at
    // offset into the map, merges its trailer (and, for a table, the stream
    // its /XRefStm names) and answers the trailer's /Prev, or 0 when there
    // is none or the map was rebuilt. readXrefChain follows /Prev from the
    // newest section; an offset read before, or a chain past the cap of
    // KwPDFLimits.h, ends it with warning 1202. readXrefTableEntries reads
    // count 20-byte entries from the lexer's position.
    int64_t readXrefSection(int64_t offset);
    void readXrefChain(int64_t offset);
    void readXrefTableEntries(int32_t first, int32_t count);
    // The entry of an object number; false when the map has none.
    bool findXrefEntry(int32_t objectNumber, KwPDFXrefEntry& entry);
    // Scans the whole file for "n g obj" into map: the highest object
    // number, or -1 when the file has no trailer keyword (sets
    // FlagNoTrailerFound). A scan that found one leaves the lexer there and
    // sets FlagReconstructed.
    int32_t scanObjects(KwPDFXrefMap& map, KwPDFLexer& lexer);
    // Rebuilds an empty map by scanning; false when the map is not empty or
    // the scan found no trailer.
    bool reconstructXref();
    const KwPDFXrefMap& xrefMap() const { return xref_; }
    // The newest trailer, and the newest that holds /Root, /Info and
    // /Encrypt (null until found).
    const KwCommonNS::KwPtr<KwPDFObjectDictionary>& newestTrailer() const { return newestTrailer_; }
    const KwCommonNS::KwPtr<KwPDFObjectDictionary>& rootTrailer() const { return rootTrailer_; }
    const KwCommonNS::KwPtr<KwPDFObjectDictionary>& infoTrailer() const { return infoTrailer_; }
    const KwCommonNS::KwPtr<KwPDFObjectDictionary>& encryptTrailer() const { return encryptTrailer_; }

    // The encryption dictionary. readEncryption resolves the encryption
    // trailer's /Encrypt (the member then holds it) and fills the security
    // handler from it: the standard handler's entries and, for /V 4 and 5,
    // its crypt filters (every /CF entry also into cryptFilters, for the
    // Crypt stream filter). Public-key handlers are checked and refused
    // (227). Answers 0; its errors are thrown. readCryptFilter resolves one
    // crypt filter name through /CF into record; key is the entry that
    // named it (StmF, StrF, EFF).
    KwPDFErrorCode readEncryption();
    KwPDFErrorCode readCryptFilter(KwCommonNS::KwName name, KwPDFCryptFilter& record, KwPDFNameEnum key);

    // The one library-wide lock that guards the listener fields of every
    // document; nothing else takes it, and no listener runs under it.
    static KwCommonNS::KwLock& diagnosticsLock();

    // Decoded stream data: whether a stream may keep bytes more decoded
    // bytes within the document's budget (KwPDFLimits.h); a true answer
    // counts them.
    bool reserveDecodedBytes(uint64_t bytes);

    // Opening. Each answers 0, 2049 ("Password is required": the document
    // stays locked until a password step succeeds) or 2050 ("Password is
    // incorrect"); the errors of the file are thrown as KwPDFError. The
    // stream form reads the caller's stream in place when useDirectly is
    // set (it must outlive the document), else a copy the document owns;
    // length is the input's size in bytes or -1 when unknown (the
    // linearization data is then not used).
    KwPDFErrorCode openUri(const KwCommonNS::KwUri& uri, const UnicodeString& password);
    KwPDFErrorCode openStream(std::istream& stream, bool useDirectly, int64_t length, const UnicodeString& password);
    KwPDFErrorCode setPassword(const UnicodeString& password);
    KwPDFErrorCode setOwnerPassword(const UnicodeString& password);
    // The facade's checks before an operation: 6 when begun, 7 when not
    // begun, 3 when encrypted and locked (all thrown).
    void checkNotBegun();
    void checkBeginFinished();
    void checkAuthenticated();
    KwCommonNS::KwLock& documentLock() const { return documentLock_; }

    // The header line without its line end, and the version as 100 plus
    // the minor version (0 before the header is read; the catalog's
    // /Version replaces the header's).
    const std::string& headerLine() const { return headerLine_; }
    int32_t pdfVersion() const { return version_; }
    // The catalog, /PageLabels and /Names (null when absent or before the
    // page tree is set up), and the trailer's /Info, resolved on the first
    // question when linearized access has not set up the page tree.
    const KwCommonNS::KwPtr<KwPDFObjectDictionary>& catalog() const { return catalog_; }
    const KwCommonNS::KwPtr<KwPDFObjectImpl>& information();
    const KwCommonNS::KwPtr<KwPDFObjectImpl>& pageLabels() const { return pageLabels_; }
    // The catalog's /Names, also before the page tree is set up.
    const KwCommonNS::KwPtr<KwPDFObjectImpl>& names();
    // The user password that the owner password revealed (revisions 2 to
    // 4), as bytes.
    const std::string& derivedUserPassword() const { return derivedUserPassword_; }

    // Linearized files. The data stays while the file is known to be
    // linearized; access through it lasts until a question needs the page
    // tree.
    const KwPDFLinearization* linearization() const { return linearization_.get(); }
    bool isLinearizedAccess() const;
    // Value i (1-based) of width bits from bytes, most significant bit
    // first; 0 past size bytes.
    static int64_t hintValue(const unsigned char* bytes, int64_t size, int32_t width, int64_t i);
    // Reads the rest of the chain from offset and ends linearized access.
    void readRemainingXref(int64_t offset);

    // The page tree. The whole tree of /Pages dictionaries is expanded on
    // the first question (no page content is read), so the numbers follow
    // the leaves found: a /Count that disagrees is reported. Page numbers
    // are 1-based; false when there is no such page.
    int32_t getPageCount();
    bool getPage(KwPDFPageImpl& page, int32_t number);
    bool getNextPage(KwPDFPageImpl& page, const KwPDFPageImpl* current);
    int32_t getPageNumber(int32_t objectNumber);
    // The value of key in the page's dictionary or, when absent or null
    // there, in its nearest ancestor that has it.
    KwCommonNS::KwPtr<KwPDFObjectImpl> getInheritedAttribute(const KwPDFPageImpl& page, KwPDFNameEnum key);

    // Navigation. readDestination reads an explicit destination array or a
    // name (null for anything else); readDocumentOutline the catalog's
    // /Outlines whole, every item once (cycles end there), without
    // recursion; readViewerPreferences the catalog's /ViewerPreferences;
    // readAppearanceCharacteristics a widget's /MK and readIconFit its /IF.
    // Null where the entry is missing or of another kind.
    KwCommonNS::KwPtr<KwPDFDestination> readDestination(const KwCommonNS::KwPtr<KwPDFObjectImpl>& value);
    KwCommonNS::KwPtr<KwPDFDocumentOutline> readDocumentOutline(const KwPDFObjectDictionary* catalog);
    KwCommonNS::KwPtr<KwPDFViewerPreferences> readViewerPreferences(const KwPDFObjectDictionary* catalog);
    KwCommonNS::KwPtr<KwPDFAppearanceCharacteristics> readAppearanceCharacteristics(
        const KwPDFObjectDictionary* characteristics);
    void readIconFit(const KwPDFObjectDictionary* fit, KwPDFIconFit& into);
    // Name trees. buildNameTreeNode reads one node (its /Kids too, and every
    // entry into map, when a map is being filled); lookupNameTree walks
    // down to one normalised key: the value, the shared null object when
    // a leaf that should hold the key lacks it, or null when no node
    // answers. Both end at a node met again and below the depth cap.
    // getNameTreeMap builds a kind's whole tree once and keeps it.
    KwCommonNS::KwPtr<KwPDFNameTree> buildNameTreeNode(const KwPDFObjectDictionary* node, KwPDFNameTreeMap* map);
    KwCommonNS::KwPtr<KwPDFObjectImpl> lookupNameTree(const KwPDFObjectDictionary* node, const std::string& key);
    KwCommonNS::KwPtr<KwPDFObjectImpl> lookupNameTreeByText(const KwPDFObjectDictionary* root, const UnicodeString& text);
    KwCommonNS::KwPtr<KwPDFNameTreeMap> getNameTreeMap(KwPDFName kind);
    // A named destination through the catalog's /Names /Dests tree, or its
    // /Dests dictionary when it has no /Names; null (with 1119 in the tree
    // case) when the name leads nowhere. resolveDestination answers an
    // explicit destination itself and a named one resolved.
    KwCommonNS::KwPtr<KwPDFDestination> resolveNamedDestination(const UnicodeString& name);
    KwCommonNS::KwPtr<KwPDFDestination> resolveDestination(const KwCommonNS::KwPtr<KwPDFDestination>& destination);
    // The embedded file of a name of the /EmbeddedFiles tree. Files that
    // ask for a password at their opening (/EFOpen) raise 3 until it is
    // given. File specifications are not read yet: a name that is found
    // gives the empty value, and the first one reports so (2999).
    KwPDFEmbededFileStream getEmbeddedFile(const UnicodeString& name);

    // Document-level readers. readDocumentInfo reads the trailer's /Info
    // (null without one): the six texts, the two dates (2106 and 2105 for
    // what does not decode) and /Trapped (Unknown when it is no name, 1068
    // for a name other than True, False and Unknown). getLanguage is the
    // catalog's /Lang, getOpenAction its /OpenAction (a go-to action for an
    // array), getPageLayout and getPageMode its names (empty otherwise),
    // getOCProperties its /OCProperties dictionary. readRendition reads a
    // Rendition action's /R.
    KwCommonNS::KwPtr<KwPDFDocumentInfo> readDocumentInfo();
    KwCommonNS::KwLang getLanguage();
    KwCommonNS::KwPtr<KwPDFAction> getOpenAction();
    KwPDFName getPageLayout();
    KwPDFName getPageMode();
    KwCommonNS::KwPtr<KwPDFObjectDictionary> getOCProperties();
    KwCommonNS::KwPtr<KwPDFRendition> readRendition(const KwPDFObjectDictionary* rendition);

    // An action dictionary's action. Actions are not read yet: the answer
    // is null, and the first call reports so (2999) for the document.
    KwCommonNS::KwPtr<KwPDFAction> readAction(const KwPDFObjectDictionary* action);

private:
    KwPDFErrorCode deliverWarning(const KwPDFError& warning);
    KwPDFErrorCode open(int64_t length, const UnicodeString& password);
    KwPDFErrorCode openLocked(int64_t length, const UnicodeString& password);
    int64_t findStartxref();
    KwPDFErrorCode decidePasswords(const UnicodeString& password);
    KwPDFErrorCode finishOpening();
    void parseVersion(const char* text);
    // The password's byte forms pass the owner or the user test.
    bool passesOwner(const UnicodeString& password);
    bool passesUser(const UnicodeString& password);
    bool passesUserCheckOnly(const UnicodeString& password) const;
    int64_t readLinearization(int64_t length, int64_t headerPosition);
    // After the first section of a linearized file: the hint stream's
    // object number from what follows the section.
    void noteLinearizedSection();
    void continueXrefChain(int64_t offset);
    bool loadHintStream();
    void decideLinearizedAccess();
    bool getNextLinearizedPage(KwPDFPageImpl& page, const KwPDFPageImpl* current);
    void setUpPageTree();
    void leaveLinearizedAccess();
    void expandPageTree();
    // After a scan: the object streams it found are indexed on the first
    // lookup that misses, once encryption is decided; without a trailer
    // keyword, the newest cross-reference stream's dictionary or a made
    // trailer naming the last catalog stands for the trailer.
    void adoptScan();
    void indexScannedObjectStreams();
    int64_t readXrefSectionAt(int64_t offset, bool nearbySearched);
    KwPDFErrorCode readStandardHandler(const KwPDFObjectDictionary& encrypt);
    KwPDFErrorCode readPublicKeyHandler(const KwPDFObjectDictionary& encrypt);
    KwPDFErrorCode readCryptFilters(const KwPDFObjectDictionary& encrypt);
    // One step of resolve: the object defined under the number, which may
    // itself be a reference.
    KwCommonNS::KwPtr<KwPDFObjectImpl> resolveNumber(uint32_t objectNumber, uint32_t generation);
    KwCommonNS::KwPtr<KwPDFObjectImpl> readFromObjectStream(uint32_t objectNumber, const KwPDFXrefEntry& entry);
    // An object stream's (object number, offset) pairs, read once and kept
    // by the store, with the position of its first object in the decoded
    // data; null (reported) when the stream's /First or /N is unusable.
    const std::vector<std::pair<int32_t, int64_t>>* objectStreamIndex(int32_t streamNumber, KwPDFObjectStream& stream,
        int64_t streamOffset, int64_t& firstOffset);
    // Whether the chain may go on to the section at offset: not read before
    // and within the cap (else 1202).
    bool mayReadSection(int64_t offset);
    // Reads the stream section whose definition starts at the parser's
    // operand (an integer already pushed); null when the bytes are not a
    // definition.
    KwCommonNS::KwPtr<KwPDFObjectDictionary> readXrefStream(int64_t offset);
    void readXrefTableBody(bool rebuilt);
    int64_t mergeTrailer(const KwCommonNS::KwPtr<KwPDFObjectDictionary>& trailer, bool rebuilt);

    KwPDFErrorListener listener_ = nullptr;
    void* listenerUser_ = nullptr;
    uint32_t flags_ = 0;
    std::atomic<uint32_t> warningsDelivered_ { 0 };
    std::unique_ptr<KwPDFSecurityHandler> security_;
    std::unique_ptr<KwPDFObjectStore> store_;
    KwPDFXrefMap xref_;
    // Held by findXrefEntry; re-entrant, since reading a section looks
    // objects up again.
    KwCommonNS::KwLock xrefLock_;
    KwCommonNS::KwPtr<KwPDFObjectDictionary> newestTrailer_;
    KwCommonNS::KwPtr<KwPDFObjectDictionary> rootTrailer_;
    KwCommonNS::KwPtr<KwPDFObjectDictionary> infoTrailer_;
    // The trailer that names /Encrypt; the /Encrypt dictionary once read.
    KwCommonNS::KwPtr<KwPDFObjectDictionary> encryptTrailer_;
    // Offsets of the sections read, sorted: a chain that comes back ends.
    std::vector<int64_t> sectionOffsets_;
    // What the last scan found besides the definitions (object numbers).
    struct ScanFindings {
        std::vector<int32_t> objectStreams;
        int32_t xrefStream = -1;
        int32_t catalog = -1;
        int32_t catalogGeneration = 0;
    } scan_;
    std::vector<int32_t> pendingObjectStreams_;
    // The highest object number the section being read entered.
    int32_t sectionHighest_ = -1;
    // The trailer a scan without a trailer keyword stands in with.
    KwCommonNS::KwPtr<KwPDFObjectDictionary> rebuiltTrailer_;
    std::atomic<uint64_t> decodedBytesKept_ { 0 };

    mutable KwCommonNS::KwLock documentLock_;
    std::unique_ptr<KwCommonNS::KwUri> uri_;
    std::unique_ptr<std::istream> ownedInput_;
    std::string headerLine_;
    int32_t version_ = 0;
    KwCommonNS::KwPtr<KwPDFObjectDictionary> catalog_;
    KwCommonNS::KwPtr<KwPDFObjectImpl> information_;
    KwCommonNS::KwPtr<KwPDFObjectImpl> pageLabels_;
    KwCommonNS::KwPtr<KwPDFObjectImpl> names_;
    std::string derivedUserPassword_;
    std::unique_ptr<KwPDFLinearization> linearization_;
    KwCommonNS::KwPtr<PageTreeNodePages> pageRoot_;
    bool pageTreeExpanded_ = false;
    // Held by the page-tree lookups; re-entrant.
    KwCommonNS::KwLock pageTreeLock_;
    std::atomic<bool> actionsReported_ { false };
    std::atomic<bool> fileSpecificationsReported_ { false };
    // Whole name trees by kind (ids of the /Names entries), under the
    // document lock.
    std::map<uint32_t, KwCommonNS::KwPtr<KwPDFNameTreeMap>> nameTrees_;
};

} // namespace KwPDFNS
