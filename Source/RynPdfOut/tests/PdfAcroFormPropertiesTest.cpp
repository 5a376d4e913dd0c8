// The typed values of form-field appearances: the property map, value
// equality, and the condition sets that decide shades and fills.

#include "PdfAcroFormProperties.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace PDFAcroForm {

namespace {

PF_ItemTD propertiesItem(const char16_t* text, bool selected)
{
    // Display text and export value are the same, so two items made from one text can differ only
    // in their selection.
    PF_ItemTD item;
    item.displayText = text;
    item.exportValue = text;
    item.selected = selected;
    return item;
}

// Builds the facts side of a match: one entry each for field type, state, border and button style.
// The plain numbers are turned into their enumerations because an integer never equals an
// enumeration of the same value.
CCondition propertiesFacts(int32_t type, int32_t state, int32_t border, int32_t style)
{
    CCondition facts;
    facts.add(fact::kFormType, PL_FieldTypeE(type));
    facts.add(fact::kFormState, ApState(state));
    facts.add(fact::kBorderType, BorderSubtype(border));
    facts.add(fact::kFormSubType, PL_ButtonStyleE(style));
    return facts;
}

} // namespace

TEST(PdfAcroFormPropertiesTest, ReadersGetTheLastValueOfTheirTypeOrTheirDefault)
{
    CPropertyMap map;
    map.set(key::kFieldFlag, int32_t(0x1000));
    map.set(key::kFieldFlag, int32_t(0x2000));
    map.set(key::kTextValue, UnicodeString(u"first"));
    map.set(key::kTextValue, UnicodeString(u"second"));
    map.set(key::kBorderWidth, 2.0f);
    // Five calls to set, but only three different keys.
    EXPECT_EQ(map.size(), 3u) << "a key set twice is stored once";
    EXPECT_EQ(map.read<int32_t>(key::kFieldFlag, 0), 0x2000);
    EXPECT_EQ(map.read<UnicodeString>(key::kTextValue, {}), UnicodeString(u"second"));

    // Another type under the key: the reader's default, and nothing stored.
    map.set(key::kFieldFlag, 4096.0f);
    EXPECT_EQ(map.read<int32_t>(key::kFieldFlag, 0), 0);
    // get tells a missing type apart from a stored default: it returns null where read would
    // return the caller's fallback. The float has replaced the integer, so the earlier 0x2000 is
    // gone too.
    EXPECT_EQ(map.get<int32_t>(key::kFieldFlag), nullptr);
    EXPECT_EQ(map.read<float>(key::kFieldFlag, 0), 4096.0f);
    // An enumeration is not the plain integer it holds.
    map.set(key::kApState, int32_t(2));
    EXPECT_EQ(map.read<ApState>(key::kApState, kNormalOff), kNormalOff);
    // Reading an absent key inserts nothing.
    EXPECT_EQ(map.read<PL_FieldTypeE>(key::kFieldType, PL_Field_Text), PL_Field_Text);
    EXPECT_FALSE(map.has(key::kFieldType));
    // The three keys from above plus kApState. Storing the float under kFieldFlag added no key,
    // and neither did the read of kFieldType.
    EXPECT_EQ(map.size(), 4u);
}

