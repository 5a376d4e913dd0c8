// The command line's options: read left to right, each applied at once.
#include <OylCmd/OylCmd.h>

#include "Utf8.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwValue.h>

#include <unicode/uchar.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <unistd.h>

namespace RynCommand {

using KwCommonNS::KwParser;
using KwCommonNS::KwValue;
using RynInterface::RynIfObject;

namespace {

// Turns the argument list into settings, most of them on the interface object and a few on the
// context itself. parseArguments looks each option name up in tables of paths, texts and numbers,
// then in a chain of special cases, and last in the table of on/off switches. Each option takes
// effect as it is read, so a later one can replace an earlier one, and settings made before a bad
// argument stay made when the error is thrown. Checks that need the whole line wait: the page
// range, help and version until the loop ends, the encryption check until refuseUnbuilt is called.
constexpr int32_t kParameterError = 36865;

// The whole text read as a signed (strtol) or unsigned (strtoul) decimal
// number; leading blanks and a sign are allowed, nothing may follow.
bool readSigned(const UnicodeString& text, int32_t& value)
{
    // strtol stops at the first character that is not part of the number, so the text passes only
    // if that is the closing null: "-5" gives -5, "12x" stops at the x and fails. On failure value
    // keeps what the caller put there.
    const std::string s = utf8(text);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != 0)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The unsigned twin of readSigned, with the same test for trailing characters. The range is left
// to the caller, as the valid limits differ from option to option.
bool readUnsigned(const UnicodeString& text, uint32_t& value)
{
    const std::string s = utf8(text);
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, 10);
    if (*end != 0)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// Switches with a negative form "no" + name: the setter and the value the
// positive form gives.
struct Switch {
    const char16_t* name;
    // A pointer to the setter, called on ifObject by parseArguments, so that a new switch needs
    // only a new row.
    void (RynIfObject::*set)(bool);
    // What the plain name passes to the setter; the "no" form passes the opposite. A row with
    // false is one whose plain name turns the setting off: -pef passes false to
    // setPdfErrorOnEmbedFault and -nopef passes true.
    bool positive;
};

// Searched after the other tables and the special cases, so a name used there would never be
// reached here. The first matching row wins. Two names may share a setter, as taggedpdf and tpdf
// do, and then the later one on the command line decides.
const Switch kSwitches[] = {
    { u"multivol", &RynIfObject::setMultiVolume, true },
    { u"2pass", &RynIfObject::setTwoPassFormatting, true },
    { u"collate", &RynIfObject::setPrnCollate, true },
    { u"taggedpdf", &RynIfObject::setTaggedPdf, true },
    { u"tpdf", &RynIfObject::setTaggedPdf, true },
    { u"lpdf", &RynIfObject::setPdfLinearize, true },
    { u"pds", &RynIfObject::setPdfSignature, true },
    { u"dsig", &RynIfObject::setPdfSignature, true },
    { u"npt", &RynIfObject::setPdfNoPrinting, true },
    { u"ncg", &RynIfObject::setPdfNoChanging, true },
    { u"ncc", &RynIfObject::setPdfNoContentCopying, true },
    { u"nca", &RynIfObject::setPdfNoAddingOrChangingComments, true },
    { u"nff", &RynIfObject::setPdfNoFillForm, true },
    { u"nab", &RynIfObject::setPdfNoAccessibility, true },
    { u"nad", &RynIfObject::setPdfNoAssembleDoc, true },
    { u"pea", &RynIfObject::setPdfEmbedAllFonts, true },
    { u"pef", &RynIfObject::setPdfErrorOnEmbedFault, false },
    { u"peg", &RynIfObject::setPdfErrorOnMissingGlyph, false },
    { u"pex", &RynIfObject::setPdfErrorOnPDFXFault, false },
    { u"pcs", &RynIfObject::setPdfCompressContentStream, false },
    { u"pos", &RynIfObject::setPdfCompressObjectStream, true },
    { u"plr", &RynIfObject::setPdfUseLaunchForRelativeURI, false },
    { u"pcics", &RynIfObject::setPdfConvertImageColorSpace, true },
    { u"p3da", &RynIfObject::setPdfImport3DAnnotation, true },
    { u"prevp", &RynIfObject::setPdfReversePage, true },
    { u"svggzip", &RynIfObject::setSvgGzipCompression, true },
    { u"svgsingle", &RynIfObject::setSvgSingleFile, true },
    { u"svgea", &RynIfObject::setSvgEmbedAllFonts, true },
    { u"svgef", &RynIfObject::setSvgErrorOnEmbedFault, false },
    { u"svgiren", &RynIfObject::setSvgImageRename, true },
    { u"svgspn", &RynIfObject::setSvgSinglePageNumber, true },
};

// Text options passed on unchanged.
struct TextOption {
    const char16_t* name;
    // Receives the argument as converted from UTF-8, with no trimming, range check or change of
    // case on this side.
    void (RynIfObject::*set)(const UnicodeString&);
};

const TextOption kTexts[] = {
    { u"htmlcs", &RynIfObject::setHtmlDefaultCharset },
    { u"pdss", &RynIfObject::setPdfSignatureName },
    { u"pdsc", &RynIfObject::setPdfCertificateName },
    { u"pee", &RynIfObject::setPdfEmbedFonts },
    { u"peenc", &RynIfObject::setPdfEmbedFontEncoding },
    { u"svgfmt", &RynIfObject::setSvgFormat },
    { u"svgee", &RynIfObject::setSvgEmbedFonts },
    { u"svgiprfx", &RynIfObject::setSvgImagePrefix },
    { u"svghmax", &RynIfObject::setSvgSingleFileMaxHeight },
    { u"svgenc", &RynIfObject::setSvgEncoding },
    { u"tenc", &RynIfObject::setTextEncoding },
    { u"teol", &RynIfObject::setTextEolMarker },
    { u"wmarkfont", &RynIfObject::setWatermarkFontFamily },
    { u"wmarkweight", &RynIfObject::setWatermarkFontWeight },
    { u"wmarkstyle", &RynIfObject::setWatermarkFontStyle },
    { u"wmarkopacity", &RynIfObject::setWatermarkOpacity },
};

// Path-like options and their numbers for setParam.
struct PathOption {
    const char16_t* name;
    // Must be a number that has a case in setParam. parseArguments does not look at setParam's
    // result, so a row with another number would take its value and set nothing.
    int number;
};

// Several names may lead to one number: -d and -input both set the document, -s and -style both
// set the stylesheet.
const PathOption kPaths[] = {
    { u"d", 1 }, { u"input", 1 }, { u"o", 3 }, { u"output", 3 }, { u"outfo", 7 }, { u"s", 2 },
    { u"style", 2 }, { u"ptitle", 12 }, { u"css", 13 }, { u"base", 4 }, { u"i", 6 }, { u"hypdic", 8 },
    { u"p", 5 }, { u"ps", 11 }, { u"svgicp", 10 },
};

// Unsigned numbers that fail with "Missing parameter value", mapped onto a
// setter by a rule of their own.
struct NumberOption {
    const char16_t* name;
    // Gets a number that has already been read in full. It has no way to report an error, so the
    // rules here replace an unexpected number with a fallback or pass it on.
    std::function<void(RynIfObject&, uint32_t)> apply;
};

// Folds a number outside 1 to 3 into 0 before it is cast to an enum: 2 stays 2, while 0 and 4 both
// give 0. The option then falls back to the enum's value 0 instead of raising an error.
uint32_t oneToThreeElseZero(uint32_t n)
{
    return n >= 1 && n <= 3 ? n : 0;
}

const NumberOption kNumbers[] = {
    { u"peb", [](RynIfObject& o, uint32_t n) { o.setPdfEmbedAllFontsEx(static_cast<RynEMBEDALLFONT>(n)); } },
    // Restricted printing (below 2) is a permission, noted in parseArguments.
    { u"ppa", [](RynIfObject& o, uint32_t n) { o.setPdfPrintingAllowed(static_cast<RynPDFPRINTALLOW>(n)); } },
    { u"pic",
        [](RynIfObject& o, uint32_t n) {
            o.setPdfImageCompression(static_cast<RynPDFIMAGECOMPRESSION>(oneToThreeElseZero(n)));
        } },
    { u"picc",
        [](RynIfObject& o, uint32_t n) {
            o.setPdfImageCompression(static_cast<RynPDFIMAGECOMPRESSION>(oneToThreeElseZero(n)));
        } },
    { u"picg",
        [](RynIfObject& o, uint32_t n) {
            o.setPdfGrayscaleImageCompression(static_cast<RynPDFIMAGECOMPRESSION>(oneToThreeElseZero(n)));
        } },
    { u"picm",
        [](RynIfObject& o, uint32_t n) {
            // This enum is numbered differently from the option: 1 to 4 become 0 to 3, and any
            // other number, 0 included, becomes 4. So -picm 1 passes 0 and -picm 9 passes 4.
            o.setPdfMonochromeImageCompression(
                static_cast<RynMONOCHROMECOMPRESSION>(n >= 1 && n <= 4 ? n - 1 : 4));
        } },
    { u"pidc",
        [](RynIfObject& o, uint32_t n) {
            o.setPdfImageDownSampling(static_cast<RynIMAGEDOWNSAMPLING>(oneToThreeElseZero(n)));
        } },
    { u"pidg",
        [](RynIfObject& o, uint32_t n) {
            o.setPdfGrayscaleImageDownSampling(static_cast<RynIMAGEDOWNSAMPLING>(oneToThreeElseZero(n)));
        } },
    { u"pidm",
        [](RynIfObject& o, uint32_t n) {
            o.setPdfMonochromeImageDownSampling(static_cast<RynIMAGEDOWNSAMPLING>(oneToThreeElseZero(n)));
        } },
    { u"pidct", [](RynIfObject& o, uint32_t n) { o.setPdfImageDownSamplingTarget(static_cast<int>(n)); } },
    { u"pidgt",
        [](RynIfObject& o, uint32_t n) { o.setPdfGrayscaleImageDownSamplingTarget(static_cast<int>(n)); } },
    { u"pidmt",
        [](RynIfObject& o, uint32_t n) { o.setPdfMonochromeImageDownSamplingTarget(static_cast<int>(n)); } },
    { u"pidca", [](RynIfObject& o, uint32_t n) { o.setPdfImageDownSamplingDPI(static_cast<int>(n)); } },
    { u"pidga",
        [](RynIfObject& o, uint32_t n) { o.setPdfGrayscaleImageDownSamplingDPI(static_cast<int>(n)); } },
    { u"pidma",
        [](RynIfObject& o, uint32_t n) { o.setPdfMonochromeImageDownSamplingDPI(static_cast<int>(n)); } },
    { u"pjq",
        [](RynIfObject& o, uint32_t n) {
            // One option sets the quality of both colour and grayscale images; no number option in
            // this table sets just one of them.
            o.setPdfJPEGQuality(static_cast<int>(n));
            o.setPdfGrayscaleJPEGQuality(static_cast<int>(n));
        } },
    { u"prc", [](RynIfObject& o, uint32_t n) { o.setPdfRGBConversion(static_cast<RynPDFRGBCONVERSION>(n)); } },
    { u"prr", [](RynIfObject& o, uint32_t n) { o.setPdfRasterizeResolution(static_cast<int>(n)); } },
    { u"svgic", [](RynIfObject& o, uint32_t n) { o.setSvgImageConversion(static_cast<RynIMAGECONVERSION>(n)); } },
    { u"svgjq", [](RynIfObject& o, uint32_t n) { o.setSvgJPEGQuality(static_cast<int>(n)); } },
    { u"svgrr", [](RynIfObject& o, uint32_t n) { o.setSvgRasterizeResolution(static_cast<int>(n)); } },
    { u"svgimax", [](RynIfObject& o, uint32_t n) { o.setSvgImageDownsamplingMaxPixel(static_cast<int>(n)); } },
    { u"inxomode",
        [](RynIfObject& o, uint32_t n) {
            // Only 1 and 2 are passed on; any other number selects mode 0.
            o.setInxOutputMode(static_cast<RynINXOUTPUTMODE>(n == 1 || n == 2 ? n : 0));
        } },
    { u"mifomode",
        [](RynIfObject& o, uint32_t n) {
            o.setMifOutputMode(static_cast<RynMIFOUTPUTMODE>(n == 1 || n == 2 ? n : 0));
        } },
    { u"mifip", [](RynIfObject& o, uint32_t n) { o.setMifIpMode(static_cast<RynMIFIMAGEPROCMODE>(n == 1 ? 1 : 0)); } },
};

// Switches whose positive form asks for an output feature that is not
// built yet, with the setting they change (two names of one setting share
// it) and the feature; none at present.
struct UnbuiltSwitch {
    // Must be the name as it stands in kSwitches, without "no": the lookup uses the name of the
    // matched row, not the text typed.
    const char16_t* name;
    // The key under which the request is kept. Names that share it also share one entry, so the
    // "no" form of one withdraws a request made through the other.
    const char16_t* setting;
    const char16_t* feature;
};

// A std::array because C++ has no built-in arrays of length zero. While it is empty, unbuiltSwitch
// finds nothing and the switches record no requests; a new row is enough to make them do so.
constexpr std::array<UnbuiltSwitch, 0> kUnbuiltSwitches {};

// Compares the texts, not the pointers, since the names come from separate tables. Null means that
// the switch can be applied without recording a request.
const UnbuiltSwitch* unbuiltSwitch(const char16_t* name)
{
    for (const UnbuiltSwitch& u : kUnbuiltSwitches)
        if (std::u16string_view(u.name) == name)
            return &u;
    return nullptr;
}

// The PDF version of a -pdfver value, or -1.
int32_t pdfVersionOf(UnicodeString value)
{
    // The parameter is a copy, so it can be cut down in place. Upper case makes the comparison
    // blind to case, and the prefix is optional: "pdf1.7" becomes "1.7" and gives 4.
    value.toUpper();
    if (value.startsWith(u"PDF"))
        value.remove(0, 3);
    // The numbers are cast to RynPDFVERSION by the caller, so they must stay equal to that enum's
    // values.
    static const struct {
        const char16_t* text;
        int32_t version;
    } plain[] = { { u"1.3", 0 }, { u"1.4", 1 }, { u"1.5", 2 }, { u"1.6", 3 }, { u"1.7", 4 } },
      x[] = { { u"1A:2001", 101 }, { u"3:2002", 103 }, { u"1A:2003", 104 }, { u"2:2003", 105 }, { u"3:2003", 106 } },
      a[] = { { u"1A:2005", 200 }, { u"1B:2005", 400 } };
    for (const auto& row : plain)
        if (value == row.text)
            return row.version;
    // The prefix chooses the table, and the rest must match a row exactly: "PDF/X-1a:2001" is cut
    // to "/X-1A:2001", then to "1A:2001", and gives 101. A level without its year matches nothing
    // and gives -1.
    if (value.startsWith(u"/X-")) {
        value.remove(0, 3);
        for (const auto& row : x)
            if (value == row.text)
                return row.version;
    } else if (value.startsWith(u"/A-")) {
        value.remove(0, 3);
        for (const auto& row : a)
            if (value == row.text)
                return row.version;
    }
    return -1;
}

// -wmarktext: "\n" gives a line feed, a backslash takes the next character
// as it is, a backslash at the end is dropped.
UnicodeString unescapeWatermark(const UnicodeString& text)
{
    UnicodeString out;
    // Walks by code point, so a character stored as a surrogate pair is copied whole. The loop
    // header has no step because the body moves i on by one or two units per character.
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        // A backslash with nothing after it ends the loop here, before it is added to the output
        // and before the text is read past its end.
        if (i >= text.length())
            break;
        const UChar32 next = text.char32At(i);
        i += U16_LENGTH(next);
        // Only the letter n has a special meaning. A doubled backslash gives one backslash, and a
        // backslash before t gives a plain t, not a tab.
        out.append(next == u'n' ? UChar32(u'\n') : next);
    }
    return out;
}

} // namespace

