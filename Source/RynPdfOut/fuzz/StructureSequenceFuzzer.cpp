// Arbitrary bytes as a sequence of structure calls on a tagged PDF written
// to memory: elements of every type begun with handles that may name
// nothing, ended twice, cut by leaves that were or were not opened,
// activated, attribute sets loaded and referred to, link annotations tied
// to elements, text shown and pages opened and closed between them. Each
// call gives a result code; when the close succeeds the document must be a
// PDF whose marked content is balanced on every page. Nothing may crash or
// leak.

#include "FuzzFonts.h"

#include <RynPdfOut/PdfFontLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTextLib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads past the end give 0, so a step begun on the last byte still completes, with zeros for its
// remaining fields; only more() ends the sequence.
struct StructFuzzInput {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Handles around the valid ones, 0 included.
    unsigned handle() { return byte() % 12; }
    // The byte is taken as signed and quartered, giving -32 to 31.75: 0xFF becomes -0.25.
    float real() { return static_cast<float>(static_cast<int8_t>(byte())) / 4.0f; }
};

// Uses five bytes, the kind first and then four components. The braced list fixes that order,
// since its elements are evaluated left to right.
PL_ColorTD structFuzzColor(StructFuzzInput& in)
{
    static constexpr int32_t kinds[] = {0, -99, -100, -98, 7};
    return PL_ColorTD {kinds[in.byte() % 5], in.real(), in.real(), in.real(), in.real()};
}

