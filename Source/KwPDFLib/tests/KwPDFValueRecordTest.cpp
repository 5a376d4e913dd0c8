/*
 * Checks the small value types of the library: byte buffers, rectangles, borders, colours,
 * document information and file specifications. The buffer tests cover comparison, also as map
 * keys through the smart pointer, and who owns the bytes after a clone or a takeover. The
 * remaining tests look at defaults, fallbacks and limits, and at the reference count of content
 * shared between copies of a file specification.
 */
#include <KwPDFLib/KwPDFBorderStyle.h>
#include <KwPDFLib/KwPDFBuffer.h>
#include <KwPDFLib/KwPDFColor.h>
#include <KwPDFLib/KwPDFDocumentInfo.h>
#include <KwPDFLib/KwPDFFileRecords.h>
#include <KwPDFLib/KwPDFNameEnum.h>
#include <KwPDFLib/KwPDFRect.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>

using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;
using KwPDFNS::KwPDFBuffer;

TEST(KwPDFValueRecords, BufferComparison)
{
    // With bytes given, the size comes from them and the argument is ignored. With nullopt the
    // buffer has the given size but no array, a state that comparison has to handle without
    // reading bytes.
    auto make = [](std::optional<std::string> bytes, int size) {
        KwPtr<KwPDFBuffer> b = makeKw<KwPDFBuffer>();
        if (bytes)
            b->copyBuffer(reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<int>(bytes->size()));
        else
            b->setBuffer(nullptr, size); // a size without an array
        return b;
    };
    struct Case {
        const char* what;
        KwPtr<KwPDFBuffer> a, b;
        int expected;
    };
    // The expected values are exact, not just signs: 3 bytes against 5 gives 3 - 5 = -2, although
    // 'a' is greater than 'A'. For equal sizes 0x80 against 0x7F gives 1; read as signed chars,
    // 0x80 would be the smaller. A buffer without an array comes before one with an array.
    const Case cases[] = {
        { "two empty buffers", makeKw<KwPDFBuffer>(0), makeKw<KwPDFBuffer>(0), 0 },
        { "sizes decide first", make("abc", 3), make("ABCDE", 5), -2 },
        { "sizes decide first, reversed", make("zzzzz", 5), make("aaa", 3), 2 },
        { "equal bytes", make("abc", 3), make("abc", 3), 0 },
        { "first differing byte, unsigned", make("ab\x80", 3), make("ab\x7F", 3), 1 },
        { "first differing byte", make("abc", 3), make("abd", 3), -1 },
        { "only this one without an array", make(std::nullopt, 3), make("abc", 3), -1 },
        { "only the other without an array", make("abc", 3), make(std::nullopt, 3), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a->compare(*c.b), c.expected);
        // The operands are smart pointers, and their order has to follow the contents and not the
        // addresses.
        EXPECT_EQ(c.a < c.b, c.expected < 0);
    }
    KwPtr<KwPDFBuffer> empty = makeKw<KwPDFBuffer>(0);
    EXPECT_EQ(empty->size(), 0);
    EXPECT_EQ(empty->getBuffer(), nullptr);
    // A negative size and an empty string both end without an array, as size 0 does.
    EXPECT_EQ(makeKw<KwPDFBuffer>(-4)->getBuffer(), nullptr);
    EXPECT_EQ(makeKw<KwPDFBuffer>(std::string())->getBuffer(), nullptr);

    // Buffers order the keys of a map.
    std::map<KwPtr<KwPDFBuffer>, int> keyed;
    keyed[make("b", 1)] = 1;
    keyed[make("a", 1)] = 2;
    keyed[make("a", 1)] = 3;
    // The two "a" keys are different objects with equal bytes, so the second assignment replaces 2
    // by 3 in the same entry. That entry comes first because "a" sorts before "b".
    EXPECT_EQ(keyed.size(), 2u);
    EXPECT_EQ(keyed.begin()->second, 3);
}

TEST(KwPDFValueRecords, BufferCopiesAndTakeover)
{
    KwPtr<KwPDFBuffer> a = makeKw<KwPDFBuffer>(std::string("hello"));
    KwPtr<KwPDFBuffer> copy = a->clone();
    // A clone has its own array: the change to its first byte must not reach the source.
    EXPECT_NE(copy->getBuffer(), a->getBuffer());
    EXPECT_EQ(copy->compare(*a), 0);
    copy->getBuffer()[0] = 'j';
    EXPECT_EQ(a->getBuffer()[0], 'h');

    KwPtr<KwPDFBuffer> b = makeKw<KwPDFBuffer>(2);
    // The address is kept to show that the takeover moves the array itself instead of copying it.
    // The source is left without an array and with size 0, and the size moves along, replacing the
    // 2 of the target.
    unsigned char* taken = a->getBuffer();
    b->takeover(a.get());
    EXPECT_EQ(b->getBuffer(), taken);
    EXPECT_EQ(b->size(), 5);
    EXPECT_EQ(a->getBuffer(), nullptr);
    EXPECT_EQ(a->size(), 0);
    b->takeover(b.get()); // taking itself over keeps its bytes
    EXPECT_EQ(b->getBuffer(), taken);
    b->setSize(2);
    EXPECT_EQ(b->size(), 2);
    b->clrBuffer();
    EXPECT_EQ(b->getBuffer(), nullptr);
    EXPECT_EQ(b->size(), 0);
    EXPECT_EQ(b->setBuffer(0), nullptr);
    EXPECT_STREQ(b->getTypeName(), "KwPDFBuffer");
}

