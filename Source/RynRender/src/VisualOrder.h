#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct UBiDi;

namespace RynRender {

// The order, from left to right, in which the clusters of a text area whose
// inline progression runs right to left are shown. Left-to-right runs
// inside it (Latin words, numbers) keep their own order. Holds one bidi
// object whose memory is reused from one area to the next; one thread.
class VisualOrder {
public:
    VisualOrder();
    ~VisualOrder();
    VisualOrder(const VisualOrder&) = delete;
    VisualOrder& operator=(const VisualOrder&) = delete;

    // starts holds the first text unit of each cluster, ascending and below
    // length (the runs cover the whole text, so every cluster is placed);
    // order receives the cluster indexes from left to right. Should the
    // text not be resolved, the clusters are shown in reverse.
    void leftToRight(const char16_t* text, int32_t length, const std::vector<int32_t>& starts,
        std::vector<uint32_t>& order);

private:
    struct Closer {
        void operator()(UBiDi* bidi) const;
    };
    std::unique_ptr<UBiDi, Closer> bidi_;
};

} // namespace RynRender
