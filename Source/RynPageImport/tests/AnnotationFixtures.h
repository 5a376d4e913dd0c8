#pragma once

// Source documents for the annotation, form-field and destination tests.

#include "PagePlacer.h"
#include "PdfAssembler.h"

#include <string>
#include <vector>

namespace RynPageImportNS {

// Page 3 holds, through the array object 4, a link to page 10, a text note
// with its popup, a square with an appearance stream, an ink and a
// highlight annotation and a free text; page 10 holds none.
inline PdfAssembler annotatedDocument(const std::string& page3Extra = "")
{
    PdfAssembler pdf;
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>";
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 20 0 R /Annots 4 0 R "
        + page3Extra + ">>";
    pdf.objects[4] = "[5 0 R 6 0 R 7 0 R 8 0 R 12 0 R 13 0 R 14 0 R]";
    pdf.objects[5] = "<< /Type /Annot /Subtype /Link /Rect [100 100 200 300] /Border [0 0 0] /P 3 0 R "
                     "/Dest [10 0 R /XYZ 72 720 null] >>";
    pdf.objects[6] = "<< /Type /Annot /Subtype /Text /Rect [300 400 100 200] /Contents (a note) /P 3 0 R "
                     "/Popup 7 0 R /C [1 1 0] >>";
    pdf.objects[7] = "<< /Type /Annot /Subtype /Popup /Rect [320 420 420 500] /Parent 6 0 R /P 3 0 R >>";
    pdf.objects[8] = "<< /Type /Annot /Subtype /Square /Rect [50 500 150 600] /F 4 /C [1 0 0] /AP << /N 9 0 R >> >>";
    pdf.objects[9] = streamText("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 0 0] /P 3 0 R",
                                "1 0 0 RG 5 w 5 5 90 90 re S");
    pdf.objects[10] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 21 0 R >>";
    pdf.objects[12] = "<< /Type /Annot /Subtype /Ink /Rect [10 10 90 90] /InkList [[10 10 50 50] [20 80 80 20]] "
                      "/C [0 0 1] >>";
    pdf.objects[13] = "<< /Type /Annot /Subtype /Highlight /Rect [100 690 300 710] "
                      "/QuadPoints [100 710 300 710 100 690 300 690] /C [1 1 0] >>";
    pdf.objects[14] = "<< /Type /Annot /Subtype /FreeText /Rect [300 600 500 650] /RD [1 2 3 4] "
                      "/DA (/Helv 12 Tf 0 g) /Contents (free) >>";
    pdf.objects[20] = streamText("", "0 0 1 rg 20 20 100 100 re f");
    pdf.objects[21] = "<< /Length 0 >>\nstream\n\nendstream";
    return pdf;
}

// Page 3: a text field 5 (its own widget) and the first widget 6 of the
// radio group 7. Page 10: the radio group's second widget 11 and a check
// box 12. The form dictionary is object 30, or written in the catalog.
inline PdfAssembler formDocument(bool inlineForm)
{
    PdfAssembler pdf;
    const std::string form = "<< /Fields [5 0 R 7 0 R 12 0 R] /DR << /Font << /Helv 31 0 R >> >> "
                             "/DA (/Helv 0 Tf 0 g) /NeedAppearances false >>";
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm " + (inlineForm ? form : "30 0 R") + " >>";
    if (!inlineForm)
        pdf.objects[30] = form;
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>";
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 6 0 R] >>";
    pdf.objects[10] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [11 0 R 12 0 R] >>";
    pdf.objects[5] = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (hello) /Rect [20 200 200 230] /P 3 0 R "
                     "/DA (/Helv 12 Tf 0 g) /F 4 /AP << /N 8 0 R >> >>";
    pdf.objects[8] = streamText("/Type /XObject /Subtype /Form /BBox [0 0 180 30] /Resources << /Font << /Helv 31 0 R >> >>",
                                "/Tx BMC BT /Helv 12 Tf 2 10 Td (hello) Tj ET EMC");
    pdf.objects[6] = "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [20 100 40 120] /P 3 0 R /AS /a /F 4 "
                     "/MK << /BG [1 1 1] >> /AP << /N << /a 9 0 R >> >> >>";
    pdf.objects[9] = streamText("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 g 5 5 10 10 re f");
    pdf.objects[7] = "<< /FT /Btn /Ff 32768 /T (choice) /V /a /Kids [6 0 R 11 0 R] >>";
    pdf.objects[11] = "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [20 100 40 120] /P 10 0 R /AS /Off "
                      "/T (second page widget) /AP << /N << /b 13 0 R >> >> >>";
    pdf.objects[13] = "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 /Name (page two) >>\nstream\n"
                      "\nendstream";
    pdf.objects[12] = "<< /Type /Annot /Subtype /Widget /FT /Btn /T (tick) /Rect [50 50 60 60] /P 10 0 R "
                      "/V /Off /AS /Off >>";
    pdf.objects[31] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    return pdf;
}

// Pages 3, 10 and 11; page 3's links are the objects of links, from 50 on.
// The name tree at 40 has its names in two kids (one with a hexadecimal
// key), and the root holds one name itself in hexadecimal.
inline PdfAssembler linkDocument(const std::vector<std::string>& links, const std::string& catalogExtra = "")
{
    PdfAssembler pdf;
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R /Names 39 0 R /Dests 45 0 R " + catalogExtra + ">>";
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R 10 0 R 11 0 R] /Count 3 >>";
    std::string annots;
    for (size_t i = 0; i < links.size(); ++i) {
        pdf.objects[50 + static_cast<int>(i)] = "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] " + links[i] + " >>";
        annots += std::to_string(50 + i) + " 0 R ";
    }
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [" + annots + "] >>";
    pdf.objects[10] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    pdf.objects[11] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    pdf.objects[39] = "<< /Dests 40 0 R /JavaScript 46 0 R >>";
    pdf.objects[40] = "<< /Kids [41 0 R 42 0 R] /Names [<726f6f74> [11 0 R /FitV 7]] >>";
    pdf.objects[41] = "<< /Limits [(a) (m)] /Names [(alpha) 43 0 R (beta) [10 0 R /FitB]] >>";
    pdf.objects[42] = "<< /Limits [(n) (zz)] /Names [<7a657461> << /D [11 0 R /FitBH 33] >>] >>";
    pdf.objects[43] = "[10 0 R /XYZ 1 2 3]";
    pdf.objects[45] = "<< /old [11 0 R /FitH 99] /older 44 0 R >>";
    pdf.objects[44] = "<< /D [10 0 R /FitBV 5] >>";
    pdf.objects[46] = "<< /Names [(js) 47 0 R] >>";
    pdf.objects[47] = "<< /S /JavaScript /JS (app.alert\\(1\\)) >>";
    return pdf;
}

} // namespace RynPageImportNS
