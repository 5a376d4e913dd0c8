// The option parser on its own: what each kind of option sets, and the
// messages of the values it refuses.
#include <OylCmd/OylCmd.h>

#include "Utf8.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

// Parses the arguments (after the program name) into a fresh context.
bool parse(OylCmdContext& context, std::vector<std::string> args)
{
    // The first entry stands for the program name. The other pointers lead into args, so they hold
    // only until this function returns.
    std::vector<const char*> argv { "OylCmd" };
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return context.parseArguments(static_cast<int>(argv.size()), argv.data());
}

// The message of the error a parse raises, empty when none.
std::string parseError(std::vector<std::string> args)
{
    OylCmdContext context;
    try {
        parse(context, std::move(args));
    } catch (const KwError& e) {
        // Every refusal in these tests must carry the same code, so the message alone tells one
        // fault from another.
        EXPECT_EQ(e.getErrorCode(), 36865);
        return utf8(e.getMessage());
    }
    // An accepted parse gives an empty string, which matches no expected message and so fails the
    // comparison in the caller.
    return std::string();
}

// The tests expect relative paths to come back joined to the working directory, so the expected
// values are built from it at run time and do not depend on where the tests are started.
std::string cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer);
}

// One table row: the arguments to parse, and a check that runs on the context they were parsed
// into.
struct Effect {
    std::vector<std::string> args;
    std::function<void(const OylCmdContext&)> check;
};

