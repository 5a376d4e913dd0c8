/*
 * Exercises the in-memory PDF object classes without a parser or a document: objects are built
 * directly, asked the common questions, cloned and compared. Small helpers build the numbers and
 * arrays that are fed to the typed readers. Values come first, then text conversion, then what a
 * clone shares with its source and what makes two wrappers equal. An object's identity comes from
 * its object number or, failing that, from the position it was made with, so the offsets passed in
 * the tests matter.
 */
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFDate.h>
#include <KwPDFLib/KwPDFNameEnum.h>
#include <KwPDFLib/KwPDFRect.h>
#include <KwPDFLib/KwPDFTextString.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwTransMatrix.h>

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace KwPDFNS;
using KwCommonNS::KwName;
using KwCommonNS::makeKw;

namespace {

// Takes any objects, not just numbers: some tests pass a name among the elements to make a typed
// reader fail. An empty list gives an empty array.
KwPtr<KwPDFObjectArray> numberArray(std::initializer_list<KwPDFObjectPtr> elements)
{
    KwPtr<KwPDFObjectArray> array = makeKw<KwPDFObjectArray>();
    for (const KwPDFObjectPtr& e : elements)
        array->append(e);
    return array;
}

// The offset stands for the position the object was read at. The default 0 means made in memory,
// which leaves the object without an identity key.
KwPDFObjectPtr integer(int v, int64_t offset = 0)
{
    return makeKw<KwPDFObjectInteger>(v, offset);
}

KwPDFObjectPtr real(float v)
{
    return makeKw<KwPDFObjectReal>(v);
}

} // namespace

