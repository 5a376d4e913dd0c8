// Form fields: the conversion of the caller's records, the orderings that
// make equal loads share one handle, the loaders' checks, and the placement
// of fields in the hierarchy and on pages.

#include "PdfAnnotTestDoc.h"
#include "PdfAnnotations.h"
#include "PdfStructure.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Takes form fields from the caller's plain records to the written PDF. Small builders hand out
// zeroed records with workable defaults, and a test then changes just the members it examines.
// Some tests pass these records straight to the field classes and compare the members and
// orderings that result. Others load them into a document, which gives back a handle, and then
// place that handle under a parent and on the current page. Loading has to come first because
// placing knows a field by its handle alone, and the document keeps the shared lists that the
// checks read afterwards.
PL_WCommDataTD formTestCommon(const char16_t* name = u"f", const char16_t* value = u"")
{
    // Zeroing leaves the presence bits, triggers, format and dashes empty, so two records built
    // from the same name and value differ nowhere. Tests of equal loads rely on this. The
    // rectangle is 100 wide and 20 high.
    PL_WCommDataTD c {};
    c.x1 = 10;
    c.y1 = 10;
    c.x2 = 110;
    c.y2 = 30;
    c.name = name;
    c.value = value;
    return c;
}

PL_FontTD formTestFont(const char16_t* family = u"Helvetica")
{
    PL_FontTD f {};
    std::u16string name(family);
    // The copy writes no terminating zero. The zeroed array supplies it: "Helvetica" fills the
    // first nine units and the tenth stays 0. The limit of 255 cuts a longer family name.
    name.copy(f.name, 255);
    f.weight = 400;
    f.size = 10;
    return f;
}

// A maxLength of 0 means no limit, so the default leaves a value uncut.
PL_TextFieldTD formTestText(int32_t maxLength = 0)
{
    PL_TextFieldTD t {};
    t.font = formTestFont();
    t.maxLength = maxLength;
    return t;
}

// Both icons get the same handle. The position comes as a plain number and is cast: 0 is a caption
// without icons, and then the icon argument has no effect on the button.
PL_PushBtnTD formTestPush(int32_t textPosition, uint32_t icon)
{
    PL_PushBtnTD p {};
    p.caption = u"Send";
    p.icon = icon;
    p.downIcon = icon;
    p.textPosition = static_cast<PL_IconTextPosE>(textPosition);
    p.font = formTestFont();
    return p;
}

std::string formTestUtf8(const UnicodeString& text)
{
    std::string out;
    // ICU appends to the string it is given, so it must start empty.
    text.toUTF8String(out);
    return out;
}

} // namespace

// A handle carries the kind of field in its high bits and an index from 1 in its low bits. Each
// kind counts for itself, which is why the first text field, check box, push button and group all
// end in 1.
TEST(PdfFormFieldsTest, HandlesByKindAndEqualLoadsShareOne)
{
    AnnotDoc d;
    d.page();
    unsigned h1 = 0, h2 = 0, h3 = 0, hb = 0, hp = 0, hg = 0;
    const PL_WCommDataTD a = formTestCommon(u"a");
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, a, formTestText(), h1), 0);
    // Another load of the same records, with other triggers and another
    // value format, is the same field: the later triggers are not kept.
    PL_WCommDataTD again = a;
    again.triggers[7] = 5;
    again.format[8] = 1;
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, again, formTestText(), h2), 0);
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, formTestCommon(u"b"), formTestText(), h3), 0);
    PL_RadioChkBtnTD box {};
    // The common record is the one text field "a" was loaded with. It still gives a new field
    // here, since equal records are shared within a kind and not across kinds.
    ASSERT_EQ(pl_AcroForm_LoadRadioCheckButton(d.doc, a, box, hb), 0);
    ASSERT_EQ(pl_AcroForm_LoadPushButton(d.doc, a, formTestPush(0, 0), hp), 0);
    PL_FormGroupTD group { 1, u"g", 0 };
    ASSERT_EQ(pl_AcroForm_LoadFormGroup(d.doc, group, hg), 0);
    EXPECT_EQ(h1, 0x80000001u);
    EXPECT_EQ(h2, h1);
    EXPECT_EQ(h3, 0x80000002u);
    EXPECT_EQ(hb, 0x40000001u);
    EXPECT_EQ(hp, 0x20000001u);
    EXPECT_EQ(hg, 0x08000001u);
    // Six loads leave five fields: two text fields, a check box, a push button and a group. The
    // second text load found the first one.
    EXPECT_EQ(d.doc->annotations().formFields.count(), 5u);
    const C_WCommData* first = d.doc->annotations().formFields.lookUp(h1);
    ASSERT_NE(first, nullptr);
    // The second load asked for trigger 5 and format 1, and the stored field still has the zeros
    // of the first.
    EXPECT_EQ(first->triggers[7], 0u);
    EXPECT_EQ(first->format[8], 0);
    EXPECT_EQ(first->fieldType, PL_Field_Text);
    // Object numbers are already given out at loading, before any field is placed.
    EXPECT_NE(first->objectNumber, d.doc->annotations().formFields.lookUp(h3)->objectNumber);
    // A group has no field type of its own. Its kind shows in the field flags instead.
    EXPECT_EQ(d.doc->annotations().formFields.lookUp(hg)->fieldType, PL_Field_NotSet);
    // Handles that name nothing: an index past the end, index 0, no kind.
    for (unsigned bad : { 0x80000003u, 0x80000000u, 0x40000002u, 0x08000002u, 5u, 0u })
        EXPECT_EQ(d.doc->annotations().formFields.lookUp(bad), nullptr) << std::hex << bad;
    d.close();
}

