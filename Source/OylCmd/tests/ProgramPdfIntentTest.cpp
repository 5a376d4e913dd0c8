// The printing condition a PDF/A or PDF/X file names: the document's own
// default colour profile, the settings' default output intent, the one
// intent of a level that is PDF/A and PDF/X at once, and an RGB intent
// under PDF/X-3; files checked by the conformance script and, where
// Debian's fop is installed, against its file of the same level.
#include "PdfConformanceRun.h"
#include "ProgramRunner.h"

#include <FopConfig.h>
#include <QpdfCheck.h>
#include <ToolRun.h>
#include <WordSets.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const char* const kIntentCmykPrinter = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char* const kIntentSrgb = "/usr/share/color/icc/sRGB.icc";

class ProgramPdfIntentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdfimages") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
            GTEST_SKIP() << "python3-pikepdf is not installed";
        if (!std::filesystem::exists(kIntentCmykPrinter) || !std::filesystem::exists(kIntentSrgb))
            GTEST_SKIP() << "libgs-common and icc-profiles-free are needed (tools/install-deps)";
    }
    // The data sheet with a title (PDF/X asks for one) and the given
    // declarations, written into a copy of its folder in the test's own
    // folder (it names its images relative to itself), so that nothing is
    // written into the source tree.
    std::string dataSheet(const std::string& name, const std::string& declarations, bool logo = true)
    {
        std::string fo = readFile(OYL_CMD_TEST_DATA "/datasheet/datasheet.fo");
        const size_t root = fo.find("font-size=\"10pt\">");
        EXPECT_NE(root, std::string::npos);
        fo.insert(root + 17, "\n  <kwr:document-info kwr:info-name=\"title\" kwr:info-value=\"PX-400 data sheet\"/>");
        fo.insert(fo.find(" font-family="), " xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\"");
        fo.insert(fo.find("<fo:page-sequence"), declarations);
        if (!logo) {
            const std::string graphic = "<fo:external-graphic src=\"logo.png\"/>";
            fo.replace(fo.find(graphic), graphic.size(), "PX-400");
        }
        const std::filesystem::path folder = dir.path() / "datasheet";
        if (!std::filesystem::exists(folder))
            std::filesystem::copy(std::string(OYL_CMD_TEST_DATA) + "/datasheet", folder);
        const std::string path = (folder / (name + ".fo")).string();
        std::ofstream(path) << fo;
        return path;
    }

    // An option file of the PDF section's attributes.
    std::string options(const std::string& name, const std::string& attributes)
    {
        const std::string path = dir / (name + ".xml");
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<formatter-config><pdf " << attributes
                            << "/></formatter-config>\n";
        return path;
    }

    ScratchDir dir;
};

// The document's default colour profile: an fo:color-profile without a name.
std::string intentDeclaredProfile(const std::string& path)
{
    return "<fo:declarations><fo:color-profile src=\"url('file://" + path + "')\"/></fo:declarations>\n";
}

// The output intents of a file, in order: "/S N" per intent ("/S -" for
// no profile), followed by whether the profile's bytes are those of the
// file when one is named, and "same" when every profile is one object.
std::string intentSummary(const std::string& pdf, const std::string& profile)
{
    const std::string script = "import pikepdf, sys\n"
                               "pdf = pikepdf.open(sys.argv[1])\n"
                               "want = open(sys.argv[2], 'rb').read() if sys.argv[2] else b''\n"
                               "out, ids = [], set()\n"
                               "for oi in pdf.Root.get('/OutputIntents', []):\n"
                               "    p = oi.get('/DestOutputProfile')\n"
                               "    if p is None:\n"
                               "        out.append(str(oi.get('/S')) + ' -')\n"
                               "        continue\n"
                               "    ids.add(p.objgen)\n"
                               "    same = ' ' + str(p.read_bytes() == want) if want else ''\n"
                               "    out.append('%s %s%s' % (oi.get('/S'), p.get('/N'), same))\n"
                               "print(' '.join(out) + (' same' if len(ids) == 1 else ''))\n";
    const ToolRun r = runTool("/usr/bin/python3", "-c \"" + script + "\" '" + pdf + "' '" + profile + "'");
    return r.output.substr(0, r.output.find('\n'));
}

} // namespace

// PDF/A embeds the document's own default colour profile as its intent (a
// CMYK printer profile here: the RGB colours and photographs become CMYK),
// before the settings' default output intent.
TEST_F(ProgramPdfIntentTest, TheDocumentsProfileIsThePdfaIntent)
{
    const std::string input = dataSheet("declared-cmyk", intentDeclaredProfile(kIntentCmykPrinter));
    const struct {
        const char* what;
        std::string attributes;
    } cases[] = {
        { "alone", "" },
        { "before the settings' sRGB", std::string("default-output-intent=\"file://") + kIntentSrgb + "\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir / "declared.pdf";
        std::vector<std::string> args { "-d", input, "-o", out, "-pdfver", "PDF/A-1b:2005" };
        if (!c.attributes.empty())
            args.insert(args.end(), { "-i", options("declared", c.attributes) });
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), "declared-pdfa").exitCode, 0);
        EXPECT_EQ(conformanceFaults("a", out), "");
        EXPECT_EQ(intentSummary(out, kIntentCmykPrinter), "/GTS_PDFA1 4 True same");
        const std::string images = runTool("pdfimages", "-list '" + out + "'").output;
        EXPECT_EQ(images.find(" rgb "), std::string::npos) << images;
    }
}