TEST(KwPDFObjectModel, KindsAndDefaultAnswers)
{
    // Left empty and shared by three rows, so the dictionary row expects isTrue to be false while
    // the streams made from it still answer yes to hasDictionary.
    KwPtr<KwPDFObjectDictionary> dictionary = makeKw<KwPDFObjectDictionary>();
    struct Case {
        const char* what;
        KwPDFObjectPtr object;
        KwPDFObjectType kind;
        uint32_t typeId;
        // isNull, isBoolean, isArray, isDictionary, isString, isStream,
        // isKeyword, isName, isInteger, isNumber, hasDictionary, isTrue
        const char* answers;
        // A real is cut towards zero, not rounded, so 2.9 gives 2 and -2.9 gives -2. Values beyond
        // the int range are clamped: 3e9 gives INT32_MAX.
        int integer;
        float number;
        std::string text;
    };
    // In the answers for integer 7, "000000001101", the ninth, tenth and last digits are set:
    // isInteger, isNumber and isTrue. Zero, an empty string, an empty array and an empty stream
    // clear the last digit. A numbered object answers no to everything and gives 0 as its integer,
    // although it holds the integer 3: callers have to unwrap it first.
    const Case cases[] = {
        { "null", KwPDFObjectPtr(sharedNull()), KwPDFObjectTypeNull, TypeId::KwPDFObjectNull, "100000000000", 0, 0, "" },
        { "true", makeKw<KwPDFObjectBool>(true), KwPDFObjectTypeBoolean, TypeId::KwPDFObjectBool, "010000000001", 0, 0, "" },
        { "false", makeKw<KwPDFObjectBool>(false), KwPDFObjectTypeBoolean, TypeId::KwPDFObjectBool, "010000000000", 0, 0, "" },
        { "integer 7", integer(7), KwPDFObjectTypeInteger, TypeId::KwPDFObjectInteger, "000000001101", 7, 7, "" },
        { "integer 0", integer(0), KwPDFObjectTypeInteger, TypeId::KwPDFObjectInteger, "000000001100", 0, 0, "" },
        { "real 2.9", real(2.9f), KwPDFObjectTypeReal, TypeId::KwPDFObjectReal, "000000000101", 2, 2.9f, "" },
        { "real -2.9", real(-2.9f), KwPDFObjectTypeReal, TypeId::KwPDFObjectReal, "000000000101", -2, -2.9f, "" },
        { "real 3e9", real(3e9f), KwPDFObjectTypeReal, TypeId::KwPDFObjectReal, "000000000101", INT32_MAX, 3e9f, "" },
        { "real -3e9", real(-3e9f), KwPDFObjectTypeReal, TypeId::KwPDFObjectReal, "000000000101", INT32_MIN, -3e9f, "" },
        { "string", makeKw<KwPDFObjectString>("ab"), KwPDFObjectTypeString, TypeId::KwPDFObjectString, "000010000001", 0, 0, "ab" },
        { "empty string", makeKw<KwPDFObjectString>(""), KwPDFObjectTypeString, TypeId::KwPDFObjectString, "000010000000", 0, 0, "" },
        { "hex string", makeKw<KwPDFObjectHexString>("\x01"), KwPDFObjectTypeHexString, TypeId::KwPDFObjectHexString, "000010000001", 0, 0, "\x01" },
        { "name", makeKw<KwPDFObjectName>(std::string_view("Type")), KwPDFObjectTypeName, TypeId::KwPDFObjectName, "000000010001", 0, 0, "Type" },
        { "keyword", makeKw<KwPDFObjectKeyword>(std::string_view("obj")), KwPDFObjectTypeKeyword, TypeId::KwPDFObjectKeyword, "000000100001", 0, 0, "obj" },
        { "empty array", makeKw<KwPDFObjectArray>(), KwPDFObjectTypeArray, TypeId::KwPDFObjectArray, "001000000000", 0, 0, "" },
        { "array", numberArray({ integer(1) }), KwPDFObjectTypeArray, TypeId::KwPDFObjectArray, "001000000001", 0, 0, "" },
        { "dictionary", dictionary, KwPDFObjectTypeDictionary, TypeId::KwPDFObjectDictionary, "000100000010", 0, 0, "" },
        { "stream", makeKw<KwPDFObjectStream>(dictionary, 3), KwPDFObjectTypeStream, TypeId::KwPDFObjectStream, "000001000011", 0, 0, "" },
        { "empty stream", makeKw<KwPDFObjectStream>(dictionary, 0), KwPDFObjectTypeStream, TypeId::KwPDFObjectStream, "000001000010", 0, 0, "" },
        { "numbered object", makeKw<KwPDFObjectObj>(KwPDFObjectIdPair(5, 0), integer(3)), KwPDFObjectTypeObj, TypeId::KwPDFObjectObj, "000000000000", 0, 0, "" },
        { "reference", makeKw<KwPDFObjectIndirect>(12u, 0u), KwPDFObjectTypeIndirect, TypeId::KwPDFObjectIndirect, "000000000000", 0, 0, "" },
        { "procedure", makeKw<KwPDFObjectType4Func>(int64_t(40)), KwPDFObjectTypeType4Func, TypeId::KwPDFObjectType4Func, "000000000000", 0, 0, "" },
        { "CMap", makeKw<KwPDFObjectCMap>(), KwPDFObjectTypeCMap, TypeId::KwPDFObjectCMap, "000000000000", 0, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KwPDFObjectImpl& o = *c.object;
        EXPECT_EQ(o.getObjectType(), c.kind);
        EXPECT_EQ(o.getTypeID(), c.typeId);
        // The type check follows the class hierarchy, so the common base matches for each kind.
        EXPECT_TRUE(o.isA(TypeId::KwPDFObjectImpl));
        std::string answers;
        // The order here has to match the order listed at the answers field, since the digits are
        // compared by position alone.
        for (bool b : { o.isNull(), o.isBoolean(), o.isArray(), o.isDictionary(), o.isString(), o.isStream(),
                 o.isKeyword(), o.isName(), o.isInteger(), o.isNumber(), o.hasDictionary(), o.isTrue() })
            answers += b ? '1' : '0';
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(o.getInteger(), c.integer);
        EXPECT_EQ(o.getNumber(), c.number);
        EXPECT_EQ(o.getString(), c.text);
        EXPECT_FALSE(o.hasAttachment());
        // The wrapper answers the same.
        KwPtr<KwPDFObject> wrapped = wrapObject(c.object.get());
        EXPECT_EQ(wrapped->getObjectType(), c.kind);
        EXPECT_EQ(wrapped->getInteger(), c.integer);
        // A wrapper gives -1 for anything that is not an array, which keeps it apart from the 0 of
        // an empty array.
        EXPECT_EQ(wrapped->getArraySize(), c.kind == KwPDFObjectTypeArray ? KwCommonNS::kw_cast<KwPDFObjectArray>(c.object.get())->size() : -1);
    }
    // Not a number has no integer value, and converting it directly is undefined in C++, so the
    // accessor has to answer 0 itself.
    EXPECT_EQ(real(std::numeric_limits<float>::quiet_NaN())->getInteger(), 0);
}

TEST(KwPDFObjectModel, NamesKeywordsAndStrings)
{
    KwPtr<KwPDFObjectName> name = makeKw<KwPDFObjectName>(std::string_view("Type"));
    KwPtr<KwPDFObjectKeyword> keyword = makeKw<KwPDFObjectKeyword>(std::string_view("obj"));
    EXPECT_FALSE(name->isKeyword());
    // A name passes the type check for keywords although isKeyword says no. Code that casts to the
    // keyword type therefore has to ask isKeyword as well if names must be kept out.
    EXPECT_TRUE(name->isA(TypeId::KwPDFObjectKeyword));
    EXPECT_EQ(name->getPDFName(), KPN_Type);
    // The two id accessors exclude each other: a name has an empty keyword id and a keyword an
    // empty name id, so a caller can tell them apart by which one is filled.
    EXPECT_TRUE(name->getKeyword().isEmpty());
    EXPECT_EQ(name->getKwName(), KwName("Type"));
    EXPECT_EQ(KwPDFTest::utf8(name->getKwString()), "Type");
    EXPECT_EQ(keyword->getKeyword(), KPN_obj);
    EXPECT_TRUE(keyword->getPDFName().isEmpty());
    EXPECT_TRUE(keyword->getKwName().isEmpty());
    EXPECT_TRUE(keyword->getKwString().isEmpty());
    // A name outside the table: no PDF name id, an interned name, and the
    // bytes as read, also when they are not UTF-8.
    KwPtr<KwPDFObjectName> odd = makeKw<KwPDFObjectName>(std::string_view("caf\xE9"));
    EXPECT_TRUE(odd->getPDFName().isEmpty());
    EXPECT_FALSE(odd->getKwName().isEmpty());
    EXPECT_EQ(odd->getString(), "caf\xE9");
    EXPECT_FALSE(makeKw<KwPDFObjectName>(std::string_view(""))->isTrue());
    EXPECT_EQ(makeKw<KwPDFObjectName>(KwPDFName(KPN_Font))->getString(), "Font");

    // The length is given because the literal holds a zero byte; without it the string would end
    // after FE FF. FE FF marks big-endian UTF-16, and 00 41 is the letter A.
    KwPtr<KwPDFObjectHexString> hex = makeKw<KwPDFObjectHexString>(std::string("\xFE\xFF\x00\x41", 4));
    EXPECT_TRUE(hex->isString());
    // Compares with the plain number, so renumbering the enumeration fails here even if its names
    // stay the same.
    EXPECT_EQ(hex->getObjectType(), 5);
    EXPECT_EQ(KwPDFTest::utf8(hex->getKwString()), "A");
    // Without a UTF-16 mark the bytes are PDFDocEncoding, where 80 is the bullet, U+2022, written
    // E2 80 A2 in UTF-8.
    EXPECT_EQ(KwPDFTest::utf8(makeKw<KwPDFObjectString>("\x80")->getKwString()), "\xE2\x80\xA2");
    // Malformed UTF-16 falls back to the raw bytes.
    KwPtr<KwPDFObjectString> odd16 = makeKw<KwPDFObjectString>(std::string("\xFE\xFF\x00", 3));
    EXPECT_EQ(KwPDFTest::utf8(odd16->getKwString()), KwPDFTest::utf8(odd16->getRawText()));
    KwPDFTextString text;
    EXPECT_TRUE(setFromStdString(text, *hex));
    // Characters are counted, not bytes: the four bytes are a mark and one UTF-16 unit.
    EXPECT_EQ(text.size(), 1);
    KwPDFDate date;
    EXPECT_TRUE(makeKw<KwPDFObjectString>("D:20120206103902Z")->toDate(date));
    // Seconds since 1970 for 6 February 2012, 10:39:02 UTC; the Z in the text means no offset is
    // applied.
    EXPECT_EQ(date.utcTime, 1328524742);

    struct FromText {
        std::u16string text;
        std::string bytes;
    };
    // One byte per character is used when the whole text fits PDFDocEncoding; a single character
    // outside it, such as U+4E00, turns all of it into UTF-16 with a mark. U+00FF U+00FE would
    // fit, but its bytes FF FE would read as a byte order mark, so it becomes UTF-16 too.
    for (const FromText& c : { FromText { u"\u00E9", "\xE9" }, FromText { u"a\u4E00", std::string("\xFE\xFF\x00\x61\x4E\x00", 6) },
             FromText { u"", "" }, FromText { u"\u2022", "\x80" },
             FromText { u"\u00FF\u00FE", std::string("\xFE\xFF\x00\xFF\x00\xFE", 6) }, FromText { std::u16string(1, u'\0'), std::string(1, '\0') } }) {
        // Passing the size keeps the row that holds just a NUL from being taken as empty.
        icu::UnicodeString unicode(c.text.data(), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(KwPDFObjectString::fromText(unicode)->bytes(), c.bytes);
    }
}

TEST(KwPDFObjectModel, ArraysAndTheirTypedReaders)
{
    KwPtr<KwPDFObjectArray> array = numberArray({ integer(1), real(2.5f) });
    // Reading outside the array gives null, while writing there throws: setElement replaces an
    // element but does not grow the array, which is left to append.
    EXPECT_EQ(array->getElement(-1), nullptr);
    EXPECT_EQ(array->getElement(2), nullptr);
    EXPECT_EQ(array->getElement(1)->getNumber(), 2.5f);
    EXPECT_THROW(array->setElement(2, integer(0)), std::out_of_range);
    array->setElement(0, integer(9));
    EXPECT_EQ(array->getElement(0)->getInteger(), 9);

    auto name = [](const char* text) { return KwPDFObjectPtr(makeKw<KwPDFObjectName>(std::string_view(text))); };
    // Starting from -1 shows which outputs a reader wrote, since a missing or wrong element is
    // written as 0.
    float a = -1, b = -1, c = -1;
    EXPECT_TRUE(numberArray({ integer(3), real(4) })->getPoint(a, b));
    EXPECT_EQ(a, 3);
    // Reading starts at index 1, so the pair is the name and 5. The result is false, yet both
    // outputs are written: 0 for the name and 5 after it. Callers that want their defaults kept
    // cannot pass them in directly.
    EXPECT_FALSE(numberArray({ integer(3), name("x"), integer(5) })->getNumberPair(a, b, 1));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
    EXPECT_FALSE(numberArray({ integer(1), integer(2) })->getNumberTriple(a, b, c, 0));
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 0);

    KwPDFRect rect(9, 9, 9, 9);
    // The fourth number is missing and becomes 0, and the three present ones are kept, so a failed
    // read still overwrites the 9s.
    EXPECT_FALSE(numberArray({ integer(0), integer(0), integer(100) })->getRect(rect));
    EXPECT_EQ(rect, KwPDFRect(0, 0, 100, 0));
    EXPECT_TRUE(numberArray({ integer(612), integer(792), integer(0), integer(0) })->getRect(rect));
    EXPECT_EQ(rect, KwPDFRect(612, 792, 0, 0)); // not normalised

    KwCommonNS::KwTransMatrix m(5, 5, 5, 5, 5, 5);
    EXPECT_TRUE(numberArray({ integer(2), integer(0), integer(0), integer(2), real(10.5f), integer(-3) })->getMatrix(m));
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(m.e, 10.5f);
    // The 2 left in d by the previous read is replaced by 0, so a failed read does not leave the
    // old matrix in place.
    EXPECT_FALSE(numberArray({ integer(2) })->getMatrix(m));
    EXPECT_EQ(m.d, 0);

    std::vector<float> numbers { 7 };
    // The vector is cleared first, so the 7 is gone, and reading stops at the first element that
    // is not a number. The 4 behind the name is dropped, unlike in the pair reader, which goes on
    // past a bad element.
    EXPECT_FALSE(numberArray({ integer(1), integer(2), name("x"), integer(4) })->getNumbers(numbers));
    EXPECT_EQ(numbers, (std::vector<float> { 1, 2 }));
    EXPECT_TRUE(numberArray({})->getNumbers(numbers));
    EXPECT_TRUE(numbers.empty());

    KwCommonNS::KwColor colour(255, 0, 0);
    // The number of components picks the colour space: none is transparent, one gray, three RGB,
    // four CMYK. Two match nothing, and here the colour keeps its old value.
    EXPECT_FALSE(numberArray({ integer(0), integer(1) })->getColor(colour));
    EXPECT_EQ(colour.getRGB(), 0xFF0000u);
    EXPECT_TRUE(numberArray({})->getColor(colour));
    EXPECT_TRUE(colour.isTransparent());
    EXPECT_TRUE(numberArray({ real(0.5f) })->getColor(colour));
    EXPECT_TRUE(colour.isGray());
    // Just the count decides success: the name is taken as 0, so the components 0, 1, 0 give pure
    // green.
    EXPECT_TRUE(numberArray({ integer(0), integer(1), name("x") })->getColor(colour));
    EXPECT_EQ(colour.getRGB(), 0x00FF00u);
    EXPECT_TRUE(numberArray({ integer(0), integer(0), integer(0), integer(1) })->getColor(colour));
    EXPECT_TRUE(colour.isCMYK());
    EXPECT_FALSE(numberArray({ integer(0), integer(0), integer(0), integer(1), integer(1) })->getColor(colour));
}

TEST(KwPDFObjectModel, DictionariesClonesAndIdentity)
{
    KwPtr<KwPDFObjectDictionary> d = makeKw<KwPDFObjectDictionary>();
    KwName type("Type"), count("Count"), kids("Kids");
    EXPECT_TRUE(d->insert(type, integer(1)));
    // Inserting an existing key is refused and the first value stays, so replacing a value needs
    // an erase before it.
    EXPECT_FALSE(d->insert(type, integer(2)));
    EXPECT_EQ(d->lookup(type)->getInteger(), 1);
    EXPECT_TRUE(d->insert(kids, numberArray({ integer(4) })));
    EXPECT_TRUE(d->insert(count, integer(3)));
    EXPECT_EQ(d->lookup(KwName("Absent")), nullptr);
    EXPECT_TRUE(d->contains(count));
    // Ordered by the names' ids.
    for (size_t i = 1; i < d->entries().size(); ++i)
        EXPECT_LT(d->entries()[i - 1].first.getID(), d->entries()[i].first.getID());
    EXPECT_TRUE(d->erase(count));
    EXPECT_FALSE(d->erase(count));
    EXPECT_EQ(d->size(), 2);

    // A clone is deep: changing it leaves the source alone.
    KwPtr<KwPDFObjectDictionary> copy = d->clone();
    KwCommonNS::kw_cast<KwPDFObjectArray>(copy->lookup(kids).get())->append(integer(5));
    copy->insert(count, integer(8));
    EXPECT_EQ(KwCommonNS::kw_cast<KwPDFObjectArray>(d->lookup(kids).get())->size(), 1);
    EXPECT_FALSE(d->contains(count));

    // A stream clone shares its data and copies the rest.
    KwPtr<KwPDFObjectStream> stream = makeKw<KwPDFObjectStream>(d, 4, 100);
    stream->filters().push_back(KwPDFName(KPN_FlateDecode));
    auto attachment = std::make_unique<KwPDFObjectStream::Attachment>();
    attachment->first = 7;
    stream->setAttachment(std::move(attachment));
    KwPtr<KwPDFObjectStream> streamCopy = stream->clone();
    // Compares the pointers: both streams hold the same buffer, so a change to its bytes through
    // one would show in the other.
    EXPECT_EQ(streamCopy->getData(), stream->getData());
    EXPECT_NE(streamCopy->getDictionary(), stream->getDictionary());
    EXPECT_EQ(streamCopy->filters(), stream->filters());
    EXPECT_TRUE(streamCopy->hasAttachment());
    EXPECT_EQ(streamCopy->getAttachment()->first, 7);
    EXPECT_NE(streamCopy->getAttachment(), stream->getAttachment());
    // The source was made with position 100. The copy was not read from there, so it starts at 0
    // and gets no identity from the position.
    EXPECT_EQ(streamCopy->getOffset(), 0);
    EXPECT_EQ(stream->getRawData(), stream->getData());
    // Raw data set on a stream stays hidden until the stream is marked decoded; before that
    // getRawData answers with the data itself.
    stream->setRawData(makeKw<KwPDFBuffer>(2));
    EXPECT_EQ(stream->getRawData(), stream->getData()); // not decoded yet
    stream->setDecoded(true);
    EXPECT_NE(stream->getRawData(), stream->getData());

    // Numbered objects pass their identity on, and clones keep it.
    KwPtr<KwPDFObjectObj> numbered = makeKw<KwPDFObjectObj>(KwPDFObjectIdPair(5, 2), stream, 90);
    EXPECT_EQ(stream->getObjectId(), KwPDFObjectIdPair(5, 2));
    // Wrapping the stream also marked its dictionary, and that is d itself, because the stream was
    // made with d and not with a copy.
    EXPECT_EQ(d->getObjectId(), KwPDFObjectIdPair(5, 2));
    // The key is the object number alone; generation 2 does not show in it.
    EXPECT_EQ(numbered->getIdentityKey(), 5u);
    KwPtr<KwPDFObjectObj> numberedCopy = numbered->clone();
    EXPECT_EQ(numberedCopy->getObjectId(), KwPDFObjectIdPair(5, 2));
    EXPECT_EQ(numberedCopy->getObject()->getObjectId(), KwPDFObjectIdPair(5, 2));
    EXPECT_NE(numberedCopy->getObject(), numbered->getObject());
    // The shared constants never take an identity.
    makeKw<KwPDFObjectObj>(KwPDFObjectIdPair(6, 0), KwPDFObjectPtr(sharedNull()));
    // One instance stands for many uses, so an id taken from one of them would appear in the
    // others. For the same reason cloning it gives back the same instance.
    EXPECT_TRUE(sharedNull()->getObjectId().isEmpty());
    EXPECT_EQ(KwPDFObjectPtr(sharedNull())->clone(), sharedNull());
    EXPECT_TRUE(sharedBool(true)->isTrue());
    EXPECT_EQ(sharedInteger(1)->getInteger(), 1);

    // An object without a number uses its position with the top bit set, which keeps position 16
    // apart from object number 16.
    EXPECT_EQ(integer(1, 16)->getIdentityKey(), 16u | 0x80000000u);
    EXPECT_EQ(integer(1)->getIdentityKey(), 0u);
    // The position here is 2^33 + 16. The high part is lost in the 32-bit key, which comes out the
    // same as for position 16.
    EXPECT_EQ(integer(1, int64_t(1) << 33 | 16)->getIdentityKey(), 16u | 0x80000000u);
    EXPECT_EQ(makeKw<KwPDFObjectIndirect>(3u, 1u)->clone()->serialize(), "3 1 R");
}

TEST(KwPDFObjectModel, WrappersCompareByIdentity)
{
    KwPDFObjectPtr a = integer(1), b = integer(2);
    KwPtr<KwPDFObject> wa = wrapObject(a), wa2 = wrapObject(a), wb = wrapObject(b);
    EXPECT_TRUE(*wa == *wa2);
    EXPECT_FALSE(*wa == *wb); // made in memory: equal only to themselves
    // The first two have equal values at different positions, the first and third different values
    // at the same position: equality follows the position and ignores the value.
    KwPtr<KwPDFObject> p1 = wrapObject(integer(1, 40)), p2 = wrapObject(integer(1, 80)), p3 = wrapObject(integer(7, 40));
    EXPECT_TRUE(*p1 != *p2);
    EXPECT_TRUE(*p1 == *p3); // read at the same position
    EXPECT_EQ(wrapObject(nullptr), nullptr);
    // The wrapper keeps its object alive.
    KwPDFObjectImpl* raw = a.get();
    // Drops the test's own reference, which leaves the wrappers as the remaining owners; the raw
    // pointer serves to show that the object is still the same one.
    a = nullptr;
    EXPECT_EQ(wa->getImpl(), raw);
    EXPECT_EQ(wa->getInteger(), 1);
}
