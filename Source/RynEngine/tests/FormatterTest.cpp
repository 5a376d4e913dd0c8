#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include "Formatter/EngineState.h"
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/FormatterSettings.h>
#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include "SettingsTestPeer.h"
#include "TestFonts.h"

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwXmlParser.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace RynEngine;

TEST(FormatterTest, CreateByInputType)
{
    struct Case {
        int32_t type;
        bool made;
        const char* parserType;
    };
    // The CSS formatters are not available: their types answer null like an
    // unknown one.
    const Case cases[] = {
        { -1, false, "" },
        { 0, false, "" },
        { 1, false, "" },
        { 2, false, "" },
        { 3, false, "" },
        { 4, true, "fo" },
        { 5, true, "fo" },
        { 6, false, "" },
    };
    auto settings = makeKw<RySettings>(nullptr);
    for (const Case& c : cases) {
        auto f = Formatter::create(c.type, settings.get());
        ASSERT_EQ(f.get() != nullptr, c.made) << "type " << c.type;
        if (!f)
            continue;
        EXPECT_EQ(f->getFormatterType(), 4) << "type " << c.type;
        EXPECT_EQ(f->getParseFormatterType(), 4);
        EXPECT_EQ(f->getCreateFormatterType(), c.type);
        EXPECT_EQ(f->getSettings(), settings.get());
        // The trees point back at their formatter; the parser knows its type.
        ASSERT_NE(f->getFOTree(), nullptr);
        EXPECT_EQ(f->getFOTree()->getFormatter(), f.get());
        EXPECT_EQ(f->getFODocument(), f->getFOTree());
        ASSERT_NE(f->getAreaTree(), nullptr);
        EXPECT_EQ(f->getAreaTree()->getFormatter(), f.get());
        KwXmlParser* parser = f->getFOTree()->getParser();
        EXPECT_EQ(parser->getParserType().toUTF8(), c.parserType);
        EXPECT_EQ(parser->getParserFallbackType().toUTF8(), "html");
        EXPECT_EQ(utf8(parser->getHtmlDefaultCharset()), "UTF-8");
        EXPECT_EQ(f->getFContext(), nullptr);
        EXPECT_EQ(f->getCurrentAbsPageNumber(), 0);
        EXPECT_FALSE(f->getKeepDomTree());
        EXPECT_EQ(f->getTwoPassState(), 0);
    }
}

TEST(FormatterTest, WithoutSettingsMakesItsOwnRoot)
{
    auto f = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    ASSERT_NE(f->getSettings(), nullptr);
    EXPECT_EQ(f->getSettings()->getParentSettings(), nullptr);
    EXPECT_NE(f->getFontManager(), nullptr);
    EXPECT_EQ(f->getFontManager(), f->getSettings()->getFontManager());
    // Without settings given, the parser is not told a character set.
    EXPECT_TRUE(f->getFOTree()->getParser()->getHtmlDefaultCharset().isEmpty());
}

TEST(FormatterTest, TypeNamesBothWays)
{
    struct Case {
        int32_t type;
        const char16_t* text;
    };
    const Case toText[] = {
        { 0, u"AUTO" },
        { 1, u"HTML" },
        { 2, u"XHTML" },
        { 3, u"XML+CSS" },
        { 4, u"XSL-FO" },
        { 5, u"AUTO" },
        { 6, u"AUTO" },
        { -1, u"AUTO" },
    };
    for (const Case& c : toText)
        EXPECT_EQ(utf8(Formatter::getFormatterTypeString(c.type)), utf8(c.text)) << c.type;
    const Case fromText[] = {
        { 3, u"XML+CSS" },
        { 1, u"HTML" },
        { 2, u"XHTML" },
        { 4, u"XSL-FO" },
        { 0, u"AUTO" },
        { 0, u"xsl-fo" },
        { 0, u"Html" },
        { 0, u"" },
        { 0, u" HTML" },
        { 0, u"XSL-FO " },
    };
    for (const Case& c : fromText)
        EXPECT_EQ(Formatter::getFormatterTypeFromString(c.text), c.type) << utf8(c.text);
}

TEST(FormatterTest, GeneratorNamesTheLinuxBuild)
{
    const std::string g = utf8(Formatter::getGenerator());
    EXPECT_EQ(g.rfind("Loomset V6.0 QX3 (6,0,2012,0206) for Linux ", 0), 0u) << g;
}

