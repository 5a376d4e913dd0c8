// Sizing a loaded graphic: content width and height, range limits, scale
// factors, the allowed scales and uniform scaling.
#include <RynEngine/Graphics/GraphicSize.h>

#include "GraphicLimits.h"

#include <RynGraphic/RyGraphicImage.h>

#include <KwCommon/KwNameEnum.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace RynEngine {

namespace {

// A keyword may arrive as a name or as text, so both kinds are compared. Numbers and lengths fail
// the type test and never reach the name comparison.
bool isGraphicKeyword(const KwValue& v, KwNameEnum name)
{
    return (v.isName() || v.isString()) && v.getNameValue() == KwName(name);
}

// Guards the divisions by an intrinsic length: auto and anything up to the small threshold count
// as no size.
bool isAboveZero(const KwLength& l)
{
    return !l.isAuto() && l.getValue() > kGraphicAlmostZero;
}

// A length from a document kept finite and within the largest page.
KwLength boundedGraphicLength(KwLength l)
{
    // Auto has no number to limit and must survive, since sideFromGraphic later reads it as "take
    // the intrinsic length".
    if (l.isAuto())
        return l;
    const float v = l.getValue();
    // Minus infinity becomes 0. Plus infinity becomes the largest extent, and so does NaN, because
    // NaN < 0 is false.
    if (!std::isfinite(v))
        return KwLength::fromPoints(v < 0 ? 0.0f : GraphicLimits::MAX_EXTENT);
    if (v > GraphicLimits::MAX_EXTENT)
        return KwLength::fromPoints(GraphicLimits::MAX_EXTENT);
    if (v < -GraphicLimits::MAX_EXTENT)
        return KwLength::fromPoints(-GraphicLimits::MAX_EXTENT);
    return l;
}

float percentFraction(const KwValue& percentage)
{
    return percentage.getRealValue() / 100.0f;
}

// One side before loading: the length, whether it follows the graphic.
void beginSide(const KwValue& content, KwLength areaExtent, const RyLengthRange& range,
    KwLength& length, bool& fromGraphic)
{
    // A given length is settled here. With fromGraphic false, the range does not limit it later
    // and it leads an open side in uniform scaling.
    if (content.isAbsoluteLength()) {
        length = boundedGraphicLength(content.getLengthValue());
        fromGraphic = false;
    } else if (isScaleToFitKeyword(content)) {
        // An auto area leaves the length auto and the side open, so the graphic's own size
        // decides.
        length = areaExtent;
        fromGraphic = areaExtent.isAuto();
        // A viewport with no size of its own yet (auto, read as zero) gives
        // nothing to fit: the graphic fits the largest size the range
        // allows, or keeps its own size without a maximum, rather than
        // being scaled to nothing.
        if (!fromGraphic && !isAboveZero(areaExtent)) {
            const KwLength maximum = range.getMaximum();
            fromGraphic = !isAboveZero(maximum);
            length = fromGraphic ? KwLength::getAuto() : boundedGraphicLength(maximum);
        }
    } else {
        // A percentage also stays auto until the intrinsic length is known, yet it counts as a
        // given side, not as one that follows the graphic.
        length = KwLength::getAuto();
        fromGraphic = !content.isPercentage();
    }
}

// One side once the graphic is known: auto takes the intrinsic length (a
// percentage of it); a side that follows the graphic stays within the
// range's minimum and maximum when the range has no optimum.
void sideFromGraphic(const KwValue& content, KwLength intrinsic, const RyLengthRange& range,
    KwLength& length, bool& fromGraphic)
{
    if (length.isAuto()) {
        length = intrinsic.isAuto() ? KwLength(0) : intrinsic;
        // With an intrinsic length of 200pt, 50% gives 100pt.
        if (content.isPercentage())
            length = boundedGraphicLength(length * percentFraction(content));
    }
    if (!fromGraphic || !range.getOptimum().isAuto())
        return;
    // The minimum is tested first and so wins over a smaller maximum. A limited side stops being
    // open: in uniform scaling it then counts as given and the other side can follow it.
    if (!range.getMinimum().isAuto() && range.getMinimum() > length) {
        length = range.getMinimum();
        fromGraphic = false;
    } else if (!range.getMaximum().isAuto() && range.getMaximum() < length) {
        length = range.getMaximum();
        fromGraphic = false;
    }
}

// The factor of one side and the scale-to-fit keywords' corrections.
float sideScale(const KwValue& content, const KwValue& allowed, KwLength intrinsic, KwLength& length)
{
    // Without a usable intrinsic length there is nothing to divide by. The factor is 1 and the
    // length stays as it was.
    if (!isAboveZero(intrinsic))
        return 1.0f;
    float scale = length / intrinsic;
    if (!std::isfinite(scale))
        return 1.0f;
    // Only the scale-to-fit keywords consult the allowed scales. A length of 300pt over an
    // intrinsic 200pt keeps its factor of 1.5 here.
    if (!isScaleToFitKeyword(content))
        return scale;
    const float before = scale;
    // Scaling down never enlarges and scaling up never shrinks: such a factor becomes 1. A factor
    // in the permitted direction still goes through the allowed scales.
    if (isGraphicKeyword(content, KN_scale_down_to_fit) && scale >= 1.0f)
        scale = 1.0f;
    else if (isGraphicKeyword(content, KN_scale_up_to_fit) && scale <= 1.0f)
        scale = 1.0f;
    else
        scale = chooseAllowedScale(scale, allowed);
    // Recomputed only after a change, so a plain fit keeps its exact length instead of one rounded
    // by dividing and multiplying.
    if (scale != before)
        length = intrinsic * scale;
    return scale;
}

// A side set from the other's factor, limited by its range's maximum.
void followOtherSide(float scale, KwLength intrinsic, const RyLengthRange& range, KwLength& length, float& own)
{
    // The intrinsic length must be above zero, which finishSizing checks first. With factor 0.5
    // and intrinsic 400pt the side becomes 200pt; a maximum of 150pt cuts it to 150pt and its own
    // factor to 0.375.
    own = scale;
    length = intrinsic * scale;
    if (!range.getMaximum().isAuto() && range.getMaximum() < length) {
        length = range.getMaximum();
        own = length / intrinsic;
    }
}

} // namespace

