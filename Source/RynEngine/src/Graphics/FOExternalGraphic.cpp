// fo:external-graphic: makes the graphic viewport and graphic area that
// load and show the graphic its src names; a page range of a multi-page
// source becomes one pair of areas per page.
#include "FOExternalGraphic.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>

#include "Graphics/GraphicArea.h"

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicType.h>

#include <KwCommon/KwParser.h>

#include <string>

namespace RynEngine {

namespace {

constexpr KwNameEnum kExternalGraphicGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_INLINE),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum kExternalGraphicProperties[] = {
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift,
    KN_block_progression_dimension, KN_clip, KN_content_height, KN_content_type,
    KN_content_width, KN_display_align, KN_dominant_baseline, KN_height, KN_id,
    KN_inline_progression_dimension, KN_keep_with_next, KN_keep_with_previous, KN_line_height,
    KN_overflow, KN_scaling, KN_scaling_method, KN_src, KN_text_align, KN_width,
    KN_allowed_height_scale, KN_allowed_width_scale,
};

// More pages than this of one source are not laid out as graphics one by
// one (each is an area pair of its own).
constexpr int32_t kMaxPagesOfOneSource = 10000;

} // namespace

FOExternalGraphic::~FOExternalGraphic() = default;

UnicodeString FOExternalGraphic::getText() const
{
    return UnicodeString(char16_t(0xFFFC));
}

KwNameList FOExternalGraphic::getPropertyGroups() const
{
    return KwNameList(kExternalGraphicGroups);
}

KwNameList FOExternalGraphic::getSpecificProperties() const
{
    return KwNameList(kExternalGraphicProperties);
}

void FOExternalGraphic::format()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    // The viewport and the graphic area; opening the graphic area loads
    // the graphic. Answers the graphic area.
    const auto open = [&](const UnicodeString& source) -> GraphicArea* {
        Area* parent = ctx->getCurrentArea();
        KwPtr<Area> viewport = parent ? createArea(KwName(KN_GraphicViewportArea), parent) : nullptr;
        if (!viewport)
            return nullptr;
        ctx->pushArea(viewport.get());
        KwPtr<Area> area = createArea(KwName(KN_GraphicArea), viewport.get());
        auto* graphic = kw_cast<GraphicArea>(area.get());
        if (!graphic)
            return nullptr;
        if (!source.isEmpty())
            graphic->setSourceOverride(source);
        ctx->pushArea(graphic);
        if (!source.isEmpty())
            graphic->setTrait(FPName(KN_src), KwValue(source, KW_UNIT_URI));
        return graphic;
    };
    GraphicArea* first = open(UnicodeString());
    const RynGraphic::RyGraphicImage* image = first ? first->getGraphicImage() : nullptr;
    if (!image || image->getGraphicType() != RynGraphic::RYGRAPHIC_PDF)
        return;
    // A page range of a PDF source: one graphic per page.
    const KwValue params = KwParser::parsePDFOpenParameters(image->getOrgFileName(), false);
    const KwValue page = params.getNamedItem(KwName(KN_page));
    if (!page.isNumeric())
        return;
    const KwName kLastPage(UnicodeString(u"lastpage"));
    const int32_t p = page.getIntegerValue();
    const int32_t count = image->getPageCount();
    int32_t q = params.getNamedItem(kLastPage).isNumeric()
        ? params.getNamedItem(kLastPage).getIntegerValue() : 0;
    if (q <= 0 || q > count)
        q = count;
    if (p >= q)
        return;
    UnicodeString base = first->getTrait(FPName(KN_src)).getStringValue();
    if (const int32_t hash = base.indexOf(u'#'); hash >= 0)
        base.truncate(hash);
    const auto pageSource = [&](int32_t n) {
        return base + u"#page=" + UnicodeString::fromUTF8(std::to_string(n));
    };
    first->setTrait(FPName(KN_src), KwValue(pageSource(p), KW_UNIT_URI));
    for (int32_t n = p + 1; n <= q && n - p < kMaxPagesOfOneSource; ++n) {
        finishFormat();
        if (!open(pageSource(n)))
            return;
    }
}

void FOExternalGraphic::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    while (Area* cur = ctx->getCurrentArea()) {
        if (cur->getGeneratedBy() != this)
            break;
        ctx->popArea();
        if (ctx->getCurrentArea() == cur)
            break;
    }
}

} // namespace RynEngine