TEST(FormatterTest, OverlaySettingsAreMadeOnceAndMergedIntoTheBase)
{
    auto base = makeKw<RySettings>(nullptr);
    auto f = Formatter::create(Formatter::FORMATTER_XSLFO, base.get());
    f->mergeSettings2(); // no overlay: nothing happens
    EXPECT_EQ(f->getSettings(), base.get());
    EXPECT_EQ(f->getSettings2(), nullptr);

    RySettings* overlay = f->makeSettings2();
    EXPECT_EQ(f->makeSettings2(), overlay);
    EXPECT_EQ(overlay->getParentSettings(), base.get());
    EXPECT_EQ(f->getSettings(), overlay);
    EXPECT_EQ(f->getSettings1(), base.get());
    // The overlay answers with the base's sections and font manager.
    EXPECT_EQ(overlay->getPDFSettings(), base->getPDFSettings());
    EXPECT_EQ(f->getFontManager(), base->getFontManager());

    // Sections the overlay holds of its own (read from the document's
    // options) replace the base's; the others stay.
    RySettingsTestPeer::giveOwnFormatterSection(*overlay);
    RySettingsTestPeer::giveOwnPDFSection(*overlay);
    FormatterSettings* ownFormatter = overlay->getFormatterSettings();
    PDFSettings* ownPDF = overlay->getPDFSettings();
    SVGSettings* baseSVG = base->getSVGSettings();
    overlay->setTextJustifyMode(2);
    EXPECT_EQ(base->getTextJustifyMode(), 5);

    f->mergeSettings2();
    EXPECT_EQ(f->getSettings(), base.get());
    EXPECT_EQ(f->getSettings2(), nullptr);
    EXPECT_EQ(base->getFormatterSettings(), ownFormatter);
    EXPECT_EQ(base->getPDFSettings(), ownPDF);
    EXPECT_EQ(base->getSVGSettings(), baseSVG);
    EXPECT_EQ(base->getTextJustifyMode(), 2);
    // A new overlay can be made afterwards.
    EXPECT_NE(f->makeSettings2(), nullptr);
}

TEST(FormatterTest, StartFormattingNeedsALoadedTree)
{
    auto f = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    try {
        f->startFormatting();
        FAIL() << "an empty tree cannot be formatted";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x3805);
        EXPECT_EQ(utf8(e.getRawMessage()), "Start formatting failure: FOTree is not loaded..\n");
    }
    // A root that is no formatting object counts as not loaded.
    f->getFOTree()->loadXml("<root/>");
    EXPECT_THROW(f->startFormatting(), KwError);
}

TEST(FormatterTest, AppendedFontsBelongToOneDocument)
{
    auto settings = makeKw<RySettings>(nullptr);
    auto f = Formatter::create(Formatter::FORMATTER_XSLFO, settings.get());
    const RyUri file(
        UnicodeString::fromUTF8(TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSans.ttf").string()),
        KwUri::URISTR_FILEPATH);
    EXPECT_EQ(f->appendFont(file, u"Doc Sans", KwFontService_NS::FS_FILETYPE_NONE), 0);
    EXPECT_EQ(settings->getFontManager()->getAppendedFontsCount(), 1);
    EXPECT_FALSE(f->hasError());

    // A file that cannot be appended: -1, and the font manager's error moves
    // into the formatter's queue.
    const RyUri missing(u"/nonexistent/font.ttf", KwUri::URISTR_FILEPATH);
    EXPECT_EQ(f->appendFont(missing, u"", KwFontService_NS::FS_FILETYPE_TRUETYPE), -1);
    EXPECT_TRUE(f->hasError());
    EXPECT_NE(f->popError().getErrorCode(), 0);
    EXPECT_FALSE(settings->getFontManager()->hasError());

    // The next document's formatter on the same settings starts without them.
    auto next = Formatter::create(Formatter::FORMATTER_XSLFO, settings.get());
    EXPECT_EQ(settings->getFontManager()->getAppendedFontsCount(), 0);
}

TEST(FormatterTest, IdsGoToTheContextsMap)
{
    auto f = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    const KwName id(u"sec-1");
    EXPECT_EQ(f->getAreaFromID(id), nullptr);
    auto root = KwPtr<AreaRoot>(new (f->getAreaTree()) AreaRoot(f->getAreaTree()));
    f->setIdAreaMap(id, root.get());
    ASSERT_NE(f->getFContext(), nullptr);
    EXPECT_EQ(f->getAreaFromID(id), root.get());
    EXPECT_EQ(f->getAreaFromID(KwName(u"sec-2")), nullptr);
    f->setIdAreaMap(id, nullptr);
    EXPECT_EQ(f->getAreaFromID(id), nullptr);
}

TEST(FormatterTest, EngineStateIsBuiltOnce)
{
    initEngine();
    KwLock* lock = &getAreaResolutionLock();
    initEngine();
    EXPECT_EQ(&getAreaResolutionLock(), lock);
    KwMutex hold(getAreaResolutionLock());
    EXPECT_FLOAT_EQ(kPointsPerMillimetre * 25.4f, kPointsPerInch);
}

TEST(FormatterTest, TreesAreSavedWithTheProducerText)
{
    auto f = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    AreaTree* tree = f->getAreaTree();
    tree->appendChild(new (tree) AreaRoot(tree));
    ASSERT_NE(tree->getAreaRoot(), nullptr);

    const std::string path = ::testing::TempDir() + "formatter-area-tree.xml";
    tree->save(UnicodeString::fromUTF8(path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    EXPECT_NE(text.str().find(utf8(Formatter::getGenerator())), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<AreaRoot"), std::string::npos) << text.str();
}