// Runs a table of accepted command lines. The checks read the values back from the interface
// object or the context, so they cover the conversion of each option's text as well as its
// recognition.
TEST(ArgumentsTest, OptionsReachTheInterfaceObject)
{
    const Effect effects[] = {
        { { "-d", "@STDIN" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getDocumentURI(), u"@STDIN"); } },
        { { "/d", "@stdin" },
            [](const OylCmdContext& c) { EXPECT_EQ(utf8(c.ifObject.getDocumentURI()), cwd() + "/@stdin"); } },
        { { "-s", "style.xsl", "-o", "@STDOUT" },
            [](const OylCmdContext& c) {
                // A relative path is made absolute, while the special name @STDOUT is passed on as
                // it stands.
                EXPECT_EQ(utf8(c.ifObject.getStylesheetURI()), cwd() + "/style.xsl");
                EXPECT_EQ(c.ifObject.getOutputFilePath(), u"@STDOUT");
            } },
        { { "-s", "http://example.org/a.xsl", "-o", "-x" },
            [](const OylCmdContext& c) {
                // A value that is already a URL is not joined to the working directory.
                EXPECT_EQ(c.ifObject.getStylesheetURI(), u"http://example.org/a.xsl");
                // A value is taken whatever it begins with.
                EXPECT_EQ(utf8(c.ifObject.getOutputFilePath()), cwd() + "/-x");
            } },
        { { "-d", "/abs/doc.fo" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getDocumentURI(), u"/abs/doc.fo"); } },
        { { "-start", "0", "-end", "0" },
            [](const OylCmdContext& c) {
                // A start page of 0 becomes 1, while an end page of 0 is kept. That is why "-start
                // 3 -end 0" in the next row is accepted although 3 is greater than 0.
                EXPECT_EQ(c.startPage, 1);
                EXPECT_EQ(c.endPage, 0);
                EXPECT_EQ(c.ifObject.getStartPage(), 1);
            } },
        { { "-start", "3", "-end", "0" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getStartVolume(), 3); } },
        { { "-start", "" }, [](const OylCmdContext& c) { EXPECT_EQ(c.startPage, 1); } },
        { { "-f", "xslfo", "-x", "4", "-loop", "0" },
            [](const OylCmdContext& c) {
                EXPECT_EQ(c.ifObject.getFormatterType(), RYN_FMT_XSLFO);
                EXPECT_EQ(c.ifObject.getExitLevel(), RYN_ELVL_FATAL);
                // A loop count of 0 is raised to 1, so the command still runs once.
                EXPECT_EQ(c.loopCount, 1);
            } },
        { { "-pdfver", "pdf1.7" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfVersion(), RYN_PDF17); } },
        { { "-pdfver", "PDF/X-3:2003" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfVersion(), 106); } },
        { { "-pdfver", "pdf/a-1b:2005" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfVersion(), 400); } },
        { { "-encrypt", "128RC4" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfEncryptLevel(), 1); } },
        { { "-encrypt", "256" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfEncryptLevel(), 3); } },
        { { "-picm", "0" },
            [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfMonochromeImageCompression(), 4); } },
        { { "-picm", "4", "-picc", "9", "-pidg", "2" },
            [](const OylCmdContext& c) {
                // The option's numbers are not the interface's own: -picm 4 is stored as 3, and
                // -picm 0 in the row above as 4.
                EXPECT_EQ(c.ifObject.getPdfMonochromeImageCompression(), 3);
                // The 9 given to -picc comes back as 0 and raises no error.
                EXPECT_EQ(c.ifObject.getPdfImageCompression(), 0);
                EXPECT_EQ(c.ifObject.getPdfGrayscaleImageDownSampling(), 2);
            } },
        { { "-pesub", "0.5" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfEmbedSubsetFontPercentage(), 50); } },
        { { "-pesub", "50%" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfEmbedSubsetFontPercentage(), 50); } },
        { { "-pdfscale", "0.5" },
            [](const OylCmdContext& c) {
                // One scale sets both width and height, and the factor is turned into a
                // percentage: 0.5 becomes "50%".
                EXPECT_EQ(c.ifObject.getPdfOutputWidth(), u"50%");
                EXPECT_EQ(c.ifObject.getPdfOutputHeight(), u"50%");
            } },
        { { "-pdfwidth", "10cm" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPdfOutputWidth(), u"10cm"); } },
        { { "-pjq", "55", "-prr", "10" },
            [](const OylCmdContext& c) {
                EXPECT_EQ(c.ifObject.getPdfJPEGQuality(), 55);
                // -pjq sets this quality together with the one above, so a single 55 must show up
                // in both.
                EXPECT_EQ(c.ifObject.getPdfGrayscaleJPEGQuality(), 55);
                // The 10 given to -prr comes back as 70 instead of being refused.
                EXPECT_EQ(c.ifObject.getPdfRasterizeResolution(), 70);
            } },
        { { "-gdismooth" },
            [](const OylCmdContext& c) {
                // Without a value the option turns on all three kinds of smoothing.
                EXPECT_TRUE(c.ifObject.getGdiTextAntialias());
                EXPECT_TRUE(c.ifObject.getGdiLineartSmoothing());
                EXPECT_TRUE(c.ifObject.getGdiImageSmoothing());
            } },
        { { "-gdismooth", "2" },
            [](const OylCmdContext& c) {
                // With the value 2 line art is smoothed and text is not, so a value selects among
                // the kinds.
                EXPECT_FALSE(c.ifObject.getGdiTextAntialias());
                EXPECT_TRUE(c.ifObject.getGdiLineartSmoothing());
            } },
        { { "-tpdf", "-notpdf", "-npt", "-pef", "-pcs" },
            [](const OylCmdContext& c) {
                // -notpdf stands after -tpdf and wins: of two opposing options the later one
                // counts.
                EXPECT_FALSE(c.ifObject.getTaggedPdf());
                EXPECT_TRUE(c.ifObject.getPdfNoPrinting());
                // -pef and -pcs switch their settings off, unlike -npt, which switches one on.
                EXPECT_FALSE(c.ifObject.getPdfErrorOnEmbedFault());
                EXPECT_FALSE(c.ifObject.getPdfCompressContentStream());
            } },
        { { "-noplr", "-multivol", "-2pass", "-collate" },
            [](const OylCmdContext& c) {
                EXPECT_TRUE(c.ifObject.getPdfUseLaunchForRelativeURI());
                EXPECT_TRUE(c.ifObject.getMultiVolume());
                EXPECT_TRUE(c.ifObject.getTwoPassFormatting());
                EXPECT_TRUE(c.ifObject.getPrnCollate());
            } },
        { { "-p", "@SVGZ" },
            [](const OylCmdContext& c) {
                // @SVGZ is split in two: the printer name loses its Z, and the compression flag
                // carries that part.
                EXPECT_EQ(c.ifObject.getPrinterName(), u"@SVG");
                EXPECT_TRUE(c.ifObject.getSvgGzipCompression());
            } },
        { { "-ptitle", "Main", "-base", "http://example.org/" },
            [](const OylCmdContext& c) {
                EXPECT_EQ(c.ifObject.getStylesheetTitle(), u"Main");
                EXPECT_EQ(c.ifObject.getBaseURI(), u"http://example.org/");
            } },
        { { "-wmarktext", "A\\nB\\\\C\\" }, [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getWatermarkText(), u"A\nB\\C"); } },
        { { "-userpwd", std::string(32, 'p'), "-copies", "3" },
            [](const OylCmdContext& c) { EXPECT_EQ(c.ifObject.getPrnCopies(), 3); } },
        { { "-param", "a=", "-fontalias", " Arial = Helvetica " }, [](const OylCmdContext&) {} },
        { { "-svgdmx", "-o", "out.svg" },
            [](const OylCmdContext& c) { EXPECT_EQ(utf8(c.ifObject.getOutputFilePath()), cwd() + "/out.svg"); } },
        { { "-intype", "-outtype", "-silent", "-pgbar", "-T" },
            [](const OylCmdContext& c) {
                // -intype and -outtype stand without a value here, and -silent right after them
                // must still be read as an option of its own.
                EXPECT_EQ(c.messageMode, 0);
                // Silent mode does not clear the progress or timing flags; they are kept side by
                // side.
                EXPECT_TRUE(c.progressBar);
                EXPECT_TRUE(c.timing);
            } },
    };
    for (const Effect& e : effects) {
        // The rows have no names, so the joined arguments are put in the trace to show which row
        // failed.
        std::string joined;
        for (const std::string& a : e.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        // A new context for each row keeps the settings of one row from reaching the check of the
        // next.
        OylCmdContext context;
        EXPECT_TRUE(parse(context, e.args));
        e.check(context);
    }
}

