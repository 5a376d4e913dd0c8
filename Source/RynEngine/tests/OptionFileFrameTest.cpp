// The frame of option setting files: the root, which section elements are
// read and where, reset against merge, the errors, and that a saved file
// reads back to the same file.

#include <RynEngine/Settings/FormatterSettings.h>
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>

#include <RynFont/RyFontManager.h>

#include "OptionFileSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace RynEngine;
using namespace RynEngine::OptionFileSupport;

namespace {

// Each test that writes a file passes a name of its own, so that they do not overwrite each
// other's files in the shared temporary directory.
std::string tempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Saved, loaded with reset into a fresh root and saved again.
std::string resaved(const std::string& text)
{
    // The settings have no parent and start out new, so the second text can depend only on what
    // the first one says, not on values left over from an earlier load.
    auto fresh = makeKw<RySettings>(nullptr);
    load(*fresh, text, true);
    return save(*fresh);
}

} // namespace

TEST(OptionFileFrameTest, ResetRestoresDefaultsAndMergeKeepsWhatTheFileDoesNotName)
{
    // Both values differ from the defaults, 1.4 and 96, so the checks can tell a kept value from a
    // reset one.
    auto s = makeKw<RySettings>(nullptr);
    s->getPDFSettings()->setPDFVersion(PDFSettings::PDF15);
    s->setPxpi(72);

    // The section names only the producer. Merging works attribute by attribute: the version set
    // above stays even though its own section is in the file.
    loadSections(*s, R"(<pdf producer="Us"/>)");
    EXPECT_EQ(s->getPDFSettings()->getPDFVersion(), PDFSettings::PDF15);
    EXPECT_FLOAT_EQ(s->getPxpi(), 72.0f);
    EXPECT_EQ(utf8(s->getPDFSettings()->getProducer()), "Us");

    // With no section in the file, whatever changes here comes from the reset alone: the version
    // goes from 1.5 to 1.4, the resolution from 72 to 96, and the producer back to empty.
    loadSections(*s, "", true);
    EXPECT_EQ(s->getPDFSettings()->getPDFVersion(), PDFSettings::PDF14);
    EXPECT_FLOAT_EQ(s->getPxpi(), 96.0f);
    EXPECT_EQ(utf8(s->getPDFSettings()->getProducer()), "");
}

TEST(OptionFileFrameTest, AChildTakesOutputSectionsAsItsOwnCopies)
{
    auto root = makeKw<RySettings>(nullptr);
    // Set on the parent before the child loads anything, so that the child's copy can be seen to
    // carry it.
    root->getPDFSettings()->setProducer(u"Root");
    auto child = makeKw<RySettings>(root.get());
    // Three sections, three outcomes: pdf gives the child a copy with one attribute changed, the
    // empty svg gives it a copy all the same, and formatter is passed over.
    loadSections(*child, R"(<pdf pdf-version="1.5"/><svg/><formatter pxpi="72"/>)");
    // The child's PDF section is a copy of the parent's with the file's
    // attributes; the parent keeps its own.
    ASSERT_NE(child->getPDFSettings(), root->getPDFSettings());
    // The version comes from the file and the producer from the parent, which shows that the copy
    // is made first and the attributes are read into it.
    EXPECT_EQ(child->getPDFSettings()->getPDFVersion(), PDFSettings::PDF15);
    EXPECT_EQ(utf8(child->getPDFSettings()->getProducer()), "Root");
    // The parent still has the default: reading into the child must not write through to the
    // section it shared until then.
    EXPECT_EQ(root->getPDFSettings()->getPDFVersion(), PDFSettings::PDF14);
    EXPECT_NE(child->getSVGSettings(), root->getSVGSettings());
    // Without reset the child has no formatter section: ignored.
    EXPECT_FLOAT_EQ(child->getPxpi(), 96.0f);
    // With no formatter section of its own the child hands out the parent's, the very same object.
    // Writing pxpi there would have changed the parent too, and with it whatever else shares that
    // section.
    EXPECT_EQ(child->getFormatterSettings(), root->getFormatterSettings());

    // With reset it gets one of its own and reads into it.
    loadSections(*child, R"(<formatter pxpi="72"/>)", true);
    // After the reset the two are separate objects, so 72 lands in the child while the parent
    // stays at 96.
    EXPECT_NE(child->getFormatterSettings(), root->getFormatterSettings());
    EXPECT_FLOAT_EQ(child->getPxpi(), 72.0f);
    EXPECT_FLOAT_EQ(root->getPxpi(), 96.0f);
}

