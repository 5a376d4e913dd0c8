#include <KwFontService/FS_FontInfo.h>

#include <KwFontService/FS_BaseFont.h>
#include <KwFontService/FS_GlyphDrawInfo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace KwFontService_NS {

namespace {

// FreeType's outline walk appends to the record; every coordinate arrives
// in 1/64 pixel at a size where one font unit is `scale` of them.
// Contours are filled in place: those of the record's last glyph keep
// their storage and are reused before new ones are appended.
struct OutlineSink {
    FS_GlyphDrawInfo* info;
    float scale;
    size_t used = 0;

    FS_GlyphContour& next()
    {
        if (used == info->contours.size())
            info->contours.emplace_back();
        FS_GlyphContour& c = info->contours[used++];
        c.segmentTypes.clear();
        c.points.clear();
        return c;
    }

    FS_GlyphPoint point(const FT_Vector* v) const
    {
        return FS_GlyphPoint { static_cast<float>(v->x) / scale, static_cast<float>(v->y) / scale };
    }
};

int outlineMoveTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->next().points.push_back(sink->point(to));
    return 0;
}

// A segment before any move (FreeType always starts with one) still gets
// a contour of its own rather than being lost.
FS_GlyphContour& outlineLastContour(OutlineSink* sink)
{
    if (sink->used == 0)
        return sink->next();
    return sink->info->contours[sink->used - 1];
}

int outlineLineTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    FS_GlyphContour& c = outlineLastContour(sink);
    c.segmentTypes.push_back(FS_GlyphContour::LINE);
    c.points.push_back(sink->point(to));
    return 0;
}

int outlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    FS_GlyphContour& c = outlineLastContour(sink);
    c.segmentTypes.push_back(FS_GlyphContour::QUADRATIC);
    c.points.push_back(sink->point(control));
    c.points.push_back(sink->point(to));
    return 0;
}

int outlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                   void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    FS_GlyphContour& c = outlineLastContour(sink);
    c.segmentTypes.push_back(FS_GlyphContour::CUBIC);
    c.points.push_back(sink->point(control1));
    c.points.push_back(sink->point(control2));
    c.points.push_back(sink->point(to));
    return 0;
}

// Font units per 1/64 pixel at the size the glyph is loaded: about 4096
// units to the em, an even number, 1 for faces of 2049 units or more.
int outlineScaleOf(int unitsPerEm)
{
    if (unitsPerEm <= 0)
        return 1;
    const int s = (4096 / unitsPerEm) & ~1;
    return s == 0 ? 1 : s;
}

} // namespace

bool FS_FontInfo::getGlyphDrawInfo(unsigned short glyph, FS_GlyphDrawInfo& info,
                                   bool vertical) const
{
    if (!font_)
        return false;
    FT_Face face = font_->getFTFace(face_);
    if (!face)
        return false;
    const int s = outlineScaleOf(face->units_per_EM);
    // One font unit is s units of 1/64 pixel; a face already at that size
    // (the previous outline's) is not set again.
    const FT_Fixed wanted = FT_Fixed(s) << 16;
    if ((!face->size || face->size->metrics.x_scale != wanted
            || face->size->metrics.y_scale != wanted)
        && FT_Set_Char_Size(face, 0, FT_F26Dot6(face->units_per_EM) * s, 0, 0) != 0)
        return false;
    // Unhinted: hinting at this artificial size would move points and
    // round advances to whole pixels, which are not font units.
    if (vertical) {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_VERTICAL_LAYOUT | FT_LOAD_NO_HINTING) != 0)
            return false;
    } else if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) != 0
               && FT_Load_Glyph(face, glyph,
                                FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_HINTING)
                   != 0) {
        return false;
    }

    info.bbox[0] = static_cast<int32_t>(face->bbox.xMin);
    info.bbox[1] = static_cast<int32_t>(face->bbox.yMin);
    info.bbox[2] = static_cast<int32_t>(face->bbox.xMax);
    info.bbox[3] = static_cast<int32_t>(face->bbox.yMax);
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    const FT_Pos values[8] = { m.width,       m.height,       m.horiBearingX, m.horiBearingY,
                               m.horiAdvance, m.vertBearingX, m.vertBearingY, m.vertAdvance };
    for (int i = 0; i < 8; ++i)
        info.metrics[i] = static_cast<int32_t>(values[i] / s);

    OutlineSink sink { &info, static_cast<float>(s) };
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        static const FT_Outline_Funcs funcs = { outlineMoveTo, outlineLineTo, outlineConicTo,
                                                outlineCubicTo, 0, 0 };
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
    }
    info.contours.resize(sink.used);
    return true;
}

} // namespace KwFontService_NS
