#pragma once

// The sRGB output intent that PDF/A test documents with RGB colour need.

#include "C_Pdf.h"

#include <RynPdfOut/PdfColorProfileLib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

// The sRGB profile of a PDF/A document's output intent; empty when it is
// not installed.
inline std::string srgbProfile()
{
    std::ifstream icc("/usr/share/color/icc/sRGB.icc", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(icc)), std::istreambuf_iterator<char>());
}

// Loads profile and makes it the document's PDF/A output intent.
inline void useSrgbIntent(C_Pdf* doc, std::string profile)
{
    unsigned intent = 0;
    ASSERT_EQ(pl_LoadGenOutputIntent(doc, pl_LoadColorProfile_Buffer(doc, profile),
                  PL_OI_PropTD { nullptr, "sRGB IEC61966-2.1", nullptr, nullptr }, intent, false),
        0);
    ASSERT_EQ(pl_SetOutputIntent(doc, intent, PL_OutputIntent_PDFA), 0);
}
