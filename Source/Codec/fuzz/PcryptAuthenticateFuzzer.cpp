#include "PcryptFuzz.h"

#include <Codec/PcryptSecurity.h>

#include <cstdlib>

// authenticate on a random encryption dictionary with a random password:
// revision, version, key length, method and flags, then O, U, OE, UE, Perms,
// ID and the password, each behind its length byte. Every result must be
// one of the six, with an empty key after a refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CodecFuzz::FieldReader in(data, size);
    pcrypt::PDFEncryptionTD record;
    record.R = in.byte() % 8;
    record.V = in.byte() % 8;
    record.Length = static_cast<int32_t>(static_cast<int8_t>(in.byte())) * 8;
    const uint8_t flags = in.byte();
    record.cryptMethod = flags % 4;
    record.encryptMetadata = (flags & 0x10) == 0;
    record.fileKeyIsObjectKey = (flags & 0x20) != 0;
    record.P = static_cast<int32_t>(in.byte() * 0x1010101u - 4u);
    record.O = in.field();
    record.U = in.field();
    record.OE = in.field();
    record.UE = in.field();
    record.Perms = in.field();
    record.ID = in.field();
    const std::string password = in.rest();

    const int32_t result = pcrypt::authenticate(record, password);
    if (result < pcrypt::kAuthOwnerEmptyUser || result > pcrypt::kAuthOwnerAndUser)
        std::abort();
    if (result == pcrypt::kAuthRefused && !record.fileKey.empty())
        std::abort();
    return 0;
}
