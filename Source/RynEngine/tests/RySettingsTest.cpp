/*
 * Exercises a chain of settings objects in which a child that lacks a section answers with the one
 * its parent finds, up to a root built with a null parent. Setters follow the same path, so a
 * change made on a child lands in the root's section until the child is given one of its own. The
 * tests write through the public setters and read back through getters or through peers that look
 * straight into the formatter section. They also cover which values are refused or adjusted, what
 * init resets, and how the font manager, graphic loader and hyphenator are shared along the chain.
 */
#include <RynEngine/Settings/FormatterSettings.h>
#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include "SettingsTestPeer.h"

#include <RynGraphic/RyGraphicLoader.h>
#include <RynHyphen/RyHyphenatorBase.h>

#include <RynFont/RyFontManager.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace RynEngine;

namespace {

// A length in points, a colour word or a value's text, for comparison.
std::string text(const KwLength& l)
{
    // Auto needs a word of its own so that a setter that wrongly took it would show up as a
    // changed text. Other lengths print with six decimals, so 12 becomes 12.000000.
    return l.isAuto() ? "auto" : std::to_string(l.getValue());
}
std::string text(const KwValue& v)
{
    return utf8(v.toString());
}
std::string text(const KwColor& c)
{
    return std::to_string(c.getRGB());
}
std::string text(float f)
{
    // Six decimals are enough for the values compared here: a line height going from 1.2 to 1.5
    // changes the text from 1.200000 to 1.500000.
    return std::to_string(f);
}
std::string text(int i)
{
    // An unscoped enum such as a printer orientation also lands here, because promotion to int is
    // preferred to conversion to float.
    return std::to_string(i);
}

} // namespace

// Sections are compared by address, which shows that a child shares its parent's object and does
// not hold an equal copy.
TEST(RySettingsTest, RootIsCompleteAndAChildStartsEmpty)
{
    // The null parent makes this object a root, which has to build its sections and services
    // itself because there is nobody to ask. The children below get a raw pointer to it; being
    // declared later, they are destroyed first.
    auto root = makeKw<RySettings>(nullptr);
    EXPECT_EQ(root->getParentSettings(), nullptr);
    EXPECT_NE(root->getFormatterSettings(), nullptr);
    EXPECT_NE(root->getPDFSettings(), nullptr);
    // The PDF section points back to the settings object it belongs to.
    EXPECT_EQ(root->getPDFSettings()->getSettings(), root.get());
    EXPECT_NE(root->getTEXTSettings(), nullptr);
    EXPECT_NE(root->getXSLTSettings(), nullptr);
    EXPECT_NE(root->getTPLSettings(), nullptr);
    EXPECT_NE(root->getMathMLSettings(), nullptr);
    EXPECT_NE(root->getSVGSettings(), nullptr);
    EXPECT_NE(root->getINXSettings(), nullptr);
    EXPECT_NE(root->getMIFSettings(), nullptr);
    EXPECT_NE(root->getCgmSettings(), nullptr);
    EXPECT_NE(root->getPSSettings(), nullptr);
    ASSERT_NE(root->getFontManager(), nullptr);
    // This has to be an ASSERT, since the loader is dereferenced right below and a null one would
    // crash the test program instead of failing one test.
    ASSERT_NE(root->getGraphicLoader(), nullptr);
    // The loader keeps a font manager pointer of its own, which must be the one the root hands
    // out. ServicesBelongToTheRoot checks the same rule after each replacement.
    EXPECT_EQ(root->getGraphicLoader()->getFontManager(), root->getFontManager());
    // The hyphenator is the exception among the services: it stays null until loadHyphenation is
    // called.
    EXPECT_EQ(root->getHyphenator(), nullptr);
    EXPECT_FALSE(root->isEnableDigSignature());

    // A child answers every section and service with its parent's.
    auto child = makeKw<RySettings>(root.get());
    // The grandchild proves that the search goes on through a middle object that has no section
    // either.
    auto grandChild = makeKw<RySettings>(child.get());
    for (RySettings* s : { child.get(), grandChild.get() }) {
        EXPECT_EQ(s->getFormatterSettings(), root->getFormatterSettings());
        EXPECT_EQ(s->getPDFSettings(), root->getPDFSettings());
        EXPECT_EQ(s->getTEXTSettings(), root->getTEXTSettings());
        EXPECT_EQ(s->getXSLTSettings(), root->getXSLTSettings());
        EXPECT_EQ(s->getTPLSettings(), root->getTPLSettings());
        EXPECT_EQ(s->getMathMLSettings(), root->getMathMLSettings());
        EXPECT_EQ(s->getSVGSettings(), root->getSVGSettings());
        EXPECT_EQ(s->getINXSettings(), root->getINXSettings());
        EXPECT_EQ(s->getMIFSettings(), root->getMIFSettings());
        EXPECT_EQ(s->getCgmSettings(), root->getCgmSettings());
        EXPECT_EQ(s->getPSSettings(), root->getPSSettings());
        EXPECT_EQ(s->getFontManager(), root->getFontManager());
        EXPECT_EQ(s->getGraphicLoader(), root->getGraphicLoader());
    }
    // A section of its own wins over the parent's, for its own children too.
    RySettingsTestPeer::giveOwnPDFSection(*child);
    EXPECT_NE(child->getPDFSettings(), root->getPDFSettings());
    EXPECT_EQ(grandChild->getPDFSettings(), child->getPDFSettings());
    // Each section is looked up on its own. Owning a PDF section does not cut the child off from
    // the root's TEXT section, so the grandchild's search still passes through it.
    EXPECT_EQ(grandChild->getTEXTSettings(), root->getTEXTSettings());
}

