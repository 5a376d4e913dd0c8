// The extension elements that set a run up (fonts and families of the
// document, settings and hyphenation exceptions written in it, output-volume
// information, punctuation spacing) and fo:character as a text of its own.
#include "FOTestSupport.h"

#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "FOTree/FOCharacter.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/FormatterSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFontManager.h>
#include <RynHyphen/RyHyphenationDic.h>

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

const char* const kSetupMasters = "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                            "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>";

// A loaded document whose declarations hold the given elements, with a
// formatting context whose open area is a fresh area root, as when the loop
// formats the declarations before the first page.
struct SetupRun : FOLoaded {
    KwPtr<FContext> ctx = makeKw<FContext>();
    KwPtr<Area> rootArea;

    // rootItems stand before the masters, as the root's own extension
    // elements do.
    explicit SetupRun(const std::string& inner, const std::string& rootItems = "")
        : FOLoaded((LayoutFonts::use(),
            foDocument(rootItems + kSetupMasters + "<fo:declarations>" + inner + "</fo:declarations>")))
    {
        formatter->setContext(ctx.get());
        rootArea = formatter->getAreaTree()->createArea(KwName(KN_AreaRoot), root());
        ctx->setCurrentArea(rootArea.get());
    }
    AreaRoot* areaRoot() const { return kw_cast<AreaRoot>(rootArea.get()); }
    // Formats every element of the name, in document order.
    void formatAll(const char* localName)
    {
        for (int i = 0; FObject* e = findFO(root(), localName, i); ++i)
            e->format();
        drain();
    }
    RynFont::RyFontManager* fonts() const { return formatter->getFontManager(); }
};

std::string setupUtf8(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string setupFamily(const SetupRun& run, const char16_t* generic, const char* script)
{
    return setupUtf8(run.fonts()->getGenericFontFamilyEx(
        KwName(UnicodeString(generic)), RynCommon::RyScript(UnicodeString(script)), RynCommon::RyLang()));
}

} // namespace

// --- fo:character ----------------------------------------------------------------

TEST(FOCharacterElement, ItsTextIsTheCharacterAfterNormalizationAndACopyIsPlainText)
{
    struct Case {
        const char* attributes;
        int normalize; // 0 none, else the UNORM mode
        std::u16string text;
    } cases[] = {
        { "character='X'", 0, u"X" },
        { "", 0, u"" },
        // A decomposable letter is stored decomposed only when asked.
        { "character='\xC3\xA9'", UNORM_NFD, u"e\u0301" },
        { "character='\xC3\xA9'", 0, u"\u00E9" },
    };
    for (const Case& k : cases) {
        FOLoaded doc(foDocument(std::string(kSetupMasters) + "<fo:page-sequence master-reference='m'>"
            "<fo:flow flow-name='xsl-region-body'><fo:block>a<fo:character " + k.attributes
            + "/>b</fo:block></fo:flow></fo:page-sequence>"));
        ASSERT_TRUE(doc.errors.empty()) << k.attributes;
        if (k.normalize)
            doc.formatter->getSettings()->setNormalize(UNormalizationMode(k.normalize));
        auto* character = kw_cast<FOCharacter>(findFO(doc.root(), "character"));
        ASSERT_NE(character, nullptr) << k.attributes;
        EXPECT_TRUE(character->isText());
        EXPECT_TRUE(character->isElementNode());
        character->refineProperties();
        EXPECT_EQ(character->getText(), UnicodeString(k.text.c_str())) << k.attributes;

        // A copy is a text node with the character, not yet resolved for
        // bidi, however far the original got.
        character->bidiDone(1);
        KwPtr<KwNode> copy = character->cloneNode(true);
        auto* text = kw_cast<TextFO>(copy.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(kw_cast<FOCharacter>(copy.get()), nullptr);
        EXPECT_EQ(text->getText(), UnicodeString(k.text.c_str()));
        EXPECT_FALSE(text->isBidiDone());
    }
}

// --- kwr:script-font and kwr:font-face ----------------------------------------------

TEST(DocumentFonts, AScriptFontSetsTheFamiliesItGivesForItsScriptOnly)
{
    SetupRun run("<kwr:script-font script='Hrkt' kwr:generic-serif='DejaVu Sans Mono'"
                 " kwr:generic-sans-serif='   '/>"
                 "<kwr:script-font script='Hebr' kwr:generic-serif='DejaVu Sans'"
                 " kwr:generic-fallback='DejaVu Serif, DejaVu Sans'/>");
    const std::string latinSerif = setupFamily(run, u"serif", "Latn");
    const std::string kanaSans = setupFamily(run, u"sans-serif", "Hrkt");
    run.formatAll("script-font");
    EXPECT_TRUE(run.errors.empty());
    // The Kana script marks the document; only its serif family changes (a
    // blank value is no family).
    EXPECT_TRUE(run.areaRoot()->hasKanaScriptFonts());
    EXPECT_EQ(setupFamily(run, u"serif", "Hrkt"), "DejaVu Sans Mono");
    EXPECT_EQ(setupFamily(run, u"sans-serif", "Hrkt"), kanaSans);
    EXPECT_EQ(setupFamily(run, u"serif", "Hebr"), "DejaVu Sans");
    EXPECT_EQ(setupFamily(run, u"fallback", "Hebr"), "\"DejaVu Serif\", \"DejaVu Sans\"");
    EXPECT_EQ(setupFamily(run, u"serif", "Latn"), latinSerif);
}

TEST(DocumentFonts, AnUnknownScriptIsReportedAndChangesNothing)
{
    SetupRun run("<kwr:script-font script='Elvish' kwr:generic-serif='DejaVu Sans Mono'/>");
    run.formatAll("script-font");
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].getErrorCode(), 0x2A09);
    EXPECT_NE(setupUtf8(run.errors[0].getRawMessage()).find("script=\"Elvish\""), std::string::npos)
        << setupUtf8(run.errors[0].getRawMessage());
    EXPECT_FALSE(run.areaRoot()->hasKanaScriptFonts());
    EXPECT_NE(setupFamily(run, u"serif", "Latn"), "DejaVu Sans Mono");
}

