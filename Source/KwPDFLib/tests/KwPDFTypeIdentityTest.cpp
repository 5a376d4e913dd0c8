/*
 * Checks the table of type ids against classes declared with its hierarchy, and the ordering of
 * object id pairs. Probe classes go through the declaration macro, and a map of factories makes an
 * object of each by name, so a test can walk the table rows, build the matching object and compare
 * its id, name and isA answers with the row. Another test looks at the table alone, comparing the
 * bases of a row with those of its nearest base. A new table row needs both a probe class and a
 * factory entry before the identity test can pass.
 */
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwPDFLib/KwPDFObjectIdPair.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

using KwCommonNS::KwObjectBase;
using KwCommonNS::KwPtr;
using KwCommonNS::KwRCObject;
using KwPDFNS::kPDFTypes;
using KwPDFNS::KwPDFTypeInfo;

// Stand-ins with the hierarchy of the table, declared through the same
// macro as the library's classes: the macro refuses a base the table does
// not name, so these compile only when table and hierarchy agree.
namespace probe {
// The class name is used as written, and the factories below turn the same name into text to match
// it with a table row. A probe therefore has to be spelled exactly like its row.
#define PROBE(Class, Base)                 \
    class Class : public Base {            \
        KWPDF_DECLARE_TYPE(Class, Base)    \
    };
// A base has to be a complete class when it is derived from, so each base stands above its derived
// classes: KwPDFFont before KwPDFSimpleFont, that before KwPDFFontType1, and that before
// KwPDFFontTrueType.
PROBE(KwPDF, KwRCObject)
PROBE(KwPDFAction, KwRCObject)
PROBE(KwPDFActionGoTo, KwPDFAction)
PROBE(KwPDFAppearanceCharacteristics, KwRCObject)
PROBE(KwPDFBuffer, KwRCObject)
PROBE(KwPDFFont, KwRCObject)
PROBE(KwPDFCIDFont, KwPDFFont)
PROBE(KwPDFCIDFontType0, KwPDFCIDFont)
PROBE(KwPDFCIDFontType2, KwPDFCIDFont)
PROBE(KwPDFColor, KwRCObject)
PROBE(KwPDFColorCIEBased, KwPDFColor)
PROBE(KwPDFColorDeviceN, KwPDFColor)
PROBE(KwPDFColorICCBased, KwPDFColor)
PROBE(KwPDFColorPattern, KwPDFColor)
PROBE(KwPDFColorSeparation, KwPDFColor)
PROBE(KwPDFColorSpaceParam, KwRCObject)
PROBE(KwPDFContent, KwRCObject)
PROBE(KwPDFDestination, KwRCObject)
PROBE(KwPDFDocumentInfo, KwRCObject)
PROBE(KwPDFDocumentOutline, KwRCObject)
PROBE(KwPDFEmbeddedFont, KwRCObject)
PROBE(KwPDFExplicitDestination, KwPDFDestination)
PROBE(KwPDFFontDescriptor, KwRCObject)
PROBE(KwPDFFontDescriptorCID, KwPDFFontDescriptor)
PROBE(KwPDFSimpleFont, KwPDFFont)
PROBE(KwPDFFontType1, KwPDFSimpleFont)
PROBE(KwPDFFontMMType1, KwPDFFontType1)
PROBE(KwPDFFontTrueType, KwPDFFontType1)
PROBE(KwPDFFontType0, KwPDFFont)
PROBE(KwPDFFontType3, KwPDFSimpleFont)
PROBE(KwPDFForm, KwRCObject)
PROBE(KwPDFFunction, KwRCObject)
PROBE(KwPDFNamedDestination, KwPDFDestination)
PROBE(KwPDFObject, KwRCObject)
PROBE(KwPDFOutlineItem, KwRCObject)
PROBE(KwPDFSoftMask, KwRCObject)
PROBE(KwPDFViewerPreferences, KwRCObject)
PROBE(KwPDFObjectImpl, KwRCObject)
PROBE(KwPDFObjectString, KwPDFObjectImpl)
PROBE(KwPDFObjectKeyword, KwPDFObjectImpl)
PROBE(KwPDFObjectName, KwPDFObjectKeyword)
PROBE(KwPDFObjectArray, KwPDFObjectImpl)
PROBE(KwPDFObjectDictionary, KwPDFObjectImpl)
PROBE(KwPDFObjectNull, KwPDFObjectImpl)
PROBE(KwPDFObjectBool, KwPDFObjectImpl)
PROBE(KwPDFObjectInteger, KwPDFObjectImpl)
PROBE(KwPDFObjectReal, KwPDFObjectImpl)
PROBE(KwPDFObjectHexString, KwPDFObjectString)
PROBE(KwPDFObjectStream, KwPDFObjectImpl)
PROBE(KwPDFObjectObj, KwPDFObjectImpl)
PROBE(KwPDFObjectIndirect, KwPDFObjectImpl)
PROBE(KwPDFObjectType4Func, KwPDFObjectImpl)
PROBE(KwPDFObjectCMap, KwPDFObjectImpl)
PROBE(KwPDFRendition, KwRCObject)
PROBE(KwPDFNameTree, KwRCObject)
PROBE(KwPDFNameTreeMap, KwRCObject)
PROBE(PageTreeNode, KwRCObject)
PROBE(PageTreeNodePages, PageTreeNode)
PROBE(PageTreeNodePage, PageTreeNode)
#undef PROBE
} // namespace probe

