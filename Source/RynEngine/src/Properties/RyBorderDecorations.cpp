// The border view's decorations: sides drawn in parts (dash and gap
// lengths), rounded corners and box shadows, read from the area's traits.
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/Properties/RyTraitInterfaces.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "Properties/RyTableBorderTraits.h"

#include <KwCommon/KwTokenizer.h>

#include <algorithm>
#include <cmath>

namespace RynEngine {

namespace {

// 0.001 mm in points: lengths within it count as zero.
const float kZeroTolerance = 2.8346457f * 0.001f;

bool almostZero(float points)
{
    return std::fabs(points) <= kZeroTolerance;
}

const Area* areaOf(const RyBorder* border)
{
    return static_cast<const Area*>(border);
}

KwSizeT<KwLength> readRadius(const KwValue& v);

using TableBorderTraits::atTableCorner;
using TableBorderTraits::clampToCornerCell;
using TableBorderTraits::enclosingTableArea;
using TableBorderTraits::isTableCellOrRow;
using TableBorderTraits::isTableViewport;

// A list of parts with the sum of its parts.
struct PartList {
    std::vector<RyLengthRange> parts;
    RyLengthRange sum { KwLength(0) };

    void add(const RyLengthRange& part)
    {
        parts.push_back(part);
        sum += part;
    }
};

// Reads the tokens of a part list: absolute lengths and fractions of the
// side are fixed parts, "n*" a part stretching with weight n. The first
// other token ends the list; so do a negative length, fraction or weight,
// which no side can be drawn with.
PartList readParts(const UnicodeString& text, float sideLength)
{
    PartList list;
    KwTokenizer tokens(text);
    for (KwValue v = tokens.nextTokenValueSigned(); !v.isNull();
         v = tokens.nextTokenValueSigned()) {
        if (static_cast<int>(list.parts.size()) >= RyBorder::MAX_BORDER_PART_LENGTHS)
            break;
        const KwUnitType unit = v.isNumeric() ? v.getUnitType() : KW_UNIT_NONE;
        float points = 0;
        if (v.isAbsoluteLength())
            points = v.getLengthValue().getValue();
        else if (v.isNumeric()
            && (unit == KW_UNIT_NUMBER || unit == KW_UNIT_PERCENT || v.isInteger()))
            points = v.getRealValue(KW_UNIT_NUMBER) * sideLength;
        else if (v.isNumeric() && unit == KW_UNIT_STRETCH)
            points = v.getRealValue(KW_UNIT_STRETCH);
        else
            break;
        if (!std::isfinite(points) || points < 0)
            break;
        const KwLength length = KwLength::fromPoints(points);
        if (unit == KW_UNIT_STRETCH) {
            if (almostZero(points))
                break;
            list.add(RyLengthRange(KwLength(0), KwLength(0), length));
        } else {
            list.add(RyLengthRange(length));
        }
    }
    return list;
}

// The parts text of the side's property of one family; false when the
// property is unset or a keyword ("normal", or the table's initial "none").
bool partsText(const Area* area, RySide side, bool alt, UnicodeString& text)
{
    KwName name = side.concatName(KwName(alt ? KN_border_parts_alt : KN_border_parts));
    if (name.isEmpty())
        return false;
    const KwValue v = area->getTrait(FPName(name));
    if (v.isNull() || v.isName() || v.isEmpty())
        return false;
    text = v.isString() ? v.getStringValue() : v.toString();
    text.trim();
    return !text.isEmpty() && text != UnicodeString(u"normal") && text != UnicodeString(u"none");
}

} // namespace

bool RyBorder::getBorderParts(RySide side, std::vector<KwLength>& out) const
{
    out.clear();
    const Area* area = areaOf(this);
    const RySide abs = side.isAbsolute() ? side : side.toAbsolute(area->getWritingMode());
    UnicodeString text;
    if (!partsText(area, abs, false, text) && !partsText(area, abs, true, text))
        return false;
    const KwRectT<KwLength> rect = area->getBorderRect();
    const bool horizontal = abs.getIndex() == RY_SIDE_TOP || abs.getIndex() == RY_SIDE_BOTTOM;
    const float u
        = horizontal ? (rect.right - rect.left).getValue() : (rect.bottom - rect.top).getValue();
    if (!std::isfinite(u) || u <= kZeroTolerance)
        return false;

    // Prefix, repeated unit and suffix.
    UnicodeString prefixText = text, unitText, suffixText;
    const int32_t repeat = text.indexOf(UnicodeString(u"repeat("));
    if (repeat >= 0) {
        prefixText = UnicodeString(text, 0, repeat);
        if (!prefixText.isEmpty() && prefixText.charAt(prefixText.length() - 1) != u' ')
            return false;
        const int32_t open = repeat + 7;
        const int32_t close = text.indexOf(u')', open);
        if (close < 0)
            return false;
        unitText = UnicodeString(text, open, close - open);
        suffixText = UnicodeString(text, close + 1);
    }
    const PartList prefix = readParts(prefixText, u);
    const PartList unit = readParts(unitText, u);
    PartList suffix = readParts(suffixText, u);

    RyLengthRange total = prefix.sum;
    total += unit.sum;
    total += suffix.sum;
    long long repeats = 0;
    const float unitLength = unit.sum.getLength().getValue();
    if (!almostZero(unitLength) && !unit.parts.empty()) {
        const double n = std::trunc((u - total.getLength().getValue()) / unitLength);
        // However small the unit, the side's lengths stay within the cap.
        const long long fixedCount
            = static_cast<long long>(prefix.parts.size() + suffix.parts.size());
        const long long room = std::max(
            (MAX_BORDER_PART_LENGTHS - fixedCount - 1) / static_cast<long long>(unit.parts.size())
                - 1,
            0LL);
        repeats = n > 0 ? static_cast<long long>(std::min(n, static_cast<double>(room))) : 0;
        for (long long i = 0; i < repeats; ++i)
            total += unit.sum;
    }
    if (total.isFixed()) {
        // All fixed: one stretchable part takes what is left of the side.
        const RyLengthRange rest(KwLength(0), KwLength(0), KwLength(1));
        suffix.add(rest);
        total += rest;
    }
    const float deviation = total.getDeviation(KwLength::fromPoints(u));

    std::vector<float> lengths;
    // What is left of the side, summed in double so that thousands of
    // small parts do not drift.
    double r = u;
    bool stopped = false;
    const auto emit = [&](const std::vector<RyLengthRange>& parts) {
        for (const RyLengthRange& part : parts) {
            if (stopped || lengths.size() >= static_cast<size_t>(MAX_BORDER_PART_LENGTHS) - 2) {
                stopped = true;
                return;
            }
            const float v
                = (deviation > 0 ? part.getLengthByDeviation(deviation) : part.getLength())
                      .getValue();
            if (v > r + kZeroTolerance) {
                stopped = true;
                return;
            }
            lengths.push_back(v);
            r -= v;
        }
    };
    emit(prefix.parts);
    for (long long i = 0; i <= repeats && !stopped; ++i)
        emit(unit.parts);
    emit(suffix.parts);
    if (!almostZero(static_cast<float>(r)))
        lengths.push_back(static_cast<float>(r));
    if (lengths.size() % 2 != 0)
        lengths.push_back(0);
    if (lengths.empty())
        return false;

    // Dash and gap pairs: an empty dash widens the gap before it, and a
    // pair after an empty gap joins the pair before it.
    out.push_back(KwLength::fromPoints(lengths[0]));
    out.push_back(KwLength::fromPoints(lengths[1]));
    for (size_t i = 2; i + 1 < lengths.size(); i += 2) {
        const float dash = lengths[i], gap = lengths[i + 1];
        if (almostZero(dash)) {
            out.back() += KwLength::fromPoints(gap);
        } else if (almostZero(out.back().getValue())) {
            out[out.size() - 2] += KwLength::fromPoints(dash);
            out.back() += KwLength::fromPoints(gap);
        } else {
            out.push_back(KwLength::fromPoints(dash));
            out.push_back(KwLength::fromPoints(gap));
        }
    }
    return !out.empty();
}

KwSizeT<KwLength> RyBorder::getBorderRadius(Corner corner) const
{
    static const KwNameEnum kRadius[4] = { KN_border_top_left_radius, KN_border_top_right_radius,
        KN_border_bottom_left_radius, KN_border_bottom_right_radius };
    const KwSizeT<KwLength> square(KwLength(0), KwLength(0));
    const int c = static_cast<int>(corner);
    if (c < 0 || c > 3)
        return square;
    const RySide vertical(c < 2 ? RY_SIDE_TOP : RY_SIDE_BOTTOM);
    const RySide horizontal(c % 2 == 0 ? RY_SIDE_LEFT : RY_SIDE_RIGHT);
    // The cheap answers first: every box with a border asks.
    const Area* area = areaOf(this);
    // Where borders collapse, cells and rows have no corners of their own:
    // those at the table's corners take the table's radii, the rest stay
    // square.
    const Area* source = area;
    if (isTableCellOrRow(area) && !area->isBorderSeparate()) {
        source = enclosingTableArea(area);
        if (!source || !source->getFlag(AreaFlag::BORDER_DECORATION)
            || !atTableCorner(area, source, vertical, horizontal))
            return square;
    } else if (!area->getFlag(AreaFlag::BORDER_DECORATION) || area->isBorderSuppressed(vertical)) {
        return square;
    }
    // A side in parts beside the corner keeps it square.
    std::vector<KwLength> parts;
    if (getBorderParts(vertical, parts) || getBorderParts(horizontal, parts))
        return square;
    KwSizeT<KwLength> radius = readRadius(source->getTrait(FPName(KwName(kRadius[c]))));
    if (isTableViewport(area) && !area->isBorderSeparate())
        clampToCornerCell(area, c, radius);
    return radius;
}

namespace {

KwSizeT<KwLength> readRadius(const KwValue& v)
{
    const KwSizeT<KwLength> square(KwLength(0), KwLength(0));
    if (v.isEmpty())
        return square;
    if (v.isAbsoluteLength()) {
        const KwLength l = v.getLengthValue();
        return l.getValue() > 0 && std::isfinite(l.getValue()) ? KwSizeT<KwLength>(l, l) : square;
    }
    // Two lengths, horizontal then vertical, read token by token: a second
    // that is no absolute length repeats the first; a first that is none,
    // or a negative length, gives a square corner.
    KwTokenizer tokens(v.isString() ? v.getStringValue() : v.toString());
    const KwValue first = tokens.nextTokenValueSigned();
    const KwValue second = tokens.nextTokenValueSigned();
    if (!first.isAbsoluteLength())
        return square;
    const KwLength across = first.getLengthValue();
    const KwLength down = second.isAbsoluteLength() ? second.getLengthValue() : across;
    for (const KwLength& l : { across, down })
        if (!std::isfinite(l.getValue()) || l.getValue() < 0)
            return square;
    return KwSizeT<KwLength>(across, down);
}

} // namespace

RyBorder::BoxShadow RyBorder::getBoxShadow(int index) const
{
    BoxShadow shadow;
    const Area* area = areaOf(this);
    if (index < 0 || !area->getFlag(AreaFlag::BORDER_DECORATION))
        return shadow;
    const KwValue v = area->getTrait(FPName(KwName(KN_box_shadow)));
    if (v.isEmpty() || (v.isName() && v.getNameValue() == KN_none))
        return shadow;
    KwTokenizer tokens(v.isString() ? v.getStringValue() : v.toString());
    int current = 0;
    int lengths = 0; // lengths taken in a row: offsets, then blur
    bool lengthsEnded = false;
    bool colorSet = false;
    for (KwValue t = tokens.nextTokenValueFunc(); !t.isNull() && current <= index;
         t = tokens.nextTokenValueFunc()) {
        if (t.isDelimiter() && t.getStringValue() == UnicodeString(u",")) {
            ++current;
            continue;
        }
        // A sign before a number belongs to it.
        if (t.isDelimiter()
            && (t.getStringValue() == UnicodeString(u"-")
                || t.getStringValue() == UnicodeString(u"+"))) {
            const bool minus = t.getStringValue() == UnicodeString(u"-");
            const KwValue n = tokens.nextTokenValueFunc();
            if (!n.isNumeric()) {
                tokens.pushBack();
                continue;
            }
            t = minus ? -n : n;
        }
        if (current != index)
            continue;
        if (t.isAbsoluteLength()) {
            const KwLength l = t.getLengthValue();
            if (lengthsEnded || lengths >= 3 || !std::isfinite(l.getValue())) {
                lengthsEnded = true;
                continue;
            }
            if (lengths == 0)
                shadow.horizontal = l;
            else if (lengths == 1)
                shadow.vertical = l;
            else
                shadow.blur = l;
            shadow.present = true;
            ++lengths;
            continue;
        }
        if (lengths > 0)
            lengthsEnded = true;
        if (colorSet)
            continue;
        KwColor color;
        if (t.isColor()) {
            color = t.getColorValue();
        } else if (t.isName()) {
            color = t.getColorValue();
        } else {
            const KwValue parsed
                = area->parseColor(t.isString() ? t.getStringValue() : t.toString());
            if (parsed.isColor())
                color = parsed.getColorValue();
        }
        if (!color.isInvalid() && !color.isCurrentColor()) {
            shadow.color = color;
            colorSet = true;
        }
    }
    if (shadow.present && !colorSet)
        shadow.color = area->getColor();
    return shadow;
}

} // namespace RynEngine