// Compares whole messages, so wording, order and the " : " separators all count. The part after
// "Parameter error" is mostly the option, but for some faults it is the refused value, such as
// "=b", and the page range message names no option. The first row also shows that case matters: -D
// is unknown although -d is an option.
TEST(ArgumentsTest, RefusedValuesNameTheOptionAndTheFault)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        { { "-D", "x" }, "Parameter error : -D : Unknown parameter" },
        { { "-intype", "xml" }, "Parameter error : xml : Unknown parameter" },
        { { "-x", "0" }, "Parameter error : -x : Invalid number, must be 1..4" },
        { { "-ppa", "abc" }, "Parameter error : -ppa : Missing parameter value" },
        { { "-pdfver", "PDF/X-4" }, "Parameter error : -pdfver : Invalid PDF Version" },
        { { "-pdfver", "PDF/A-2b" }, "Parameter error : -pdfver : Invalid PDF Version" },
        { { "-encrypt", "64" }, "Parameter error : -encrypt : Invalid PDF EncryptLevel, must be 40 or 128" },
        { { "-pesub", "50" }, "Parameter error : -pesub : Invalid parameter value" },
        { { "-pesub" }, "Parameter error : -pesub : Invalid parameter value" },
        { { "-pdfscale", "0" }, "Parameter error : -pdfscale : Invalid parameter value" },
        { { "-param", "=b" }, "Parameter error : =b : Invalid param setting, must be name=value" },
        { { "-fontalias", "Arial=" }, "Parameter error : Arial= : Invalid fontalias setting, must be name=alias" },
        { { "-gdismooth", "8" }, "Parameter error : -gdismooth : Missing parameter value" },
        { { "-gdismooth", "1.fo" }, "Parameter error : -gdismooth : Missing parameter value" },
        { { "-ownerpwd", std::string(33, 'p') }, "Parameter error : -ownerpwd : Password over 32 bytes" },
        { { "-f", "pdf" }, "Parameter error : -f : Invalid formatter type" },
        { { "-copies", "two" }, "Parameter error : -copies : Invalid copies" },
        { { "-svgver", "2.0" }, "Parameter error : -svgver : Invalid SVG Version, must be 1.1, Basic or Tiny" },
        { { "-svgip", "4" }, "Parameter error : -svgip : Invalid SVG Image Option, must be 0, 1, 2, or 3" },
        { { "-cgmmsf" }, "Parameter error : -cgmmsf : Missing parameter value" },
        { { "-start", "3", "-end", "2" }, "Parameter error : Must be Start page number <= End page number" },
    };
    for (const auto& c : cases) {
        // The expected message serves as the name of the row in a failure report.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(parseError(c.args), c.message);
    }
}

