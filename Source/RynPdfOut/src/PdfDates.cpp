/*
 * Turns a moment into local-time text with its UTC offset, in PDF form and, when asked, in XMP
 * form from the same broken-down time, so that the two agree to the second.
 */
#include "PdfDates.h"

#include "PdfVersion.h"

#include <cstdio>
#include <cstdlib>

void PdfDateFromTime(std::time_t t, std::string& pdf, std::string* xmp)
{
    std::tm local {};
    localtime_r(&t, &local);
    const long east = local.tm_gmtoff; // seconds east of UTC, summer time included
    const char sign = east < 0 ? '-' : '+';
    // An offset of -12600 seconds gives the sign '-', 3 hours and 30 minutes; working on the
    // magnitude keeps the minus out of both fields.
    const long magnitude = std::labs(east);
    const int hours = static_cast<int>(magnitude / 3600);
    const int minutes = static_cast<int>(magnitude / 60 % 60);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "D:%04i%02i%02i%02i%02i%02i%c%02i'%02i'",
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec, sign, hours, minutes);
    pdf += buffer;
    if (xmp) {
        std::snprintf(buffer, sizeof buffer, "%04i-%02i-%02iT%02i:%02i:%02i%c%02i:%02i",
            local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            local.tm_sec, sign, hours, minutes);
        *xmp += buffer;
    }
}

void PdfNowDateParts(std::string& pdf, std::string& xmp, int pdfaLevel, int pdfxLevel)
{
    const bool withXmp = PdfIsOneOrTwo(pdfaLevel) || pdfxLevel != 0;
    PdfDateFromTime(std::time(nullptr), pdf, withXmp ? &xmp : nullptr);
}

void PdfNowDate(std::string& pdf)
{
    // Levels of 0 ask for no XMP text, so scratch stays empty.
    std::string scratch;
    PdfNowDateParts(pdf, scratch, 0, 0);
}
