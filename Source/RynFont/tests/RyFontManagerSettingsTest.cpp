// The font section of option setting files: what each attribute and child
// element does to the manager, and what the manager writes.

#include <RynFont/RyFontManager.h>

#include "RyFontManagerTestPeer.h"
#include "TestCatalog.h"

#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>
#include <KwCommon/KwXmlUtil.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <functional>
#include <sstream>
#include <string>

using namespace RynFont;
using KwCommonNS::KwPtr;
using KwCommonNS::KwXmlParser;
using KwCommonNS::KwXmlSerializer;
using KwCommonNS::KwXmlUtil;

namespace {

// Reads the font sections of a file into the manager.
void load(RyFontManager& m, const std::string& sections)
{
    // The sections get one root element around them, because an XML document may have only one;
    // this lets a test string hold several font elements side by side.
    KwPtr<KwXmlParser> parser = KwXmlUtil::createXmlParser();
    parser->setInputText("<formatter-config>" + sections + "</formatter-config>", UnicodeString());
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        // The root is at depth 1 and its direct children at depth 2, so each font element is
        // handed over once, in file order. A script-font inside it is at depth 3 and is not passed
        // to the manager from here.
        if (event == KwXmlParser::START_ELEMENT && parser->getDepth() == 2)
            m.load(parser.get());
    }
}

std::string save(const RyFontManager& m)
{
    std::ostringstream out;
    KwPtr<KwXmlSerializer> serializer = KwXmlUtil::createXmlSerializer();
    serializer->setOutput(&out);
    serializer->startDocument();
    m.save(serializer.get());
    serializer->endDocument();
    // The document is ended and the serializer closed before the string is taken, so that no
    // output it may still hold is missing from the result.
    serializer->close();
    return out.str();
}

KwPtr<RyFontManager> fresh()
{
    // The returned path is dropped: the call is made for its effect, ahead of the constructor.
    RynFontTest::TestCatalog::folder();
    KwPtr<RyFontManager> m(new RyFontManager(nullptr));
    m->setGenericFontFamilyDefaults(false);
    return m;
}

std::string generic(RyFontManager& m, const char16_t* name, const RyScript& script)
{
    return utf8(m.getGenericFontFamilyEx(nameOf(name), script, RyLang()));
}

} // namespace