// A level that is PDF/A and PDF/X at once writes one intent for both (two
// dictionaries, /GTS_PDFX first, one profile object): a printer profile,
// the document's when the PDF/X level can take it, else the settings'.
// Without one the run stops with a message naming what is needed, and
// leaves no file.
TEST_F(ProgramPdfIntentTest, ACombinedLevelTakesOnePrinterIntentForBoth)
{
    const std::string level = "pdf-version=\"PDF/X-1a:2003+PDF/A-1b:2005\"";
    const std::string settingsCmyk = level + " default-output-intent=\"file://" + kIntentCmykPrinter
        + "#OutputConditionIdentifier=CGATS%20TR%20001\"";
    const struct {
        const char* what;
        const char* declared; // the document's default profile, if any
        std::string attributes;
        const char* refusal; // the message's part when the run stops
    } cases[] = {
        { "the document's printer profile", kIntentCmykPrinter, level, nullptr },
        { "the settings' printer profile", nullptr, settingsCmyk, nullptr },
        { "the document's sRGB gives way to the settings' printer profile", kIntentSrgb, settingsCmyk, nullptr },
        { "no profile at all", nullptr, level,
            "A level that is PDF/A and PDF/X at once needs one output intent for both: a printer ICC profile of "
            "gray or CMYK, named by the default output intent or declared as the document's default "
            "fo:color-profile." },
        { "only the document's sRGB", kIntentSrgb, level,
            "fo:color-profile (file:///usr/share/color/icc/sRGB.icc is not one)." },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input
            = dataSheet("combined-" + std::to_string(++n), c.declared ? intentDeclaredProfile(c.declared) : "");
        const std::string out = dir / "combined.pdf";
        std::filesystem::remove(out);
        const ProgramResult p = runProgram({ "-d", input, "-o", out, "-i", options("combined", c.attributes) });
        if (c.refusal) {
            EXPECT_EQ(p.exitCode, 1);
            EXPECT_NE(p.err.find(c.refusal), std::string::npos) << p.err;
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), "combined").exitCode, 0);
        EXPECT_EQ(intentSummary(out, kIntentCmykPrinter), "/GTS_PDFX 4 True /GTS_PDFA1 4 True same");
        EXPECT_EQ(conformanceFaults("a", out), "");
        EXPECT_EQ(conformanceFaults("x", out), "");
        const std::string images = runTool("pdfimages", "-list '" + out + "'").output;
        EXPECT_EQ(images.find(" rgb "), std::string::npos) << images;
        EXPECT_EQ(images.find(" icc "), std::string::npos) << images;
    }
}

// PDF/X-3 under an RGB printing condition keeps RGB colours and images.
// The profile is an RGB printer profile (sRGB's data marked as an output
// profile, as a digital press's would be: PDF/X-3 asks for an output
// profile). FOP's PDF/X-3 of the sheet with the same intent passes the
// same checks, with as many pages and the same words.
TEST_F(ProgramPdfIntentTest, PdfX3UnderAnRgbIntentKeepsRgb)
{
    std::string bytes = readFile(kIntentSrgb);
    ASSERT_GT(bytes.size(), 100u);
    bytes.replace(12, 4, "prtr");
    bytes.replace(84, 16, std::string(16, '\0')); // no profile ID
    const std::string press = dir / "rgb-press.icc";
    std::ofstream(press, std::ios::binary) << bytes;
    const std::string input = dataSheet("x3-rgb", "", false);
    const std::string ours = dir / "x3-rgb.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", ours, "-pdfver", "PDF/X-3:2003", "-i",
        options("x3", "default-output-intent=\"file://" + press + "\"") });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(ours), "x3-rgb").exitCode, 0);
    EXPECT_EQ(conformanceFaults("x3", ours), "");
    EXPECT_EQ(intentSummary(ours, press), "/GTS_PDFX 3 True same");
    const std::string images = runTool("pdfimages", "-list '" + ours + "'").output;
    EXPECT_NE(images.find(" rgb "), std::string::npos) << images;
    EXPECT_EQ(images.find(" cmyk "), std::string::npos) << images;
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed";
    // FOP takes the title from XMP in the declarations.
    const std::string fopInput = dataSheet("x3-rgb-fop",
        "<fo:declarations><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>PX-400 data sheet</dc:title></rdf:Description>"
        "</rdf:RDF></x:xmpmeta></fo:declarations>\n",
        false);
    writeFopConfig(dir / "fop.xconf", std::string(OYL_LAYOUT_DIR) + "/../fonts");
    std::string config = readFile(dir / "fop.xconf");
    config.insert(config.find("<fonts>"), "<output-profile>" + press + "</output-profile>");
    std::ofstream(dir / "fop.xconf") << config;
    const std::string theirs = dir / "fop-x3.pdf";
    const ToolRun fop = runTool("fop", "-c '" + std::string(dir / "fop.xconf") + "' -pdfprofile 'PDF/X-3:2003' -fo '"
            + fopInput + "' -pdf '" + theirs + "'");
    ASSERT_TRUE(std::filesystem::exists(theirs)) << fop.output;
    EXPECT_EQ(conformanceFaults("x3", theirs), "");
    EXPECT_EQ(intentSummary(theirs, ""), "/GTS_PDFX 3 same");
    EXPECT_EQ(pdfFilePageCount(ours), pdfFilePageCount(theirs));
    EXPECT_EQ(missingWords(conformanceWords(ours), conformanceWords(theirs)), "");
    EXPECT_EQ(missingWords(conformanceWords(theirs), conformanceWords(ours)), "");
}

} // namespace RynCommand
