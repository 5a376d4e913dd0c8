/*
 * Gives texts integer name ids that live only as long as the scope that made them. getName()
 * prefers an existing process-wide name, then one already in the scope, and otherwise stores the
 * text and publishes a pointer to it in the directory, where scopedText() finds it without a lock.
 * Use sets the scope that getDataName() works with on the current thread.
 */
#include <KwCommon/KwNameScope.h>

#include "KwNameHash.h"
#include "KwNameStore.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace KwCommonNS {

namespace {

// Scoped ids are handed out in chunks of 1024; a process-wide directory maps
// each chunk of the scoped id range to the texts of the scope that owns it.
// Readers go through the directory without locks; scopes take chunks from
// it and give them back under the directory lock.
constexpr int kChunkBits = 10;
constexpr int32_t kChunkSize = 1 << kChunkBits;
constexpr uint32_t kDirectorySize = 1u << 18; // 268 M live scoped names

// An empty slot is null, which scopedText() passes on as an unknown id.
struct ScopeChunk {
    std::atomic<const UnicodeString*> texts[kChunkSize] = {};
};

std::atomic<ScopeChunk*> gDirectory[kDirectorySize];
std::atomic<size_t> gLiveNames{0};

std::mutex& directoryLock()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

// Returned chunks are reused before next moves on to untouched ones.
struct FreeChunks {
    std::vector<uint32_t> free;
    uint32_t next = 0;
};

FreeChunks& freeChunks()
{
    // Never destroyed, so scopes that die during process exit can still return their chunks.
    static FreeChunks* f = new FreeChunks;
    return *f;
}

thread_local KwNameScope* tCurrent = nullptr;

// Hashes and compares the text behind the pointer, so a lookup works with the address of the
// caller's own string.
struct TextPtrHash {
    size_t operator()(const UnicodeString* s) const noexcept { return size_t(hashNameText(*s)); }
};

struct TextPtrEqual {
    bool operator()(const UnicodeString* a, const UnicodeString* b) const noexcept { return *a == *b; }
};

} // namespace

// The deque matters: adding at its end does not move existing strings, and both ids and the
// directory keep pointers to them.
struct KwNameScope::Store {
    std::mutex mutex;
    std::deque<UnicodeString> texts;
    std::unordered_map<const UnicodeString*, int32_t, TextPtrHash, TextPtrEqual> ids;
    std::vector<uint32_t> chunks;
};

// Splits the index into chunk and slot: 2050 is slot 2 of chunk 2.
const UnicodeString* NameStore::scopedText(int32_t id)
{
    const uint32_t index = static_cast<uint32_t>(id - kScopedBase);
    const uint32_t chunk = index >> kChunkBits;
    if (chunk >= kDirectorySize)
        return nullptr;
    const ScopeChunk* c = gDirectory[chunk].load(std::memory_order_acquire);
    return c ? c->texts[index & (kChunkSize - 1)].load(std::memory_order_acquire) : nullptr;
}

KwNameScope::KwNameScope() : store_(std::make_unique<Store>()) {}

// Names from this scope must not be used once it is gone: their texts are freed, and another scope
// may hand out the same ids again.
KwNameScope::~KwNameScope()
{
    std::lock_guard lock(directoryLock());
    for (uint32_t chunk : store_->chunks) {
        delete gDirectory[chunk].exchange(nullptr, std::memory_order_acq_rel);
        freeChunks().free.push_back(chunk);
    }
    gLiveNames.fetch_sub(store_->texts.size(), std::memory_order_relaxed);
}

KwName KwNameScope::getName(const UnicodeString& text)
{
    const uint64_t hash = hashNameText(text);
    // Empty text never takes a scoped id; whatever the process-wide lookup gave is returned.
    if (int32_t id = NameStore::findProcessName(text, hash); id != 0 || text.isEmpty())
        return KwName::fromRaw(id);

    Store& s = *store_;
    std::lock_guard lock(s.mutex);
    if (auto it = s.ids.find(&text); it != s.ids.end())
        return KwName::fromRaw(it->second);

    const size_t n = s.texts.size();
    // True for the first name and after every 1024 more, when the last chunk is full. The
    // directory lock is taken inside the scope's mutex, so nothing may take them the other way
    // round.
    if (n % kChunkSize == 0) {
        std::lock_guard dirLock(directoryLock());
        FreeChunks& f = freeChunks();
        uint32_t chunk;
        if (!f.free.empty()) {
            chunk = f.free.back();
            f.free.pop_back();
        } else if (f.next < kDirectorySize) {
            chunk = f.next++;
        } else {
            throw std::bad_alloc();
        }
        gDirectory[chunk].store(new ScopeChunk, std::memory_order_release);
        s.chunks.push_back(chunk);
    }
    // Name number 1500 goes to the scope's second chunk, slot 476.
    const uint32_t chunk = s.chunks[n >> kChunkBits];
    const int32_t offset = static_cast<int32_t>(n & (kChunkSize - 1));
    const UnicodeString& stored = s.texts.emplace_back(text);
    // The release store pairs with the acquire load in scopedText(), so a reader that sees the
    // pointer also sees the finished string.
    gDirectory[chunk].load(std::memory_order_relaxed)->texts[offset].store(&stored, std::memory_order_release);
    // Chunk 5 and offset 3 give the base plus 5123.
    const int32_t id = NameStore::kScopedBase + static_cast<int32_t>(chunk << kChunkBits) + offset;
    s.ids.emplace(&stored, id);
    gLiveNames.fetch_add(1, std::memory_order_relaxed);
    return KwName::fromRaw(id);
}

int32_t KwNameScope::size() const
{
    std::lock_guard lock(store_->mutex);
    return static_cast<int32_t>(store_->texts.size());
}

KwNameScope* KwNameScope::getCurrent()
{
    return tCurrent;
}

KwName KwNameScope::getDataName(const UnicodeString& text)
{
    // With no current scope the name is made by KwName directly.
    return tCurrent ? tCurrent->getName(text) : KwName(text);
}

size_t KwNameScope::getLiveNameCount()
{
    return gLiveNames.load(std::memory_order_relaxed);
}

// Uses nest: each remembers the scope before it, so they must end in reverse order and on the
// thread that created them.
KwNameScope::Use::Use(KwNameScope* scope) : scope_(scope), previous_(tCurrent)
{
    tCurrent = scope;
}

KwNameScope::Use::~Use()
{
    tCurrent = previous_;
}

} // namespace KwCommonNS