// A setter changes the section that the matching getter would find, whichever object in the chain
// owns it.
TEST(RySettingsTest, SettersOnAChildWithoutAFormatterSectionChangeTheParent)
{
    auto root = makeKw<RySettings>(nullptr);
    auto child = makeKw<RySettings>(root.get());
    child->setTextJustifyMode(3);
    child->setPxpi(72);
    child->addUserStylesheet(u"a.css");
    EXPECT_EQ(root->getTextJustifyMode(), 3);
    // 72 differs from the default of 96, so reading it at the root proves that the child's call
    // arrived there.
    EXPECT_FLOAT_EQ(root->getFormatterSettings()->getPxpi(), 72.0f);
    EXPECT_EQ(root->getUserStylesheetsCount(), 1);

    // With a section of its own the child keeps its changes.
    RySettingsTestPeer::giveOwnFormatterSection(*child);
    EXPECT_EQ(child->getTextJustifyMode(), 3); // copied from the parent
    // 7 differs from the 3 copied over, so the next two lines tell the sections apart: the child
    // reads 7 while the root still has 3.
    child->setTextJustifyMode(7);
    EXPECT_EQ(child->getTextJustifyMode(), 7);
    EXPECT_EQ(root->getTextJustifyMode(), 3);
}

// Runs a table of single setter calls. An option is turned into text before and after the call,
// and a refused value must leave both texts equal.
TEST(RySettingsTest, RefusedValuesLeaveTheOptionUnchanged)
{
    using FS = FormatterSettings;
    // One row of the table. Reading every option as text lets lengths, colours, numbers and
    // strings share one getter type, and the what text names the row when a check fails.
    struct Case {
        const char* what;
        std::function<void(RySettings&)> set;
        std::function<std::string(RySettings&)> get;
        // True when the setter takes the value. The text must then change, so such a row needs a
        // value other than the default: 12 for the font size works because the default is 10.
        bool stored;
    };
    // Builds a short-lived peer around the formatter section of the settings it is given, as each
    // row works on a different object.
    auto peer = [](RySettings& s) { return FormatterSettingsTestPeer(*s.getFormatterSettings()); };
    auto pxpi = [](RySettings& s) { return text(s.getFormatterSettings()->getPxpi()); };
    auto width = [](RySettings& s) { return text(s.getDefaultPageWidthValue()); };
    auto mark = [](RySettings& s) { return text(s.getPrinterMarkWidth()); };
    // Captures the peer lambda by reference, as do the rows that read through it. That holds
    // because peer is declared before the table and outlives it.
    auto margin = [&peer](RySettings& s) { return text(peer(s).defaultPageMarginLeft()); };
    auto fontSize = [&peer](RySettings& s) { return text(peer(s).defaultFontSize()); };
    auto thin = [&peer](RySettings& s) { return text(peer(s).borderThinWidth()); };
    auto lineHeight = [&peer](RySettings& s) { return text(peer(s).normalLineHeight()); };
    auto color = [](RySettings& s) { return text(s.getDefaultColor()); };
    auto pages = [](RySettings& s) { return text(s.getProcessingPages()); };
    auto orientation = [](RySettings& s) { return text(s.getPrnOrientation()); };
    auto autoType = [](RySettings& s) { return s.getAutoFormatterType().toUTF8(); };
    auto sRGB = [](RySettings& s) { return utf8(s.getsRGB()); };

    // Limits are tried from both sides where that matters. Resolutions of 1 and 1000000 are stored
    // while 0.5 and 1000001 are refused; 1000001 is still exact as a float, so it does not round
    // back onto the limit. Zero is not treated alike everywhere: page sizes, font size, medium and
    // thick borders, line height and page count refuse it, while the printer mark width and the
    // left page margin take it and refuse only what is below. A percentage is refused as a page
    // width.
    const Case cases[] = {
        { "pxpi 0.5", [](RySettings& s) { s.setPxpi(0.5f); }, pxpi, false },
        { "pxpi 1000001", [](RySettings& s) { s.setPxpi(1000001.0f); }, pxpi, false },
        { "pxpi 2000000", [](RySettings& s) { s.setPxpi(2000000.0f); }, pxpi, false },
        { "pxpi 1", [](RySettings& s) { s.setPxpi(1.0f); }, pxpi, true },
        { "pxpi 1000000", [](RySettings& s) { s.setPxpi(1000000.0f); }, pxpi, true },
        { "page width 0", [](RySettings& s) { s.setDefaultPageWidth(KwValue(0.0f, KW_UNIT_MM)); },
            width, false },
        { "page width -1in",
            [](RySettings& s) { s.setDefaultPageWidth(KwValue(-1.0f, KW_UNIT_IN)); }, width,
            false },
        { "page width 50%",
            [](RySettings& s) { s.setDefaultPageWidth(KwValue(50.0f, KW_UNIT_PERCENT)); }, width,
            false },
        { "page width 8in", [](RySettings& s) { s.setDefaultPageWidth(KwValue(8.0f, KW_UNIT_IN)); },
            width, true },
        { "page height 0", [](RySettings& s) { s.setDefaultPageHeight(KwValue(0.0f, KW_UNIT_PT)); },
            [](RySettings& s) { return text(s.getDefaultPageHeightValue()); }, false },
        { "font size 0", [](RySettings& s) { s.setDefaultFontSize(KwLength(0)); }, fontSize,
            false },
        { "font size auto", [](RySettings& s) { s.setDefaultFontSize(KwLength::getAuto()); },
            fontSize, false },
        { "font size 12pt", [](RySettings& s) { s.setDefaultFontSize(KwLength(12)); }, fontSize,
            true },
        { "thin border -1", [](RySettings& s) { s.setBorderThinWidth(KwLength(-1)); }, thin,
            false },
        { "thin border 2", [](RySettings& s) { s.setBorderThinWidth(KwLength(2)); }, thin, true },
        { "medium border 0", [](RySettings& s) { s.setBorderMediumWidth(KwLength(0)); },
            [&peer](RySettings& s) { return text(peer(s).borderMediumWidth()); }, false },
        { "thick border 0", [](RySettings& s) { s.setBorderThickWidth(KwLength(0)); },
            [&peer](RySettings& s) { return text(peer(s).borderThickWidth()); }, false },
        { "line height 0", [](RySettings& s) { s.setNormalLineHeight(0.0f); }, lineHeight, false },
        { "line height 1.5", [](RySettings& s) { s.setNormalLineHeight(1.5f); }, lineHeight, true },
        { "colour transparent", [](RySettings& s) { s.setDefaultColor(KwColor::getTransparent()); },
            color, false },
        { "colour invalid", [](RySettings& s) { s.setDefaultColor(KwColor::getInvalidColor()); },
            color, false },
        { "colour red", [](RySettings& s) { s.setDefaultColor(KwColor(255, 0, 0)); }, color, true },
        { "mark width auto", [](RySettings& s) { s.setPrinterMarkWidth(KwLength::getAuto()); },
            mark, false },
        { "mark width -1", [](RySettings& s) { s.setPrinterMarkWidth(KwLength(-1)); }, mark,
            false },
        { "mark width 0", [](RySettings& s) { s.setPrinterMarkWidth(KwLength(0)); }, mark, true },
        { "mark length auto", [](RySettings& s) { s.setPrinterMarkLength(KwLength::getAuto()); },
            [](RySettings& s) { return text(s.getPrinterMarkLength()); }, false },
        { "mark margin -1", [](RySettings& s) { s.setPrinterMarkMargin(KwLength(-1)); },
            [](RySettings& s) { return text(s.getPrinterMarkMargin()); }, false },
        { "margin -1mm",
            [](RySettings& s) { s.setDefaultPageMarginLeft(KwValue(-1.0f, KW_UNIT_MM)); }, margin,
            false },
        { "margin 0", [](RySettings& s) { s.setDefaultPageMarginLeft(KwValue(0.0f, KW_UNIT_MM)); },
            margin, true },
        { "margin top -5%",
            [](RySettings& s) { s.setDefaultPageMarginTop(KwValue(-5.0f, KW_UNIT_PERCENT)); },
            [&peer](RySettings& s) { return text(peer(s).defaultPageMarginTop()); }, false },
        { "processing pages 0", [](RySettings& s) { s.setProcessingPages(0); }, pages, false },
        { "processing pages 4", [](RySettings& s) { s.setProcessingPages(4); }, pages, true },
        { "orientation 180", [](RySettings& s) { s.setPrnOrientation(FS::PRNORIENTATION(180)); },
            orientation, false },
        { "orientation 45", [](RySettings& s) { s.setPrnOrientation(FS::PRNORIENTATION(45)); },
            orientation, false },
        { "orientation 90", [](RySettings& s) { s.setPrnOrientation(FS::PRNORIENTATION_90); },
            orientation, true },
        { "auto type xml", [](RySettings& s) { s.setAutoFormatterType(KN_xml); }, autoType, false },
        { "auto type xhtml", [](RySettings& s) { s.setAutoFormatterType(KN_xhtml); }, autoType,
            true },
        { "sRGB empty", [](RySettings& s) { s.setsRGB(u"", RyUri()); }, sRGB, false },
        { "sRGB text", [](RySettings& s) { s.setsRGB(u"srgb.icc", RyUri()); }, sRGB, true },
    };
    for (const Case& c : cases) {
        // A new root for each row keeps stored values from leaking into the next one. Resolution
        // 1000000 is thus compared with the default 96 and not with the 1 stored by the row
        // before.
        auto s = makeKw<RySettings>(nullptr);
        // Kept as a separate string, because the setter may change the option it was read from.
        const std::string before = c.get(*s);
        c.set(*s);
        const std::string after = c.get(*s);
        // A refusal is visible only through the unchanged text, so both outcomes are judged by
        // comparing before with after.
        if (c.stored)
            EXPECT_NE(after, before) << c.what;
        else
            EXPECT_EQ(after, before) << c.what;
    }
}