UnicodeString OylCmdContext::makeFullPath(const UnicodeString& text)
{
    if (text.isEmpty())
        return text;
    // getcwd returns null when the folder's path does not fit in this buffer or cannot be found;
    // the base is then "." and not an absolute path.
    char folder[4096];
    UnicodeString base = getcwd(folder, sizeof folder) ? UnicodeString::fromUTF8(folder) : UnicodeString(u".");
    return RynIfObject::getFullPath(base, text);
}

// Sets one path-like option by its number in kPaths. Returns false, with nothing changed, for an
// empty text or an unknown number; an empty value on the command line therefore leaves the earlier
// setting in place.
bool OylCmdContext::setParam(int number, const UnicodeString& text)
{
    if (text.isEmpty())
        return false;
    switch (number) {
    case 1:
        // The special name must be kept out of makeFullPath, which would turn it into a file path
        // below the current folder. The output has the same exception for @STDOUT.
        ifObject.setDocumentURI(text == u"@STDIN" ? text : makeFullPath(text));
        break;
    case 2:
        ifObject.setStylesheetURI(makeFullPath(text));
        break;
    case 3:
        ifObject.setOutputFilePath(text == u"@STDOUT" ? text : makeFullPath(text));
        break;
    case 4:
        // Passed on as given, without makeFullPath; the same goes for the other cases that do not
        // call it. Only the document, the two kinds of stylesheet and the output file are resolved
        // against the current folder here.
        ifObject.setBaseURI(text);
        break;
    case 5:
        ifObject.setPrinterName(text, true);
        break;
    case 6:
        ifObject.addOptionFileURI(text);
        break;
    case 7:
        ifObject.setOutputFOPath(text);
        break;
    case 8:
        ifObject.setHyphenDicPath(text);
        break;
    case 10:
        ifObject.setSvgImageCopyPath(text);
        break;
    case 11:
        ifObject.setPrinterSettingURI(text);
        break;
    case 12:
        ifObject.setStylesheetTitle(text);
        break;
    case 13:
        ifObject.addUserStylesheetURI(makeFullPath(text));
        break;
    default:
        return false;
    }
    return true;
}