bool isScaleToFitKeyword(const KwValue& value)
{
    return isGraphicKeyword(value, KN_scale_to_fit) || isGraphicKeyword(value, KN_scale_down_to_fit)
        || isGraphicKeyword(value, KN_scale_up_to_fit);
}

// Picks the largest allowed factor that is not above the wanted one, so the graphic does not
// outgrow its fit. A scale of 0.8 with 0.5, 0.75 and 1 allowed gives 0.75.
float chooseAllowedScale(float scale, const KwValue& allowed)
{
    if (allowed.isNull() || isGraphicKeyword(allowed, KN_any))
        return scale;
    bool any = false;
    // Negative means no listed factor has fitted yet; only positive ones are taken.
    float best = -1.0f;
    const auto consider = [&](const KwValue& item) {
        if (isGraphicKeyword(item, KN_any)) {
            any = true;
            return;
        }
        if (!item.isNumeric())
            return;
        const float v = item.isPercentage() ? percentFraction(item) : item.getRealValue();
        if (std::isfinite(v) && v > 0 && v <= scale && v > best)
            best = v;
    };
    if (allowed.isArray()) {
        for (int32_t i = 0; i < allowed.getItemCount(); ++i)
            consider(allowed.getItem(i));
    } else if (allowed.isNumeric() || allowed.isName()) {
        consider(allowed);
    } else {
        // A list kept as text: its tokens one by one.
        UnicodeString text = allowed.toString();
        // Commas become spaces so that one splitting loop handles both, as in "50%,75%".
        text.findAndReplace(u",", u" ");
        int32_t start = 0;
        while (start < text.length()) {
            while (start < text.length() && text[start] == u' ')
                ++start;
            int32_t end = start;
            while (end < text.length() && text[end] != u' ')
                ++end;
            if (end > start) {
                // The token is a view into text, so text must not change while the token is in
                // use.
                const UnicodeString token = text.tempSubString(start, end - start);
                if (token == u"any") {
                    any = true;
                } else {
                    std::string narrow;
                    token.toUTF8String(narrow);
                    char* stop = nullptr;
                    float v = std::strtof(narrow.c_str(), &stop);
                    // For "75%" the parse stops at the percent sign and 75 becomes 0.75.
                    if (stop && *stop == '%')
                        v /= 100.0f;
                    // If stop has not moved, no number was read and the token is skipped.
                    if (stop != narrow.c_str() && std::isfinite(v) && v > 0 && v <= scale && v > best)
                        best = v;
                }
            }
            start = end;
        }
    }
    // A listed factor that fits goes before "any", which only matters when none did.
    if (best > 0)
        return best;
    return any ? scale : 1.0f;
}

// Must run before finishSizing, which reads the lengths and the two flags set here. The intrinsic
// sizes have to be filled in between the two calls.
void GraphicSize::beginSizing(const GraphicSizingRules& rules, KwLength areaWidth, KwLength areaHeight)
{
    beginSide(rules.contentWidth, areaWidth, rules.widthRange, width, widthFromGraphic_);
    beginSide(rules.contentHeight, areaHeight, rules.heightRange, height, heightFromGraphic_);
}

