#pragma once

// The PDF standard security handler: the encryption dictionary entries O,
// U, OE, UE and Perms and the file key from a user and an owner password
// (writing), password checks that leave a file's key behind (reading), and
// the per-object keys and decryption of strings and streams.
//
// Revisions 2 (RC4, 40 bits), 3 (RC4, 40 to 128 bits), 4 (RC4 or AES-128),
// 5 (AES-256, plain SHA-256) and 6 (AES-256, hardened hash). Passwords are
// bytes used as given: no character-set conversion and no normalisation;
// callers pass UTF-8 for revisions 5 and 6. Nothing here logs or reports a
// key or a password. No state is kept between calls: everything lives in the
// caller's records, one record used by one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>

namespace pcrypt {

// The values of one encryption dictionary and the key derived from them.
// Byte strings hold binary data of any length.
struct PDFEncryptionTD {
    bool active = false;           // the writer's own flag; not read here
    bool encryptMetadata = true;   // EncryptMetadata
    std::string O;                 // 32 bytes (revisions 2 to 4), 48 (5, 6)
    std::string OE;                // 32 bytes (5, 6)
    std::string U;                 // 32 bytes (revisions 2 to 4), 48 (5, 6)
    std::string UE;                // 32 bytes (5, 6)
    std::string fileKey;           // min(Length / 8, 16) bytes, 32 for 5, 6
    int32_t P = -4;                // permission flags
    std::string Perms;             // 16 bytes (5, 6)
    std::string ID;                // first element of the trailer's ID
    int32_t R = 0;                 // revision
    int32_t V = 1;                 // algorithm version
    int32_t Length = 0;            // key length in bits: 40 to 128 by 8, 256
    int32_t omitStandardEntries = 0; // the writer's own; not read here
    int32_t cryptMethod = 0;       // 1 RC4, 2 AES-128, 3 AES-256
    bool fileKeyIsObjectKey = false; // every object uses the file key itself
};

// The writing side's input.
struct PDFPasswordTD {
    std::string userPassword;
    std::string ownerPassword;
    int32_t P = -4;
    int32_t Length = 0;            // bits
    int32_t R = 0;                 // the handler reads R from PDFEncryptionTD
    bool encryptMetadata = true;
    int32_t callerValue = 0;       // the caller's own; not read here
};

// Results of authenticate.
inline constexpr int32_t kAuthOwnerEmptyUser = 2; // empty user password opens; pw is the owner's
inline constexpr int32_t kAuthOwner = 3;          // pw is the owner password
inline constexpr int32_t kAuthUser = 4;           // pw is the user password only
inline constexpr int32_t kAuthRefused = 5;        // refused; fileKey empty
inline constexpr int32_t kAuthEmptyUser = 6;      // empty user password opens; pw is not the owner's
inline constexpr int32_t kAuthOwnerAndUser = 7;   // pw passes as owner and as user

// ------------------------------------------------------------- Writing

// Why the record cannot be written as an encrypted file that opens (a
// revision outside 2 to 6, a key length the revision's checks cannot pass,
// such as over 128 bits at revisions 2 to 4, or not 256 at 5 and 6), or
// null when it can.
const char* writeSetupError(const PDFEncryptionTD& record);

// Runs the writing operations in their order: fills O, U (OE, UE, Perms for
// revisions 5 and 6), P and fileKey of record from the passwords. record
// holds R, V, Length, cryptMethod, encryptMetadata and ID. Returns false
// and sets error (when given) when the set-up is refused or the system has
// no random bytes; the record's entries are then left empty.
bool setUpEncryption(PDFEncryptionTD& record, const PDFPasswordTD& passwords, std::string* error);

// The single writing operations, in the order setUpEncryption calls them.
// Revisions 5 and 6: computeFileKey (a random 32-byte key; the password is
// not read), P, computeUserEntries, computeOwnerEntries, computePermsEntry.
// Revisions 2 to 4: computeOwnerEntries, P, computeFileKey with the user
// password, computeUserEntries. Each leaves its entries empty when
// writeSetupError refuses the record or random bytes cannot be had.
void computeFileKey(PDFEncryptionTD& record, std::string_view password);
void computeOwnerEntries(const PDFPasswordTD& passwords, PDFEncryptionTD& record);
void computeUserEntries(const PDFPasswordTD& passwords, PDFEncryptionTD& record);
void computePermsEntry(const PDFPasswordTD& passwords, PDFEncryptionTD& record);

// ------------------------------------------------------------- Reading

// Tells what the password is for the file whose entries record holds and
// leaves the file's key in fileKey: one of the kAuth results above. Entries
// too short for the bytes the checks read (O or U under 48 bytes, OE or UE
// not 32 at revisions 5 and 6) and revisions outside 2 to 6 are refused.
int32_t authenticate(PDFEncryptionTD& record, std::string_view password);

// The steps of authenticate, for callers that need one of them. password
// is completed with the padding by the caller where noted.

// Derives fileKey from the password (padded to 32 bytes at revisions 2 to 4)
// and checks it against U.
bool checkUserPassword(PDFEncryptionTD& record, std::string_view password);
bool isUserPassword(PDFEncryptionTD& record, std::string_view password);
bool isOwnerPassword(PDFEncryptionTD& record, std::string_view password);
// Revisions 3 and 4: does fileKey reproduce U? With recompute, fileKey is
// first derived from the padded password.
bool verifyUserEntry(PDFEncryptionTD& record, std::string_view paddedPassword, bool recompute);

// The file key from key (revisions 2 to 4: the padded password; user mode
// adds O, P, ID), into fileKey or, with toString, into key itself.
void deriveKey(PDFEncryptionTD& record, std::string& key, bool toString, bool ownerMode);
// The file key of revisions 5 and 6 from the password in key, decrypted
// from OE (owner mode) or UE.
void deriveKeyAES256(PDFEncryptionTD& record, std::string& key, bool toString, bool ownerMode);

// Revisions 2 to 4: the 32 bytes that O holds under the owner password,
// which are the padded user password when the owner password is right
// (revision 2 one RC4 pass, 3 and 4 twenty). fileKey is not touched.
std::string userPasswordFromOwnerEntry(PDFEncryptionTD& record, std::string_view ownerPassword);

// Revisions 5 and 6. The user checks leave fileKey alone; the owner checks
// set it from OE on success.
bool checkUserPasswordR5(PDFEncryptionTD& record, std::string_view password);
bool checkUserPasswordR6(PDFEncryptionTD& record, std::string_view password);
bool checkOwnerPasswordR5(PDFEncryptionTD& record, std::string_view password);
bool checkOwnerPasswordR6(PDFEncryptionTD& record, std::string_view password);

// The hardened hash of revision 6 from the initial 32-byte hash k0; U (48
// bytes) takes part in owner mode only. Returns 32 bytes.
std::string computeHashR6(std::string_view password, std::string_view k0, std::string_view U, bool userMode);

// The password cut to its first 127 bytes.
std::string truncatePassword(std::string_view password);

// The password completed to 32 bytes with the standard padding (cut to 32
// when longer).
std::string padPassword(std::string_view password);

// ------------------------------------------------------------- Objects

// The key of one object's strings and streams: the file key itself for
// AES-256 or with fileKeyIsObjectKey, else MD5 of the file key, the low three
// bytes of the object number and the low two of the generation (and "sAlT"
// for AES-128), cut to min(file key + 5, 16) bytes.
void computeObjectKey(int32_t objectNumber, int32_t generation, const PDFEncryptionTD& record,
                      std::string& key);

// Decrypts length bytes of data in place and sets length to the plain
// length. AES data is the 16-byte vector and the padded CBC ciphertext;
// data that cannot be decrypted (length 0 or not a multiple of 16, bad
// padding, a key of the wrong size) is left as it is with its length. AES
// data of exactly 16 bytes is the empty string.
void decryptObjectData(const PDFEncryptionTD& record, int32_t objectNumber, int32_t generation,
                       uint8_t* data, int32_t& length);

} // namespace pcrypt
