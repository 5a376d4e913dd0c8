// The text, PostScript, MIF, INX and CGM sections: their options and their
// elements of option setting files.

#include <RynEngine/Settings/OutputSettings.h>

#include "Settings/SectionFile.h"

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

namespace RynEngine {

using RynCommon::RyOptionFileReport;
namespace OptionFile = RynCommon::OptionFile;

namespace {

// The markers by index: 0 is cr, 1 is crlf, 2 is lf. The index is not checked, so callers must
// stay within 0 to 2. The names are built once, on the first call.
const KwName& eolName(int i)
{
    static const KwName kNames[] = { KwName(u"cr"), KwName(u"crlf"), KwName(u"lf") };
    return kNames[i];
}

// Compares whole names in lower case, so a caller lowers its text first. The empty name matches
// none of the three.
bool isEolMarker(const KwName& name)
{
    return name == eolName(0) || name == eolName(1) || name == eolName(2);
}

// Tells a real boolean from any other text. isTrue() alone gives false both for a proper "false"
// and for a stray word.
bool isBool(const KwValue& v)
{
    return v.isTrue() || v.isFalse();
}

// The index of a word is the value of the mode: readOutputMode() returns it, the loaders cast it
// to OUTPUTMODE, and writeOutputMode() looks the word up by it. A reordering here would change
// what existing files mean.
constexpr const char16_t* kOutputModeWords[] = { u"text", u"line", u"block" };

// The output mode of MIF and INX: "line" or "block" in any letter case,
// every other text is text.
int32_t readOutputMode(const UnicodeString& text)
{
    // toLower() changes the string in place, so it works on a copy: "BLOCK" becomes "block" and
    // gives 2.
    const KwName name(UnicodeString(text).toLower());
    for (int32_t m = 1; m <= 2; ++m)
        if (name == KwName(kOutputModeWords[m]))
            return m;
    // Also reached by a misspelt word, which the callers therefore take as text without refusing
    // it.
    return 0;
}

void writeOutputMode(SectionFile::Writer& w, int32_t mode)
{
    // The check guards the table lookup; a mode outside it leaves the attribute out.
    if (mode >= 0 && mode <= 2)
        w.word(u"output-mode", kOutputModeWords[mode]);
}

// A unit among the accepted ones by its text in any letter case, else the
// fallback.
KwUnitType readUnit(const UnicodeString& text, std::initializer_list<KwUnitType> accepted, KwUnitType fallback)
{
    // A copy again, since the lowering is done in place: "MM" is compared as "mm".
    UnicodeString lower(text);
    lower.toLower();
    for (KwUnitType unit : accepted)
        if (lower == KwValue::getUnitString(unit))
            return unit;
    return fallback;
}

using SectionFile::endSection;
using SectionFile::readAttributes;
using SectionFile::startSection;

} // namespace

// --- Text --------------------------------------------------------------------

TEXTSettings::TEXTSettings() = default;
TEXTSettings::TEXTSettings(const TEXTSettings& other) = default;
TEXTSettings::~TEXTSettings() = default;

void TEXTSettings::init()
{
    // Empty stands for "not set" in both fields. The getters supply the effective values, and
    // save() leaves the attributes out.
    encoding_.remove();
    eolMarker_ = KwName();
}

// With stored set, the field as it is, possibly empty; otherwise the encoding in effect, which is
// UTF-8 when none was set.
UnicodeString TEXTSettings::getEncoding(bool stored) const
{
    return stored || !encoding_.isEmpty() ? encoding_ : UnicodeString(u"UTF-8");
}

// Taken by value because the lowering changes it. An empty marker clears the setting; an unknown
// word leaves the earlier marker in place.
void TEXTSettings::setEolMarker(UnicodeString marker)
{
    const KwName name(marker.toLower());
    if (name.isEmpty() || isEolMarker(name))
        eolMarker_ = name;
}

KwName TEXTSettings::getEolMarker(bool stored) const
{
    // An unset marker reads as crlf unless the stored value is asked for.
    return stored || isEolMarker(eolMarker_) ? eolMarker_ : eolName(1);
}

void TEXTSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    // The callback returns false for a key this section does not know, and clears accepted when
    // the key is known but its value is refused. The other sections follow the same contract.
    readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool& accepted) {
        if (key == u"encoding") {
            encoding_ = text;
        } else if (key == u"eol-marker") {
            setEolMarker(text);
            // The setter gives no result, so the outcome is compared with the request: "CRLF" is
            // stored as "crlf" and matches, while "foo" leaves the old marker and does not.
            accepted = text.isEmpty() || eolMarker_ == KwName(UnicodeString(text).toLower());
        } else {
            return false;
        }
        return true;
    });
}

void TEXTSettings::save(KwXmlSerializer* serializer) const
{
    startSection(serializer, OptionFile::Section::Text);
    SectionFile::Writer w(serializer);
    // Unset options are not written, so they are still unset after the file is read again, and do
    // not turn into fixed defaults.
    if (!encoding_.isEmpty())
        w.text(u"encoding", encoding_);
    if (!eolMarker_.isEmpty())
        w.text(u"eol-marker", eolMarker_.toString());
    endSection(serializer);
}

// --- PostScript ----------------------------------------------------------------

PSSettings::PSSettings() = default;
PSSettings::PSSettings(const PSSettings& other) = default;
PSSettings::~PSSettings() = default;

void PSSettings::init()
{
    // Three states: unspecified keeps "the file said nothing" apart from an explicit false.
    useLaunch_ = TRI_UNSPECIFIED;
    noembedFont_ = false;
}

void PSSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool& accepted) {
        const KwValue v = KwParser::parse(text, 0);
        if (key == u"noembed-font") {
            // A text that is no boolean still stores false and is then refused.
            noembedFont_ = v.isTrue();
            accepted = isBool(v);
        } else if (key == u"use-launch-for-relative-uri") {
            // Neither true nor false: not said.
            useLaunch_ = v.isTrue() ? TRI_TRUE : v.isFalse() ? TRI_FALSE : TRI_UNSPECIFIED;
        } else {
            return false;
        }
        return true;
    });
}

void PSSettings::save(KwXmlSerializer* serializer) const
{
    startSection(serializer, OptionFile::Section::PostScript);
    SectionFile::Writer w(serializer);
    w.flag(u"noembed-font", noembedFont_);
    // The unspecified state has no word of its own, so it is kept by writing nothing.
    if (useLaunch_ == TRI_FALSE || useLaunch_ == TRI_TRUE)
        w.flag(u"use-launch-for-relative-uri", useLaunch_ == TRI_TRUE);
    endSection(serializer);
}

// --- MIF -------------------------------------------------------------------------

MIFSettings::MIFSettings() = default;
MIFSettings::MIFSettings(const MIFSettings& other) = default;
MIFSettings::~MIFSettings() = default;

void MIFSettings::init()
{
    outputMode_ = OUTPUT_TEXT;
    units_ = KW_UNIT_IN;
    charUnits_ = KW_UNIT_PT;
    ipMode_ = IMAGE_EMBED;
}

void MIFSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool& accepted) {
        if (key == u"output-mode") {
            outputMode_ = static_cast<OUTPUTMODE>(readOutputMode(text));
        } else if (key == u"units") {
            // A unit outside the list sets inches, even over an earlier choice, and is not
            // refused.
            units_ = readUnit(text, { KW_UNIT_CM, KW_UNIT_MM, KW_UNIT_IN, KW_UNIT_PT, KW_UNIT_PC, KW_UNIT_DD, KW_UNIT_CC },
                KW_UNIT_IN);
        } else if (key == u"char-units") {
            // Only points and Q are taken here; a unit that is valid for "units", such as mm, ends
            // up as points.
            charUnits_ = readUnit(text, { KW_UNIT_PT, KW_UNIT_Q }, KW_UNIT_PT);
        } else if (key == u"image-processing") {
            // Exact letters; any other word leaves the mode.
            if (text == u"embed")
                ipMode_ = IMAGE_EMBED;
            else if (text == u"link")
                ipMode_ = IMAGE_LINK;
            else
                accepted = false;
        } else {
            return false;
        }
        return true;
    });
}

void MIFSettings::save(KwXmlSerializer* serializer) const
{
    startSection(serializer, OptionFile::Section::MIF);
    SectionFile::Writer w(serializer);
    writeOutputMode(w, outputMode_);
    w.text(u"units", KwValue::getUnitString(units_));
    w.text(u"char-units", KwValue::getUnitString(charUnits_));
    // A mode other than these two writes no attribute, and load() then keeps the mode it has.
    if (ipMode_ == IMAGE_EMBED || ipMode_ == IMAGE_LINK)
        w.word(u"image-processing", ipMode_ == IMAGE_LINK ? u"link" : u"embed");
    endSection(serializer);
}

// --- INX -------------------------------------------------------------------------

INXSettings::INXSettings() = default;
INXSettings::INXSettings(const INXSettings& other) = default;
INXSettings::~INXSettings() = default;

void INXSettings::init()
{
    outputMode_ = OUTPUT_TEXT;
    blockNewLine_ = true;
}

void INXSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool& accepted) {
        if (key == u"output-mode") {
            outputMode_ = static_cast<OUTPUTMODE>(readOutputMode(text));
        } else if (key == u"block-newline") {
            const KwValue v = KwParser::parse(text, 0);
            // Stored before the check: a stray word turns the option off, although init() has it
            // on, and is refused.
            blockNewLine_ = v.isTrue();
            accepted = isBool(v);
        } else {
            return false;
        }
        return true;
    });
}

void INXSettings::save(KwXmlSerializer* serializer) const
{
    startSection(serializer, OptionFile::Section::INX);
    SectionFile::Writer w(serializer);
    writeOutputMode(w, outputMode_);
    w.flag(u"block-newline", blockNewLine_);
    endSection(serializer);
}

// --- CGM -------------------------------------------------------------------------

CgmSettings::CgmSettings() = default;
CgmSettings::~CgmSettings() = default;

void CgmSettings::init()
{
    // Cleared so that save() stays silent until a section has been loaded.
    readFromFile_ = false;
    factor_ = 1.0f;
}

void CgmSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool& accepted) {
        if (key != u"metric-scaling-factor")
            return false;
        // A text that is no number keeps the factor: a factor of 0 would
        // make every such picture vanish.
        const KwValue v = KwParser::parse(text, 0);
        // The factor is replaced only by a number, so a refused text keeps the earlier one, 1
        // after init().
        accepted = v.isNumeric();
        if (accepted)
            factor_ = v.getRealValue(KW_UNIT_NONE);
        return true;
    });
    // Read, with or without the factor: the next save writes the section.
    readFromFile_ = true;
}

void CgmSettings::save(KwXmlSerializer* serializer) const
{
    // Settings that never met a CGM section add none to the file. After an empty section the
    // factor in force is written out, for instance the 1 set by init().
    if (!readFromFile_)
        return;
    startSection(serializer, OptionFile::Section::CGM);
    SectionFile::Writer(serializer).text(u"metric-scaling-factor", KwValue(factor_, KW_UNIT_NUMBER).toString());
    endSection(serializer);
}

} // namespace RynEngine