TEST(PdfFormFieldsTest, CommonRecordConversion)
{
    // Null texts are empty; without their presence bits the colours and
    // the border are not taken (width 0); a dash count of 0 or less gives
    // no lengths whatever the pointer.
    PL_WCommDataTD c {};
    // Colour, border and dashes are filled in while their presence bits stay clear, so a
    // conversion that ignored the bits would show up below.
    c.borderColor = PL_ColorTD { kPdfColorRGB, 1, 0, 0, 0 };
    c.borderStyle = 1;
    c.borderWidth = 3;
    const float dashes[2] = { 2, 1 };
    c.dashes = dashes;
    c.dashCount = 2;
    c.fieldFlags = PL_FIELD_READONLY | PL_FIELD_NOTOGGLETOOFF | PL_FIELD_RADIOSINUNISON;
    c.format[0] = 7;
    C_WCommData plain(c, 2);
    EXPECT_TRUE(plain.partialName.isEmpty());
    EXPECT_TRUE(plain.value.isEmpty());
    EXPECT_EQ(plain.look.borderColor.kind, 0);
    EXPECT_EQ(plain.border.width, 0.0f);
    EXPECT_TRUE(plain.border.dash.values.empty());
    // The flags must land on the bits of the PDF /Ff entry, which PDF counts from 1: ReadOnly is
    // bit 1 (0x1), NoToggleToOff bit 15 (0x4000) and RadiosInUnison bit 26 (0x2000000).
    EXPECT_EQ(plain.fieldFlags, 0x1u | 0x4000u | 0x2000000u);
    // The format has no presence bit to wait for and is taken as it comes.
    EXPECT_EQ(plain.format[0], 7);
    EXPECT_EQ(plain.box.precision, 2);

    // The same record with two bits added: whatever differs from the first conversion comes from
    // the bits.
    c.presence = PL_WCOMM_BORDER_COLOR | PL_WCOMM_BORDER;
    C_WCommData given(c, 2);
    EXPECT_EQ(given.look.borderColor.kind, kPdfColorRGB);
    EXPECT_EQ(given.border.width, 3.0f);
    EXPECT_EQ(given.border.dash.values, (std::vector<float> { 2, 1 }));
    // The pointer still leads to two good floats, so the count alone must stop the copy. Used as a
    // length, -4 would describe a range that ends before it begins.
    for (int32_t count : { 0, -4 }) {
        c.dashCount = count;
        EXPECT_TRUE(C_WCommData(c, 2).border.dash.values.empty()) << count;
    }
}

