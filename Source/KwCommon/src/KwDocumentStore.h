#pragma once

#include <unicode/unistr.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

class KwDocument;

// The memory of one document's nodes, attribute records and attribute and
// character texts: an arena of chunks that only grows and is freed as a
// whole.
//
// Counted: the document holds one count and every node made for it holds
// one, taken when the node is constructed and dropped after its memory is no
// longer touched. So the store outlives every node in it, and a node held
// after its document went keeps its memory; document is null from then on.
class KwDocumentStore {
public:
    // A new store with a count of 1 for the caller.
    static KwDocumentStore* create() { return new KwDocumentStore; }

    void addRef() { count_.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Memory for the life of the store, aligned to align (a power of two
    // not above alignof(std::max_align_t) unless a chunk of its own).
    void* allocate(size_t size, size_t align);
    // The same, taken from the end of the current chunk: texts go there, so
    // that their odd lengths cost no padding between the nodes.
    void* allocateBack(size_t size, size_t align);

    // Texts: characters below 256 are kept one byte each, other texts in
    // UTF-16. The length word holds the length (below 2^30; a longer text
    // throws std::bad_alloc) and the WIDE bit; bit 30 is free for callers.
    static constexpr uint32_t WIDE = 0x80000000u;
    static constexpr uint32_t LENGTH_MASK = 0x3FFFFFFFu;
    const void* storeText(const UnicodeString& text, uint32_t& lengthWord);
    static UnicodeString loadText(const void* data, uint32_t lengthWord);
    static void appendText(UnicodeString& out, const void* data, uint32_t lengthWord);

    // The store of a node: every node lies in the first CHUNK_ALIGN bytes of
    // an arena chunk, and a chunk starts with its header.
    static KwDocumentStore* ofArenaAddress(const void* p)
    {
        auto base = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(CHUNK_ALIGN - 1);
        return reinterpret_cast<const Chunk*>(base)->store;
    }

    // The document while it exists.
    KwDocument* document = nullptr;

    // Bytes taken from the system (diagnostics and tests).
    size_t reservedBytes() const { return reserved_; }

private:
    KwDocumentStore() = default;
    ~KwDocumentStore();

    static constexpr size_t CHUNK_ALIGN = 256 * 1024;
    struct Chunk {
        Chunk* previous;
        // Bytes mapped from the system for the chunk; 0 for heap memory.
        size_t mapped;
        KwDocumentStore* store;
    };
    void* newChunk(size_t size, size_t align);

    std::atomic<int32_t> count_{1};
    Chunk* chunks_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
    size_t nextChunk_ = 2048;
    size_t reserved_ = 0;
};

} // namespace KwCommonNS