TEST(DocumentFonts, AFontFaceRegistersItsFileOrReportsItAtTheElement)
{
    const std::string font = std::string(LayoutFonts::fontsFolder()) + "/DejaVuSerif-Bold.ttf";
    SetupRun run("<kwr:font-face src='url(\"" + font + "\")' font-family='Archive Face'/>\n"
                 "<kwr:font-face src='no-such-font.ttf' font-family='Missing Face'/>\n"
                 "<kwr:font-face font-family='No Source'/>");
    run.formatAll("font-face");
    EXPECT_EQ(run.fonts()->getAppendedFontsCount(), 1);
    EXPECT_EQ(setupUtf8(run.fonts()->getFontFaceName(0)), "Archive Face");
    // The missing file at its element's line, then the missing src.
    ASSERT_EQ(run.errors.size(), 3u);
    EXPECT_EQ(run.errors[0].getLineNumber(), 2);
    EXPECT_EQ(run.errors[1].getErrorCode(), 0x2A0C);
    EXPECT_EQ(run.errors[1].getLineNumber(), 3);
}

// --- values for the area root -------------------------------------------------------

TEST(DocumentValues, OutputVolumesAndPunctuationSpacesReachTheAreaRoot)
{
    SetupRun run("<kwr:space-before-punctuation language='fr' kwr:punctuation-characters='; !'"
                 " kwr:punctuation-space='thin'/>"
                 "<kwr:space-between-digit-and-punctuation language='fr' kwr:punctuation-characters='%'"
                 " kwr:punctuation-space='2pt'/>",
        "<kwr:output-volume-info kwr:volume-format='01' kwr:volume-mode='first'/>");
    // Lines do not take the spaces yet: one word for both elements.
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_NE(setupUtf8(run.errors[0].getRawMessage()).find("Not yet supported: punctuation spacing"), std::string::npos)
        << setupUtf8(run.errors[0].getRawMessage());
    run.errors.clear();
    run.formatAll("output-volume-info");
    run.formatAll("space-before-punctuation");
    run.formatAll("space-between-digit-and-punctuation");
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(run.rootArea->getOutputVolumeInfo(KwName(KN_kwr_start_number)).getIntegerValue(), 1);
    EXPECT_EQ(run.rootArea->getOutputVolumeInfo(KwName(KN_kwr_volume_format)).toString(), UnicodeString(u"01"));
    EXPECT_EQ(run.rootArea->getOutputVolumeInfo(KwName(KN_kwr_volume_mode)).toString(), UnicodeString(u"first"));

    const RynCommon::RyLang fr(u"fr");
    const Ry_EUPunctuationSpaces* spaces = run.areaRoot()->getPunctuationSpaces(fr);
    ASSERT_NE(spaces, nullptr);
    // Two characters; the space between them is no entry.
    EXPECT_EQ(spaces->before.size(), 2u);
    EXPECT_EQ(spaces->before.count(u';'), 1u);
    EXPECT_EQ(spaces->before.count(u'!'), 1u);
    EXPECT_EQ(spaces->digitPunctuation.size(), 1u);
    EXPECT_TRUE(spaces->after.empty());
    EXPECT_EQ(run.areaRoot()->getPunctuationSpaces(RynCommon::RyLang(u"de")), nullptr);
}

// --- settings and hyphenation written in the document ----------------------------------