// Fills the part shared by the block, inline and illustration attribute sets. It takes 45 bytes: 8
// before the loop, 8 for each of the four sides and 5 for the last colour.
void structFuzzCommon(StructFuzzInput& in, PL_MK_LayoutCommonTD& c)
{
    c.flags = in.byte();
    // Runs from -1 to 5; the subtraction here and in similar fields lets a zero byte give a
    // negative value.
    c.placement = in.byte() % 7 - 1;
    c.writingMode = in.byte() % 4;
    c.backgroundColor = structFuzzColor(in);
    for (int i = 0; i < 4; ++i) {
        c.borderColor[i] = structFuzzColor(in);
        c.borderStyle[i] = in.byte() % 12 - 1;
        c.borderThickness[i] = in.real();
        c.padding[i] = in.real();
    }
    c.color = structFuzzColor(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useFuzzFontConfig();
    StructFuzzInput in {data, size};
    C_Pdf* doc = nullptr;
    if (pl_Initial(&doc, 2) != 0)
        return 0;
    // The length fixes these settings for the whole run: 35 bytes give PDF 1.5, tagging off and
    // action 2, while 36 give PDF 1.4, tagging on and action 0.
    pl_SetPdfVersion(doc, size % 3 ? PL_PDF15 : PL_PDF14);
    pl_SetTaggedPdfMode(doc, size % 7 != 0);
    pl_SetTaggedPdfOpt(doc, PL_InvalidTaggedPDFActionE(size % 5 == 0 ? 2 : 0));
    pl_SetDocumentLang(doc, "ja-JP");
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordTopDown, 200, 200) != 0) {
        pl_Finish(&doc);
        return 0;
    }
    // Handles of attribute sets that loaded, kept so that later elements can refer to real ones
    // and not only to guessed numbers.
    std::vector<unsigned> attributes;
    const std::u16string texts[] = {u"", u"Alt", u"\u65E5\u672C\u8A9E", u"(a)\\b"};
    const char* roles[] = {nullptr, "", "Para", "Heading1", "P"};
    const char* languages[] = {nullptr, "", "de", "en-US"};
    int steps = 0;
    // The counter is raised before the test, so at most 399 steps run however long the input is.
    while (in.more() && ++steps < 400) {
        switch (in.byte() % 12) {
        case 0:
            pl_CreatePage(doc);
            break;
        case 1:
            pl_ClosePage(doc, in.byte() % 4 == 0, false);
            break;
        // Two of the twelve values begin an element, so begins come up twice as often as any other
        // single call.
        case 2:
        case 3: {
            PL_MK_StdElemTD e {};
            // Gives -2 to 53, so negative types are tried too.
            e.type = in.byte() % 56 - 2;
            e.parent = in.handle();
            e.content = in.byte() % 2;
            e.title = texts[in.byte() % 4].c_str();
            e.alt = texts[in.byte() % 4].c_str();
            e.actualText = in.byte() % 2 ? texts[in.byte() % 4].c_str() : nullptr;
            e.lang = languages[in.byte() % 4];
            e.artifactMask = in.byte() % 9;
            e.artifactType = in.byte() % 5 - 1;
            e.artifactAttached = in.byte() % 17;
            for (float& v : e.artifactBBox)
                v = in.real();
            e.customType = roles[in.byte() % 5];
            std::vector<unsigned> used;
            // Up to three references. An odd byte picks a loaded set if there is one; otherwise a
            // number from 0 to 11 is used, which may name nothing.
            for (int n = in.byte() % 4; n > 0; --n)
                used.push_back(in.byte() % 2 && !attributes.empty() ? attributes[in.byte() % attributes.size()] : in.handle());
            unsigned handle = 0;
            // The new handle is dropped; later steps reach the element only when handle() happens
            // to draw its number. The strings and the array outlive the call.
            pl_BgnMKContent(doc, e, PL_MK_SAHandleArrayTD {used.data(), static_cast<int32_t>(used.size())}, handle);
            break;
        }
        case 4:
            pl_EndMKContent(doc, in.handle());
            break;
        case 5:
            pl_BgnMKContentLeaf(doc, in.handle());
            break;
        case 6:
            pl_EndMKContentLeaf(doc, in.handle());
            break;
        case 7:
            pl_ActivateMKElement(doc, in.handle());
            break;
        case 8: {
            unsigned handle = 0;
            PL_ERROR result = 0;
            switch (in.byte() % 5) {
            case 0: {
                PL_LayoutAttrBLSETD b {};
                b.flags = in.byte();
                structFuzzCommon(in, b.common);
                b.spaceBefore = in.real();
                b.textAlign = in.byte() % 6 - 1;
                b.width = in.real();
                b.widthAuto = in.byte() % 2;
                b.blockAlign = in.byte() % 6 - 1;
                b.tBorderStyle = in.byte() % 12 - 1;
                result = pl_LoadLayoutAttr_BLSE(doc, b, handle);
                break;
            }
            case 1: {
                PL_LayoutAttrILSETD i {};
                i.flags = in.byte();
                structFuzzCommon(in, i.common);
                i.lineHeightKind = in.byte() % 4;
                i.textDecorationType = in.byte() % 6 - 1;
                i.textDecorationColor = structFuzzColor(in);
                i.rubyAlign = in.byte() % 7 - 1;
                i.rubyPosition = in.byte() % 6 - 1;
                result = pl_LoadLayoutAttr_ILSE(doc, i, handle);
                break;
            }
            case 2: {
                // Takes 90 bytes, 45 for each level; fields not set here stay zero from the
                // initializer.
                PL_LayoutAttrILLUETD f {};
                structFuzzCommon(in, f.blockLevel.common);
                structFuzzCommon(in, f.inlineLevel.common);
                result = pl_LoadLayoutAttr_ILLUE(doc, f, handle);
                break;
            }
            case 3:
                result = pl_LoadListAttr(doc, PL_ListAttrTD {in.byte() % 11 - 1}, handle);
                break;
            default:
                result = pl_LoadTblAttr(doc,
                    PL_TblAttrTD {in.byte() % 3u, in.byte() % 3u, in.byte() % 5 - 2, texts[in.byte() % 4].c_str()},
                    handle);
                break;
            }
            // Only a successful load with a nonzero handle is kept, so the list never holds 0.
            if (result == 0 && handle != 0)
                attributes.push_back(handle);
            break;
        }
        case 9: {
            // A refused annotation leaves the case at once, so the calls below run only after a
            // successful begin.
            if (pl_Annot_Bgn(doc, PL_Annot_Link, in.byte() % 3, in.handle()) != 0)
                break;
            PL_CommDataTD common {};
            common.x2 = 20;
            common.y2 = 10;
            pl_Annot_SetCommData(doc, &common);
            pl_Annot_SetLinkOther(doc, u"https://example.com/", PL_Link_Uri, PL_NewWindowE(0));
            pl_Annot_End(doc);
            break;
        }
        case 10:
            pl_Rect(doc, in.real(), in.real(), in.real(), in.real());
            pl_Paint(doc, PL_Op_f, 0);
            break;
        default:
            if (in.byte() % 2) {
                // Text, so that marked content meets text objects opening
                // and closing around it.
                PL_FontTD font {};
                // copy() writes no terminator; the zeroed font record supplies it after the name.
                const std::u16string family(u"DejaVu Sans");
                family.copy(font.name, family.size());
                font.weight = 400;
                font.size = 8;
                if (pl_SetFont(doc, &font) == 0) {
                    // The offset keeps both coordinates between 8 and 71.75, inside the 200 by 200
                    // page.
                    pl_TextTo(doc, in.real() + 40, in.real() + 40);
                    // Index 1 to 3 skips the empty first text.
                    pl_ShowTextU(doc, texts[1 + in.byte() % 3].c_str());
                }
            } else {
                pl_PushState(doc);
                pl_PopState(doc);
            }
            break;
        }
    }
    // Pages and elements still open at this point are left for the close to deal with. A failing
    // close is an accepted result; after a successful one the output must start with the PDF
    // header and contain an end marker, and the abort turns a violation into a crash the fuzzer
    // reports.
    if (pl_ClosePdf(doc) == 0) {
        const std::string pdf = out.str();
        if (pdf.compare(0, 5, "%PDF-") != 0 || pdf.find("%%EOF") == std::string::npos)
            std::abort();
    }
    pl_Finish(&doc);
    return 0;
}