void GraphicSize::finishSizing(const GraphicSizingRules& r)
{
    // Both lengths must be final before the factors are taken, since sideScale divides them by the
    // intrinsic lengths.
    sideFromGraphic(r.contentWidth, intrinsicWidth, r.widthRange, width, widthFromGraphic_);
    sideFromGraphic(r.contentHeight, intrinsicHeight, r.heightRange, height, heightFromGraphic_);
    scaleX = sideScale(r.contentWidth, r.allowedWidthScale, intrinsicWidth, width);
    scaleY = sideScale(r.contentHeight, r.allowedHeightScale, intrinsicHeight, height);
    // The intrinsic tests also protect the divisions in followOtherSide and below.
    if (!r.uniform || !isAboveZero(intrinsicWidth) || !isAboveZero(intrinsicHeight) || scaleX == scaleY)
        return;
    // The flags are read after the range limits, so a side held at its minimum or maximum counts
    // as given.
    const bool xFollows = widthFromGraphic_ && !heightFromGraphic_;
    const bool yFollows = !widthFromGraphic_ && heightFromGraphic_;
    // With an intrinsic 200pt by 100pt and a content width of 100pt, scaleX is 0.5 and the open
    // height becomes 50pt.
    if (yFollows) {
        followOtherSide(scaleX, intrinsicHeight, r.heightRange, height, scaleY);
    } else if (xFollows) {
        followOtherSide(scaleY, intrinsicWidth, r.widthRange, width, scaleX);
    } else if (!widthFromGraphic_) {
        // Both sides given: the smaller factor wins.
        if (scaleX < scaleY)
            followOtherSide(scaleX, intrinsicHeight, r.heightRange, height, scaleY);
        else
            followOtherSide(scaleY, intrinsicWidth, r.widthRange, width, scaleX);
    } else if (scaleX < scaleY) {
        // Both sides open: the smaller factor wins, then a minimum may
        // raise a side that is to fit.
        scaleY = scaleX;
        // Two open sides both started at their intrinsic lengths, so their factors differ only
        // through the allowed scales.
        height = intrinsicHeight * scaleY;
        const KwLength minimum = r.heightRange.getMinimum();
        // Take an intrinsic 200pt by 100pt, a width factor of 0.5 and a minimum height of 80pt.
        // The height of 50pt is raised to 80pt, the factor becomes 0.8 and the width follows to
        // 160pt.
        if (!minimum.isAuto() && minimum > height && isGraphicKeyword(r.contentHeight, KN_scale_to_fit)) {
            height = minimum;
            const float s = height / intrinsicHeight;
            scaleY = s;
            followOtherSide(s, intrinsicWidth, r.widthRange, width, scaleX);
        }
    } else {
        // The same steps with the sides exchanged.
        scaleX = scaleY;
        width = intrinsicWidth * scaleX;
        const KwLength minimum = r.widthRange.getMinimum();
        if (!minimum.isAuto() && minimum > width && isGraphicKeyword(r.contentWidth, KN_scale_to_fit)) {
            width = minimum;
            const float s = width / intrinsicWidth;
            scaleX = s;
            followOtherSide(s, intrinsicHeight, r.heightRange, height, scaleY);
        }
    }
    // A side that followed the other is a fresh product and may have passed the largest extent
    // again.
    width = boundedGraphicLength(width);
    height = boundedGraphicLength(height);
}

// Reads up to two tokens, in either order for "from-image" and a number. Both axes get the same
// value, 0 when no usable resolution results, and the return tells whether the image was to be
// asked.
bool parseImageResolution(
    const RynGraphic::RyGraphicRaster* raster, const UnicodeString& value, float& x, float& y)
{
    UnicodeString tokens[2];
    int32_t count = 0;
    for (int32_t i = 0; i < value.length() && count < 2;) {
        while (i < value.length() && (value[i] == u' ' || value[i] == u'\t' || value[i] == u','))
            ++i;
        const int32_t start = i;
        while (i < value.length() && value[i] != u' ' && value[i] != u'\t' && value[i] != u',')
            ++i;
        if (i > start)
            tokens[count++] = value.tempSubString(start, i - start);
    }
    const auto number = [](const UnicodeString& token) {
        std::string narrow;
        token.toUTF8String(narrow);
        char* stop = nullptr;
        const float v = std::strtof(narrow.c_str(), &stop);
        // Only the leading number counts, so "300dpi" gives 300. Text without one gives 0.
        return stop != narrow.c_str() && std::isfinite(v) ? v : 0.0f;
    };
    float resolution = 0;
    bool fromImage = false;
    if (count == 0 || tokens[0] == u"normal") {
        resolution = 0;
    } else if (tokens[0] == u"from-image") {
        fromImage = true;
        resolution = count > 1 ? number(tokens[1]) : 0.0f;
    } else {
        resolution = number(tokens[0]);
        fromImage = count > 1 && tokens[1] == u"from-image";
    }
    // The image's value replaces the number from the text, which stays as the fallback when there
    // is no raster or its value is negative.
    if (fromImage && raster && raster->getResolutionX() >= 0)
        resolution = raster->getResolutionX();
    // Written as a negated test so that NaN is caught together with zero and negatives; all become
    // 0, and larger values are capped.
    if (!(resolution > 0) || resolution > GraphicLimits::MAX_RESOLUTION)
        resolution = resolution > 0 ? GraphicLimits::MAX_RESOLUTION : 0.0f;
    x = y = resolution;
    return fromImage;
}

} // namespace RynEngine
