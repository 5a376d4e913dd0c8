// Ruby and form elements formatted to the end: the structure a ruby is
// repaired to, the size and place of its text, and what form fields and
// their options leave in the areas and messages.
#include "FlowBreakingSupport.h"

#include <RynEngine/Forms/FormAreas.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "Ruby/RubyLayout.h"
#include <RynEngine/Settings/RySettings.h>

#include "Ruby/RubyAreas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace flow_breaking_test;

namespace {

std::string rubyPage(const std::string& block)
{
    return pageDocument(200, "<fo:block font-family=\"DejaVu Sans\" font-size=\"12pt\">" + block + "</fo:block>");
}

std::string utf8Of(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The element names of the children of the node, space-separated.
std::string childNames(KwNode* node)
{
    std::string out;
    for (KwNode* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling())
        if (c->isFO())
            out += (out.empty() ? "" : " ") + utf8Of(c->getLocalName().toString());
    return out;
}

// The first text area inside a ruby text area of the document.
TextArea* firstRubyText(const Formatted& f)
{
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* text = kw_cast<TextArea>(n);
        if (!text)
            continue;
        for (Area* a = text->getParentArea(); a; a = a->getParentArea())
            if (a->isRubyTextArea())
                return text;
    }
    return nullptr;
}

// The content range of the first line of a ruby base or text.
RyLengthRange rubyFirstLineAmount(Area* block)
{
    for (Area* c = block->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->isLineArea())
            return c->getContentAmount();
    return RyLengthRange();
}

template <class T>
std::vector<T*> areasOf(const Formatted& f)
{
    std::vector<T*> out;
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (auto* a = kw_cast<T>(n))
            out.push_back(a);
    return out;
}

} // namespace

