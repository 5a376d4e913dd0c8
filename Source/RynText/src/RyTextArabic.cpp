#include <RynText/RyText.h>

#include "RyOpenTypeTags.h"
#include "RyShapingRun.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

// Arabic: every letter gets its positional form from the Unicode joining
// types, the font's substitution features for 'arab' run in a fixed order
// (the four form features only on letters of their form), and the
// positioning features attach the cursive chain, kern and place the marks.
namespace RynText {

using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::GlyphIDArray;
using KwFontService_NS::GlyphIDPosition;

namespace {

constexpr UDecompositionType FORM_NONE = U_DT_NONE;
constexpr UDecompositionType FORM_FINAL = U_DT_FINAL;
constexpr UDecompositionType FORM_INITIAL = U_DT_INITIAL;
constexpr UDecompositionType FORM_ISOLATED = U_DT_ISOLATED;
constexpr UDecompositionType FORM_MEDIAL = U_DT_MEDIAL;

// String text flags: the text before the run joins it; the text after.
constexpr int TEXT_JOINED_BEFORE = 0x10;
constexpr int TEXT_JOINED_AFTER = 0x20;

bool arabicJoinsFollowing(int type)
{
    return type == U_JT_JOIN_CAUSING || type == U_JT_DUAL_JOINING || type == U_JT_LEFT_JOINING;
}

bool arabicJoinsPreceding(int type)
{
    return type == U_JT_JOIN_CAUSING || type == U_JT_DUAL_JOINING || type == U_JT_RIGHT_JOINING;
}

bool arabicJoinedBefore(UDecompositionType form)
{
    return form == FORM_FINAL || form == FORM_MEDIAL;
}

bool arabicJoinedAfter(UDecompositionType form)
{
    return form == FORM_INITIAL || form == FORM_MEDIAL;
}

UDecompositionType arabicFormOf(bool before, bool after)
{
    if (before)
        return after ? FORM_MEDIAL : FORM_FINAL;
    return after ? FORM_INITIAL : FORM_ISOLATED;
}

// The positional form of each code unit from the joining types; the
// outside of the run counts as join-causing where the text flags say so.
void arabicForms(const std::vector<int>& types, int textFlags, std::vector<UDecompositionType>& forms)
{
    const int n = static_cast<int>(types.size());
    forms.assign(static_cast<size_t>(n), FORM_ISOLATED);
    const int outsideBefore = (textFlags & TEXT_JOINED_BEFORE) ? U_JT_JOIN_CAUSING : U_JT_NON_JOINING;
    const int outsideAfter = (textFlags & TEXT_JOINED_AFTER) ? U_JT_JOIN_CAUSING : U_JT_NON_JOINING;
    int previous = outsideBefore;
    for (int i = 0; i < n; ++i) {
        const int type = types[static_cast<size_t>(i)];
        if (type == U_JT_TRANSPARENT) {
            forms[static_cast<size_t>(i)] = FORM_NONE;
            continue;
        }
        int following = outsideAfter;
        for (int k = i + 1; k < n; ++k) {
            if (types[static_cast<size_t>(k)] != U_JT_TRANSPARENT) {
                following = types[static_cast<size_t>(k)];
                break;
            }
        }
        const bool before = arabicJoinsFollowing(previous);
        const bool after = arabicJoinsPreceding(following);
        UDecompositionType form = FORM_ISOLATED;
        switch (type) {
        case U_JT_JOIN_CAUSING:
            form = FORM_MEDIAL;
            break;
        case U_JT_DUAL_JOINING:
            form = arabicFormOf(before, after);
            break;
        case U_JT_LEFT_JOINING:
            form = after ? FORM_INITIAL : FORM_ISOLATED;
            break;
        case U_JT_RIGHT_JOINING:
            form = before ? FORM_FINAL : FORM_ISOLATED;
            break;
        default:
            break;
        }
        forms[static_cast<size_t>(i)] = form;
        previous = type;
    }
}

UDecompositionType arabicFeatureForm(uint32_t feature)
{
    if (feature == otTag("isol"))
        return FORM_ISOLATED;
    if (feature == otTag("fina"))
        return FORM_FINAL;
    if (feature == otTag("medi"))
        return FORM_MEDIAL;
    if (feature == otTag("init"))
        return FORM_INITIAL;
    return FORM_NONE;
}

constexpr uint32_t kArabicGsub[] = { otTag("ccmp"), otTag("isol"), otTag("fina"), otTag("medi"), otTag("init"),
    otTag("rlig"), otTag("calt"), otTag("liga"), otTag("dlig"), otTag("cswh"), otTag("mset") };
constexpr uint32_t kArabicGpos[] = { otTag("curs"), otTag("kern"), otTag("mark"), otTag("mkmk") };

// The forms of a substitution's output. Fewer glyphs than matched: a
// ligature joins on the sides where its first and last components joined;
// several glyphs give the last one the last component's form. As many or
// more: the glyphs written over the matched ones keep those forms, and
// where the last matched glyph was split, its letters join one another
// and take its outer sides, while marks it gave off are transparent.
void arabicOutputForms(RyShapingRun& run, int first, int matched, int written,
    const std::vector<UDecompositionType>& matchedForms)
{
    if (written <= 0)
        return;
    const UDecompositionType firstForm = matchedForms.front();
    const UDecompositionType lastForm = matchedForms.back();
    if (written < matched) {
        if (written == 1)
            run.position(first).setDecompositionType(arabicFormOf(arabicJoinedBefore(firstForm), arabicJoinedAfter(lastForm)));
        else
            run.position(first + written - 1).setDecompositionType(lastForm);
        return;
    }
    if (written == matched)
        return;
    const int from = first + matched - 1;
    const int to = first + written;
    int lastLetter = -1;
    for (int j = from; j < to; ++j) {
        if (run.glyphs()[j].glyphClass != KwFontService_NS::GLYPHCLASS_MARK)
            lastLetter = j;
    }
    bool seenLetter = false;
    for (int j = from; j < to; ++j) {
        GlyphIDPosition& position = run.position(j);
        if (run.glyphs()[j].glyphClass == KwFontService_NS::GLYPHCLASS_MARK && j != from) {
            position.setDecompositionType(FORM_NONE);
            continue;
        }
        const bool before = seenLetter ? true : arabicJoinedBefore(lastForm);
        const bool after = j == lastLetter ? arabicJoinedAfter(lastForm) : true;
        position.setDecompositionType(lastForm == FORM_NONE ? FORM_NONE : arabicFormOf(before, after));
        seenLetter = true;
    }
}

// After the cursive attachment the vertical moves hang the chain from its
// end: each glyph moves by its own and all later glyphs' moves.
void arabicHangCursiveChain(uint32_t feature, std::vector<GlyphIDPosition>& kept, bool adjusted)
{
    if (feature != otTag("curs") || !adjusted)
        return;
    int sum = 0;
    for (size_t p = kept.size(); p-- > 0;) {
        sum += kept[p].getMoveY();
        kept[p].setMoveY(sum);
    }
}

} // namespace

bool RyText::arabicProc(RyStringWithGlyphInfo* string)
{
    RyFont* font = createFont();
    if (!string || !font)
        return false;
    // One joining type per glyph position, that is per code point.
    const UnicodeString& text = string->getReplacedText();
    std::vector<int> types;
    types.reserve(static_cast<size_t>(text.length()));
    for (int i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        types.push_back(u_getIntPropertyValue(text.char32At(i), UCHAR_JOINING_TYPE));
    if (!string->makeGlyphIDInfo(font, nullptr))
        return false;
    const KwFontService_NS::FS_GSUBGPOSInfo* info = font->getGSUBGPOSInfo(otTag("arab"));
    if (!FS_FontInfo::hasGSUBInfo(info))
        return true;
    const bool hasGpos = FS_FontInfo::hasGPOSInfo(info);

    std::vector<GlyphIDPosition>& positions = string->getGlyphIDInfo();
    std::vector<UDecompositionType> forms;
    arabicForms(types, string->getCtrlFlag(), forms);
    for (size_t p = 0; p < positions.size(); ++p) {
        GlyphIDPosition& position = positions[p];
        position.setDecompositionType(p < forms.size() ? forms[p] : FORM_ISOLATED);
        if (!hasGpos && position.hasGlyph() && position.getGlyphClassDef() == KwFontService_NS::GLYPHCLASS_MARK) {
            position.clrWidth();
            position.setMoveX2(0);
        }
    }

    RyShapingRun run(positions);
    GlyphIDArray output;
    GlyphIDArray output2;
    std::vector<UDecompositionType> matchedForms;
    int firstChanged = -1;
    for (uint32_t feature : kArabicGsub) {
        if (!FS_FontInfo::hasGSUBFeature(info, feature))
            continue;
        const UDecompositionType only = arabicFeatureForm(feature);
        for (int i = 0; i < run.size();) {
            if (only != FORM_NONE && run.position(i).getDecompositionType() != only) {
                ++i;
                continue;
            }
            int end = i;
            output.clear();
            output2.clear();
            const int produced = FS_FontInfo::processGSUB(info, feature, run.glyphs(), end, output, output2, 1);
            if (produced <= 0 || end <= i) {
                ++i;
                continue;
            }
            const int matched = std::min(end, run.size()) - i;
            matchedForms.clear();
            for (int k = i; k < i + matched; ++k)
                matchedForms.push_back(run.position(k).getDecompositionType());
            if (firstChanged < 0 || run.positionOf(i) < firstChanged)
                firstChanged = run.positionOf(i);
            const int written = run.applyOutput(i, matched, output, produced, output2);
            arabicOutputForms(run, i, matched, written, matchedForms);
            i += std::max(1, written);
        }
    }
    if (firstChanged >= 0) {
        Shaping::rebuildPositions(positions, *font, !hasGpos);
        string->setFirstSubstituted(std::min(string->getFirstSubstituted(), firstChanged));
    }
    if (hasGpos) {
        Shaping::applyGposFeatures(info, kArabicGpos, 4, positions, true, arabicHangCursiveChain);
    }
    string->setSubstitutedType(SUBST_ARABIC);
    return true;
}

} // namespace RynText
