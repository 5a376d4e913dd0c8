#pragma once

#include <ctime>
#include <string>

// The local time of t in PDF form ("D:YYYYMMDDHHmmSS+HH'mm'") appended to
// pdf and, when xmp is given, in XMP form ("YYYY-MM-DDTHH:mm:SS+HH:mm")
// appended to *xmp. The offset is the one in force at t, summer time
// included, so that the text names the right instant.
void PdfDateFromTime(std::time_t t, std::string& pdf, std::string* xmp);

// The current time in PDF form, and in XMP form as well when the PDF/A
// level is 1 or 2 or a PDF/X level is set. Both texts are appended to.
void PdfNowDateParts(std::string& pdf, std::string& xmp, int pdfaLevel, int pdfxLevel);

// The current time in PDF form, appended to pdf.
void PdfNowDate(std::string& pdf);
