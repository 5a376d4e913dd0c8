// Arbitrary form-field records: each step of the input loads a text field,
// a check box or radio button, a push button, a list or combo box or a
// group from bytes (names, values and options of UTF-16 units, lone
// surrogates included; dash counts, maximum lengths, rotations, highlight
// modes, styles and flags of any value), places a loaded field under a
// parent chosen by the input, or starts a new page, with or without a
// tagged structure, in PDF/A-1b or not. Loads and placements answer 0 or
// an error; equal loads must share a handle; the close writes every placed
// field with its appearances and answers 0 with a whole file, or an error
// code.

#include "../src/C_Pdf.h"
#include "../src/PdfAnnotations.h"

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FieldLoadFuzzInput {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    float real() { return static_cast<float>(static_cast<int8_t>(byte())) * 7.5f; }
    // A zero-terminated text of up to 15 units kept in store.
    const char16_t* text(std::deque<std::u16string>& store)
    {
        const uint8_t n = byte() % 16;
        if (n == 15)
            return nullptr;
        std::u16string t;
        for (uint8_t i = 0; i < n; ++i) {
            char16_t c = static_cast<char16_t>(byte() | (byte() << 8));
            t += c == 0 ? u'a' : c;
        }
        store.push_back(t);
        return store.back().c_str();
    }
};

// In an archived document an empty family is a face that exists, so that
// its appearances reach the embedding of their fonts.
void fieldLoadFuzzFont(FieldLoadFuzzInput& in, PL_FontTD& font, bool archive)
{
    const uint8_t n = in.byte() % 4;
    for (uint8_t i = 0; i < n; ++i)
        font.name[i] = static_cast<char16_t>(u'A' + in.byte() % 26);
    if (n == 0 && archive)
        std::u16string(u"DejaVu Sans").copy(font.name, 255);
    font.style = in.word();
    font.size = in.real();
}

