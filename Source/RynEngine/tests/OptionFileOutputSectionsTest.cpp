// The text, PostScript, MIF, INX, CGM and MathML sections of option setting
// files: each case is read from file text, checked through the accessors,
// and written back through saveSettings.

#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynGraphic/MathMLOperatorDictionary.h>
#include <RynGraphic/MathMLSettingMap.h>

#include "OptionFileSupport.h"
#include "SectionCases.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace RynEngine;
using namespace RynEngine::OptionFileSupport;

namespace {

// The end-of-line marker as UTF-8 text. With stored true it is only what a file or a setter put
// there, so a fresh section gives an empty text; with false the getter supplies crlf when nothing
// is stored.
std::string eol(RySettings& s, bool stored)
{
    return utf8(s.getTEXTSettings()->getEolMarker(stored).toString());
}

} // namespace

TEST(OptionFileOutputSectionsTest, Text)
{
    // Each case gives a name, the sections to read, the section expected from the writer and a
    // check on the accessors; a null check leaves the written text as the only test. Where two
    // sections stand in one text, the first sets a value and the second tries to change it, which
    // tells a refused word from one that falls back to the default.
    runSectionCases("text", {
        { "a fresh section reads UTF-8 and CRLF but writes no attribute", "", "<text/>",
            [](RySettings& s) {
                // The default reaches whoever asks for the value in force, but it is not stored,
                // and so the writer leaves the attribute out.
                EXPECT_EQ(utf8(s.getTEXTSettings()->getEncoding(false)), "UTF-8");
                EXPECT_EQ(utf8(s.getTEXTSettings()->getEncoding(true)), "");
                EXPECT_EQ(eol(s, false), "crlf");
                EXPECT_EQ(eol(s, true), "");
            } },
        { "eol-marker in mixed case", R"(<text eol-marker="Cr" encoding="ISO-8859-1"/>)",
            R"(<text encoding="ISO-8859-1" eol-marker="cr"/>)",
            [](RySettings& s) { EXPECT_EQ(eol(s, false), "cr"); } },
        { "cr-lf is no marker: the marker stays", R"(<text eol-marker="LF"/><text eol-marker="cr-lf"/>)",
            R"(<text eol-marker="lf"/>)", nullptr },
        { "an empty marker clears it", R"(<text eol-marker="LF"/><text eol-marker=""/>)", "<text/>",
            [](RySettings& s) { EXPECT_EQ(eol(s, false), "crlf"); } },
    });
    // The setter takes the same words and refuses a space between them.
    auto s = makeKw<RySettings>(nullptr);
    // The first call stores lf, in lower case, so that the refusal of the second shows as an
    // unchanged marker. On a fresh section a refused word and a cleared marker would both read
    // back empty.
    s->getTEXTSettings()->setEolMarker(u"lF");
    s->getTEXTSettings()->setEolMarker(u"CR LF");
    EXPECT_EQ(eol(*s, true), "lf");
}

TEST(OptionFileOutputSectionsTest, PostScript)
{
    // Builds the check for one expected state. The inner lambda runs later, inside
    // runSectionCases, when the argument of this call is gone, so it must hold its own copy.
    auto launch = [](PSSettings::TriBool expected) {
        return [expected](RySettings& s) {
            EXPECT_EQ(s.getPSSettings()->getUseLaunchForRelativeURI(), expected);
        };
    };
    // The option has three states and the attribute is written for two of them; unspecified leaves
    // it out. A word that is neither true nor false is not ignored: maybe after true takes the
    // option back to unspecified. The font switch has no third state and is written in each case,
    // as false when it was not given.
    runSectionCases("postscript", {
        { "a fresh section writes the font switch only", "", R"(<postscript noembed-font="false"/>)",
            launch(PSSettings::TRI_UNSPECIFIED) },
        { "true gives yes", R"(<postscript use-launch-for-relative-uri="true" noembed-font="true"/>)",
            R"(<postscript noembed-font="true" use-launch-for-relative-uri="true"/>)",
            launch(PSSettings::TRI_TRUE) },
        { "false gives no", R"(<postscript use-launch-for-relative-uri="false"/>)",
            R"(<postscript noembed-font="false" use-launch-for-relative-uri="false"/>)",
            launch(PSSettings::TRI_FALSE) },
        { "neither gives not said", R"(<postscript use-launch-for-relative-uri="true"/><postscript use-launch-for-relative-uri="maybe"/>)",
            R"(<postscript noembed-font="false"/>)", launch(PSSettings::TRI_UNSPECIFIED) },
    });
}

