// Reads arbitrary texts as the border decorations of an area: sides in
// parts, corner radii and box shadows. Whatever the text, a side's parts
// are an even count of finite, non-negative lengths within the cap that sum
// to the side; radii are finite and non-negative; shadows have finite
// offsets.
//
// Input: one byte choosing the side's length (in points, 0 to 255 times
// 4), then the value text (UTF-8), set as parts, radius and shadow alike.

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Properties/RyTraitInterfaces.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool finiteLength(const KwLength& l)
{
    return std::isfinite(l.getValue());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    initPropertyTables();
    const float side = static_cast<float>(data[0]) * 4;
    const UnicodeString text
        = UnicodeString::fromUTF8(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    KwPtr<AreaTree> tree(new AreaTree());
    KwPtr<Area> area = tree->createArea(KwName(KN_BlockArea), nullptr);
    area->setFlag(AreaFlag::BORDER | AreaFlag::BORDER_DECORATION, true);
    area->setIPDim(KwLength::fromPoints(side));
    area->setBPDim(KwLength::fromPoints(side / 2));
    const KwValue value(text, KW_UNIT_NONE);
    area->setTrait(FPName(KwName(KN_border_top_parts)), value);
    area->setTrait(FPName(KwName(KN_border_left_parts_alt)), value);
    area->setTrait(FPName(KwName(KN_border_top_left_radius)), value);
    area->setTrait(FPName(KwName(KN_border_bottom_right_radius)), value);
    area->setTrait(FPName(KwName(KN_box_shadow)), value);
    const RyBorder* border = area->getBorder();
    check(border != nullptr);

    std::vector<KwLength> parts;
    for (RySideEnum s : { RY_SIDE_TOP, RY_SIDE_LEFT }) {
        const bool any = border->getBorderParts(RySide(s), parts);
        check(any == !parts.empty());
        check(parts.size() % 2 == 0);
        check(parts.size() <= static_cast<size_t>(RyBorder::MAX_BORDER_PART_LENGTHS));
        double sum = 0;
        for (const KwLength& l : parts) {
            check(finiteLength(l) && l.getValue() > -0.01f);
            sum += l.getValue();
        }
        const float length = s == RY_SIDE_TOP ? side : side / 2;
        check(!any || std::fabs(sum - length) <= 0.01 * length + 0.01);
    }
    for (int c = 0; c < 4; ++c) {
        const KwSizeT<KwLength> r = border->getBorderRadius(static_cast<RyBorder::Corner>(c));
        check(finiteLength(r.width) && finiteLength(r.height));
        check(r.width.getValue() >= 0 && r.height.getValue() >= 0);
    }
    for (int i = 0; i < 3; ++i) {
        const RyBorder::BoxShadow s = border->getBoxShadow(i);
        check(finiteLength(s.horizontal) && finiteLength(s.vertical) && finiteLength(s.blur));
        check(s.present || s.horizontal.getValue() == 0);
    }
    return 0;
}