// Covers setters whose result is not simply the argument, along with a few that keep it exactly as
// given.
TEST(RySettingsTest, SettersThatAdjustTheirValue)
{
    auto s = makeKw<RySettings>(nullptr);
    FormatterSettingsTestPeer peer(*s->getFormatterSettings());
    s->setTableAutoLayoutLimit(-5);
    // After -5 the limit reads 100, which is also what FormatterDefaults expects of a new root.
    // The 0 set next is kept, so zero is a valid limit.
    EXPECT_EQ(peer.tableAutoLayoutLimit(), 100);
    s->setTableAutoLayoutLimit(0);
    EXPECT_EQ(peer.tableAutoLayoutLimit(), 0);

    EXPECT_FLOAT_EQ(s->getFormatterSettings()->getPxpi(), 96.0f);
    s->setPxpi(300);
    EXPECT_FLOAT_EQ(s->getFormatterSettings()->getPxpi(), 300.0f);

    // Moving to 270 first ensures that the AUTO read below was written by the second call and was
    // not simply there from the start.
    s->setPrnOrientation(FormatterSettings::PRNORIENTATION_270);
    s->setPrnOrientation(FormatterSettings::PRNORIENTATION_AUTO);
    EXPECT_EQ(s->getPrnOrientation(), FormatterSettings::PRNORIENTATION_AUTO);

    s->setBarcodeTextFont(u"  OCRB, monospace \t");
    // Blanks and the tab are trimmed at the two ends only; the space after the comma is part of
    // the font list and stays.
    EXPECT_EQ(utf8(peer.barcodeTextFont()), "OCRB, monospace");

    // The second argument is the base for a relative profile path. The last segment, settings.xml,
    // gives way to profiles/srgb.icc, which leads to /etc/opt/profiles/srgb.icc, while getsRGB
    // still returns the text as it was given.
    s->setsRGB(u"profiles/srgb.icc", RyUri(u"file:///etc/opt/settings.xml", KwUri::URISTR_URI));
    EXPECT_EQ(utf8(s->getsRGB()), "profiles/srgb.icc");
    EXPECT_EQ(utf8(s->getsRGBuri().toString()), "file:///etc/opt/profiles/srgb.icc");

    s->setUserWatermarkFontWeight(u"bold");
    s->setUserWatermarkOpacity(u"0.5");
    s->setUserWatermarkFontStyle(u"italic");
    EXPECT_EQ(utf8(s->getUserWatermarkFontWeight()), "bold");
    // Opacity is kept as text like the weight and the style, so it comes back as 0.5 and not as a
    // formatted number.
    EXPECT_EQ(utf8(s->getUserWatermarkOpacity()), "0.5");
    EXPECT_EQ(utf8(s->getUserWatermarkFontStyle()), "italic");

    s->setRubyJustify(true);
    EXPECT_TRUE(s->isRubyJustify());
}

