// How a viewer presents the document: page transitions, page labels, the
// viewer preferences and the base URI.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"

#include <iterator>

namespace {

// Indexed by PdfPresentation::style, so the order must stay in step with the style constants
// below: 1 is Split, 7 is Fly.
constexpr const char* kTransitionStyles[] = {"R", "Split", "Blinds", "Box", "Wipe", "Dissolve",
    "Glitter", "Fly", "Push", "Cover", "Uncover", "Fade"};
// Styles from Fly on came with PDF 1.5.
constexpr int32_t kFirstNewStyle = 7;
constexpr int32_t kSplit = 1, kBlinds = 2, kBox = 3, kWipe = 4, kGlitter = 6, kFly = 7,
                  kUncover = 10;

// The null at index 0 stands for no style; writePageLabels looks up 1 to 5 only.
constexpr const char* kLabelStyles[] = {nullptr, "D", "R", "r", "A", "a"};
constexpr const char* kBoxNames[] = {nullptr, "MediaBox", "BleedBox", "TrimBox", "ArtBox"};

} // namespace

// motion is not looked at: writeTransition writes it only for certain styles other than 0, and
// such a style already makes the transition non-empty.
bool PdfTransitionIsEmpty(const PdfPresentation& p)
{
    return p.style == 0 && p.dimension == 0 && p.direction == 0 && !p.opaque
        && PdfNearlyEqual(p.transitionDuration, 0, p.precision2)
        && PdfNearlyEqual(p.scale, 0, p.precision2);
}

// The display duration has its own precision index, precision1; the transition's reals use
// precision2.
bool PdfPresentationIsEmpty(const PdfPresentation& p)
{
    return PdfNearlyEqual(p.duration, 0, p.precision1) && PdfTransitionIsEmpty(p);
}

bool PdfViewerPrefsAreEmpty(const PdfViewerSettings& viewer)
{
    for (int i = 0; i < PdfViewerSettings::kPreferenceCount; ++i) {
        if (viewer.settings[static_cast<size_t>(PdfViewerSettings::kPreferences + i)] != 0)
            return false;
    }
    return true;
}

// An entry that does not apply to the style, or is tested against a version that is too low, is
// left out without an error. In each condition the writes are chained so that the first failure
// stops the rest and is returned.
PL_ERROR C_Pdf::writeTransition(const PdfPresentation& p)
{
    const int32_t v = document.version;
    const int32_t style = p.style;
    const bool known = style >= 0 && style < static_cast<int32_t>(std::size(kTransitionStyles));
    PL_ERROR e;
    if ((e = writeToken("<<")))
        return e;
    // Style 0 is the default and needs no entry. An unknown style, or one from Fly on below PDF
    // 1.5, gets none either: style 7 at version 4 leaves S out. The known test also keeps the
    // index within the table.
    if (known && style != 0 && (style < kFirstNewStyle || v >= 5)
        && ((e = writeName("S")) || (e = writeName(kTransitionStyles[style]))))
        return e;
    if (!PdfNearlyEqual(p.transitionDuration, 0, p.precision2)
        && ((e = writeName("D")) || (e = writeReal(p.transitionDuration))))
        return e;
    // V is the vertical dimension; zero writes nothing, as horizontal is the default of the
    // format. The motion entry below works the same way, with inward as its default.
    if (p.dimension && (style == kSplit || style == kBlinds)
        && ((e = writeName("Dm")) || (e = writeName("V"))))
        return e;
    if (p.motion && (style == kSplit || style == kBox || style == kFly)
        && ((e = writeName("M")) || (e = writeName("O"))))
        return e;
    if (!PdfNearlyEqual(p.scale, 0, p.precision2) && v >= 5 && style == kFly
        && ((e = writeName("SS")) || (e = writeReal(p.scale))))
        return e;
    // The range from kFly to kUncover takes in styles 7 to 10, so Fade, 11, gets no direction.
    if (p.direction != 0
        && (style == kWipe || style == kGlitter || (style >= kFly && style <= kUncover))
        && ((e = writeName("Di")) || (e = writeInt(p.direction))))
        return e;
    if (p.opaque && v >= 5 && style == kFly && ((e = writeName("B")) || (e = writeBool(true))))
        return e;
    return writeToken(">>", 'r');
}

