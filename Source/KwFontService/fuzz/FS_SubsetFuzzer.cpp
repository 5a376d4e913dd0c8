// Fuzz entry point: subset, Type 42 and whole-font writers of a face.
#include "FuzzInput.h"

#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_TTGlyphMap.h>

#include <KwCommon/KwMemStream.h>

#include <sstream>

using namespace KwFontService_NS;

namespace {
// Hands out the same stream for every glyph, so the data of all glyphs collects in one buffer that
// lives as long as the sink.
class Sink : public FS_TTGlyphMap {
public:
    KwCommonNS::KwMemStream& getGlyphStream(unsigned short) override { return out; }
    KwCommonNS::KwMemStream out;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_SfntFace face;
    FS_TableError err;
    if (!face.readFontFile(in, FS_FILETYPE_TRUETYPE, err))
        return 0;
    // The ids are out of order and include the two highest 16-bit values, so the writers meet
    // unsorted requests and glyphs a small font lacks.
    std::vector<unsigned short> glyphs = { 1, 2, 3, 0xFFFF, 40, 0xFFFE };
    std::ostringstream a, b, c;
    face.getEmbedFont(in, glyphs, a, kFsEmbedTablesWithCmap);
    Sink sink;
    face.getPSEmbedFont(in, glyphs, b, sink);
    // Takes no glyph list, unlike the two calls above, which share one.
    face.getTableFont(in, c, nullptr);
    return 0;
}
