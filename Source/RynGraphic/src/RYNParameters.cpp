/*
 * Fills the settings object that travels with a graphic: from single values, as a copy of another
 * object, or with defaults when there is none to copy. Ghostscript options arrive as one text and
 * are split into a list on the way in, with a fixed pair standing in when the text holds none. A
 * copy is deliberately not complete, since the barcode settings are reset in it.
 */
#include <RynGraphic/RYNParameters.h>

#include <limits>

namespace RynGraphic {

using namespace KwCommonNS;

namespace {

// The lines of the text, trimmed, blank ones left out; carriage returns
// end lines as line feeds do.
std::vector<UnicodeString> splitOptions(const UnicodeString& text)
{
    std::vector<UnicodeString> options;
    if (!text.isEmpty()) {
        UnicodeString rest(text);
        // With all line ends as line feeds, a CR LF pair leaves an empty line between two options,
        // which the blank test below drops.
        rest.findAndReplace(u"\r", u"\n");
        for (;;) {
            const int32_t end = rest.indexOf(u'\n');
            // Without a further line feed the rest is the last option, so text need not end with a
            // line break.
            UnicodeString line = end < 0 ? rest : UnicodeString(rest, 0, end);
            line.trim();
            if (!line.isEmpty())
                options.push_back(line);
            if (end < 0)
                break;
            rest.remove(0, end + 1);
        }
    }
    // Also reached when the text held only blank lines. A single given option replaces both
    // defaults; they are not merged.
    if (options.empty()) {
        options.emplace_back(u"-dCompatibilityLevel=1.3");
        options.emplace_back(u"-dAutoRotatePages=/None");
    }
    return options;
}

} // namespace

RYNParameters::RYNParameters(RyGraphicLoader*, const UnicodeString& contentType_,
    KwLength viewportWidth_, KwLength viewportHeight_, KwLength fontSize_, KwLength xHeight_,
    KwLength pixelWidth_, KwLength pixelHeight_, KwLength referenceWidth_, KwLength referenceHeight_,
    KwColor background_, const UnicodeString& fontFamily_, int fontWeight_, KwName fontStyle_,
    KwName language_, KwName script_, const MathMLSettingMap* mathML_, EPSPROCESSOR epsProcessor_,
    const UnicodeString& ghostscript_, const UnicodeString& ghostscriptOptions,
    const UnicodeString& joboptions_, RynFont::RyFontManager* fontManager_,
    const UnicodeString& barcodeTextFont_, const GS1AITable* gs1Table_)
    : contentType(contentType_)
    , viewportWidth(viewportWidth_)
    , viewportHeight(viewportHeight_)
    , fontSize(fontSize_)
    , xHeight(xHeight_)
    , pixelWidth(pixelWidth_)
    , pixelHeight(pixelHeight_)
    , referenceWidth(referenceWidth_)
    , referenceHeight(referenceHeight_)
    , background(background_)
    , fontFamily(fontFamily_)
    , fontWeight(fontWeight_)
    , fontStyle(fontStyle_)
    , language(language_)
    , script(script_)
    , mathML(mathML_)
    , epsProcessor(epsProcessor_)
    , ghostscript(ghostscript_)
    , gsAddOptions(splitOptions(ghostscriptOptions))
    , joboptions(joboptions_)
    , fontManager(fontManager_)
    , barcodeTextFont(barcodeTextFont_)
    , gs1Table(gs1Table_)
{
}

RYNParameters::RYNParameters(const RYNParameters* other)
{
    // The whole object is assigned first and the two barcode fields are cleared afterwards; the
    // other way round the assignment would bring them back.
    if (other) {
        *this = *other;
        barcodeTextFont.remove();
        gs1Table = nullptr;
    } else {
        setDefaults();
    }
}

RYNParameters::~RYNParameters() = default;

// Sets just these four fields and leaves the others as they are. The NaN lengths mark an unknown
// viewport, and since NaN equals nothing, not even itself, they cannot be found with ==.
void RYNParameters::setDefaults()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    viewportWidth = KwLength(nan);
    viewportHeight = KwLength(nan);
    background = KwColor(KwName(u"white"));
    fontStyle = KwName(u"normal");
}

} // namespace RynGraphic