// Relies on labels running in ascending page index, both to find the first one and to stop early.
// It may add an entry for page 0 to the document's own labels, which then stays there.
PL_ERROR C_Pdf::writePageLabels()
{
    auto& labels = document.pageLabels;
    if (labels.empty())
        return PL_OK;
    // The labels must start at the first page.
    if (labels.begin()->first != 0)
        labels.emplace(0, PdfPageLabel {0, 0, UnicodeString(), 1});
    bool written = false;
    PL_ERROR e;
    for (const auto& [index, label] : labels) {
        // Labels past the last page are dropped: with pageIndex 3, indexes 0 to 2 are written.
        if (index > pageIndex - 1)
            break;
        // The opening goes out with the first label written, so that without one there is neither
        // an opening nor, at the end, a closing.
        if ((e = writeRaw(written ? "\n" : "/PageLabels\n<< /Nums [")))
            return e;
        written = true;
        if ((e = writeInt(index)) || (e = writeToken("<<")))
            return e;
        if (label.style >= 1 && label.style <= 5
            && ((e = writeName("S")) || (e = writeName(kLabelStyles[label.style]))))
            return e;
        if (!label.prefix.isEmpty() && (e = writeTextString(label.prefix, "P", 's')))
            return e;
        // Numbering from 1 is the default, so only another start is written.
        if (label.start != 1 && ((e = writeName("St")) || (e = writeInt(label.start))))
            return e;
        if ((e = writeToken(">>")))
            return e;
    }
    return written ? writeRaw(" ] >>\n") : PL_OK;
}

PL_ERROR C_Pdf::writeViewerPrefs()
{
    // The preference slots in order: a set of flag bits, the page mode after full screen, the
    // reading direction and then four page boxes.
    const auto& s = document.viewer.settings;
    const int32_t flagsSet = s[PdfViewerSettings::kPreferences];
    const int32_t nonFullScreen = s[PdfViewerSettings::kPreferences + 1];
    const int32_t direction = s[PdfViewerSettings::kPreferences + 2];
    const int32_t v = document.version;
    PL_ERROR e;
    if ((e = writeToken("<<")))
        return e;
    static constexpr const char* kFlags[] = {
        "HideToolbar", "HideMenubar", "HideWindowUI", "FitWindow", "CenterWindow"};
    for (size_t i = 0; i < std::size(kFlags); ++i) {
        // Bit i belongs to kFlags[i]: 0x11 writes HideToolbar and CenterWindow. Bit 32 is tested
        // further down, because its entry needs version 4.
        if ((flagsSet & (1 << i)) && ((e = writeName(kFlags[i])) || (e = writeBool(true))))
            return e;
    }
    if (s[PdfViewerSettings::kPageMode] == 4) {
        const char* line = nullptr;
        if (nonFullScreen == 1)
            line = "/NonFullScreenPageMode /UseOutlines \n";
        else if (nonFullScreen == 2)
            line = "/NonFullScreenPageMode /UseThumbs \n";
        else if (nonFullScreen == 3 && v >= 5)
            line = "/NonFullScreenPageMode /UseOC \n";
        else if (nonFullScreen == 4 && v >= 6)
            line = "/NonFullScreenPageMode /UseAttachments \n";
        // line stays null for a value that is unknown or too new for the version, and the entry is
        // then left out.
        if (line && (e = writeRaw(line)))
            return e;
    }
    if (direction == 1 && (e = writeRaw("/Direction /R2L\n")))
        return e;
    if (v >= 4) {
        if ((flagsSet & 32) && ((e = writeName("DisplayDocTitle")) || (e = writeBool(true))))
            return e;
        static constexpr const char* kAreas[] = {"ViewArea", "ViewClip", "PrintArea", "PrintClip"};
        for (size_t i = 0; i < std::size(kAreas); ++i) {
            // A value outside 1 to 4 writes no entry, which also keeps the lookup off the null
            // name at index 0.
            const int32_t box = s[PdfViewerSettings::kPreferences + 3 + i];
            if (box >= 1 && box <= 4 && ((e = writeName(kAreas[i])) || (e = writeName(kBoxNames[box]))))
                return e;
        }
    }
    return writeToken(">>", 'r');
}

PL_ERROR C_Pdf::writeUriDict()
{
    std::string bytes;
    // toUTF8String appends, so bytes has to start out empty.
    document.baseUri.toUTF8String(bytes);
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeName("Base")) || (e = writeStringValue(bytes)))
        return e;
    return writeToken(">>", 'r');
}