TEST(PdfFormFieldsTest, ConstructorsDeriveFlagsValuesAndCaptions)
{
    // The cut keeps whole characters: a surrogate pair at the limit goes.
    const struct {
        const char16_t* value;
        int32_t maxLength;
        const char16_t* kept;
    } cuts[] = {
        { u"abcdef", 3, u"abc" },
        { u"abcdef", 0, u"abcdef" },
        { u"abcdef", -1, u"abcdef" },
        { u"ab\U0001F600c", 3, u"ab" },
        { u"ab\U0001F600c", 4, u"ab\U0001F600" },
        { u"ab\xD800", 3, u"ab\xD800" }, // a lone lead surrogate at the end
    };
    // The limit counts UTF-16 units. The emoji takes two, so in "ab", emoji, "c" a limit of 3
    // falls between its halves and the cut moves back to "ab", while 4 just holds it. The lone
    // surrogate row is 3 units long with a limit of 3: nothing is cut, so nothing is dropped.
    for (const auto& c : cuts) {
        C_TextField field(formTestText(c.maxLength), formTestCommon(u"t", c.value), 2);
        EXPECT_EQ(field.value, UnicodeString(c.kept)) << c.maxLength;
        // The text value must follow the cut value and not the caller's longer one.
        EXPECT_EQ(field.textValue, field.value);
    }
    PL_TextFieldTD flags = formTestText();
    flags.multiline = flags.password = flags.fileSelect = flags.doNotSpellCheck = flags.doNotScroll = true;
    // These are the /Ff bits 13, 14, 21, 23 and 24 of a text field. The common record sets no
    // flags, so the sum holds nothing else.
    EXPECT_EQ(C_TextField(flags, formTestCommon(), 2).fieldFlags, 0x1000u | 0x2000u | 0x100000u | 0x400000u | 0x800000u);

    // Mark captions by style; a radio button of style 2 keeps its own.
    const struct {
        bool radio;
        int32_t style;
        const char16_t* caption;
    } marks[] = {
        { false, 0, u"n" }, { false, 1, u"4" }, { false, 2, u"l" }, { false, 3, u"u" },
        { false, 4, u"8" }, { false, 5, u"H" }, { false, 6, u"" }, { false, -1, u"" },
        { true, 2, u"" }, { true, 4, u"8" },
    };
    // The captions are character codes that ZapfDingbats draws as marks, "4" as a check mark for
    // instance. Styles outside 0 to 5 give an empty caption instead of reading past a table.
    for (const auto& m : marks) {
        PL_RadioChkBtnTD r {};
        r.radio = m.radio;
        r.style = static_cast<PL_ButtonStyleE>(m.style);
        C_RadioChkBtn button(r, formTestCommon(), 2);
        EXPECT_EQ(button.look.caption, UnicodeString(m.caption)) << m.radio << " " << m.style;
        EXPECT_EQ(button.fieldType, m.radio ? PL_Field_RadioButton : PL_Field_CheckBox);
        // Bit 16 (0x8000) is what tells a radio button from a check box in the file, where both
        // have the same field type.
        EXPECT_EQ(button.fieldFlags & 0x8000u, m.radio ? 0x8000u : 0u);
        // The record names no font. The constructor has to set this one, because in a text font
        // the captions would show as plain letters and digits.
        EXPECT_EQ(button.font.name, UnicodeString(u"ZapfDingbats"));
    }
    // State names: the value (else "Yes") for the on states, "Off" else.
    PL_RadioChkBtnTD box {};
    for (const char16_t* value : { u"", u"Agree" }) {
        C_RadioChkBtn button(box, formTestCommon(u"c", value), 2);
        const UnicodeString on = *value ? UnicodeString(value) : UnicodeString(u"Yes");
        // The six states come in pairs, the on state at the even index and the off state at the
        // odd one. With the value "Agree" the names run Agree, Off, Agree, Off, Agree, Off.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(button.states[i].index, i);
            EXPECT_EQ(button.states[i].name, i % 2 ? UnicodeString(u"Off") : on) << i;
        }
    }
    // A caption-only push button keeps no icons and no icon fit.
    PL_PushBtnTD push = formTestPush(0, 9);
    // The fit members are given on purpose, together with icon 9, so that the checks can see them
    // dropped and the defaults stay: alignment 0.5, not 0.1.
    push.iconFitFlags = PL_ICONFIT_ALIGNMENT;
    push.alignX = 0.1f;
    push.scaleWhen = 2;
    const C_PushBtn captionOnly(push, formTestCommon(), 2);
    EXPECT_EQ(captionOnly.look.icon, 0u);
    EXPECT_EQ(captionOnly.look.downIcon, 0u);
    EXPECT_EQ(captionOnly.look.iconFit.scaleWhen, 0);
    EXPECT_EQ(captionOnly.look.iconFit.alignX, 0.5f);
    EXPECT_EQ(captionOnly.look.caption, UnicodeString(u"Send"));
    // Bit 17 (0x10000) marks a push button, and the constructor adds it unasked.
    EXPECT_EQ(captionOnly.fieldFlags, 0x10000u);
    // Nothing but the text position changes, so the icon and fit that now appear were held back by
    // the position alone.
    push.textPosition = PL_IconText_Below;
    const C_PushBtn withIcon(push, formTestCommon(), 2);
    EXPECT_EQ(withIcon.look.icon, 9u);
    EXPECT_EQ(withIcon.look.iconFit.alignX, 0.1f);
    EXPECT_EQ(withIcon.states[2].icon, 9u);
    // States 0, 2 and 4 carry the PDF appearance keys N, D and R, and state 1 is an off state:
    // "N", "Off", "D" and "R" joined give the text compared.
    EXPECT_EQ(formTestUtf8(withIcon.states[0].name + withIcon.states[1].name + withIcon.states[2].name
                  + withIcon.states[4].name),
        "NOffDR");

    // Group flags from the flag byte and the kind.
    const struct {
        int32_t kind;
        uint8_t flags;
        uint32_t ff;
    } groups[] = {
        { 0, 0, 0x10000 }, { 1, PL_FIELD_REQUIRED, 0x8000 | 0x2 }, { 2, PL_FIELD_NOEXPORT, 0x4 },
    };
    // Kind 0 brings the push button bit, kind 1 the radio bit and kind 2 no bit. The caller's
    // flags are added to that: a required group of kind 1 gets 0x8000 + 0x2.
    for (const auto& g : groups)
        EXPECT_EQ(C_FormGroup(PL_FormGroupTD { g.kind, u"g", g.flags }).fieldFlags, g.ff) << g.kind;
}