TEST(RubyElements, StructureIsRepairedAndReported)
{
    struct Case {
        const char* what;
        const char* ruby;
        const char* children; // of kwr:ruby after formatting
        const char* firstContainer; // children of the first container
        std::vector<std::string> messages;
    } cases[] = {
        { "base and text get a container without a message",
            "<kwr:ruby><kwr:ruby-base>a</kwr:ruby-base><kwr:ruby-text>b</kwr:ruby-text></kwr:ruby>",
            "ruby-container", "ruby-base ruby-text", {} },
        { "a missing text is reported and supplied empty",
            "<kwr:ruby><kwr:ruby-base>a</kwr:ruby-base></kwr:ruby>", "ruby-container",
            "ruby-base ruby-text",
            { "0x2A16 Expected FO element: 'kwr:ruby-text' after 'kwr:ruby-base' in 'kwr:ruby'." } },
        { "a text before any base is reported and removed",
            "<kwr:ruby><kwr:ruby-text>t</kwr:ruby-text><kwr:ruby-base>a</kwr:ruby-base><kwr:ruby-text>b</kwr:ruby-text></kwr:ruby>",
            "ruby-container", "ruby-base ruby-text",
            { "0x2A16 Expected FO element: 'kwr:ruby-base' as first child of 'kwr:ruby'." } },
        { "each pair its own container; a written container stays",
            "<kwr:ruby><kwr:ruby-base>a</kwr:ruby-base><kwr:ruby-text>b</kwr:ruby-text><kwr:ruby-container>"
            "<kwr:ruby-base>c</kwr:ruby-base><kwr:ruby-text>d</kwr:ruby-text></kwr:ruby-container>"
            "<kwr:ruby-base>e</kwr:ruby-base><kwr:ruby-text>f</kwr:ruby-text></kwr:ruby>",
            "ruby-container ruby-container ruby-container", "ruby-base ruby-text", {} },
        { "an empty ruby is reported",
            "<kwr:ruby></kwr:ruby>", "", "",
            { "0x2A16 Expected FO element: 'kwr:ruby-base' as first child of 'kwr:ruby'." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Formatted f = formatDocument(rubyPage(std::string("x ") + c.ruby + " y"), 5, true);
        EXPECT_TRUE(f.ended);
        EXPECT_EQ(f.messages, c.messages);
        FObject* ruby = findFO(f.formatter->getFOTree(), "ruby");
        ASSERT_NE(ruby, nullptr);
        EXPECT_EQ(childNames(ruby), c.children);
        KwNode* first = ruby->getFirstChildFO();
        EXPECT_EQ(childNames(first), c.firstContainer);
    }
}

TEST(RubyElements, TextSizeAndPlaceFollowTheRubyProperties)
{
    struct Case {
        const char* rubyAttributes;
        const char* textAttributes;
        float size;
        float baselineOffset; // 0: none
        float offset = 0; // between base and text, added to the line
    } cases[] = {
        // Half the base's size by default, set over the base: raised by
        // its own size and the base line's height.
        { "", "", 6, 18 },
        { "kwr:ruby-font-size=\"0.75\"", "", 9, 21 },
        { "kwr:ruby-font-size=\"8pt\"", "", 8, 20 },
        { "", "font-size=\"10pt\"", 10, 22 },
        // Under the base: the text stands right after the base line.
        { "kwr:ruby-position=\"under\"", "", 6, 0 },
        { "kwr:ruby-position=\"after\"", "", 6, 0 },
        { "kwr:ruby-position=\"over\"", "", 6, 18 },
        // A minimum size above the computed one wins; below it, it does
        // not; a size set on the text is not raised.
        { "kwr:ruby-minimum-font-size=\"7pt\"", "", 7, 19 },
        { "kwr:ruby-minimum-font-size=\"4pt\"", "", 6, 18 },
        { "kwr:ruby-minimum-font-size=\"7pt\"", "font-size=\"5pt\"", 5, 17 },
        // The offset as a length or in the text's font size moves the
        // text away from the base, over or under it.
        { "kwr:ruby-offset=\"2pt\"", "", 6, 20, 2 },
        { "kwr:ruby-offset=\"0.5\"", "", 6, 21, 3 },
        { "kwr:ruby-position=\"under\" kwr:ruby-offset=\"2pt\"", "", 6, -2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rubyAttributes) + c.textAttributes);
        const Formatted f = formatDocument(rubyPage(std::string("x <kwr:ruby ") + c.rubyAttributes
            + "><kwr:ruby-base>base</kwr:ruby-base><kwr:ruby-text " + c.textAttributes
            + ">reading</kwr:ruby-text></kwr:ruby> y"));
        ASSERT_TRUE(f.ended);
        TextArea* text = firstRubyText(f);
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->getFontSize().getValue(), c.size);
        const KwLength offset = text->getBaselineOffset();
        EXPECT_NEAR(offset.isAuto() ? 0.0f : offset.getValue(), c.baselineOffset, 0.01f);
        // The ruby makes its line taller by the text's size alone (a line
        // of the base's text alone is 12pt high).
        const std::vector<LineArea*> lines = areasOf<LineArea>(f);
        ASSERT_FALSE(lines.empty());
        EXPECT_NEAR(lines.front()->getBPDim().getValue(), 12 + c.size + c.offset, 0.01f);
    }
}

// The ruby's own font and colour reach its text unless the text sets its
// own; the result equals the same property set on an inline.
TEST(RubyElements, TextTakesTheRubyFontAndColour)
{
    struct Case {
        const char* rubyAttribute;
        const char* textAttribute;
        KwNameEnum property;
        const char* inlineAttribute; // the value the text should compute
    } cases[] = {
        { "kwr:ruby-font-family=\"DejaVu Serif\"", "", KN_font_family, "font-family=\"DejaVu Serif\"" },
        { "kwr:ruby-font-weight=\"bold\"", "", KN_font_weight, "font-weight=\"bold\"" },
        { "kwr:ruby-font-style=\"italic\"", "", KN_font_style, "font-style=\"italic\"" },
        { "kwr:ruby-font-stretch=\"condensed\"", "", KN_font_stretch, "font-stretch=\"condensed\"" },
        { "kwr:ruby-color=\"red\"", "", KN_color, "color=\"red\"" },
        { "kwr:ruby-color=\"red\"", "color=\"blue\"", KN_color, "color=\"blue\"" },
        { "kwr:ruby-font-weight=\"bold\"", "font-weight=\"300\"", KN_font_weight, "font-weight=\"300\"" },
        { "", "", KN_color, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rubyAttribute) + " " + c.textAttribute);
        const Formatted f = formatDocument(rubyPage(std::string("<fo:inline ") + c.inlineAttribute
            + ">x</fo:inline> <kwr:ruby " + c.rubyAttribute + "><kwr:ruby-base>base</kwr:ruby-base><kwr:ruby-text "
            + c.textAttribute + ">reading</kwr:ruby-text></kwr:ruby>"));
        ASSERT_TRUE(f.ended);
        FObject* text = findFO(f.formatter->getFOTree(), "ruby-text");
        FObject* like = findFO(f.formatter->getFOTree(), "inline");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(like, nullptr);
        EXPECT_EQ(utf8Of(text->getComputedProperty(FPName(c.property)).toString()),
            utf8Of(like->getComputedProperty(FPName(c.property)).toString()));
    }
}