// Init splits the formatter section in two: ordinary options go back to their defaults, while data
// gathered from the option file survives.
TEST(RySettingsTest, InitRestoresTheFormatterDefaultsOnly)
{
    auto s = makeKw<RySettings>(nullptr);
    // This peer is created before init and read again after it, so the test relies on init
    // resetting the formatter section in place and not swapping in a new one.
    FormatterSettingsTestPeer peer(*s->getFormatterSettings());
    // Plain pointers are enough here, since they serve only to compare addresses after init.
    PDFSettings* pdf = s->getPDFSettings();
    RynFont::RyFontManager* fm = s->getFontManager();

    // The options that must be reset get values unlike their defaults, such as 1 against 5 for the
    // justify mode and 300 against 96 for the resolution. Otherwise a missing reset would go
    // unnoticed.
    s->setTextJustifyMode(1);
    s->setPairKerning(true);
    s->setPxpi(300);
    s->addUserStylesheet(u"user.css");
    s->setListStyleType(KN_disc, u"*");
    s->setAutoFormatterType(KN_xhtml);
    s->setHyphenDicPath(u"/dicts");
    s->setsRGB(u"srgb.icc", RyUri());
    peer.setRubyAlign(u"center");
    peer.setWindowsFontAPI(u"Latn");
    peer.addEUSpaces(RyLang("fr"));
    // A single entry, so the count of 1 after init means that it was neither dropped nor joined by
    // others.
    peer.addScriptCharacter(0x3000, RyScript(USCRIPT_HAN));

    s->init();
    EXPECT_EQ(s->getTextJustifyMode(), 5);
    EXPECT_FALSE(s->getPairKerning());
    EXPECT_FLOAT_EQ(s->getFormatterSettings()->getPxpi(), 96.0f);
    EXPECT_EQ(s->getUserStylesheetsCount(), 0);
    // The asterisk set above replaced the bullet U+2022, so seeing the bullet again shows that
    // init drops replaced markers.
    EXPECT_EQ(utf8(s->getFormatterSettings()->getListStyleType(KN_disc)), "\u2022");
    EXPECT_EQ(s->getAutoFormatterType(), KN_html);
    // What the option file collects stays.
    EXPECT_EQ(utf8(peer.hyphenDicPath()), "/dicts");
    EXPECT_EQ(utf8(s->getsRGB()), "srgb.icc");
    EXPECT_EQ(utf8(s->getRubyAlign()), "center");
    EXPECT_EQ(utf8(s->getWindowsFontAPI()), "Latn");
    EXPECT_TRUE(s->hasEUSpaceInfo(RyLang("fr")));
    EXPECT_EQ(peer.scriptCharacterCount(), 1u);
    // The other sections and the services are the same objects.
    EXPECT_EQ(s->getPDFSettings(), pdf);
    EXPECT_EQ(s->getFontManager(), fm);
}

