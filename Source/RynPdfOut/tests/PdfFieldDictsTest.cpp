// Form fields as the file holds them: the field and widget objects, their
// appearance streams, list and combo boxes with their options, groups and
// their kids, the form dictionary and the pages' widget lists.

#include "PdfAnnotTestDoc.h"
#include "PdfAnnotations.h"
#include "PdfFonts.h"
#include "PdfPageDoc.h"
#include "PdfSrgbIntent.h"

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfFontLib.h>
#include <RynPdfOut/PdfTextLib.h>
#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <KwFontService/FS_FontInfo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

PL_WCommDataTD fieldCommon(const char16_t* name, const char16_t* value = u"", float x1 = 10, float y1 = 10,
    float x2 = 110, float y2 = 30)
{
    PL_WCommDataTD c {};
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.name = name;
    c.value = value;
    return c;
}

PL_FontTD fieldFont(float size = 10)
{
    PL_FontTD f {};
    std::u16string name(u"DejaVu Sans");
    name.copy(f.name, 255);
    f.weight = 400;
    f.size = size;
    return f;
}

PL_TextFieldTD fieldText(float size = 10)
{
    PL_TextFieldTD t {};
    t.font = fieldFont(size);
    return t;
}

PL_RadioChkBtnTD fieldMark(bool radio, bool checked, PL_ButtonStyleE style = PL_BtnStyle_Check)
{
    PL_RadioChkBtnTD b {};
    b.radio = radio;
    b.style = style;
    b.checked = checked;
    return b;
}

PL_ChoiceFieldTD fieldChoice(const PL_ChoiceItemTD* items, int32_t count)
{
    PL_ChoiceFieldTD c {};
    c.font = fieldFont();
    c.items = items;
    c.itemCount = count;
    return c;
}

// A document with one page on which fields are loaded and placed.
struct FieldDoc : AnnotDoc {
    explicit FieldDoc(PL_Version version = PL_PDF14)
        : AnnotDoc(version)
    {
        page();
    }
    unsigned text(const PL_WCommDataTD& c, const PL_TextFieldTD& t = fieldText())
    {
        unsigned h = 0;
        EXPECT_EQ(pl_AcroForm_LoadTextField(doc, c, t, h), 0);
        return h;
    }
    unsigned mark(const PL_WCommDataTD& c, const PL_RadioChkBtnTD& b)
    {
        unsigned h = 0;
        EXPECT_EQ(pl_AcroForm_LoadRadioCheckButton(doc, c, b, h), 0);
        return h;
    }
    unsigned choice(const PL_WCommDataTD& c, const PL_ChoiceFieldTD& ch)
    {
        unsigned h = 0;
        EXPECT_EQ(pl_AcroForm_LoadChoiceField(doc, c, ch, h), 0);
        return h;
    }
    unsigned group(int32_t kind, const char16_t* name, uint8_t flags = 0)
    {
        unsigned h = 0;
        EXPECT_EQ(pl_AcroForm_LoadFormGroup(doc, PL_FormGroupTD { kind, name, flags }, h), 0);
        return h;
    }
    void set(unsigned field, unsigned parent = 0) { EXPECT_EQ(pl_AcroForm_Set(doc, field, parent, 0, 0), 0); }
    int32_t number(unsigned handle) { return static_cast<int32_t>(doc->annotations().formFields.lookUp(handle)->objectNumber); }
    const std::string& finish()
    {
        closePage();
        return close();
    }
    // The object that an entry such as "/N " refers to in text.
    std::string referred(const std::string& text, const std::string& key) const
    {
        const size_t at = text.find(key);
        if (at == std::string::npos)
            return "(no " + key + ")";
        return object(std::stoi(text.substr(at + key.size())));
    }
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The content of a stream object as AnnotDoc::object squeezes it.
std::string streamOf(const std::string& object)
{
    const size_t at = object.find("stream ");
    const size_t end = object.rfind(" endstream");
    return at == std::string::npos || end == std::string::npos ? object : object.substr(at + 7, end - at - 7);
}

} // namespace

