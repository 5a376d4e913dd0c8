// Form-field appearances drawn from property maps of any content: each
// step of the input stores a value under one of the builder's keys (or
// another), of any of the value types, so keys meet values of the wrong
// type; sizes, widths, boxes and colours include zeros, negatives, huge
// and non-finite numbers; texts are long or empty, item lists long; fonts
// empty or unknown, with the symbol-font mode on or off. A build answers 0
// or 3206 with a message; the document then closes.

#include "../src/C_Pdf.h"
#include "../src/PdfAcroFormBuilder.h"
#include "../src/PdfAcroFormProperties.h"

#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>

namespace {

using namespace PDFAcroForm;

struct AppearanceFuzzInput {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    // Small numbers mostly, and now and then an extreme one.
    float real()
    {
        static constexpr float kExtremes[] = { 0.0f, -0.0f, 1e-38f, 1e-45f, 3e38f, -3e38f,
            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::quiet_NaN(), 1e6f, 32768.0f, 0.5f };
        const uint8_t b = byte();
        if (b >= 0xF0)
            return kExtremes[(b - 0xF0) % std::size(kExtremes)];
        return static_cast<float>(static_cast<int8_t>(b)) * 1.5f;
    }
    // Up to 4,095 units: runs of letters and blanks, any unit now and then.
    UnicodeString text()
    {
        const uint16_t n = static_cast<uint16_t>(((byte() << 8) | byte()) & 0x0FFF);
        UnicodeString t;
        const uint8_t seed = byte();
        for (uint16_t i = 0; i < n; ++i) {
            const uint8_t kind = static_cast<uint8_t>((seed + i * 7) % 11);
            t.append(kind == 0 ? u' ' : kind == 10 ? static_cast<char16_t>(byte() | (byte() << 8)) : static_cast<char16_t>(u'a' + (seed + i) % 26));
        }
        return t;
    }
    PF_ColorTD color()
    {
        static constexpr int32_t kKinds[] = { 0, kPdfColorRGB, kPdfColorGray, kPdfColorCMYK, 1, -97 };
        return { static_cast<int32_t>(byte() % 6), kKinds[byte() % std::size(kKinds)], real(), real(), real(),
            real() };
    }
    PF_FontTD font()
    {
        static constexpr const char16_t* kNames[] = { u"", u"DejaVu Sans", u"ZapfDingbats", u"No Such Face" };
        PF_FontTD f;
        f.name = UnicodeString(kNames[byte() % std::size(kNames)]);
        f.attributes = 400;
        f.size = real();
        f.color = color();
        return f;
    }
};

constexpr std::string_view kAppearanceKeys[] = { key::kBorderWidth, key::kFieldType, key::kBox, key::kMatrix,
    key::kTextFont, key::kBorderStyle, key::kBackgroundColor, key::kBoxColor, key::kFieldFlag, key::kApState,
    key::kTextAlign, key::kTextValue, key::kButtonStyle, key::kChoiceItems, key::kCaption,
    key::kCaptionPosition, key::kIconFit, key::kFormIndex, "unknown" };

// A value of the type the input picks; small enumerations mostly in
// range.
CValue appearanceFuzzValue(AppearanceFuzzInput& in, int32_t form)
{
    auto small = [&] { return static_cast<int32_t>(static_cast<int8_t>(in.byte())) % 9; };
    switch (in.byte() % 17) {
    case 0:
        return static_cast<char>(in.byte());
    case 1:
        return in.byte() & 1 ? in.word() : (in.byte() & 1 ? form : small());
    case 2:
        return in.real();
    case 3:
        return in.text();
    case 4:
        return ApState(small());
    case 5:
        return PL_FTAlignmentE(small());
    case 6:
        return PL_ButtonStyleE(small());
    case 7:
        return PL_IconTextPosE(small());
    case 8:
        return PL_FieldTypeE(small());
    case 9:
        return BorderSubtype(small());
    case 10:
        return PF_RectangleTD { in.byte() % 6, in.real(), in.real(), in.real(), in.real() };
    case 11:
        return CmTD { 5, in.real(), in.real(), in.real(), in.real(), in.real(), in.real() };
    case 12:
        return in.font();
    case 13: {
        At_BorderTD border;
        border.style = small();
        border.width = in.real();
        const uint8_t n = in.byte() % 5;
        for (uint8_t i = 0; i < n; ++i)
            border.dash.values.push_back(in.real());
        border.dash.extra = in.real();
        return border;
    }
    case 14:
        return in.color();
    case 15: {
        PF_IconFitTD fit;
        fit.scaleWhen = small();
        fit.scaleType = small();
        fit.alignX = in.real();
        fit.alignY = in.real();
        return fit;
    }
    default: {
        ItemList items(static_cast<size_t>(in.byte()) * 2);
        for (PF_ItemTD& item : items) {
            item.displayText = in.byte() & 1 ? in.text() : UnicodeString(u"item");
            item.selected = (in.byte() & 3) == 0;
        }
        return items;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AppearanceFuzzInput in { data, size };
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800) != 0 || pl_CreatePage(doc) != 0) {
        pl_Finish(&doc);
        return 0;
    }
    const uint8_t mode = in.byte();
    // An icon form the properties may name.
    int32_t form = 0;
    if (pl_BgnForm(doc, PL_RectangleTD { 0, 0, in.real(), in.real() }) == 0)
        pl_EndForm(doc, form);
    if (pl_BgnForm(doc, PL_RectangleTD { 0, 0, 200, 200 }) == 0) {
        if (mode & 1)
            doc->flags |= kPdfFlagSymbolFont;
        if (mode & 2)
            (void)doc->applyFontRequest(in.font(), 0, true, false);
        auto map = std::make_unique<CPropertyMap>();
        while (in.more())
            map->set(kAppearanceKeys[in.byte() % std::size(kAppearanceKeys)], appearanceFuzzValue(in, form));
        const PL_ERROR result = buildAppearance(*doc, std::move(map));
        if (result != 0 && result != kAppearanceBuildError)
            std::abort();
        if (result != 0 && !pl_GetErrorMessage(doc)[0])
            std::abort();
        doc->flags &= ~static_cast<uint32_t>(kPdfFlagSymbolFont);
        int32_t number = 0;
        if (pl_EndForm(doc, number) == 0)
            pl_PutForm(doc, number, 0, 0, 200, 200);
    }
    pl_ClosePage(doc, false, false);
    pl_ClosePdf(doc);
    pl_Finish(&doc);
    return 0;
}