// An option file takes effect at its place among the arguments, so whichever of the file and
// -pdfver comes later decides the version. The same file, which asks for 1.4, is therefore tried
// on both sides of "-pdfver 1.5".
TEST(ArgumentsTest, OptionFilesAreLoadedWhereTheyStand)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/oyl-args-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string opts = std::string(folder) + "/opts.xml";
    {
        // The stream lives in a block of its own, so the file is flushed and closed before a parse
        // reads it.
        std::ofstream out(opts);
        out << "<formatter-config><pdf pdf-version=\"1.4\"/></formatter-config>";
    }
    {
        OylCmdContext context;
        ASSERT_TRUE(parse(context, { "-d", "doc.fo", "-pdfver", "1.5", "-i", opts }));
        // The file comes last, so its 1.4 replaces the 1.5 from the command line.
        EXPECT_EQ(context.ifObject.getPdfVersion(), RYN_PDF14);
    }
    {
        OylCmdContext context;
        ASSERT_TRUE(parse(context, { "-d", "doc.fo", "-i", opts, "-pdfver", "1.5" }));
        // Here the option comes last and replaces the file's 1.4.
        EXPECT_EQ(context.ifObject.getPdfVersion(), RYN_PDF15);
    }
    {
        // A file that cannot be read stops the run at its first step.
        OylCmdContext context;
        // The parse itself must succeed even though none.xml does not exist; the error is expected
        // only from execute.
        ASSERT_TRUE(parse(context, { "-d", "doc.fo", "-i", std::string(folder) + "/none.xml", "-ix" }));
        // -ix counts as a second option file beside the one given with -i. The index starts at 0,
        // so the next check looks at the file that -ix added.
        EXPECT_EQ(context.ifObject.getOptionFileCount(), 2);
        EXPECT_TRUE(context.ifObject.getOptionFileURI(1).endsWith(u"/Corvane/Loomset/6.0/OylSettings.xml"));
        try {
            context.ifObject.execute(false);
            // Reached only when execute returns without throwing, which would otherwise let the
            // test pass unnoticed.
            ADD_FAILURE() << "the run went on";
        } catch (const KwError& e) {
            EXPECT_TRUE(e.isFatal());
            // The message must name the file, so that a user with several option files can tell
            // which one failed. The full text is printed when it does not.
            EXPECT_NE(utf8(e.getMessage()).find("none.xml"), std::string::npos) << utf8(e.getMessage());
        }
    }
    // The directory still holds opts.xml, so it has to be removed with its contents.
    std::filesystem::remove_all(folder);
}

// Checks both sides of the change of format: 59999 is the last value shown in seconds with
// milliseconds, and 60000 the first in minutes. 125500 is 125 whole seconds, so 2 minutes and 5
// seconds, with the half second dropped.
TEST(ArgumentsTest, ElapsedTimeText)
{
    EXPECT_EQ(elapsedText(0), "0.000 seconds");
    EXPECT_EQ(elapsedText(59999), "59.999 seconds");
    EXPECT_EQ(elapsedText(60000), "1 min 0 sec");
    EXPECT_EQ(elapsedText(125500), "2 min 5 sec");
}

} // namespace
} // namespace RynCommand