// The appearance box and matrix follow the widget's quarter turns; a font
// size of 0 asks for a size by field kind and box.
TEST(PdfFieldDictsTest, AppearanceBoxMatrixAndAutomaticSize)
{
    struct Turn {
        int32_t rotation;
        float w, h; // the box
        float a, b, c, d, e, f; // the matrix
        const char* r; // /MK's /R; null: none
    };
    static constexpr Turn kTurns[] = {
        { 0, 100, 20, 1, 0, 0, 1, 0, 0, nullptr },
        { 90, 20, 100, 0, 1, -1, 0, 20, 0, "90" },
        { 180, 100, 20, -1, 0, 0, -1, 100, 20, "180" },
        { 270, 20, 100, 0, -1, 1, 0, 0, 100, "270" },
        // q = -1 is odd: the sides change places, nothing turns.
        { -90, 20, 100, 1, 0, 0, 1, 0, 0, "-90" },
        { 45, 100, 20, 1, 0, 0, 1, 0, 0, nullptr },
    };
    for (const Turn& t : kTurns) {
        FieldDoc d;
        PL_WCommDataTD c = fieldCommon(u"t", u"", 10, 20, 110, 40);
        c.rotation = t.rotation;
        const unsigned handle = d.text(c);
        const auto* field = static_cast<C_TextField*>(d.doc->annotations().formFields.lookUp(handle));
        const PdfWidgetData& a = field->appearance;
        EXPECT_EQ(a.box.precision, 5) << "rotation " << t.rotation;
        EXPECT_EQ(a.box.x1, 0);
        EXPECT_EQ(a.box.y1, 0);
        EXPECT_EQ(a.box.x2, t.w) << "rotation " << t.rotation;
        EXPECT_EQ(a.box.y2, t.h) << "rotation " << t.rotation;
        EXPECT_EQ((std::vector<float> { a.matrix.a, a.matrix.b, a.matrix.c, a.matrix.d, a.matrix.e, a.matrix.f }),
            (std::vector<float> { t.a, t.b, t.c, t.d, t.e, t.f }))
            << "rotation " << t.rotation;
        // The widget names its turn only for a non-zero multiple of 90.
        d.set(handle);
        const int32_t number = d.number(handle);
        d.finish();
        const std::string widget = d.object(number);
        if (t.r) {
            EXPECT_TRUE(has(widget, std::string("/R ") + t.r + " >>")) << widget;
        } else {
            EXPECT_FALSE(has(widget, "/R ")) << widget;
        }
    }

    struct Size {
        const char* kind;
        float w, h, given, want;
    };
    static constexpr Size kSizes[] = {
        { "check", 12, 12, 0, 12 * 0.86f },
        { "radio", 30, 14, 0, 14 * 0.86f },
        { "combo", 100, 20, 0, 20 * 0.86f },
        { "list", 100, 60, 0, 10.5f },
        { "list", 8, 8, 0, 8 * 0.86f },
        { "text", 400, 300, 0, 10.5f },
        { "text", 4, 4, 0, 10.5f },
        // Only exactly 0 asks: a tiny size is kept.
        { "text", 100, 20, 0.0001f, 0.0001f },
    };
    for (const Size& s : kSizes) {
        FieldDoc d;
        const PL_WCommDataTD c = fieldCommon(u"s", u"", 0, 0, s.w, s.h);
        const std::string kind = s.kind;
        const PdfWidgetData* data = nullptr;
        if (kind == "check" || kind == "radio") {
            PL_RadioChkBtnTD b = fieldMark(kind == "radio", false);
            b.markSize = s.given;
            data = &static_cast<C_RadioChkBtn*>(d.doc->annotations().formFields.lookUp(d.mark(c, b)))->states[0].widget;
        } else if (kind == "text") {
            data = &static_cast<C_TextField*>(d.doc->annotations().formFields.lookUp(d.text(c, fieldText(s.given))))->appearance;
        } else {
            PL_ChoiceFieldTD ch = fieldChoice(nullptr, 0);
            ch.font.size = s.given;
            ch.combo = kind == "combo";
            data = &static_cast<C_ChoiceField*>(d.doc->annotations().formFields.lookUp(d.choice(c, ch)))->appearance;
        }
        EXPECT_FLOAT_EQ(data->font.size, s.want) << s.kind << " " << s.w << " x " << s.h;
    }
}

// A text field: its entries, its appearance, and the pages' and form's
// lists of it; a second field shows what is left out when empty.
TEST(PdfFieldDictsTest, TextFieldObjectAndForm)
{
    FieldDoc d;
    PL_WCommDataTD c = fieldCommon(u"name", u"Ann Lee");
    c.alternateName = u"Your name";
    c.presence = PL_WCOMM_BORDER_COLOR | PL_WCOMM_BACKGROUND | PL_WCOMM_BORDER;
    c.borderColor = PL_ColorTD { -100, 0, 0, 1, 0 };
    c.backgroundColor = PL_ColorTD { -99, 0.9f, 0, 0, 0 };
    c.borderWidth = 1;
    c.highlight = 2;
    c.rotation = 270;
    PL_TextFieldTD t = fieldText();
    t.alignment = PL_FTAlign_Right;
    t.maxLength = 20;
    const unsigned named = d.text(c, t);
    const unsigned empty = d.text(fieldCommon(u"empty", u"", 10, 40, 110, 60));
    d.set(named);
    d.set(empty);
    const int32_t n = d.number(named), m = d.number(empty);
    const std::string& pdf = d.finish();
    EXPECT_QPDF_ACCEPTS(pdf, "fields-text");

    const std::string field = d.object(n);
    for (const char* part : { "/Type /Annot /Subtype /Widget /FT /Tx /Rect [ 10 10 110 30 ]",
             "/MK << /BC [ 0 0 1 ] /BG [ 0.9 ] /R 270 >>", "/T (name) /TU (Your name) /DV (Ann Lee) /V (Ann Lee)",
             "/M (D)", "/H /O", "/Border[ 0 0 1 ]", "/Q 2", "/MaxLen 20", " 10 Tf 0 0 0 rg )" })
        EXPECT_TRUE(has(field, part)) << part << "\n" << field;
    EXPECT_FALSE(has(field, "/BS")) << field;
    EXPECT_FALSE(has(field, "/Ff")) << field;
    const std::string ap = d.referred(field, "/AP << /N ");
    EXPECT_TRUE(has(ap, "/Type /XObject /Subtype /Form /BBox [ 0 0 20 100 ]/FormType 1")) << ap;
    EXPECT_TRUE(has(ap, "/Matrix [ 0 -1 1 0 0 100 ]")) << ap;
    EXPECT_TRUE(has(streamOf(ap), "(Ann Lee) Tj")) << ap;

    // No value: neither /DV nor /V; no maximum length, no highlight.
    const std::string bare = d.object(m);
    EXPECT_FALSE(has(bare, "/DV")) << bare;
    EXPECT_FALSE(has(bare, "/V ")) << bare;
    EXPECT_FALSE(has(bare, "/MaxLen")) << bare;
    EXPECT_FALSE(has(bare, "/H ")) << bare;

    // The page lists both widgets, the form both fields; /DR names the
    // font of /DA.
    const std::string refs = std::to_string(n) + " 0 R " + std::to_string(m) + " 0 R";
    EXPECT_TRUE(has(pdf, "/Annots [ " + refs + "]")) << pdf;
    const size_t at = pdf.find("/AcroForm ");
    ASSERT_NE(at, std::string::npos);
    const std::string form = d.object(std::stoi(pdf.substr(at + 10)));
    EXPECT_TRUE(has(form, "/Fields [ " + refs + "]")) << form;
    EXPECT_TRUE(has(form, " 0 Tf 0 g)")) << form;
    const std::string resources = d.referred(form, "/DR ");
    EXPECT_TRUE(has(resources, "/Font << /")) << resources;
}

