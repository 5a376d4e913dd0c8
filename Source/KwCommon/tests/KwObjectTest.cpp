/*
 * Checks run-time class identity, counted pointers, re-entrant locking, error levels and name
 * interning. Shape, Circle and Square form a small class tree whose common destructor counts in
 * gDeleted, so the pointer tests set it to zero first and then watch when an object dies. The
 * pointer conversion rules are checked at compile time, and the threaded tests join their workers
 * before they read a result.
 */
#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>
#include <vector>

using namespace KwCommonNS;

namespace {

// A plain int is enough, even for the threaded test: the last holder there is dropped after the
// workers are joined.
int gDeleted = 0;

class Shape : public KwRCObject {
    KW_DECLARE_TYPE(Shape, KwRCObject, 0x10000001u)
public:
    // Circle and Square inherit this, so an object of either class adds exactly one.
    ~Shape() override { ++gDeleted; }
};

class Circle : public Shape {
    KW_DECLARE_TYPE(Circle, Shape, 0x10000002u)
};

class Square : public Shape {
    KW_DECLARE_TYPE(Square, Shape, 0x10000003u)
};

// A raw pointer never becomes a holder by accident (a fresh object passed
// to a KwPtr parameter would die with the temporary holder); holders still
// convert among themselves.
static_assert(!std::is_convertible_v<Circle*, KwPtr<Circle>>);
static_assert(!std::is_convertible_v<Circle*, KwPtr<Shape>>);
static_assert(!std::is_convertible_v<Shape*, KwPtr<Circle>>);
// Taking over a raw pointer stays possible when the holder is named explicitly.
static_assert(std::is_constructible_v<KwPtr<Circle>, Circle*>);
static_assert(std::is_convertible_v<KwPtr<Circle>, KwPtr<Shape>>);
static_assert(std::is_convertible_v<std::nullptr_t, KwPtr<Circle>>);
static_assert(std::is_same_v<decltype(makeKw<Circle>()), KwPtr<Circle>>);

} // namespace

TEST(KwObjectTest, TypeIdentityCoversEveryBase)
{
    KwPtr<Circle> c = makeKw<Circle>();
    EXPECT_TRUE(c->isA(Circle::TYPE_ID));
    EXPECT_TRUE(c->isA(Shape::TYPE_ID));
    EXPECT_TRUE(c->isA(0xD18D040Au));
    EXPECT_TRUE(c->isA(0xDF537371u));
    // A shared base does not make siblings match: Circle and Square are both Shapes.
    EXPECT_FALSE(c->isA(Square::TYPE_ID));
    EXPECT_STREQ(c->getTypeName(), "Circle");
    EXPECT_EQ(c->getTypeID(), 0x10000002u);
}

TEST(KwObjectTest, PointerCountsAndChecksOnAssignment)
{
    gDeleted = 0;
    {
        KwPtr<Shape> s = makeKw<Circle>();
        EXPECT_EQ(s->getRefCount(), 1);
        KwPtr<Circle> asCircle = s;   // checked cast succeeds
        // The failed cast takes no reference, so the count below is 2 (s and asCircle), not 3.
        KwPtr<Square> asSquare = s;   // wrong class gives null
        EXPECT_TRUE(asCircle);
        EXPECT_FALSE(asSquare);
        EXPECT_EQ(s->getRefCount(), 2);
        KwPtr<KwRCObject> untyped = s;
        EXPECT_EQ(s->getRefCount(), 3);
        // asCircle and untyped still hold the object. They go at the end of the block, which is
        // why the deletion is checked after it.
        s = nullptr;
        EXPECT_EQ(gDeleted, 0);
    }
    EXPECT_EQ(gDeleted, 1);
}