TEST(OptionFileOutputSectionsTest, MIF)
{
    // Takes all four options at once, so a case that names one key also pins the values of the
    // others.
    auto mif = [](MIFSettings::OUTPUTMODE mode, KwUnitType units, KwUnitType chars, MIFSettings::IMAGEPROCMODE ip) {
        return [=](RySettings& s) {
            const MIFSettings& m = *s.getMIFSettings();
            EXPECT_EQ(m.getOutputMode(), mode);
            EXPECT_EQ(m.getUnits(), units);
            EXPECT_EQ(m.getCharUnits(), chars);
            EXPECT_EQ(m.getIpMode(), ip);
        };
    };
    // A word that is not known ends differently by key. For output-mode, units and char-units it
    // sets the default, while image-processing, which is matched in exact case, keeps link when it
    // meets Link. The two unit keys also accept different words: mm is taken for units in
    // AChildTakesOwnCopies, but as char-units it gives pt here.
    runSectionCases("mif", {
        { "a fresh section", "", R"(<mif output-mode="text" units="in" char-units="pt" image-processing="embed"/>)",
            mif(MIFSettings::OUTPUT_TEXT, KW_UNIT_IN, KW_UNIT_PT, MIFSettings::IMAGE_EMBED) },
        { "words in any case", R"(<mif output-mode="Block" units="Pt" char-units="Q" image-processing="link"/>)",
            R"(<mif output-mode="block" units="pt" char-units="q" image-processing="link"/>)",
            mif(MIFSettings::OUTPUT_BLOCK, KW_UNIT_PT, KW_UNIT_Q, MIFSettings::IMAGE_LINK) },
        { "unknown words give text, inches and points",
            R"(<mif output-mode="line" units="cm" char-units="q"/><mif output-mode="paragraph" units="px" char-units="mm"/>)",
            R"(<mif output-mode="text" units="in" char-units="pt" image-processing="embed"/>)",
            mif(MIFSettings::OUTPUT_TEXT, KW_UNIT_IN, KW_UNIT_PT, MIFSettings::IMAGE_EMBED) },
        { "TEXT is text, didot and cicero units", R"(<mif output-mode="TEXT" units="DD"/><mif units="cc"/>)",
            R"(<mif output-mode="text" units="cc" char-units="pt" image-processing="embed"/>)",
            mif(MIFSettings::OUTPUT_TEXT, KW_UNIT_CC, KW_UNIT_PT, MIFSettings::IMAGE_EMBED) },
        { "image-processing Link in capitals leaves the mode",
            R"(<mif image-processing="link"/><mif image-processing="Link"/>)",
            R"(<mif output-mode="text" units="in" char-units="pt" image-processing="link"/>)",
            mif(MIFSettings::OUTPUT_TEXT, KW_UNIT_IN, KW_UNIT_PT, MIFSettings::IMAGE_LINK) },
    });
}

TEST(OptionFileOutputSectionsTest, INX)
{
    // LINE is matched in any case and written in lower case. The fresh case fixes the other side
    // of both keys: text and true are written out even when no file gave them.
    runSectionCases("inx", {
        { "a fresh section", "", R"(<inx output-mode="text" block-newline="true"/>)",
            [](RySettings& s) { EXPECT_TRUE(s.getINXSettings()->isBlockNewLine()); } },
        { "line and no new line", R"(<inx output-mode="LINE" block-newline="false"/>)",
            R"(<inx output-mode="line" block-newline="false"/>)",
            [](RySettings& s) { EXPECT_EQ(s.getINXSettings()->getOutputMode(), INXSettings::OUTPUT_LINE); } },
    });
}

