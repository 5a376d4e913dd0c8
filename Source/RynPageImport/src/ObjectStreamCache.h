#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RynPageImportNS {

// One object stream, decoded and indexed: the objects' numbers and the
// ranges of their texts in the decoded data, checked against it.
struct DecodedObjectStream {
    std::string data;
    struct Member {
        int32_t objNum = 0;
        int64_t start = 0; // first byte of the object's text in data
        int64_t end = 0;   // one past its last byte
    };
    std::vector<Member> members; // in index order
};

// The object streams a reader has decoded, so that each is decoded once.
// Bounded in count and bytes: the oldest entries leave first.
class ObjectStreamCache {
public:
    std::shared_ptr<const DecodedObjectStream> find(int32_t streamNumber) const;
    // Keeps the stream (replacing nothing already kept) and returns it.
    std::shared_ptr<const DecodedObjectStream> insert(int32_t streamNumber,
                                      std::shared_ptr<const DecodedObjectStream> stream);
    size_t size() const { return streams_.size(); }
    int64_t bytes() const { return bytes_; }

private:
    std::map<int32_t, std::shared_ptr<const DecodedObjectStream>> streams_;
    std::deque<int32_t> order_;
    int64_t bytes_ = 0;
};

} // namespace RynPageImportNS
