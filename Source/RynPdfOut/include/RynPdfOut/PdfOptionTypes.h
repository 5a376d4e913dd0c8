#pragma once

// Records and enumerations of the document options: compression, image
// handling, viewer settings, encryption, conformance, document information
// and output intents. Enumerations whose values are only stored (the image
// writer gives them their meaning) have no enumerator names; their numbers
// are the contract.

#include <cstdint>

// Image comparison mode of stored images: 0, 1 or 2 (default 2).
enum PL_ImageCompModeE : int32_t {};

// Processing mode of transparent images (default 0).
enum PL_ImgProcModeE : int32_t {};

// Graphics-state kinds that are not passed through, as a bit set.
enum PL_GSTypeE : int32_t {};

// Source colour kinds of the image colour conversion.
enum PL_ImgCSSrcE : int32_t {
    PL_ImgCSSrc_Gray = 1,
    PL_ImgCSSrc_RGB = 2,
    PL_ImgCSSrc_CMYK = 3,
    PL_ImgCSSrc_Off = 10, // no conversion
    PL_ImgCSSrc_All = 11,
};

// Target colour kinds of the image colour conversion: 1, 2, 3 or 5.
enum PL_ImgCSDstE : int32_t {
    PL_ImgCSDst_Gray = 1,
    PL_ImgCSDst_RGB = 2,
    PL_ImgCSDst_CMYK = 3,
};

// How the viewer opens the document: 0 the outlines when there are some,
// 1 nothing shown, 2 outlines, 3 thumbnails, 4 full screen, 5 optional
// content (PDF 1.5), 6 attachments (PDF 1.6).
enum PL_PageModeE : int32_t {};

// Page layout: 0 the viewer's choice, 1 single page, 2 one column, 3 two
// columns odd pages left, 4 two columns odd pages right, 5 two pages odd
// left and 6 two pages odd right (both PDF 1.5).
enum PL_PageLayoutE : int32_t {};

// Numbering style of a page label: 0 none, 1 decimal, 2 upper-case Roman,
// 3 lower-case Roman, 4 upper-case letters, 5 lower-case letters.
enum PL_PageLabelE : int32_t {};

// What a failed PDF/X, PDF/A or tagged-PDF check does: the bit of value 2
// lets it pass; the bit of value 4 accepts any conformance of imported
// files (tagged: allows importing a tagged PDF).
enum PL_InvalidPdfXActionE : int32_t {};
enum PL_InvalidPdfAActionE : int32_t {};
enum PL_InvalidTaggedPDFActionE : int32_t {};

// Index 0 to 49 of a standard printing condition.
enum PL_OutIntentStdE : int32_t {};

// The use an output intent is selected for: 1 PDF/X, 2 PDF/A, 3 both.
enum PL_OutputIntent_OptionE : int32_t {
    PL_OutputIntent_PDFX = 1,
    PL_OutputIntent_PDFA = 2,
};

// Image compression with the text-compression switch: method -1 to 4,
// quality 0 to 100. compressText compresses content, font and object
// streams with Flate.
struct PL_CompressOptionTD {
    int32_t method;
    bool compressText;
    int32_t quality;
};

// Image compression per image class, with the text-compression switch.
struct PL_CompressOption2TD {
    int32_t colorMethod;
    int32_t colorQuality;
    int32_t grayMethod;
    int32_t grayQuality;
    int32_t monoMethod;
    bool compressText;
};

// Down-sampling of colour, gray and monochrome images: for each class the
// method, the resolution above which images are down-sampled and the
// resolution they get.
struct PL_ImgDownSampleTD {
    int32_t color[3];
    int32_t gray[3];
    int32_t mono[3];
};

// Viewer preferences. flags: 1 HideToolbar, 2 HideMenubar, 4 HideWindowUI,
// 8 FitWindow, 16 CenterWindow, 32 DisplayDocTitle. nonFullScreenPageMode:
// 0 none, 1 outlines, 2 thumbnails, 3 optional content, 4 attachments.
// direction 1: right to left. The four boxes: 0 the viewer's default,
// 1 MediaBox, 2 BleedBox, 3 TrimBox, 4 ArtBox.
struct PL_ViewPrefTD {
    int32_t flags;
    int32_t nonFullScreenPageMode;
    int32_t direction;
    int32_t viewArea;
    int32_t viewClip;
    int32_t printArea;
    int32_t printClip;
};

// Encryption request: zero-terminated printable-ASCII passwords of at most
// 32 characters, the permission bits of the "P" entry, the key length in
// bits (revision 3 only), the revision (2 to 5; anything else lets the
// PDF version choose) and whether metadata streams are encrypted.
struct PL_EncryptOptionTD {
    char userPassword[33];
    char masterPassword[33];
    int32_t permissions;
    int32_t keyLength;
    int32_t revision;
    bool encryptMetadata;
};

// A date: year, month, day, hour, minute, second, zone sign (0 "Z", 1 "+",
// 2 "-"), zone hours and zone minutes.
struct PdfDateFields {
    int32_t year, month, day, hour, minute, second, zoneSign, zoneHours, zoneMinutes;
};

// Document information: zero-terminated texts; a null or empty text leaves
// the entry as it was.
struct PL_InfoTD {
    const char16_t* author;
    const char16_t* creator;
    const char16_t* title;
    const char16_t* subject;
    const char16_t* keywords;
};

// Document information with producer, dates and the trapped state (1 False,
// 2 True, 0 or below: unchanged). A date that is not valid leaves its entry
// as it was.
struct PL_Info2TD {
    const char16_t* author;
    const char16_t* creator;
    const char16_t* title;
    const char16_t* subject;
    const char16_t* keywords;
    const char16_t* producer;
    PdfDateFields creationDate;
    PdfDateFields modDate;
    int32_t trapped;
};

// Piece information of the form being defined: application name, private
// data key and value (UTF-8; null counts as empty).
struct PL_PieceInfoTD {
    const char* application;
    const char* key;
    const char* value;
};

// The caller's description of an output intent; null texts count as empty.
struct PL_OI_PropTD {
    const char16_t* outputCondition;
    const char* outputConditionIdentifier;
    const char* registryName;
    const char16_t* info;
};