TEST(OptionFileFrameTest, OnlyTheRootsChildrenInTheirNamespacesAreSections)
{
    const std::string ns = "http://www.corvane.example/loomset/ns/settings";
    const std::string ext = "http://www.corvane.example/loomset/ns/extensions";
    struct {
        const char* what;
        std::string text;
        // The expected PDF version as a plain number, compared with the enumerator: 1 is the
        // default 1.4 and so means that the element was not read, 2 is 1.5 and 4 is 1.7.
        int32_t version;
    } const cases[] = {
        { "nested in another section", file(R"(<formatter><pdf pdf-version="1.5"/></formatter>)"),
            1 },
        { "in the extension namespace",
            file("<k:pdf xmlns:k=\"" + ext + "\" pdf-version=\"1.5\"/>"), 1 },
        { "in the settings namespace", file("<s:pdf xmlns:s=\"" + ns + "\" pdf-version=\"1.5\"/>"),
            2 },
        { "below a root in the extension namespace",
            "<k:formatter-config xmlns:k=\"" + ext
                + "\"><pdf pdf-version=\"1.7\"/></k:formatter-config>",
            4 },
    };
    // The last case has a root with a prefix and a pdf element in no namespace at all, and that is
    // read as well. A prefixed pdf element is read in the settings namespace but not in the
    // extension namespace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = makeKw<RySettings>(nullptr);
        load(*s, c.text);
        EXPECT_EQ(s->getPDFSettings()->getPDFVersion(), c.version);
    }
}

TEST(OptionFileFrameTest, BadFilesAreRefusedWithTheirPlace)
{
    // Another root: the reset stands, then the fatal 0x3801 with the path
    // and where the root is.
    const std::string path = tempPath("oyl-options-root.xml");
    std::ofstream(path)
        << "<?xml version=\"1.0\"?>\n<settings>\n<pdf pdf-version=\"1.5\"/></settings>\n";
    auto s = makeKw<RySettings>(nullptr);
    // Neither the default 1.4 nor the 1.5 in the file, so the version found after the failed load
    // tells which of the steps took place.
    s->getPDFSettings()->setPDFVersion(PDFSettings::PDF17);
    try {
        s->loadSettings(UnicodeString::fromUTF8(path), true);
        // Reached only when nothing was thrown; without it a load that wrongly succeeds would let
        // the test pass.
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x3801);
        EXPECT_TRUE(e.isFatal());
        // The place is near the end of the root's start tag, not at its beginning: <settings> is
        // ten characters long, hence column 10.
        EXPECT_EQ(utf8(e.getMessage()),
            "Invalid option settings file.\n" + path + " (line 2, column 10)");
    }
    // The reset came before the root was refused, so 1.7 is gone, and the 1.5 below the wrong root
    // was not read.
    EXPECT_EQ(s->getPDFSettings()->getPDFVersion(), PDFSettings::PDF14);

    // From a stream the message ends in an empty line.
    try {
        // A stream has no path to name, so nothing stands before the place on the second line of
        // the message.
        load(*s, "<other/>");
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(utf8(e.getMessage()), "Invalid option settings file.\n (line 1, column 7)");
    }

    // Malformed XML: the parser's own error, with its place; what was read
    // before stays read.
    std::ofstream(path) << "<formatter-config>\n<pdf pdf-version=\"1.5\"/>\n<pdf "
                           "producer=\"x\"></formatter-config>\n";
    try {
        // Loaded without reset into the same settings, which hold 1.4 from the failed load above.
        // The file was written anew under the same path: its second line is a complete pdf
        // section, its third opens one that is not closed.
        s->loadSettings(UnicodeString::fromUTF8(path), false);
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX);
        EXPECT_EQ(e.getLineNumber(), 3);
        // Only searched for the path, not compared with it, so the URI may have more around it.
        EXPECT_EQ(utf8(e.getUri()).find(path) != std::string::npos, true) << utf8(e.getUri());
    }
    EXPECT_EQ(s->getPDFSettings()->getPDFVersion(), PDFSettings::PDF15);
    std::filesystem::remove(path);
}

