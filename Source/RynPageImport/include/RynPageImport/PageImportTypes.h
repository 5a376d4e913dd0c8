#pragma once

// The records and enumerations that cross the page import's interface. The
// PDF writer uses the same types (its own interface includes this header),
// so that a version or option value means one thing on both sides.

#include <cstdint>

// A PDF version, optionally with a PDF/X part (bits 8 to 11) and a PDF/A part
// (bits 12 to 15). Codes 0 to 7 are the plain versions 1.0 to 1.7.
enum PL_Version : int32_t {
    PL_PDF10 = 0,
    PL_PDF11 = 1,
    PL_PDF12 = 2,
    PL_PDF13 = 3,
    PL_PDF14 = 4,
    PL_PDF15 = 5,
    PL_PDF16 = 6,
    PL_PDF17 = 7,
    PL_PDFX1_2001 = 0x103,
    PL_PDFX1a_2001 = 0x203,
    PL_PDFX3_2002 = 0x303,
    PL_PDFX1a_2003 = 0x404,
    PL_PDFX2_2003 = 0x504,
    PL_PDFX3_2003 = 0x604,
    PL_PDFX_Mask = 0xF00,
    PL_PDFA1a = 0x1004,
    PL_PDFA1b = 0x2004,
    PL_PDFA_Mask = 0xF000,
    PL_PDFA1a_X1a_2003 = 0x1404,
    PL_PDFA1b_X1a_2003 = 0x2404,
    PL_PDFA1a_X2_2003 = 0x1504,
    PL_PDFA1b_X2_2003 = 0x2504,
    PL_PDFA1a_X3_2003 = 0x1604,
    PL_PDFA1b_X3_2003 = 0x2604,
};

// The writer's copy options for annotations and form fields, kept by the
// page import as plain words.
enum RynPageImportNS_AnnotsEnableE : int32_t {};
enum RynPageImportNS_AcroFormsEnableE : int32_t {};

namespace RynPageImportNS {

// The page box selector.
enum EBox : int32_t {
    BOX_MEDIA = 0,
    BOX_CROP = 1,
    BOX_BLEED = 2,
    BOX_TRIM = 3,
    BOX_ART = 4,
    BOX_CROP_CLIPPED = 5, // the crop box clipped to the media box
};

// What a password check found: 1 another handler or an unusable password;
// 2 no password needed and the password is the owner's; 3 the owner's of a
// file with a user password; 4 the user's; 5 neither; 6 no password needed
// and not the owner's; 7 both; 8 not encrypted.
enum PassWordTypeOU : int32_t {
    PWD_OTHER_HANDLER = 1,
    PWD_NONE_AND_OWNER = 2,
    PWD_OWNER = 3,
    PWD_USER = 4,
    PWD_WRONG = 5,
    PWD_NONE_NOT_OWNER = 6,
    PWD_USER_AND_OWNER = 7,
    PWD_NOT_ENCRYPTED = 8,
};

// How the source may be used with the password held: 0 unrestricted, 3 a
// password opened it, 4 it cannot be used.
enum PASSWORD_TYPE : int32_t {
    PASSWORD_NONE = 0,
    PASSWORD_OPENED = 3,
    PASSWORD_REFUSED = 4,
};

// The fingerprint of a source, by which the writer knows it again.
struct CFileKey {
    char keyText[256];
    int32_t fileLength;
    int32_t pageCount;
    uint32_t infoHash;
};

// What the source is, as a whole.
struct SFileInfo {
    int32_t pageCount;
    int32_t permissions; // /P of the security dictionary, -1 without one
    uint8_t opensWithoutPassword;
    uint8_t needsPassword;
    char versionText[256]; // the header version, such as "PDF-1.4"
};

// The placement matrix of a page.
struct PgCmTD {
    float a, b, c, d, e, f;
};

// A destination of an imported link: the target page in the source, the
// object number reserved for it in the output, its fit type and numbers.
struct DestTD {
    uint32_t pageNo;
    uint32_t objNo;
    uint32_t genNo;
    uint32_t fitType;
    float param[4];
};

} // namespace RynPageImportNS
