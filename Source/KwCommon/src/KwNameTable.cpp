#include <KwCommon/KwName.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace KwCommonNS {

namespace {

struct BuiltinName {
    int32_t id;
    const char* text;
};

constexpr BuiltinName kBuiltinNames[] = {
#define KW_NAME(id, ident, text) {id, text},
#include <KwCommon/KwNameTable.def>
#undef KW_NAME
};

struct UStrHash {
    size_t operator()(const UnicodeString& s) const noexcept { return static_cast<size_t>(s.hashCode()); }
};

class NameStore {
public:
    NameStore()
    {
        texts_.resize(KN__BUILTIN_COUNT);
        for (const BuiltinName& b : kBuiltinNames) {
            texts_[b.id] = UnicodeString::fromUTF8(b.text);
            if (b.id != 0)
                ids_.emplace(texts_[b.id], b.id);
        }
        ids_.emplace(UnicodeString(), 0);
    }

    int32_t intern(const UnicodeString& text)
    {
        {
            std::shared_lock lock(mutex_);
            auto it = ids_.find(text);
            if (it != ids_.end())
                return it->second;
        }
        std::unique_lock lock(mutex_);
        auto it = ids_.find(text);
        if (it != ids_.end())
            return it->second;
        int32_t id = static_cast<int32_t>(texts_.size());
        texts_.push_back(text);
        ids_.emplace(text, id);
        return id;
    }

    int32_t find(const UnicodeString& text)
    {
        std::shared_lock lock(mutex_);
        auto it = ids_.find(text);
        return it == ids_.end() ? 0 : it->second;
    }

    const UnicodeString& text(int32_t id)
    {
        static const UnicodeString empty;
        std::shared_lock lock(mutex_);
        if (id < 0 || id >= static_cast<int32_t>(texts_.size()))
            return empty;
        // A deque never moves its elements, so the reference stays valid
        // after the lock is released.
        return texts_[id];
    }

    int32_t size()
    {
        std::shared_lock lock(mutex_);
        return static_cast<int32_t>(texts_.size());
    }

private:
    std::shared_mutex mutex_;
    std::deque<UnicodeString> texts_;
    std::unordered_map<UnicodeString, int32_t, UStrHash> ids_;
};

NameStore& store()
{
    // Never destroyed: names are read from exit-time destructors too.
    static NameStore* s = new NameStore;
    return *s;
}

} // namespace

KwName::KwName(const UnicodeString& text) : id_(store().intern(text)) {}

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
    return KwName(text);
}

const UnicodeString& KwName::toString() const
{
    return store().text(id_);
}

std::string KwName::toUTF8() const
{
    std::string s;
    toString().toUTF8String(s);
    return s;
}

KwName KwNameTable::getSharedNameEnum(const UnicodeString& text)
{
    return KwName::fromRaw(store().intern(text));
}

KwName KwNameTable::findSharedNameEnum(const UnicodeString& text)
{
    return KwName::fromRaw(store().find(text));
}

const UnicodeString& KwNameTable::getSharedNameString(int32_t id)
{
    return store().text(id);
}

int32_t KwNameTable::size()
{
    return store().size();
}

} // namespace KwCommonNS
