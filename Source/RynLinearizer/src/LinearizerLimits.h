#pragma once

// Caps on what the readers of a source file take from it. A source that
// crosses one is refused (the object, or the stream, cannot be read)
// instead of exhausting memory or the stack.

#include <Codec/CodecLimits.h>

#include <cstdint>

namespace RynLinearizer {

struct LinearizerLimits {
    // Bytes one stream may decode to: the codec's own cap, which its
    // filters enforce.
    static constexpr int64_t kMaxDecodedBytes = CodecLimits::kMaxDecodedBytes;

    // Characters of one token; a longer run is read as further tokens.
    static constexpr int kMaxTokenChars = 1023;

    // Bytes of one string value; a longer string is damaged data.
    static constexpr int64_t kMaxStringBytes = 16 * 1024 * 1024;

    // Indirect objects followed to find one /Length (a length whose object
    // names another), and object streams opened one inside another to read
    // an object (a length or parameters that lie in an object stream).
    static constexpr int kMaxLengthDepth = 8;

    // Objects one object stream may declare (/N).
    static constexpr int64_t kMaxObjectsPerObjectStream = 1 << 20;

    // Cross-reference sections one chain may link by /Prev.
    static constexpr int kMaxXrefSections = 4096;

    // Entries of the whole cross-reference map, and the count of one table
    // subsection, one /Index pair or one /Size: a file that claims more is
    // damaged.
    static constexpr int64_t kMaxXrefEntries = 1 << 22;

    // Subsections of one /Index array.
    static constexpr int kMaxXrefSubsections = 1 << 16;

    // References followed from one to the next to find a value (a
    // rectangle held by an object that names another).
    static constexpr int kMaxReferenceChain = 8;

    // Kids of one page-tree node.
    static constexpr int kMaxKidsPerNode = 1 << 20;

    // Nodes of the page tree the source check reads, and the depth of its
    // deepest page: a tree beyond either is damaged.
    static constexpr int64_t kMaxPageTreeNodes = 1 << 21;
    static constexpr int kMaxPageTreeDepth = 256;

    // Items of the outline tree.
    static constexpr int64_t kMaxOutlineItems = 1 << 20;

    // Bytes of one field of a cross-reference stream row (/W).
    static constexpr int kMaxXrefFieldBytes = 8;
};

} // namespace RynLinearizer
