/*
 * Turns the clusters of a right-to-left text area into their display order, using ICU's bidi
 * algorithm. ICU splits the text into visual runs from left to right, and each run adds its
 * clusters forwards or backwards. The ICU object is opened on first use and kept for later calls.
 */
#include "VisualOrder.h"

#include <unicode/ubidi.h>

#include <algorithm>

namespace RynRender {

void VisualOrder::Closer::operator()(UBiDi* bidi) const
{
    ubidi_close(bidi);
}

VisualOrder::VisualOrder() = default;
VisualOrder::~VisualOrder() = default;

void VisualOrder::leftToRight(const char16_t* text, int32_t length, const std::vector<int32_t>& starts,
    std::vector<uint32_t>& order)
{
    order.clear();
    const uint32_t count = static_cast<uint32_t>(starts.size());
    if (!bidi_)
        bidi_.reset(ubidi_open());
    UErrorCode status = U_ZERO_ERROR;
    int32_t runs = 0;
    if (bidi_ && length > 0) {
        // The area's own direction is the paragraph level: right to left.
        ubidi_setPara(bidi_.get(), text, length, 1, nullptr, &status);
        if (U_SUCCESS(status))
            runs = ubidi_countRuns(bidi_.get(), &status);
    }
    if (U_FAILURE(status) || runs <= 0) {
        // Also taken for empty text or when ICU gave no object; three clusters give 2, 1, 0.
        for (uint32_t k = count; k-- > 0;)
            order.push_back(k);
        return;
    }
    for (int32_t r = 0; r < runs; ++r) {
        int32_t start = 0;
        int32_t runLength = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi_.get(), r, &start, &runLength);
        // The clusters that begin inside the run.
        const auto first = std::lower_bound(starts.begin(), starts.end(), start);
        // The end is exclusive, so a cluster belongs only to the run holding its first unit.
        const auto last = std::lower_bound(first, starts.end(), start + runLength);
        const uint32_t from = static_cast<uint32_t>(first - starts.begin());
        const uint32_t to = static_cast<uint32_t>(last - starts.begin());
        // Two Hebrew letters, "12" and a third letter, one cluster each, give 4, 2, 3, 1, 0.
        if (direction == UBIDI_RTL) {
            for (uint32_t k = to; k-- > from;)
                order.push_back(k);
        } else {
            for (uint32_t k = from; k < to; ++k)
                order.push_back(k);
        }
    }
}

} // namespace RynRender
