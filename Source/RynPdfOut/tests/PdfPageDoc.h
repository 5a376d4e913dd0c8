#pragma once

#include "C_Pdf.h"
#include "PdfFileStructure.h"

#include <RynPdfOut/PdfLib.h>

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

// A document opened on a string stream through the interface, freed at the
// end of a test.
struct PdfPageDoc {
    C_Pdf* doc = nullptr;
    std::ostringstream out;

    explicit PdfPageDoc(
        PL_CoordTypeE coord = PL_CoordBottomUp, float width = 595, float height = 842)
    {
        pl_Initial(&doc, 2);
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, coord, width, height), 0);
    }
    ~PdfPageDoc() { pl_Finish(&doc); }

    C_Pdf* operator->() { return doc; }
    // Closes the document and answers the file.
    std::string close()
    {
        EXPECT_EQ(pl_ClosePdf(doc), 0);
        return out.str();
    }
    // The content of the open page collected so far.
    std::string content() const
    {
        for (const PdfPendingObject& pending : doc->fileStructure().pendingObjects) {
            if (pending.number == doc->page.contentsNumber)
                return pending.text;
        }
        return {};
    }
};

// How often what stands in text.
inline size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Checks pdf with qpdf (keeping it as pdf-out/<name>.pdf) and answers what
// `pdfinfo -box` reports of its pages; empty when the tools are missing.
inline std::string checkedPdfInfo(const std::string& pdf, const std::string& name)
{
    const QpdfCheckResult q = qpdfCheck(pdf, name);
    if (!q.available)
        return {};
    EXPECT_EQ(q.exitCode, 0) << "qpdf --check " << q.path << ":\n" << q.output;
    const ToolRun info = runTool("pdfinfo", "-box -f 1 -l 99 '" + q.path + "'");
    if (!info.available)
        return {};
    EXPECT_EQ(info.exitCode, 0) << info.output;
    return info.output;
}

// The value pdfinfo gives for one page's field ("size", "rot", "MediaBox"
// ...), with its blanks squeezed: "0.00 0.00 595.00 842.00", "90".
inline std::string pageField(const std::string& info, int page, const std::string& field)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "Page %4d %s:", page, field.c_str());
    const size_t at = info.find(prefix);
    if (at == std::string::npos)
        return "(none)";
    const size_t from = at + std::string(prefix).size();
    std::istringstream line(info.substr(from, info.find('\n', from) - from));
    std::string word, value;
    while (line >> word)
        value += (value.empty() ? "" : " ") + word;
    return value;
}

// Checks pdf with qpdf and renders its first page with pdftoppm at 72 dpi
// (one pixel per point); false when the tools are missing.
inline bool renderFirstPage(const std::string& pdf, const std::string& name, PpmImage& image)
{
    const QpdfCheckResult q = qpdfCheck(pdf, name);
    if (!q.available)
        return false;
    EXPECT_EQ(q.exitCode, 0) << "qpdf --check " << q.path << ":\n" << q.output;
    const std::string prefix = q.path.substr(0, q.path.size() - 4);
    const ToolRun run
        = runTool("pdftoppm", "-r 72 -f 1 -l 1 -singlefile '" + q.path + "' '" + prefix + "'");
    if (!run.available)
        return false;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(image.read(prefix + ".ppm")) << prefix;
    return true;
}
