/*
 * A first-in, first-out cache of decoded object streams. streams_ holds the entries by stream
 * number, order_ their order of arrival and bytes_ the sum of their data sizes; insert changes all
 * three together.
 */
#include "ObjectStreamCache.h"

#include "PageImportLimits.h"

namespace RynPageImportNS {

std::shared_ptr<const DecodedObjectStream> ObjectStreamCache::find(int32_t streamNumber) const
{
    const auto it = streams_.find(streamNumber);
    return it == streams_.end() ? nullptr : it->second;
}

std::shared_ptr<const DecodedObjectStream> ObjectStreamCache::insert(
    int32_t streamNumber, std::shared_ptr<const DecodedObjectStream> stream)
{
    if (auto kept = find(streamNumber))
        return kept;
    const int64_t size = static_cast<int64_t>(stream->data.size());
    // A stream larger than the whole byte limit empties the cache and is then kept alone.
    while (!order_.empty()
           && (static_cast<int>(streams_.size()) >= PageImportLimits::kMaxCachedObjectStreams
               || bytes_ + size > PageImportLimits::kMaxCachedObjectStreamBytes)) {
        const auto oldest = streams_.find(order_.front());
        bytes_ -= static_cast<int64_t>(oldest->second->data.size());
        streams_.erase(oldest);
        order_.pop_front();
    }
    bytes_ += size;
    order_.push_back(streamNumber);
    return streams_.emplace(streamNumber, std::move(stream)).first->second;
}

} // namespace RynPageImportNS