TEST(PdfFormFieldsTest, OrderingsTolerancesAndDecidingMembers)
{
    // Rectangles within the tolerance of the left precision are equal;
    // precision 0 has none.
    const struct {
        int32_t precision;
        float shift;
        bool equal;
    } rects[] = { { 2, 0.005f, true }, { 2, 0.02f, false }, { 0, 0.001f, false }, { 5, 0.000001f, true } };
    // Equal means that neither rectangle is less than the other. In the last row 5 + 0.000001 is
    // still a different float from 5, as floats there lie about 0.0000005 apart, so the tolerance
    // does decide it.
    for (const auto& r : rects) {
        const PF_RectangleTD a { r.precision, 1, 1, 5, 5 };
        const PF_RectangleTD b { r.precision, 1, 1, 5 + r.shift, 5 };
        EXPECT_EQ(!PdfRectLess(a, b) && !PdfRectLess(b, a), r.equal) << r.precision << " " << r.shift;
    }
    // A line record whose bit is clear in the font takes no part.
    PL_FontTD font = formTestFont();
    // The font's style is 0, so underline width 4 against 0 changes nothing. Once the style holds
    // the bit, the same member decides: width 1 sorts before width 4.
    PF_FontTD left, right;
    left.assign(font, 2);
    font.underline.width = 4;
    right.assign(font, 2);
    EXPECT_FALSE(left < right || right < left);
    font.style = kPdfFontLine2;
    left.assign(font, 2);
    font.underline.width = 1;
    right.assign(font, 2);
    EXPECT_TRUE(right < left);

    // Push buttons: the caption decides before the icon.
    PL_PushBtnTD p1 = formTestPush(1, 7);
    PL_PushBtnTD p2 = formTestPush(1, 3);
    p1.caption = u"A";
    p2.caption = u"B";
    const C_PushBtn b1(p1, formTestCommon(), 2), b2(p2, formTestCommon(), 2);
    EXPECT_TRUE(b1 < b2);
    EXPECT_FALSE(b2 < b1);
    // The modification date takes no part.
    C_TextField t1(formTestText(), formTestCommon(), 2);
    C_TextField t2 = t1;
    t2.modDate = "D:19990101000000Z";
    EXPECT_FALSE(t1 < t2 || t2 < t1);

    // Choice items: the display text decides before the export value.
    PF_ItemTD i1, i2;
    // The two members disagree here too: "a" before "b" by display text, "z" after "a" by export
    // value. With equal display texts the export value takes over and the order turns round.
    i1.displayText = u"a";
    i1.exportValue = u"z";
    i2.displayText = u"b";
    i2.exportValue = u"a";
    EXPECT_TRUE(i1 < i2);
    i2.displayText = u"a";
    EXPECT_TRUE(i2 < i1);
    C_ChoiceField choice;
    // A choice field that was given nothing reports a null value text, so callers must test for
    // it.
    EXPECT_EQ(choice.valueText(), nullptr);
}