// The /Border array and /BS by the border given.
TEST(PdfFieldDictsTest, BorderForms)
{
    struct Case {
        bool given;
        int32_t style;
        float width;
        std::vector<float> dash;
        const char* border;
        const char* bs; // nullptr: no /BS
    };
    const Case kCases[] = {
        { true, 0, 1, {}, "/Border[ 0 0 1 ]", nullptr },
        { true, 0, 0, {}, "/Border [0 0 0[] ]", nullptr },
        { false, 0, 5, {}, "/Border [0 0 0[] ]", nullptr }, // no border given: width 0
        { true, 1, 2, { 3, 1 }, "/Border [0 0 2[ 3 1] ]", "/BS << /Type /Border /S /D /W 2 /D [ 3 1 ] >>" },
        { true, 2, 1.5f, {}, "/Border [0 0 1.5[] ]", "/BS << /Type /Border /S /B /W 1.5 >>" },
        { true, 4, 1, {}, "/Border[ 0 0 1 ]", "/BS << /Type /Border /S /U /W 1 >>" },
    };
    for (const Case& k : kCases) {
        FieldDoc d;
        PL_WCommDataTD c = fieldCommon(u"b", u"x");
        c.presence = k.given ? PL_WCOMM_BORDER : 0;
        c.borderStyle = k.style;
        c.borderWidth = k.width;
        c.dashCount = static_cast<int32_t>(k.dash.size());
        c.dashes = k.dash.data();
        const unsigned h = d.text(c);
        d.set(h);
        const int32_t n = d.number(h);
        d.finish();
        const std::string field = d.object(n);
        EXPECT_TRUE(has(field, k.border)) << k.border << "\n" << field;
        if (k.bs) {
            EXPECT_TRUE(has(field, k.bs)) << k.bs << "\n" << field;
        } else {
            EXPECT_FALSE(has(field, "/BS")) << field;
        }
    }
}

// Check boxes: /AS by the checked flag, six appearances (the on one shows
// the mark), and the buffers reused from one box to the next keep nothing
// of the box before; PDF/A keeps the normal "on" appearance only.
TEST(PdfFieldDictsTest, CheckBoxStatesAndAppearances)
{
    FieldDoc d;
    PL_RadioChkBtnTD crossed = fieldMark(false, true, PL_BtnStyle_Cross);
    crossed.markColor = PL_ColorTD { -100, 1, 0, 0, 0 };
    const unsigned on = d.mark(fieldCommon(u"agree", u"on", 10, 10, 22, 22), crossed);
    const unsigned off = d.mark(fieldCommon(u"news", u"", 10, 40, 22, 52), fieldMark(false, false));
    d.set(on);
    d.set(off);
    const int32_t n = d.number(on), m = d.number(off);
    const std::string& pdf = d.finish();
    EXPECT_QPDF_ACCEPTS(pdf, "fields-check-boxes");

    // A box's value is the name of its state: the on state, else Off.
    const std::string checked = d.object(n);
    EXPECT_TRUE(has(checked, "/AS /on")) << checked;
    EXPECT_TRUE(has(checked, "/DV /on /V /on")) << checked;
    EXPECT_TRUE(has(checked, "/DA (/ZapfDingbats 0 Tf 1 0 0 rg )")) << checked;
    EXPECT_TRUE(has(checked, "/MK << /CA (8) >>")) << checked;
    const std::string unchecked = d.object(m);
    EXPECT_TRUE(has(unchecked, "/AS /Off")) << unchecked;
    EXPECT_TRUE(has(unchecked, "/DV /Off /V /Off")) << unchecked;
    for (const char* key : { "/N << /Yes ", "/Off ", "/D << /Yes ", "/R << /Yes " })
        EXPECT_TRUE(has(unchecked, key)) << key << "\n" << unchecked;

    // The first box's on state draws its cross in red; its off state and
    // the second box's on state draw no cross and no red.
    const std::string cross = streamOf(d.referred(checked, "/N << /on "));
    EXPECT_TRUE(has(cross, "1 0 0 rg")) << cross;
    EXPECT_TRUE(has(cross, "(8) Tj")) << cross;
    EXPECT_TRUE(has(d.referred(checked, "/N << /on "), "/ZapfDingbats")) << d.referred(checked, "/N << /on ");
    const std::string checkOff = streamOf(d.referred(checked, " /Off "));
    EXPECT_FALSE(has(checkOff, "Tj")) << checkOff;
    const std::string second = streamOf(d.referred(unchecked, "/N << /Yes "));
    EXPECT_TRUE(has(second, "(4) Tj")) << second;
    EXPECT_FALSE(has(second, "(8)")) << second;
    EXPECT_FALSE(has(second, "1 0 0 rg")) << second;

}

namespace {

PL_WCommDataTD printedField(PL_WCommDataTD c, uint8_t fieldFlags = 0)
{
    c.annotFlags = 4;
    c.fieldFlags = fieldFlags;
    return c;
}

// The objects of the file whose text holds part.
std::vector<std::string> objectsWith(const FieldDoc& d, const std::string& part)
{
    std::vector<std::string> found;
    for (int32_t n = 1; n < d.doc->xrefCount(); ++n) {
        std::string text = d.object(n);
        if (has(text, part))
            found.push_back(std::move(text));
    }
    return found;
}

} // namespace