TEST(KwPDFValueRecords, RectanglesBordersAndColours)
{
    EXPECT_EQ(KwPDFNS::KwPDFRect(0, 0, 612, 792), KwPDFNS::KwPDFRect(0, 0, 612, 792));
    EXPECT_NE(KwPDFNS::KwPDFRect(0, 0, 612, 792), KwPDFNS::KwPDFRect(0, 0, 612, 791));
    // Corners are compared as given, so the same area described from the other side is not equal.
    EXPECT_NE(KwPDFNS::KwPDFRect(0, 0, 612, 792), KwPDFNS::KwPDFRect(612, 0, 0, 792));

    KwPDFNS::KwPDFBorderStyle border;
    EXPECT_EQ(border.getWidth(), 1.0f);
    EXPECT_EQ(border.getStyle(), KwPDFNS::KPN_S);
    EXPECT_EQ(border.getEffect(), KwPDFNS::KPN_S);
    EXPECT_EQ(border.getDashPattern().getDashArray(), std::vector<float> { 3.0f });
    EXPECT_EQ(border.getDashPattern().getPhase(), 0.0f);
    EXPECT_EQ(border.getCloudyIntensity(), 0.0f);
    // An empty name in either field makes the getter fall back to KPN_S, so callers need no check
    // for an unset name.
    border.style = KwPDFNS::KwPDFName();
    border.effect = KwPDFNS::KwPDFName();
    EXPECT_EQ(border.getStyle(), KwPDFNS::KPN_S);
    EXPECT_EQ(border.getEffect(), KwPDFNS::KPN_S);
    KwPDFNS::KwPDFBorderStyle copy = border;
    // The copy has its own dash array; growing it leaves the original with its one element.
    copy.dashPattern.getDashArray().push_back(2);
    EXPECT_EQ(border.getDashPattern().getDashArray().size(), 1u);
    KwPDFNS::KwPDFLineEnding ending;
    EXPECT_EQ(ending.start, KwPDFNS::KPN_None);
    EXPECT_EQ(ending.end, KwPDFNS::KPN_None);

    struct Fixpoint {
        float x;
        int expected;
    };
    // The scale is 65280, which is 255 * 256: 0.5 gives 32640 and 0.25 gives 16320. Values are
    // held to the range 0 to 1, so 1.5 gives 65280 and -1 gives 0. NaN needs its own row because
    // it fails every ordered comparison; it must give 0.
    for (Fixpoint c : { Fixpoint { 0.5f, 32640 }, Fixpoint { 1.5f, 65280 }, Fixpoint { 1.0f, 65280 },
             Fixpoint { -1, 0 }, Fixpoint { 0, 0 }, Fixpoint { 0.25f, 16320 },
             Fixpoint { std::numeric_limits<float>::quiet_NaN(), 0 } })
        EXPECT_EQ(KwPDFNS::KwPDFColor::roundFixpoint(c.x), c.expected) << c.x;

    // The argument list chooses the kind of colour: three integers make RGB, one float makes gray,
    // a name with a float makes a separation, and no arguments leave the colour invalid.
    EXPECT_TRUE(makeKw<KwPDFNS::KwPDFColor>(255, 0, 0)->isRGBColorValue());
    EXPECT_EQ(makeKw<KwPDFNS::KwPDFColor>(255, 0, 0)->getColor().getRGB(), 0xFF0000u);
    EXPECT_FALSE(makeKw<KwPDFNS::KwPDFColor>(0.f, 0.f, 0.f, 1.f)->isRGBColorValue());
    EXPECT_TRUE(makeKw<KwPDFNS::KwPDFColor>(0.5f)->getColor().isGray());
    EXPECT_TRUE(makeKw<KwPDFNS::KwPDFColor>(icu::UnicodeString(u"Spot"), 0.5f)->getColor().isSeparation());
    EXPECT_TRUE(makeKw<KwPDFNS::KwPDFColor>()->getColor().isInvalid());
}

TEST(KwPDFValueRecords, DocumentInfoAndFileSpecifications)
{
    KwPtr<KwPDFNS::KwPDFDocumentInfo> info = makeKw<KwPDFNS::KwPDFDocumentInfo>();
    EXPECT_TRUE(info->title.empty());
    EXPECT_TRUE(info->producer.empty());
    EXPECT_FALSE(info->creationDate.isValidDate());
    EXPECT_EQ(info->modificationDate.zoneMinutes, KwPDFNS::KwPDFDate::kNoZone);
    EXPECT_TRUE(info->trapped.isEmpty());
    EXPECT_TRUE(info->isA(KwPDFNS::TypeId::KwPDFDocumentInfo));

    // Copies share the embedded content; it lives until the last copy goes.
    KwPtr<KwPDFBuffer> content = makeKw<KwPDFBuffer>(std::string("data"));
    // Watches the reference count without adding to it. It may be used only while some
    // specification still holds the content.
    KwPDFBuffer* raw = content.get();
    auto* spec = new KwPDFNS::KwPDFFileSpec;
    spec->embeddedFile.content = content;
    spec->identifier.first = "a";
    // Gives up the test's own reference, so that the counts below are those of the specifications
    // alone.
    content = nullptr;
    EXPECT_EQ(raw->getRefCount(), 1);
    KwPDFNS::KwPDFFileSpec copy = *spec;
    EXPECT_EQ(raw->getRefCount(), 2);
    EXPECT_EQ(copy.identifier.first, "a");
    delete spec;
    EXPECT_EQ(raw->getRefCount(), 1);
    EXPECT_EQ(copy.embeddedFile.content->size(), 4);
    KwPDFNS::KwPDFFileSpec other;
    other = copy;
    EXPECT_EQ(raw->getRefCount(), 2);
    // Assigning an empty specification releases the content held before, which leaves the one
    // reference in copy.
    other = KwPDFNS::KwPDFFileSpec();
    EXPECT_EQ(raw->getRefCount(), 1);
}
