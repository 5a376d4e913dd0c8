#pragma once

// Text and values of the XMP packets.

#include "PdfDocumentRecords.h"

#include <unicode/unistr.h>

#include <string>
#include <string_view>

// target becomes source with "&" and "<" escaped; characters that XML 1.0
// does not allow (controls other than tab, line feed and carriage return,
// lone surrogates, U+FFFE and U+FFFF) are dropped.
void XmlEscapeText(const icu::UnicodeString& source, icu::UnicodeString& target);

// The XMP form ("YYYY-MM-DDTHH:mm:SS+HH:mm") of a PDF date
// ("D:YYYYMMDDHHmmSS" and its zone; "Z" is "+00:00"); empty when the text
// is not such a date.
std::string PdfXmpDateOf(std::string_view pdfDate);

// "uuid:" and the MD5 digest of the document information in the 8-4-4-4-12
// form: the same information and dates give the same identifier.
std::string PdfXmpDocumentId(const PdfInfoRecord& info);