// PDF/A embeds every font, and the standard ZapfDingbats cannot be: check
// boxes and radio buttons draw their marks as shapes, in no font, and so
// write no default appearance; they keep the normal appearances of both
// states (an unchecked box shows its off appearance). The document passes
// the PDF/A checks.
TEST(PdfFieldDictsTest, PdfAMarksAreShapes)
{
    const std::string profile = srgbProfile();
    if (profile.empty())
        GTEST_SKIP() << "icc-profiles-free is not installed";
    FieldDoc a(PL_PDFA1b);
    // The marks' colours are RGB: an sRGB intent.
    useSrgbIntent(a.doc, profile);
    const auto printed = [](PL_WCommDataTD c) {
        c.annotFlags = 4;
        return c;
    };
    PL_RadioChkBtnTD red = fieldMark(false, true);
    red.markColor = PL_ColorTD { kPdfColorRGB, 1, 0, 0, 0 };
    const unsigned checked = a.mark(printed(fieldCommon(u"a", u"", 10, 10, 22, 22)), red);
    const unsigned unchecked
        = a.mark(printed(fieldCommon(u"b", u"", 10, 40, 22, 52)), fieldMark(false, false, PL_BtnStyle_Star));
    // A radio button's circle is drawn with its border, as elsewhere.
    const unsigned group = a.group(1, u"r");
    const unsigned radio
        = a.mark(printed(fieldCommon(u"r", u"x", 40, 40, 52, 52)), fieldMark(true, true, PL_BtnStyle_Circle));
    a.set(checked);
    a.set(unchecked);
    a.set(group);
    a.set(radio, group);
    const int32_t n = a.number(checked), m = a.number(unchecked), r = a.number(radio);
    const std::string& pdf = a.finish(); // closes with 0: no font to embed
    EXPECT_QPDF_ACCEPTS(pdf, "fields-pdfa-marks");
    EXPECT_FALSE(has(pdf, "/Type /Font")) << pdf;
    EXPECT_FALSE(has(pdf, "/DA")) << pdf;

    struct Case {
        int32_t number;
        const char* state; // /AS
        const char* on; // the on state's name
        const char* fill; // the on appearance's fill colour ("" the default black); null: no shape
    };
    const Case cases[] = { { n, "Yes", "Yes", "1 0 0 rg" }, { m, "Off", "Yes", "" }, { r, "0", "0", nullptr } };
    for (const Case& k : cases) {
        const std::string widget = a.object(k.number);
        SCOPED_TRACE(widget);
        // Only the normal appearances, on and off.
        EXPECT_TRUE(has(widget, std::string("/AP << /N << /") + k.on + " ")) << widget;
        EXPECT_TRUE(has(widget, " /Off ")) << widget;
        EXPECT_FALSE(has(widget, "/D <<")) << widget;
        EXPECT_FALSE(has(widget, "/R <<")) << widget;
        EXPECT_TRUE(has(widget, std::string(">> >> /AS /") + k.state)) << widget;
        const std::string on = streamOf(a.referred(widget, std::string("/N << /") + k.on + " "));
        const std::string off = streamOf(a.referred(widget, " 0 R /Off "));
        EXPECT_FALSE(has(on, "Tj")) << on;
        if (k.fill) {
            // The shape: an outline filled in the mark's colour.
            EXPECT_TRUE(has(on, k.fill)) << on;
            EXPECT_TRUE(has(on, " l f ")) << on;
        }
        EXPECT_FALSE(has(off, " l f ")) << off;
    }
}

// PDF/A embeds the fonts of field appearances as every other font. A face
// that serves a field a user can change goes in whole (a viewer draws the
// typed or picked text in it); one that serves only read-only fields is a
// subset of the glyphs shown.
TEST(PdfFieldDictsTest, PdfAEmbedsAppearanceFonts)
{
    const std::string profile = srgbProfile();
    if (profile.empty())
        GTEST_SKIP() << "icc-profiles-free is not installed";
    const PL_ChoiceItemTD items[] = { { u"Norway", u"NO", true }, { u"Sweden", u"SE", false } };
    struct Case {
        const char* title;
        const char* file;
        bool readOnly;
        bool emptyOnly; // one empty text field and nothing else
        bool whole;
    };
    const Case kCases[] = {
        { "fields a user fills", "fields-pdfa-fonts", false, false, true },
        { "read-only fields", "fields-pdfa-fonts-read-only", true, false, false },
        // Nothing shown yet, but a user types into it.
        { "an empty field alone", "fields-pdfa-fonts-empty", false, true, true },
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.title);
        FieldDoc d(PL_PDFA1b);
        useSrgbIntent(d.doc, profile);
        const uint8_t flags = k.readOnly ? PL_FIELD_READONLY : 0;
        PL_ChoiceFieldTD combo = fieldChoice(items, 2);
        combo.combo = true;
        std::vector<unsigned> fields { d.text(printedField(fieldCommon(u"empty", u"", 10, 40, 110, 60), flags)) };
        if (!k.emptyOnly) {
            fields.push_back(d.text(printedField(fieldCommon(u"name", u"Ada Lovelace"), flags)));
            fields.push_back(
                d.choice(printedField(fieldCommon(u"list", u"", 10, 70, 110, 120), flags), fieldChoice(items, 2)));
            fields.push_back(d.choice(printedField(fieldCommon(u"combo", u"", 10, 130, 110, 150), flags), combo));
        }
        for (unsigned h : fields)
            d.set(h);
        const std::string& pdf = d.finish();
        EXPECT_QPDF_ACCEPTS(pdf, k.file);
        // Every font has its program in the file.
        const std::vector<std::string> descriptors = objectsWith(d, "/Type /FontDescriptor");
        ASSERT_FALSE(descriptors.empty()) << pdf;
        for (const std::string& descriptor : descriptors)
            EXPECT_TRUE(has(descriptor, "/FontFile2 ") || has(descriptor, "/FontFile3 ")) << descriptor;
        // The default appearance names the embedded font, under the name
        // /DR gives it.
        const std::vector<std::string> forms = objectsWith(d, "/Fields [");
        ASSERT_EQ(forms.size(), 1u) << pdf;
        EXPECT_TRUE(has(forms[0], "/DA (/DejaVuSans ")) << forms[0];
        const std::vector<std::string> fonts = objectsWith(d, "/Type /Font ");
        ASSERT_FALSE(fonts.empty());
        for (const std::string& font : fonts) {
            const size_t base = font.find("/BaseFont /");
            ASSERT_NE(base, std::string::npos) << font;
            // A subset's name carries the document's tag: six letters and "+".
            const bool tagged = font.size() > base + 18 && font[base + 17] == '+';
            EXPECT_EQ(tagged, !k.whole) << font;
        }
    }
}

