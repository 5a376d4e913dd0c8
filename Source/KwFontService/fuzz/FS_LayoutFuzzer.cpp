// Fuzz entry point: the OpenType layout tables. The input holds a 'GDEF',
// a 'GSUB' and a 'GPOS' table, each after its length (4 bytes,
// big-endian; the last takes the rest). They are parsed as a face's
// tables are; then every feature of both tables is applied at every
// position of a fixed glyph run.
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_GSUBGPOSInfo.h"
#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_FontInfo.h>


using namespace KwFontService_NS;

namespace {

std::vector<uint8_t> takeTable(const uint8_t*& data, size_t& size, bool last)
{
    size_t n = size;
    if (!last) {
        if (size < 4) {
            size = 0;
            return {};
        }
        n = (size_t(data[0]) << 24) | (size_t(data[1]) << 16) | (size_t(data[2]) << 8) | data[3];
        data += 4;
        size -= 4;
        if (n > size)
            n = size;
    }
    std::vector<uint8_t> out(data, data + n);
    data += n;
    size -= n;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> gdef = takeTable(data, size, false);
    const std::vector<uint8_t> gsub = takeTable(data, size, false);
    const std::vector<uint8_t> gpos = takeTable(data, size, true);
    FS_SfntFace face;
    FS_TableError err;
    if (!face.parseLayoutTable(fsTag("GDEF"), gdef, err) || !face.parseLayoutTable(fsTag("GSUB"), gsub, err)
        || !face.parseLayoutTable(fsTag("GPOS"), gpos, err))
        return 0;
    const FS_GSUBGPOSInfo info(&face, &face.gsub(), &face.gpos());
    // Glyphs of every class, a few that fonts keep for Latin letters and
    // marks, and the glyph ids at the ends of the range.
    static const unsigned short kRun[] = { 0, 1, 2, 3, 36, 68, 73, 73, 76, 300, 301, 500, 1000, 65534, 65535 };
    GlyphIDArray input;
    std::vector<GlyphIDPosition> positions;
    for (unsigned short g : kRun) {
        input.push_back(g, face.glyphClass(g));
        GlyphIDPosition p;
        p.setGlyph(g, face.glyphClass(g), 500 + g % 7, face.glyphClass(g) == GLYPHCLASS_MARK);
        positions.push_back(p);
    }
    // Each feature tag once: a call applies every record of its tag.
    for (auto f = face.gsub().featureIndex.begin(); f != face.gsub().featureIndex.end();
         f = face.gsub().featureIndex.upper_bound(f->first)) {
        for (int i = 0; i <= input.size(); ++i) {
            GlyphIDArray output, skipped;
            int position = i;
            FS_FontInfo::processGSUB(&info, f->first, input, position, output, skipped, 1 + i % 3);
        }
    }
    for (auto f = face.gpos().featureIndex.begin(); f != face.gpos().featureIndex.end();
         f = face.gpos().featureIndex.upper_bound(f->first)) {
        for (int i = 0; i <= static_cast<int>(positions.size()); ++i)
            FS_FontInfo::processGPOS(&info, f->first, positions, i, i % 2 == 1);
    }
    return 0;
}
