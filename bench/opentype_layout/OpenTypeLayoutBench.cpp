// Times the OpenType layout tables: loading a face's 'GDEF', 'GSUB' and
// 'GPOS' (time and the memory the parsed tables take) for Noto Sans, Noto
// Sans Devanagari, Noto Naskh Arabic and IPA Gothic; then 'liga' and
// 'kern' over 100,000 Latin glyphs of Noto Sans through processGSUB and
// processGPOS, beside hb_shape on the same text with the same two
// features. Usage: OpenTypeLayoutBench [repetitions]
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_GSUBGPOSInfo.h"
#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_FontInfo.h>

#include <hb.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

using namespace KwFontService_NS;
using Clock = std::chrono::steady_clock;

namespace {

std::string readAll(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

size_t heapInUse()
{
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

constexpr unsigned otTag(const char (&s)[5])
{
    return (unsigned(uint8_t(s[0])) << 24) | (unsigned(uint8_t(s[1])) << 16) | (unsigned(uint8_t(s[2])) << 8)
        | unsigned(uint8_t(s[3]));
}

} // namespace

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::atoi(argv[1]) : 5;
    const char* fonts[] = {
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    };
    std::printf("%-28s %10s %12s %8s %8s %8s\n", "face", "load ms", "layout KB", "lookups", "gsub", "gpos");
    for (const char* path : fonts) {
        const std::string bytes = readAll(path);
        if (bytes.empty()) {
            std::printf("%-28s missing\n", path);
            continue;
        }
        double best = 1e9;
        size_t memory = 0, lookups = 0, gsubCount = 0, gposCount = 0;
        for (int r = 0; r < reps; ++r) {
            std::istringstream in(bytes, std::ios::binary);
            FS_SfntFace face;
            FS_TableError err;
            if (!face.readFontFile(in, FS_FILETYPE_TRUETYPE, err)) {
                std::fprintf(stderr, "cannot open %s: %s\n", path, err.detail.c_str());
                return 1;
            }
            std::vector<uint8_t> gdef, gsub, gpos;
            auto table = [&](const char (&tag)[5], std::vector<uint8_t>& out) {
                if (const FS_TableEntry* e = face.directory().find(fsTag(tag)))
                    out.assign(bytes.begin() + e->offset, bytes.begin() + e->offset + e->length);
            };
            table("GDEF", gdef);
            table("GSUB", gsub);
            table("GPOS", gpos);
            const size_t before = heapInUse();
            const auto t0 = Clock::now();
            if (!face.parseLayoutTable(fsTag("GDEF"), gdef, err) || !face.parseLayoutTable(fsTag("GPOS"), gpos, err)
                || !face.parseLayoutTable(fsTag("GSUB"), gsub, err)) {
                std::fprintf(stderr, "%s: %s\n", path, err.detail.c_str());
                return 1;
            }
            const auto t1 = Clock::now();
            memory = heapInUse() - before;
            best = std::min(best, ms(t0, t1));
            gsubCount = face.gsub().lookups.size();
            gposCount = face.gpos().lookups.size();
            lookups = gsubCount + gposCount;
        }
        const char* name = std::strrchr(path, '/') + 1;
        std::printf("%-28s %10.2f %12.0f %8zu %8zu %8zu\n", name, best, memory / 1024.0, lookups, gsubCount, gposCount);
    }

    // liga + kern over 100,000 Latin glyphs of Noto Sans.
    const char* path = fonts[0];
    const std::string bytes = readAll(path);
    std::istringstream in(bytes, std::ios::binary);
    FS_SfntFace face;
    FS_TableError err;
    if (!face.readFontFile(in, FS_FILETYPE_TRUETYPE, err) || !face.loadTables(in, err)) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 1;
    }
    std::string utf8;
    const char* words = "The office staff affirmed a fluffy waffle Tokyo AVATAR WAVE fjord ";
    while (utf8.size() < 100000)
        utf8 += words;
    utf8.resize(100000);
    std::unique_ptr<FS_GSUBGPOSInfo> info(face.makeLayoutInfo(otTag("latn")));
    double oursBest = 1e9, hbBest = 1e9;
    size_t oursGlyphs = 0;
    long long oursAdvance = 0;
    GlyphIDArray run, output, skipped, shaped;
    std::vector<GlyphIDPosition> positions;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = Clock::now();
        run.clear();
        shaped.clear();
        for (unsigned char c : utf8) {
            const uint16_t g = face.lookupGlyph(c);
            run.push_back(g, face.glyphClass(g));
        }
        for (int i = 0; i < run.size();) {
            output.clear();
            skipped.clear();
            int next = i;
            const int k = FS_FontInfo::processGSUB(info.get(), otTag("liga"), run, next, output, skipped, 1);
            if (k <= 0) {
                shaped.push_back(run[i++]);
                continue;
            }
            for (int j = 0; j < k; ++j)
                shaped.push_back(output[j]);
            for (const GlyphIDClassPair& s : skipped)
                shaped.push_back(s);
            i = next;
        }
        positions.clear();
        positions.reserve(static_cast<size_t>(shaped.size()));
        for (const GlyphIDClassPair& g : shaped) {
            GlyphIDPosition p;
            p.setGlyph(g.glyphID, static_cast<GlyphClassDef>(g.glyphClass), face.hmtx().advance(g.glyphID),
                g.glyphClass == GLYPHCLASS_MARK);
            positions.push_back(p);
        }
        for (size_t i = 0; i < positions.size(); ++i)
            FS_FontInfo::processGPOS(info.get(), otTag("kern"), positions, static_cast<int>(i), false);
        const auto t1 = Clock::now();
        oursBest = std::min(oursBest, ms(t0, t1));
        oursGlyphs = positions.size();
        oursAdvance = 0;
        for (const GlyphIDPosition& p : positions)
            oursAdvance += p.getMoveX();
    }

    hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
        nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, 0);
    hb_font_t* hbFont = hb_font_create(hbFace);
    hb_feature_t features[2];
    hb_feature_from_string("liga", -1, &features[0]);
    hb_feature_from_string("kern", -1, &features[1]);
    size_t hbGlyphs = 0;
    long long hbAdvance = 0;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = Clock::now();
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, -1);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_shape(hbFont, buffer, features, 2);
        const auto t1 = Clock::now();
        hbBest = std::min(hbBest, ms(t0, t1));
        unsigned n = 0;
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        hbGlyphs = n;
        hbAdvance = 0;
        for (unsigned i = 0; i < n; ++i)
            hbAdvance += pos[i].x_advance;
        hb_buffer_destroy(buffer);
    }
    hb_font_destroy(hbFont);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    std::printf("liga+kern over %zu characters of Noto Sans (best of %d):\n", utf8.size(), reps);
    std::printf("  processGSUB/processGPOS %8.2f ms  %zu glyphs  total advance %lld\n", oursBest, oursGlyphs, oursAdvance);
    std::printf("  hb_shape (all defaults) %8.2f ms  %zu glyphs  total advance %lld\n", hbBest, hbGlyphs, hbAdvance);
    return 0;
}
