#pragma once

// Source files for the imported-page tests: small PDF files put together
// from object texts, and a document that opens them as imports.

#include "PdfImportedPages.h"
#include "PdfPageDoc.h"

#include <RynPdfOut/PdfImportLib.h>

#include <cstdio>
#include <list>
#include <map>
#include <sstream>
#include <string>

// A PDF file of the objects (1 is the catalog) with a classic
// cross-reference table; header the version after "%PDF-".
inline std::string importSourcePdf(
    const std::map<int, std::string>& objects, const std::string& header = "1.4", const std::string& trailer = "")
{
    std::string out = "%PDF-" + header + "\n%\xe2\xe3\xcf\xd3\n";
    std::map<int, size_t> offsets;
    int size = 1;
    for (const auto& [number, text] : objects) {
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
        size = std::max(size, number + 1);
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        char entry[32];
        const bool used = offsets.count(n) != 0;
        std::snprintf(entry, sizeof entry, "%010zu %05d %c \n", used ? offsets[n] : 0, used ? 0 : 65535,
            used ? 'n' : 'f');
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R" + trailer + " >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// A stream object's text.
inline std::string importStream(const std::string& data, const std::string& keys = "")
{
    return "<< " + keys + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Pages whose dictionaries hold extra entries each (the page tree gives
// MediaBox [0 0 100 200] and a font, object 5, that every page shares),
// each page drawing its number.
inline std::string importPagesPdf(const std::vector<std::string>& pageEntries, const std::string& header = "1.4",
    const std::map<int, std::string>& more = {}, const std::string& catalogEntries = "",
    const std::string& trailer = "")
{
    std::map<int, std::string> objects = more;
    std::string kids;
    const int first = 10;
    for (size_t i = 0; i < pageEntries.size(); ++i) {
        const int page = first + static_cast<int>(2 * i);
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R "
            + pageEntries[i] + " >>";
        objects[page + 1] = importStream("BT /F1 12 Tf 10 10 Td (page " + std::to_string(i + 1) + ") Tj ET");
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageEntries.size())
        + " /MediaBox [0 0 100 200] /Resources << /Font << /F1 5 0 R >> >> >>";
    objects[5] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return importSourcePdf(objects, header, trailer);
}

// A document with one page open, into which sources are imported; the
// streams of the sources live as long as the document.
struct ImportDoc : PdfPageDoc {
    std::list<std::istringstream> sources;
    std::vector<C_ImpPdf*> imports;

    explicit ImportDoc(bool openPage = true, PL_CoordTypeE coord = PL_CoordBottomUp)
        : PdfPageDoc(coord)
    {
        if (openPage) {
            EXPECT_EQ(pl_CreatePage(doc), 0);
        }
    }
    ~ImportDoc()
    {
        for (C_ImpPdf*& imp : imports)
            pl_ImpPdf_Finish(doc, &imp);
    }
    // Opens bytes; the result of the opening in *result.
    C_ImpPdf* open(const std::string& bytes, PL_ERROR* result = nullptr, const char* name = "source.pdf")
    {
        sources.emplace_back(bytes);
        C_ImpPdf* imp = nullptr;
        const PL_ERROR e = pl_ImpPdf_Initial_Stream(doc, sources.back(), &imp, name);
        if (result) {
            *result = e;
        } else {
            EXPECT_EQ(e, 0) << said();
        }
        imports.push_back(imp);
        return imp;
    }
    std::u16string message() const
    {
        const char16_t* m = pl_GetErrorMessage(doc);
        return m ? m : u"";
    }
    // The message as UTF-8, for failure reports.
    std::string said() const
    {
        std::string text;
        UnicodeString(message().c_str()).toUTF8String(text);
        return text;
    }
    // Closes the page and the document; the file.
    std::string finish()
    {
        EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
        return close();
    }
};

// A document of a PDF version (and conformance) with options set before it
// opens, without a page, and the sources imported into it.
struct ImportLevelDoc {
    C_Pdf* doc = nullptr;
    std::ostringstream out;
    std::list<std::istringstream> sources;
    std::vector<C_ImpPdf*> imports;

    template <class Options> ImportLevelDoc(PL_Version version, Options&& options)
    {
        pl_Initial(&doc, 2);
        EXPECT_EQ(pl_SetPdfVersion(doc, version), 0);
        options(doc);
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
    }
    ~ImportLevelDoc()
    {
        for (C_ImpPdf*& imp : imports)
            pl_ImpPdf_Finish(doc, &imp);
        pl_Finish(&doc);
    }
    C_ImpPdf* open(const std::string& bytes, PL_ERROR& result, const char* name)
    {
        sources.emplace_back(bytes);
        C_ImpPdf* imp = nullptr;
        result = pl_ImpPdf_Initial_Stream(doc, sources.back(), &imp, name);
        imports.push_back(imp);
        return imp;
    }
    std::u16string message() const
    {
        const char16_t* m = pl_GetErrorMessage(doc);
        return m ? m : u"";
    }
};

// The text of object number in a written file ("n 0 obj" to "endobj").
inline std::string importObjectText(const std::string& pdf, int number)
{
    const std::string head = "\n" + std::to_string(number) + " 0 obj";
    size_t at = pdf.find(head);
    if (at == std::string::npos)
        return {};
    const size_t end = pdf.find("endobj", at);
    return pdf.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}
