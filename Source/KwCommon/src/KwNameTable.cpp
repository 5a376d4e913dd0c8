#include <KwCommon/KwName.h>
#include <KwCommon/KwNameScope.h>

#include "KwNameHash.h"
#include "KwNameStore.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace KwCommonNS {

namespace {

struct BuiltinName {
    int32_t id;
    const char16_t* text;
};

constexpr BuiltinName kBuiltinNames[] = {
#define KW_NAME(id, ident, text) {id, u"" text},
#include <KwCommon/KwNameTable.def>
#undef KW_NAME
};

const UnicodeString kNoText;

// The texts of the built-in names: read-only aliases of the constant
// literals above, indexed by id.
const UnicodeString* builtinTexts()
{
    static const UnicodeString* texts = [] {
        auto* t = new UnicodeString[KN__BUILTIN_COUNT];
        for (const BuiltinName& b : kBuiltinNames)
            t[b.id].setTo(true, b.text, -1);
        return t;
    }();
    return texts;
}

// Open-addressing index from texts to ids. A slot holds the upper 32 bits of
// the text's hash and the id; 0 marks a free slot (id 0, the empty name, is
// never stored). Slots are written under the writer lock and read without
// one. A grown index replaces this one; the old one stays readable for
// readers still probing it (they may miss names added since, and then take
// the writer path, which looks again).
struct NameIndex {
    explicit NameIndex(uint32_t capacity)
        : mask(capacity - 1), slots(new std::atomic<uint64_t>[capacity])
    {
        for (uint32_t i = 0; i < capacity; ++i)
            slots[i].store(0, std::memory_order_relaxed);
    }

    uint32_t mask;
    uint32_t used = 0;
    std::unique_ptr<std::atomic<uint64_t>[]> slots;
    std::unique_ptr<NameIndex> replaced;
};

constexpr uint64_t kTagMask = 0xFFFFFFFF00000000ull;

// The dynamic names: an append-only store of chunks whose sizes double
// (chunk k holds 1024 << k texts), so that a text never moves. The count is
// published after the text is in place; a reader that sees an id below it
// sees the text.
class ProcessNames {
public:
    static constexpr int kFirstChunkBits = 10;
    static constexpr int kChunks = 21;

    ProcessNames()
    {
        const UnicodeString* builtins = builtinTexts();
        auto* index = new NameIndex(8192);
        for (int32_t id = 1; id < KN__BUILTIN_COUNT; ++id)
            insert(*index, id, hashNameText(builtins[id]));
        index_.store(index, std::memory_order_release);
    }

    const UnicodeString* text(int32_t id) const
    {
        if (id < KN__BUILTIN_COUNT)
            return id >= 0 ? &builtinTexts()[id] : nullptr;
        if (id >= count_.load(std::memory_order_acquire))
            return nullptr;
        return &entry(id);
    }

    int32_t find(const UnicodeString& text, uint64_t hash) const
    {
        if (text.isEmpty())
            return 0;
        return probe(*index_.load(std::memory_order_acquire), text, hash);
    }

    int32_t intern(const UnicodeString& text)
    {
        const uint64_t hash = hashNameText(text);
        if (int32_t id = find(text, hash); id != 0 || text.isEmpty())
            return id;
        std::lock_guard lock(writer_);
        NameIndex* index = index_.load(std::memory_order_relaxed);
        if (int32_t id = probe(*index, text, hash))
            return id;
        const int32_t id = count_.load(std::memory_order_relaxed);
        if (id >= NameStore::kScopedBase)
            throw std::bad_alloc();
        auto [chunk, offset] = locate(id);
        UnicodeString* texts = chunks_[chunk].load(std::memory_order_relaxed);
        if (!texts) {
            // calloc leaves the pages of a large chunk untouched until used.
            texts = static_cast<UnicodeString*>(
                std::calloc(size_t(1) << (chunk + kFirstChunkBits), sizeof(UnicodeString)));
            if (!texts)
                throw std::bad_alloc();
            chunks_[chunk].store(texts, std::memory_order_release);
        }
        new (&texts[offset]) UnicodeString(text);
        count_.store(id + 1, std::memory_order_release);
        if ((index->used + 1) * 2 > index->mask + 1)
            index = grow(index, id);
        insert(*index, id, hash);
        return id;
    }

