#pragma once

// The records and enumerations of the linearizer's interface. All records
// are plain values that the caller allocates; texts are fixed arrays.

#include <cstdint>

namespace RynLinearizer {

// A date of the document information: year, month, day, hour, minute and
// second, and the offset from universal time ('+', '-' or 'Z', then hours
// and minutes).
struct PdfDate {
    int32_t year = 1600;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 8;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t utRelation = 'Z';
    int32_t utHour = 0;
    int32_t utMinute = 0;
};

// The document information. Each text is a sequence of 16-bit units ended
// by a 0 unit; at most 255 units are kept before it.
struct PdfInfoDic {
    static constexpr int kTextUnits = 256;
    uint16_t author[kTextUnits] = {};
    uint16_t creator[kTextUnits] = {};
    uint16_t producer[kTextUnits] = {};
    uint16_t title[kTextUnits] = {};
    uint16_t subject[kTextUnits] = {};
    uint16_t keywords[kTextUnits] = {};
    uint16_t gtsPdfxVersion[kTextUnits] = {};
    uint16_t gtsPdfxConformance[kTextUnits] = {};
    PdfDate creationDate;
    PdfDate modDate;
    int32_t trapped = 1; // 1 = /Unknown, 0 = /False
};

// Encryption of the output in the standard security handler's own terms.
struct EncryptOptionTD {
    char ownerPassword[33] = {};     // up to 32 bytes, then a 0 byte
    int32_t ownerPasswordLength = 0; // bytes used in ownerPassword
    char userPassword[33] = {};
    int32_t userPasswordLength = 0;
    int32_t permissions = 60;        // P
    int32_t keyLength = 40;          // bits
    int32_t revision = 2;            // R, 2 to 5
    int32_t encryptMetadata = 0;     // nonzero: metadata streams are encrypted
    // Bit 0: the output takes the source's owner password; bit 1: its user
    // password.
    int32_t reusePasswords = 0;
    int32_t cryptMethod = 1;         // 1 RC4, 2 AES
    // Nonzero: the source's security handler opens without a password
    // check; no passwords are reported.
    int32_t noPasswordCheck = 0;
};

// The same settings in permission-flag form. A flag of 1 forbids the
// operation; the flags stand for the P bits 4, 8, 16, 32, 256, 512, 1024
// and 2048 in this order.
struct EncryptionTD {
    uint8_t noPrint = 0;
    uint8_t noModify = 0;
    uint8_t noCopy = 0;
    uint8_t noAnnotate = 0;
    uint8_t noFillIn = 0;
    uint8_t noExtract = 0;
    uint8_t noAssemble = 0;
    uint8_t noPrintHighQuality = 0;
    char ownerPassword[33] = {};
    char userPassword[33] = {};
    int32_t keyLength = 0;           // 40, 128 or 256
    uint8_t encryptMetadata = 0;
    int32_t cryptMethod = 0;         // 1 RC4, 2 AES
    int32_t noPasswordCheck = 0;
};

// The destination of the document's open action.
struct DisplayPos {
    // 1 XYZ, 2 Fit, 3 FitH, 4 FitV, 5 FitR, 6 FitB, 7 FitBH, 8 FitBV.
    int32_t kind = 0;
    // XYZ: left, top, zoom; FitH, FitBH: top; FitV, FitBV: left; FitR:
    // left, bottom, right, top. The largest finite float stands for null.
    float values[4] = {};
};

// The catalog's viewer preferences.
struct ViewPreference {
    bool hideToolbar = false;
    bool hideMenubar = false;
    bool hideWindowUI = false;
    bool fitWindow = false;
    bool centerWindow = false;
    bool displayDocTitle = false;
    bool rightToLeft = false;        // /Direction /R2L
    // 0 /CropBox, 1 /MediaBox, 2 /ArtBox, 3 /TrimBox, 4 /BleedBox.
    int32_t viewArea = 0;
    int32_t viewClip = 0;
    int32_t printArea = 0;
    int32_t printClip = 0;
    int32_t printScaling = 0;        // 0 /AppDefault, 1 /None
    // 0 not given, 1 /Simplex, 2 /DuplexFlipShortEdge, 3 /DuplexFlipLongEdge.
    int32_t duplex = 0;
    int32_t pickTrayByPDFSize = 0;   // 0 not given, 1 false, 2 true
    int32_t numCopies = 0;
    // printPageRangeCount pairs of page numbers (first, last), or null.
    int32_t* printPageRanges = nullptr;
    int32_t printPageRangeCount = 0;
    // 0 /UseNone, 1 /UseOutlines, 2 /UseThumbs, 3 /UseOC, 4 /UseAttachments.
    int32_t nonFullScreenPageMode = 0;
};

// The catalog's /URI /Base.
struct URIEntry {
    const char* base = nullptr; // length bytes, no terminator needed
    int32_t length = 0;
    int32_t hexForm = 0;        // 1: hexadecimal digits, written as a hexadecimal string
};

// Facts about the source.
struct SFileInfo {
    int32_t pageCount = 0;
    int32_t permissions = 0;        // P of the source's encryption
    uint8_t ownerPasswordKnown = 0; // the password opened the source as owner
    uint8_t userPasswordKnown = 0;  // the password opened the source as user
    char version[255] = {};         // "%PDF-1.0" to "%PDF-1.7", no terminator
};

// Result of the constructors.
enum PDFSTATE : int32_t {
    PDFSTATE_OPENED = 100,      // the source is open and ready
    PDFSTATE_BAD_VERSION = 101, // no version "%PDF-1.0" to "%PDF-1.7"
    PDFSTATE_UNREADABLE = 102,  // cannot be opened or read, or its page tree cannot be walked
    PDFSTATE_LINEARIZED = 103,  // already linearized with a readable hint stream
    PDFSTATE_PASSWORD = 104,    // encrypted, and the password opens it neither as user nor as owner
};

// Result of DoLinearizePDF.
enum PDFLinearizeState : int32_t {
    LIN_OK = 0,
    LIN_BAD_SOURCE = 1,    // the destination names the source, or the objects could not be grouped
    LIN_OUTPUT_ERROR = 2,  // the output could not be opened or written
    LIN_ENCRYPT_ERROR = 3, // the output encryption could not be set up
};

// Thrown by value.
enum PDFLinearizeErr : int32_t {
    LINERR_BAD_DATA = 1,         // a bad argument or state, or damaged source structure
    LINERR_NO_ENCRYPT_ENTRY = 2, // the encryption dictionary has no entry in the output's object map
    LINERR_NOT_DECODED = 3,      // an object kept in an object stream was not decoded
    LINERR_BAD_STREAM = 4,       // stream data or decoding parameters unreadable, or a failed cipher step
    LINERR_NO_SOURCE = 5,        // a source object without its source file
    LINERR_UNKNOWN = 8,          // any other exception
};

// The source's password state: 1 not checked yet, 8 not encrypted; 2 to 7
// the security handler's verdict, 5 meaning that the password matched
// neither password.
enum PassWordTypeOU : int32_t {
    PW_NOT_CHECKED = 1,
    PW_OWNER_EMPTY_USER = 2, // the empty user password opens; the password is the owner's
    PW_OWNER = 3,            // the password is the owner password
    PW_USER = 4,             // the password is the user password only
    PW_REFUSED = 5,          // neither
    PW_EMPTY_USER = 6,       // the empty user password opens; the password is not the owner's
    PW_OWNER_AND_USER = 7,   // the password passes as owner and as user
    PW_NOT_ENCRYPTED = 8,
};

enum PDFPageLayout : int32_t {
    PL_SINGLE_PAGE = 0,
    PL_ONE_COLUMN = 1,
    PL_TWO_COLUMN_LEFT = 2,
    PL_TWO_COLUMN_RIGHT = 3,
    PL_TWO_PAGE_LEFT = 4,
    PL_TWO_PAGE_RIGHT = 5,
};

enum PDFPageMode : int32_t {
    PM_USE_NONE = 0,
    PM_USE_OUTLINES = 1,
    PM_USE_THUMBS = 2,
    PM_FULL_SCREEN = 3,
    PM_USE_OC = 4,
    PM_USE_ATTACHMENTS = 5,
};

} // namespace RynLinearizer