// Each row is loaded into a manager of its own, so no row sees what another has set.
TEST(RyFontManagerSettingsTest, AttributesAreReadAsTheirRowsSay)
{
    struct Case {
        const char* file;
        std::function<void(RyFontManager&)> check;
    };
    // Rows with two font elements show what the second does to a value the first has set: "1"
    // turns use-windows-api off again after "yes", while an empty value leaves it on.
    const Case cases[] = {
        { R"(<font default-font-family="monospace"/><font default-font-family="Arial"/>)",
            [](RyFontManager& m) { EXPECT_EQ(utf8(m.getDefaultFontFamily()), "monospace"); } },
        { R"(<font default-font-family="monospace"/>)",
            [](RyFontManager& m) { EXPECT_EQ(utf8(m.getDefaultFontFamily()), "monospace"); } },
        { R"(<font use-windows-api="yes"/>)",
            [](RyFontManager& m) { EXPECT_TRUE(RyFontManagerTestPeer(m).useWindowsAPI()); } },
        { R"(<font use-windows-api="yes"/><font use-windows-api="1"/>)",
            [](RyFontManager& m) { EXPECT_FALSE(RyFontManagerTestPeer(m).useWindowsAPI()); } },
        { R"(<font use-windows-api="yes"/><font use-windows-api=""/>)",
            [](RyFontManager& m) { EXPECT_TRUE(RyFontManagerTestPeer(m).useWindowsAPI()); } },
        { R"(<font missing-font="-3" missing-glyph="7" fallback-glyph="yes"/>)",
            [](RyFontManager& m) {
                // A negative level is raised to 0, but 7 is taken as it stands.
                EXPECT_EQ(m.getMissingFontLevel(), 0);
                EXPECT_EQ(m.getMissingGlyphLevel(), 7);
                // The word "yes" is accepted for a numeric level and gives 2, not the default 1.
                EXPECT_EQ(m.getFallbackGlyphLevel(), 2);
            } },
        { R"(<font missing-glyph-all="yes" auto-fallback-font="maybe" character-by-character="always"/>)",
            [](RyFontManager& m) {
                EXPECT_TRUE(m.isMissingGlyphAll());
                // This setting is on by default, so the word "maybe" has switched it off and was
                // not ignored.
                EXPECT_FALSE(m.isAutoFallbackFont());
                EXPECT_TRUE(m.isAlwaysCharacterByCharacter());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        KwPtr<RyFontManager> m = fresh();
        load(*m, c.file);
        c.check(*m);
    }
}

// Loads several sections into one manager in turn; each check after a load looks both at what it
// set and at what it had to leave alone.
TEST(RyFontManagerSettingsTest, AScriptFontChangesOnlyWhatItSets)
{
    KwPtr<RyFontManager> m = fresh();
    const RyScript latin(USCRIPT_LATIN);
    load(*m, R"(<font><script-font script="Latn" serif="DejaVu Serif" monospace="DejaVu Sans Mono"/></font>)");
    load(*m, R"(<font><script-font script="Latn" sans-serif="DejaVu Sans"/></font>)");
    EXPECT_EQ(generic(*m, u"sans-serif", latin), "DejaVu Sans");
    EXPECT_EQ(generic(*m, u"serif", latin), "DejaVu Serif");
    EXPECT_EQ(generic(*m, u"monospace", latin), "DejaVu Sans Mono");
    // Kept as the value the Latin serif entry must still have after the two loads below, neither
    // of which may change it.
    const std::string serif = "DejaVu Serif";

    // Without script: the script-independent entry. An unknown script:
    // nothing changes.
    load(*m,
        R"(<font><script-font monospace="DejaVu Sans Mono"/><script-font script="Nope" serif="DejaVu Sans"/></font>)");
    EXPECT_EQ(generic(*m, u"monospace", RyScript()), "DejaVu Sans Mono");
    EXPECT_EQ(generic(*m, u"serif", latin), serif);

    // A family that is missing: 0x5B84 with the attribute, the old value
    // stays; the element's other attributes still apply.
    m->clearError(false);
    load(*m,
        R"(<font><script-font script="Latn" serif="No Such Face" cursive="DejaVu Serif"/></font>)");
    // An assertion that ends the test, since popping an empty queue would only give an error with
    // code 0.
    ASSERT_TRUE(m->hasError());
    const KwError e = m->popError();
    EXPECT_EQ(e.getErrorCode(), 0x5B84);
    EXPECT_EQ(utf8(e.getMessage()), "Cannot find script-font: serif=\"No Such Face\"");
    EXPECT_EQ(generic(*m, u"serif", latin), serif);
    EXPECT_EQ(generic(*m, u"cursive", latin), "DejaVu Serif");
}

TEST(RyFontManagerSettingsTest, AliasesAndWhatIsWritten)
{
    KwPtr<RyFontManager> m = fresh();
    load(*m,
        R"(<font><font-alias src="Corp" dst="DejaVu Sans"/><font-alias src="serif" dst="DejaVu Sans"/>)"
        R"(<font-alias src="Half" dst=""/></font>)");
    EXPECT_EQ(RyFontManagerTestPeer(*m).fontAliases().count(nameOf(u"Corp")), 1u);
    // A generic family name as the source makes no alias, and neither does an empty target; both
    // are skipped without harm to the Corp entry beside them.
    EXPECT_EQ(RyFontManagerTestPeer(*m).fontAliases().count(nameOf(u"serif")), 0u);
    EXPECT_EQ(RyFontManagerTestPeer(*m).fontAliases().count(nameOf(u"Half")), 0u);

    // A document-level family is never written.
    m->setGenericFontFamilyEx(
        nameOf(u"fantasy"), nameOf(u"DejaVu Serif"), RyScript(USCRIPT_GREEK), RyLang(), true);
    // Apart from the alias and the Greek family nothing was set, so the attributes expected below
    // are the defaults as the file spells them.
    const std::string text = save(*m);
    EXPECT_NE(
        text.find(
            R"(<font default-font-family="serif" use-windows-api="false" missing-font="1" missing-glyph="1")"
            R"( missing-glyph-all="false" auto-fallback-font="true" fallback-glyph="1" character-by-character="auto">)"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("\n<font-alias src=\"Corp\" dst=\"DejaVu Sans\"/>\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("fantasy=\"DejaVu Serif\""), std::string::npos);

    // Read back into a manager with the built-in defaults: the same file.
    KwPtr<RyFontManager> other = fresh();
    // Cuts off what precedes the font element, such as the XML declaration, which may not stand
    // inside the root that load() adds. The space in the search text keeps it from matching
    // font-alias.
    const size_t start = text.find("<font ");
    load(*other, text.substr(start));
    // Comparing whole files catches a value that is written but not read back, as well as one read
    // back differently.
    EXPECT_EQ(save(*other), text);
}