    int32_t size() const { return count_.load(std::memory_order_acquire); }

private:
    static std::pair<int, size_t> locate(int32_t id)
    {
        const uint32_t p = static_cast<uint32_t>(id - KN__BUILTIN_COUNT) + (1u << kFirstChunkBits);
        const int chunk = std::bit_width(p) - 1 - kFirstChunkBits;
        return {chunk, p - (1u << (chunk + kFirstChunkBits))};
    }

    const UnicodeString& entry(int32_t id) const
    {
        auto [chunk, offset] = locate(id);
        return chunks_[chunk].load(std::memory_order_acquire)[offset];
    }

    int32_t probe(const NameIndex& index, const UnicodeString& text, uint64_t hash) const
    {
        const uint64_t tag = hash & kTagMask;
        for (uint32_t i = static_cast<uint32_t>(hash) & index.mask;; i = (i + 1) & index.mask) {
            const uint64_t slot = index.slots[i].load(std::memory_order_acquire);
            if (slot == 0)
                return 0;
            if ((slot & kTagMask) != tag)
                continue;
            const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(slot));
            if (*stored(id) == text)
                return id;
        }
    }

    const UnicodeString* stored(int32_t id) const
    {
        return id < KN__BUILTIN_COUNT ? &builtinTexts()[id] : &entry(id);
    }

    static void insert(NameIndex& index, int32_t id, uint64_t hash)
    {
        uint32_t i = static_cast<uint32_t>(hash) & index.mask;
        while (index.slots[i].load(std::memory_order_relaxed) != 0)
            i = (i + 1) & index.mask;
        index.slots[i].store((hash & kTagMask) | static_cast<uint32_t>(id), std::memory_order_release);
        ++index.used;
    }

    // A twice larger index with every id below end; it keeps the one it
    // replaces alive.
    NameIndex* grow(NameIndex* old, int32_t end)
    {
        auto* index = new NameIndex((old->mask + 1) * 2);
        for (int32_t id = 1; id < end; ++id)
            insert(*index, id, hashNameText(*stored(id)));
        index->replaced.reset(old);
        index_.store(index, std::memory_order_release);
        return index;
    }

    std::atomic<UnicodeString*> chunks_[kChunks] = {};
    std::atomic<int32_t> count_{KN__BUILTIN_COUNT};
    std::atomic<NameIndex*> index_{nullptr};
    std::mutex writer_;
};

ProcessNames& processNames()
{
    // Never destroyed: names are read from exit-time destructors too.
    static ProcessNames* s = new ProcessNames;
    return *s;
}

const UnicodeString& textOf(int32_t id)
{
    const UnicodeString* t = id >= NameStore::kScopedBase ? NameStore::scopedText(id)
                                                          : processNames().text(id);
    return t ? *t : kNoText;
}

} // namespace

int32_t NameStore::findProcessName(const UnicodeString& text, uint64_t hash)
{
    return processNames().find(text, hash);
}

KwName::KwName(const UnicodeString& text) : id_(processNames().intern(text)) {}

KwName::KwName(const char16_t* text) : KwName(UnicodeString(text)) {}

KwName::KwName(const char* text) : KwName(UnicodeString::fromUTF8(text)) {}

KwName KwName::generateID(const UnicodeString& typeName)
{
    static std::atomic<uint32_t> counter{0};
    // The prefix makes a clash with identifiers written in documents
    // unlikely.
    UnicodeString text(u"kwid-");
    text += typeName;
    text += u"-";
    text += UnicodeString::fromUTF8(std::to_string(++counter));
    if (KwNameScope* scope = KwNameScope::getCurrent())
        return scope->getName(text);
    return KwName(text);
}

const UnicodeString& KwName::toString() const
{
    return textOf(id_);
}

std::string KwName::toUTF8() const
{
    std::string s;
    toString().toUTF8String(s);
    return s;
}

KwName KwNameTable::getSharedNameEnum(const UnicodeString& text)
{
    return KwName(text);
}

KwName KwNameTable::findSharedNameEnum(const UnicodeString& text)
{
    return KwName::fromRaw(processNames().find(text, hashNameText(text)));
}

const UnicodeString& KwNameTable::getSharedNameString(int32_t id)
{
    return textOf(id);
}

int32_t KwNameTable::size()
{
    return processNames().size();
}

} // namespace KwCommonNS