TEST(OptionFileOutputSectionsTest, CGM)
{
    // Whether the element is written depends on a section having been read, not on the factor
    // differing from its default: an empty cgm element is enough to get the factor 1 written.
    // Numbers come out in short form, 1 and 2.5.
    runSectionCases("cgm", {
        { "never read: nothing written", "", "", nullptr },
        { "read without the factor: written with 1", "<cgm/>", R"(<cgm metric-scaling-factor="1"/>)",
            [](RySettings& s) { EXPECT_TRUE(s.getCgmSettings()->isReadFromFile()); } },
        { "the factor as a plain number", R"(<cgm metric-scaling-factor="2.5"/>)",
            R"(<cgm metric-scaling-factor="2.5"/>)",
            [](RySettings& s) { EXPECT_FLOAT_EQ(s.getCgmSettings()->getMetricScalingFactor(), 2.5f); } },
        { "a text that is no number keeps the factor",
            R"(<cgm metric-scaling-factor="2"/><cgm metric-scaling-factor="big"/>)",
            R"(<cgm metric-scaling-factor="2"/>)", nullptr },
    });
    // A factor set through the accessor alone is not written.
    auto s = makeKw<RySettings>(nullptr);
    // 3 differs from the default 1, so the missing element below is due to the absent read and not
    // to an unchanged value.
    s->getCgmSettings()->setMetricScalingFactor(3.0f);
    EXPECT_EQ(writtenSection(save(*s), "cgm"), "");
    // A reset forgets that a file was read.
    loadSections(*s, "<cgm/>");
    // The last argument asks for the reset, and the empty text brings no cgm section after it, so
    // nothing marks the section as read again.
    loadSections(*s, "", true);
    EXPECT_EQ(writtenSection(save(*s), "cgm"), "");
}

// A child reads the text, PostScript, MIF and INX sections into copies of
// its own; the CGM section only where it is held.
TEST(OptionFileOutputSectionsTest, AChildTakesOwnCopies)
{
    auto root = makeKw<RySettings>(nullptr);
    // Set on the root before the child exists, and not named in the child's text section, so the
    // child can have this word only from the root.
    root->getTEXTSettings()->setEncoding(u"Root");
    auto child = makeKw<RySettings>(root.get());
    loadSections(*child, R"(<text eol-marker="lf"/><postscript noembed-font="true"/><mif units="mm"/>)"
                         R"(<inx output-mode="line"/><cgm metric-scaling-factor="4"/>)");
    // Stops the test if both hand out one object, since the comparisons below would then look at
    // the same values twice.
    ASSERT_NE(child->getTEXTSettings(), root->getTEXTSettings());
    EXPECT_EQ(utf8(child->getTEXTSettings()->getEncoding(true)), "Root");
    EXPECT_EQ(eol(*child, true), "lf");
    // What the child reads must not reach the root; the pairs below check the same for PostScript,
    // MIF and INX.
    EXPECT_EQ(eol(*root, true), "");
    EXPECT_TRUE(child->getPSSettings()->getNoembedFont());
    EXPECT_FALSE(root->getPSSettings()->getNoembedFont());
    EXPECT_EQ(child->getMIFSettings()->getUnits(), KW_UNIT_MM);
    EXPECT_EQ(root->getMIFSettings()->getUnits(), KW_UNIT_IN);
    EXPECT_EQ(child->getINXSettings()->getOutputMode(), INXSettings::OUTPUT_LINE);
    EXPECT_EQ(root->getINXSettings()->getOutputMode(), INXSettings::OUTPUT_TEXT);
    // Here the child hands out the root's object. The factor 4 in the child's file is not applied
    // to it, so the root still has 1.
    EXPECT_EQ(child->getCgmSettings(), root->getCgmSettings());
    EXPECT_FLOAT_EQ(root->getCgmSettings()->getMetricScalingFactor(), 1.0f);
}

