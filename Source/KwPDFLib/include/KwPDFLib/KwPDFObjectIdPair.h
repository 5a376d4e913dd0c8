#pragma once

#include <cstdint>

namespace KwPDFNS {

// The object number and generation of an indirect object. Object number 0
// names no object.
class KwPDFObjectIdPair {
public:
    KwPDFObjectIdPair(uint32_t objectNumber = 0, uint32_t generation = 0)
        : objectNumber_(objectNumber)
        , generation_(generation)
    {
    }

    uint32_t getObjectNumber() const { return objectNumber_; }
    uint32_t getGeneration() const { return generation_; }
    bool isEmpty() const { return objectNumber_ == 0; }

    friend bool operator==(const KwPDFObjectIdPair& a, const KwPDFObjectIdPair& b)
    {
        return a.objectNumber_ == b.objectNumber_ && a.generation_ == b.generation_;
    }
    friend bool operator!=(const KwPDFObjectIdPair& a, const KwPDFObjectIdPair& b) { return !(a == b); }
    // By object number, then by generation.
    friend bool operator<(const KwPDFObjectIdPair& a, const KwPDFObjectIdPair& b)
    {
        return a.objectNumber_ != b.objectNumber_ ? a.objectNumber_ < b.objectNumber_
                                                  : a.generation_ < b.generation_;
    }

private:
    uint32_t objectNumber_;
    uint32_t generation_;
};

} // namespace KwPDFNS