TEST(OptionFileFrameTest, UnknownSectionsAreTold)
{
    auto s = makeKw<RySettings>(nullptr);
    // Unknown names do not end the load, unlike a wrong root. They are gathered as errors on the
    // settings, to be fetched afterwards. The element mathml is passed over without one, however
    // often it comes.
    loadSections(*s, "<mathml/>\n<mathml/><pdfx/>");
    loadSections(*s, "<mathml/><text bad=\"1\"/>");
    // Fetched once after both loads, so the list holds the errors of both in the order they arose.
    const std::vector<KwError> errors = drain(*s);
    // An assertion that ends the test, since the lines below index into the list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(utf8(errors[0].getMessage()),
        "Unknown element in option settings file: pdfx is ignored. (line 2, column 15)");
    // Here everything is on the root's line: 18 characters of <formatter-config>, 9 of <mathml/>
    // and 14 up to the slash of the text element make column 41.
    EXPECT_EQ(utf8(errors[1].getMessage()),
        "Unknown option in option settings section text: bad=\"1\" is ignored. (line 1, "
        "column 41)");
}

TEST(OptionFileFrameTest, SavingAndLoadingWithResetGiveTheSameBytes)
{
    // Settings that were never touched must round-trip as well, so a default has to be written in
    // a form that reads back as that same default.
    auto defaults = makeKw<RySettings>(nullptr);
    const std::string first = save(*defaults);
    EXPECT_EQ(resaved(first), first);

    // A file that sets every key away from its default.
    const std::string every = file(
        R"(<formatter default-page-width="8.5in" default-page-height="11in" default-font-size="11pt")"
        R"( normal-line-height="1.4" default-color="#102030" border-thin-width="0.5pt" border-medium-width="2pt")"
        R"( border-thick-width="4pt" pxpi="72" default-lang="ja" default-lang2="de" default-CJK="zh-TW")"
        R"( pair-kerning="true" latin-ligature="true" convert-double-prime-quatation-mark="true")"
        R"( punctuation-trim="adjacent-half" hanging-punctuation-with-trim="true" text-autospace="false")"
        R"( fixed-width-space-treatment="always" thin-space-width="0.25" hair-space-width="0.05")"
        R"( vertical-underline-side="left" punctuation-spacing="0.4" text-autospace-width="0.3")"
        R"( table-auto-layout-limit="20" default-from-page-master-region="true" normalize="NFD")"
        R"( append-non-starter-characters="&#x3005;" append-non-end-of-line-characters="&#xFF04;")"
        R"( text-kashida-space="0.5" oblique-skew="12" bold-ratio="1.5" text-decoration-mode="2")"
        R"( text-underline-mode="3" two-pass-formatting="true" table-is-reference-area="true")"
        R"( default-html-charset="Shift_JIS" default-page-margin-top="1cm" default-page-margin-right="2px")"
        R"( default-page-margin-bottom="5%" default-page-margin-left="12pt" use-default-page-margin-CSS="false")"
        R"( use-default-page-margin-XSL="true" text-justify-mode="4" vertical-block-width-mode="5")"
        R"( ruby-align="center" ruby-justify="true" SVGViewer="true" WindowsFontAPI="Arab,Latn")"
        R"( HyphenationOption="false" PrinterOrientation="270" PscriptPassThrough="false" CGMtoEMF="true")"
        R"( SVGtoEMF="true" MathMLtoEMF="true" warn-unspecified-property="true" baseline-mode="4")"
        R"( bidi-override-mode="4" intrusion-displace-mode="5" watermark-text="DRAFT")"
        R"( watermark-font-family="serif" watermark-font-weight="700" watermark-font-style="italic")"
        R"( watermark-opacity="0.5" output-fo-tree="true" output-area-id="true" auto-formatter-type="xhtml")"
        R"( margin-break-mode="9" printer-marks-line-width="0.5pt" printer-marks-line-length="8mm")"
        R"( printer-marks-zero-margin="2mm" sRGB="srgb.icc" abbreviation-character-count="5")"
        R"( barcode-text-font="OCRB">)"
        R"(<space-before-punctuation language="fr" code="!?" space="0.25em"/>)"
        R"(<space-between-digit-and-punctuation language="de" code="%" space="thin-space"/>)"
        R"(<usercss><css path="a.css"/><css path="b.css"/></usercss>)"
        R"(<list-style-markers box="[ ]" square="#"/>)"
        R"(<script-chars script="Latn" code="&#x2116;"/><script-language-in-CJK script="Hani" language="ja"/>)"
        R"(<GS1-128 AI="01" format="N14"/><GS1-128 AI="99" format="bad"/></formatter>)"
        R"(<font default-font-family="monospace" use-windows-api="true" missing-font="2" missing-glyph="0")"
        R"( missing-glyph-all="true" auto-fallback-font="false" fallback-glyph="3" character-by-character="always">)"
        R"(<script-font serif="DejaVu Serif"/><font-alias src="Corp" dst="DejaVu Sans"/></font>)"
        R"(<pdf pdf-version="PDF1.6" tagged-pdf="true" error-on-tagged-pdf-fault="false")"
        R"( default-output-intent="Custom" error-on-pdfx-fault="false" joboptions="job" EPS-processor="ghostscript")"
        R"( ghostscript="/usr/bin/gs" gs-add-options="-dSAFER" embed-all-fonts="base14" error-on-embed-fault="false")"
        R"( error-on-missing-glyph="true" embed-font-encoding="Identity" embed-subset-font-percentage="50")"
        R"( user-password="u" master-password="m" encryption-level="256AES" printing-allowed="low-resolution")"
        R"( no-changing="true" no-content-copying="true" no-adding-or-changing-comments="true" no-fill-form="true")"
        R"( no-accessibility="true" no-assemble-doc="true" image-compression="zlib" jpeg-quality="50")"
        R"( image-downsampling="bicubic" image-downsampling-target-dpi="150" image-downsampling-above-dpi="225")"
        R"( image-color-profile="false" grayscale-compression="jpeg" grayscale-jpeg-quality="60")"
        R"( grayscale-downsampling="average" grayscale-downsampling-target-dpi="100")"
        R"( grayscale-downsampling-above-dpi="150" monochrome-compression="zlib" monochrome-downsampling="subsampling")"
        R"( monochrome-downsampling-target-dpi="600" monochrome-downsampling-above-dpi="900")"
        R"( text-and-lineart-compression="false" object-compression="true" use-launch-for-relative-uri="false")"
        R"( rgb-conversion="gray" rasterize-resolution="300" scale-page-width="50%" scale-page-height="200mm")"
        R"( page-labels="false" linearized="true" gif-pass-through="false" signature="true" signature-name="sig")"
        R"( certificate-name="cert" overprint="both" overprint-mode="nonzero" reverse-page="true")"
        R"( import-3D-annotation="false" import-textmarkup-annotation="true" convert-colorspace="false")"
        R"( embed-std-output-intent="true" creator="Me" producer="Us" draw-test-border="true">)"
        R"(<embed-font font="A"/><embed-font font="B"/></pdf>)"
        R"(<postscript noembed-font="true" use-launch-for-relative-uri="false"/>)"
        R"(<svg svg-version="Tiny" gzip-compression="true" image-processing="copy" base-uri="http://a/b/")"
        R"( copy-image-path="img" embed-all-fonts="true" format="01" error-on-embed-fault="false")"
        R"( image-conversion="png" jpeg-quality="40" singlefile="true" rename-copy-image="true")"
        R"( copy-image-prefix="i-" image-downsampling-dpi="150" image-downsampling-method="2")"
        R"( single-page-number="true" single-file-max-height="40cm" single-file-max-pages="9")"
        R"( rasterize-resolution="200" encoding="UTF-16"><embed-font font="C"/></svg>)"
        R"(<inx output-mode="block" block-newline="false"/>)"
        R"(<mif output-mode="line" units="pc" char-units="q" image-processing="link"/>)"
        R"(<cgm metric-scaling-factor="0.5"/><text encoding="Shift_JIS" eol-marker="LF"/>)"
        R"(<xslt msxml="false" command="xsltproc %2 %1" param-option="--param %p %v" msxmlver="5">)"
        R"(<param name="p" value="v"/><stylesheet ns="urn:n" href="n.xsl"/></xslt>)"
        R"(<template-command command="tpl %1"/>)");
    // Loaded with reset, so that the values come from the defaults and this text alone.
    auto all = makeKw<RySettings>(nullptr);
    load(*all, every, true);
    // No error means that each element and attribute above is known to the reader. A misspelt key
    // would otherwise drop out unnoticed, since it would be missing from both saved texts alike.
    EXPECT_TRUE(drain(*all).empty());
    const std::string saved = save(*all);
    // The saved text is compared with its own second saving, not with the input, because saving
    // may change the spelling: the language ja is written as jpn and the marker LF as lf. The
    // comparison alone cannot notice a key that is read but never written, as both texts would
    // lack it, so some of the values are then looked for in the saved text.
    EXPECT_EQ(resaved(saved), saved);
    // A few of the values, as written.
    for (const char* attribute :
        { R"(default-page-width="8.5in")", R"(pxpi="72")", R"(normalize="NFD")",
            R"(default-lang="jpn")", R"(PrinterOrientation="270")", R"(WindowsFontAPI="Arab,Latn")",
            R"(character-by-character="always")", R"(<font-alias src="Corp" dst="DejaVu Sans"/>)",
            R"(pdf-version="PDF1.6")", R"(encryption-level="256AES")", R"(producer="Us")",
            R"(scale-page-height="200mm")", R"(<GS1-128 AI="99" format="bad"/>)",
            R"(use-launch-for-relative-uri="false")", R"(svg-version="Tiny")", R"(<embed-font font="C"/>)",
            R"(<inx output-mode="block" block-newline="false"/>)",
            R"(<mif output-mode="line" units="pc" char-units="q" image-processing="link"/>)",
            R"(<cgm metric-scaling-factor="0.5"/>)", R"(<text encoding="Shift_JIS" eol-marker="lf"/>)",
            R"(msxmlver="5")", R"(<param name="p" value="v"/>)", R"(<template-command command="tpl %1"/>)" })
        EXPECT_NE(saved.find(attribute), std::string::npos) << attribute;
}

TEST(OptionFileFrameTest, SaveToAPathAndLoadIt)
{
    const std::string path = tempPath("oyl-options-saved.xml");
    auto s = makeKw<RySettings>(nullptr);
    // Not the default 1.4, so a load that read nothing would be noticed.
    s->getPDFSettings()->setPDFVersion(PDFSettings::PDF13);
    s->saveSettings(UnicodeString::fromUTF8(path));
    auto t = makeKw<RySettings>(nullptr);
    // The second object shares nothing with the first and is reset before reading, so 1.3 can
    // reach it only through the file.
    t->loadSettings(UnicodeString::fromUTF8(path), true);
    EXPECT_EQ(t->getPDFSettings()->getPDFVersion(), PDFSettings::PDF13);
    std::filesystem::remove(path);
}