TEST(RubyElements, SmallKanaAreSetFullSizeOnlyWhenAsked)
{
    struct Case {
        const char* attribute;
        const char16_t* expected;
    } cases[] = {
        { "", u"\u3041\u30E3" },
        { "kwr:ruby-small-kana=\"auto\"", u"\u3041\u30E3" },
        { "kwr:ruby-small-kana=\"convert\"", u"\u3042\u30E4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const Formatted f = formatDocument(rubyPage(std::string("x <kwr:ruby ") + c.attribute
            + "><kwr:ruby-base>base</kwr:ruby-base><kwr:ruby-text>\xE3\x81\x81\xE3\x83\xA3</kwr:ruby-text></kwr:ruby>"));
        ASSERT_TRUE(f.ended);
        const std::vector<RubyTextArea*> texts = areasOf<RubyTextArea>(f);
        ASSERT_EQ(texts.size(), 1u);
        UnicodeString all;
        for (KwNode* n = texts[0]; n; n = n->getNextInSubtree(texts[0]))
            if (auto* text = kw_cast<TextArea>(n))
                all.append(text->getText());
        EXPECT_EQ(utf8Of(all), utf8Of(UnicodeString(c.expected)));
    }
}

// How far a text may be spaced at its ends and reach over its neighbours,
// in advances (the font size times the stretch ratio) or as lengths.
TEST(RubyElements, SpacingAndOverhangLimitsFollowTheProperties)
{
    struct Case {
        const char* attributes;
        float advance;
        float edgeSpaceLimit; // -1: unlimited
        float overhangLimit;
    } cases[] = {
        { "", 6, 6, 6 },
        { "kwr:ruby-edge-space-limit=\"0.5\"", 6, 3, 6 },
        { "kwr:ruby-edge-space-limit=\"2pt\"", 6, 2, 6 },
        { "kwr:ruby-edge-space-limit=\"none\"", 6, -1, 6 },
        { "kwr:ruby-overhang-limit=\"0\"", 6, 6, 0 },
        { "kwr:ruby-overhang-limit=\"1.5pt\"", 6, 6, 1.5f },
        { "kwr:ruby-font-stretch=\"80%\"", 4.8f, 4.8f, 4.8f },
        { "kwr:ruby-font-stretch=\"80%\" kwr:ruby-edge-space-limit=\"0.5\"", 4.8f, 2.4f, 4.8f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const Formatted f = formatDocument(rubyPage(std::string("x <kwr:ruby ") + c.attributes
            + "><kwr:ruby-base>base</kwr:ruby-base><kwr:ruby-text>reading</kwr:ruby-text></kwr:ruby>"));
        ASSERT_TRUE(f.ended);
        const std::vector<RubyTextArea*> texts = areasOf<RubyTextArea>(f);
        ASSERT_EQ(texts.size(), 1u);
        const RubyLayout::RubyTextMetrics m = RubyLayout::rubyTextMetrics(texts[0]);
        EXPECT_NEAR(m.advance.getValue(), c.advance, 0.01f);
        if (c.edgeSpaceLimit < 0)
            EXPECT_TRUE(m.edgeSpaceLimit.isAuto());
        else
            EXPECT_NEAR(m.edgeSpaceLimit.getValue(), c.edgeSpaceLimit, 0.01f);
        EXPECT_NEAR(m.overhangLimit.getValue(), c.overhangLimit, 0.01f);
    }
}

TEST(FormElements, FieldsKeepTheirContentAndReportMissingOptions)
{
    const Formatted f = formatDocument(rubyPage(
        "<kwr:form-field kwr:form-field-type=\"text\" width=\"50pt\">fixed</kwr:form-field>"
        "<kwr:form-field kwr:form-field-type=\"checkbox\">auto</kwr:form-field>"
        "<kwr:form-field kwr:form-field-type=\"listbox\">list<kwr:form-field-option>one</kwr:form-field-option>"
        "<kwr:form-field-option> </kwr:form-field-option></kwr:form-field>"
        "<kwr:form-field kwr:form-field-type=\"combobox\">combo</kwr:form-field>"));
    ASSERT_TRUE(f.ended);
    const std::vector<std::string> expected = {
        "0x2A1A Empty contents: 'kwr:form-field-option'.",
        "0x2A16 Expected FO element: 'kwr:form-field-option'.",
    };
    EXPECT_EQ(f.messages, expected);
    const std::vector<FormFieldArea*> fields = areasOf<FormFieldArea>(f);
    ASSERT_EQ(fields.size(), 4u);
    // A fixed width gives the inline-extent flags; auto gives neither, and
    // the field is as wide as its content.
    EXPECT_TRUE(fields[0]->getFlag(AreaFlag::IPDIM_SPECIFIED));
    EXPECT_TRUE(fields[0]->getFlag(AreaFlag::KEEP_TOGETHER));
    EXPECT_FLOAT_EQ(fields[0]->getIPDim().getValue(), 50);
    EXPECT_FALSE(fields[1]->getFlag(AreaFlag::IPDIM_SPECIFIED));
    EXPECT_GT(fields[1]->getIPDim().getValue(), 10);
    // Each field holds its own text; the options are not page content.
    std::vector<std::string> texts;
    for (FormFieldArea* field : fields) {
        std::string t;
        for (Area* c = field->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (auto* text = kw_cast<TextArea>(c))
                t += utf8Of(text->getText());
        texts.push_back(t);
    }
    EXPECT_EQ(texts, (std::vector<std::string> { "fixed", "auto", "list", "combo" }));
}

// The width of the text areas inside the first area of the class.
template <class T>
float textWidthIn(const Formatted& f)
{
    const std::vector<T*> parts = areasOf<T>(f);
    float w = 0;
    if (parts.empty())
        return w;
    for (KwNode* n = parts[0]; n; n = n->getNextInSubtree(parts[0]))
        if (auto* text = kw_cast<TextArea>(n))
            w += text->getIPDimRange().getOptimum().getValue();
    return w;
}

// A reading wider than its base is condensed once, towards the base's
// width but not below its limit; a narrower one, or one without a limit,
// keeps its width.
TEST(RubyElements, WideReadingsAreCondensedToTheirLimit)
{
    const char* wide = "<kwr:ruby-base>ab</kwr:ruby-base><kwr:ruby-text>abcdefghij</kwr:ruby-text>";
    const char* narrow = "<kwr:ruby-base>abcdefghij</kwr:ruby-base><kwr:ruby-text>ab</kwr:ruby-text>";
    auto format = [](const char* attributes, const char* parts) {
        return formatDocument(
            rubyPage(std::string("x <kwr:ruby ") + attributes + ">" + parts + "</kwr:ruby> y"));
    };
    const Formatted plain = format("", wide);
    ASSERT_TRUE(plain.ended);
    ASSERT_GT(textWidthIn<RubyTextArea>(plain), 0);

    struct Case {
        const char* attributes;
        const char* parts;
        float ratio; // of the natural width; 0: as wide as the base
    } cases[] = {
        { "kwr:ruby-condense-limit=\"90%\"", wide, 0.9f },
        { "kwr:ruby-condense-limit=\"10%\"", wide, 0 },
        { "kwr:ruby-condense-limit=\"none\"", wide, 1 },
        { "kwr:ruby-condense-limit=\"10%\"", narrow, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + c.parts);
        const Formatted f = format(c.attributes, c.parts);
        ASSERT_TRUE(f.ended);
        const Formatted same = format("", c.parts);
        const float expected = c.ratio == 0 ? textWidthIn<RubyBaseArea>(f) : c.ratio * textWidthIn<RubyTextArea>(same);
        EXPECT_NEAR(textWidthIn<RubyTextArea>(f), expected, 0.05f);
        // Condensed at most once: the text keeps no limit afterwards.
        if (c.ratio != 1) {
            FObject* text = findFO(f.formatter->getFOTree(), "ruby-text");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getComputedProperty(FPName(KN_kwr_ruby_condense_limit)).getNameValue(), KwName(KN_none));
        }
    }
}

// A form lists the names of its fields; each option adds one line to its
// field's option list: the value and a tab when it differs from the text.
TEST(FormElements, FormsCollectFieldNamesAndFieldsTheirOptions)
{
    struct NamesCase {
        const char* fields;
        std::vector<std::string> names;
    } nameCases[] = {
        { "<kwr:form-field kwr:field-name=\"first\">a</kwr:form-field>"
          "<kwr:form-field>b</kwr:form-field>"
          "<fo:inline><kwr:form-field kwr:field-name=\" last \">c</kwr:form-field></fo:inline>",
            { "first", "last" } },
        { "<kwr:form-field>a</kwr:form-field>", {} },
        { "", {} },
    };
    for (const NamesCase& c : nameCases) {
        SCOPED_TRACE(c.fields);
        const Formatted f = formatDocument(
            rubyPage(std::string("<kwr:form><fo:block>x ") + c.fields + "</fo:block></kwr:form>"));
        ASSERT_TRUE(f.ended);
        const std::vector<FormArea*> forms = areasOf<FormArea>(f);
        ASSERT_EQ(forms.size(), 1u);
        const KwValue list = forms[0]->getTrait(FPName(KN_kwr_field_name));
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.getItemCount(); ++i)
            names.push_back(utf8Of(list.getItem(i).getStringValue()));
        EXPECT_EQ(names, c.names);
    }

    struct OptionsCase {
        const char* options;
        const char16_t* list;
        std::vector<std::string> messages;
    } optionCases[] = {
        { "<kwr:form-field-option>One</kwr:form-field-option>", u"One\n", {} },
        { "<kwr:form-field-option kwr:field-value=\"One\">One</kwr:form-field-option>", u"One\n", {} },
        { "<kwr:form-field-option kwr:field-value=\"1\"> One </kwr:form-field-option>"
          "<kwr:form-field-option>Two</kwr:form-field-option>",
            u"1\tOne\nTwo\n", {} },
        { "<kwr:form-field-option kwr:field-value=\"v\"/>", u"v\t\n", {} },
        { "<kwr:form-field-option> </kwr:form-field-option><kwr:form-field-option>A</kwr:form-field-option>",
            u"A\n", { "0x2A1A Empty contents: 'kwr:form-field-option'." } },
    };
    for (const OptionsCase& c : optionCases) {
        SCOPED_TRACE(c.options);
        const Formatted f = formatDocument(rubyPage(
            std::string("<kwr:form-field kwr:form-field-type=\"listbox\">list") + c.options + "</kwr:form-field>"));
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(f.messages, c.messages);
        const std::vector<FormFieldArea*> fields = areasOf<FormFieldArea>(f);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(utf8Of(fields[0]->getTrait(FPName(KN_kwr_field_options)).getStringValue()),
            utf8Of(UnicodeString(c.list)));
    }
}

