/*
 * Exercises the MathML settings map from its defaults through loading, saving and its queue of
 * errors. A table of expected defaults drives the first test and the comparison of two maps. Other
 * tests pass short XML sections through loadSection, look values up with find, and turn a map back
 * into text with saveSection. The loading tests call init first, because loading changes only keys
 * that the map already holds. Tests that need operator dictionaries write them into a scratch
 * folder and pass a path in that folder as the base URI.
 */
#include "MathMLTestSupport.h"

#include <RynGraphic/MathMLOperatorDictionary.h>
#include <RynGraphic/MathMLSettingMap.h>

#include <KwCommon/KwColor.h>

#include "ScratchDir.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace RynGraphic;
using namespace KwCommonNS;
using MathMLTest::loadSection;
using MathMLTest::saveSection;

namespace {

// One expected default. A non-null text selects the text comparison, and unit and number are then
// ignored; a null text selects the comparison of unit and number.
struct Default {
    const char16_t* group;
    const char16_t* key;
    KwValue::Kind kind;
    KwUnitType unit;
    double number; // kinds 1 and 2: the single-precision value, widened
    const char* text; // other kinds: the text form
};

constexpr KwValue::Kind N = KwValue::KIND_NUMBER;

// One row for each default except mstyle/background, which is a colour and is checked separately.
// The empty group name stands for the attributes of the mathml element itself. A new default needs
// a row here and a place in the saved text expected further down; a new group must also join the
// list that the first test adds up. The f suffixes matter, because the numbers are compared
// exactly.
const Default kDefaults[] = {
    { u"", u"double_struck", KwValue::KIND_STRING, KW_UNIT_NONE, 0, "msbm" },
    { u"", u"fraktur", KwValue::KIND_STRING, KW_UNIT_NONE, 0, "eufm" },
    { u"", u"script", KwValue::KIND_STRING, KW_UNIT_NONE, 0, "eusb" },
    { u"", u"sans-serif", KwValue::KIND_STRING, KW_UNIT_NONE, 0, "sans-serif" },
    { u"", u"monospace", KwValue::KIND_STRING, KW_UNIT_NONE, 0, "monospace" },
    { u"", u"font-family-mode", KwValue::KIND_NULL, KW_UNIT_NONE, 0, "" },
    { u"math", u"small", N, KW_UNIT_NUMBER, 0.8f, nullptr },
    { u"math", u"normal", N, KW_UNIT_NUMBER, 1.0f, nullptr },
    { u"math", u"big", N, KW_UNIT_NUMBER, 1.25f, nullptr },
    { u"math", u"axis-shift", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mi", u"italic-lspace", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mi", u"italic-rspace", N, KW_UNIT_NUMBER, 0.05f, nullptr },
    { u"mo", u"largeop", N, KW_UNIT_NUMBER, 1.2f, nullptr },
    { u"mo", u"largeop-integral", N, KW_UNIT_NUMBER, 2.0f, nullptr },
    { u"mfenced", u"center-shift", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mfrac", u"bar-width", N, KW_UNIT_NUMBER, 0.02f, nullptr },
    { u"mfrac", u"neumerator-space", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mfrac", u"denominator-space", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mfrac", u"bar-lspace", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mfrac", u"bar-rspace", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mfrac", u"bar-padding", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mfrac", u"thin", N, KW_UNIT_NUMBER, 0.6f, nullptr },
    { u"mfrac", u"medium", N, KW_UNIT_NUMBER, 1.0f, nullptr },
    { u"mfrac", u"thick", N, KW_UNIT_NUMBER, 1.7f, nullptr },
    { u"mscript", u"script-rspace", N, KW_UNIT_NUMBER, 0.02f, nullptr },
    { u"mscript", u"script-rspace2", N, KW_UNIT_NUMBER, 0.01f, nullptr },
    { u"mscript", u"script-lspace", N, KW_UNIT_NUMBER, 0.02f, nullptr },
    { u"mscript", u"script-lspace2", N, KW_UNIT_NUMBER, 0.01f, nullptr },
    { u"mscript", u"superscript-shift", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mscript", u"subscript-shift", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mscript", u"superscript-italic-shift", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mscript", u"subscript-italic-shift", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mscript", u"presuperscript-italic-shift", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mscript", u"presubscript-italic-shift", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"munderover", u"limit-size", N, KW_UNIT_NUMBER, 0.6f, nullptr },
    { u"munderover", u"overscript-space", N, KW_UNIT_NUMBER, 0.18f, nullptr },
    { u"munderover", u"underscript-space", N, KW_UNIT_NUMBER, 0.18f, nullptr },
    { u"munderover", u"bar-width", N, KW_UNIT_NUMBER, 0.04f, nullptr },
    { u"munderover", u"bar-padding", N, KW_UNIT_NUMBER, 0.05f, nullptr },
    { u"munderover", u"overbar-space", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"munderover", u"underbar-space", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"munderover", u"overaccent-shift", N, KW_UNIT_NUMBER, 0.18f, nullptr },
    { u"munderover", u"underaccent-shift", N, KW_UNIT_NUMBER, 0.18f, nullptr },
    { u"mroot", u"padding-left", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mroot", u"padding-right", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mroot", u"padding-top", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mroot", u"padding-bottom", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mroot", u"index-rspace", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mroot", u"index-shift", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mroot", u"root-width1", N, KW_UNIT_NUMBER, 0.02f, nullptr },
    { u"mroot", u"root-width2", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mroot", u"root-width3", N, KW_UNIT_NUMBER, 0.03f, nullptr },
    { u"mroot", u"root-width4", N, KW_UNIT_NUMBER, 0.03f, nullptr },
    { u"mroot", u"root-pos1.x", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mroot", u"root-pos1.y", N, KW_UNIT_NUMBER, 0.4f, nullptr },
    { u"mroot", u"root-pos2.x", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mroot", u"root-pos2.y", N, KW_UNIT_NUMBER, 0.5f, nullptr },
    { u"mroot", u"root-pos3.x", N, KW_UNIT_NUMBER, 0.3f, nullptr },
    { u"mroot", u"root-pos3.y", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mroot", u"root-pos4.x", N, KW_UNIT_NUMBER, 0.6f, nullptr },
    { u"mroot", u"root-pos4.y", N, KW_UNIT_NUMBER, 0.1f, nullptr },
    { u"mtable", u"border-width", N, KW_UNIT_NUMBER, 0.04f, nullptr },
    { u"mstyle", u"scriptlevel", N, KW_UNIT_NUMBER, 0.0f, nullptr },
    { u"mstyle", u"displaystyle", KwValue::KIND_NAME, KW_UNIT_NONE, 0, "false" },
    { u"mstyle", u"scriptsizemultiplier", N, KW_UNIT_NUMBER, 0.71f, nullptr },
    { u"mstyle", u"scriptminsize", N, KW_UNIT_PT, 8.0f, nullptr },
    { u"mstyle", u"veryverythinmathspace", N, KW_UNIT_EM, 1.0f / 18, nullptr },
    { u"mstyle", u"verythinmathspace", N, KW_UNIT_EM, 2.0f / 18, nullptr },
    { u"mstyle", u"thinmathspace", N, KW_UNIT_EM, 3.0f / 18, nullptr },
    { u"mstyle", u"mediummathspace", N, KW_UNIT_EM, 4.0f / 18, nullptr },
    { u"mstyle", u"thickmathspace", N, KW_UNIT_EM, 5.0f / 18, nullptr },
    { u"mstyle", u"verythickmathspace", N, KW_UNIT_EM, 6.0f / 18, nullptr },
    { u"mstyle", u"veryverythickmathspace", N, KW_UNIT_EM, 7.0f / 18, nullptr },
};

// The keys whose values differ between two maps (values compare as the
// common library compares them: a name equals a text of the same letters).
std::vector<std::string> differences(const MathMLSettingMap& a, const MathMLSettingMap& b)
{
    // Collects "group/key" names in table order, so that a failed comparison prints which settings
    // differ. A key that has no row in the table is not noticed, apart from the background below.
    std::vector<std::string> out;
    for (const Default& d : kDefaults)
        if (!(a.find(d.group, d.key) == b.find(d.group, d.key)))
            out.push_back(utf8(d.group) + "/" + utf8(d.key));
    // The background has no row in the table, so the loop cannot cover it.
    if (!(a.find(u"mstyle", u"background") == b.find(u"mstyle", u"background")))
        out.push_back("mstyle/background");
    return out;
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so a caller can load it at once.
    std::ofstream(path) << text;
}

} // namespace

TEST(MathMLSettingMapTest, InitFillsEveryGroupWithItsDefaults)
{
    MathMLSettingMap map;
    // Before init the map has no groups: asking for a group gives a null pointer, while asking for
    // a group and key together gives a null value.
    EXPECT_EQ(map.find(u""), nullptr);
    EXPECT_TRUE(map.find(u"mfrac", u"bar-width").isNull());
    map.init();
    for (const Default& d : kDefaults) {
        SCOPED_TRACE(utf8(d.group) + "/" + utf8(d.key));
        // This has to stop the test when a group is absent, because the sum further down
        // dereferences the pointers of these same groups.
        ASSERT_NE(map.find(d.group), nullptr);
        const KwValue v = map.find(d.group, d.key);
        EXPECT_EQ(v.getKind(), d.kind);
        // The row for font-family-mode has an empty text, not a null one, so its null value is
        // compared here as "".
        if (d.text) {
            EXPECT_EQ(utf8(v.toString()), d.text);
        } else {
            EXPECT_EQ(v.getUnitType(), d.unit);
            // An exact comparison: 0.8f widened to double is about 0.800000012, so a table entry
            // of plain 0.8 would not match. Asking without a unit gives the number in its own
            // unit, so scriptminsize, held as 8pt, answers 8.
            EXPECT_EQ(double(v.getRealValue(KW_UNIT_NONE)), d.number);
        }
    }
    const KwValue background = map.find(u"mstyle", u"background");
    // The colour is compared with one made from the name, so the default has to be a real colour
    // value and not the text "transparent".
    EXPECT_TRUE(background.isColor());
    EXPECT_EQ(background.getColorValue(), KwColor(KwName(u"transparent")));

    // Group sizes: nothing beyond the table (and the background).
    int32_t total = 0;
    // Adding up the group sizes finds an entry that the table does not know, which the loop above
    // cannot do. The 73 rows and the background make 74. The null font-family-mode counts as an
    // entry too, otherwise the sum would be one short.
    for (const char16_t* g : { u"", u"math", u"mi", u"mo", u"mfenced", u"mfrac", u"mscript",
             u"munderover", u"mroot", u"mtable", u"mstyle" })
        total += map.find(g)->getCount();
    EXPECT_EQ(total, int32_t(std::size(kDefaults)) + 1);

    // Absent groups and keys; the numerator key keeps its spelling.
    EXPECT_TRUE(map.find(u"mfrac", u"numerator-space").isNull());
    // A missing group is harmless when a key is given with it, since the result is a null value;
    // the call with the group alone returns a null pointer that a caller must test.
    EXPECT_TRUE(map.find(u"mover", u"bar-width").isNull());
    EXPECT_EQ(map.find(u"mover"), nullptr);
    // Asking this filled group for 0 still gives a null value, so 0 is not the position of its
    // first entry.
    EXPECT_TRUE(map.find(u"mfrac")->getValue(0).isNull());
}

TEST(MathMLSettingMapTest, SavingTheDefaultsWritesTheWholeSection)
{
    MathMLSettingMap map;
    map.init();
    // The expected text fixes the layout of a saved section. The unnamed group becomes attributes
    // of mathml, and the other groups follow as child elements, with elements and attributes both
    // in alphabetical order. The null font-family-mode is not written. Single-precision fractions
    // keep up to eight significant digits: 4/18 is written as 0.22222222em and 5/18 as
    // 0.2777778em.
    EXPECT_EQ(saveSection(map),
        "<mathml double_struck=\"msbm\" fraktur=\"eufm\" monospace=\"monospace\" "
        "sans-serif=\"sans-serif\" script=\"eusb\">\n"
        "<math axis-shift=\"0\" big=\"1.25\" normal=\"1\" small=\"0.8\"/>\n"
        "<mfenced center-shift=\"0\"/>\n"
        "<mfrac bar-lspace=\"0.1\" bar-padding=\"0.1\" bar-rspace=\"0.1\" bar-width=\"0.02\" "
        "denominator-space=\"0.1\" medium=\"1\" neumerator-space=\"0.1\" thick=\"1.7\" thin=\"0.6\"/>\n"
        "<mi italic-lspace=\"0\" italic-rspace=\"0.05\"/>\n"
        "<mo largeop=\"1.2\" largeop-integral=\"2\"/>\n"
        "<mroot index-rspace=\"0.1\" index-shift=\"0.1\" padding-bottom=\"0\" padding-left=\"0\" "
        "padding-right=\"0\" padding-top=\"0.1\" root-pos1.x=\"0\" root-pos1.y=\"0.4\" "
        "root-pos2.x=\"0.1\" root-pos2.y=\"0.5\" root-pos3.x=\"0.3\" root-pos3.y=\"0.1\" "
        "root-pos4.x=\"0.6\" root-pos4.y=\"0.1\" root-width1=\"0.02\" root-width2=\"0.1\" "
        "root-width3=\"0.03\" root-width4=\"0.03\"/>\n"
        "<mscript presubscript-italic-shift=\"0.1\" presuperscript-italic-shift=\"0.1\" "
        "script-lspace=\"0.02\" script-lspace2=\"0.01\" script-rspace=\"0.02\" "
        "script-rspace2=\"0.01\" subscript-italic-shift=\"0.1\" subscript-shift=\"0\" "
        "superscript-italic-shift=\"0.1\" superscript-shift=\"0\"/>\n"
        "<mstyle background=\"transparent\" displaystyle=\"false\" "
        "mediummathspace=\"0.22222222em\" scriptlevel=\"0\" scriptminsize=\"8pt\" "
        "scriptsizemultiplier=\"0.71\" thickmathspace=\"0.2777778em\" "
        "thinmathspace=\"0.16666667em\" verythickmathspace=\"0.33333334em\" "
        "verythinmathspace=\"0.11111111em\" veryverythickmathspace=\"0.3888889em\" "
        "veryverythinmathspace=\"0.055555556em\"/>\n"
        "<mtable border-width=\"0.04\"/>\n"
        "<munderover bar-padding=\"0.05\" bar-width=\"0.04\" limit-size=\"0.6\" "
        "overaccent-shift=\"0.18\" overbar-space=\"0.1\" overscript-space=\"0.18\" "
        "underaccent-shift=\"0.18\" underbar-space=\"0.1\" underscript-space=\"0.18\"/>\n"
        "</mathml>\n");
}

// Section texts and what each must leave: one changed value, or none.
TEST(MathMLSettingMapTest, LoadingReadsOnlyTheKeysOfDirectChildren)
{
    // A section to load and the one setting to look at afterwards. An expected text of "" means
    // that the key is still absent, since a null value turns into an empty text.
    struct Case {
        const char* name;
        const char* section;
        const char16_t* group;
        const char16_t* key;
        const char* expected; // the value's text after loading
    };
    // Most rows expect the default 0.02 for bar-width, which shows that the 0.05 in the section
    // was not taken. In the row about the section's end the first mathml is empty, so the loader
    // has to stop there and leave the second one unread.
    const Case cases[] = {
        { "a known key", "<mathml><mfrac bar-width='0.05'/></mathml>", u"mfrac", u"bar-width", "0.05" },
        { "an unknown key adds nothing", "<mathml><mfrac bar-width='0.05' colour='red'/></mathml>",
            u"mfrac", u"colour", "" },
        { "a blank value leaves the default", "<mathml><mfrac bar-width='   '/></mathml>", u"mfrac",
            u"bar-width", "0.02" },
        { "an empty value leaves the default", "<mathml><mfrac bar-width=''/></mathml>", u"mfrac",
            u"bar-width", "0.02" },
        { "monospace on mathml itself", "<mathml monospace='DejaVu Sans Mono'/>", u"", u"monospace",
            "DejaVu Sans Mono" },
        { "a nested element is passed over", "<mathml><mi><mfrac bar-width='0.05'/></mi></mathml>",
            u"mfrac", u"bar-width", "0.02" },
        { "a namespaced element is passed over",
            "<mathml xmlns:x='urn:x'><x:mfrac bar-width='0.05'/></mathml>", u"mfrac", u"bar-width",
            "0.02" },
        { "a namespaced attribute is passed over",
            "<mathml xmlns:x='urn:x'><mfrac x:bar-width='0.05'/></mathml>", u"mfrac", u"bar-width",
            "0.02" },
        { "a later element overrides", "<mathml><mi italic-rspace='1'/><mi italic-rspace='2'/></mathml>",
            u"mi", u"italic-rspace", "2" },
        { "a value of another kind", "<mathml><mstyle displaystyle='true'/></mathml>", u"mstyle",
            u"displaystyle", "true" },
        { "reading stops at the section's end",
            "<c><mathml/><mathml><mfrac bar-width='0.05'/></mathml></c>", u"mfrac", u"bar-width", "0.02" },
        { "an unknown element is passed over", "<mathml><mover bar-width='0.05'/></mathml>", u"mfrac",
            u"bar-width", "0.02" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh map for each case, so that a value loaded by one row cannot satisfy the next.
        MathMLSettingMap map;
        map.init();
        loadSection(map, c.section);
        EXPECT_EQ(utf8(map.find(c.group, c.key).toString()), c.expected);
        // Unknown, blank, nested and namespaced input is ignored silently; none of it may queue an
        // error.
        EXPECT_FALSE(map.hasError());
    }
}

TEST(MathMLSettingMapTest, LoadLeavesTheParserOnTheSectionsEndTag)
{
    MathMLSettingMap map;
    map.init();
    auto parser = makeKw<KwXmlParser>();
    // The section holds an unknown attribute, a child with a nested element and an empty child, so
    // load has to keep track of depth to find its own end tag.
    parser->setInputText(
        "<formatter-config><mathml a='1'><mo largeop='3'><x/></mo><mi/></mathml><pdf/></formatter-config>",
        u"");
    // Brings the parser to the start tag of mathml, where load takes over. The name is asked for
    // only on a start element, because the left side of the condition is tested first. This
    // repeats the loop of loadSection, since the test needs the parser afterwards.
    while (parser->next() != KwXmlParser::START_ELEMENT || parser->getLocalName().toString() != u"mathml") { }
    map.load(parser.get());
    EXPECT_EQ(parser->getEventType(), KwXmlParser::END_ELEMENT);
    EXPECT_EQ(utf8(parser->getLocalName().toString()), "mathml");
    // The very next event must be the start of pdf. If load read one event too many, a caller
    // walking through the configuration would miss the following section.
    ASSERT_EQ(parser->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(utf8(parser->getLocalName().toString()), "pdf");
    EXPECT_EQ(map.find(u"mo", u"largeop").getRealValue(), 3.0f);
}

TEST(MathMLSettingMapTest, UserDictionariesAreListedLoadedAndWrittenBack)
{
    ScratchDir dir;
    writeFile(dir / "one.xml",
        "<operator-dictionary><entry operator='+' form='infix' lspace='0.1em'/></operator-dictionary>");
    writeFile(dir / "two.xml",
        "<operator-dictionary><entry operator='+' form='infix' lspace='0.2em'/></operator-dictionary>");
    MathMLSettingMap map;
    map.init();
    // No settings.xml is written; the path only supplies the folder against which the dictionary
    // names are resolved.
    const UnicodeString base = UnicodeString::fromUTF8(dir / "settings.xml");
    // The blanks around the first name check that src is trimmed before it is listed and opened.
    loadSection(map,
        "<mathml><operator-dictionary src=' one.xml '/><operator-dictionary src='two.xml'/></mathml>",
        base);
    EXPECT_FALSE(map.hasError());
    const MathMLValueMapOperatorDictionary& list = map.getUserDictionaries();
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(utf8(list.getValue(0)), "one.xml");
    EXPECT_EQ(utf8(list.getValue(1)), "two.xml");
    // A position past the end or below zero gives an empty string.
    EXPECT_EQ(utf8(list.getValue(2)), "");
    EXPECT_EQ(utf8(list.getValue(-1)), "");
    const KwName plus(u"+");
    const KwName infix(u"infix");
    // Both files set lspace for the infix plus, 0.1em and then 0.2em. The dictionaries are merged
    // in document order, so the later one wins.
    EXPECT_EQ(utf8(map.getOperatorDictionary()->getOperatorAttribute(plus, infix, KwName(u"lspace")).toString()),
        "0.2em");

    const std::string saved = saveSection(map);
    // The references come after all the groups, in list order, and carry the name as listed, not
    // the path it was resolved to.
    EXPECT_NE(saved.find("\n<operator-dictionary src=\"one.xml\"/>\n<operator-dictionary src=\"two.xml\"/>\n</mathml>"),
        std::string::npos)
        << saved;

    // init restores the defaults and empties the list; the dictionary keeps
    // what was merged.
    map.init();
    EXPECT_EQ(map.getUserDictionaries().getCount(), 0);
    EXPECT_EQ(utf8(map.getOperatorDictionary()->getOperatorAttribute(plus, infix, KwName(u"lspace")).toString()),
        "0.2em");
    // Only listed references are saved. After init the merged entries still act, but the saved
    // section no longer mentions where they came from.
    EXPECT_EQ(saveSection(map).find("operator-dictionary"), std::string::npos);
}

TEST(MathMLSettingMapTest, ADictionaryThatFailsIsQueuedAndReadingGoesOn)
{
    ScratchDir dir;
    writeFile(dir / "broken.xml", "<operator-dictionary><entry operator='+' form='infix' lspace='1em'/>\n<entry");
    // A file that is not there, and one that is not well formed.
    for (const char* src : { "missing.xml", "broken.xml" }) {
        SCOPED_TRACE(src);
        MathMLSettingMap map;
        map.init();
        loadSection(map,
            std::string("<mathml><operator-dictionary src='") + src
                + "'/><mfrac bar-width='0.05'/></mathml>",
            UnicodeString::fromUTF8(dir / "settings.xml"));
        ASSERT_TRUE(map.hasError());
        // getError leaves the error in the queue and popError takes it out. That hasError is false
        // after one pop shows that each bad dictionary queues exactly one error.
        const KwError error = map.getError();
        EXPECT_EQ(error.getErrorCode(), 0x4809);
        // With a start position of 0, rfind can match only at the beginning, so a result of 0
        // means that the message starts with this prefix.
        EXPECT_EQ(utf8(error.getRawMessage()).rfind("MathML Operator Dictionary parse error.\nReason : ", 0), 0u)
            << utf8(error.getRawMessage());
        EXPECT_GT(error.getRawMessage().length(), 48);
        EXPECT_EQ(map.popError().getErrorCode(), 0x4809);
        EXPECT_FALSE(map.hasError());
        // Later children are still read, and the reference stays listed.
        EXPECT_EQ(map.find(u"mfrac", u"bar-width").getRealValue(), 0.05f);
        EXPECT_EQ(utf8(map.getUserDictionaries().getValue(0)), src);
    }
    // What the broken file gave before its error stays merged, and the
    // error says where the file broke.
    MathMLSettingMap map;
    map.init();
    loadSection(map, "<mathml><operator-dictionary src='broken.xml'/></mathml>",
        UnicodeString::fromUTF8(dir / "settings.xml"));
    const KwError error = map.popError();
    // The line number counts within the dictionary file, not within the settings section, which is
    // a single line here.
    EXPECT_EQ(error.getLineNumber(), 2);
    EXPECT_NE(utf8(error.getUri()).find("broken.xml"), std::string::npos);
    EXPECT_EQ(utf8(map.getOperatorDictionary()
                       ->getOperatorAttribute(KwName(u"+"), KwName(u"infix"), KwName(u"lspace"))
                       .toString()),
        "1em");
}

TEST(MathMLSettingMapTest, LoadSaveAndLoadAgainGiveEqualMaps)
{
    MathMLSettingMap first;
    first.init();
    // The section changes values of several kinds: texts, numbers, a signed number, a name, a
    // length and a colour. It also sets font-family-mode, whose default is null.
    loadSection(first,
        "<mathml monospace='Mono' font-family-mode='css'><mfrac bar-width='0.05' thick='2'/>"
        "<mstyle scriptlevel='+1' displaystyle='true' scriptminsize='6pt' background='#ff0000'/>"
        "<math axis-shift='0.1'/></mathml>");
    const std::string saved = saveSection(first);
    // The second map also starts from the defaults, so a changed value that the saved text lost
    // would show up as a difference.
    MathMLSettingMap second;
    second.init();
    loadSection(second, saved);
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // differing keys.
    EXPECT_EQ(differences(first, second), std::vector<std::string>());
    // In MathML a signed scriptlevel is an increment, so +1 and 1 mean different things and the
    // sign must survive saving and loading.
    EXPECT_EQ(utf8(second.find(u"mstyle", u"scriptlevel").toString()), "+1");
    // A stricter check than the one above, which accepts a name and a text of the same letters as
    // equal: the second map must also save to identical text.
    EXPECT_EQ(saveSection(second), saved);
    EXPECT_EQ(utf8(second.find(u"", u"font-family-mode").toString()), "css");
}

namespace {

// A group that counts how many of its kind are alive.
int liveGroups = 0;
// The counter is shared by the whole test program, so a test that uses this type has to end with
// it at zero or the next one starts from a wrong count.
struct CountedGroup final : MathMLValueMap {
    CountedGroup() { ++liveGroups; }
    ~CountedGroup() override { --liveGroups; }
    void init() override { clear(); }
};

} // namespace

TEST(MathMLSettingMapTest, InsertDeletesTheGroupItReplaces)
{
    {
        MathMLSettingMap map;
        map.init();
        map.insert(u"mi", std::make_unique<CountedGroup>());
        EXPECT_EQ(liveGroups, 1);
        // The new group is built before insert runs, so two are alive for a moment; the count is
        // back at 1 only if insert deletes the old one.
        map.insert(u"mi", std::make_unique<CountedGroup>());
        EXPECT_EQ(liveGroups, 1);
        // Init puts the regular groups back, so the group inserted as mi has to be deleted here.
        map.init();
        EXPECT_EQ(liveGroups, 0);
        // Inserted under a name that init does not fill. Leaving the scope then shows that the
        // map's destructor deletes the groups it still owns.
        map.insert(u"extra", std::make_unique<CountedGroup>());
    }
    EXPECT_EQ(liveGroups, 0);
}

TEST(MathMLSettingMapTest, TheErrorQueueIsFirstInFirstOut)
{
    MathMLSettingMap map;
    map.init();
    EXPECT_FALSE(map.hasError());
    // Reading or popping an empty queue does not fail; both give an error with code 0.
    EXPECT_EQ(map.popError().getErrorCode(), 0);
    EXPECT_EQ(map.getError().getErrorCode(), 0);
    // The two errors share a code, so only their messages can show the order in which they come
    // out.
    map.pushError(KwError(0x4809, u"one"));
    map.pushError(KwError(0x4809, u"two"));
    map.init(); // the queue stays
    // Reading comes first and popping second, and both must give "one", because getError does not
    // remove anything.
    EXPECT_EQ(utf8(map.getError().getRawMessage()), "one");
    EXPECT_EQ(utf8(map.popError().getRawMessage()), "one");
    EXPECT_EQ(utf8(map.popError().getRawMessage()), "two");
    map.pushError(KwError(0x4809, u"three"));
    map.clearError();
    EXPECT_FALSE(map.hasError());
}
