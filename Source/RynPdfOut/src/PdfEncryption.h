#pragma once

// The encryption part of the document: the security handler's record
// (entries and file key) of an encrypted document and the bytes of the
// stream or string being encrypted. Its members are defined by the
// encryption files (PdfEncryption.cpp) and read by the output routing and
// the token writers that send bytes through the cipher; a file that does
// not use them does not include this header.

#include "C_Pdf.h"

#include <Codec/PcryptSecurity.h>

#include <string>

struct PdfEncryption {
    // The security handler's record (entries and file key) of an encrypted
    // document; the bytes of a stream being encrypted; whether encryption
    // is held off while the encryption dictionary is written.
    pcrypt::PDFEncryptionTD security;
    std::string cipherBuffer;
    std::string cipherString;
    bool cipherPaused = false;
};
