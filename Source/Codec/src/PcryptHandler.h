#pragma once

// Byte-string helpers shared by the security handler's files.

#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pcrypt::detail {

// The 32-byte password padding string.
std::string_view padding();

// The key length in bytes that Length gives (0 for a negative Length).
int32_t keyBytes(const PDFEncryptionTD& record);

// The first min(n, 16) bytes of the MD5 digest of input.
std::string md5To(std::string_view input, int32_t n);

// RC4 of the first m bytes of data under key (data completed with zeros
// when shorter).
std::string rc4(std::string_view data, std::string_view key, int32_t m);

// key with every byte XORed with value.
std::string xorKey(std::string_view key, int value);

// P as four bytes, least significant first.
std::string le32(int32_t value);

// bytes [from, from + count) of s, or fewer when s is shorter.
std::string_view part(std::string_view s, size_t from, size_t count);

// SHA-256 of the parts joined.
std::string sha256(std::string_view a, std::string_view b = {}, std::string_view c = {});

// AES-256 of whole 16-byte blocks, CBC with a zero vector or ECB, no
// padding. key is 32 bytes.
std::string aes256(std::string_view key, std::string_view data, bool encrypt, bool cbc);

// Revisions 5 and 6 keep their keys behind AES-256.
inline bool isAes256Revision(const PDFEncryptionTD& record)
{
    return record.R == 5 || record.R == 6;
}

// Whether the entries hold the bytes the revision 5 and 6 checks read.
bool aes256EntriesReadable(const PDFEncryptionTD& record);

// The first 48 bytes of U, the part that the revision 5 and 6 hashes take.
std::string_view userEntry48(const PDFEncryptionTD& record);

} // namespace pcrypt::detail