// Pins the values of an untouched root. Other tests lean on some of them, for instance to know
// that a stored value really differs from what was there, so changing a default can affect them
// too.
TEST(RySettingsTest, FormatterDefaults)
{
    auto s = makeKw<RySettings>(nullptr);
    FormatterSettingsTestPeer peer(*s->getFormatterSettings());
    // The default page is A4, 210 by 297 mm. The values are compared through their text form.
    EXPECT_EQ(text(s->getDefaultPageWidthValue()), text(KwValue(210.0f, KW_UNIT_MM)));
    EXPECT_EQ(text(s->getDefaultPageHeightValue()), text(KwValue(297.0f, KW_UNIT_MM)));
    // 10 is exact as a float, so plain equality works; 1.2 on the next line is not, hence the
    // tolerant comparison.
    EXPECT_EQ(peer.defaultFontSize().getValue(), 10.0f);
    EXPECT_FLOAT_EQ(peer.normalLineHeight(), 1.2f);
    EXPECT_EQ(s->getDefaultColor().getRGB(), 0u);
    EXPECT_EQ(peer.borderMediumWidth().getValue(), 3.0f);
    EXPECT_EQ(peer.tableAutoLayoutLimit(), 100);
    EXPECT_EQ(s->getProcessingPages(), 1);
    EXPECT_EQ(s->getNormalize(), UNORM_NONE);
    EXPECT_TRUE(s->getPunctuationTrimJ());
    EXPECT_TRUE(s->getTextAutospaceJex());
    EXPECT_EQ(s->getVerticalUnderlineSide(), KN_auto);
    EXPECT_FLOAT_EQ(s->getJAutospaceRatio(), 0.25f);
    EXPECT_TRUE(s->isBugfixIntrusionDisplace());
    EXPECT_TRUE(s->getPscriptPassThrough());
    EXPECT_FALSE(s->isHyphenationOption());
    EXPECT_EQ(peer.fixedWidthSpaceTreatment(), FormatterSettings::FIXEDWIDTHSPACE_ON);
    EXPECT_FLOAT_EQ(s->getPrinterMarkWidth().getValue(), 0.2f);
    // 28.3465 points are 10 mm: 10 / 25.4 * 72. The expected number is rounded to four decimals,
    // which is why a tolerance of 0.001 is allowed.
    EXPECT_NEAR(s->getPrinterMarkLength().getValue(), 28.3465f, 1e-3);
    EXPECT_EQ(utf8(s->getHtmlDefaultCharset()), "UTF-8");
    // The margin is a percentage and not a length, so its text is compared with that of a
    // percentage value.
    EXPECT_EQ(text(peer.defaultPageMarginLeft()), text(KwValue(10.0f, KW_UNIT_PERCENT)));
    EXPECT_EQ(s->getTextUnderlineMode(), 6);
    EXPECT_EQ(s->getAutoFormatterType(), KN_html);
    EXPECT_EQ(peer.abbreviationCharacterCount(), 3);
    EXPECT_EQ(s->getTextDecorationMode(), FormatterSettings::TEXTDECORATIONMODE_DEFAULT);
    // The two default languages start out differently: the first is the null language, the second
    // is English.
    EXPECT_TRUE(peer.defaultLang().isNullLang());
    EXPECT_EQ(utf8(peer.defaultLang2().toString()), "en");
    EXPECT_TRUE(s->getAImap()->empty());
}