// An empty option withdraws the request for the setting, and erasing a setting that was never
// noted does nothing. Otherwise the newest request replaces the older one, so the map holds at
// most one per setting.
void OylCmdContext::noteUnbuilt(const std::u16string& setting, const UnicodeString& option, const char16_t* feature)
{
    if (option.isEmpty())
        unbuiltRequests.erase(setting);
    else
        unbuiltRequests[setting] = UnbuiltRequest { option, feature };
}

void OylCmdContext::refuseUnbuilt() const
{
    if (!unbuiltRequests.empty()) {
        // The map is sorted by setting, so with several requests the one reported is the first by
        // setting name, not the first on the command line.
        const UnbuiltRequest& first = unbuiltRequests.begin()->second;
        raiseError(kParameterError, first.option,
            UnicodeString(u"Not available yet: ") + first.feature + u"; nothing is written");
    }
    if (encryptOption.isEmpty())
        return;
    // Read from the formatter's settings, not from the arguments, so the order of the options does
    // not matter: -userpwd may stand before or after -encrypt.
    const RynEngine::PDFSettings* pdf = ifObject.getFormatter()->getSettings()->getPDFSettings();
    // One password or one restriction is enough. Printing counts as restricted at any value other
    // than high resolution. A new kind of restriction has to be added here too, or -encrypt used
    // with it alone would be refused.
    const bool protects = !pdf->getUserPassword(false).isEmpty() || !pdf->getMasterPassword(false).isEmpty()
        || pdf->getPrintingAllowed(false) != RynEngine::PDFSettings::PRINT_HIGH_RESOLUTION || pdf->isNoChanging(false)
        || pdf->isNoContentCopying(false) || pdf->isNoAddingOrChangingComments(false) || pdf->isNoFillForm(false)
        || pdf->isNoAccessibility(false) || pdf->isNoAssembleDoc(false);
    if (!protects)
        raiseError(kParameterError, encryptOption,
            u"Nothing would be encrypted: give a password (-userpwd, -ownerpwd) or a restriction "
            u"(-npt, -ncg, -ncc, -nca, -nff, -nab, -nad, -ppa); nothing is written");
}