namespace {

// Where the text areas of a ruby base or text lie along their line:
// the first one's start and the last one's end.
std::pair<float, float> rubyRunExtent(Area* block)
{
    float first = -1;
    float last = -1;
    for (Area* line = block->getFirstChildArea(); line; line = line->getNextSiblingArea())
        for (Area* c = line->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (auto* text = kw_cast<TextArea>(c)) {
                const float at = text->getStackPosition().getLength().getValue();
                if (first < 0)
                    first = at;
                last = at + text->getIPDimRange().getLength().getValue();
            }
    return { first, last };
}

} // namespace

TEST(RubyElements, JustifiedLinesWidenRubyOnlyWithRubyJustification)
{
    // The reading ("ab cd ef") is wider than its base and can stretch at
    // its spaces: with ruby justification on, the container takes a share
    // of the line's stretch, the base's two letters move to its ends and
    // the reading is spread over it again; off, the container keeps the
    // reading's width.
    const std::string doc = pageDocument(200,
        "<fo:block font-family=\"DejaVu Sans\" font-size=\"12pt\" text-align=\"justify\">aaa bbb "
        "<kwr:ruby><kwr:ruby-base>xy</kwr:ruby-base><kwr:ruby-text>ab cd ef</kwr:ruby-text></kwr:ruby>"
        "ccc ddd eee fff ggg hhh iii jjj kkk lll mmm</fo:block>");
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on ? "ruby justification on" : "off");
        const Formatted f = formatDocument(doc, 5, false,
            [on](Formatter& fm) { fm.getSettings()->setRubyJustify(on); });
        ASSERT_TRUE(f.ended);
        const std::vector<RubyContainerArea*> containers = areasOf<RubyContainerArea>(f);
        ASSERT_EQ(containers.size(), 1u);
        RubyContainerArea* c = containers[0];
        const float width = c->getIPDim().getValue();
        const std::vector<RubyBaseArea*> bases = areasOf<RubyBaseArea>(f);
        const std::vector<RubyTextArea*> texts = areasOf<RubyTextArea>(f);
        ASSERT_EQ(bases.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        const RyLengthRange reading = rubyFirstLineAmount(texts[0]);
        // The line is filled to its end either way.
        Area* line = c->getContainingLineArea();
        EXPECT_NEAR(line->getContentAmount().getLength().getValue(), line->getIPDim().getValue(), 0.01f);
        const auto base = rubyRunExtent(bases[0]);
        const auto text = rubyRunExtent(texts[0]);
        if (!on) {
            EXPECT_NEAR(width, reading.getOptimum().getValue(), 0.01f);
            EXPECT_NEAR(text.first, 0, 0.01f);
            continue;
        }
        EXPECT_GT(width, reading.getOptimum().getValue() + 0.1f);
        EXPECT_LE(width, reading.getMaximum().getValue() + 0.01f);
        EXPECT_NEAR(base.first, 0, 0.01f);
        EXPECT_NEAR(base.second, width, 0.01f);
        // Distributed over its eight characters, half a gap at each end.
        const float half = (width - reading.getOptimum().getValue()) / 16;
        EXPECT_NEAR(text.first, half, 0.01f);
        EXPECT_NEAR(text.second, width - half, 0.01f);
    }
}