// A refused load must leave no trace: no field in the list and the caller's handle untouched.
TEST(PdfFormFieldsTest, PushButtonLoadChecks)
{
    AnnotDoc d;
    d.page();
    unsigned h = 0;
    // An empty font name, and an icon that is no form (only with icons).
    PL_PushBtnTD noFont = formTestPush(0, 0);
    noFont.font.name[0] = 0;
    EXPECT_EQ(pl_AcroForm_LoadPushButton(d.doc, formTestCommon(), noFont, h), 3313);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Empty Font Name Error");
    EXPECT_EQ(pl_AcroForm_LoadPushButton(d.doc, formTestCommon(), formTestPush(1, 42), h), 3359);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Empty Form Error");
    EXPECT_EQ(d.doc->annotations().formFields.count(), 0u);
    EXPECT_EQ(h, 0u);
    // Icon 42 still names no form, but a caption-only button drops its icons, so it is not looked
    // up. The handle ends in 1, which shows that the refused loads used up no index.
    EXPECT_EQ(pl_AcroForm_LoadPushButton(d.doc, formTestCommon(), formTestPush(0, 42), h), 0);
    EXPECT_EQ(h, 0x20000001u);
    d.close();
}

TEST(PdfFormFieldsTest, PlacementChecksAndLists)
{
    AnnotDoc d;
    d.page();
    unsigned t1 = 0, t2 = 0, radio = 0, g = 0, other = 0;
    // The names are picked to tell the placement checks apart: the radio button shares "g" with
    // the group of its kind, and text field "a" shares its name with a group of another kind.
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, formTestCommon(u"a"), formTestText(), t1), 0);
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, formTestCommon(u"b"), formTestText(), t2), 0);
    PL_RadioChkBtnTD r {};
    r.radio = true;
    ASSERT_EQ(pl_AcroForm_LoadRadioCheckButton(d.doc, formTestCommon(u"g"), r, radio), 0);
    ASSERT_EQ(pl_AcroForm_LoadFormGroup(d.doc, PL_FormGroupTD { 1, u"g", 0 }, g), 0);
    ASSERT_EQ(pl_AcroForm_LoadFormGroup(d.doc, PL_FormGroupTD { 0, u"a", 0 }, other), 0);
    const struct {
        const char* what;
        unsigned field, parent;
        PL_ERROR code;
        const char16_t* message;
    } refused[] = {
        { "under itself", t1, t1, 3202, u"Invalid Parent Acroform Error" },
        { "parent never placed", t1, g, 3203, u"Unsetted Parent Acroform Error" },
        { "no such field", 0x80000005u, 0, 3201, u"Empty Acroform Error" },
        { "no such parent", t1, 0x40000009u, 3201, u"Empty Acroform Error" },
    };
    // These refusals must run before anything is placed, because the second row depends on group g
    // having no place yet.
    for (const auto& c : refused) {
        EXPECT_EQ(pl_AcroForm_Set(d.doc, c.field, c.parent, 0, 0), c.code) << c.what;
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.message) << c.what;
    }
    // Not one of the refused calls may have placed its field halfway.
    EXPECT_FALSE(d.doc->annotations().formFields.anyPlaced());
    // A group at the top: a /Fields entry, no widget.
    ASSERT_EQ(pl_AcroForm_Set(d.doc, g, 0, 0, 0), 0);
    ASSERT_EQ(pl_AcroForm_Set(d.doc, other, 0, 0, 0), 0);
    const PdfFormFields& fields = d.doc->annotations().formFields;
    EXPECT_EQ(fields.topFields.size(), 2u);
    EXPECT_TRUE(fields.pageWidgets.empty());
    // Under a group the name and the kind must be the group's.
    EXPECT_EQ(pl_AcroForm_Set(d.doc, t1, g, 0, 0), 3202) << "name and kind differ";
    // Text field "a" and this group agree in name, so only the kind is left to refuse it.
    EXPECT_EQ(pl_AcroForm_Set(d.doc, t1, other, 0, 0), 3202) << "kind differs";
    ASSERT_EQ(pl_AcroForm_Set(d.doc, radio, g, 0, 0), 0);
    // The radio button hangs under its group and is reached through it, so /Fields does not grow.
    EXPECT_EQ(fields.topFields.size(), 2u);
    const int32_t pageNumber = d.doc->page.objectNumber;
    ASSERT_EQ(fields.pageWidgets.count(pageNumber), 1u);
    const C_WCommData* group = d.doc->annotations().formFields.lookUp(g);
    const C_WCommData* kid = d.doc->annotations().formFields.lookUp(radio);
    // The widgets are listed under the object number of the page that was current at placing. The
    // group holds its child twice, as a reference to write and as a pointer, and the child refers
    // back to the group.
    EXPECT_EQ(fields.pageWidgets.at(pageNumber), (std::vector<PdfObjRef> { { int32_t(kid->objectNumber), 0 } }));
    EXPECT_EQ(group->kidRefs, (std::vector<PdfObjRef> { { int32_t(kid->objectNumber), 0 } }));
    ASSERT_EQ(group->kids.size(), 1u);
    EXPECT_EQ(group->kids[0], kid);
    EXPECT_EQ(kid->parentRef.number, int32_t(group->objectNumber));
    // Another kind of parent is not tested further; a top-level field is
    // both in /Fields and on the page.
    ASSERT_EQ(pl_AcroForm_Set(d.doc, t2, 0, 0, 0), 0);
    // Field "a" goes under field "b" although the names differ, because the name and kind are
    // compared for groups alone. /Fields then holds the two groups and "b", and the page holds the
    // radio button and both text fields.
    ASSERT_EQ(pl_AcroForm_Set(d.doc, t1, t2, 0, 0), 0);
    EXPECT_EQ(fields.topFields.size(), 3u);
    EXPECT_EQ(fields.pageWidgets.at(pageNumber).size(), 3u);
    EXPECT_TRUE(d.doc->annotations().formFields.anyPlaced());
}

