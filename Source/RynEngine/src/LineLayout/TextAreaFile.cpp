// The area-tree file rows of text and glyph areas: the run's font, size,
// script and texts, and each glyph's id, characters and advance.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwCommon/KwNameEnum.h>

#include <cstdio>
#include <vector>

namespace RynEngine {

namespace {

// Attributes named by their role; the writer and the loader share them.
struct TextRoles {
    // These strings are the row names in the file. Changing one means rows written under the old
    // name are no longer found, and the loaders take their defaults instead.
    KwName textWidth{u"text-width"};
    KwName space{u"space-preservation"};
    KwName kerning{u"kerning-mode"};
    KwName finishedText{u"finished-text"};
    KwName correspondence{u"char-correspondence"};
    KwName glyphChars{u"glyph-chars"};
    KwName glyphId{u"glyph-id"};
    KwName glyphAdvance{u"glyph-advance"};
    KwName glyphMoveX1{u"glyph-move-x1"};
    KwName glyphMoveX2{u"glyph-move-x2"};
    KwName glyphMoveY{u"glyph-move-y"};
};

// The names are built on the first call and then shared, so no KwName is constructed during static
// initialisation.
const TextRoles& roles()
{
    static const TextRoles names;
    return names;
}

KwValue textValue(const UnicodeString& text)
{
    return KwValue(text, KW_UNIT_TEXT);
}

// A missing attribute and an empty one both come back as an empty string. A caller that must tell
// them apart asks hasAttribute, as the loader does for the finished text.
UnicodeString attributeText(const Area& area, KwName name)
{
    const KwValue& v = area.getAttribute(name);
    if (v.isNull())
        return UnicodeString();
    return v.isString() ? v.getStringValue() : v.toString();
}

// The integer an attribute holds (the last of a space-separated list);
// fallback when it has none.
int32_t attributeInt(const Area& area, KwName name, int32_t fallback)
{
    const KwValue& v = area.getAttribute(name);
    if (v.isNull())
        return fallback;
    // A numeric value is cut toward zero, so 12.7 gives 12.
    if (v.isNumeric())
        return static_cast<int32_t>(v.getRealValue());
    const UnicodeString text = v.isString() ? v.getStringValue() : v.toString();
    // For "0 12 " the trailing space moves end from 5 to 4, begin then walks back to 2, and "12"
    // is parsed.
    int32_t end = text.length();
    while (end > 0 && text.charAt(end - 1) == u' ')
        --end;
    int32_t begin = end;
    while (begin > 0 && text.charAt(begin - 1) != u' ')
        --begin;
    // Empty text, or text of spaces only, brings both indexes to 0.
    if (begin == end)
        return fallback;
    std::string digits;
    UnicodeString(text, begin, end - begin).toUTF8String(digits);
    char* stop = nullptr;
    const long value = std::strtol(digits.c_str(), &stop, 10);
    // The whole word must be a number: "12pt" stops at the p and gives the fallback.
    return stop && *stop == '\0' ? static_cast<int32_t>(value) : fallback;
}

// Accepts the keyword both as a name value, the form writeFileRows sets, and as a string with the
// same spelling. A string that differs gives false.
bool isKeywordTrue(const KwValue& v, KwNameEnum name)
{
    if (v.isName())
        return v.getNameValue() == KwName(name);
    return v.isString() && v.getStringValue() == KwName(name).toString();
}

} // namespace

// Turns the area's state into attributes, mostly leaving out what equals a default. loadFileRows
// relies on the same defaults when a row is absent, so a default changed in one must be changed in
// the other.
void TextArea::writeFileRows()
{
    const TextRoles& r = roles();
    const KwScript script = getScript();
    if (script.getCode() >= 0)
        setAttribute(KwName(KN_script), KwValue(KwName(script.toString())));
    const KwLength size = getFontSize();
    if (!size.isAuto())
        setAttribute(KwName(KN_font_size), KwValue(size));
    const RynFont::RyFont* font = getFont(false);
    if (font) {
        UnicodeString face = font->getFaceName();
        // A leading "@" is not part of the stored name: "@Face" is written as "Face". The loader
        // passes the writing mode to createFont separately.
        if (face.startsWith(u"@"))
            face.remove(0, 1);
        setAttribute(KwName(KN_font_family), textValue(face));
        const KwName style = font->getStyleName();
        if (!style.isEmpty() && style != KN_normal)
            setAttribute(KwName(KN_font_style), KwValue(style));
        // Both 0 and 400 are left out, and the loader reads a missing weight as 400.
        if (font->getWeight() != 0 && font->getWeight() != 400)
            setAttribute(KwName(KN_font_weight), KwValue(font->getWeight()));
    }
    const KwValue variant = getTrait(FPName(KN_font_variant));
    if (!variant.isNull() && !variant.getStringValue().isEmpty() && !isKeywordTrue(variant, KN_normal))
        setAttribute(KwName(KN_font_variant), variant);
    if (font) {
        const KwValue stretch = getTrait(FPName(KN_font_stretch));
        // The object's own stretch goes first. When it is absent or normal, the font's stretch is
        // written as a plain number, unless it is 1.
        if (!stretch.isNull() && !isKeywordTrue(stretch, KN_normal))
            setAttribute(KwName(KN_font_stretch), stretch);
        else if (font->getStretch() != 1.0f)
            setAttribute(KwName(KN_font_stretch), KwValue(font->getStretch(), KW_UNIT_NUMBER));
    }
    const KwLength width = getTextWidth();
    if (!width.isAuto())
        setAttribute(r.textWidth, KwValue(width));
    if (isVerticalText() && getTextDecoration()) {
        // Which side an underline takes in vertical text, as the object asks.
        const KwValue side = getTrait(FPName(KN_vertical_underline_side));
        if (side.isName() && !side.getNameValue().isEmpty())
            setAttribute(KwName(KN_vertical_underline_side), side);
    }
    if (hasTextFlag(TextAreaFlag::PRESERVE_SPACE))
        setAttribute(r.space, KwValue(KwName(KN_preserve)));
    if (const RynFont::RyStringWithGlyphInfo* s = textRun_.getStringWithGlyphInfo()) {
        setAttribute(KwName(KN_text), textValue(s->getOriginalText()));
        // The presence of this row makes the loader take it in place of the original text, so it
        // is written only for a finished string whose text differs.
        if (s->isFinished() && s->getFinishedText() != s->getOriginalText())
            setAttribute(r.finishedText, textValue(s->getFinishedText()));
        const std::vector<int32_t>& list = s->getCorrespond();
        if (!list.empty()) {
            std::string out;
            // Large enough for the longest entry: a space, the eleven characters of -2147483648
            // and the terminator make 13.
            char buf[16];
            for (size_t i = 0; i < list.size(); ++i) {
                // Only entries after the first get a leading space, so 0, 1, 3 becomes "0 1 3".
                std::snprintf(buf, sizeof buf, i ? " %d" : "%d", static_cast<int>(list[i]));
                out += buf;
            }
            setAttribute(r.correspondence, textValue(UnicodeString::fromUTF8(out)));
        }
    }
    const KwOrientation o = getGlyphOrientation();
    if (o.getDegrees() != 0)
        setAttribute(KwName(KN_glyph_orientation), KwValue(o.getDegrees()));
    if (isPairKerning())
        setAttribute(r.kerning, KwValue(KwName(KN_pair)));
}

// Restores the run from the attributes. Script, flags, font and size are set before the text, so
// that setText finds them in place.
void TextArea::loadFileRows()
{
    const TextRoles& r = roles();
    // A missing or non-numeric width becomes auto, which leaves the area's range untouched below.
    const KwLength width(getAttribute(r.textWidth).isNumeric()
                             ? getAttribute(r.textWidth)
                             : KwValue(KwLength::getAuto()));
    if (!width.isAuto()) {
        RyLengthRange range = getIPDimRange();
        // The width becomes the optimum and also fills an auto minimum or maximum. With width 100,
        // an auto minimum and a maximum of 120, the range is 100, 100, 120.
        range = RyLengthRange(range.getMinimum().isAuto() ? width : range.getMinimum(), width,
                              range.getMaximum().isAuto() ? width : range.getMaximum());
        setIPDimRange(range);
    }
    const KwLength size(getAttribute(KwName(KN_font_size)));
    const UnicodeString scriptName = attributeText(*this, KwName(KN_script));
    const KwScript script = scriptName.isEmpty() ? KwScript() : KwScript(KwName(scriptName));
    textRun_.setScript(RynCommon::RyScript(script));
    cjkJustify_ = script.isCJKJustify(false);
    // Both flags are set either way, so an absent row clears them.
    setTextFlag(TextAreaFlag::PRESERVE_SPACE, isKeywordTrue(getAttribute(r.space), KN_preserve));
    setFlag2(AreaFlag2::PAIR_KERNING, isKeywordTrue(getAttribute(r.kerning), KN_pair));
    loadedOrientation_ = static_cast<int16_t>(attributeInt(*this, KwName(KN_glyph_orientation), 0));

    // The face the file names, when the machine has it.
    const UnicodeString face = attributeText(*this, KwName(KN_font_family));
    RySettings* settings = getSettings();
    RynFont::RyFontManager* manager = settings ? settings->getFontManager() : nullptr;
    // Without settings, a font manager or a face name, the run keeps the font it had.
    if (manager && !face.isEmpty()) {
        try {
            const int32_t weight = attributeInt(*this, KwName(KN_font_weight), 400);
            const UnicodeString style = attributeText(*this, KwName(KN_font_style));
            // Italic and oblique both ask for the italic style; any other text, including none,
            // asks for normal.
            textRun_.setFont(manager->createFont(
                KwName(face), weight,
                style == u"italic" || style == u"oblique" ? KwFontService_NS::FS_STYLE_ITALIC
                                                          : KwFontService_NS::FS_STYLE_NORMAL,
                getWritingMode(), KwValue(KwName(KN_normal))));
        } catch (const KwError&) {
            // A font that cannot be created does not stop the load: the run is left without one
            // and the remaining rows are still read.
            textRun_.setFont(nullptr);
        }
    }
    if (!size.isAuto()) {
        fontSizeOrg_ = size;
        textRun_.setFontSize(size);
    }
    const bool finished = hasAttribute(r.finishedText);
    setText(attributeText(*this, finished ? r.finishedText : KwName(KN_text)));
}

// Characters, id and advance are written every time; the moves only where they differ from what
// loadFileRows assumes.
void GlyphArea::writeFileRows()
{
    const TextRoles& r = roles();
    setAttribute(r.glyphChars, KwValue(charCount_));
    setAttribute(r.glyphId, KwValue(glyphId_));
    setAttribute(r.glyphAdvance, KwValue(advance_));
    if (moveX1_ != 0)
        setAttribute(r.glyphMoveX1, KwValue(moveX1_));
    // The default here is the advance, not 0: with an advance of 500, a second move of 500 is left
    // out and one of 0 is written.
    if (moveX2_ != advance_)
        setAttribute(r.glyphMoveX2, KwValue(moveX2_));
    if (moveY_ != 0)
        setAttribute(r.glyphMoveY, KwValue(moveY_));
}

// Each glyph restores its own values, and the last one also gathers those of its siblings. The
// parent's text and the earlier glyphs must therefore be loaded before the last glyph is.
void GlyphArea::loadFileRows()
{
    const TextRoles& r = roles();
    // Read first because it is also the fallback for the second horizontal move.
    const int32_t advance = attributeInt(*this, r.glyphAdvance, 0);
    setGlyph(attributeInt(*this, r.glyphChars, 1), attributeInt(*this, r.glyphId, 0), advance,
             attributeInt(*this, r.glyphMoveX1, 0), attributeInt(*this, r.glyphMoveX2, advance),
             attributeInt(*this, r.glyphMoveY, 0));
    if (!isLast())
        return;
    // The last glyph of its text area hands the glyph positions to the
    // text area's glyph string.
    TextArea* text = kw_cast<TextArea>(getParentArea());
    RynFont::RyStringWithGlyphInfo* s = text ? text->getTextWithGlyphInfo() : nullptr;
    // With no text area as parent, no glyph string or no replaced text, the values stay in the
    // glyph areas only.
    if (!s || s->getReplacedText().isEmpty())
        return;
    std::vector<RynFont::GlyphIDPosition> positions;
    for (Area* a = text->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        const GlyphArea* g = kw_cast<GlyphArea>(a);
        if (!g)
            continue;
        RynFont::GlyphIDPosition p(g->charCount_, g->advance_);
        p.setMoveX1(g->moveX1_);
        p.setMoveX2(g->moveX2_);
        p.setMoveY(g->moveY_);
        p.setGlyphID(static_cast<unsigned short>(g->glyphId_));
        positions.push_back(p);
        // Pads the list to one entry per character: a glyph covering 3 characters adds its own
        // entry and two empty ones, so later glyphs stay at the index of their first character.
        for (int32_t i = 1; i < g->charCount_; ++i)
            positions.emplace_back(0, 0);
        if (a == this)
            break;
    }
    s->setGlyphIDInfo(positions);
    // Finishing comes after the positions are handed over, and is skipped for a string already
    // finished.
    if (!s->isFinished())
        s->finishText();
}

} // namespace RynEngine
