// The formatter and PDF sections of option setting files: how each key is
// read (and refused), the child elements of the formatter section, and
// what the writers write for them.

#include <RynEngine/Settings/FormatterSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include "OptionFileSupport.h"
#include "SettingsTestPeer.h"

#include <KwCommon/KwUnitType.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace RynEngine;
using namespace RynEngine::OptionFileSupport;

namespace {

// One row of a table. The check takes the settings by non-const reference because some checks
// drain the queued errors or go through the test peer.
struct Case {
    // Goes into the failure trace together with the section text, so that a failure inside a
    // lambda can be found by its row.
    const char* what;
    // The sections of the file, loaded into a fresh root without reset.
    const char* sections;
    // Runs once, after the sections are loaded. An ASSERT that fails inside it leaves only this
    // function, so the rows after it still run.
    std::function<void(RySettings&)> check;
};

// Each row gets settings of its own, so no row sees what another one set. Where an earlier value
// matters, the row carries two sections in one text, and the second meets what the first has
// stored.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.sections);
        auto settings = makeKw<RySettings>(nullptr);
        loadSections(*settings, c.sections);
        c.check(*settings);
    }
}

// Looks for the text anywhere in the saved file, whatever the section. A negative check therefore
// demands that the text is absent from all of them.
bool saved(const RySettings& s, const std::string& attribute)
{
    return save(s).find(attribute) != std::string::npos;
}

// Gives the checks the collections of the formatter section as they are held, such as the
// punctuation spaces, the script characters and the GS1 pairs.
FormatterSettingsTestPeer peer(RySettings& s)
{
    return FormatterSettingsTestPeer(*s.getFormatterSettings());
}

// The message codes of what the settings queued.
std::vector<int32_t> codes(RySettings& s)
{
    std::vector<int32_t> out;
    // Keeps the order of the queue, so comparing with a list checks the count as well as the
    // codes.
    for (const KwError& e : drain(s))
        out.push_back(e.getErrorCode());
    return out;
}

} // namespace