TEST(PdfFormFieldsTest, ConformanceChecksOfTheLoaders)
{
    // PDF/X: a field on the printed area (the page here) is refused; one
    // off it loads. PDF/A: no field may name a trigger action.
    {
        // The default rectangle runs from 10 to 110 across and so lies on the page. Moved to 700
        // to 720 it lies to the right of it, and the same load passes.
        AnnotDoc d(PL_PDFX3_2003);
        d.page();
        unsigned h = 0;
        EXPECT_EQ(pl_AcroForm_LoadTextField(d.doc, formTestCommon(), formTestText(), h), 3013);
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"PDF/X fails because of incompliant acroform position.");
        PL_WCommDataTD off = formTestCommon();
        off.x1 = 700;
        off.x2 = 720;
        EXPECT_EQ(pl_AcroForm_LoadTextField(d.doc, off, formTestText(), h), 0);
    }
    {
        AnnotDoc d(PL_PDFA1b);
        d.page();
        unsigned h = 0;
        PL_WCommDataTD c = formTestCommon();
        c.triggers[9] = 1;
        EXPECT_EQ(pl_AcroForm_LoadTextField(d.doc, c, formTestText(), h), 3417);
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"PDF/A fails because of incompliant trigger event.");
        EXPECT_EQ(d.doc->annotations().formFields.count(), 0u);
        // The one trigger was the sole reason for the refusal: with it cleared, the same record
        // loads.
        c.triggers[9] = 0;
        EXPECT_EQ(pl_AcroForm_LoadTextField(d.doc, c, formTestText(), h), 0);
    }
}

