// Reads arbitrary bytes as a MathML length text with the arithmetic around
// it: the first bytes give the em in points, a script level pushed
// absolute or relative, a script size multiplier, the factor of the em
// conversion and the em size of the point conversion (any bit patterns,
// infinities and not-a-numbers included); the rest is the text, parsed as
// an attribute value is. Both conversions must be finite and within the
// bounds of MathMLLimits.h, and so must the size factor of the state.

#include "MathML/MathMLLength.h"

#include <RynGraphic/MathMLLimits.h>

#include <KwCommon/KwParser.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

// Takes the next four bytes, or leaves the default when there are none.
template <class T>
T take(const uint8_t*& data, size_t& size, T byDefault)
{
    static_assert(sizeof(T) == 4);
    if (size < 4)
        return byDefault;
    T v;
    std::memcpy(&v, data, 4);
    data += 4;
    size -= 4;
    return v;
}

void check(double v, double bound)
{
    if (!std::isfinite(v) || std::fabs(v) > bound)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const float em = take<float>(data, size, 12.0f);
    const int32_t level = take<int32_t>(data, size, 1);
    const float multiplier = take<float>(data, size, 0.71f);
    const float factor = take<float>(data, size, 1.0f);
    const float pointSize = take<float>(data, size, 10.0f);
    const uint8_t flags = size > 0 ? data[0] : 0;
    if (size > 0) {
        ++data;
        --size;
    }
    const UnicodeString text = UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
    const KwValue value = KwParser::parse(text, 0);

    auto length = makeKw<MathMLLength>();
    length->setEmUnitSize(KwLength::fromPoints(em));
    MathMLLength::MstyleSize state;
    state.scriptsizemultiplier = multiplier;
    state.scriptminsize = value;
    length->pushMstyleSize(state);
    length->pushScriptlevel(level, (flags & 1) != 0);
    const MathMLLength::MstyleSize& now = length->getMstyleSize();
    if (!std::isfinite(now.sizeFactor) || !(now.sizeFactor > 0))
        std::abort();
    check(now.minSize, kMaxEmLength);
    check(length->getEffectiveEmSize(value, factor, (flags & 2) != 0), kMaxEmLength);
    check(length->getEffectiveEmSize(value, factor, (flags & 2) == 0), kMaxEmLength);
    check(length->getPointLength(value, pointSize), kMaxPointLength);
    length->popScriptlevel();
    length->popMstyleSize();
    length->popMstyleSize(); // one more than was pushed: nothing happens
    return 0;
}