namespace {

// The widths a /W array of text (as AnnotDoc::object squeezes it) gives,
// by CID.
std::map<int32_t, int32_t> cidWidths(const std::string& cidFont)
{
    std::map<int32_t, int32_t> widths;
    const size_t at = cidFont.find("/W [ ");
    if (at == std::string::npos)
        return widths;
    std::istringstream in(cidFont.substr(at + 5));
    std::string token;
    std::vector<int32_t> numbers; // a range's first and last CID
    while (in >> token && token != "]") {
        if (token == "[") {
            int32_t cid = numbers.at(0);
            while (in >> token && token != "]")
                widths[cid++] = std::stoi(token);
            numbers.clear();
            continue;
        }
        numbers.push_back(std::stoi(token));
        if (numbers.size() == 3) {
            for (int32_t cid = numbers[0]; cid <= numbers[1]; ++cid)
                widths[cid] = numbers[2];
            numbers.clear();
        }
    }
    return widths;
}

} // namespace

// The font a viewer draws a user's text in (an editable field's, embedded
// whole) carries the widths of every glyph such text may bring, not only
// of the glyphs written: an empty field has none written at all.
TEST(PdfFieldDictsTest, EditableFieldFontHasEveryWidth)
{
    const std::string profile = srgbProfile();
    if (profile.empty())
        GTEST_SKIP() << "icc-profiles-free is not installed";
    for (const char16_t* value : { u"", u"Ada" }) {
        SCOPED_TRACE(value[0] ? "a field with a value" : "an empty field");
        FieldDoc d(PL_PDFA1b);
        useSrgbIntent(d.doc, profile);
        d.set(d.text(printedField(fieldCommon(u"name", value))));
        const std::string& pdf = d.finish();
        EXPECT_QPDF_ACCEPTS(pdf, value[0] ? "fields-pdfa-widths-valued" : "fields-pdfa-widths-empty");
        const std::vector<std::string> cidFonts = objectsWith(d, "/Subtype /CIDFontType2");
        ASSERT_EQ(cidFonts.size(), 1u) << pdf;
        const std::map<int32_t, int32_t> widths = cidWidths(cidFonts[0]);
        // The program is whole: a CIDSet would have to name every glyph of
        // it, so none is written (one naming the shown glyphs only would
        // say the rest are missing).
        EXPECT_EQ(pdf.find("/CIDSet"), std::string::npos) << pdf;
        ASSERT_FALSE(d.doc->fonts().fontEntries.empty());
        const PdfFontKey& key = d.doc->fonts().fontEntries.front().key;
        KwFontService_NS::FS_FontInfo* face = nullptr;
        ASSERT_EQ(d.doc->getFontInfo(key.family, key.weight, key.italic != 0, face), 0);
        ASSERT_NE(face, nullptr);
        // Typed characters of several scripts: each glyph's width is the
        // face's.
        for (const char16_t ch : std::u16string(u"Zyx 09?\u00e9\u00df\u20ac\u0416\u03a9")) {
            const uint16_t glyph = face->getGlyphID(ch, false);
            ASSERT_NE(glyph, 0xFFFF) << static_cast<int>(ch);
            const auto found = widths.find(glyph);
            ASSERT_NE(found, widths.end()) << "no width for U+" << std::hex << static_cast<int>(ch) << "\n"
                                           << cidFonts[0];
            EXPECT_EQ(found->second, std::lround(face->getGlyphWidth(glyph, -1000, false)))
                << std::hex << static_cast<int>(ch);
        }
    }
}

// Where every font is embedded, closing fails for a font that was not,
// whichever path left it so; elsewhere such a font is written by name.
TEST(PdfFieldDictsTest, UnembeddedFontFailsTheArchiveCheck)
{
    const std::string profile = srgbProfile();
    if (profile.empty())
        GTEST_SKIP() << "icc-profiles-free is not installed";
    for (const bool archive : { true, false }) {
        SCOPED_TRACE(archive ? "PDF/A-1b" : "PDF 1.4");
        FieldDoc d(archive ? PL_PDFA1b : PL_PDF14);
        if (archive)
            useSrgbIntent(d.doc, profile);
        PL_FontTD font = fieldFont();
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        ASSERT_EQ(pl_ShowTextU(d.doc, u"Ada"), 0);
        d.closePage();
        // The record as the appearance path used to leave its fonts: with
        // no decision, to be written without its program.
        ASSERT_FALSE(d.doc->fonts().fontEntries.empty());
        for (FontEntry& record : d.doc->fonts().fontEntries)
            record.embedKind = 4;
        const PL_ERROR closed = pl_ClosePdf(d.doc);
        if (archive) {
            EXPECT_EQ(closed, 3415);
            EXPECT_NE(annotMessage(d.doc).find("PDF/A fails because of unembeded font(option)."), std::string::npos)
                << annotMessage(d.doc);
            EXPECT_NE(annotMessage(d.doc).find("DejaVu Sans"), std::string::npos) << annotMessage(d.doc);
        } else {
            EXPECT_EQ(closed, 0);
        }
    }
}

// A font made current but never used for a glyph (an empty text, a font
// only measured with) is no unembedded font: a PDF/A document closes.
TEST(PdfFieldDictsTest, FontSelectedWithoutGlyphsPassesTheArchiveCheck)
{
    const std::string profile = srgbProfile();
    if (profile.empty())
        GTEST_SKIP() << "icc-profiles-free is not installed";
    for (const int path : { 0, 1, 2 }) {
        const bool measured = path == 1;
        SCOPED_TRACE(path == 0 ? "an empty text" : path == 1 ? "measured" : "an empty read-only field");
        FieldDoc d(PL_PDFA1b);
        useSrgbIntent(d.doc, profile);
        if (path == 2) {
            // The appearance makes the field's font current; a user types
            // nothing into it, and it shows nothing.
            d.set(d.text(printedField(fieldCommon(u"fixed", u""), PL_FIELD_READONLY)));
            d.closePage();
            ASSERT_EQ(pl_ClosePdf(d.doc), 0) << annotMessage(d.doc);
            d.pdf = d.out.str();
            EXPECT_QPDF_ACCEPTS(d.pdf, "fields-pdfa-read-only-empty");
            for (const std::string& descriptor : objectsWith(d, "/Type /FontDescriptor"))
                EXPECT_TRUE(has(descriptor, "/FontFile2 ") || has(descriptor, "/FontFile3 ")) << descriptor;
            continue;
        }
        PL_FontTD font = fieldFont();
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        if (measured) {
            float width = 0;
            ASSERT_EQ(pl_GetCharWidth(d.doc, u'A', &width), 0);
            EXPECT_GT(width, 0);
        } else {
            ASSERT_EQ(pl_ShowTextU(d.doc, u""), 0);
        }
        d.closePage();
        ASSERT_EQ(pl_ClosePdf(d.doc), 0) << annotMessage(d.doc);
        d.pdf = d.out.str();
        EXPECT_QPDF_ACCEPTS(d.pdf, measured ? "fonts-pdfa-measured-only" : "fonts-pdfa-empty-text");
        // Whatever font object the file holds has its program.
        for (const std::string& descriptor : objectsWith(d, "/Type /FontDescriptor"))
            EXPECT_TRUE(has(descriptor, "/FontFile2 ") || has(descriptor, "/FontFile3 ")) << descriptor;
        const std::vector<std::string> fonts = objectsWith(d, "/Type /Font ");
        for (const std::string& font : fonts)
            EXPECT_FALSE(has(font, "/Subtype /TrueType") && !has(font, "/FontDescriptor")) << font;
    }
}