// The sRGB profile an archived document's intent is made of; empty when
// it is not installed.
const std::string& fieldLoadFuzzProfile()
{
    static const std::string profile = [] {
        std::ifstream icc("/usr/share/color/icc/sRGB.icc", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(icc)), std::istreambuf_iterator<char>());
    }();
    return profile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FieldLoadFuzzInput in { data, size };
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    const uint8_t mode = in.byte();
    if (mode & 1)
        pl_SetTaggedPdfMode(doc, true);
    // Mode bits 1 to 3 all set: PDF/A-1b with an sRGB intent.
    const bool archive = (mode & 0x0E) == 0x0E && !fieldLoadFuzzProfile().empty();
    if (archive)
        pl_SetPdfVersion(doc, PL_PDFA1b);
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800) != 0) {
        pl_Finish(&doc);
        return 0;
    }
    if (archive) {
        std::string profile = fieldLoadFuzzProfile();
        unsigned intent = 0;
        if (pl_LoadGenOutputIntent(doc, pl_LoadColorProfile_Buffer(doc, profile),
                PL_OI_PropTD { nullptr, "sRGB IEC61966-2.1", nullptr, nullptr }, intent, false)
                != 0
            || pl_SetOutputIntent(doc, intent, PL_OutputIntent_PDFA) != 0) {
            pl_Finish(&doc);
            return 0;
        }
    }
    if (pl_CreatePage(doc) != 0) {
        pl_Finish(&doc);
        return 0;
    }
    std::vector<unsigned> handles;
    std::deque<std::u16string> store; // texts stay where they are
    std::vector<float> dashes(8, 1.0f);
    bool placed = false;
    int pageCount = 1;
    for (int step = 0; step < 64 && in.at < in.size; ++step) {
        const uint8_t op = in.byte() % 8;
        PL_WCommDataTD common {};
        common.presence = in.byte();
        common.x1 = in.real();
        common.y1 = in.real();
        common.x2 = in.real();
        common.y2 = in.real();
        common.name = in.text(store);
        common.value = in.text(store);
        common.borderStyle = in.byte() % 6;
        common.dashCount = static_cast<int8_t>(in.byte()) % 9;
        common.dashes = in.byte() & 1 ? dashes.data() : nullptr;
        common.fieldFlags = in.byte();
        common.format[8] = in.byte() % 7;
        common.format[0] = in.word();
        common.rotation = static_cast<int8_t>(in.byte()) * 45;
        common.highlight = static_cast<int8_t>(in.byte()) % 6;
        common.borderWidth = in.real() / 8;
        unsigned handle = 0;
        PL_ERROR e = 0;
        if (op == 0) {
            PL_TextFieldTD t {};
            fieldLoadFuzzFont(in, t.font, archive);
            t.maxLength = static_cast<int8_t>(in.byte());
            t.multiline = in.byte() & 1;
            e = pl_AcroForm_LoadTextField(doc, common, t, handle);
            unsigned again = 0;
            if (e == 0 && (pl_AcroForm_LoadTextField(doc, common, t, again) != 0 || again != handle))
                std::abort();
        } else if (op == 1) {
            PL_RadioChkBtnTD r {};
            r.radio = in.byte() & 1;
            r.style = static_cast<PL_ButtonStyleE>(static_cast<int8_t>(in.byte()) % 8);
            r.checked = in.byte() & 1;
            e = pl_AcroForm_LoadRadioCheckButton(doc, common, r, handle);
        } else if (op == 2) {
            PL_PushBtnTD p {};
            p.caption = in.text(store);
            p.icon = in.byte();
            p.textPosition = static_cast<PL_IconTextPosE>(in.byte() % 8);
            p.iconFitFlags = in.byte();
            p.alignX = in.real();
            fieldLoadFuzzFont(in, p.font, archive);
            e = pl_AcroForm_LoadPushButton(doc, common, p, handle);
        } else if (op == 3) {
            PL_FormGroupTD g { static_cast<int8_t>(in.byte()) % 3, in.text(store), in.byte() };
            e = pl_AcroForm_LoadFormGroup(doc, g, handle);
        } else if (op == 4) {
            std::vector<PL_ChoiceItemTD> items(in.byte() % 6);
            for (PL_ChoiceItemTD& item : items)
                item = PL_ChoiceItemTD { in.text(store), in.text(store), (in.byte() & 1) != 0 };
            PL_ChoiceFieldTD c {};
            fieldLoadFuzzFont(in, c.font, archive);
            const uint8_t bits = in.byte();
            c.combo = bits & 1;
            c.edit = bits & 2;
            c.sort = bits & 4;
            c.multipleSelection = bits & 8;
            c.doNotSpellCheck = bits & 16;
            c.commitOnSelChange = bits & 32;
            c.items = items.data();
            c.itemCount = (bits & 64) ? -1 : static_cast<int32_t>(items.size());
            e = pl_AcroForm_LoadChoiceField(doc, common, c, handle);
        } else if (op == 5 && pageCount < 4) {
            // The fields placed so far stay with the page that closes.
            if (pl_ClosePage(doc, false, false) != 0 || pl_CreatePage(doc) != 0)
                break;
            ++pageCount;
        } else if (!handles.empty()) {
            const unsigned field = handles[in.byte() % handles.size()];
            const uint8_t p = in.byte();
            const unsigned parent = p % 3 == 0 ? 0 : handles[p % handles.size()];
            e = pl_AcroForm_Set(doc, field, parent, static_cast<int8_t>(in.byte()) % 3, in.byte() % 4);
            placed = placed || e == 0;
        }
        if (e == 0 && handle != 0) {
            if (!doc->annotations().formFields.lookUp(handle))
                std::abort();
            handles.push_back(handle);
        }
    }
    const PL_ERROR closed = pl_ClosePdf(doc);
    // Nothing of forms is left unwritten; a written file is whole.
    if (closed == 3399)
        std::abort();
    if (closed == 0) {
        const std::string pdf = out.str();
        if (pdf.size() < 7 || pdf.compare(pdf.size() - 7, 7, "%%EOF\r\n") != 0)
            std::abort();
        if (placed && pdf.find("/AcroForm") == std::string::npos && pdf.find("/FT") != std::string::npos)
            std::abort();
    }
    pl_Finish(&doc);
    return 0;
}