TEST(OptionFileFormatterTest, KeysAreReadAsTheirRowsSay)
{
    // A value that is not accepted ends in one of two ways, and rows with two sections tell them
    // apart: PrinterOrientation 180 after 90 leaves 90, while normalize bogus after nfkc gives
    // UNORM_NONE. Rows with a single refused value show the default instead: 96 for pxpi, 10% for
    // the top margin, 0.2 for the thin space.
    runCases({
        { "pxpi 0 is refused", R"(<formatter pxpi="0"/>)",
            [](RySettings& s) { EXPECT_FLOAT_EQ(s.getPxpi(), 96.0f); } },
        { "pxpi 72 makes a pixel one point and is written back", R"(<formatter pxpi="72"/>)",
            [](RySettings& s) {
                // The unit is held in points: 72 points to the inch over 72 pixels to the inch
                // gives 1. With the default of 96 pixels it would be 0.75.
                EXPECT_NEAR(s.getUnitPx().getValue(), 1.0f, 1e-4);
                EXPECT_TRUE(saved(s, R"(pxpi="72")"));
            } },
        { "adjacent-half sets both flags", R"(<formatter punctuation-trim="adjacent-half"/>)",
            [](RySettings& s) {
                // One word of the file drives two flags: trimming as such, and its adjacent-half
                // form.
                EXPECT_TRUE(s.getPunctuationTrimJ());
                EXPECT_TRUE(s.getPunctuationTrimJ_adjacentHalf());
                EXPECT_TRUE(saved(s, R"(punctuation-trim="adjacent-half")"));
            } },
        { "true afterwards clears adjacent-half",
            R"(<formatter punctuation-trim="adjacent-half"/><formatter punctuation-trim="true"/>)",
            [](RySettings& s) {
                // Both flags share one attribute, so true must lower the second as well as keep
                // the first; otherwise a save could not give true back.
                EXPECT_TRUE(s.getPunctuationTrimJ());
                EXPECT_FALSE(s.getPunctuationTrimJ_adjacentHalf());
                EXPECT_TRUE(saved(s, R"(punctuation-trim="true")"));
            } },
        { "normalize in lower case", R"(<formatter normalize="nfkc"/>)",
            [](RySettings& s) {
                EXPECT_EQ(s.getNormalize(), UNORM_NFKC);
                // Read here in lower case, but written in capitals.
                EXPECT_TRUE(saved(s, R"(normalize="NFKC")"));
            } },
        { "an unknown normalization is none, never written",
            R"(<formatter normalize="nfkc"/><formatter normalize="bogus"/>)",
            [](RySettings& s) {
                EXPECT_EQ(s.getNormalize(), UNORM_NONE);
                // None has no word of its own in the file; the attribute is left out.
                EXPECT_FALSE(saved(s, "normalize="));
            } },
        { "PrinterOrientation 180 is no orientation",
            R"(<formatter PrinterOrientation="90"/><formatter PrinterOrientation="180"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getPrnOrientation(), 90); } },
        { "PrinterOrientation auto",
            R"(<formatter PrinterOrientation="90"/><formatter PrinterOrientation="auto"/>)",
            [](RySettings& s) {
                // -1 stands for auto, which is a value like the angles. It replaces the earlier
                // 90, where 180 in the row before did not.
                EXPECT_EQ(s.getPrnOrientation(), -1);
                EXPECT_TRUE(saved(s, R"(PrinterOrientation="auto")"));
            } },
        { "baseline-mode 4 turns the newer rules off", R"(<formatter baseline-mode="4"/>)",
            [](RySettings& s) {
                EXPECT_FALSE(s.isNewBaselineMode());
                EXPECT_TRUE(saved(s, R"(baseline-mode="4")"));
            } },
        { "baseline-mode 7 is written as 5",
            R"(<formatter baseline-mode="4"/><formatter baseline-mode="7"/>)",
            [](RySettings& s) {
                // What is held is the choice between older and newer rules, not the number, so 7
                // comes back as 5. The 4 read first makes sure that the rules are really switched
                // on again.
                EXPECT_TRUE(s.isNewBaselineMode());
                EXPECT_TRUE(saved(s, R"(baseline-mode="5")"));
            } },
        { "margin-break-mode below 9 stays off and is not written",
            R"(<formatter margin-break-mode="8"/>)",
            [](RySettings& s) {
                EXPECT_FALSE(s.isNewMarginBreakMode());
                // With the mode off the attribute is left out altogether, so the 8 does not pass
                // through a save.
                EXPECT_FALSE(saved(s, "margin-break-mode"));
            } },
        { "auto-formatter-type in any case", R"(<formatter auto-formatter-type="XHTML"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getAutoFormatterType(), KwName(KN_xhtml)); } },
        { "auto-formatter-type that is no HTML type", R"(<formatter auto-formatter-type="pdf"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getAutoFormatterType(), KwName(KN_html)); } },
        { "the later of two keys for the printer-mark length wins, written under one",
            R"(<formatter printer-marks-line-length="5mm" printer-mark-length="7mm"/>)",
            [](RySettings& s) {
                // Both attributes feed one option in the order they stand in the tag, so 7mm
                // replaces 5mm. The length is 7 / 25.4 * 72, about 19.84252 points, which is the
                // figure written below.
                EXPECT_NEAR(s.getPrinterMarkLength().getValue(),
                    KwLength(7.0f, KW_UNIT_MM).getValue(), 1e-3);
                // Lengths are written in points.
                EXPECT_TRUE(saved(s, R"(printer-marks-line-length="19.84252pt")")) << save(s);
                EXPECT_FALSE(saved(s, "printer-mark-length"));
            } },
        { "a page margin in em is refused", R"(<formatter default-page-margin-top="2em"/>)",
            [](RySettings& s) { EXPECT_EQ(utf8(s.getDefaultPageMarginTop().toString()), "10%"); } },
        { "page margins in px, percent and cm",
            R"(<formatter default-page-margin-top="5px" default-page-margin-right="3%" default-page-margin-left="1cm"/>)",
            [](RySettings& s) {
                // The getter gives each margin in the unit of the file, not turned into points.
                EXPECT_EQ(utf8(s.getDefaultPageMarginTop().toString()), "5px");
                EXPECT_EQ(utf8(s.getDefaultPageMarginRight().toString()), "3%");
                EXPECT_EQ(utf8(s.getDefaultPageMarginLeft().toString()), "1cm");
            } },
        { "a negative page margin is refused by the setter",
            R"(<formatter default-page-margin-top="-1cm"/>)",
            [](RySettings& s) { EXPECT_EQ(utf8(s.getDefaultPageMarginTop().toString()), "10%"); } },
        { "neither true nor false: not-false is on, bool is off",
            R"(<formatter PscriptPassThrough="maybe" SVGViewer="maybe"/>)",
            [](RySettings& s) {
                // The same word ends differently because the two keys read booleans in their own
                // way: for PscriptPassThrough whatever is not false is on, for SVGViewer whatever
                // is not true is off.
                EXPECT_TRUE(s.getPscriptPassThrough());
                EXPECT_FALSE(s.isSVGViewer());
            } },
        { "keys read but never written",
            R"(<formatter processing-pages="4" verbose-xml-output="true"/>)",
            [](RySettings& s) {
                // Both keys take effect in the settings but do not pass through a save.
                EXPECT_EQ(s.getProcessingPages(), 4);
                EXPECT_TRUE(s.getVerboseXmlOutput());
                EXPECT_FALSE(saved(s, "processing-pages"));
                EXPECT_FALSE(saved(s, "verbose-xml-output"));
            } },
        { "a number that is no number leaves the option", R"(<formatter thin-space-width="wide"/>)",
            [](RySettings& s) { EXPECT_FLOAT_EQ(s.getThinSpaceWidth(), 0.2f); } },
        { "attributes in a namespace and unknown keys change nothing",
            R"(<formatter xmlns:x="urn:x" x:pxpi="72" pxpii="72"/>)",
            [](RySettings& s) { EXPECT_FLOAT_EQ(s.getPxpi(), 96.0f); } },
    });
}

TEST(OptionFileFormatterTest, RefusedAndUnknownKeysAreToldWithTheirPlace)
{
    auto s = makeKw<RySettings>(nullptr);
    // The line break and the spacing in this text are part of the test. The last line has 2
    // spaces, 10 characters for pxpii, a space and 24 for two-pass-formatting, so the bracket that
    // ends the start tag is at column 38. The attributes are told with that place, even pxpi,
    // which stands one line earlier.
    loadSections(*s,
        "\n<formatter pxpi=\"0\"\n  pxpii=\"72\" "
        "two-pass-formatting=\"ja\"><nothing/></formatter>");
    const std::vector<KwError> errors = drain(*s);
    // The attributes come first, in the order they stand, then the child: pxpi, pxpii, the
    // boolean, the element nothing. The count must hold before the entries are read by index.
    ASSERT_EQ(errors.size(), 4u);
    // 0x3B82 tells of a known key whose value was refused, 0x3B81 of a key that is not known.
    EXPECT_EQ(errors[0].getErrorCode(), 0x3B82);
    EXPECT_EQ(utf8(errors[0].getMessage()),
        "Option value refused in option settings section formatter: pxpi=\"0\"; the option keeps "
        "its value. (line 3, column 38)");
    EXPECT_EQ(errors[1].getErrorCode(), 0x3B81);
    EXPECT_EQ(utf8(errors[1].getMessage()),
        "Unknown option in option settings section formatter: pxpii=\"72\" is ignored. (line 3, "
        "column 38)");
    // A boolean that is neither true nor false is stored as false, and told.
    EXPECT_EQ(errors[2].getErrorCode(), 0x3B82);
    EXPECT_FALSE(s->isTwoPassFormatting());
    // The child has a place of its own: column 47 lies in its tag, which starts at column 39,
    // right after the bracket of formatter.
    EXPECT_EQ(utf8(errors[3].getMessage()),
        "Unknown element in option settings file: formatter/nothing is ignored. (line 3, column "
        "47)");
    // A refused or unknown key is only told; the loader goes on to the next attribute and to the
    // children.
    for (const KwError& e : errors)
        EXPECT_FALSE(e.isFatal());
}

TEST(OptionFileFormatterTest, ChildElementsFillTheCollections)
{
    // The checks hold this by reference; runCases calls them before it goes out of scope.
    const RyLang fr("fr");
    // The collections have different rules for a repeated or empty element. A space already given
    // for a character stays, a repeated stylesheet moves to the end, and a marker element starts
    // the markers afresh. White space as code removes the whole language record: the row sets a
    // space after punctuation and loses it through an element for the space before.
    runCases({
        { "spacing per language; the first value of a character stays",
            R"(<formatter><space-before-punctuation language=" fr " code="! ?" space="3pt"/>)"
            R"(<space-before-punctuation language="fr" code="?" space="9pt"/>)"
            R"(<space-after-punctuation language="fr" code="&#xAB;" space="0.25em"/></formatter>)",
            [&](RySettings& s) {
                // Guards the lookup below, since at throws for a language that has no record.
                ASSERT_TRUE(s.hasEUSpaceInfo(fr));
                const Ry_EUPunctuationSpaces& r = peer(s).allEUSpaces().at(fr);
                // Two entries, for the exclamation mark and the question mark, need the first
                // element to be filed under fr in spite of the blanks around the tag. The blank
                // inside its code separates the characters and is none itself.
                ASSERT_EQ(r.before.size(), 2u);
                // The second element offers 9pt for the same character and changes nothing.
                EXPECT_EQ(utf8(r.before.at(u'?').toString()), "3pt");
                // One record holds both directions; the character reference arrives as a single
                // character in the after map.
                EXPECT_EQ(utf8(r.after.at(0xAB).toString()), "0.25em");
                // One element per character.
                const std::string text = save(s);
                // The element read for two characters comes back as two, and the language fr is
                // written in its three-letter form fra.
                EXPECT_NE(
                    text.find(R"(<space-before-punctuation language="fra" code="!" space="3pt"/>)"),
                    std::string::npos);
                EXPECT_NE(
                    text.find(R"(<space-before-punctuation language="fra" code="?" space="3pt"/>)"),
                    std::string::npos);
            } },
        { "a language that is no language tag adds nothing, and is told",
            R"(<formatter><space-before-punctuation language="f!" code="!" space="3pt"/></formatter>)",
            [&](RySettings& s) {
                EXPECT_TRUE(peer(s).allEUSpaces().empty());
                // One message, with the code for a refused value. No empty record may be left
                // behind for the broken tag either.
                EXPECT_EQ(codes(s), std::vector<int32_t> { 0x3B82 });
            } },
        { "code of white space only removes the language's record",
            R"(<formatter><space-after-punctuation language="fr" code="!" space="3pt"/>)"
            R"(<space-before-punctuation language="fr" code="  " space="3pt"/></formatter>)",
            [&](RySettings& s) { EXPECT_FALSE(s.hasEUSpaceInfo(fr)); } },
        { "script-chars without script and code empties the map",
            R"(<formatter><script-chars script="Latn" code="ab"/><script-chars/></formatter>)",
            [](RySettings& s) { EXPECT_TRUE(peer(s).scriptCharacters().empty()); } },
        { "script-chars: a valid script without code removes its characters; a pair is one code "
          "point",
            R"(<formatter><script-chars script="Latn" code="ab"/><script-chars script="Hani" code="&#x20000;c"/>)"
            R"(<script-chars script="Latn"/></formatter>)",
            [](RySettings& s) {
                const auto& chars = peer(s).scriptCharacters();
                // a and b go with the Latn element that has no code, which leaves the two of Hani.
                // U+20000 takes a surrogate pair in UTF-16; counted by code units the map would
                // have three entries.
                ASSERT_EQ(chars.size(), 2u);
                EXPECT_EQ(chars.at(0x20000).getCode(), USCRIPT_HAN);
                EXPECT_EQ(chars.at('c').getCode(), USCRIPT_HAN);
            } },
        { "script-language-in-CJK without a language removes the script's entry",
            R"(<formatter><script-language-in-CJK script="Latn" language="ja"/><script-language-in-CJK script="Grek" language="zh"/>)"
            R"(<script-language-in-CJK script="Latn"/></formatter>)",
            [](RySettings& s) {
                const auto& langs = peer(s).cjkScriptLangs();
                // Only the Latn entry goes, because its element names a valid script. The row
                // after this one shows that a script which is not valid empties the map.
                ASSERT_EQ(langs.size(), 1u);
                EXPECT_EQ(utf8(langs.begin()->second.toString()), "zh");
            } },
        { "script-language-in-CJK with no valid script empties the map",
            R"(<formatter><script-language-in-CJK script="Latn" language="ja"/><script-language-in-CJK script="Nope"/></formatter>)",
            [](RySettings& s) { EXPECT_TRUE(peer(s).cjkScriptLangs().empty()); } },
        { "usercss A, B, A gives B, A",
            R"(<formatter><usercss><css path="a.css"/><css path="b.css"/><css path=""/><css path="a.css"/></usercss></formatter>)",
            [](RySettings& s) {
                // Four elements give two entries: the empty path adds nothing, and the second
                // a.css takes the first one out of its place and goes to the end.
                ASSERT_EQ(s.getUserStylesheetsCount(), 2);
                EXPECT_EQ(utf8(s.getUserStylesheet(0)), "b.css");
                EXPECT_EQ(utf8(s.getUserStylesheet(1)), "a.css");
            } },
        { "a marker element resets the markers it does not name",
            R"(<formatter><list-style-markers box="[]" disc="*"/><list-style-markers disc="o"/></formatter>)",
            [](RySettings& s) {
                const FormatterSettings& fs = *s.getFormatterSettings();
                EXPECT_EQ(utf8(fs.getListStyleType(KwName(KN_disc))), "o");
                // The first element had set box to a pair of brackets; the second does not name
                // it, so the default character is back.
                EXPECT_EQ(fs.getListStyleType(KwName(KN_box)), UnicodeString(char16_t(0x25FD)));
                // box is at its default again and is not written; only the marker that was named
                // is.
                EXPECT_TRUE(saved(s, R"(<list-style-markers disc="o"/>)"));
            } },
    });
}

TEST(OptionFileFormatterTest, GS1IdentifiersRegisterOnlyValidPairs)
{
    auto s = makeKw<RySettings>(nullptr);
    // Six pairs are read. 01, 310* and 97 are well formed and reach the map that getAImap gives;
    // 0123, 99 and 98 do not.
    loadSections(*s,
        R"(<formatter>)"
        R"(<GS1-128 AI="01" format="N14"/>)"
        R"(<GS1-128 AI="310*" format="N6"/>)"
        R"(<GS1-128 AI="0123" format="N4"/>)"
        R"(<GS1-128 AI="99" format="N3-2"/>)"
        R"(<GS1-128 AI="98" format="N..35"/>)"
        R"(<GS1-128 AI="97" format="x2-30"/>)"
        R"(</formatter>)");
    const FormatterSettings::AIMap& map = *s->getAImap();
    // The keys are the identifiers as numbers, so 01 is found under 1, and digitCount keeps the
    // length that the number loses. The count is asserted first because at throws for a missing
    // key.
    ASSERT_EQ(map.count(1), 1u);
    EXPECT_EQ(map.at(1).digitCount, 2);
    EXPECT_EQ(map.at(1).minLength, 14);
    // N14 is a fixed length: it is held as the minimum, with 0 as the maximum. A range such as
    // x2-30 below fills both.
    EXPECT_EQ(map.at(1).maxLength, 0);
    EXPECT_EQ(map.at(1).dataType, 'N');
    // A wildcard last digit: under the prefix and the first three digits.
    ASSERT_EQ(map.count(31), 1u);
    ASSERT_EQ(map.count(310), 1u);
    // The wildcard counts as a digit, which makes four, and its place in digits holds 255, a value
    // that no digit has.
    EXPECT_EQ(map.at(310).digitCount, 4);
    EXPECT_EQ(map.at(310).digits[3], 255);
    // Leading zero in four digits, minimum above maximum, no digits after
    // the type: nothing registered.
    EXPECT_EQ(map.count(12), 0u);
    // 12 and 123 are the keys that 0123 would have under its first three digits and under all
    // four; neither may be left behind.
    EXPECT_EQ(map.count(123), 0u);
    EXPECT_EQ(map.count(99), 0u);
    EXPECT_EQ(map.count(98), 0u);
    ASSERT_EQ(map.count(97), 1u);
    // The file gives the type as a small x; it is held in upper case.
    EXPECT_EQ(map.at(97).dataType, 'X');
    EXPECT_EQ(map.at(97).minLength, 2);
    EXPECT_EQ(map.at(97).maxLength, 30);
    // Every pair is kept and written again, valid or not.
    EXPECT_EQ(peer(*s).aiEntries().size(), 6u);
    // Saving works from the kept pairs and not from the map, so a pair that was not registered
    // still passes through a load and a save.
    EXPECT_TRUE(saved(*s, R"(<GS1-128 AI="0123" format="N4"/>)"));
}

TEST(OptionFilePDFTest, KeysAreReadAsTheirRowsSay)
{
    // Makes a row from a version text and the number it is held as. The number is copied into the
    // check, which runs after this call has ended.
    auto version = [](const char* text, int32_t expected) {
        return Case { "pdf-version", text, [expected](RySettings& s) {
                         EXPECT_EQ(s.getPDFSettings()->getPDFVersion(), expected);
                     } };
    };
    // Version words match in any case, and the PDF in front may be left out: 1.5 and PDF1.5 both
    // give 2. PDF-1.5 is no such word and gives 1. Two levels joined by a plus have a number of
    // their own: PDF/A-1b:2005 alone is 400, and with PDF/X-1a:2003 before it 504.
    runCases({
        version(R"(<pdf pdf-version="PDF1.5"/>)", 2),
        version(R"(<pdf pdf-version="1.5"/>)", 2),
        version(R"(<pdf pdf-version="pdf1.7"/>)", 4),
        version(R"(<pdf pdf-version="PDF-1.5"/>)", 1),
        version(R"(<pdf pdf-version="pdf/x-1A:2001"/>)", 101),
        version(R"(<pdf pdf-version="/X-1a:2001"/>)", 101),
        version(R"(<pdf pdf-version="PDF/A-1b:2005"/>)", 400),
        // The combined levels read back as the writer writes them.
        version(R"(<pdf pdf-version="PDF/X-1a:2003+PDF/A-1b:2005"/>)", 504),
        version(R"(<pdf pdf-version="pdf/x-3:2003+pdf/a-1a:2005"/>)", 306),
        { "encryption levels", R"(<pdf encryption-level="40"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getPDFSettings()->getEncryptLevel(), 0); } },
        { "encryption levels", R"(<pdf encryption-level="256AES"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getPDFSettings()->getEncryptLevel(), 3); } },
        { "128aes is no number 128", R"(<pdf encryption-level="128aes"/>)",
            [](RySettings& s) {
                // The letters after the number count: 128aes must not be cut down to a plain 128.
                // It is matched in any case and written back in capitals.
                EXPECT_EQ(s.getPDFSettings()->getEncryptLevel(), 2);
                EXPECT_TRUE(saved(s, R"(encryption-level="128AES")"));
            } },
        { "no-printing false gives high resolution",
            R"(<pdf printing-allowed="low-resolution" no-printing="false"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getPDFSettings()->getPrintingAllowed(true), 2); } },
        { "a boolean that is not true stores false", R"(<pdf linearized="0" page-labels="nein"/>)",
            [](RySettings& s) {
                // Neither 0 nor nein is the word true, and both end as a stored false; 0 has no
                // special meaning here.
                EXPECT_FALSE(s.getPDFSettings()->isPageLabels());
                EXPECT_FALSE(s.getPDFSettings()->isLinearize(true));
            } },
        { "ranges",
            R"(<pdf embed-subset-font-percentage="150" jpeg-quality="0" monochrome-downsampling-above-dpi="3000" image-downsampling-above-dpi="3000"/>)",
            [](RySettings& s) {
                const PDFSettings& p = *s.getPDFSettings();
                EXPECT_EQ(p.getEmbedSubsetFontPercentage(), 100);
                EXPECT_EQ(p.getJPEGQuality(), 1);
                // The two thresholds do not share a range: the same 3000 is taken for other
                // images, but reads back as 450 for monochrome ones.
                EXPECT_EQ(p.getMonochromeImageDownSamplingDPI(), 450);
                EXPECT_EQ(p.getImageDownSamplingDPI(), 3000);
            } },
        { "scale by percentage and by length",
            R"(<pdf scale-page-width="50%" scale-page-height="100mm"/>)",
            [](RySettings& s) {
                // A scale may be a percentage or a length, and the getters give each back in the
                // form of the file.
                EXPECT_EQ(utf8(s.getPDFSettings()->getOutputWidth().toString()), "50%");
                EXPECT_EQ(utf8(s.getPDFSettings()->getOutputHeight().toString()), "100mm");
                EXPECT_TRUE(saved(s, R"(scale-page-width="50%")"));
            } },
        { "no scale of zero, below zero or without unit",
            R"(<pdf scale-page-width="0%"/><pdf scale-page-width="-5%"/><pdf scale-page-height="50"/>)",
            [](RySettings& s) {
                // Null means that there is no scale. 0% and -5% are not above zero, and 50 lacks
                // the unit that would make it a length.
                EXPECT_TRUE(s.getPDFSettings()->getOutputWidth().isNull());
                EXPECT_TRUE(s.getPDFSettings()->getOutputHeight().isNull());
            } },
        { "EPS-processor in capitals", R"(<pdf EPS-processor="DISTILLER"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getPDFSettings()->getEPSProcessor(), 1); } },
        { "an unknown EPS-processor is none, still given", R"(<pdf EPS-processor="ps2pdf"/>)",
            [](RySettings& s) {
                EXPECT_EQ(s.getPDFSettings()->getEPSProcessor(), 0);
                // An unknown word still counts as given, so none is written. A section that never
                // had the key leaves the attribute out, as DefaultSectionWritesNoOptionalAttribute
                // checks.
                EXPECT_TRUE(saved(s, R"(EPS-processor="none")"));
            } },
        { "two keys for the master password, the later wins",
            R"(<pdf owner-password="a" master-password="b"/>)",
            [](RySettings& s) {
                // Both attributes set one password in the order they stand, so b replaces a.
                EXPECT_EQ(utf8(s.getPDFSettings()->getMasterPassword(true)), "b");
            } },
        { "embed-font children in order; empty, deeper and foreign ones add nothing",
            R"(<pdf xmlns:x="urn:x"><embed-font font="A"/><embed-font font=""/><x:embed-font font="X"/>)"
            R"(<other><embed-font font="Y"/></other><embed-font font="B"/></pdf>)",
            [](RySettings& s) {
                // Only direct children of pdf without a namespace are taken: X fails by its
                // prefix, Y by its depth, and the empty name adds nothing.
                EXPECT_EQ(utf8(s.getPDFSettings()->getEmbedFonts()), "A,B");
                EXPECT_TRUE(saved(s, "\n<embed-font font=\"A\"/>\n<embed-font font=\"B\"/>"));
            } },
        { "a section without embed-font keeps the list",
            R"(<pdf><embed-font font="A"/></pdf><pdf/>)",
            [](RySettings& s) { EXPECT_EQ(utf8(s.getPDFSettings()->getEmbedFonts()), "A"); } },
        { "a PDF/A version read first refuses what follows it",
            R"(<pdf pdf-version="PDF/A-1b:2005" embed-all-fonts="true" user-password="x"/>)",
            [](RySettings& s) {
                // The stored value stays 0, so the refused attribute left no trace; the value in
                // force under this version is 2.
                EXPECT_EQ(s.getPDFSettings()->getEmbedAllFonts(true), 0);
                EXPECT_EQ(s.getPDFSettings()->getEmbedAllFonts(false), 2);
                EXPECT_EQ(utf8(s.getPDFSettings()->getUserPassword(true)), "");
                // One message for each refused key, embed-all-fonts and user-password.
                EXPECT_EQ(codes(s), (std::vector<int32_t> { 0x3B82, 0x3B82 }));
            } },
        { "given before the version, kept",
            R"(<pdf embed-all-fonts="true" user-password="x" pdf-version="PDF/A-1b:2005"/>)",
            [](RySettings& s) {
                // The same attributes ahead of the version are stored, since the version that
                // refuses them has not been read yet. The order inside the tag decides.
                EXPECT_EQ(s.getPDFSettings()->getEmbedAllFonts(true), 1);
                EXPECT_EQ(utf8(s.getPDFSettings()->getUserPassword(true)), "x");
                // The password stays stored but is not in force: asked with false, the getter
                // gives an empty text under this version.
                EXPECT_EQ(utf8(s.getPDFSettings()->getUserPassword(false)), "");
            } },
    });
}

TEST(OptionFilePDFTest, DefaultSectionWritesNoOptionalAttribute)
{
    auto s = makeKw<RySettings>(nullptr);
    const std::string text = save(*s);
    // The search runs over all saved sections, so a key must not turn up inside another one. The
    // space after embed-font is needed for that: the PostScript section writes noembed-font, where
    // an equals sign follows the same letters.
    for (const char* key : { "error-on-tagged-pdf-fault", "EPS-processor",
             "ghostscript=", "gs-add-options", "joboptions", "scale-page-width",
             "scale-page-height", "signature-name", "certificate-name", "overprint-mode", "creator",
             "producer", "draw-test-border", "embed-font " })
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    // The version is written even at its default. This also keeps the test from passing on an
    // empty text, in which the loop above would find nothing.
    EXPECT_NE(text.find(R"(pdf-version="PDF1.4")"), std::string::npos);
}
