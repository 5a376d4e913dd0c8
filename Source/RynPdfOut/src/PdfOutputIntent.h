#pragma once

// The printing conditions a PDF/X or PDF/A document is made for: one record
// per loaded output intent, the table of standard conditions, and what an
// imported file's intent brings along.

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>

struct PdfOutputIntentRec {
    icu::UnicodeString outputCondition; // /OutputCondition
    std::string identifier; // /OutputConditionIdentifier
    std::string registryName; // /RegistryName
    icu::UnicodeString info; // /Info
    uint32_t profileHandle = 0; // /DestOutputProfile; 0 none
    int32_t colorSpace = -1; // ICC colour-space signature; -1 unknown
    bool selected = false; // only selected intents are written
    int32_t usage = 0; // kPdfIntentForX | kPdfIntentForA
    // A general intent that names a standard condition refers to its own
    // profile in PDF/X mode.
    bool keepProfile = false;
};

constexpr int32_t kPdfIntentForX = 1;
constexpr int32_t kPdfIntentForA = 2;
constexpr int kPdfStandardConditionCount = 50;

// Identifier of the standard condition at index (0..49).
const char* PdfStandardConditionId(int index);
// The standard condition an identifier names: an exact identifier or alias
// in table order, else the last-listed identifier the text contains (so
// "FOGRA39" is found before "FOGRA3"); -1 for none.
int PdfFindStandardCondition(std::string_view identifier);
// Equal conditions: the same standard, else the same profile and identifier.
bool PdfSameCondition(const PdfOutputIntentRec& a, const PdfOutputIntentRec& b);

// An output intent of an imported file, as its reader gives it.
struct PdfSourceIntent {
    std::string identifier, registryName;
    icu::UnicodeString info, outputCondition;
    std::string subtype; // "/GTS_PDFX", "/GTS_PDFA1" or other
    std::string profile; // /DestOutputProfile bytes; empty for none
};

// A file carried inside the document: its path and two dates written as
// given (empty when not given).
struct PdfAttachedFile {
    icu::UnicodeString path;
    std::string creationDate, modDate;
};

// The /Params of an embedded file stream.
struct PdfEmbeddedFileParams {
    uint32_t size = 0;
    std::string checksum; // MD5 of the file's bytes, 16 bytes
    std::string creationDate, modDate;
};
