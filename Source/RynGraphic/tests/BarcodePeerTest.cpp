// The generators judged from outside: module patterns against zint's
// (`zint --dump`) and the standards' figures of zint's own test tables,
// and symbols read back by zbarimg from our PNG and from our SVG rendered
// by rsvg-convert, every PNG accepted by pngcheck.

#include "Barcode.h"
#include "BarcodeTestSupport.h"
#include "ScratchDir.h"
#include "SharedData.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>

using namespace RynGraphicBarcode;
using namespace BarcodeTest;

namespace {

using Maker = std::function<std::unique_ptr<Barcode>()>;

// The arguments are taken and captured by value, so the closure owns copies and can still build
// the symbol long after the table row that named them. The cases therefore pass std::string rather
// than literals. Nothing is constructed until the closure is called, so a constructor that throws
// does so inside the loop, under that case's trace, and not while the table is set up.
template <typename T, typename... A>
Maker maker(A... args)
{
    return [=] { return std::unique_ptr<Barcode>(new T(args...)); };
}

// Our symbol as zint dumps it: modules as hexadecimal digits, the last one
// padded with 0 bits; for narrow and wide elements the runs as elements.
std::string bitsOfDump(const std::string& dump)
{
    // Stripping zeros loses nothing as long as a symbol ends in a bar, that is in a 1. The 95
    // modules of an EAN-13 take 24 hexadecimal digits, 96 bits, and the one bit too many goes
    // here.
    std::string bits = hexBits(dump);
    while (!bits.empty() && bits.back() == '0')
        bits.pop_back();
    return bits;
}

// Applied to both sides of a comparison, so that light modules after the last bar, whether padding
// or quiet zone, cannot make equal symbols differ. Leading zeros stay and do count.
std::string trimmed(std::string modules)
{
    while (!modules.empty() && modules.back() == '0')
        modules.pop_back();
    return modules;
}

// What zint's modules and ours have in common: the modules themselves for
// module symbologies, the narrow and wide elements for the others.
std::string comparable(const Barcode& code)
{
    // The pointer cast gives null for the other family and so serves as the test. The reference
    // cast below throws std::bad_cast for a class that belongs to neither.
    if (const auto* one = dynamic_cast<const LinearBarcode1*>(&code))
        return trimmed(moduleString(*one));
    return elementString(dynamic_cast<const LinearBarcode2&>(code));
}

// The symbol is asked only for its family here. The pattern comes from `modules`, brought into the
// same form that comparable() gives for that family, so the two results may be compared directly.
std::string comparableOfModules(const Barcode& code, const std::string& modules)
{
    if (dynamic_cast<const LinearBarcode1*>(&code))
        return trimmed(modules);
    // Trimming has to come before the division into runs: zeros left at the end would count as one
    // more light element, which our own list does not have.
    return elementsOfModules(trimmed(modules));
}

// Decoding stops at the first character outside the alphabet, so '=' padding ends it and leftover
// bits are dropped. "QUI" goes like this: Q (16) and U (20) give 12 bits, of which the upper 8 are
// 65, 'A'; I (8) brings the 4 left over to 10, which yields 66, 'B', and 2 bits remain unused.
std::string base64Decoded(const std::string& text)
{
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int value = 0;
    int bits = 0;
    for (const char c : text) {
        const size_t at = kAlphabet.find(c);
        if (at == std::string::npos)
            break;
        value = value << 6 | int(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((value >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace

TEST(BarcodePeerTest, ModulesEqualZints)
{
    // A missing tool skips the test instead of failing it, so the suite still runs on machines
    // without zint.
    if (!haveTool("zint"))
        GTEST_SKIP() << "zint is needed (tools/install-deps)";
    // Where our data and zint's differ in a row, the difference is what is tested. Ours gets
    // 4901234567890 with a wrong last digit while zint gets the first twelve digits, so equal
    // modules show that the digit was computed anew as 4. Likewise "code-39" against CODE-39 shows
    // that lower case is encoded as upper case.
    const struct {
        const char* what;
        Maker make;
        // Arguments for the command line, quoted as for a shell: data with a space, $ or braces
        // has to reach zint unchanged.
        const char* zint;
    } cases[] = {
        { "EAN-13", maker<JAN>(std::string("490123456789")), "-b EANX -d 490123456789" },
        { "EAN-13 with a wrong check digit", maker<JAN>(std::string("4901234567890")), "-b EANX -d 490123456789" },
        { "EAN-8", maker<JAN>(std::string("1234567")), "-b EANX -d 1234567" },
        { "EAN-8 GS1 figure", maker<JAN>(std::string("9501234")), "-b EANX -d 9501234" },
        { "EAN-13 GS1 figure", maker<JAN>(std::string("4512345678906")), "-b EANX -d 4512345678906" },
        { "UPC-A", maker<UPC>(std::string("01234567890")), "-b UPCA -d 01234567890" },
        { "UPC-E", maker<UPC>(std::string("0012345")), "-b UPCE -d 0012345" },
        { "UPC-E number system 1", maker<UPC>(std::string("1234565")), "-b UPCE -d 1234565" },
        { "ITF", maker<ITF>(std::string("12345678")), "-b C25INTER -d 12345678" },
        { "Code 39 with check", maker<CODE39>(std::string("code-39"), true), "-b CODE39 --vers=1 -d CODE-39" },
        { "Code 39", maker<CODE39>(std::string("ABC"), false), "-b CODE39 -d ABC" },
        { "Code 39 every character", maker<CODE39>(std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"), false),
            "-b CODE39 -d '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%'" },
        { "Codabar", maker<CODABAR>(std::string("A1234B"), 0), "-b CODABAR -d A1234B" },
        { "Codabar every character", maker<CODABAR>(std::string("C0123456789-$:/.+D"), 0),
            "-b CODABAR -d 'C0123456789-$:/.+D'" },
        { "Codabar modulo 16", maker<CODABAR>(std::string("A1234B"), 6), "-b CODABAR --vers=1 -d A1234B" },
        { "Code 128", maker<CODE128>(std::string("ABC"), 1), "-b CODE128 -d ABC" },
        { "Code 128 set B throughout", maker<CODE128>(std::string("Hello, World! ~{|}"), 1),
            "-b CODE128 -d 'Hello, World! ~{|}'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Barcode> code = c.make();
        const ToolRun dump = runTool("zint", std::string(c.zint) + " --dump");
        // An assertion, since the output of a failed run holds no modules to compare. It leaves
        // the whole test, so the cases after it do not run.
        ASSERT_EQ(dump.exitCode, 0) << dump.output;
        EXPECT_EQ(comparable(*code), comparableOfModules(*code, bitsOfDump(dump.output)));
    }
}

TEST(BarcodePeerTest, ModulesOfTheStandardsFigures)
{
    // The encoding tables of zint's tests hold the standards' figures as
    // module strings; every row whose data our generators take is compared
    // (their Codabar rows are not in these files: Codabar is compared with
    // zint itself above).
    const std::string folder = (OylTest::sharedDataDir() / "barcode" / "zint-tests").string() + "/";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "the shared barcode data are not beside the tree";
    // The groups are the symbology without its prefix, the fields up to the data, the data and the
    // modules. Data containing a backslash does not match, so C escapes never have to be undone,
    // and neither does a row with more than one string of modules.
    const std::regex row(
        "\\{ BARCODE_(\\w+),((?: [^,\"]+,)+) \"([^\"\\\\]*)\",[^\\n]*\\n\\s*\"([01]+)\"\\s*\\n\\s*\\}");
    const struct {
        const char* file;
        // A floor against a test that passes by comparing nothing, for instance when the layout of
        // the tables changes and the expression above no longer matches.
        size_t least; // rows compared at least
    } files[] = { { "test_upcean.c", 15 }, { "test_code.c", 5 }, { "test_2of5.c", 2 }, { "test_code128.c", 1 } };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::string source = readFile(folder + f.file);
        const size_t begin = source.find("static void test_encode(");
        ASSERT_NE(begin, std::string::npos);
        // The table ends where the next static function starts. If there is none, `end` is npos
        // and the length computed from it is cut by substr to the rest of the file.
        const size_t end = source.find("\nstatic void ", begin + 10);
        const std::string table = source.substr(begin, end - begin);
        size_t compared = 0;
        for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
            const std::string symbology = (*it)[1];
            std::string numbers = (*it)[2];
            const std::string data = (*it)[3];
            const std::string modules = (*it)[4];
            // The option is the last number before the data.
            numbers.pop_back();
            // The captured fields end in a comma, which has just been removed. From " -1, 0, 1,"
            // that leaves " -1, 0, 1", and the text after the last space gives option 1.
            const int option = std::stoi(numbers.substr(numbers.find_last_of(' ') + 1));
            std::unique_ptr<Barcode> code;
            // `code` stays null in two cases, a refusal by the constructor and a symbology or
            // option without a branch here. Both lead to the row being passed over below.
            try {
                // The options are translated on the way: 1 asks for the check character of Code 39
                // and, for Codabar, for modulo 16, which our constructor knows as 6. Rows with
                // higher options are left out because these constructor calls have no equivalent
                // for them.
                if (symbology == "UPCA" || symbology == "UPCA_CHK" || symbology == "UPCE" || symbology == "UPCE_CHK")
                    code = std::make_unique<UPC>(data);
                else if (symbology == "EAN13" || symbology == "EANX" || symbology == "EANX_CHK" || symbology == "EAN8")
                    code = std::make_unique<JAN>(data);
                else if (symbology == "CODE39" && option <= 1)
                    code = std::make_unique<CODE39>(data, option == 1);
                else if (symbology == "CODABAR" && option <= 1)
                    code = std::make_unique<CODABAR>(data, option == 1 ? 6 : 0);
                else if (symbology == "C25INTER" && option <= 0)
                    code = std::make_unique<ITF>(data);
                else if (symbology == "CODE128" && data.find_first_of("0123456789") == std::string::npos)
                    // Without digits zint stays in code set B, as we do.
                    code = std::make_unique<CODE128>(data, 1);
            } catch (const BarcodeError&) {
                // Data zint takes and we refuse (add-ons, padding).
            }
            if (!code)
                continue;
            // Counted only once a symbol exists, so skipped rows do not help to reach the minimum.
            ++compared;
            EXPECT_EQ(comparable(*code), comparableOfModules(*code, modules)) << symbology << " " << data;
        }
        EXPECT_GE(compared, f.least);
    }
}

// Check digits are tested by what the reader returns. Codabar A1234B with modulo 16 sums
// 16+1+2+3+4+17 = 43 and needs 5 to reach 48, hence A12345B; with weight 3 from the right,
// 12+3+6+1 = 22 needs 8, hence A12348B. Code 39 ABC sums 10+11+12 = 33, which is X.
TEST(BarcodePeerTest, ZbarReadsOurPngAndSvg)
{
    if (!haveTool("zbarimg") || !haveTool("rsvg-convert") || !haveTool("pngcheck"))
        GTEST_SKIP() << "zbar-tools, librsvg2-bin and pngcheck are needed (tools/install-deps)";
    const std::string gs1 = base64Decoded("xjAxMDk1MDExMDE1MzAwMDMxNzE0MDcwNDEwQUItMTIz");
    const struct {
        const char* what;
        Maker make;
        // The line zbarimg prints, the symbology's name and the data with a colon between them.
        // The data include check digits our generator added.
        const char* read;
    } cases[] = {
        { "EAN-13", maker<JAN>(std::string("490123456789")), "EAN-13:4901234567894" },
        { "EAN-13 wrong check", maker<JAN>(std::string("4901234567890")), "EAN-13:4901234567894" },
        { "EAN-8", maker<JAN>(std::string("1234567")), "EAN-8:12345670" },
        { "EAN-8 figure", maker<JAN>(std::string("9501234")), "EAN-8:95012346" },
        { "EAN-13 figure", maker<JAN>(std::string("4512345678906")), "EAN-13:4512345678906" },
        { "UPC-A", maker<UPC>(std::string("01234567890")), "UPC-A:012345678905" },
        { "UPC-E", maker<UPC>(std::string("0012345")), "UPC-E:00123457" },
        { "ITF", maker<ITF>(std::string("12345678")), "I2/5:12345678" },
        { "Code 39 check", maker<CODE39>(std::string("code-39"), true), "CODE-39:CODE-39P" },
        { "Code 39", maker<CODE39>(std::string("ABC"), false), "CODE-39:ABC" },
        { "Code 39 check X", maker<CODE39>(std::string("ABC"), true), "CODE-39:ABCX" },
        { "Codabar", maker<CODABAR>(std::string("A1234B"), 0), "Codabar:A1234B" },
        { "Codabar m10w2", maker<CODABAR>(std::string("a1234b"), 1), "Codabar:A12344B" },
        { "Codabar m10w3", maker<CODABAR>(std::string("A1234B"), 3), "Codabar:A12348B" },
        { "Codabar m16", maker<CODABAR>(std::string("A1234B"), 6), "Codabar:A12345B" },
        { "Code 128", maker<CODE128>(std::string("ABC"), 1), "CODE-128:ABC" },
        { "Code 128 set C", maker<CODE128>(std::string("1234"), 2), "CODE-128:1234" },
        { "GS1-128", maker<EAN128>(gs1, 1, nullptr), "CODE-128:01095011015300031714070410AB-123" },
    };
    // The file names are the same in each round, so a case overwrites the files of the one before
    // it.
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Barcode> code = c.make();
        const std::string png = dir / "code.png";
        const std::string svg = dir / "code.svg";
        const std::string rendered = dir / "rendered.png";
        // The stream is a temporary, destroyed at the end of the statement. That flushes and
        // closes the file before a tool opens it; a named stream would need an explicit close.
        std::ofstream(png, std::ios::binary) << written(*code, BARCODE_PNG);
        std::ofstream(svg, std::ios::binary) << written(*code, BARCODE_SVG);
        const ToolRun check = runTool("pngcheck", "'" + png + "'");
        EXPECT_EQ(check.exitCode, 0) << check.output;
        // Both UPC types are enabled explicitly because zbar otherwise reports such symbols as
        // EAN-13, and the expected type names would not match.
        const ToolRun fromPng = runTool("zbarimg", "--nodbus -q -Supca.enable -Supce.enable '" + png + "'");
        // The comparison covers the whole output, so a second symbol found by mistake in the same
        // picture fails the case just as a misreading does.
        EXPECT_EQ(fromPng.output, std::string(c.read) + "\n");
        // The white background gives the reader light modules to see, where the drawing alone
        // would leave transparent pixels.
        const ToolRun render = runTool("rsvg-convert", "-d 300 -p 300 -b white -f png -o '" + rendered + "' '" + svg + "'");
        // This has to stop the test: after a failed rendering the previous case's rendered.png
        // could still be there, and zbarimg would read that one.
        ASSERT_EQ(render.exitCode, 0) << render.output;
        const ToolRun fromSvg = runTool("zbarimg", "--nodbus -q -Supca.enable -Supce.enable '" + rendered + "'");
        EXPECT_EQ(fromSvg.output, std::string(c.read) + "\n");
    }
}
