#include "document/KwPDFImpl.h"

#include "document/KwPDFLinearization.h"
#include "document/KwPDFNameTree.h"
#include "document/KwPDFObjectStore.h"
#include "document/KwPDFPageTree.h"
#include "document/KwPDFSharedObjects.h"
#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"

#include <KwCommon/KwLock.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>
#include <KwPDFLib/KwPDFLimits.h>

#include <algorithm>
#include <istream>

namespace KwPDFNS {

namespace {

// Constant-initialised: no code runs at load time, and nothing at exit.
constinit KwCommonNS::KwLock listenerLock;

// The warning paired with each error that a getter may turn into a warning.
KwPDFErrorCode warningTwinOf(KwPDFErrorCode code)
{
    switch (code) {
    case PDFE_CannotResolveObject: return PDFW_CannotResolveObject;
    case PDFE_ExpectedIndirectObject: return PDFW_ExpectedIndirectObject;
    case PDFE_ExpectedIntegerObject: return PDFW_ExpectedIntegerObject;
    case PDFE_ExpectedNumberObject: return PDFW_ExpectedNumberObject;
    case PDFE_InvalidValue: return PDFW_InvalidValue;
    case PDFE_ExpectedDictionaryObject: return PDFW_ExpectedDictionaryObject;
    case PDFE_MissingDictionaryEntry: return PDFW_MissingDictionaryEntry;
    case PDFE_MissingOrInvalidDictionaryEntry: return PDFW_MissingOrInvalidDictionaryEntry;
    case PDFE_InvalidDictionaryEntry: return PDFW_InvalidDictionaryEntry;
    case PDFE_InvalidArrayElement: return PDFW_InvalidArrayElement;
    case PDFE_MissingStreamDictionary: return PDFW_MissingStreamDictionary;
    default: return PDF_Success;
    }
}

} // namespace

KwPDFImpl::KwPDFImpl(KwPDFErrorListener listener, void* user)
    : listener_(listener)
    , listenerUser_(user)
    , security_(std::make_unique<KwPDFSecurityHandler>())
{
    makeSharedObjects();
}

KwPDFImpl::~KwPDFImpl()
{
    // The pages and the objects go before the input they were read from.
    pageRoot_ = nullptr;
    linearization_.reset();
    store_.reset();
    ownedInput_.reset();
}

bool KwPDFImpl::reserveDecodedBytes(uint64_t bytes)
{
    uint64_t kept = decodedBytesKept_.load(std::memory_order_relaxed);
    do {
        if (bytes > Limits::kMaxDecodedBytesPerDocument - std::min(kept, Limits::kMaxDecodedBytesPerDocument))
            return false;
    } while (!decodedBytesKept_.compare_exchange_weak(kept, kept + bytes, std::memory_order_relaxed));
    return true;
}

void KwPDFImpl::decryptParsedObject(KwPDFObjectImpl& object, const KwPDFObjectIdPair* id, bool quiet)
{
    if (!id || id->isEmpty() || !(flags_ & FlagEncrypted) || (flags_ & FlagReadingXref))
        return;
    if (!security_->decryptObject(id, object) && !quiet)
        reportAt(PDFE_DecryptFailure, object.getOffset());
}

KwPDFObjectPtr KwPDFImpl::lookupResolved(const KwPDFObjectDictionary* dictionary, KwPDFNameEnum key) const
{
    if (!dictionary)
        return KwPDFObjectPtr();
    return resolve(dictionary->lookup(KwPDFName(key).toKwName()));
}

KwCommonNS::KwLock& KwPDFImpl::diagnosticsLock()
{
    return listenerLock;
}

void KwPDFImpl::setErrorListener(KwPDFErrorListener listener, void* user)
{
    KwCommonNS::KwMutex guard(listenerLock);
    listener_ = listener;
    listenerUser_ = user;
}

KwPDFErrorCode KwPDFImpl::reportError(const KwPDFError& error)
{
    if (error.code == PDF_Success)
        return PDF_Success;
    if (error.code > 0 && error.code < 1024)
        error.raise();
    if (flags_ & FlagQuiet)
        return error.code;
    return deliverWarning(error);
}

KwPDFErrorCode KwPDFImpl::deliverWarning(const KwPDFError& warning)
{
    const KwPDFError interrupt(PDFE_InterruptProcess, 0);
    constexpr uint32_t cap = Limits::kMaxWarningsPerDocument;
    if (warningsDelivered_.load(std::memory_order_relaxed) > cap)
        interrupt.raise();
    const bool overCap = warningsDelivered_.fetch_add(1, std::memory_order_relaxed) + 1 > cap;

    // The listener fields are copied under the lock and the listener runs
    // after it is released: a listener may report through any document,
    // this one included, and replace listeners, without waiting on itself.
    KwPDFErrorListener listener;
    void* user;
    {
        KwCommonNS::KwMutex guard(listenerLock);
        listener = listener_;
        user = listenerUser_;
    }
    if (overCap) {
        // The warning that crosses the cap gives way to one that names the
        // cap; the operation then ends whatever the listener answers.
        if (listener) {
            KwPDFError last(PDFW_TooManyWarnings, warning.offset,
                KwCommonNS::KwUtil::toString(static_cast<int64_t>(cap)));
            listener(last, user);
        }
        interrupt.raise();
    }
    if (listener && listener(warning, user))
        interrupt.raise();
    return warning.code;
}

KwPDFErrorCode KwPDFImpl::reportAsWarning(const KwPDFError& error)
{
    KwPDFErrorCode twin = warningTwinOf(error.code);
    if (twin == PDF_Success)
        return reportError(error);
    KwPDFError warning(error);
    warning.code = twin;
    return reportError(warning);
}

} // namespace KwPDFNS
