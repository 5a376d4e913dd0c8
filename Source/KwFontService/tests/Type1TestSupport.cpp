/*
 * Supplies the Type 1 tests with font programs: it locates font files and fixtures, converts them
 * through external t1utils commands, and loads a file into a program object. A converter builds a
 * shell command, passes it to run and returns the path it told the tool to write, which a test can
 * then give to openProgram. Conversion, parse and open errors are recorded as non-fatal gtest
 * expectations, so the caller still gets a path or an object after a failure and its own code
 * keeps running.
 */
#include "Type1TestSupport.h"

#include "SfntTestSupport.h"
#include "TestFonts.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace Type1Test {

const std::vector<std::string>& urwNames()
{
    static const std::vector<std::string> names = {
        "C059-BdIta", "C059-Bold", "C059-Italic", "C059-Roman", "D050000L",
        "NimbusMonoPS-Bold", "NimbusMonoPS-BoldItalic", "NimbusMonoPS-Italic",
        "NimbusMonoPS-Regular", "NimbusRoman-Bold", "NimbusRoman-BoldItalic",
        "NimbusRoman-Italic", "NimbusRoman-Regular", "NimbusSans-Bold", "NimbusSans-BoldItalic",
        "NimbusSans-Italic", "NimbusSans-Regular", "NimbusSansNarrow-Bold",
        "NimbusSansNarrow-BoldOblique", "NimbusSansNarrow-Oblique", "NimbusSansNarrow-Regular",
        "P052-Bold", "P052-BoldItalic", "P052-Italic", "P052-Roman", "StandardSymbolsPS",
        "URWBookman-Demi", "URWBookman-DemiItalic", "URWBookman-Light", "URWBookman-LightItalic",
        "URWGothic-Book", "URWGothic-BookOblique", "URWGothic-Demi", "URWGothic-DemiOblique",
        "Z003-MediumItalic",
    };
    return names;
}

std::string urwPath(const std::string& name)
{
    return TestFonts::fontFile(TestFonts::kUrwBase35, name + ".t1").string();
}

std::string run(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buffer[65536];
    size_t n;
    // Appending by count keeps zero bytes, so binary output survives. Reading goes on until the
    // pipe ends, before pclose waits for the command.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = pclose(pipe);
    // A command ended by a signal has no exit code and reports -1, the same value as a failed
    // popen.
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string dataPath(const std::string& name)
{
    return std::string(OYL_TEST_DATA_DIR) + "/type1/" + name;
}

KwCommonNS::KwPtr<FS_Type1Printer> openProgram(const std::string& path, const TestOwner* owner,
                                               bool open)
{
    const std::string bytes = SfntTest::readFile(path.c_str());
    const KwCommonNS::KwUri uri = SfntTest::fileUri(path);
    KwCommonNS::KwPtr<FS_Type1Printer> program;
    // The cast matters where char is signed: there the byte 0x80 reads as -128 and would not equal
    // 0x80. An empty file takes the PFA branch.
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0x80)
        program = KwCommonNS::makeKw<KwFontService_NS::FS_Type1PFB>(owner, uri, nullptr);
    else
        program = KwCommonNS::makeKw<KwFontService_NS::FS_Type1PFA>(owner, uri, nullptr);
    std::istringstream in = SfntTest::streamOf(bytes);
    KwCommonNS::KwError error;
    EXPECT_TRUE(program->parseFont(&error, &in)) << path;
    if (open) {
        EXPECT_TRUE(program->openFont(&error, 0, nullptr)) << path;
    }
    return program;
}

namespace {

// The file converted by a t1utils program into folder, named by its stem
// and the extension.
std::string convertedBy(const std::string& tool, const std::string& path,
                        const std::string& folder, const std::string& extension)
{
    // The stem drops the directory and the last extension: "x/P052-Roman.t1" with ".pfb" becomes
    // "P052-Roman.pfb" in folder. Sources with equal stems therefore share one output path.
    const std::string out = folder + "/" + std::filesystem::path(path).stem().string() + extension;
    int status = 0;
    // The tool string stays unquoted because it may carry options, as in "t1asm -b"; only the two
    // paths are quoted.
    run(tool + " " + shellQuoted(path) + " " + shellQuoted(out) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << tool << " (t1utils) " << path;
    return out;
}

} // namespace

std::string toPfb(const std::string& path, const std::string& folder, int blockLength)
{
    // The separate suffix lets the split and the plain segmented form of one font lie in the same
    // folder without overwriting each other.
    if (blockLength > 0)
        return convertedBy("t1binary -l " + std::to_string(blockLength), path, folder,
                           "-blocks.pfb");
    return convertedBy("t1binary", path, folder, ".pfb");
}

std::string toPfa(const std::string& path, const std::string& folder)
{
    return convertedBy("t1ascii", path, folder, ".pfa");
}

std::string assemble(const std::string& fixture, const std::string& folder)
{
    return convertedBy("t1asm -b", dataPath(fixture), folder, ".pfb");
}

} // namespace Type1Test