TEST(PdfAcroFormPropertiesTest, ValueEqualityByType)
{
    // The first member is the precision. The right edges differ by 0.05, which passes with
    // precision 1 and fails with precision 5.
    const PF_RectangleTD coarse { 1, 0, 0, 10, 10 }, fine { 5, 0, 0, 10.05f, 10 };
    const CmTD matrix { 5, 1, 0, 0, 1, 5, 5 };
    // The matrix carries a 5 in front like the fine rectangle, yet it is compared exactly: a
    // difference of 0.000001 in e already makes it unequal.
    CmTD nearMatrix = matrix;
    nearMatrix.e = 5.000001f;
    // With precision 2, a red of 0.999 still equals 1.
    const PF_ColorTD red { 2, kPdfColorRGB, 1, 0, 0, 0 }, nearRed { 2, kPdfColorRGB, 0.999f, 0, 0, 0 };
    const ItemList two { propertiesItem(u"a", false), propertiesItem(u"b", true) };
    ItemList twoOtherSelection = two;
    twoOtherSelection[1].selected = false;
    // Both sides are converted to CValue when the table is built, so each row compares the stored
    // types as well as the numbers. 1.0000001f is the next single number after 1.0f, the smallest
    // step up that can be told apart.
    struct Case {
        const char* what;
        CValue a, b;
        bool equal;
    } const cases[] = {
        { "same integer", int32_t(3), int32_t(3), true },
        { "integer and the state it spells", int32_t(3), ApState(kDownOff), false },
        { "two enumerations of one value", PL_ButtonStyleE(2), PL_IconTextPosE(2), false },
        { "single numbers exactly", 0.1f, 0.1f, true },
        { "single numbers a unit apart", 1.0f, 1.0000001f, false },
        { "texts by code unit", UnicodeString(u"Ab"), UnicodeString(u"Ab"), true },
        { "texts of another case", UnicodeString(u"Ab"), UnicodeString(u"ab"), false },
        // The first value's precision sets the tolerance.
        { "rectangle of precision 1 against a near one", coarse, fine, true },
        { "rectangle of precision 5 against a near one", fine, coarse, false },
        { "matrices exactly", matrix, matrix, true },
        { "matrices differing in the sixth decimal", matrix, nearMatrix, false },
        { "colours within their precision", red, nearRed, true },
        { "item lists alike", two, two, true },
        { "item lists differing in a selection", two, twoOtherSelection, false },
        { "item lists of other lengths", two, ItemList { two[0] }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.what;
}

TEST(PdfAcroFormPropertiesTest, ConditionSetsHoldWhenEachKeyMatchesOneAlternative)
{
    // Adding the same key twice gives alternatives, of which one has to match. Entries under
    // different keys all have to match, so downBeveled below means state 2 or 3, and a beveled
    // border.
    CCondition downStates;
    downStates.add(fact::kFormState, ApState(kDownOff));
    downStates.add(fact::kFormState, ApState(kDownOn));
    CCondition downBeveled = downStates;
    downBeveled.add(fact::kBorderType, BorderSubtype(kBorderBeveled));
    CCondition notBeveled;
    notBeveled.add(fact::kBorderType, BorderSubtype(kBorderBeveled), CCondition::kNotEqual);
    CCondition typeOnly;
    typeOnly.add(fact::kFormType, PL_Field_CheckBox);
    CCondition unknownKey;
    // No facts in the table carry this key, and a condition on an absent key does not hold.
    unknownKey.add("NO_SUCH_FACT", int32_t(1));
    const CCondition empty;
    // The rows below pin these two sets down. downFill takes states 2 and 3 with solid or inset
    // borders, but not beveled or underlined ones. downRadioFill takes only a radio button in the
    // circle style, and there an underline border is allowed.
    const SharedConditions& shared = sharedConditions();
    struct Case {
        const char* what;
        // The set is held by reference, so the conditions above have to outlive the table. The
        // facts are held by value because they are temporaries.
        const CCondition& set;
        CCondition facts;
        bool holds;
    } const cases[] = {
        { "state 2 among 3 or 2", downStates, propertiesFacts(2, 2, 0, 0), true },
        { "state 3 among 3 or 2", downStates, propertiesFacts(2, 3, 0, 0), true },
        { "state 0 among 3 or 2", downStates, propertiesFacts(2, 0, 0, 0), false },
        { "both keys hold", downBeveled, propertiesFacts(2, 2, 2, 0), true },
        { "the second key fails", downBeveled, propertiesFacts(2, 2, 3, 0), false },
        { "a not-equal entry", notBeveled, propertiesFacts(2, 0, 3, 0), true },
        { "a not-equal entry meeting its value", notBeveled, propertiesFacts(2, 0, 2, 0), false },
        { "a fact of another type never equals", typeOnly, [] {
             // The number is that of a check box, but it is stored as a plain integer, so it does
             // not match the typed condition.
             CCondition f;
             f.add(fact::kFormType, int32_t(PL_Field_CheckBox));
             return f;
         }(), false },
        { "a key the facts lack", unknownKey, propertiesFacts(2, 0, 0, 0), false },
        { "the empty set against any facts", empty, propertiesFacts(5, 1, 4, 0), true },
        { "the empty set against no facts", empty, CCondition(), true },
        { "down fill, solid, state 2", shared.downFill, propertiesFacts(5, 2, 0, 0), true },
        { "down fill, inset, state 3", shared.downFill, propertiesFacts(5, 3, 3, 0), true },
        { "down fill, beveled", shared.downFill, propertiesFacts(5, 2, 2, 0), false },
        { "down fill, underline", shared.downFill, propertiesFacts(5, 2, 4, 0), false },
        { "down fill, rollover", shared.downFill, propertiesFacts(5, 4, 0, 0), false },
        { "down radio fill, circle", shared.downRadioFill, propertiesFacts(1, 3, 4, 2), true },
        { "down radio fill, check style", shared.downRadioFill, propertiesFacts(1, 3, 4, 1), false },
        { "down radio fill, check box", shared.downRadioFill, propertiesFacts(2, 3, 4, 2), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.set.matches(c.facts), c.holds) << c.what;

    // The facts' own mode decides over the condition's.
    CCondition inverted;
    // The condition asks for state 0 and the fact holds state 0 marked as not equal. Judged by the
    // condition's mode this would match. The fact's mode turns it into a mismatch.
    inverted.add(fact::kFormState, ApState(kNormalOn), CCondition::kNotEqual);
    CCondition stateZero;
    stateZero.add(fact::kFormState, ApState(kNormalOn));
    EXPECT_FALSE(stateZero.matches(inverted));
}

TEST(PdfAcroFormPropertiesTest, SharedConditionSetsAreMadeOnceForAllThreads)
{
    // The vector has its full size before the threads start, so each thread writes to a slot of
    // its own and no lock is needed.
    std::vector<const SharedConditions*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &sharedConditions(); });
    // All threads are joined before the slots are read. Eight equal addresses then collapse to one
    // entry in the set.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<const SharedConditions*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_FALSE(seen[0]->downFill.empty());
}

} // namespace PDFAcroForm
