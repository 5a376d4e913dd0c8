/*
 * Checks passwords against the entries of an encryption record and recovers the file key.
 * authenticate drives it: it tries the empty user password first, then the given one as user and
 * as owner, and leaves the matching key in record.fileKey, or none when it refuses. Revisions 2 to
 * 4 derive the key from the padded password with MD5 and test it with RC4 against U; revisions 5
 * and 6 compare salted hashes and decrypt the key from OE or UE. Several checks overwrite
 * record.fileKey as they go, so their order matters.
 */
#include "PcryptHandler.h"

namespace pcrypt {

using namespace detail;

// The result is 32 bytes long: a 5-byte password gets the first 27 bytes of the padding, one of 32
// or more is cut and gets none. Padding a padded password again therefore changes nothing, and
// callers here rely on that.
std::string padPassword(std::string_view password)
{
    std::string out(password.substr(0, 32));
    out.append(padding().substr(0, 32 - out.size()));
    return out;
}

// Revisions 2 to 4: MD5 of the input (in user mode the padded password, O,
// P, ID and the metadata flag), to n bytes, and for revision 3 and above 50
// further rounds over the n key bytes.
void deriveKey(PDFEncryptionTD& record, std::string& key, bool toString, bool ownerMode)
{
    // With toString the result replaces key and record.fileKey stays as it was; otherwise it goes
    // into the record. In owner mode key is hashed as it stands, so the caller must have padded
    // it.
    if (isAes256Revision(record)) {
        deriveKeyAES256(record, key, toString, ownerMode);
        return;
    }
    const int32_t n = keyBytes(record);
    std::string input;
    if (ownerMode) {
        input = key;
    } else {
        input = padPassword(key);
        input += record.O;
        input += le32(record.P);
        input += record.ID;
        if (!record.encryptMetadata)
            input.append(4, '\xFF');
    }
    std::string result = md5To(input, n);
    if (record.R >= 3)
        for (int i = 0; i < 50; ++i)
            result = md5To(result, n);
    (toString ? key : record.fileKey) = std::move(result);
}

// Revisions 5 and 6: the key that OE (owner) or UE (user) holds, under the
// hash of the password and the entry's key salt.
void deriveKeyAES256(PDFEncryptionTD& record, std::string& key, bool toString, bool ownerMode)
{
    std::string result;
    // Entries that cannot be read leave the result empty, and that empty string still replaces the
    // old key, which checkUserPassword takes as failure.
    if (aes256EntriesReadable(record)) {
        const std::string pw = truncatePassword(key);
        const std::string_view user = userEntry48(record);
        // O and U share one layout: 32 bytes of hash, the validation salt at 32 and the key salt
        // at 40, 8 bytes each. The owner hash also covers the 48 bytes of U, so a changed U
        // invalidates O.
        std::string h = ownerMode ? sha256(pw, part(record.O, 40, 8), user) : sha256(pw, part(record.U, 40, 8));
        if (record.R == 6)
            h = computeHashR6(pw, h, user, !ownerMode);
        result = aes256(h, ownerMode ? record.OE : record.UE, false, true);
    }
    (toString ? key : record.fileKey) = std::move(result);
}

bool checkUserPasswordR5(PDFEncryptionTD& record, std::string_view password)
{
    if (!aes256EntriesReadable(record))
        return false;
    const std::string pw = truncatePassword(password);
    // Compares with the stored hash under the validation salt and does not touch record.fileKey.
    return sha256(pw, part(record.U, 32, 8)) == part(record.U, 0, 32);
}

bool checkUserPasswordR6(PDFEncryptionTD& record, std::string_view password)
{
    if (!aes256EntriesReadable(record))
        return false;
    const std::string pw = truncatePassword(password);
    // The hash alone decides: Perms decrypting under a key already held
    // tells that the key is right, not that this is the user password.
    return computeHashR6(pw, sha256(pw, part(record.U, 32, 8)), userEntry48(record), true) == part(record.U, 0, 32);
}

namespace {

bool checkOwnerAes256(PDFEncryptionTD& record, std::string_view password, bool hardened)
{
    if (!aes256EntriesReadable(record))
        return false;
    std::string pw = truncatePassword(password);
    const std::string_view user = userEntry48(record);
    std::string h = sha256(pw, part(record.O, 32, 8), user);
    if (hardened)
        h = computeHashR6(pw, h, user, false);
    if (h != part(record.O, 0, 32))
        return false;
    // Only a matching password gets this far, so a failed check keeps the key that the record
    // already held.
    deriveKeyAES256(record, pw, false, true);
    return true;
}

} // namespace

bool checkOwnerPasswordR5(PDFEncryptionTD& record, std::string_view password)
{
    return checkOwnerAes256(record, password, false);
}

bool checkOwnerPasswordR6(PDFEncryptionTD& record, std::string_view password)
{
    return checkOwnerAes256(record, password, true);
}

bool checkUserPassword(PDFEncryptionTD& record, std::string_view password)
{
    std::string key(password);
    // The key goes into the record before the password is proved, so after a false return
    // record.fileKey may hold the key of a wrong password. The caller has to clear or replace it.
    deriveKey(record, key, false, false);
    if (record.fileKey.empty())
        return false;
    if (record.R == 5)
        return checkUserPasswordR5(record, password);
    if (record.R == 6)
        return checkUserPasswordR6(record, password);
    if (record.Length <= 0)
        return false;
    const int32_t n = keyBytes(record);
    // RC4 is its own inverse: decrypting U under the right key gives back the padding string.
    if (record.R == 2)
        return rc4(part(record.U, 0, 32), record.fileKey, 32) == padding();
    if (record.R == 3 || record.R == 4) {
        // Undoes the 20 passes of computeUserEntries, keys 19 down to 1 and then the plain key,
        // and compares n bytes with the hash of the padding and the ID.
        std::string x(record.U);
        for (int i = 19; i >= 1; --i)
            x = rc4(x, xorKey(record.fileKey, i), n);
        x = rc4(x, record.fileKey, n);
        return x == md5To(std::string(padding()) + record.ID, n);
    }
    return false;
}

bool verifyUserEntry(PDFEncryptionTD& record, std::string_view paddedPassword, bool recompute)
{
    // Called for the key it stores in the record; its verdict is dropped because the comparison
    // below decides. Without recompute the key already held is the one tested.
    if (recompute)
        checkUserPassword(record, paddedPassword);
    const int32_t n = keyBytes(record);
    // A record without a key, or with one shorter than n bytes, fails here, which authenticate
    // relies on after clearing the key.
    if (n <= 0 || record.fileKey.size() < size_t(n))
        return false;
    const std::string key = record.fileKey.substr(0, size_t(n));
    std::string x = md5To(std::string(padding()) + record.ID, n);
    x = rc4(x, key, n);
    for (int i = 1; i <= 19; ++i)
        x = rc4(x, xorKey(key, i), n);
    return x == part(record.U, 0, size_t(n));
}

bool isUserPassword(PDFEncryptionTD& record, std::string_view password)
{
    switch (record.R) {
    case 5:
        return checkUserPasswordR5(record, password);
    case 6:
        return checkUserPasswordR6(record, password);
    case 2: {
        std::string key = padPassword(password);
        deriveKey(record, key, true, false);
        return rc4(part(record.U, 0, 32), key, 32) == padding();
    }
    case 3:
    case 4:
        // Unlike the other revisions, 3 and 4 replace record.fileKey here, whether or not the
        // password matches.
        return verifyUserEntry(record, padPassword(password), true);
    default:
        return false;
    }
}

std::string userPasswordFromOwnerEntry(PDFEncryptionTD& record, std::string_view ownerPassword)
{
    std::string key = padPassword(ownerPassword);
    deriveKey(record, key, true, true);
    std::string c(part(record.O, 0, 32));
    if (record.R == 2)
        return rc4(c, key, 32);
    // Reverses the passes of computeOwnerEntries, ending with index 0, the first one applied
    // there. A wrong owner password raises no error: it yields 32 meaningless bytes that only the
    // later user check rejects.
    for (int i = 19; i >= 0; --i)
        c = rc4(c, xorKey(key, i), 32);
    return c;
}

bool isOwnerPassword(PDFEncryptionTD& record, std::string_view password)
{
    if (record.R == 5)
        return checkOwnerPasswordR5(record, password);
    if (record.R == 6)
        return checkOwnerPasswordR6(record, password);
    if (record.R < 2 || record.R > 4)
        return false;
    const std::string c = userPasswordFromOwnerEntry(record, password);
    if (record.R == 2)
        // The decrypted block is the padded user password, taken whole.
        return isUserPassword(record, c);

    const int32_t n = keyBytes(record);
    const bool saved = !record.fileKey.empty();
    // verifyUserEntry overwrites the record's key, so one already held is set aside and put back.
    // If none was held, the key derived from the recovered user password stays in the record, even
    // when the check fails.
    const std::string savedKey = saved ? record.fileKey.substr(0, size_t(n)) : std::string();
    const bool result = verifyUserEntry(record, c, true);
    if (saved)
        record.fileKey = savedKey;
    return result;
}

int32_t authenticate(PDFEncryptionTD& record, std::string_view password)
{
    const bool aes256Revision = isAes256Revision(record);
    if (record.R < 2 || record.R > 6 || (aes256Revision && !aes256EntriesReadable(record))) {
        record.fileKey.clear();
        return kAuthRefused;
    }
    // For the older revisions the padding string is itself the padded form of the empty password.
    const std::string empty = aes256Revision ? std::string() : std::string(padding());
    // The document opens without a password here; the given one can only add owner rights.
    if (checkUserPassword(record, empty))
        return isOwnerPassword(record, password) ? kAuthOwnerEmptyUser : kAuthEmptyUser;

    const std::string p = aes256Revision ? std::string(password) : padPassword(password);
    bool opened = checkUserPassword(record, p);
    if (!opened || p.empty()) {
        if (aes256Revision) {
            opened = isOwnerPassword(record, password);
        } else {
            // At revision 2 the owner key of one MD5 round recovers the
            // padded user password from O.
            const std::string c = rc4(part(record.O, 0, 32), md5To(p, keyBytes(record)), 32);
            opened = checkUserPassword(record, c);
        }
    }
    // This must precede the owner check: at revisions 3 and 4 isOwnerPassword would restore a held
    // key, here that of the wrong password, whereas with none held it leaves the one it derives
    // from O.
    if (!opened)
        record.fileKey.clear();

    bool user = false;
    switch (record.R) {
    case 5: user = checkUserPasswordR5(record, password); break;
    case 6: user = checkUserPasswordR6(record, password); break;
    case 2: user = isUserPassword(record, password); break;
    // Tests the key held rather than the password; a cleared key fails, so a password that is only
    // the owner's does not count as the user's.
    default: user = verifyUserEntry(record, {}, false); break;
    }
    const bool owner = isOwnerPassword(record, password);
    if (owner && user)
        return kAuthOwnerAndUser;
    if (owner)
        return kAuthOwner;
    if (user)
        return kAuthUser;
    // The owner check may have left a key behind although it failed.
    record.fileKey.clear();
    return kAuthRefused;
}

} // namespace pcrypt
