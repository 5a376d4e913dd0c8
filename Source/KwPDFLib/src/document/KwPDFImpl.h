#pragma once

#include <KwPDFLib/KwPDFError.h>
#include <KwPDFLib/KwPDFName.h>

#include <KwCommon/KwObject.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace KwCommonNS {
class KwLock;
class KwName;
}

namespace KwPDFNS {

class KwPDFBuffer;
class KwPDFObjectDictionary;
class KwPDFObjectIdPair;
class KwPDFObjectImpl;
class KwPDFSecurityHandler;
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
    // References give null until the document has an object store.
    KwCommonNS::KwPtr<KwPDFObjectImpl> resolve(const KwCommonNS::KwPtr<KwPDFObjectImpl>& object) const;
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

    // The one library-wide lock that guards the listener fields of every
    // document; nothing else takes it, and no listener runs under it.
    static KwCommonNS::KwLock& diagnosticsLock();

private:
    KwPDFErrorCode deliverWarning(const KwPDFError& warning);

    KwPDFErrorListener listener_ = nullptr;
    void* listenerUser_ = nullptr;
    uint32_t flags_ = 0;
    std::atomic<uint32_t> warningsDelivered_ { 0 };
    std::unique_ptr<KwPDFSecurityHandler> security_;
};

} // namespace KwPDFNS