// A marker has two layers, the built-in character and an optional replacement that hides it until
// it is set to an empty text.
TEST(RySettingsTest, ListStyleMarkers)
{
    auto s = makeKw<RySettings>(nullptr);
    // Fetched once and read after each setter call, which works because the setters change this
    // same section.
    const FormatterSettings* fs = s->getFormatterSettings();
    struct Case {
        KwNameEnum keyword;
        const char* builtIn;
    };
    // The expected characters are narrow literals compared with UTF-8 text, so the compiler has to
    // encode them as UTF-8.
    const Case cases[] = {
        { KN_box, "\u25FD" },
        { KN_check, "\u2713" },
        { KN_circle, "\u25E6" },
        { KN_diamond, "\u2666" },
        { KN_disc, "\u2022" },
        { KN_hyphen, "\u2043" },
        { KN_square, "\u25A0" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(fs->getListStyleType(c.keyword)), c.builtIn);
        s->setListStyleType(c.keyword, u">");
        EXPECT_EQ(utf8(fs->getListStyleType(c.keyword)), ">");
        // Empty text does not give an empty marker: it removes the replacement, and the built-in
        // character shows again.
        s->setListStyleType(c.keyword, u"");
        EXPECT_EQ(utf8(fs->getListStyleType(c.keyword)), c.builtIn);
    }
    // Other keywords have no marker and cannot be given one.
    s->setListStyleType(KN_auto, u"x");
    // The x is dropped, so the lookup gives an empty text just as it does for the decimal keyword,
    // which was never set.
    EXPECT_EQ(utf8(fs->getListStyleType(KN_auto)), "");
    EXPECT_EQ(utf8(fs->getListStyleType(KN_decimal)), "");
}

TEST(RySettingsTest, UserStyleSheetsKeepOrderWithoutDuplicates)
{
    auto s = makeKw<RySettings>(nullptr);
    s->addUserStylesheet(u"A");
    s->addUserStylesheet(u"B");
    // Adding a path again moves it to the end. The list goes from A, B to B, A and does not stay
    // as it was.
    s->addUserStylesheet(u"A");
    // An ASSERT, because the indexed reads below need both entries to exist.
    ASSERT_EQ(s->getUserStylesheetsCount(), 2);
    EXPECT_EQ(utf8(s->getUserStylesheet(0)), "B");
    EXPECT_EQ(utf8(s->getUserStylesheet(1)), "A");
    // Paths compare as texts.
    s->addUserStylesheet(u"./A");
    // The path ./A is not normalized to A, so it counts as a third entry.
    EXPECT_EQ(s->getUserStylesheetsCount(), 3);
    s->clearUserStylesheets();
    EXPECT_EQ(s->getUserStylesheetsCount(), 0);
}