TEST(KwObjectTest, CountIsAtomicAcrossThreads)
{
    gDeleted = 0;
    KwPtr<Shape> s = makeKw<Square>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // The lambda captures s by reference, so starting a thread adds no count; each pass
            // adds one and gives it back. If an update were lost in the 40000 pairs, the count
            // would not end at 1 or the object would die early.
            for (int i = 0; i < 10000; ++i) {
                KwPtr<Shape> copy = s;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(s->getRefCount(), 1);
    s = nullptr;
    EXPECT_EQ(gDeleted, 1);
}

TEST(KwLockTest, LockIsReentrant)
{
    KwLock l;
    // The attempt needs a thread of its own, because the holding thread would get the lock again.
    // A lock that was obtained is given back, and join makes taken readable here.
    auto takenByOtherThread = [&l] {
        bool taken = false;
        std::thread([&] {
            taken = l.tryLock();
            if (taken)
                l.unlock();
        }).join();
        return taken;
    };
    {
        KwMutex outer(l);
        // The holding thread takes it again without blocking.
        ASSERT_TRUE(l.tryLock());
        // Each successful tryLock needs its own unlock, or the lock would stay held after outer is
        // gone.
        l.unlock();
        KwMutex inner(l);
        inner.unlock();
        // If this reached the lock, it would undo the hold of outer and the other thread would get
        // in.
        inner.unlock(); // releasing twice releases once
        EXPECT_FALSE(takenByOtherThread()); // outer still holds it
    }
    EXPECT_TRUE(takenByOtherThread());
}

TEST(KwLockTest, ProcessWideLockExcludesOtherThreads)
{
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                // Every pass makes a new KwMutex, yet they exclude each other because they share
                // one lock. Reading and writing counter in two steps would lose increments without
                // it; 4 threads of 5000 passes must give 20000.
                KwMutex m; // holds the process-wide lock
                int v = counter;
                counter = v + 1;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 20000);
}

TEST(KwErrorTest, LevelFollowsFromCode)
{
    struct Case {
        int32_t code;
        int32_t level;
    };
    static constexpr Case cases[] = {
        {0x5B81, KW_ERRLEVEL_INFO},        // information
        {0x4A09, KW_ERRLEVEL_WARNING},
        {0x2B15, KW_ERRLEVEL_RECOVERABLE},
        {16935, KW_ERRLEVEL_WARNING},      // fatal 16423 + 512
        {17320, KW_ERRLEVEL_INFO},         // fatal 16424 + 896
        {0x5801, KW_ERRLEVEL_FATAL},
        {0x8002, KW_ERRLEVEL_FATAL},
        {0x3217, KW_ERRLEVEL_WARNING},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getErrorLevel(c.code), c.level) << "code " << c.code;
    // A category is wider than the codes sharing a high byte: 0x2A10 belongs to 0x2800.
    EXPECT_EQ(getErrorCategory(0x2A10), 0x2800);
    EXPECT_NE(getErrorCategory(0x3202), 0x2800);
}

TEST(KwErrorTest, ThrowsOnlyAtFatalLevel)
{
    KwError info(0x5B81, u"note");
    EXPECT_NO_THROW(info.throwFatalError());
    KwError fatal(0x5801, u"broken", u"src", 3, 7, u"file:///a.fo");
    try {
        fatal.throwFatalError();
        // Reached when nothing was thrown; without it the test would pass silently.
        FAIL() << "not thrown";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x5801);
        EXPECT_EQ(e.getRawMessage(), UnicodeString(u"broken"));
        // The location is appended to the raw text; the source name "src" does not appear.
        EXPECT_EQ(e.getMessage(), UnicodeString(u"broken (file:///a.fo, line 3, column 7)"));
        EXPECT_EQ(e.getLineNumber(), 3);
        EXPECT_EQ(e.getColumnNumber(), 7);
    }
    KwError none;
    EXPECT_FALSE(none.isError());
    EXPECT_EQ(none.getLineNumber(), -1);
}

TEST(KwNameTest, InternsBothWays)
{
    KwName a(u"some-new-name");
    KwName b("some-new-name");
    EXPECT_EQ(a, b);
    // New names get ids from KN__BUILTIN_COUNT upwards, clear of the built-in ones.
    EXPECT_GE(a.getID(), KN__BUILTIN_COUNT);
    EXPECT_EQ(a.toString(), UnicodeString(u"some-new-name"));
    EXPECT_EQ(KwNameTable::getSharedNameString(a.getID()), UnicodeString(u"some-new-name"));
    EXPECT_TRUE(KwName(u"").isEmpty());
    EXPECT_EQ(KwName(KN__text).toString(), UnicodeString(u"#text"));
    // An unknown text gives an empty name. This text must not be interned anywhere else in the
    // test program.
    EXPECT_TRUE(KwNameTable::findSharedNameEnum(u"never-interned-text").isEmpty());
    KwName g1 = KwName::generateID(u"block"), g2 = KwName::generateID(u"block");
    EXPECT_NE(g1, g2);
}
