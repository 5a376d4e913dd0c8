// The /Encrypt dictionary into the document's security handler.

#include "document/KwPDFImpl.h"

#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFNameEnum.h>

#include <initializer_list>

namespace KwPDFNS {

namespace {

// Compares by KwPDFName, so the candidates can be listed as plain enum constants.
bool nameIn(KwPDFName name, std::initializer_list<KwPDFNameEnum> names)
{
    for (KwPDFNameEnum candidate : names)
        if (name == KwPDFName(candidate))
            return true;
    return false;
}

// 220 naming the entry: thrown.
KwPDFErrorCode invalidEntry(KwPDFImpl& document, int64_t at, KwPDFNameEnum key)
{
    return document.reportWithTexts(PDFE_MissingOrInvalidDictionaryEntry, at, nameText(key), UnicodeString());
}

// Used both to choose the handler and to decide whether crypt filters carry recipients, so a name
// added here changes both.
bool isPublicKeyFilter(KwPDFName filter)
{
    return nameIn(filter, { KPN_Adobe_PPKLite, KPN_Adobe_PubSec, KPN_Entrust_PPKEF });
}

} // namespace

// Fills the security handler from /Encrypt: first the entries common to all handlers, then those
// of the handler that /Filter names. A document without /Encrypt succeeds and leaves the handler
// untouched.
KwPDFErrorCode KwPDFImpl::readEncryption()
{
    if (!encryptTrailer_)
        return PDF_Success;
    KwPDFObjectPtr value = lookupResolved(encryptTrailer_.get(), KPN_Encrypt);
    // The member changes its meaning here: on entry it is the trailer, from now on the /Encrypt
    // dictionary, or null when there is none. readCryptFilter looks up /CF through it, so this
    // must happen before any filter is read, and a second call would search for /Encrypt in the
    // wrong dictionary.
    encryptTrailer_ = KwPtr<KwPDFObjectDictionary>(kw_cast<KwPDFObjectDictionary>(value.get()));
    if (!encryptTrailer_)
        return PDF_Success;
    const KwPDFObjectDictionary& encrypt = *encryptTrailer_;
    const int64_t at = encrypt.getOffset();
    KwPDFSecurityHandler& security = *security_;
    auto invalid = [&](KwPDFNameEnum key) { return invalidEntry(*this, at, key); };

    KwPDFObjectPtr filter = lookupResolved(&encrypt, KPN_Filter);
    if (!filter || !filter->isName())
        return invalid(KPN_Filter);
    security.filter = filter->getPDFName();
    if (KwPDFObjectPtr subFilter = lookupResolved(&encrypt, KPN_SubFilter); subFilter && subFilter->isName())
        security.subFilter = subFilter->getPDFName();
    // An absent /V is not reported here; the handler keeps its initial version, which
    // readStandardHandler then judges.
    if (KwPDFObjectPtr version = lookupResolved(&encrypt, KPN_V); version && version->isNumber())
        security.version = version->getInteger();
    if (KwPDFObjectPtr length = lookupResolved(&encrypt, KPN_Length); length && length->isInteger()) {
        const int32_t bits = length->getInteger();
        // /Length counts bits and keyLength bytes: 128 becomes 16, while 100 is refused because it
        // is not a multiple of 8.
        if (bits < 40 || bits > 256 || bits % 8 != 0)
            return invalid(KPN_Length);
        security.keyLength = bits / 8;
    }
    if (security.filter == KwPDFName(KPN_Standard))
        return readStandardHandler(encrypt);
    if (isPublicKeyFilter(security.filter))
        return readPublicKeyHandler(encrypt);
    return reportWithTexts(PDFE_UnsupportedSecurityHandler, at, nameText(security.filter), UnicodeString());
}

// Reads the password handler's entries, then lets /V settle the key length and whether crypt
// filters apply. It runs after readEncryption has stored version and keyLength, since the switch
// at the end depends on both.
KwPDFErrorCode KwPDFImpl::readStandardHandler(const KwPDFObjectDictionary& encrypt)
{
    const int64_t at = encrypt.getOffset();
    KwPDFSecurityHandler& security = *security_;
    auto invalid = [&](KwPDFNameEnum key) { return invalidEntry(*this, at, key); };
    KwPDFObjectPtr revision = lookupResolved(&encrypt, KPN_R);
    if (!revision || !revision->isNumber())
        return invalid(KPN_R);
    security.revision = revision->getInteger();
    if (security.revision < 2 || security.revision > 6)
        return reportWithTexts(PDFE_UnsupportedSecurityRevision, at, decimalText(security.revision), UnicodeString());
    // The least length, not the exact one: a longer string passes and is stored whole.
    const size_t minimum = security.revision < 5 ? 32 : 48;
    // A string entry of at least the given length, else 220 naming it.
    auto readString = [&](KwPDFNameEnum key, size_t least, std::string& into) {
        KwPDFObjectPtr entry = lookupResolved(&encrypt, key);
        if (!entry || !entry->isString() || entry->getString().size() < least)
            invalid(key);
        into = entry->getString();
    };
    readString(KPN_O, minimum, security.ownerEntry);
    readString(KPN_U, minimum, security.userEntry);
    KwPDFObjectPtr permissions = lookupResolved(&encrypt, KPN_P);
    if (!permissions || !permissions->isNumber())
        return invalid(KPN_P);
    security.permissions = permissions->getInteger();
    // Optional: without a boolean here the handler's initial setting stands.
    if (KwPDFObjectPtr metadata = lookupResolved(&encrypt, KPN_EncryptMetadata); metadata && metadata->isBoolean())
        security.encryptMetadata = metadata->isTrue();
    // These three entries are required from revision 5 on and not looked at below it.
    if (security.revision >= 5) {
        readString(KPN_OE, 32, security.ownerKeyEntry);
        readString(KPN_UE, 32, security.userKeyEntry);
        readString(KPN_Perms, 16, security.permsEntry);
    }
    // The version can override the key length taken from /Length. With /V 4 and /Length 40, the 5
    // bytes stored earlier become 16.
    switch (security.version) {
    case 1:
        security.keyLength = 5;
        return PDF_Success;
    // The one version that keeps the length from /Length, or the handler's initial one when that
    // entry is absent.
    case 2:
        return PDF_Success;
    case 4:
        security.keyLength = 16;
        return readCryptFilters(encrypt);
    case 5:
        security.keyLength = 32;
        return readCryptFilters(encrypt);
    default:
        return reportWithTexts(PDFE_UnsupportedCryptAlgorithm, at, decimalText(security.version), UnicodeString());
    }
}

// Checks the public-key entries and collects the recipients. A malformed entry is reported by name
// first; a dictionary that passes still ends in the unsupported-handler error.
KwPDFErrorCode KwPDFImpl::readPublicKeyHandler(const KwPDFObjectDictionary& encrypt)
{
    const int64_t at = encrypt.getOffset();
    KwPDFSecurityHandler& security = *security_;
    if (!nameIn(security.subFilter, { KPN_adbe_pkcs7_s3, KPN_adbe_pkcs7_s4, KPN_adbe_pkcs7_s5 }))
        return invalidEntry(*this, at, KPN_SubFilter);
    // With this subfilter the recipients sit in the crypt filters; the other two keep them in
    // /Recipients of the /Encrypt dictionary.
    if (security.subFilter == KwPDFName(KPN_adbe_pkcs7_s5)) {
        // The test counts on PDF_Success being zero.
        if (KwPDFErrorCode code = readCryptFilters(encrypt))
            return code;
    } else {
        KwPDFObjectPtr recipients = lookupResolved(&encrypt, KPN_Recipients);
        auto* array = kw_cast<KwPDFObjectArray>(recipients.get());
        if (!array)
            return invalidEntry(*this, at, KPN_Recipients);
        for (int i = 0; i < array->size(); ++i) {
            KwPDFObjectPtr element = resolve(array->getElement(i));
            if (!element || !element->isString())
                return reportWithTexts(PDFE_InvalidArrayElement, array->getOffset(), decimalText(i), UnicodeString());
            security.recipients.push_back(element->getString());
        }
    }
    return reportWithTexts(PDFE_UnsupportedSecurityHandler, at, nameText(security.filter), UnicodeString());
}

// Resolves the filters for streams, strings and embedded files, then records every entry of /CF
// under its name.
KwPDFErrorCode KwPDFImpl::readCryptFilters(const KwPDFObjectDictionary& encrypt)
{
    KwPDFSecurityHandler& security = *security_;
    // Must be set before the first readCryptFilter call, which uses it to decide whether
    // /Recipients is required.
    security.publicKeyFilters = isPublicKeyFilter(security.filter) && security.subFilter == KwPDFName(KPN_adbe_pkcs7_s5);
    // Starts true and is cleared by readCryptFilter for a filter that is not Identity and whose
    // event is DocOpen. If /StmF and /StrF are both Identity and /EFF is absent, it stays true.
    security.skipDecryption = true;
    const std::pair<KwPDFNameEnum, KwPDFCryptFilter*> keys[] = {
        { KPN_StmF, &security.streamFilter },
        { KPN_StrF, &security.stringFilter },
        { KPN_EFF, &security.embeddedFileFilter },
    };
    for (const auto& [key, record] : keys) {
        KwPDFObjectPtr name = lookupResolved(&encrypt, key);
        // The record for an absent key keeps its initial state.
        if (!name || !name->isName())
            continue;
        const KwCommonNS::KwName filterName = name->getKwName();
        // An unusual name only earns a warning; the filter is still looked up in /CF below.
        if (!nameIn(name->getPDFName(), { KPN_Identity, KPN_StdCF }))
            reportWithTexts(PDFW_InvalidDictionaryEntry, encrypt.getOffset(), nameText(key), filterName.toString());
        if (KwPDFErrorCode code = readCryptFilter(filterName, *record, key))
            return code;
    }
    // Every /CF entry by name, for a Crypt stream filter's /Name. Reading
    // them must not change what the three entries decided.
    const bool skip = security.skipDecryption;
    if (auto* filters = kw_cast<KwPDFObjectDictionary>(lookupResolved(&encrypt, KPN_CF).get())) {
        for (const auto& [name, value] : filters->entries()) {
            KwPDFCryptFilter record;
            // Passing KPN_StmF keeps /AuthEvent from being read, so an unused entry cannot set
            // embeddedFilesLocked. It can still clear skipDecryption, which is why the flag is
            // saved before and restored after this loop.
            if (KwPDFErrorCode code = readCryptFilter(name, record, KPN_StmF))
                return code;
            security.cryptFilters.emplace(name.toUTF8(), record);
        }
    }
    security.skipDecryption = skip;
    return PDF_Success;
}

// Fills one record from the /CF entry called name. The key tells for which use it is read, and
// matters only for /AuthEvent.
KwPDFErrorCode KwPDFImpl::readCryptFilter(KwCommonNS::KwName name, KwPDFCryptFilter& record, KwPDFNameEnum key)
{
    KwPDFSecurityHandler& security = *security_;
    // Identity is built in and needs no /CF entry. Returning here also skips the test at the end,
    // so it never clears skipDecryption.
    if (KwPDFName(name) == KwPDFName(KPN_Identity)) {
        record.method = KwPDFName(KPN_Identity);
        return PDF_Success;
    }
    // Stands when /CF, the named entry or its /CFM is missing; none of these is an error.
    record.method = KwPDFName(KPN_None);
    auto* filters = kw_cast<KwPDFObjectDictionary>(lookupResolved(encryptTrailer_.get(), KPN_CF).get());
    KwPDFObjectPtr entry = filters ? resolve(filters->lookup(name)) : KwPDFObjectPtr();
    if (auto* dictionary = kw_cast<KwPDFObjectDictionary>(entry.get())) {
        const int64_t at = dictionary->getOffset();
        auto invalid = [&](KwPDFNameEnum entryKey) { return invalidEntry(*this, at, entryKey); };
        if (KwPDFObjectPtr method = lookupResolved(dictionary, KPN_CFM); method && method->isName()) {
            if (!nameIn(method->getPDFName(), { KPN_None, KPN_V2, KPN_AESV2, KPN_AESV3 }))
                return invalid(KPN_CFM);
            record.method = method->getPDFName();
        }
        // Only the embedded-file filter may ask for a later authentication; for the others the
        // record's initial event stays.
        if (key == KPN_EFF) {
            if (KwPDFObjectPtr event = lookupResolved(dictionary, KPN_AuthEvent); event && event->isName()) {
                if (!nameIn(event->getPDFName(), { KPN_DocOpen, KPN_EFOpen }))
                    return invalid(KPN_AuthEvent);
                record.authEvent = event->getPDFName();
                if (record.authEvent == KwPDFName(KPN_EFOpen))
                    security.embeddedFilesLocked = true;
            }
        }
        if (KwPDFObjectPtr length = lookupResolved(dictionary, KPN_Length); length && length->isInteger()) {
            const int32_t value = length->getInteger();
            // Accepts both units found in files: 16 and 32 are taken as bytes, 40 to 256 as bits,
            // so 16 and 128 both give 16. The ranges do not overlap; 24 fits neither and is an
            // error.
            if (value == 16 || value == 32)
                record.length = value;
            else if (value >= 40 && value <= 256 && value % 8 == 0)
                record.length = value / 8;
            else
                return invalid(KPN_Length);
        }
        if (security.publicKeyFilters) {
            KwPDFObjectPtr recipients = lookupResolved(dictionary, KPN_Recipients);
            // One recipient may stand as a bare string in place of an array.
            if (recipients && recipients->isString()) {
                record.recipients.push_back(recipients->getString());
            } else if (auto* array = kw_cast<KwPDFObjectArray>(recipients.get())) {
                for (int i = 0; i < array->size(); ++i) {
                    KwPDFObjectPtr element = resolve(array->getElement(i));
                    if (!element || !element->isString())
                        return reportWithTexts(PDFE_InvalidArrayElement, array->getOffset(), decimalText(i), UnicodeString());
                    record.recipients.push_back(element->getString());
                }
            } else {
                return invalid(KPN_Recipients);
            }
        }
    }
    // Reached also when no /CF entry was found, so the record's initial event counts here too.
    if (record.authEvent == KwPDFName(KPN_DocOpen))
        security.skipDecryption = false;
    return PDF_Success;
}

} // namespace KwPDFNS
