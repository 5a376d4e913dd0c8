// Form fields of placed pages: the field kinds, which widgets the option
// keeps, the form dictionary handed to the writer with exactly the fields
// of the page, and that a page brings nothing of another page's fields.

#include "Annotations.h"
#include "AnnotationFixtures.h"
#include "PagePlacer.h"
#include "PdfAssembler.h"
#include "PdfOracle.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace RynPageImportNS {
namespace {

// Gives the object numbers in the /Fields array, in their order; a text without that array gives
// an empty list, the same as an empty array.
std::vector<int> fieldsOf(const std::string& formText)
{
    std::vector<int> refs;
    // The match ends at the first "]", which is enough because the array holds plain references
    // and no inner arrays.
    static const std::regex fields(R"(/Fields\s*\[([^\]]*)\])");
    std::smatch m;
    if (!std::regex_search(formText, m, fields))
        return refs;
    // The regex iterators below point into this string, so it needs a name and must outlive the
    // loop; a temporary would leave them dangling.
    const std::string inside = m[1].str();
    static const std::regex ref(R"((\d+) (\d+) R)");
    // Only the object number is kept and the generation is dropped: "[ 104 0 R 107 0 R]" gives 104
    // and 107.
    for (auto it = std::sregex_iterator(inside.begin(), inside.end(), ref); it != std::sregex_iterator(); ++it)
        refs.push_back(std::stoi((*it)[1]));
    return refs;
}

TEST(FormFieldTest, KindsAndSelection)
{
    // The flags are the field flags of the PDF standard: 65536 marks a push button, 32768 a radio
    // button and 131072 a combo box. With neither button flag a /Btn is a check box, and a type
    // that is not known gives 8.
    EXPECT_EQ(classifyFieldKind(65536, "/Btn"), 0);
    EXPECT_EQ(classifyFieldKind(32768, "/Btn"), 1);
    EXPECT_EQ(classifyFieldKind(0, "/Btn"), 2);
    EXPECT_EQ(classifyFieldKind(0, "/Ch"), 3);
    EXPECT_EQ(classifyFieldKind(131072, "/Ch"), 4);
    EXPECT_EQ(classifyFieldKind(4096, "/Tx"), 5);
    EXPECT_EQ(classifyFieldKind(0, "/Sig"), 6);
    EXPECT_EQ(classifyFieldKind(0, "/Xx"), 8);
    struct Case {
        int option;
        int32_t flags;
        const char* type;
        bool kept;
    };
    // The option's bits are not simply 1 shifted by the kind: text fields, kind 5, are kept by
    // 0x20, yet radio buttons, kind 1, by 0x1. The list box bit 0x8 does not take in combo boxes,
    // and -1 keeps even an unknown type.
    for (const Case& c : std::vector<Case>{{0x20, 0, "/Tx", true},
                                           {0x20, 0, "/Btn", false},
                                           {-1, 0, "/Xx", true},
                                           {0, 0, "/Tx", false},
                                           {0x1, 32768, "/Btn", true},
                                           {0x10, 131072, "/Ch", true},
                                           {0x8, 131072, "/Ch", false}}) {
        // Starts at 0 for each case, so that a bit set for an earlier one cannot count as kept.
        int32_t bits = 0;
        selectField(c.flags, c.type, c.option, bits);
        EXPECT_EQ(bits != 0, c.kept) << c.option << " " << c.type;
    }
}

TEST(FormFieldTest, FormTextListsExactlyThePageFieldsAndNothingOfTheOtherPage)
{
    for (const bool inlineForm : {false, true}) {
        const std::string bytes = formDocument(inlineForm).classic();
        struct Case {
            int option;
            std::set<int> fields; // source numbers of the fields kept
        };
        // Field 5 is the text field and field 7 the radio group; 0x4 matches neither of them,
        // which gives the empty set.
        for (const Case& c : std::vector<Case>{{-1, {5, 7}}, {0x20, {5}}, {0x1, {7}}, {0x4, {}}}) {
            const std::string label = std::string(inlineForm ? "inline" : "object") + " option " + std::to_string(c.option);
            // Each option gets a fresh import, because the option is set before the page is chosen
            // and the objects are collected for that page.
            Opened o(bytes);
            ASSERT_EQ(o.import.init(), 0);
            o.import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(c.option));
            ASSERT_EQ(o.import.setPageNo(1), 0);
            // Copied objects get new numbers from 100 on, so further down the fields are
            // recognised by their names and not by their source numbers.
            o.import.setStartObjNo(100);
            std::string all;
            for (const auto& [key, text] : o.import.objectMap)
                all += text + "\n";
            // Nothing of page 2: not its widget, its check box or the
            // widget's appearance.
            EXPECT_EQ(all.find("second page widget"), std::string::npos) << label;
            EXPECT_EQ(all.find("(tick)"), std::string::npos) << label;
            EXPECT_EQ(all.find("page two"), std::string::npos) << label;
            const std::string* form = nullptr;
            ASSERT_EQ(o.import.getAcroFormFields(&form, 0), 0) << label;
            ASSERT_NE(form, nullptr) << label;
            if (c.fields.empty()) {
                // With an option set but no field kept, the pointer is set to an empty text; this
                // differs from option 0 at the end of this test, which leaves the pointer alone.
                EXPECT_EQ(*form, "") << label;
                continue;
            }
            std::set<int> kept;
            for (const int n : fieldsOf(*form)) {
                // Each number in /Fields must belong to a copied object, or the written form would
                // refer to nothing. The check also has to come before at(), which throws on a
                // missing key.
                ASSERT_TRUE(o.import.objectMap.count({n, 0})) << label << ": " << *form;
                const std::string& field = o.import.objectMap.at({n, 0});
                // A field with neither name becomes 0, which is in no expected set and so fails
                // the comparison.
                kept.insert(field.find("(name)") != std::string::npos ? 5 : field.find("(choice)") != std::string::npos ? 7 : 0);
            }
            EXPECT_EQ(kept, c.fields) << label << ": " << *form;
            // The default resources come along, renumbered.
            EXPECT_NE(form->find("/Helv "), std::string::npos) << label << ": " << *form;
            EXPECT_EQ(form->find("31 0 R"), std::string::npos) << label << ": " << *form;
            if (c.fields.count(7)) {
                // The radio group keeps the widget of this page only.
                for (const auto& [key, text] : o.import.objectMap)
                    if (text.find("(choice)") != std::string::npos) {
                        // This counts the letter R and not whole references, so the group's text
                        // must have no other capital R in a key or value. A widget of the other
                        // page left in the group would make it 2.
                        EXPECT_EQ(std::count(text.begin(), text.end(), 'R'), 1) << text;
                    }
            }
        }
    }
    // The option 0: nothing, and the caller's pointer as it was.
    Opened o(formDocument(false).classic());
    // setAcroFormsEnable is not called on this import, so it is the default that stands for option
    // 0.
    ASSERT_EQ(o.import.init(), 0);
    ASSERT_EQ(o.import.setPageNo(1), 0);
    o.import.setStartObjNo(100);
    const std::string sentinel;
    const std::string* form = &sentinel;
    EXPECT_EQ(o.import.getAcroFormFields(&form, 0), 0);
    // The addresses are compared, not the texts: a pointer set to another empty string would fail
    // here.
    EXPECT_EQ(form, &sentinel);
}

