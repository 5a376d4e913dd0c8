#include "KwDocumentStore.h"

#include <KwCommon/KwDrawingScope.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KW_POISON(p, n) ((void)(p), (void)(n))
#define KW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace KwCommonNS {

namespace {

// Chunks double from 2 KiB (small documents stay small) up to this size;
// a request larger than a quarter of it gets a chunk of its own. Every chunk
// is aligned to CHUNK_ALIGN, so that a node finds the chunk header.
constexpr size_t MAX_CHUNK = 256 * 1024;
constexpr size_t HEADER = 32;
// Chunks from this size on are mapped from the system directly: the heap
// would serve such aligned blocks with padding it keeps, and would not give
// them back when the document goes.
constexpr size_t MAP_FROM = 64 * 1024;

// Memory of at least size bytes aligned to CHUNK_ALIGN, mapped from the
// system; mapped receives the length to unmap.
void* mapAligned(size_t size, size_t align, size_t& mapped)
{
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    size = (size + page - 1) & ~(page - 1);
    size_t length = size + align;
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    uintptr_t start = reinterpret_cast<uintptr_t>(p);
    uintptr_t aligned = (start + align - 1) & ~uintptr_t(align - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    if (uintptr_t tail = start + length - (aligned + size))
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    mapped = size;
    return reinterpret_cast<void*>(aligned);
}

} // namespace

KwDocumentStore::~KwDocumentStore()
{
    std::free(free_);
    while (chunks_) {
        Chunk* previous = chunks_->previous;
        // The checker's marks of given-back blocks would outlive a mapping.
        if (chunks_->mapped)
            KW_UNPOISON(chunks_, chunks_->mapped);
        if (chunks_->mapped)
            munmap(chunks_, chunks_->mapped);
        else
            std::free(chunks_);
        chunks_ = previous;
    }
}

void* KwDocumentStore::newChunk(size_t size, size_t align)
{
    size_t need = HEADER + size + align;
    size_t chunk = need > MAX_CHUNK / 4 ? need : std::max(nextChunk_, need);
    static_assert(MAX_CHUNK <= CHUNK_ALIGN && sizeof(Chunk) <= HEADER);
    void* raw = nullptr;
    size_t mapped = 0;
    if (chunk >= MAP_FROM) {
        raw = mapAligned(chunk, CHUNK_ALIGN, mapped);
        chunk = mapped;
    } else if (posix_memalign(&raw, CHUNK_ALIGN, chunk) != 0) {
        throw std::bad_alloc();
    }
    reserved_ += chunk;
    Chunk* c = static_cast<Chunk*>(raw);
    c->previous = chunks_;
    c->mapped = mapped;
    c->store = this;
    chunks_ = c;
    char* start = static_cast<char*>(raw) + HEADER;
    if (need > MAX_CHUNK / 4) {
        // A chunk of its own: the current chunk stays in use.
        uintptr_t p = (reinterpret_cast<uintptr_t>(start) + align - 1) & ~uintptr_t(align - 1);
        return reinterpret_cast<void*>(p);
    }
    nextChunk_ = std::min(MAX_CHUNK, nextChunk_ * 2);
    at_ = start;
    end_ = static_cast<char*>(raw) + chunk;
    return nullptr;
}

size_t KwDocumentStore::freeClass(size_t size, size_t align)
{
    if (align > FREE_ALIGN || size > MAX_FREE)
        return 0;
    return std::max(size, MIN_FREE);
}

char* KwDocumentStore::linkOf(const char* block, size_t* size)
{
    uint64_t word;
    std::memcpy(&word, block, sizeof word);
    if (size)
        *size = size_t(word >> 48);
    return reinterpret_cast<char*>(uintptr_t(word & ((uint64_t(1) << 48) - 1)));
}

void KwDocumentStore::setLink(char* block, const char* next, size_t size)
{
    uint64_t word = uint64_t(reinterpret_cast<uintptr_t>(next)) | (uint64_t(size) << 48);
    std::memcpy(block, &word, sizeof word);
}

void* KwDocumentStore::takeFree(size_t cls, size_t align)
{
    if (!free_) {
        if (!given_.load(std::memory_order_relaxed))
            return nullptr;
        drainGiven();
    }
    // Unaligned blocks serve byte texts only; 8-aligned ones serve any.
    for (bool aligned : {align <= 1 ? false : true, true}) {
        char** list = lists(aligned) + cls;
        if (!*list && given_.load(std::memory_order_relaxed))
            drainGiven();
        if (char* b = *list) {
            *list = linkOf(b);
            KW_UNPOISON(b, cls);
            return b;
        }
        if (aligned)
            break;
    }
    return nullptr;
}

void KwDocumentStore::drainGiven()
{
    if (!free_) {
        free_ = static_cast<char**>(std::calloc(2 * FREE_CLASSES, sizeof(char*)));
        if (!free_)
            throw std::bad_alloc();
    }
    char* b = given_.exchange(nullptr, std::memory_order_acquire);
    while (b) {
        size_t size = 0;
        char* next = linkOf(b, &size);
        char** list = lists((reinterpret_cast<uintptr_t>(b) & (FREE_ALIGN - 1)) == 0) + size;
        setLink(b, *list, size);
        *list = b;
        b = next;
    }
}

void KwDocumentStore::deallocate(void* p, size_t size)
{
    size_t cls = freeClass(size, 1);
    if (!p || !cls)
        return;
    char* b = static_cast<char*>(p);
    static_assert(FREE_CLASSES < (size_t(1) << 16));
    // The link stays readable; the rest is out of bounds until taken again,
    // so that a use after the memory was given back is caught when checked.
    KW_POISON(b + MIN_FREE, cls - MIN_FREE);
    char* head = given_.load(std::memory_order_relaxed);
    do {
        setLink(b, head, cls);
    } while (!given_.compare_exchange_weak(head, b, std::memory_order_release,
                                           std::memory_order_relaxed));
}

size_t KwDocumentStore::freeBytes()
{
    drainGiven();
    size_t bytes = 0;
    for (size_t i = 0; i < 2 * FREE_CLASSES; ++i)
        for (char* b = free_[i]; b; b = linkOf(b))
            bytes += i % FREE_CLASSES;
    return bytes;
}

void* KwDocumentStore::allocate(size_t size, size_t align)
{
    // Drawing only reads finished pages; an allocation from it would race
    // with the formatting thread that fills the same arena.
    assert(!KwDrawingScope::isDrawing() && "a document's arena is allocated from while drawing");
    // A recycled size is always taken whole, so that it can be given back.
    if (size_t cls = freeClass(size, align)) {
        if (void* p = takeFree(cls, align))
            return p;
        size = cls;
    }
    for (;;) {
        uintptr_t p = (reinterpret_cast<uintptr_t>(at_) + align - 1) & ~uintptr_t(align - 1);
        if (at_ && p + size <= reinterpret_cast<uintptr_t>(end_)) {
            at_ = reinterpret_cast<char*>(p + size);
            return reinterpret_cast<void*>(p);
        }
        if (void* own = newChunk(size, align))
            return own;
    }
}

void* KwDocumentStore::allocateBack(size_t size, size_t align)
{
    assert(!KwDrawingScope::isDrawing() && "a document's arena is allocated from while drawing");
    if (size_t cls = freeClass(size, align)) {
        if (void* p = takeFree(cls, align))
            return p;
        size = cls;
    }
    for (;;) {
        if (at_ && size <= size_t(end_ - at_)) {
            uintptr_t p = (reinterpret_cast<uintptr_t>(end_) - size) & ~uintptr_t(align - 1);
            if (p >= reinterpret_cast<uintptr_t>(at_)) {
                end_ = reinterpret_cast<char*>(p);
                return end_;
            }
        }
        if (void* own = newChunk(size, align))
            return own;
    }
}

void KwDocumentStore::freeText(const void* data, uint32_t lengthWord)
{
    size_t n = lengthWord & LENGTH_MASK;
    if (data && n)
        deallocate(const_cast<void*>(data), (lengthWord & WIDE) ? n * sizeof(char16_t) : n);
}

const void* KwDocumentStore::storeText(const UnicodeString& text, uint32_t& lengthWord)
{
    int32_t n = text.length();
    if (static_cast<uint32_t>(n) > LENGTH_MASK)
        throw std::bad_alloc();
    const char16_t* s = text.getBuffer();
    bool wide = false;
    for (int32_t i = 0; i < n && !wide; ++i)
        wide = s[i] > 0xFF;
    lengthWord = static_cast<uint32_t>(n) | (wide ? WIDE : 0);
    if (n == 0)
        return nullptr;
    if (wide) {
        void* p = allocateBack(size_t(n) * sizeof(char16_t), alignof(char16_t));
        std::memcpy(p, s, size_t(n) * sizeof(char16_t));
        return p;
    }
    auto* p = static_cast<uint8_t*>(allocateBack(size_t(n), 1));
    for (int32_t i = 0; i < n; ++i)
        p[i] = static_cast<uint8_t>(s[i]);
    return p;
}

void KwDocumentStore::appendText(UnicodeString& out, const void* data, uint32_t lengthWord)
{
    int32_t n = static_cast<int32_t>(lengthWord & LENGTH_MASK);
    if (n == 0)
        return;
    if (lengthWord & WIDE) {
        out.append(static_cast<const char16_t*>(data), n);
        return;
    }
    int32_t old = out.length();
    char16_t* buf = out.getBuffer(old + n);
    if (!buf)
        throw std::bad_alloc();
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < n; ++i)
        buf[old + i] = bytes[i];
    out.releaseBuffer(old + n);
}

UnicodeString KwDocumentStore::loadText(const void* data, uint32_t lengthWord)
{
    UnicodeString out;
    appendText(out, data, lengthWord);
    return out;
}

} // namespace KwCommonNS
