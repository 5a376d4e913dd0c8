/*
 * Fills an encryption record for a new document: the file key and the entries O, U, OE, UE and
 * Perms. setUpEncryption runs the steps in the order their inputs demand. At revisions 5 and 6
 * that is the random file key, U, then O, whose hash covers U, then Perms. At revisions 2 to 4 it
 * is O and P first, because the file key is hashed from them, then the key, then U. Each step
 * clears its own result and leaves it empty when it cannot go on.
 */
#include "PcryptHandler.h"

namespace pcrypt {

using namespace detail;

namespace {

// Revisions 5 and 6 hash the password with SHA-256, revision 6 hardened.
std::string hashForWriting(const PDFEncryptionTD& record, std::string_view password, std::string_view salt,
                           std::string_view user, bool userMode)
{
    const std::string h = sha256(password, salt, user);
    // In user mode record.U is empty at this point, as computeUserEntries clears it first; in
    // owner mode it holds the finished 48 bytes.
    return record.R == 6 ? computeHashR6(password, h, record.U, userMode) : h;
}

// An empty result means that no random bytes came; callers test for it before they use the salt or
// filler.
std::string randomString(size_t length)
{
    std::string out(length, '\0');
    if (!randomBytes(reinterpret_cast<uint8_t*>(out.data()), length))
        out.clear();
    return out;
}

// The password that opens the owner's rights: the owner password, or the
// user password when none is given.
std::string_view ownerOrUser(const PDFPasswordTD& passwords)
{
    return passwords.ownerPassword.empty() ? passwords.userPassword : passwords.ownerPassword;
}

} // namespace

// Returns null when the combination can be written. The revision and its key length are tested
// first, then the method against the revision: method 2 with 128 bits passes at revision 4 but is
// refused at revision 3.
const char* writeSetupError(const PDFEncryptionTD& record)
{
    switch (record.R) {
    case 2:
        if (record.Length != 40)
            return "revision 2 encrypts with a 40-bit key only";
        break;
    case 3:
    case 4:
        if (record.Length < 40 || record.Length > 128 || record.Length % 8 != 0)
            return "revisions 3 and 4 need a key length of 40 to 128 bits in steps of 8; longer keys "
                   "cannot be checked by readers";
        break;
    case 5:
    case 6:
        if (record.Length != 256)
            return "revisions 5 and 6 need a key length of 256 bits";
        break;
    default:
        return "the encryption revision must be 2 to 6";
    }
    if (record.cryptMethod == 3 && !isAes256Revision(record))
        return "AES-256 needs revision 5 or 6";
    if (isAes256Revision(record) && record.cryptMethod != 3)
        return "revisions 5 and 6 encrypt with AES-256 only";
    if (record.cryptMethod == 2 && record.R != 4)
        return "AES-128 needs revision 4";
    return nullptr;
}

void computeFileKey(PDFEncryptionTD& record, std::string_view password)
{
    record.fileKey.clear();
    if (writeSetupError(record))
        return;
    // A random key for every document: a fixed one would open every file
    // without its password.
    if (isAes256Revision(record)) {
        // The password plays no part in this key. It only encrypts it, into UE and OE.
        record.fileKey = randomString(32);
        return;
    }
    std::string padded = padPassword(password);
    // Hashes O, P, ID and the metadata flag along with the password, so these must have their
    // final values by now. Changing one later makes the key underivable for readers.
    deriveKey(record, padded, false, false);
}

void computeOwnerEntries(const PDFPasswordTD& passwords, PDFEncryptionTD& record)
{
    record.O.clear();
    record.OE.clear();
    if (writeSetupError(record))
        return;
    const std::string_view pw = ownerOrUser(passwords);
    if (isAes256Revision(record)) {
        // The owner hashes take in the whole of U, and OE encrypts the file key, so both must
        // exist already.
        if (record.U.size() != 48 || record.fileKey.size() != 32)
            return;
        const std::string password = truncatePassword(pw);
        // One draw serves for both salts: the first 8 bytes validate the password, the last 8 lead
        // to the key of OE.
        const std::string salt = randomString(16);
        if (salt.empty())
            return;
        const std::string_view validation = part(salt, 0, 8);
        const std::string_view keySalt = part(salt, 8, 8);
        std::string o = hashForWriting(record, password, validation, record.U, false);
        // 32 bytes of hash and 16 of salt give the 48 bytes that the read side cuts up at offsets
        // 32 and 40.
        o.append(salt);
        const std::string oe = aes256(hashForWriting(record, password, keySalt, record.U, false),
                                      record.fileKey, true, true);
        record.O = std::move(o);
        record.OE = oe;
        return;
    }
    // The key of O: the padded owner password as the owner check hashes it.
    std::string key = padPassword(pw);
    deriveKey(record, key, true, true);
    // O is the padded user password encrypted under the owner key, which is how an owner password
    // can later open the file.
    std::string o = rc4(padPassword(passwords.userPassword), key, 32);
    if (record.R >= 3)
        for (int i = 1; i <= 19; ++i)
            o = rc4(o, xorKey(key, i), 32);
    record.O = std::move(o);
}

void computeUserEntries(const PDFPasswordTD& passwords, PDFEncryptionTD& record)
{
    record.U.clear();
    record.UE.clear();
    if (writeSetupError(record))
        return;
    if (isAes256Revision(record)) {
        if (record.fileKey.size() != 32)
            return;
        const std::string password = truncatePassword(passwords.userPassword);
        const std::string salt = randomString(16);
        if (salt.empty())
            return;
        std::string u = hashForWriting(record, password, part(salt, 0, 8), {}, true);
        u.append(salt);
        // A second hash, under the key salt, encrypts the file key. The hash stored in U uses the
        // other salt and so is not the key of UE.
        record.UE = aes256(hashForWriting(record, password, part(salt, 8, 8), {}, true), record.fileKey, true, true);
        record.U = std::move(u);
        return;
    }
    if (record.R == 2) {
        record.U = rc4(padding(), record.fileKey, 32);
        return;
    }
    std::string x = md5To(std::string(padding()) + record.ID, 16);
    x = rc4(x, record.fileKey, 16);
    for (int i = 1; i <= 19; ++i)
        x = rc4(x, xorKey(record.fileKey, i), 16);
    // Only the first 16 bytes carry the check value. The padding bytes bring U to its 32 bytes,
    // and the read side compares no more than the key length.
    record.U = x + std::string(padding().substr(0, 16));
}

void computePermsEntry(const PDFPasswordTD& passwords, PDFEncryptionTD& record)
{
    // Older revisions have no such entry, so Perms is left untouched.
    if (record.R < 5)
        return;
    record.Perms.clear();
    if (writeSetupError(record) || record.fileKey.size() != 32)
        return;
    const std::string filler = randomString(4);
    if (filler.empty())
        return;
    // The parts make exactly one AES block: 4 bytes of P, 4 of 0xFF, the metadata letter, the 3
    // letters adb and 4 random bytes.
    std::string block = le32(passwords.P);
    block.append(4, '\xFF');
    block += passwords.encryptMetadata ? 'T' : 'F';
    block += "adb";
    block += filler;
    record.Perms = aes256(record.fileKey, block, true, false);
}

bool setUpEncryption(PDFEncryptionTD& record, const PDFPasswordTD& passwords, std::string* error)
{
    // Every refusal empties all entries and the key, so a caller never finds a half-filled record.
    // The error pointer may be null.
    auto refuse = [&](const char* message) {
        record.O.clear();
        record.OE.clear();
        record.U.clear();
        record.UE.clear();
        record.Perms.clear();
        record.fileKey.clear();
        if (error)
            *error = message;
        return false;
    };
    if (const char* message = writeSetupError(record))
        return refuse(message);
    // A length of 0 in the password record means that none was stated.
    if (passwords.Length != 0 && passwords.Length != record.Length)
        return refuse("the password record's key length differs from the encryption dictionary's");
    if (isAes256Revision(record)) {
        computeFileKey(record, {});
        record.P = passwords.P;
        computeUserEntries(passwords, record);
        computeOwnerEntries(passwords, record);
        computePermsEntry(passwords, record);
        // One test is enough for every step: a missing key or salt leaves the entries that depend
        // on it empty.
        if (record.fileKey.empty() || record.U.empty() || record.O.empty() || record.Perms.empty())
            return refuse("the system gave no random bytes for the encryption key");
        return true;
    }
    // The ID must already be in the record, since both the file key and U at revisions 3 and 4 are
    // hashed over it.
    computeOwnerEntries(passwords, record);
    record.P = passwords.P;
    computeFileKey(record, passwords.userPassword);
    computeUserEntries(passwords, record);
    return true;
}

} // namespace pcrypt