namespace {

// An object held through its common base together with the id its class reports statically. The id
// has to be taken while the class is still known as a template argument, because the pointer no
// longer tells it at compile time.
struct Made {
    KwPtr<KwRCObject> object;
    uint32_t staticId;
};

// Works for a class that can be made without arguments, derives from KwRCObject and has its own
// getStaticTypeID; the pointer is converted to the base on return.
template <class T>
Made make()
{
    return { KwCommonNS::makeKw<T>(), T::getStaticTypeID() };
}

// Factories keyed by the text of the class name. Storing functions instead of objects gives each
// call a fresh object. A name entered twice would collapse into one key, and the size comparison
// in the identity test would then come out short.
const std::map<std::string, std::function<Made()>>& factories()
{
    static const std::map<std::string, std::function<Made()>> all = {
#define MAKE(Class) { #Class, make<probe::Class> }
        MAKE(KwPDF), MAKE(KwPDFAction), MAKE(KwPDFActionGoTo), MAKE(KwPDFAppearanceCharacteristics), MAKE(KwPDFBuffer), MAKE(KwPDFCIDFont),
        MAKE(KwPDFCIDFontType0), MAKE(KwPDFCIDFontType2), MAKE(KwPDFColor), MAKE(KwPDFColorCIEBased),
        MAKE(KwPDFColorDeviceN), MAKE(KwPDFColorICCBased), MAKE(KwPDFColorPattern),
        MAKE(KwPDFColorSeparation), MAKE(KwPDFColorSpaceParam), MAKE(KwPDFContent),
        MAKE(KwPDFDestination), MAKE(KwPDFDocumentInfo), MAKE(KwPDFDocumentOutline),
        MAKE(KwPDFEmbeddedFont), MAKE(KwPDFExplicitDestination), MAKE(KwPDFFont),
        MAKE(KwPDFFontDescriptor), MAKE(KwPDFFontDescriptorCID), MAKE(KwPDFFontMMType1),
        MAKE(KwPDFFontTrueType), MAKE(KwPDFFontType0), MAKE(KwPDFFontType1), MAKE(KwPDFFontType3),
        MAKE(KwPDFForm), MAKE(KwPDFFunction), MAKE(KwPDFNamedDestination), MAKE(KwPDFObject),
        MAKE(KwPDFOutlineItem), MAKE(KwPDFSimpleFont), MAKE(KwPDFSoftMask),
        MAKE(KwPDFViewerPreferences), MAKE(KwPDFObjectImpl), MAKE(KwPDFObjectString),
        MAKE(KwPDFObjectKeyword), MAKE(KwPDFObjectName), MAKE(KwPDFObjectArray),
        MAKE(KwPDFObjectDictionary), MAKE(KwPDFObjectNull), MAKE(KwPDFObjectBool), MAKE(KwPDFObjectInteger),
        MAKE(KwPDFObjectReal), MAKE(KwPDFObjectHexString), MAKE(KwPDFObjectStream), MAKE(KwPDFObjectObj),
        MAKE(KwPDFObjectIndirect), MAKE(KwPDFObjectType4Func), MAKE(KwPDFObjectCMap),
        MAKE(KwPDFRendition), MAKE(KwPDFNameTree), MAKE(KwPDFNameTreeMap), MAKE(PageTreeNode), MAKE(PageTreeNodePages), MAKE(PageTreeNodePage),
#undef MAKE
    };
    return all;
}

// The ids in a row's base slots, with zero slots skipped as unused. As a set it drops the order of
// the slots, so only code that reads bases[0] directly depends on position.
std::set<uint32_t> basesOf(const KwPDFTypeInfo& row)
{
    std::set<uint32_t> bases;
    for (uint32_t b : row.bases)
        if (b)
            bases.insert(b);
    return bases;
}

TEST(KwPDFTypeIdentityTest, TableIsConsistent)
{
    // Ids are unique, and each row's bases are its nearest base followed by
    // that base's own bases.
    std::set<uint32_t> ids;
    for (const KwPDFTypeInfo& row : kPDFTypes) {
        // The second member of insert's result is false when the id was already there, so a
        // repeated id is reported under the name of the later row.
        EXPECT_TRUE(ids.insert(row.id).second) << row.name;
        // A zero first slot means the table gives this row no base, so there is nothing to follow.
        if (!row.bases[0])
            continue;
        const KwPDFTypeInfo* nearest = KwPDFNS::findPDFType(row.bases[0]);
        // Stops the test here because the pointer is dereferenced next.
        ASSERT_NE(nearest, nullptr) << row.name;
        // For KwPDFFontTrueType the nearest base is KwPDFFontType1, whose own bases are
        // KwPDFSimpleFont and KwPDFFont. Adding the nearest one gives the three ids the row must
        // hold, no more and no fewer.
        std::set<uint32_t> expected = basesOf(*nearest);
        expected.insert(nearest->id);
        EXPECT_EQ(basesOf(row), expected) << row.name;
    }
    // An id that no row has gives null, not some nearby row.
    EXPECT_EQ(KwPDFNS::findPDFType(0x12345678u), nullptr);
}

TEST(KwPDFTypeIdentityTest, EveryClassAnswersItsIdentity)
{
    // For every class: its id (static and through an object), its name,
    // isA of its own id and of every base, and isA false for every other
    // class of the table, siblings and derived classes included.
    ASSERT_EQ(factories().size(), std::size(kPDFTypes));
    for (const KwPDFTypeInfo& row : kPDFTypes) {
        // With equal sizes and each row found by name, no factory is left over as long as the row
        // names differ.
        auto factory = factories().find(row.name);
        ASSERT_NE(factory, factories().end()) << row.name;
        Made made = factory->second();
        EXPECT_EQ(made.staticId, row.id) << row.name;
        // Asked through the base pointer, so the answer has to come from the class of the object
        // and not from the type of the pointer.
        EXPECT_EQ(made.object->getTypeID(), row.id) << row.name;
        EXPECT_STREQ(made.object->getTypeName(), row.name);
        std::set<uint32_t> bases = basesOf(row);
        // Each object is asked about the whole table. An object of KwPDFFont must say yes to its
        // own id and no to KwPDFFontType1, which derives from it.
        for (const KwPDFTypeInfo& other : kPDFTypes)
            EXPECT_EQ(made.object->isA(other.id), other.id == row.id || bases.count(other.id) > 0)
                << row.name << " isA " << other.name;
        // The two common roots are checked through their own constants, since the comparison above
        // covers only ids that are rows of the table.
        EXPECT_TRUE(made.object->isA(KwRCObject::TYPE_ID)) << row.name;
        EXPECT_TRUE(made.object->isA(KwObjectBase::TYPE_ID)) << row.name;
        // Zero marks an unused base slot, so it must not count as a base of anything.
        EXPECT_FALSE(made.object->isA(0)) << row.name;
    }
}

TEST(KwPDFTypeIdentityTest, FontAndDestinationKindsAndCheckedCasts)
{
    Made trueType = make<probe::KwPDFFontTrueType>();
    // Three levels up from KwPDFFontTrueType, one line for each.
    EXPECT_TRUE(trueType.object->isA(KwPDFNS::TypeId::KwPDFFontType1));
    EXPECT_TRUE(trueType.object->isA(KwPDFNS::TypeId::KwPDFSimpleFont));
    EXPECT_TRUE(trueType.object->isA(KwPDFNS::TypeId::KwPDFFont));
    // KwPDFFontType3 branches off at KwPDFSimpleFont, so it is no KwPDFFontType1 in spite of the
    // shared base.
    EXPECT_FALSE(make<probe::KwPDFFontType3>().object->isA(KwPDFNS::TypeId::KwPDFFontType1));
    // The id is written out as a number, so a changed id fails here, whereas a named constant
    // would follow the change.
    EXPECT_TRUE(make<probe::KwPDFExplicitDestination>().object->isA(0x5721069bu));
    EXPECT_FALSE(make<probe::KwPDFDestination>().object->isA(0x1938358cu));
    // A checked downcast goes through isA.
    KwPtr<KwRCObject> font = make<probe::KwPDFFontType1>().object;
    // The cast works on the raw pointer while font keeps the object alive. KwPDFSimpleFont is a
    // base of the object's class, but KwPDFCIDFont is on another branch below KwPDFFont, and the
    // failed cast gives null.
    EXPECT_NE(KwCommonNS::kw_cast<probe::KwPDFSimpleFont>(font.get()), nullptr);
    EXPECT_EQ(KwCommonNS::kw_cast<probe::KwPDFCIDFont>(font.get()), nullptr);
}

TEST(KwPDFTypeIdentityTest, ObjectIdPairOrder)
{
    using KwPDFNS::KwPDFObjectIdPair;
    struct Case {
        KwPDFObjectIdPair a, b;
        bool less, equal;
    };
    // The row with 0xFFFFFFFF would come out as less if numbers were compared signed, because it
    // would then be -1. The pair of rows with 2 9 and 3 0 tries both directions, so a comparison
    // that ignores the order of its operands fails.
    const Case cases[] = {
        { { 3, 1 }, { 3, 2 }, true, false },  // same number: by generation
        { { 2, 9 }, { 3, 0 }, true, false },  // number first
        { { 3, 0 }, { 2, 9 }, false, false },
        { { 7, 4 }, { 7, 4 }, false, true },
        { { 0, 0 }, { 0, 1 }, true, false },
        { { 0xFFFFFFFFu, 0 }, { 1, 0 }, false, false }, // unsigned numbers
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a.getObjectNumber() << " " << c.a.getGeneration();
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.getObjectNumber() << " " << c.a.getGeneration();
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a.getObjectNumber() << " " << c.a.getGeneration();
    }
    EXPECT_TRUE(KwPDFObjectIdPair().isEmpty());
    // Emptiness depends on the object number alone: number 0 is empty even with generation 5, and
    // number 1 is not empty although its generation is left out.
    EXPECT_TRUE(KwPDFObjectIdPair(0, 5).isEmpty());
    EXPECT_FALSE(KwPDFObjectIdPair(1).isEmpty());
    KwPDFObjectIdPair copy = KwPDFObjectIdPair(12, 3);
    EXPECT_EQ(copy.getObjectNumber(), 12u);
    EXPECT_EQ(copy.getGeneration(), 3u);
}

} // namespace