TEST(DocumentSettings, EmbeddedSettingsGoOverTheFileTheyName)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "doc-setup-settings.xml";
    {
        std::ofstream out(file);
        out << "<?xml version='1.0'?><formatter-config>"
               "<pdf pdf-version='1.5' producer='File'/></formatter-config>";
    }
    SetupRun run("<kwr:formatter-config src='" + file.string() + "'>"
                 "<s:pdf xmlns:s='http://www.corvane.example/loomset/ns/settings' producer='Document'/>"
                 "</kwr:formatter-config>");
    run.formatAll("formatter-config");
    std::filesystem::remove(file);
    EXPECT_TRUE(run.errors.empty());
    const PDFSettings* pdf = run.formatter->getSettings()->getPDFSettings();
    EXPECT_EQ(pdf->getPDFVersion(), PDFSettings::PDF15);
    EXPECT_EQ(setupUtf8(pdf->getProducer()), "Document");
}

TEST(DocumentSettings, ContentOfOtherVocabulariesIsRefusedAndNeverLaidOut)
{
    FOLoaded doc(foDocument(std::string(kSetupMasters) + "<fo:declarations><kwr:hyphenation-info language='en'>"
                            "<h:exceptions xmlns:h='http://www.corvane.example/loomset/ns/hyphenation'>"
                            "ta-ble</h:exceptions><fo:block>laid out</fo:block></kwr:hyphenation-info>"
                            "</fo:declarations>"));
    // The FO child is refused when the tree is built; the dictionary's
    // element stays.
    EXPECT_FALSE(doc.errors.empty());
    FObject* info = findFO(doc.root(), "hyphenation-info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(findFO(info, "block"), nullptr);
    ASSERT_NE(info->getFirstChild(), nullptr);
    EXPECT_FALSE(info->getFirstChild()->isFO());
}

TEST(DocumentSettings, HyphenationInfoWithoutLanguageIsReported)
{
    SetupRun run("<kwr:hyphenation-info><h:exceptions xmlns:h='http://www.corvane.example/loomset/ns/hyphenation'>"
                 "ta-ble</h:exceptions></kwr:hyphenation-info>");
    run.formatAll("hyphenation-info");
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].getErrorCode(), 0x2A0C);
    EXPECT_NE(setupUtf8(run.errors[0].getRawMessage()).find("language"), std::string::npos);
}

// The exceptions of a dictionary file come before the patterns for the
// document's text; a file that cannot be read is reported at the element
// and the run goes on.
TEST(DocumentSettings, HyphenationInfoReadsTheDictionaryFileItNames)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "doc-setup-exceptions.xml";
    {
        std::ofstream out(file);
        out << "<?xml version='1.0'?><hyphenation-info><exceptions>hyphe-nation</exceptions></hyphenation-info>";
    }
    SetupRun run("<kwr:hyphenation-info language='en' src='" + file.string() + "'/>\n"
                 "<kwr:hyphenation-info language='en' src='no-such-dictionary.xml'/>");
    // A run loads the hyphenation module (here with the shipped
    // dictionaries) before it formats.
    run.formatter->getSettings()->setHyphenDicPath(UnicodeString(OYL_TEST_DATA_DIR "/../../../RynHyphen/dictionaries"));
    run.formatter->getSettings()->loadHyphenation();
    findFO(run.root(), "hyphenation-info")->format();
    std::filesystem::remove(file);
    run.drain();
    EXPECT_TRUE(run.errors.empty());
    RyHyphenation* hyphenator = run.formatter->getSettings()->getHyphenator();
    ASSERT_NE(hyphenator, nullptr);
    const RynHyphen::RyHyphenationDic* own = run.areaRoot()->findHyphenationDic(RynCommon::RyLang(u"en"));
    ASSERT_NE(own, nullptr);
    UnicodeString before, after;
    // The shipped patterns alone give hyphen-ation.
    ASSERT_TRUE(hyphenator->breakWordByHyphenation(u"hyphenation", KwLang("en"), 10, 1, 2, before, after, nullptr, nullptr));
    EXPECT_EQ(setupUtf8(before), "hyphen");
    ASSERT_TRUE(hyphenator->breakWordByHyphenation(u"hyphenation", KwLang("en"), 10, 1, 2, before, after, own, nullptr));
    EXPECT_EQ(setupUtf8(before), "hyphe");
    // A missing file ends the run at its element, naming the file.
    try {
        findFO(run.root(), "hyphenation-info", 1)->format();
        ADD_FAILURE() << "a missing dictionary file was not reported";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getLineNumber(), 2);
        EXPECT_NE(setupUtf8(e.getRawMessage()).find("no-such-dictionary.xml"), std::string::npos)
            << setupUtf8(e.getRawMessage());
    }
}