TEST(RubyElements, EmphasisMarksOfTheBaseMoveOutPastTheReading)
{
    // A mark on the reading's side stands beyond the reading (the
    // reading's extent replaces the mark's offset); a mark on the other
    // side, or of text outside a ruby, keeps its own offset.
    struct Case {
        const char* rubyAttributes;
        const char* emphasisPosition;
        bool moved;
    } cases[] = {
        { "", "over", true },
        { "kwr:ruby-position=\"under\"", "under right", true },
        { "kwr:ruby-position=\"under\"", "over", false },
        { "", "under", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rubyAttributes) + " / " + c.emphasisPosition);
        const std::string emphasis = std::string("kwr:text-emphasis-style=\"circle\" kwr:text-emphasis-offset=\"1pt\" "
                                                 "kwr:text-emphasis-position=\"")
            + c.emphasisPosition + "\"";
        const Formatted f = formatDocument(rubyPage("<fo:inline " + emphasis + ">a<kwr:ruby " + c.rubyAttributes
            + "><kwr:ruby-base>x</kwr:ruby-base><kwr:ruby-text kwr:text-emphasis-style=\"none\">r</kwr:ruby-text>"
              "</kwr:ruby></fo:inline>"));
        ASSERT_TRUE(f.ended);
        const std::vector<RubyTextArea*> texts = areasOf<RubyTextArea>(f);
        ASSERT_EQ(texts.size(), 1u);
        const RubyLayout::RubyTextMetrics m = RubyLayout::rubyTextMetrics(texts[0]);
        const std::vector<EmphasisArea*> marks = areasOf<EmphasisArea>(f);
        ASSERT_EQ(marks.size(), 2u); // over "a" and over "x"
        EXPECT_EQ(marks[0]->getBaselineOffset(), marks[0]->getMarkShift());
        const EmphasisArea* mark = marks[1];
        ASSERT_NEAR(mark->getMarkOffset().getValue(), 1, 0.001f);
        float expected = mark->getMarkShift().getValue();
        if (c.moved)
            expected += m.after ? 1 - m.extentAfter.getValue() : m.extentBefore.getValue() - 1;
        EXPECT_NEAR(mark->getBaselineOffset().getValue(), expected, 0.001f);
        EXPECT_GT(m.extentBefore.getValue() + m.extentAfter.getValue(), 5.9f);
    }
}

