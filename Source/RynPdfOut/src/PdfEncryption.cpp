// Encryption of a document with the standard security handler: the key
// material at open, each string and stream encrypted with its object's key,
// and the encryption dictionary. Passwords and keys are never reported.

#include "C_Pdf.h"
#include "PdfEncryption.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"

#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>

#include <unicode/unistr.h>

namespace {

// The algorithm version and the handler's crypt method of a revision.
struct CipherOfRevision {
    // Goes into the V entry of the encryption dictionary. From 4 on, encryptObjectBytes uses AES
    // instead of RC4.
    int32_t version;
    int32_t method;
};

CipherOfRevision cipherOfRevision(int32_t revision)
{
    switch (revision) {
    case 3:
        return {2, 1};
    case 4:
        return {4, 2};
    case 5:
        return {5, 3};
    // Revision 2, the only other value prepareEncryption passes.
    default:
        return {1, 1};
    }
}

} // namespace

// Whether a string has to be encrypted on its own. While an encrypted stream is being collected it
// must not be, since the whole stream is encrypted at its end and the string would go through the
// cipher twice. In an object stream the enclosing stream is encrypted instead; group 9 is the
// exception.
bool C_Pdf::encryptsStringsHere() const
{
    return encrypting() && !(flags & (kPdfFlagCapture | kPdfFlagEncrypt))
        && !((flags & kPdfFlagObjectStream) && fileStructure().writer.objectStreamGroup != 9);
}

// The flag is set once prepareEncryption has succeeded; the pause keeps the entries of the
// encryption dictionary itself readable.
bool C_Pdf::encrypting() const
{
    return fileStructure().objects.encrypt.flag1 && !encryption().cipherPaused;
}

// Sets up the security record from the options and mirrors its values in the document's encryption
// record. Both start out cleared, so an unencrypted document or a failed setup leaves encryption
// off. A file identifier is made in either case.
PL_ERROR C_Pdf::prepareEncryption()
{
    PdfEncryptRecord& record = fileStructure().objects.encrypt;
    record.handler = 0;
    record.flag1 = false;
    encryption().security = pcrypt::PDFEncryptionTD {};
    if (!encryptionRequested()) {
        makeFileIdentifier();
        return PL_OK;
    }
    // The revision chosen when the options were stored; options stored
    // before a later version change keep the revision they chose.
    const int32_t revision = options.cryptMethod >= 2 && options.cryptMethod <= 5 ? options.cryptMethod : 2;
    const CipherOfRevision cipher = cipherOfRevision(revision);
    encryption().security.R = revision;
    encryption().security.V = cipher.version;
    encryption().security.cryptMethod = cipher.method;
    // Revision 2 is fixed at 40 bits, whatever key length the options hold.
    encryption().security.Length = revision == 2 ? 40 : options.keyLength;
    encryption().security.encryptMetadata = options.cryptFlag;
    // Has to come before setUpEncryption: the standard handler mixes the file identifier into the
    // key of revisions 2 to 4.
    makeFileIdentifier();
    encryption().security.ID = fileStructure().objects.fileId;

    pcrypt::PDFPasswordTD passwords;
    passwords.userPassword = options.userPassword;
    passwords.ownerPassword = options.masterPassword;
    passwords.P = options.permissions;
    passwords.Length = encryption().security.Length;
    passwords.R = revision;
    passwords.encryptMetadata = encryption().security.encryptMetadata;
    std::string why;
    const bool ready = pcrypt::setUpEncryption(encryption().security, passwords, &why);
    // The passwords are not kept beyond what the handler needs.
    passwords.userPassword.assign(passwords.userPassword.size(), '\0');
    passwords.ownerPassword.assign(passwords.ownerPassword.size(), '\0');
    if (!ready) {
        // Drops whatever the failed setup has already filled in.
        encryption().security = pcrypt::PDFEncryptionTD {};
        return raiseUnsupported(UnicodeString::fromUTF8("encryption (" + why + ")").getTerminatedBuffer());
    }
    record.flag1 = true;
    record.flag2 = encryption().security.encryptMetadata;
    record.revision = encryption().security.R;
    record.cipherVersion = encryption().security.V;
    record.keyBits = encryption().security.Length;
    // Taken from the handler's record, like the P entry of the dictionary, so the two agree.
    record.permissions = encryption().security.P;
    return PL_OK;
}

