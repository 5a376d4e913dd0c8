#pragma once

// A document of a few pages for the action and annotation tests, and the
// text of its objects with the dates that change from run to run masked.

#include "C_Pdf.h"

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

struct AnnotDoc {
    C_Pdf* doc = nullptr;
    std::ostringstream out;
    std::string pdf;

    explicit AnnotDoc(PL_Version version = PL_PDF14)
    {
        pl_Initial(&doc, 2);
        EXPECT_EQ(pl_SetPdfVersion(doc, version), 0);
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800), 0);
    }
    ~AnnotDoc() { pl_Finish(&doc); }

    void page() { EXPECT_EQ(pl_CreatePage(doc), 0); }
    void closePage(bool keep = false) { EXPECT_EQ(pl_ClosePage(doc, keep, false), 0); }
    const std::string& close()
    {
        EXPECT_EQ(pl_ClosePdf(doc), 0);
        pdf = out.str();
        return pdf;
    }
    // The body of object number (between "obj" and "endobj"), blanks and
    // line ends squeezed to one blank, the /M and /CreationDate dates shown
    // as "(D)".
    std::string object(int32_t number) const
    {
        const std::string head = std::to_string(number) + " 0 obj";
        size_t at = pdf.find("\n" + head);
        if (at == std::string::npos)
            return "(no object " + std::to_string(number) + ")";
        at += head.size() + 1;
        const size_t end = pdf.find("endobj", at);
        std::string body = pdf.substr(at, end - at);
        body = std::regex_replace(body, std::regex("\\(D:[^)]*\\)"), "(D)");
        body = std::regex_replace(body, std::regex("[ \\r\\n]+"), " ");
        if (!body.empty() && body.front() == ' ')
            body.erase(0, 1);
        if (!body.empty() && body.back() == ' ')
            body.pop_back();
        return body;
    }
    // The objects that are annotations, in file order.
    std::vector<std::string> annotations() const
    {
        std::vector<std::string> found;
        for (int32_t n = 1; n < doc->xrefCount(); ++n) {
            const std::string text = object(n);
            if (text.find("/Type /Annot") != std::string::npos)
                found.push_back(text);
        }
        return found;
    }
};

// Common data of an annotation over a rectangle, without colour or border.
inline PL_CommDataTD annotCommon(float x1, float y1, float x2, float y2, const char16_t* contents = nullptr)
{
    PL_CommDataTD data {};
    data.x1 = x1;
    data.y1 = y1;
    data.x2 = x2;
    data.y2 = y2;
    data.contents = contents;
    return data;
}

// The message of the last error, as UTF-8.
inline std::string annotMessage(C_Pdf* doc)
{
    std::string text;
    if (const char16_t* m = pl_GetErrorMessage(doc))
        UnicodeString(m).toUTF8String(text);
    return text;
}
