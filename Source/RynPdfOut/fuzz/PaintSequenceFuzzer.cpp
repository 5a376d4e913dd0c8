// Arbitrary bytes as a sequence of drawing calls on a PDF written to
// memory: forms begun, ended and placed (nested, unbalanced), tiling
// patterns begun and ended with records that were or were not begun,
// functions, shadings and shading patterns with handles that may name
// nothing, pattern selection, soft masks, pages opened and closed between
// them. Each call gives a result code; the document is closed at the end
// and must come out as a PDF whenever the close succeeds. Nothing may
// crash or leak.

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfFunctionLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfPaintLib.h>
#include <RynPdfOut/PdfTextLib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the input a byte at a time; past its end every read is 0.
struct PaintFuzzInput {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // A small signed number: handles around the valid ones, and coordinates.
    int small() { return static_cast<int>(byte() % 8) - 1; }
    float coordinate() { return static_cast<float>(byte()) - 28.0f; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PaintFuzzInput in { data, size };
    C_Pdf* doc = nullptr;
    if (pl_Initial(&doc, 2) != 0)
        return 0;
    std::ostringstream out;
    const PL_CoordTypeE coord = size % 2 ? PL_CoordTopDown : PL_CoordBottomUp;
    if (pl_OpenPdf_Stream(doc, out, coord, 200, 200) != 0) {
        pl_Finish(&doc);
        return 0;
    }
    // Tiling-pattern records live here so that an end may name one begun
    // earlier, one never begun, or one already ended.
    std::vector<PL_Pattern1TD> records(4, PL_Pattern1TD {});
    int steps = 0;
    while (in.more() && ++steps < 400) {
        switch (in.byte() % 21) {
        case 0:
            pl_CreatePage(doc);
            break;
        case 1:
            pl_ClosePage(doc, false, false);
            break;
        case 2: {
            const float x = in.coordinate(), y = in.coordinate();
            pl_BgnForm(doc, PL_RectangleTD { x, y, x + in.coordinate(), y + in.coordinate() });
            break;
        }
        case 3: {
            int number = 0;
            pl_EndForm(doc, number);
            break;
        }
        case 4:
            pl_PutForm(doc, in.small(), in.coordinate(), in.coordinate(), in.coordinate(),
                in.coordinate());
            break;
        case 5: {
            PL_Pattern1TD& p = records[in.byte() % records.size()];
            p.paintType = 1 + in.byte() % 2;
            p.tilingType = 1;
            p.bbox[2] = p.xStep = 1 + in.byte() % 20;
            p.bbox[3] = p.yStep = 1 + in.byte() % 20;
            pl_BgnPattern1(doc, &p);
            break;
        }
        case 6: {
            int handle = 0;
            pl_EndPattern1(doc, &records[in.byte() % records.size()], handle);
            break;
        }
        case 7: {
            PL_FunctionTD* f = nullptr;
            if (pl_InitFunction(doc, PL_FunExponential, 1, 3, &f) == 0) {
                f->domain[1] = 1;
                f->flags = PL_FunC0 | PL_FunC1;
                f->c0[in.byte() % 3] = 1;
                f->c1[in.byte() % 3] = 1;
                f->n = 1;
                int handle = 0;
                pl_CreateFunction(doc, f, handle);
                pl_FreeFunction(doc, &f);
            }
            break;
        }
        case 8: {
            PL_ShadingTD s {};
            s.shadingType = 1 + in.byte() % 8;
            s.colorFamily = -100 + in.byte() % 5;
            s.colorSpace = in.small();
            s.background[0] = in.byte() % 2;
            s.coordsCount = in.byte() % 8;
            for (float& c : s.coords)
                c = in.coordinate();
            s.domainCount = in.byte() % 5;
            s.extend[0] = in.byte() % 2;
            const int function = in.small();
            s.functionCount = in.byte() % 2;
            s.functions = &function;
            const uint8_t mesh[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
            s.dataLength = in.byte() % 9;
            s.data = mesh;
            s.bitsPerCoordinate = s.bitsPerComponent = s.bitsPerFlag = 8;
            int handle = 0;
            pl_CreateShading(doc, &s, handle);
            break;
        }
        case 9:
            pl_Shading(doc, in.small());
            break;
        case 10: {
            PL_Pattern2TD p { in.small(), in.byte() % 2,
                { 1, 0, 0, 1, in.coordinate(), in.coordinate() } };
            int handle = 0;
            pl_CreatePattern2(doc, &p, handle);
            break;
        }
        case 11: {
            PL_ColorTD colour { -100 + in.byte() % 3, 0.5f, 0.25f, 0, 0 };
            pl_SetPattern(doc, in.small(), in.byte() % 2 ? PL_Op_scn : PL_Op_SCN,
                in.byte() % 3 ? &colour : nullptr);
            break;
        }
        case 12:
            pl_Rect(doc, in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate());
            pl_Paint(doc, in.byte() % 2 ? PL_Op_f : PL_Op_S, 0);
            break;
        case 13:
            pl_SetFormGroup(doc, in.byte() % 2, in.byte() % 2);
            break;
        case 14:
            pl_SetSoftMask(doc, in.small(), in.byte() % 2, in.coordinate(), in.coordinate(),
                in.coordinate(), in.coordinate());
            break;
        case 15:
            if (in.byte() % 2)
                pl_PushState(doc);
            else
                pl_PopState(doc);
            break;
        case 16:
            pl_SetPieceInfo(doc, PL_PieceInfoTD { "Fuzz", "Key", "value" });
            break;
        case 17:
            pl_SetColor(doc, PL_Op_rg, in.byte() / 255.0f, 0, 1, 0);
            break;
        case 18:
            pl_BgnFormAt(doc, in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate());
            break;
        case 19: {
            PL_Pattern1TD& p = records[in.byte() % records.size()];
            p.paintType = 1;
            p.tilingType = 1;
            p.bbox[2] = p.xStep = 1 + in.byte() % 20;
            p.bbox[3] = p.yStep = 1 + in.byte() % 20;
            pl_BgnPattern1TopDown(doc, &p);
            break;
        }
        case 20:
            pl_SetFormNatural(doc);
            break;
        }
    }
    if (pl_ClosePdf(doc) == 0) {
        const std::string pdf = out.str();
        if (pdf.compare(0, 5, "%PDF-") != 0 || pdf.find("%%EOF") == std::string::npos)
            std::abort();
    }
    pl_Finish(&doc);
    return 0;
}