// Splits at the first equals sign, so an alias may contain more of them: "A = B=C" gives the name
// "A" and the alias "B=C". Both sides are trimmed and neither may be empty; false means nothing
// was set.
bool OylCmdContext::addFontAlias(const UnicodeString& text)
{
    const int32_t eq = text.indexOf(u'=');
    if (eq < 0)
        return false;
    UnicodeString name(text, 0, eq);
    UnicodeString alias(text, eq + 1);
    name.trim();
    alias.trim();
    if (name.isEmpty() || alias.isEmpty())
        return false;
    ifObject.setFontAlias(name, alias);
    return true;
}

// Unlike addFontAlias, only the name is trimmed and checked. The value keeps its blanks and may be
// empty, so "x=" sets x to an empty text, and "a=b=c" sets a to "b=c".
bool OylCmdContext::addXsltParam(const UnicodeString& text)
{
    const int32_t eq = text.indexOf(u'=');
    if (eq < 0)
        return false;
    UnicodeString name(text, 0, eq);
    name.trim();
    if (name.isEmpty())
        return false;
    ifObject.setXSLTParam(name, UnicodeString(text, eq + 1));
    return true;
}

bool OylCmdContext::parseArguments(int argc, const char* const* argv)
{
    if (argc <= 1) {
        printUsage();
        return false;
    }
    // Only noted during the loop and acted on after it, so a wrong argument further on still
    // raises its error even when -h or -v was given.
    bool help = false;
    bool version = false;

    for (int i = 1; i < argc; ++i) {
        const UnicodeString arg = UnicodeString::fromUTF8(argv[i]);
        if (!arg.startsWith(u"-") && !arg.startsWith(u"/"))
            raiseError(kParameterError, arg, u"Unknown parameter");
        // Exactly one leading character is removed and the case is kept, so "--help" becomes
        // "-help" and is unknown, and -T is not the same as -t.
        const UnicodeString name(arg, 1);
        // Reports the option as typed, even after its value has been read. It does not return,
        // because raiseError always throws; the code after each call relies on that.
        auto fail = [&](const char16_t* message) { raiseError(kParameterError, arg, message); };
        // The next argument, whatever it begins with.
        auto value = [&](const char16_t* missing = u"Missing parameter value") -> UnicodeString {
            if (i + 1 >= argc)
                fail(missing);
            // Moves i on, so the loop does not read the value as an option. For the same reason it
            // must be called just once for each value.
            return UnicodeString::fromUTF8(argv[++i]);
        };
        auto unsignedValue = [&]() -> uint32_t {
            uint32_t n = 0;
            if (!readUnsigned(value(), n))
                fail(u"Missing parameter value");
            return n;
        };

        // Stays true for every branch that handles the option by its own name; only the search
        // through the switches at the end can leave it false.
        bool matched = true;
        if (const auto* p = std::find_if(std::begin(kPaths), std::end(kPaths),
                [&](const PathOption& o) { return name == o.name; });
            p != std::end(kPaths)) {
            // The tables are tried in a fixed order, and the first that knows the name takes it. A
            // name must therefore be new to all of them and to the branches below.
            setParam(p->number, value());
        } else if (const auto* t = std::find_if(std::begin(kTexts), std::end(kTexts),
                       [&](const TextOption& o) { return name == o.name; });
                   t != std::end(kTexts)) {
            (ifObject.*(t->set))(value());
        } else if (const auto* n = std::find_if(std::begin(kNumbers), std::end(kNumbers),
                       [&](const NumberOption& o) { return name == o.name; });
                   n != std::end(kNumbers)) {
            // Read before the setter is called, so a missing or malformed number raises the error
            // with the setting untouched.
            const uint32_t number = unsignedValue();
            n->apply(ifObject, number);
        } else if (name == u"f") {
            UnicodeString v = value();
            v.toUpper();
            // The position in this list is the value cast to RynFORMATTERTYPE, so the order must
            // follow that enum: "html" gives 1. The loop below repeats the length.
            static const char16_t* const types[] = { u"AUTO", u"HTML", u"XHTML", u"XMLCSS", u"XSLFO" };
            int32_t type = -1;
            for (int32_t k = 0; k < 5; ++k)
                if (v == types[k])
                    type = k;
            if (type < 0)
                fail(u"Invalid formatter type");
            ifObject.setFormatterType(static_cast<RynFORMATTERTYPE>(type));
        } else if (name == u"ix") {
            // Asked for only here: finding it makes the per-user folder.
            stdOptionFile_ = RynEngine::RySettings::getStdSettings().getLocalPath();
            setParam(6, stdOptionFile_);
        } else if (name == u"param" || name == u"fontalias") {
            const UnicodeString v = value();
            const bool ok = name == u"param" ? addXsltParam(v) : addFontAlias(v);
            if (!ok)
                raiseError(kParameterError, v,
                    name == u"param" ? u"Invalid param setting, must be name=value"
                                     : u"Invalid fontalias setting, must be name=alias");
        } else if (name == u"intype" || name == u"outtype") {
            // Accepted and ignored.
        } else if (name == u"start" || name == u"end" || name == u"loop") {
            int32_t n = 0;
            if (!readSigned(value(), n))
                fail(u"Invalid page number");
            if (name == u"start") {
                // The context keeps a page number of at least 1 for the range check, while the
                // interface object gets the number as typed, both as page and as volume.
                startPage = n < 1 ? 1 : n;
                ifObject.setStartPage(n);
                ifObject.setStartVolume(n);
            } else if (name == u"end") {
                // 0 means no end page was given; the range check after the loop passes over it.
                endPage = n < 0 ? 0 : n;
                ifObject.setEndPage(n);
                ifObject.setEndVolume(n);
            } else {
                loopCount = n < 1 ? 1 : n;
            }
        } else if (name == u"extlevel" || name == u"x") {
            uint32_t n = 0;
            // The number is tested only if it could be read, and 0 is refused along with anything
            // above 4.
            if (!readUnsigned(value(), n) || n < 1 || n > 4)
                fail(u"Invalid number, must be 1..4");
            ifObject.setExitLevel(static_cast<RynIfErrorLevel>(n));
        } else if (name == u"silent") {
            messageMode = 0;
        } else if (name == u"stdout") {
            messageMode = 1;
        } else if (name == u"stderr") {
            messageMode = 2;
        } else if (name == u"pgbar") {
            progressBar = true;
            // The page callbacks are installed only while the progress bar is wanted; -nopgbar
            // takes them away again, so the later of the two options decides.
            ifObject.setOnFormatPageProcPrivate(&cmdFormatPageProc);
            ifObject.setOnRenderPageProcPrivate(&cmdRenderPageProc);
        } else if (name == u"nopgbar") {
            progressBar = false;
            ifObject.setOnFormatPageProcPrivate(nullptr);
            ifObject.setOnRenderPageProcPrivate(nullptr);
        } else if (name == u"T") {
            timing = true;
        } else if (name == u"h" || name == u"help" || name == u"?") {
            // -h and -v cancel each other, so at most one is set and the later one wins.
            help = true;
            version = false;
        } else if (name == u"v") {
            version = true;
            help = false;
        } else if (name == u"copies") {
            uint32_t n = 0;
            if (!readUnsigned(value(), n))
                fail(u"Invalid copies");
            ifObject.setPrnCopies(static_cast<int32_t>(n));
        } else if (name == u"gdismooth") {
            // The number is optional and is a sum of three bits; without it all three kinds of
            // smoothing are turned on. 5 is 4 + 1: text and images, but not line art.
            uint32_t bits = 7;
            // The next argument counts as the number only if it begins with a digit; otherwise it
            // is left for the loop to read as an option. Once taken, it must be 1 to 7.
            if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
                if (!readUnsigned(UnicodeString::fromUTF8(argv[++i]), bits) || bits < 1 || bits > 7)
                    fail(u"Missing parameter value");
            }
            // Bits that are not set turn nothing off, so repeated options add up: -gdismooth 1
            // followed by -gdismooth 2 smooths text and line art.
            if (bits & 1)
                ifObject.setGdiTextAntialias(true);
            if (bits & 2)
                ifObject.setGdiLineartSmoothing(true);
            if (bits & 4)
                ifObject.setGdiImageSmoothing(true);
        } else if (name == u"pdfver") {
            const int32_t v = pdfVersionOf(value());
            if (v < 0)
                fail(u"Invalid PDF Version");
            ifObject.setPdfVersion(static_cast<RynPDFVERSION>(v));
            // PDF/X and PDF/A levels reach the writer, which refuses them
            // at open until it makes such files.
        } else if (name == u"encrypt") {
            UnicodeString v = value();
            v.toLower();
            // Without a cipher name, 40 and 128 mean RC4 and 256 means AES. The levels are cast to
            // RynPDFENCRYPTLEVEL and must follow its values.
            int32_t level = -1;
            if (v == u"40" || v == u"40rc4")
                level = 0;
            else if (v == u"128" || v == u"128rc4")
                level = 1;
            else if (v == u"128aes")
                level = 2;
            else if (v == u"256" || v == u"256aes")
                level = 3;
            if (level < 0)
                fail(u"Invalid PDF EncryptLevel, must be 40 or 128");
            ifObject.setPdfEncryptLevel(static_cast<RynPDFENCRYPTLEVEL>(level));
            // Marks that encryption was asked for, which makes refuseUnbuilt look for something to
            // protect. It holds the option's name, not the level.
            encryptOption = arg;
        } else if (name == u"userpwd" || name == u"masterpwd" || name == u"ownerpwd") {
            const UnicodeString v = value();
            // The limit counts UTF-8 bytes, not characters: 17 letters of two bytes each make 34
            // and are refused. The error names the option, so the password is not repeated in the
            // message.
            if (utf8(v).size() > 32)
                fail(u"Password over 32 bytes");
            if (name == u"userpwd")
                ifObject.setPdfUserPassword(v);
            else
                ifObject.setPdfMasterPassword(v);
        } else if (name == u"pesub") {
            KwValue v = KwParser::parse(value(u"Invalid parameter value"));
            // A plain number is a fraction and is turned into a percentage: 0.5 becomes 50%, the
            // same as typing "50%". A plain 50 would become 5000% and fail the range check.
            if (v.isNumber())
                v = KwValue(v.getRealValue() * 100, KwCommonNS::KW_UNIT_PERCENT);
            if (!v.isPercentage() || v.getRealValue() < 0 || v.getRealValue() > 100)
                fail(u"Invalid parameter value");
            ifObject.setPdfEmbedSubsetFontPercentage(static_cast<long>(v.getRealValue()));
        } else if (name == u"pdfscale") {
            KwValue v = KwParser::parse(value());
            if (v.isNumber())
                v = KwValue(v.getRealValue() * 100, KwCommonNS::KW_UNIT_PERCENT);
            // There is no upper limit, so 1.5 or "150%" enlarges the page. Writing the test as
            // "not above 0" also refuses a value that is not a number.
            if (!v.isPercentage() || !(v.getRealValue() > 0))
                fail(u"Invalid parameter value");
            // The scale is stored as the width and the height, so a later -pdfwidth or -pdfheight
            // replaces its half of it.
            ifObject.setPdfOutputWidth(v.toString());
            ifObject.setPdfOutputHeight(v.toString());
        } else if (name == u"pdfwidth" || name == u"pdfheight") {
            const KwValue v = KwParser::parse(value());
            // Plain numbers are not turned into percentages here, unlike with -pdfscale: the value
            // needs a percent sign or an absolute unit.
            if (!(v.isPercentage() || v.isAbsoluteLength()) || !(v.getRealValue() > 0))
                fail(u"Invalid parameter value");
            if (name == u"pdfwidth")
                ifObject.setPdfOutputWidth(v.toString());
            else
                ifObject.setPdfOutputHeight(v.toString());
        } else if (name == u"cgmmsf") {
            if (i + 1 >= argc)
                fail(u"Missing parameter value");
            const KwValue v = KwParser::parse(UnicodeString::fromUTF8(argv[++i]));
            if (!v.isNumber())
                fail(u"Missing parameter value");
            ifObject.setCgmMetricScalingFactor(static_cast<float>(v.getRealValue()));
        } else if (name == u"svgver") {
            UnicodeString v = value();
            v.toUpper();
            if (v.startsWith(u"SVG"))
                v.remove(0, 3);
            // The "SVG" prefix is optional and case does not matter: "svgTiny" is cut to "TINY"
            // and gives 2. The numbers are cast to RynSVGVERSION.
            int32_t version = v == u"1.1" ? 0 : v == u"BASIC" ? 1 : v == u"TINY" ? 2 : -1;
            if (version < 0)
                fail(u"Invalid SVG Version, must be 1.1, Basic or Tiny");
            ifObject.setSvgVersion(static_cast<RynSVGVERSION>(version));
        } else if (name == u"svgip") {
            const uint32_t n = unsignedValue();
            if (n > 3)
                fail(u"Invalid SVG Image Option, must be 0, 1, 2, or 3");
            ifObject.setSvgImageProcessingType(static_cast<RynIMAGEPROCTYPE>(n));
        } else if (name == u"svgpmax" || name == u"svgidpi" || name == u"svgidm") {
            const uint32_t n = unsignedValue();
            // The method must be 1 to 3; the page limit and the resolution only have to be above
            // 0.
            const bool ok = name == u"svgidm" ? (n >= 1 && n <= 3) : n > 0;
            if (!ok)
                fail(u"Missing parameter value");
            if (name == u"svgpmax")
                ifObject.setSvgSingleFileMaxPages(static_cast<int>(n));
            else if (name == u"svgidpi")
                ifObject.setSvgImageDownsamplingDPI(static_cast<int>(n));
            else
                ifObject.setSvgImageDownsamplingMethod(static_cast<int>(n));
        } else if (name == u"svgdmx") {
            UnicodeString text;
            // The text is optional: the next argument is taken unless it begins with a hyphen.
            // Without one, the setting is still turned on, with an empty text.
            if (i + 1 < argc && argv[i + 1][0] != '-')
                text = UnicodeString::fromUTF8(argv[++i]);
            ifObject.setSvgDmX(true, text);
        } else if (name == u"wmarktext") {
            ifObject.setWatermarkText(unescapeWatermark(value()));
        } else {
            matched = false;
            for (const Switch& s : kSwitches) {
                bool on = false;
                if (name == s.name) {
                    // The plain name gives the row's own value and the "no" form its opposite:
                    // -collate passes true, -nocollate false.
                    on = s.positive;
                    matched = true;
                } else if (name.startsWith(u"no") && UnicodeString(name, 2) == s.name) {
                    on = !s.positive;
                    matched = true;
                }
                if (matched) {
                    (ifObject.*(s.set))(on);
                    if (const UnbuiltSwitch* u = unbuiltSwitch(s.name))
                        noteUnbuilt(u->setting, on ? arg : UnicodeString(), u->feature);
                    break;
                }
            }
        }
        if (!matched)
            fail(u"Unknown parameter");
    }

    // Checked after the loop because -start and -end may come in either order. With -start 5
    // alone, endPage is 0 and the check passes; with -end 3 as well it fails.
    if (endPage > 0 && endPage < startPage)
        raiseError(kParameterError, u"Must be Start page number <= End page number");
    if (version) {
        printVersion();
        return false;
    }
    if (help) {
        // Tested after the whole line has been read, so a printer option counts even when it
        // follows -h.
        if (ifObject.getActualPrinterName().isEmpty())
            printUsage();
        else
            printPrinterInformation();
        return false;
    }
    return true;
}

} // namespace RynCommand
