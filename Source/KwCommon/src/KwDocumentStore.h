#pragma once

#include <unicode/unistr.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

class KwDocument;

// The memory of one document's nodes, attribute records and attribute and
// character texts: an arena of chunks freed as a whole. Memory given back
// (a node gone, a record block outgrown, a text replaced) goes to a free
// list of its size, and later requests of that size take it from there, so
// that a document whose nodes come and go (pages made and dropped) does not
// grow with the number made.
//
// Memory is only given back by the last holder of what lies in it (a node's
// memory when its count reaches zero, a text or record block by the element
// or text node that owns it), so nothing can still refer to it when it is
// taken again. Giving back may happen on any thread (the last count on a
// page may be dropped by its renderer); taking is done by the thread that
// builds the document, as for every other allocation.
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
    // Gives back the memory of a text made by storeText.
    void freeText(const void* data, uint32_t lengthWord);

    // Gives back memory from allocate or allocateBack of this store; size is
    // the size asked for. Requests of an alignment above FREE_ALIGN or a size
    // above MAX_FREE are never served from given-back memory, and memory of a
    // size above MAX_FREE stays with the arena until the store goes.
    void deallocate(void* p, size_t size);
    static constexpr size_t FREE_ALIGN = 8;
    // Large enough for every node class: an element of a size above it (a
    // table cell's element is about 1.1 KiB) would never come back, and a
    // long table would grow by one element per cell read.
    static constexpr size_t MAX_FREE = 2048;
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
    // Bytes given back and not yet taken again (tests).
    size_t freeBytes();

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
    // The size class of a request (its size in bytes, at least MIN_FREE), 0
    // when it is not recycled.
    static size_t freeClass(size_t size, size_t align);
    void* takeFree(size_t cls, size_t align);
    void drainGiven();

    // A block given back starts with one word: the next block's address in
    // the low 48 bits and the block's size above. Texts are not aligned, so
    // the word is copied, never read in place; lists of blocks at 8-aligned
    // addresses (which may serve nodes) are kept apart from the others.
    static constexpr size_t MIN_FREE = sizeof(uint64_t);
    static constexpr size_t FREE_CLASSES = MAX_FREE + 1;
    static char* linkOf(const char* block, size_t* size = nullptr);
    static void setLink(char* block, const char* next, size_t size);
    char** lists(bool aligned) { return free_ + (aligned ? FREE_CLASSES : 0); }

    std::atomic<int32_t> count_{1};
    Chunk* chunks_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
    size_t nextChunk_ = 2048;
    size_t reserved_ = 0;
    // Blocks given back, pushed by any thread; the building thread moves
    // them to its lists by size when a list it needs is empty.
    std::atomic<char*> given_{nullptr};
    // The lists by size class, unaligned blocks then 8-aligned ones, made
    // when the first blocks given back are taken.
    char** free_ = nullptr;
};

} // namespace KwCommonNS