// Encrypts the bytes in place with the key of the object being written. It must run while the
// writer still holds that object's number and generation, or a reader would derive another key.
PL_ERROR C_Pdf::encryptObjectBytes(std::string& bytes)
{
    std::string key;
    pcrypt::computeObjectKey(fileStructure().writer.objectNumber, fileStructure().writer.generation, encryption().security, key);
    const auto* keyBytes = reinterpret_cast<const uint8_t*>(key.data());
    // RC4 keeps the length; the AES branch below makes the data longer.
    if (encryption().security.V < 4) {
        pcrypt::PDFEncryptionRC4().rc4Buffer(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), keyBytes,
            key.size());
        return PL_OK;
    }
    // AES-CBC behind a vector from the system's generator: a vector that
    // can be guessed weakens the cipher.
    uint8_t vector[16];
    if (!pcrypt::randomBytes(vector, sizeof vector))
        return raiseUnsupported(u"encryption (the system gave no random bytes)");
    pcrypt::AesContext context;
    if (pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt, keyBytes,
            encryption().security.V == 5 ? pcrypt::kAesKey256 : pcrypt::kAesKey128, vector)
        != 0)
        return raiseUnsupported(u"encryption (the object key does not fit the cipher)");
    const size_t length = bytes.size();
    // Room for the vector, the data and at most one block of padding. 20 bytes get a buffer of 52;
    // padding makes them 32, and the result is cut to 48 with the vector.
    std::string out(sizeof vector + length + 16, '\0');
    std::copy(vector, vector + sizeof vector, out.begin());
    auto* sealed = reinterpret_cast<uint8_t*>(out.data()) + sizeof vector;
    int32_t written = 0;
    if (length == 0) {
        // The padding alone: one block of sixteen 16s.
        uint8_t block[16];
        std::fill(std::begin(block), std::end(block), uint8_t {16});
        // This call counts in bits: 128 bits are the 16 bytes noted as written. With the vector,
        // empty input becomes 32 bytes.
        written = pcrypt::aesEncryptBlocks(context, block, 128, sealed) == 128 ? 16 : -1;
    } else {
        written = pcrypt::aesEncryptPadded(
            context, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(length), sealed);
    }
    if (written <= 0)
        return raiseUnsupported(u"encryption (AES refused the data)");
    out.resize(sizeof vector + static_cast<size_t>(written));
    // The caller's bytes are replaced only now, so a failure in the AES branch leaves them as they
    // were.
    bytes.swap(out);
    return PL_OK;
}

// Starts collecting a stream for the cipher. Calls must not nest, because the one buffer is
// emptied here; endEncryptedStream finishes the work.
void C_Pdf::beginEncryptedStream()
{
    encryption().cipherBuffer.clear();
    flags |= kPdfFlagEncrypt;
}

PL_ERROR C_Pdf::endEncryptedStream()
{
    // Cleared before emit, so that the encrypted bytes go to the output and not back into the
    // buffer.
    flags &= ~static_cast<uint32_t>(kPdfFlagEncrypt);
    std::string bytes;
    // The swap also leaves the buffer empty when the encryption fails.
    bytes.swap(encryption().cipherBuffer);
    if (PL_ERROR e = encryptObjectBytes(bytes))
        return e;
    return emit(bytes);
}

// Writes the handler's entries unencrypted, since a reader needs them to derive the key. The
// caller has to hold encryption off through cipherPaused; this method does not do so itself.
PL_ERROR C_Pdf::writeEncryptDictionary()
{
    const pcrypt::PDFEncryptionTD& s = encryption().security;
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeName("Filter")) || (e = writeName("Standard")) || (e = writeLineFeed())
        || (e = writeName("R")) || (e = writeInt(s.R)) || (e = writeLineFeed()) || (e = writeName("O"))
        || (e = writeStringValue(s.O)) || (e = writeLineFeed()) || (e = writeName("U"))
        || (e = writeStringValue(s.U)) || (e = writeLineFeed()) || (e = writeName("P")) || (e = writeInt(s.P))
        || (e = writeLineFeed()))
        return e;
    // Only 256-bit encryption has these entries: they carry the wrapped file key and the encrypted
    // copy of the permissions.
    if (s.Length == 256
        && ((e = writeName("OE")) || (e = writeStringValue(s.OE)) || (e = writeLineFeed())
            || (e = writeName("UE")) || (e = writeStringValue(s.UE)) || (e = writeLineFeed())
            || (e = writeName("Perms")) || (e = writeStringValue(s.Perms)) || (e = writeLineFeed())))
        return e;
    if ((e = writeName("V")) || (e = writeInt(s.V)) || (e = writeLineFeed()))
        return e;
    // Version 1 always means 40 bits, so the entry is left out there.
    if (s.V > 1 && ((e = writeName("Length")) || (e = writeInt(s.Length)) || (e = writeLineFeed())))
        return e;
    // Crypt filters exist from version 4 on; older dictionaries end here.
    if (s.V < 4)
        return writeToken(">>", 'r');
    // One crypt filter for strings and streams.
    if ((e = writeName("CF")) || (e = writeToken("<<")) || (e = writeName("StdCF")) || (e = writeToken("<<", 'r'))
        || (e = writeName("Type")) || (e = writeName("CryptFilter")) || (e = writeLineFeed())
        || (e = writeName("CFM")) || (e = writeName(s.Length == 256 ? "AESV3" : "AESV2")) || (e = writeLineFeed())
        || (e = writeToken(">>", 'r')) || (e = writeToken(">>", 'r')))
        return e;
    // A reader assumes true when the entry is absent, so only false is written.
    if (!s.encryptMetadata
        && ((e = writeName("EncryptMetadata")) || (e = writeToken("false")) || (e = writeLineFeed())))
        return e;
    // Both names must match the filter defined under CF above.
    if ((e = writeName("StrF")) || (e = writeName("StdCF")) || (e = writeLineFeed()) || (e = writeName("StmF"))
        || (e = writeName("StdCF")) || (e = writeLineFeed()))
        return e;
    return writeToken(">>", 'r');
}