// The scripts are held as a set with a flag for each and turned back into text on request, so the
// order of the input is lost.
TEST(RySettingsTest, WindowsFontScriptsAreKeptAsText)
{
    struct Case {
        const char16_t* input;
        const char* expected;
    };
    // Script codes in ascending code order (Arab 2, Latn 25, Hani 17).
    const Case cases[] = {
        { u"Latn", "Latn" },
        { u"Latn,Arab", "Arab,Latn" },
        { u"Latn,,Arab", "Latn" }, // splitting stops at the first empty item
        { u"Latn,Nope,Hani", "Hani,Latn" }, // a text that names no script is skipped
        { u"", "" },
    };
    for (const Case& c : cases) {
        auto s = makeKw<RySettings>(nullptr);
        // The peer is a temporary, but what it sets stays in the section owned by s and can be
        // read on the next line.
        FormatterSettingsTestPeer(*s->getFormatterSettings()).setWindowsFontAPI(c.input);
        EXPECT_EQ(utf8(s->getWindowsFontAPI()), c.expected) << utf8(c.input);
    }
    // A script already present keeps its flag; false ones are not listed.
    auto s = makeKw<RySettings>(nullptr);
    FormatterSettingsTestPeer peer(*s->getFormatterSettings());
    peer.setWindowsFontAPI(RyScript(USCRIPT_ARABIC), false);
    // Arab is already present as false and is not turned on; Latn is new and enters as true, so it
    // alone is listed.
    peer.setWindowsFontAPI(u"Arab,Latn");
    EXPECT_EQ(utf8(s->getWindowsFontAPI()), "Latn");
}

TEST(RySettingsTest, DefaultCJKLanguage)
{
    struct Case {
        const char* lang;
        const char* cjk;
    };
    // Chinese is reduced to two forms whether a script or a region is given: zh-Hans becomes zh-CN
    // and zh-Hant becomes zh-TW. Japanese loses its region.
    const Case cases[] = {
        { "zh-Hans", "zh-CN" },
        { "zh-CN", "zh-CN" },
        { "zh-TW", "zh-TW" },
        { "zh-Hant", "zh-TW" },
        { "ko", "ko" },
        { "ja", "ja" },
        { "ja-JP", "ja" },
    };
    // One object serves the whole table, since each call replaces the language set before.
    auto s = makeKw<RySettings>(nullptr);
    FormatterSettingsTestPeer peer(*s->getFormatterSettings());
    for (const Case& c : cases) {
        s->setDefaultCJK(RyLang(c.lang));
        EXPECT_EQ(utf8(peer.defaultCJK().toString()), c.cjk) << c.lang;
    }
    // A language of another script defers to the process's locale, then to
    // Japanese: both give a CJK language.
    s->setDefaultCJK(RyLang("de"));
    const std::string cjk = utf8(peer.defaultCJK().toString());
    // The result depends on the locale of the machine running the test, so any of the four CJK
    // results is accepted.
    EXPECT_TRUE(cjk == "ja" || cjk == "ko" || cjk == "zh-CN" || cjk == "zh-TW") << cjk;
}

TEST(RySettingsTest, ErrorsComeFromTheMathMLSectionsUpTheChain)
{
    auto root = makeKw<RySettings>(nullptr);
    auto child = makeKw<RySettings>(root.get());
    EXPECT_FALSE(child->hasError());
    // Popping with nothing stored is allowed and gives an error whose code is 0.
    EXPECT_EQ(child->popError().getErrorCode(), 0);

    root->getMathMLSettings()->pushError(KwError(0x4809, u"root error"));
    EXPECT_TRUE(child->hasError());
    // Reading with getError leaves the error in place; the same root error is popped further down.
    EXPECT_EQ(utf8(child->getError().getRawMessage()), "root error");

    // A child with its own section answers its own first, then the parent's.
    RySettingsTestPeer::giveOwnMathMLSection(*child);
    child->getMathMLSettings()->pushError(KwError(0x4809, u"child error"));
    EXPECT_EQ(utf8(child->popError().getRawMessage()), "child error");
    // The child's own section is empty by now, so the second pop moves on to the root's.
    EXPECT_EQ(utf8(child->popError().getRawMessage()), "root error");
    EXPECT_FALSE(child->hasError());

    child->getMathMLSettings()->pushError(KwError(0x4809, u"a"));
    root->getMathMLSettings()->pushError(KwError(0x4809, u"b"));
    // Clearing through the child empties the root's section as well, not just the child's own.
    child->clearError();
    EXPECT_FALSE(root->hasError());
    EXPECT_FALSE(child->hasError());
}

