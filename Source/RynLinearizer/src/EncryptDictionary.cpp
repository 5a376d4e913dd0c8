/*
 * Reads the source's encryption dictionary and decrypts strings and streams by it. parse collects
 * the keys, derives a missing key length and settles one cipher for streams and one for strings.
 * authenticate comes next: it builds the security handler's record from those fields and keeps it,
 * together with the file key when the password matched. decrypt then works from that kept record,
 * so changing a dictionary field after authenticate has no effect on the key or the values in the
 * record.
 */
#include "EncryptDictionary.h"

#include "LinearizerError.h"
#include "SourceFile.h"
#include "SourceTokens.h"

#include <istream>
#include <limits>

namespace RynLinearizer {

namespace {

constexpr size_t kMaxKeyBytes = 48;        // /O and /U (revisions 5 and 6)
constexpr size_t kMaxEncryptionBytes = 32; // /OE and /UE
constexpr size_t kMaxPermsBytes = 16;

// The crypt filter method of a /CFM name; false for one the security
// handler cannot apply.
bool methodOf(const std::string& cfm, CryptMethod& method)
{
    if (cfm == "/None")
        method = CryptMethod::None;
    else if (cfm == "/V2")
        method = CryptMethod::RC4;
    else if (cfm == "/AESV2")
        method = CryptMethod::AES128;
    else if (cfm == "/AESV3")
        method = CryptMethod::AES256;
    else
        return false;
    return true;
}

// Maps to the security handler's own numbers. None shares 1 with RC4, which does no harm in
// decrypt, because that returns before asking for a number when the method is None.
int32_t handlerMethod(CryptMethod method)
{
    switch (method) {
    case CryptMethod::AES128:
        return 2;
    case CryptMethod::AES256:
        return 3;
    default:
        return 1;
    }
}

} // namespace

// The value of a string key, with decryption off: the dictionary's own
// strings are never encrypted.
static bool readKeyString(std::istream& in, CSourFile* owner, std::string& value, size_t cap)
{
    std::string token;
    readToken(in, token);
    // Only a string written in place is accepted; a reference starts with neither delimiter and
    // makes parse answer false.
    if (token != "<" && token != "(")
        return false;
    CStringType text(owner);
    // The opening delimiter is already consumed, so the string reader has to be told which of the
    // two forms follows.
    text.isHex = token == "<";
    text.parse(in);
    // A value longer than its field is cut to the field.
    value = text.bytes.substr(0, cap);
    return true;
}

bool CEncrypt::parse(std::istream& in)
{
    source();
    const std::streampos start = in.tellg();
    std::string a, b, c;
    readToken(in, a);
    readToken(in, b);
    readToken(in, c);
    int depth = 0;
    // Three tokens such as 12 0 obj form an object header. Without one the dictionary begins at
    // start, and opensContainer takes its "<<", so depth begins at 1. After a header depth begins
    // at 0 and the loop counts that "<<" itself.
    if (c != "obj") {
        // Reading three tokens may have run into the end of the data, and seekg does nothing on a
        // failed stream, so the flags go first.
        in.clear();
        in.seekg(start);
        if (!opensContainer(in))
            return false;
        depth = 1;
    }

    bool standard = false;
    std::string token;
    for (;;) {
        readToken(in, token);
        if (token == "endobj" || token == "endstream")
            break;
        if (token == "<<") {
            ++depth;
            continue;
        }
        if (token == ">>") {
            // Dropping below 1 means that the dictionary itself has closed. This ends the loop for
            // a dictionary that has no endobj behind it.
            if (--depth < 1)
                break;
            continue;
        }
        if (token == "/Filter") {
            readToken(in, token);
            if (token != "/Standard")
                return false;
            // Stays false when the dictionary has no /Filter at all, and parse then answers false
            // at the end.
            standard = true;
        } else if (token == "/O") {
            if (!readKeyString(in, owner, ownerKey, kMaxKeyBytes))
                return false;
        } else if (token == "/U") {
            if (!readKeyString(in, owner, userKey, kMaxKeyBytes))
                return false;
        } else if (token == "/OE") {
            if (!readKeyString(in, owner, ownerEncryption, kMaxEncryptionBytes))
                return false;
        } else if (token == "/UE") {
            if (!readKeyString(in, owner, userEncryption, kMaxEncryptionBytes))
                return false;
        } else if (token == "/Perms") {
            if (!readKeyString(in, owner, permsValue, kMaxPermsBytes))
                return false;
        } else if (token == "/P") {
            // /P is a 32-bit pattern of bits; some writers give it as the
            // unsigned number of that pattern.
            SkipWhiteSpace skip(in, true);
            // Read as 64 bits so that both spellings fit: 4294967292 and -4 give the same 32-bit
            // pattern and both end up as -4. Numbers beyond either range are refused.
            int64_t value = 0;
            if (!(in >> value) || value < std::numeric_limits<int32_t>::min()
                || value > std::numeric_limits<uint32_t>::max())
                return false;
            permissions = static_cast<int32_t>(static_cast<uint32_t>(value));
        } else if (token == "/R" || token == "/V" || token == "/Length") {
            int32_t value = 0;
            if (!readSigned(in, value))
                return false;
            (token == "/R" ? revision : token == "/V" ? version : keyLength) = value;
        } else if (token == "/CF") {
            if (!readCryptFilters(in))
                return false;
        } else if (token == "/StmF" || token == "/StrF") {
            std::string name;
            readToken(in, name);
            (token == "/StmF" ? streamFilter : stringFilter) = name;
        } else if (token == "/EncryptMetadata") {
            readToken(in, token);
            // Only the word false switches this off; any other value keeps the default of true.
            if (token == "false")
                encryptMetadata = false;
        } else if (token == "/EFF") {
            embeddedFilesOnly = true;
        }
    }

    // Without a usable /Length the version decides first, and the revision only when the version
    // is not 1, 3 or 5. Version 4 with revision 4, for example, falls through to the revision and
    // gets 128 bits.
    if (keyLength < 1) {
        if (version == 1)
            keyLength = 40;
        else if (version == 3)
            keyLength = 128;
        else if (version == 5)
            keyLength = 256;
        else if (revision == 2)
            keyLength = 40;
        else if (revision == 3 || revision == 4)
            keyLength = 128;
        else if (revision > 4)
            keyLength = 256;
    }
    // The ciphers are settled only after the whole dictionary is read, because /StmF and /StrF may
    // stand before the /CF that defines their filters.
    return standard && settleMethods();
}

// The /CF dictionary, directly or as a reference to its object.
bool CEncrypt::readCryptFilters(std::istream& in)
{
    CObjRef reference(owner);
    if (!reference.parse(in))
        return scanCryptFilters(in);
    // Both forms of /CF go through the same scan, so they fill cryptFilters by the same rules.
    return readReferencedObject(in, reference.refObjNum, reference.refGenNum,
                                [&](std::istream& body) { return scanCryptFilters(body); });
}

// Each crypt filter of the dictionary with its /CFM; the name of a filter
// is the key before its "<<".
bool CEncrypt::scanCryptFilters(std::istream& in)
{
    std::string token;
    readToken(in, token);
    if (token != "<<")
        return false;
    int depth = 1;
    // Holds the last token that was not a bracket. In << /StdCF << /CFM /AESV2 >> >> it is /StdCF
    // when depth reaches 2, so the map gets /StdCF with /AESV2.
    std::string key;
    std::string filter;
    while (depth > 0) {
        readToken(in, token);
        if (token == "<<") {
            if (++depth == 2)
                filter = key;
            continue;
        }
        if (token == ">>") {
            if (--depth == 1)
                filter.clear();
            continue;
        }
        if (depth == 2 && token == "/CFM") {
            readToken(in, token);
            cryptFilters[filter] = token;
        } else if (depth == 2 && token == "/Length") {
            // The filter's own length is read past and dropped; it never reaches keyLength.
            readToken(in, token);
        }
        key = token;
    }
    return true;
}

// Which method strings and streams take. Before version 4 everything is
// RC4; from it on the crypt filters named by /StrF and /StmF decide, and
// Identity stores them as they are.
bool CEncrypt::settleMethods()
{
    if (version < 4) {
        streamMethod = stringMethod = CryptMethod::RC4;
        cryptFilterMethod.clear();
        usesAES = false;
        return true;
    }
    auto methodOfFilter = [&](const std::string& name, CryptMethod& method, std::string& cfm) {
        if (name == "/Identity") {
            method = CryptMethod::None;
            return true;
        }
        const auto it = cryptFilters.find(name);
        // A filter name that /CF does not define leaves the cipher unknown, so the whole
        // dictionary is refused.
        if (it == cryptFilters.end())
            return false;
        cfm = it->second;
        return methodOf(cfm, method);
    };
    std::string streamCfm;
    std::string stringCfm;
    if (!methodOfFilter(streamFilter, streamMethod, streamCfm) || !methodOfFilter(stringFilter, stringMethod, stringCfm))
        return false;
    // The strings' filter counts only when streams use /Identity and so have no /CFM. usesAES then
    // also needs the matching version: 4 for /AESV2, 5 for /AESV3.
    cryptFilterMethod = !streamCfm.empty() ? streamCfm : stringCfm;
    usesAES = (cryptFilterMethod == "/AESV2" && version == 4) || (cryptFilterMethod == "/AESV3" && version == 5);
    return true;
}

pcrypt::PDFEncryptionTD CEncrypt::handlerRecord(std::string_view firstId) const
{
    // The file key is not filled in here; it comes from the password check in authenticate.
    pcrypt::PDFEncryptionTD record;
    record.encryptMetadata = encryptMetadata;
    record.O = ownerKey;
    record.U = userKey;
    record.OE = ownerEncryption;
    record.UE = userEncryption;
    record.Perms = permsValue;
    record.P = permissions;
    record.R = revision;
    record.V = version;
    record.Length = keyLength;
    record.ID = std::string(firstId);
    record.cryptMethod = handlerMethod(streamMethod);
    // From revision 5 on the method is 3 whatever the stream filter says. Otherwise an /Identity
    // stream filter would leave 1 here.
    if (revision >= 5)
        record.cryptMethod = 3;
    return record;
}

int32_t CEncrypt::authenticate(std::string_view password, std::string_view firstId)
{
    handler = handlerRecord(firstId);
    const int32_t verdict = pcrypt::authenticate(handler, password);
    // keyKnown judges by the key being non-empty, so a refused password must leave none behind.
    if (verdict == pcrypt::kAuthRefused)
        handler.fileKey.clear();
    return verdict;
}

bool CEncrypt::decrypt(bool stream, uint32_t number, uint32_t generation, std::vector<uint8_t>& data) const
{
    const CryptMethod method = stream ? streamMethod : stringMethod;
    // Data stored as it is and empty data count as done, even when no file key is known.
    if (method == CryptMethod::None || data.empty())
        return true;
    // Strings and streams may use different ciphers. The copy takes the method for this call,
    // while the kept record stays as authenticate left it.
    pcrypt::PDFEncryptionTD record = handler;
    record.cryptMethod = handlerMethod(method);
    const int32_t before = static_cast<int32_t>(data.size());
    int32_t length = before;
    pcrypt::decryptObjectData(record, int32_t(number), int32_t(generation), data.data(), length);
    // AES strips at least one byte of padding; data it leaves as it was
    // was refused (a wrong length or padding).
    if (method != CryptMethod::RC4 && length == before)
        return false;
    // Cuts the buffer to the plain text. With AES, 32 stored bytes are a 16-byte initialization
    // vector and one padded block, so at most 15 bytes remain; RC4 keeps the length.
    data.resize(size_t(length));
    return true;
}

bool CEncrypt::decrypt(bool stream, uint32_t number, uint32_t generation, std::string& data) const
{
    // The cipher works in place on unsigned bytes, so the text passes through a vector. It is
    // written back in either case; after a refusal the vector has not been resized.
    std::vector<uint8_t> bytes(data.begin(), data.end());
    const bool ok = decrypt(stream, number, generation, bytes);
    data.assign(bytes.begin(), bytes.end());
    return ok;
}

} // namespace RynLinearizer