// Push buttons: /AP lists down and rollover faces only where the
// highlight mode pushes (3) or toggles (4).
TEST(PdfFieldDictsTest, PushButtonFacesByHighlight)
{
    struct Case {
        int32_t highlight;
        const char* hkey;
        bool faces;
    };
    static constexpr Case kCases[] = {
        { 0, nullptr, false }, { 1, "/H /N", false }, { 2, "/H /O", false }, { 3, "/H /P", true }, { 4, "/H /A", true },
    };
    for (const Case& k : kCases) {
        FieldDoc d;
        PL_WCommDataTD c = fieldCommon(u"send");
        c.highlight = k.highlight;
        PL_PushBtnTD p {};
        p.caption = u"Send";
        p.downCaption = u"Sending";
        p.font = fieldFont();
        unsigned h = 0;
        ASSERT_EQ(pl_AcroForm_LoadPushButton(d.doc, c, p, h), 0);
        d.set(h);
        const int32_t n = d.number(h);
        d.finish();
        const std::string field = d.object(n);
        if (k.hkey) {
            EXPECT_TRUE(has(field, k.hkey)) << field;
        }
        EXPECT_TRUE(has(field, "/Ff 65536")) << field;
        EXPECT_TRUE(has(field, "/MK << /CA (Send) /AC (Sending) >>")) << field;
        EXPECT_TRUE(has(field, "/AP << /N ")) << field;
        EXPECT_EQ(has(field, " /D "), k.faces) << "highlight " << k.highlight << "\n" << field;
        EXPECT_EQ(has(field, " /R "), k.faces) << "highlight " << k.highlight << "\n" << field;
        EXPECT_TRUE(has(streamOf(d.referred(field, "/AP << /N ")), "(Send) Tj"));
        if (k.faces) {
            EXPECT_TRUE(has(streamOf(d.referred(field, " /D ")), "(Sending) Tj"));
        }
    }
}

// A radio group of three: the group holds /Opt with the kids' former
// values; the kids are told apart by place ("0", "1", "2") and write no
// type, name or flags.
TEST(PdfFieldDictsTest, RadioGroupOfThree)
{
    FieldDoc d;
    const unsigned group = d.group(1, u"r");
    const char16_t* values[3] = { u"a", u"b", u"c" };
    unsigned kids[3];
    for (int i = 0; i < 3; ++i)
        kids[i] = d.mark(fieldCommon(u"r", values[i], 10, 10 + 20.0f * i, 22, 22 + 20.0f * i), fieldMark(true, i == 1));
    d.set(group);
    for (unsigned kid : kids)
        d.set(kid, group);
    const int32_t g = d.number(group);
    int32_t numbers[3];
    for (int i = 0; i < 3; ++i)
        numbers[i] = d.number(kids[i]);
    const std::string& pdf = d.finish();
    EXPECT_QPDF_ACCEPTS(pdf, "fields-radio-group");

    // The group's value is the on state of the button that is on (each
    // button carrying its own on state as its value would show all on).
    const std::string parent = d.object(g);
    EXPECT_EQ(parent,
        "<< /Opt [ (a) (b) (c) ] /Ff 32768 /FT /Btn /T (r) /DV /1 /V /1 /Kids[ " + std::to_string(numbers[0])
            + " 0 R " + std::to_string(numbers[1]) + " 0 R " + std::to_string(numbers[2]) + " 0 R] >>");
    for (int i = 0; i < 3; ++i) {
        const std::string kid = d.object(numbers[i]);
        const std::string place = std::to_string(i);
        EXPECT_FALSE(has(kid, "/FT")) << kid;
        EXPECT_FALSE(has(kid, "/T ")) << kid;
        EXPECT_FALSE(has(kid, "/Ff")) << kid;
        EXPECT_FALSE(has(kid, "/V ")) << kid;
        EXPECT_FALSE(has(kid, "/DV ")) << kid;
        EXPECT_TRUE(has(kid, "/Parent " + std::to_string(g) + " 0 R")) << kid;
        EXPECT_TRUE(has(kid, "/N << /" + place + " ")) << kid;
        EXPECT_TRUE(has(kid, "/D << /" + place + " ")) << kid;
        EXPECT_TRUE(has(kid, "/R << /" + place + " ")) << kid;
        EXPECT_TRUE(has(kid, "/Off ")) << kid;
        EXPECT_TRUE(has(kid, i == 1 ? "/AS /1" : "/AS /Off")) << kid;
    }
    // The group is a top field; its kids are page widgets.
    EXPECT_TRUE(has(pdf, "/Fields [ " + std::to_string(g) + " 0 R]")) << pdf;
}

