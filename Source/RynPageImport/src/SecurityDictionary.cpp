// The encryption dictionary of a source and the password checks.

#include "SecurityDictionary.h"

#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "SecurityRecords.h"
#include "SourceFile.h"
#include "StringType.h"

#include <algorithm>
#include <climits>
#include <map>

namespace RynPageImportNS {

namespace {

// The crypt filters of /CF: each name's /CFM.
struct CryptFilters {
    // The /CFM value as written, with its slash; empty when the filter has none.
    std::map<std::string, std::string> method;
    std::map<std::string, bool> plainMetadata;
};

// Two dictionary walks, one inside the other: the outer takes each filter name in /CF, the inner
// reads that filter's own keys. A filter that cannot be read stops the outer walk, and through
// parse() it fails the whole encryption dictionary.
bool readCryptFilters(CSourFile& reader, CryptFilters& filters)
{
    const auto readOne = [&](CSourFile& at) {
        return beginsCompound(at) && walkDictionary(at, [&](const std::string& name) {
                   std::string cfm;
                   bool plain = false;
                   const auto readFilter = [&](CSourFile& in) {
                       return beginsCompound(in) && walkDictionary(in, [&](const std::string& key) {
                                  if (key == "/CFM") {
                                      readTokenSkippingComments(in, cfm);
                                      return KeyResult::Consumed;
                                  }
                                  if (key == "/EncryptMetadata") {
                                      std::string v;
                                      readTokenSkippingComments(in, v);
                                      plain = v == "false";
                                      return KeyResult::Consumed;
                                  }
                                  return KeyResult::Skip;
                              });
                   };
                   // Each filter may stand inline or behind a reference of its own, so the same
                   // lambda reads both forms.
                   CObjRef ref;
                   const bool ok = ref.parse(at) ? followReference(at, ref, readFilter) : readFilter(at);
                   if (!ok)
                       return KeyResult::Fail;
                   // Stored only once the filter was read to its end; a name written twice keeps
                   // the later values.
                   filters.method[name] = cfm;
                   filters.plainMetadata[name] = plain;
                   return KeyResult::Consumed;
               });
    };
    // A /CF given by reference is followed.
    CObjRef ref;
    if (ref.parse(reader))
        return followReference(reader, ref, readOne);
    return readOne(reader);
}

// Turns a crypt filter name into the cipher numbers of CEncrypt. A filter found in the table with
// any method but the three tested below gives RC4 (1), also when its /CFM is missing. A name that
// /CF does not define gives 0, as /Identity does, so its data is passed through as read. With
// /StmF /StdCF and /StdCF holding /CFM /AESV2, the result is 2.
int32_t cipherOf(const std::string& filterName, const CryptFilters& filters)
{
    if (filterName == "/Identity")
        return 0;
    const auto it = filters.method.find(filterName);
    if (it == filters.method.end())
        return filterName.empty() ? 1 : 0;
    if (it->second == "/AESV2")
        return 2;
    if (it->second == "/AESV3")
        return 3;
    if (it->second == "/None")
        return 0;
    return 1;
}

} // namespace

// Collects the raw values in one walk and settles ciphers and key length afterwards, because the
// keys may come in any order: /StmF can precede the /CF that defines its filter, and /Length can
// precede /V. A failure inside the walk is kept in ok as well as returned, and both ok and the
// walk's own result must be true for read to be set. The fields filled before a failure keep their
// values, so read has to be tested before they are used.
bool CEncrypt::parse(CSourFile& reader)
{
    CryptFilters filters;
    std::string stmF, strF;
    bool ok = true;
    const bool walked = enterObjectBody(reader) && walkDictionary(reader, [&](const std::string& key) {
        int32_t v = 0;
        if (key == "/Filter") {
            readTokenSkippingComments(reader, filterName);
            if (filterName == "/Standard")
                handlerKind = 1;
            else if (filterName == "/Entrust.PPKEF" || filterName == "/Adobe.PPKLite" || filterName == "/Adobe.PubSec")
                handlerKind = 3;
            else
                return ok = false, KeyResult::Fail;
            return KeyResult::Consumed;
        }
        if (key == "/R" || key == "/V" || key == "/Length") {
            if (!readIntValue(reader, v))
                return ok = false, KeyResult::Fail;
            (key == "/R" ? revision : key == "/V" ? version : keyLength) = v;
            return KeyResult::Consumed;
        }
        if (key == "/P") {
            // Written signed, or as its unsigned 32 bits.
            std::string token;
            readTokenSkippingComments(reader, token);
            // std::stoll throws for text without a number and for one beyond 64 bits; both end as
            // a failed dictionary instead of an exception.
            try {
                const long long value = std::stoll(token);
                if (value < INT32_MIN || value > UINT32_MAX)
                    return ok = false, KeyResult::Fail;
                // Both spellings of the same bits give the same value: 4294967292 and -4 each end
                // as -4. The range test above keeps the narrowing to 32 bits from dropping set
                // bits.
                permissions = static_cast<int32_t>(static_cast<uint32_t>(value));
            } catch (const std::exception&) {
                return ok = false, KeyResult::Fail;
            }
            return KeyResult::Consumed;
        }
        std::string* entry = key == "/O" ? &ownerEntry
            : key == "/U"                ? &userEntry
            : key == "/OE"               ? &ownerKeyEntry
            : key == "/UE"               ? &userKeyEntry
            : key == "/Perms"            ? &permsEntry
                                         : nullptr;
        // An entry that cannot be read as a string is skipped, not fatal here; it then shows up
        // later as a password that does not authenticate.
        if (entry)
            return readPlainString(reader, *entry, 256) ? KeyResult::Consumed : KeyResult::Skip;
        if (key == "/CF")
            return readCryptFilters(reader, filters) ? KeyResult::Consumed : KeyResult::Fail;
        if (key == "/StmF" || key == "/StrF") {
            readTokenSkippingComments(reader, key == "/StmF" ? stmF : strF);
            return KeyResult::Consumed;
        }
        if (key == "/EncryptMetadata") {
            std::string token;
            readTokenSkippingComments(reader, token);
            encryptMetadata = token != "false";
            return KeyResult::Consumed;
        }
        return KeyResult::Skip;
    });
    // Has to follow the walk, when /V, /CF, /StmF and /StrF have all been seen. Below version 4
    // crypt filters play no part and both ciphers are RC4.
    if (version >= 4) {
        // The crypt filters that /StmF and /StrF name decide; none named is
        // the Identity filter.
        stringCipher = strF.empty() ? 0 : cipherOf(strF, filters);
        streamCipher = stmF.empty() ? 0 : cipherOf(stmF, filters);
    } else {
        stringCipher = streamCipher = 1;
    }
    // Without a positive /Length the version decides: 1 and 2 give 40 bits, 5 gives 256, 3 and 4
    // give 128. With no usable /V the revision decides, 40 for revision 2 and 128 otherwise.
    if (keyLength < 1) {
        if (version == 1 || version == 2)
            keyLength = 40;
        else if (version == 5)
            keyLength = 256;
        else if (version >= 3)
            keyLength = 128;
        else
            keyLength = revision == 2 ? 40 : 128;
    }
    // AES-128 keys are 128 bits whatever /Length says.
    if (stringCipher == 2 || streamCipher == 2)
        keyLength = 128;
    // /EncryptMetadata counts only from version 4 or revision 4 on; in older dictionaries a
    // written false is overruled.
    if (version < 4 && revision < 4)
        encryptMetadata = true;
    read = ok && walked;
    return read;
}

std::string usablePassword(const CEncrypt& encrypt, const std::string& password)
{
    // Counts bytes, not characters, so a multi-byte character may be cut at the limit. A shorter
    // password passes unchanged.
    return password.substr(0, encrypt.revision >= 5 ? 127 : 32);
}

// Cuts each entry to the length its revision uses, since strings in files can carry trailing
// padding. An entry shorter than that stays short; nothing is filled up here.
pcrypt::PDFEncryptionTD handlerRecord(const CEncrypt& encrypt, const std::string& firstId)
{
    pcrypt::PDFEncryptionTD r;
    r.encryptMetadata = encrypt.encryptMetadata;
    const size_t entryBytes = encrypt.revision >= 5 ? 48 : 32;
    r.O = encrypt.ownerEntry.substr(0, entryBytes);
    r.U = encrypt.userEntry.substr(0, entryBytes);
    if (encrypt.revision >= 5) {
        r.OE = encrypt.ownerKeyEntry.substr(0, 32);
        r.UE = encrypt.userKeyEntry.substr(0, 32);
        r.Perms = encrypt.permsEntry.substr(0, 16);
    }
    r.P = encrypt.permissions;
    r.ID = firstId;
    r.R = encrypt.revision;
    r.V = encrypt.version;
    r.Length = encrypt.keyLength;
    // The record has room for one method while strings and streams may differ, so the higher
    // number is taken: strings 0 and streams 2 give 2. With both at Identity it falls back to 1.
    // decryptForSource() later sets the method anew for each call, so this value serves the
    // password check only.
    r.cryptMethod = std::max(encrypt.stringCipher, encrypt.streamCipher);
    if (r.cryptMethod == 0)
        r.cryptMethod = 1;
    return r;
}

// Works on a local record, which authenticate() completes with the file key, and copies it to
// security only when the password is accepted and a key came out. After a refused password
// security is as it was before, so another one can be tried. passwordState is not set here, yet
// SourceSecurity::holdsKey() needs it too.
int32_t checkPassword(const CEncrypt& encrypt, const std::string& firstId, const std::string& password,
                      SourceSecurity& security)
{
    pcrypt::PDFEncryptionTD record = handlerRecord(encrypt, firstId);
    const int32_t result = pcrypt::authenticate(record, usablePassword(encrypt, password));
    if (result != pcrypt::kAuthRefused && !record.fileKey.empty()) {
        security.record = record;
        // In bytes, taken from the key itself, whereas CEncrypt::keyLength is in bits: a 128-bit
        // key gives 16.
        security.keyLength = static_cast<int32_t>(record.fileKey.size());
        security.stringCipher = encrypt.stringCipher;
        security.streamCipher = encrypt.streamCipher;
    }
    return result;
}

} // namespace RynPageImportNS