// The MathML section is read from its defaults (an option the section
// leaves out takes its default, not an earlier value) and written back
// with what it changed and the user dictionaries it names.
TEST(OptionFileOutputSectionsTest, TheMathMLSectionIsReadAndWritten)
{
    auto s = makeKw<RySettings>(nullptr);
    // Moves two MathML options and the text marker away from their defaults. The next load names
    // another MathML option and has no text section, so what is left afterwards shows which values
    // start over.
    loadSections(*s, R"(<mathml monospace="Mono"><mstyle scriptlevel="1"/></mathml><text eol-marker="cr"/>)");
    loadSections(*s, R"(<mathml><mfrac bar-width="0.05"/></mathml>)");
    EXPECT_TRUE(drain(*s).empty());
    // Starting over is limited to the section being read: the text marker of the first load is
    // still there.
    EXPECT_EQ(eol(*s, true), "cr");
    const MathMLSettings* m = s->getMathMLSettings();
    EXPECT_EQ(m->getSettingValue(u"mfrac", KwName(u"bar-width")).getRealValue(), 0.05f);
    EXPECT_EQ(m->getSettingValue(u"mstyle", KwName(u"scriptlevel")).getRealValue(), 0.0f);
    // Attributes of the mathml element itself are looked up under an empty element name.
    EXPECT_EQ(utf8(m->getSettingValue(u"", KwName(u"monospace")).toString()), "monospace");
    // An option asked for under the wrong element name gives a null value, not the value it has
    // under mstyle.
    EXPECT_TRUE(m->getSettingValue(u"general", KwName(u"scriptlevel")).isNull());
    const std::string written = writtenSection(save(*s), "mathml");
    // One changed value does not stand alone: the other bar options of mfrac are written beside it
    // with 0.1.
    EXPECT_NE(written.find("<mfrac bar-lspace=\"0.1\" bar-padding=\"0.1\" bar-rspace=\"0.1\" bar-width=\"0.05\""),
        std::string::npos)
        << written;
    // Position 0 means that the element begins with this attribute; a missing one would give npos
    // and fail as well.
    EXPECT_EQ(written.find("<mathml double_struck=\"msbm\""), 0u) << written;
}

// An option setting file on disk names a user dictionary beside it: the
// dictionary is found relative to the file, and saving writes the section
// back with the changed value and the reference. A dictionary that is not
// XML is queued as one error 18441 with the parser's reason.
TEST(OptionFileOutputSectionsTest, TheMathMLSectionLoadsUserDictionariesBesideTheFile)
{
    ScratchDir dir;
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before loadSettings opens the file.
    std::ofstream(dir / "ops.xml")
        << "<operator-dictionary><entry operator='+' form='infix' lspace='0.1em'/></operator-dictionary>";
    std::ofstream(dir / "notxml.xml") << "this is not XML\n";
    // The dictionary is named without a directory, so finding it depends on where good.xml lies
    // and not on the working directory of the test.
    std::ofstream(dir / "good.xml") << file(
        R"(<mathml><mfrac bar-width="0.05"/><operator-dictionary src="ops.xml"/></mathml>)");
    // With the broken dictionary ahead of mfrac, the value 0.07 at the end of the test can be read
    // only if the reader goes on after the failure.
    std::ofstream(dir / "bad.xml") << file(
        R"(<mathml><operator-dictionary src="notxml.xml"/><mfrac bar-width="0.07"/></mathml>)");

    auto s = makeKw<RySettings>(nullptr);
    s->loadSettings(UnicodeString::fromUTF8(dir / "good.xml"), false);
    // good.xml queues nothing, so the one error expected further down belongs to bad.xml.
    EXPECT_TRUE(drain(*s).empty());
    const RynGraphic::MathMLSettingMap* map = s->getMathMLSettings()->getMathMLSetting();
    EXPECT_EQ(utf8(map->getOperatorDictionary()
                       ->getOperatorAttribute(KwName(u"+"), KwName(u"infix"), KwName(u"lspace"))
                       .toString()),
        "0.1em");
    const std::string written = writtenSection(save(*s), "mathml");
    EXPECT_NE(written.find("bar-width=\"0.05\""), std::string::npos) << written;
    // The reference is written as the file gave it, not as the path it was resolved to, on a line
    // of its own before the closing tag.
    EXPECT_NE(written.find("\n<operator-dictionary src=\"ops.xml\"/>\n</mathml>"), std::string::npos)
        << written;

    s->loadSettings(UnicodeString::fromUTF8(dir / "bad.xml"), false);
    const std::vector<KwError> errors = drain(*s);
    // Must stop on any other count, because errors[0] is read below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].getErrorCode(), 18441);
    // A search with rfind from position 0 can match only at the beginning, so this fixes the
    // prefix and leaves the parser's own wording open.
    EXPECT_EQ(utf8(errors[0].getRawMessage()).rfind("MathML Operator Dictionary parse error.\nReason : ", 0), 0u);
    // The place that is told lies in the dictionary, not in the bad.xml that names it.
    EXPECT_NE(utf8(errors[0].getUri()).find("notxml.xml"), std::string::npos);
    EXPECT_EQ(errors[0].getLineNumber(), 1);
    // The children after the failed one are still read.
    EXPECT_EQ(s->getMathMLSettings()->getSettingValue(u"mfrac", KwName(u"bar-width")).getRealValue(), 0.07f);
}