// Text groups: kids of their own values write them; kids that share one
// value leave it to the group (which would else write it nowhere).
TEST(PdfFieldDictsTest, TextGroupValues)
{
    struct Case {
        const char16_t* first;
        const char16_t* second;
        bool groupWritesV;
    };
    static constexpr Case kCases[] = { { u"x", u"y", false }, { u"same", u"same", true } };
    for (const Case& k : kCases) {
        FieldDoc d;
        const unsigned group = d.group(5, u"n");
        const unsigned a = d.text(fieldCommon(u"n", k.first));
        const unsigned b = d.text(fieldCommon(u"n", k.second, 10, 40, 110, 60));
        d.set(group);
        d.set(a, group);
        d.set(b, group);
        const int32_t g = d.number(group), na = d.number(a), nb = d.number(b);
        d.finish();
        const std::string parent = d.object(g);
        EXPECT_TRUE(has(parent, "/FT /Tx /T (n)")) << parent;
        EXPECT_EQ(has(parent, "/V (same)"), k.groupWritesV) << parent;
        for (int32_t kid : { na, nb }) {
            const std::string text = d.object(kid);
            EXPECT_FALSE(has(text, "/FT")) << text;
            EXPECT_FALSE(has(text, "/T (")) << text;
            EXPECT_TRUE(has(text, "/DV (")) << text;
            EXPECT_EQ(has(text, "/V ("), !k.groupWritesV) << text;
        }
        EXPECT_TRUE(has(d.object(na), "/DV (" + std::string(k.first == std::u16string(u"x") ? "x" : "same") + ")"));
    }
    // A group with one kid lists it alone.
    FieldDoc d;
    const unsigned group = d.group(5, u"solo");
    const unsigned kid = d.text(fieldCommon(u"solo", u"v"));
    d.set(group);
    d.set(kid, group);
    const int32_t g = d.number(group), k = d.number(kid);
    d.finish();
    EXPECT_TRUE(has(d.object(g), "/Kids[ " + std::to_string(k) + " 0 R]")) << d.object(g);
}

// List and combo boxes: the options cleaned (one selection unless
// multiple selection is allowed, the first of a display text kept, sorted
// when asked), the value, the selected indices and the option list.
TEST(PdfFieldDictsTest, ChoiceOptions)
{
    const PL_ChoiceItemTD abA[] = { { u"a", u"1", true }, { u"b", u"2", true }, { u"a", u"3", false } };
    const PL_ChoiceItemTD ba[] = { { u"b", nullptr, false }, { u"a", u"", false } };
    const PL_ChoiceItemTD repeat[] = { { u"a", u"1", false }, { u"a", u"2", true }, { u"b", u"3", false } };
    struct Case {
        const char* title;
        const PL_ChoiceItemTD* items;
        int32_t count;
        bool multiple, sort;
        const char* value; // V, "" for none
        const char* indices; // "" for no /I
        const char* options; // "" for no /Opt
        const char* flags; // "" for no /Ff
    };
    const Case kCases[] = {
        { "single selection cleaned", abA, 3, false, false, "1", "/I [ 0 ]", "/Opt [ [ (1) (a) ] [ (2) (b) ] ]", "" },
        { "multiple selection", abA, 3, true, false, "1", "/I [ 0 1 ]", "/Opt [ [ (1) (a) ] [ (2) (b) ] ]",
            "/Ff 2097152" },
        { "sorted", ba, 2, false, true, "", "/I [ ]", "/Opt [ (a) (b) ]", "/Ff 524288" },
        { "given order", ba, 2, false, false, "", "/I [ ]", "/Opt [ (b) (a) ]", "" },
        { "selected duplicate dropped", repeat, 3, false, false, "1", "/I [ ]", "/Opt [ [ (1) (a) ] [ (3) (b) ] ]", "" },
        { "no options", nullptr, 0, false, false, "", "", "", "" },
    };
    for (const Case& k : kCases) {
        FieldDoc d;
        PL_ChoiceFieldTD ch = fieldChoice(k.items, k.count);
        ch.multipleSelection = k.multiple;
        ch.sort = k.sort;
        const unsigned h = d.choice(fieldCommon(u"pick", u"given", 10, 10, 110, 70), ch);
        d.set(h);
        const int32_t n = d.number(h);
        const std::string& pdf = d.finish();
        const std::string field = d.object(n);
        EXPECT_TRUE(has(field, "/FT /Ch")) << k.title << "\n" << field;
        // The given value is replaced in every case.
        EXPECT_FALSE(has(field, "(given)")) << k.title << "\n" << field;
        if (*k.value) {
            EXPECT_TRUE(has(field, "/DV (" + std::string(k.value) + ") /V (" + k.value + ")")) << k.title << "\n" << field;
        } else {
            EXPECT_FALSE(has(field, "/V ")) << k.title << "\n" << field;
        }
        EXPECT_EQ(has(field, "/I ["), *k.indices != 0) << k.title << "\n" << field;
        if (*k.indices) {
            EXPECT_TRUE(has(field, k.indices)) << k.title << "\n" << field;
        }
        EXPECT_EQ(has(field, "/Opt"), *k.options != 0) << k.title << "\n" << field;
        if (*k.options) {
            EXPECT_TRUE(has(field, k.options)) << k.title << "\n" << field;
        }
        if (*k.flags) {
            EXPECT_TRUE(has(field, k.flags)) << k.title << "\n" << field;
        } else {
            EXPECT_FALSE(has(field, "/Ff")) << k.title << "\n" << field;
        }
        EXPECT_TRUE(has(field, "/AP << /N ")) << k.title << "\n" << field;
        if (std::string(k.title) == "single selection cleaned")
            EXPECT_QPDF_ACCEPTS(pdf, "fields-list-box");
    }
}

