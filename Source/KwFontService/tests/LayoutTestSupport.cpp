/*
 * Builds small fonts from feature text by running a Python script, and drives glyph runs through
 * the GSUB and GPOS calls. Tests name glyphs, FeaFont turns the names into runs or positioned
 * glyphs, and substituteAll or positionAll applies one feature to them through a layout handle. A
 * failed build or load leaves ok() false with the reason in error(), so tests check it first.
 */
#include "LayoutTestSupport.h"

#include "SfntTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace KwFontService_NS;

namespace LayoutTest {

std::string fontToolsPython()
{
    // Debian's python3-fonttools belongs to the system interpreter; a
    // python3 earlier on the path may lack it.
    if (std::filesystem::exists("/usr/bin/python3"))
        return "/usr/bin/python3";
    return "python3";
}

FeaFont::FeaFont(const std::string& fea, const std::vector<std::string>& glyphs,
    const std::vector<std::string>& extra)
    : face_(std::make_unique<FS_SfntFace>())
{
    // The order here must be that of the built font, since gid() returns the index. An argument
    // such as "base:600" is stored as "base" but passed to the script whole.
    names_.push_back(".notdef");
    for (const std::string& g : glyphs)
        names_.push_back(g.substr(0, g.find(':')));
    SfntTest::TempFolder folder;
    const std::string feaPath = folder.write("font.fea", fea);
    const std::string out = folder.path() + "/font.ttf";
    std::string command = fontToolsPython() + " " + OYL_TEST_DATA_DIR "/otl/build_fea_font.py " + out + " "
        + feaPath;
    for (const std::string& g : glyphs)
        command += " " + g;
    for (const std::string& e : extra)
        command += " " + e;
    command += " 2>" + folder.path() + "/log.txt";
    // On failure the face stays unloaded and tableError_ untouched; the message is the script's
    // stderr from the log.
    if (std::system(command.c_str()) != 0) {
        error_ = "feaLib build failed: " + SfntTest::readFile((folder.path() + "/log.txt").c_str());
        return;
    }
    const std::string bytes = SfntTest::readFile(out.c_str());
    ok_ = SfntTest::loadFace(*face_, bytes, tableError_);
    if (!ok_)
        error_ = "font did not load: " + tableError_.detail;
}

unsigned short FeaFont::gid(const std::string& name) const
{
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name)
            return static_cast<unsigned short>(i);
    }
    // An unknown name, such as a misspelt one, gives no error here.
    return NO_GLYPH_ID;
}

GlyphIDArray FeaFont::run(const std::vector<std::string>& names) const
{
    GlyphIDArray out;
    for (const std::string& n : names)
        out.push_back(gid(n), face_->glyphClass(gid(n)));
    return out;
}

std::vector<GlyphIDPosition> FeaFont::positions(const std::vector<std::string>& names) const
{
    std::vector<GlyphIDPosition> out;
    for (const std::string& n : names)
        out.push_back(positioned(*face_, gid(n)));
    return out;
}

GlyphIDPosition positioned(const FS_SfntFace& face, unsigned short glyph)
{
    GlyphIDPosition p;
    const GlyphClassDef cls = face.glyphClass(glyph);
    p.setGlyph(glyph, cls, face.hmtx().advance(glyph), cls == GLYPHCLASS_MARK);
    return p;
}

GlyphIDArray substituteAll(const FS_GSUBGPOSInfo* info, unsigned feature, const GlyphIDArray& run, int alternate)
{
    GlyphIDArray glyphs = run;
    GlyphIDArray result;
    for (int i = 0; i < glyphs.size();) {
        GlyphIDArray output, skipped;
        int next = i;
        // For f acute f i with marks ignored, k is 1, next becomes 4, and the result is f_f_i,
        // then acute. Output goes to a separate run, so it is not substituted again.
        int k = FS_FontInfo::processGSUB(info, feature, glyphs, next, output, skipped, alternate);
        if (k <= 0) {
            result.push_back(glyphs[i]);
            ++i;
            continue;
        }
        for (int j = 0; j < k; ++j)
            result.push_back(output[j]);
        for (const GlyphIDClassPair& s : skipped)
            result.push_back(s);
        i = next;
    }
    return result;
}

void positionAll(const FS_GSUBGPOSInfo* info, unsigned feature, std::vector<GlyphIDPosition>& glyphs, bool rightToLeft)
{
    // Positions change in place, so a later mark sees where an earlier one was moved.
    for (size_t i = 0; i < glyphs.size(); ++i)
        FS_FontInfo::processGPOS(info, feature, glyphs, static_cast<int>(i), rightToLeft);
}

} // namespace LayoutTest