TEST(RubyElements, JustifiedReadingWiderThanItsContainerReachesOutByItsRules)
{
    // A reading that overhangs the sign before its ruby (and, in some
    // cases, the sign after it) leaves its container narrower than itself;
    // the line's justification widens the container, but not to the
    // reading's width. The reading then stands by what it may reach over:
    // with only the start overhang it ends at the container's end; with
    // both overhangs, or with a space before the ruby that takes half of
    // what the reading is wider, it is centred on the container. Either
    // way it reaches back less than the 6pt it overhung before the line
    // was justified.
    struct Case {
        const char* name;
        const char* before;
        const char* align;
        const char* after;
        enum { EndsAtEnd, Centred } placed;
    } cases[] = {
        { "start overhang only", "&#x2648;", "center", "z ", Case::EndsAtEnd },
        { "end-aligned", "&#x2648;", "end", "z ", Case::EndsAtEnd },
        { "both overhangs", "&#x2648;", "center", "&#x2649; ", Case::Centred },
        { "space before", "a <fo:inline space-end=\"4pt\">&#x2648;</fo:inline>", "center", "z ", Case::Centred },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string doc = pageDocument(200,
            "<fo:block font-family=\"DejaVu Sans\" font-size=\"12pt\" text-align=\"justify\">aa bb cc dd "
            + std::string(c.before) + "<kwr:ruby ruby-align=\"" + c.align
            + "\"><kwr:ruby-base>x</kwr:ruby-base><kwr:ruby-text>abcdefghij</kwr:ruby-text></kwr:ruby>" + c.after
            + "ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww</fo:block>");
        const Formatted f = formatDocument(doc, 5, false,
            [](Formatter& fm) { fm.getSettings()->setRubyJustify(true); });
        ASSERT_TRUE(f.ended);
        const std::vector<RubyContainerArea*> containers = areasOf<RubyContainerArea>(f);
        const std::vector<RubyTextArea*> texts = areasOf<RubyTextArea>(f);
        ASSERT_EQ(containers.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        const RyLengthRange range = containers[0]->getIPDimRange();
        const float width = range.getLength().getValue();
        const float reading = rubyFirstLineAmount(texts[0]).getOptimum().getValue();
        // The line widened the container, and it is still narrower than
        // the reading.
        ASSERT_GT(width, range.getOptimum().getValue() + 0.1f);
        ASSERT_LT(width, reading - 0.1f);
        const auto text = rubyRunExtent(texts[0]);
        const float free = width - reading;
        EXPECT_NEAR(text.second - text.first, reading, 0.01f);
        switch (c.placed) {
        case Case::EndsAtEnd:
            EXPECT_NEAR(text.first, free, 0.01f);
            break;
        case Case::Centred:
            EXPECT_NEAR(text.first, free / 2, 0.01f);
            break;
        }
        EXPECT_GT(text.first, -6.0f + 0.01f);
    }
}