TEST(PdfFormFieldsTest, TaggedPlacementGivesStructureParents)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDF15), 0);
    pl_SetTaggedPdfMode(doc, true);
    std::ostringstream out;
    ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800), 0);
    ASSERT_EQ(pl_CreatePage(doc), 0);
    PL_MK_StdElemTD form {};
    form.type = 0;
    const PL_MK_SAHandleArrayTD none { nullptr, 0 };
    unsigned element = 0;
    // This element stays open during the placings below, so it is the current one when a field
    // comes without an element.
    ASSERT_EQ(pl_BgnMKContent(doc, form, none, element), 0);
    unsigned a = 0, b = 0, c = 0;
    ASSERT_EQ(pl_AcroForm_LoadTextField(doc, formTestCommon(u"a"), formTestText(), a), 0);
    ASSERT_EQ(pl_AcroForm_LoadTextField(doc, formTestCommon(u"b"), formTestText(), b), 0);
    ASSERT_EQ(pl_AcroForm_LoadTextField(doc, formTestCommon(u"c"), formTestText(), c), 0);
    // The counts are taken before placing, so the checks measure growth and do not depend on what
    // opening the element added.
    const size_t before = doc->structure().structTree.parentTree.size();
    const size_t kidsBefore = doc->findStructElem(element)->kids.size();
    ASSERT_EQ(pl_AcroForm_Set(doc, a, 0, 0, element), 0);
    ASSERT_EQ(pl_AcroForm_Set(doc, b, 0, 1, 77), 0); // an unknown element takes nothing
    ASSERT_EQ(pl_AcroForm_Set(doc, c, 0, 0, 0), 0);
    // Each of the three widgets gets its own entry in the parent tree, even the one whose element
    // is unknown.
    EXPECT_EQ(doc->structure().structTree.parentTree.size(), before + 3);
    const PdfStructElem* taking = doc->findStructElem(element);
    // One new child for three placings: "a" named this element, 77 matches none, and "c" went to
    // the parent of the current element, not to the element itself.
    ASSERT_EQ(taking->kids.size(), kidsBefore + 1);
    EXPECT_EQ(taking->kids.back().kind, 2);
    EXPECT_EQ(taking->kids.back().value, int32_t(doc->annotations().formFields.lookUp(a)->objectNumber));
    const int32_t sa = doc->annotations().formFields.lookUp(a)->structParent;
    const int32_t sb = doc->annotations().formFields.lookUp(b)->structParent;
    const int32_t sc = doc->annotations().formFields.lookUp(c)->structParent;
    // The numbers must differ, since each is the key by which the parent tree finds one widget.
    EXPECT_TRUE(sa != sb && sb != sc && sa != sc);
    // A field placed without an element joins the parent of the current
    // element: inside an element within the first, the first.
    unsigned inner = 0, d = 0;
    ASSERT_EQ(pl_BgnMKContent(doc, form, none, inner), 0);
    ASSERT_EQ(pl_AcroForm_LoadTextField(doc, formTestCommon(u"d"), formTestText(), d), 0);
    ASSERT_EQ(pl_AcroForm_Set(doc, d, 0, 0, 0), 0);
    const PdfStructElem* outer = doc->findStructElem(element);
    // An empty list yields 0 and fails the check, where back() on it would be undefined.
    ASSERT_EQ(outer->kids.empty() ? 0 : outer->kids.back().kind, 2);
    EXPECT_EQ(outer->kids.back().value, int32_t(doc->annotations().formFields.lookUp(d)->objectNumber));
    pl_Finish(&doc);
}

TEST(PdfFormFieldsTest, PlacedFieldsAreWrittenToTheFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "RynPdfOut-placed-fields.pdf").string();
    // A file left by an earlier run could satisfy the searches below even if nothing were written
    // now.
    std::filesystem::remove(path);
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_OpenPdf(doc, path.c_str(), PL_CoordBottomUp, 600, 800), 0);
    ASSERT_EQ(pl_CreatePage(doc), 0);
    unsigned h = 0;
    PL_TextFieldTD text = formTestText();
    text.font = formTestFont(u"DejaVu Sans");
    ASSERT_EQ(pl_AcroForm_LoadTextField(doc, formTestCommon(), text, h), 0);
    ASSERT_EQ(pl_AcroForm_Set(doc, h, 0, 0, 0), 0);
    ASSERT_EQ(pl_ClosePage(doc, false, false), 0);
    EXPECT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string pdf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(pdf.find("/AcroForm"), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /Widget"), std::string::npos);
    std::filesystem::remove(path);
}

TEST(PdfFormFieldsTest, LoadedFieldsNeverPlacedWriteNothing)
{
    AnnotDoc d;
    d.page();
    unsigned h = 0;
    // Loading alone must not change the output: neither a field type nor an interactive form
    // dictionary may appear until a field is placed.
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, formTestCommon(u"quiet"), formTestText(), h), 0);
    d.closePage();
    const std::string& pdf = d.close();
    EXPECT_EQ(pdf.find("/FT"), std::string::npos);
    EXPECT_EQ(pdf.find("AcroForm"), std::string::npos);
}
