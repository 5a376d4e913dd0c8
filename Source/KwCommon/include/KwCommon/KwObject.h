#pragma once

#include <KwCommon/KwExport.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace KwCommonNS {

// Root of every class with a type identity. Checks of an object's class go
// through getTypeID/isA, never through the language's run-time type
// information. Type ids are 32-bit constants chosen per class.
class KWCOMMON_API KwObjectBase {
public:
    static constexpr uint32_t TYPE_ID = 0xDF537371u;
    static uint32_t getStaticTypeID() { return TYPE_ID; }

    virtual ~KwObjectBase() = default;
    virtual uint32_t getTypeID() const { return TYPE_ID; }
    // True for the class's own id and the id of every base class.
    virtual bool isA(uint32_t typeId) const { return typeId == TYPE_ID; }
    virtual const char* getTypeName() const { return "KwObjectBase"; }
};

// Reference-counted base. Objects start with a count of 0; the first KwPtr
// takes the first reference, and the object deletes itself when the count
// drops back to 0. The count changes atomically.
class KWCOMMON_API KwRCObject : public KwObjectBase {
public:
    static constexpr uint32_t TYPE_ID = 0xD18D040Au;
    static uint32_t getStaticTypeID() { return TYPE_ID; }

    KwRCObject() = default;
    // A copy is a new object with a count of its own.
    KwRCObject(const KwRCObject&) : KwObjectBase() {}
    KwRCObject& operator=(const KwRCObject&) { return *this; }

    uint32_t getTypeID() const override { return TYPE_ID; }
    bool isA(uint32_t typeId) const override
    {
        return typeId == TYPE_ID || KwObjectBase::isA(typeId);
    }
    const char* getTypeName() const override { return "KwRCObject"; }

    int32_t addRef() const { return refCount_.fetch_add(1, std::memory_order_relaxed) + 1; }
    int32_t release() const
    {
        int32_t n = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (n == 0)
            delete this;
        return n;
    }
    int32_t getRefCount() const { return refCount_.load(std::memory_order_relaxed); }

protected:
    ~KwRCObject() override = default;

private:
    mutable std::atomic<int32_t> refCount_{0};
};

// Declares the identity members of a class derived from a counted or plain
// base: its id, its name and isA deferring to the base.
#define KW_DECLARE_TYPE(Class, Base, Id)                                      \
public:                                                                      \
    static constexpr uint32_t TYPE_ID = (Id);                                \
    static uint32_t getStaticTypeID() { return TYPE_ID; }                    \
    uint32_t getTypeID() const override { return TYPE_ID; }                  \
    bool isA(uint32_t typeId) const override                                 \
    {                                                                        \
        return typeId == TYPE_ID || Base::isA(typeId);                       \
    }                                                                        \
    const char* getTypeName() const override { return #Class; }             \
                                                                             \
private:

// Checked downcast through the type identity: null when obj is not a T.
template <class T, class U>
T* kw_cast(U* obj)
{
    return (obj && obj->isA(T::getStaticTypeID())) ? static_cast<T*>(obj) : nullptr;
}

template <class T, class U>
const T* kw_cast(const U* obj)
{
    return (obj && obj->isA(T::getStaticTypeID())) ? static_cast<const T*>(obj) : nullptr;
}

// Holds one reference on a counted object. Assignment from a pointer of
// another class keeps it only when the object answers isA with T's type id,
// otherwise the holder becomes null.
//
// Taking a reference on a raw pointer is explicit: a fresh object passed
// where a KwPtr is expected would otherwise be freed when the temporary
// holder dies. Make new objects with makeKw<T>(args...).
template <class T>
class KwPtr {
public:
    KwPtr() = default;
    KwPtr(std::nullptr_t) {}
    explicit KwPtr(T* p) : p_(p) { acquire(); }
    KwPtr(const KwPtr& o) : p_(o.p_) { acquire(); }
    KwPtr(KwPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}

    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    explicit KwPtr(U* p) : p_(checked(p)) { acquire(); }
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    KwPtr(const KwPtr<U>& o) : p_(checked(o.get())) { acquire(); }

    ~KwPtr() { drop(); }

    KwPtr& operator=(const KwPtr& o) { reset(o.p_); return *this; }
    KwPtr& operator=(KwPtr&& o) noexcept
    {
        if (this != &o) {
            drop();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    KwPtr& operator=(T* p) { reset(p); return *this; }
    KwPtr& operator=(std::nullptr_t) { reset(nullptr); return *this; }
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    KwPtr& operator=(U* p) { reset(checked(p)); return *this; }
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    KwPtr& operator=(const KwPtr<U>& o) { reset(checked(o.get())); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator!() const { return p_ == nullptr; }
    operator T*() const { return p_; }

    // Gives up the reference without releasing it; the caller owns it.
    T* detach() { return std::exchange(p_, nullptr); }

private:
    template <class U>
    static T* checked(U* p)
    {
        if constexpr (std::is_convertible_v<U*, T*>)
            return p;
        else
            return (p && p->isA(T::getStaticTypeID())) ? static_cast<T*>(p) : nullptr;
    }
    void acquire() const
    {
        if (p_)
            p_->addRef();
    }
    void drop()
    {
        if (p_)
            std::exchange(p_, nullptr)->release();
    }
    void reset(T* p)
    {
        if (p)
            p->addRef();
        drop();
        p_ = p;
    }

    T* p_ = nullptr;
};

// A new counted object, held from its first reference.
template <class T, class... Args>
KwPtr<T> makeKw(Args&&... args)
{
    return KwPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace KwCommonNS