// The flags of a choice field: edit and do-not-spell-check for combo
// boxes only, multiple selection for list boxes only.
TEST(PdfFieldDictsTest, ChoiceFlags)
{
    struct Case {
        bool combo, edit, spell, multiple, sort, commit;
        uint32_t want;
    };
    static constexpr Case kCases[] = {
        { true, true, true, false, false, false, 0x20000 | 0x40000 | 0x400000 },
        { true, true, true, false, true, true, 0x20000 | 0x40000 | 0x400000 | 0x80000 | 0x4000000 },
        { true, false, true, true, false, false, 0x20000 }, // no edit: no spell flag; no multiple selection
        { false, true, true, false, false, false, 0 }, // a list box ignores both
        { false, false, false, true, false, true, 0x200000 | 0x4000000 },
    };
    for (const Case& k : kCases) {
        FieldDoc d;
        const PL_ChoiceItemTD one[] = { { u"x", u"1", false } };
        PL_ChoiceFieldTD ch = fieldChoice(one, 1);
        ch.combo = k.combo;
        ch.edit = k.edit;
        ch.doNotSpellCheck = k.spell;
        ch.multipleSelection = k.multiple;
        ch.sort = k.sort;
        ch.commitOnSelChange = k.commit;
        const C_WCommData* field = d.doc->annotations().formFields.lookUp(d.choice(fieldCommon(u"c"), ch));
        EXPECT_EQ(field->fieldFlags, k.want) << "combo " << k.combo << " edit " << k.edit;
        EXPECT_EQ(field->fieldType, k.combo ? PL_Field_ComboBox : PL_Field_ListBox);
    }
}

// Equal loads give one field; PDF/A refuses a trigger; a document with
// fields loaded but none placed has no form.
TEST(PdfFieldDictsTest, ChoiceLoadsAndConformance)
{
    {
        FieldDoc d;
        const PL_ChoiceItemTD items[] = { { u"Norway", u"NO", true } };
        const PL_ChoiceFieldTD ch = fieldChoice(items, 1);
        const unsigned first = d.choice(fieldCommon(u"country"), ch);
        EXPECT_EQ(first, 0x10000001u);
        EXPECT_EQ(d.choice(fieldCommon(u"country"), ch), first);
        EXPECT_EQ(d.doc->annotations().formFields.count(), 1u);
        d.set(first);
        d.finish();
        EXPECT_EQ(d.annotations().size(), 1u);
    }
    {
        FieldDoc d(PL_PDFA1b);
        PL_WCommDataTD c = fieldCommon(u"c");
        c.triggers[2] = 1;
        unsigned h = 7;
        const PL_ChoiceFieldTD ch = fieldChoice(nullptr, 0);
        EXPECT_EQ(pl_AcroForm_LoadChoiceField(d.doc, c, ch, h), 3417);
        EXPECT_EQ(h, 7u);
        EXPECT_EQ(d.doc->annotations().formFields.count(), 0u);
        c.triggers[2] = 0;
        EXPECT_EQ(pl_AcroForm_LoadChoiceField(d.doc, c, ch, h), 0);
    }
    {
        FieldDoc d;
        std::vector<PL_ChoiceItemTD> many(10001, PL_ChoiceItemTD { u"x", u"y", false });
        unsigned h = 0;
        EXPECT_EQ(pl_AcroForm_LoadChoiceField(d.doc, fieldCommon(u"many"), fieldChoice(many.data(), 10001), h), 3317);
        EXPECT_EQ(d.doc->annotations().formFields.count(), 0u);
        const PL_ChoiceItemTD one[] = { { u"x", u"1", false } };
        d.choice(fieldCommon(u"loaded only"), fieldChoice(one, 1));
        const std::string& pdf = d.finish();
        EXPECT_FALSE(has(pdf, "/AcroForm")) << pdf;
        EXPECT_FALSE(has(pdf, "/Widget")) << pdf;
    }
}

// A trigger action of a field is written in its /AA and the action object
// follows; a format script joins it on its own trigger.
TEST(PdfFieldDictsTest, TriggerActionsAndFormatScripts)
{
    FieldDoc d;
    unsigned reset = 0;
    const char16_t* names[] = { u"amount" };
    ASSERT_EQ(pl_Action_CreateResetForm(d.doc, PL_ActionResetFormTD { names, 1, 0 }, reset), 0);
    PL_WCommDataTD c = fieldCommon(u"amount", u"1234.5");
    c.triggers[0] = reset;
    c.format[2] = 2; // decimals
    c.format[8] = 1; // a number
    const unsigned h = d.text(c);
    d.set(h);
    const int32_t n = d.number(h);
    const std::string& pdf = d.finish();
    EXPECT_QPDF_ACCEPTS(pdf, "fields-actions");
    const std::string field = d.object(n);
    EXPECT_TRUE(has(field, "/AA << /U ")) << field;
    EXPECT_TRUE(has(field, "/K ")) << field;
    EXPECT_TRUE(has(field, "/F ")) << field;
    EXPECT_TRUE(has(d.referred(field, "/U "), "/S /ResetForm")) << d.referred(field, "/U ");
    EXPECT_TRUE(has(streamOf(d.referred(field, "/AP << /N ")), "(1,234.50) Tj")) << d.referred(field, "/AP << /N ");
}

// The form text of imported pages joins the document's form: its field
// references go into the one /Fields array, its other entries follow.
TEST(PdfFieldDictsTest, ImportedFormText)
{
    struct Case {
        const char* imported;
        const char* after; // what follows the document's own field references
    };
    static constexpr Case kCases[] = {
        { "/DA (/Helv 0 Tf 0 g) /Fields [5 0 R 6 0 R] /NeedAppearances true",
            " 5 0 R 6 0 R] /NeedAppearances true/DA (/Helv 0 Tf 0 g) >>" },
        // /Fields without an array: the references are lost, the rest kept.
        { "/DA (/Helv 0 Tf 0 g) /Fields 7 0 R", "]/DA (/Helv 0 Tf 0 g) >>" },
        { "/NeedAppearances true", "]/NeedAppearances true>>" },
    };
    for (const Case& k : kCases) {
        FieldDoc d;
        const unsigned h = d.text(fieldCommon(u"own", u"x"));
        d.set(h);
        const int32_t n = d.number(h);
        d.doc->annotations().fieldWriting.importedForm = k.imported;
        const std::string& pdf = d.finish();
        const size_t at = pdf.find("/AcroForm ");
        ASSERT_NE(at, std::string::npos);
        const std::string form = d.object(std::stoi(pdf.substr(at + 10)));
        EXPECT_EQ(form, "<< /Fields [ " + std::to_string(n) + " 0 R" + k.after) << k.imported;
    }
}
