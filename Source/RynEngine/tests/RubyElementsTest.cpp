// Ruby and form elements formatted to the end: the structure a ruby is
// repaired to, the size and place of its text, and what form fields and
// their options leave in the areas and messages.
#include "FlowBreakingSupport.h"

#include <RynEngine/LineLayout/TextArea.h>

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
        EXPECT_NEAR(lines.front()->getBPDim().getValue(), 12 + c.size, 0.01f);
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
        "0x2BF3 Not yet supported: interactive form fields (kwr:form-field); each field is drawn as its "
        "plain content, not written as an interactive field.",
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