// Font manager and graphic loader are replaced at the root even when the call is made on a child.
// The loader must always end up with the current font manager.
TEST(RySettingsTest, ServicesBelongToTheRoot)
{
    auto root = makeKw<RySettings>(nullptr);
    auto child = makeKw<RySettings>(root.get());
    RynFont::RyFontManager* before = root->getFontManager();

    // Null makes a copy of the current manager; the loader follows.
    child->setFontManager(nullptr);
    EXPECT_NE(root->getFontManager(), before);
    EXPECT_EQ(root->getGraphicLoader()->getFontManager(), root->getFontManager());

    // The test holds on to this manager, so its address can still be compared after the root has
    // moved on to another one.
    KwPtr<RynFont::RyFontManager> own(new RynFont::RyFontManager(nullptr));
    child->setFontManager(own.get());
    EXPECT_EQ(root->getFontManager(), own.get());
    EXPECT_EQ(root->getGraphicLoader()->getFontManager(), own.get());

    RynGraphic::RyGraphicLoader* loader = root->getGraphicLoader();
    // Null asks for a new loader, which has to take over the manager set just before.
    child->setGraphicLoader(nullptr);
    EXPECT_NE(root->getGraphicLoader(), loader);
    EXPECT_EQ(root->getGraphicLoader()->getFontManager(), own.get());

    // Puts a new manager in place of the one set by the caller, and the loader has to follow once
    // more.
    root->initFontManager();
    EXPECT_NE(root->getFontManager(), own.get());
    EXPECT_EQ(root->getGraphicLoader()->getFontManager(), root->getFontManager());
}

TEST(RySettingsTest, HyphenationIsMadeOnceFromTheOption)
{
    auto s = makeKw<RySettings>(nullptr);
    s->setHyphenationOption(true);
    // The option is read at this call and decides the hyphenator's class, so it has to be set
    // before the first load.
    s->loadHyphenation();
    RyHyphenation* h = s->getHyphenator();
    ASSERT_NE(h, nullptr);
    // The cast gives null if the object is of another class, which makes this a check of the
    // choice made by the option.
    EXPECT_NE(dynamic_cast<const RynHyphen::RyHyphenatorCH*>(h->getHyphenator()), nullptr);
    EXPECT_TRUE(h->isHyphenatableLang(KwLang("en")));
    EXPECT_FALSE(h->isHyphenatableLang(KwLang("ja")));

    // A second load keeps the first hyphenator even after the option changed.
    s->setHyphenationOption(false);
    s->loadHyphenation();
    EXPECT_EQ(s->getHyphenator(), h);

    // A second root is needed to see the other choice, since the first one never swaps its
    // hyphenator.
    auto other = makeKw<RySettings>(nullptr);
    other->setHyphenationOption(false);
    other->loadHyphenation();
    EXPECT_NE(dynamic_cast<const RynHyphen::RyHyphenator*>(other->getHyphenator()->getHyphenator()),
        nullptr);
    // A child without its own answers with its parent's.
    auto child = makeKw<RySettings>(other.get());
    EXPECT_EQ(child->getHyphenator(), other->getHyphenator());
}

TEST(RySettingsTest, FontFamiliesGoToTheRootsFontManager)
{
    auto root = makeKw<RySettings>(nullptr);
    auto child = makeKw<RySettings>(root.get());
    // The family is kept in the root's font manager and not in a formatter section, so the child's
    // call changes it for the whole chain.
    child->setDefaultFontFamily(u"monospace");
    EXPECT_EQ(utf8(root->getFontManager()->getDefaultFontFamily()), "monospace");
    EXPECT_EQ(utf8(child->getDefaultFontFamily()), "monospace");
    // Only generic families are default families.
    child->setDefaultFontFamily(u"Nowhere Sans");
    // The name that is not generic is ignored, and the earlier family stays in force.
    EXPECT_EQ(utf8(root->getDefaultFontFamily()), "monospace");
}
