// The limits CJK justification keeps to for one run: shares of the run's
// font size, zero for runs of other scripts.
#include <RynText/RyText.h>

#include <cmath>

namespace RynText {

namespace {

KwCommonNS::KwLength cjkLimitOf(const RyText& run, float factor)
{
    if (!run.getScript().isCJKJustify(false))
        return KwCommonNS::KwLength::fromPoints(0);
    const float size = run.getFontSize().getValue();
    // A run whose size was never set has no limit rather than a NaN one.
    if (!std::isfinite(size))
        return KwCommonNS::KwLength::fromPoints(0);
    return KwCommonNS::KwLength::fromPoints(size * factor);
}

} // namespace

KwCommonNS::KwLength RyText::getCJKStretchLimit() const
{
    return cjkLimitOf(*this, 0.1f);
}

KwCommonNS::KwLength RyText::getCJKSpaceShrinkLimit() const
{
    return cjkLimitOf(*this, -0.05f);
}

KwCommonNS::KwLength RyText::getCJKHalfPunctuationShrinkLimit() const
{
    return cjkLimitOf(*this, -0.5f);
}

KwCommonNS::KwLength RyText::getCJKSpaceShrinkLimitWide() const
{
    return cjkLimitOf(*this, -0.1f);
}

} // namespace RynText
