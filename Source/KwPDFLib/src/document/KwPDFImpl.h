#pragma once

#include <KwPDFLib/KwPDFError.h>
#include <KwPDFLib/KwPDFName.h>

#include "document/KwPDFXrefEntry.h"

#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <vector>

namespace KwCommonNS {
class KwName;
}

namespace KwPDFNS {

class KwPDFBuffer;
class KwPDFLexer;
class KwPDFObjectStore;
class KwPDFParser;
class KwPDFObjectDictionary;
class KwPDFObjectIdPair;
class KwPDFObjectImpl;
class KwPDFSecurityHandler;
struct KwPDFCryptFilter;
struct KwPDFImageInfo;

// The hidden implementation behind a document. So far it holds what the
// diagnostics need: the error listener with its user pointer, the state
// flags and the count of warnings delivered. Every reader of the library
// reports through the raise operations below.
class KwPDFImpl {
public:
    // State flags (bits of flags()).
    enum : uint32_t {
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

private:
    KwPDFErrorCode deliverWarning(const KwPDFError& warning);
    int64_t readXrefSectionAt(int64_t offset, bool nearbySearched);
    KwPDFErrorCode readStandardHandler(const KwPDFObjectDictionary& encrypt);
    KwPDFErrorCode readPublicKeyHandler(const KwPDFObjectDictionary& encrypt);
    KwPDFErrorCode readCryptFilters(const KwPDFObjectDictionary& encrypt);
    // One step of resolve: the object defined under the number, which may
    // itself be a reference.
    KwCommonNS::KwPtr<KwPDFObjectImpl> resolveNumber(uint32_t objectNumber, uint32_t generation);
    KwCommonNS::KwPtr<KwPDFObjectImpl> readFromObjectStream(uint32_t objectNumber, const KwPDFXrefEntry& entry);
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
};

} // namespace KwPDFNS