TEST(FormFieldTest, UnreadableFormObjectGives8001)
{
    PdfAssembler pdf = formDocument(false);
    pdf.objects.erase(30);
    // The catalog still refers to object 30, which was erased above.
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 30 0 R >>";
    Opened o(pdf.classic());
    ASSERT_EQ(o.import.init(), 0);
    o.import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
    ASSERT_EQ(o.import.setPageNo(1), 0);
    o.import.setStartObjNo(100);
    const std::string* form = nullptr;
    // Choosing the page and numbering the objects succeed; the lost form is first reported here,
    // and the caller's pointer stays null.
    EXPECT_EQ(o.import.getAcroFormFields(&form, 0), 8001);
    EXPECT_EQ(form, nullptr);
}

// Places both pages with all annotations and fields, has qpdf check the result, and compares its
// rendering with that of the source.
TEST(FormFieldTest, PlacedFieldsCheckCleanAndShowTheirAppearances)
{
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const ScratchDir dir;
    const std::string source = dir / "source.pdf";
    writeText(source, formDocument(false).classic());
    std::ifstream in(source, std::ios::binary);
    CRynPageImport import(in, "");
    ASSERT_EQ(import.init(), 0);
    import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
    import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
    const PlacedFile placed = placePages(import, {{1, kIdentity}, {2, kIdentity}});
    ASSERT_TRUE(placed.failure.empty()) << placed.failure;
    const std::string out = dir / "placed.pdf";
    writeText(out, placed.pdf);
    const ToolRun check = runTool("qpdf", "--check " + shellQuoted(out));
    // Warnings count as failures here, since qpdf then exits with 3.
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // With -singlefile the output is named just a.ppm or b.ppm, without a page number, so each
    // round replaces the images of the one before.
    for (const char* page : {"1", "2"}) {
        runTool("pdftoppm", std::string("-r 36 -f ") + page + " -l " + page + " -singlefile " + shellQuoted(source)
                                + " " + shellQuoted(dir / "a"));
        runTool("pdftoppm", std::string("-r 36 -f ") + page + " -l " + page + " -singlefile " + shellQuoted(out) + " "
                                + shellQuoted(dir / "b"));
        const std::string a = readAllBytes(dir / "a.ppm");
        // Two images that are both missing would compare as equal, so one must be shown to have
        // content.
        EXPECT_FALSE(a.empty());
        // Comparing inside EXPECT_TRUE keeps the raw image bytes out of the failure message.
        EXPECT_TRUE(a == readAllBytes(dir / "b.ppm")) << "page " << page;
    }
}

} // namespace
} // namespace RynPageImportNS
