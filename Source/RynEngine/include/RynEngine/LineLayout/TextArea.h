#pragma once

// The text areas (one run of text of one font, size, script and language)
// and the glyph areas they build when their line is finished. AreaClasses.h
// includes this file at its end; included first, it brings AreaClasses.h in.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <RynText/RyText.h>

namespace RynEngine {

struct KeptTraits;
struct WhiteSpaceTraits;

// Bits of a text area's text flag word.
namespace TextAreaFlag {
constexpr uint32_t KEEP_SOFT_HYPHEN = 1u << 0;
constexpr uint32_t NBSP_IS_SPACE = 1u << 1;
constexpr uint32_t RIGHT_TO_LEFT = 1u << 2;
constexpr uint32_t PREV_ZWJ = 1u << 3;
constexpr uint32_t NEXT_ZWJ = 1u << 4;
constexpr uint32_t PREV_ZWNJ = 1u << 5;
constexpr uint32_t NEXT_ZWNJ = 1u << 6;
constexpr uint32_t EXPLICIT_GLYPH_ORIENTATION = 1u << 7;
constexpr uint32_t FIXED_SPACE_MEASURED = 1u << 8;
constexpr uint32_t CONSTRUCTED = 1u << 9;
constexpr uint32_t AUTO_FALLBACK_FONT = 1u << 10;
constexpr uint32_t CSS_INTER_CHARACTER = 1u << 11;
constexpr uint32_t SUPPRESSED_AT_LINE_BREAK = 1u << 12;
constexpr uint32_t HYPHENATED = 1u << 13;
constexpr uint32_t HAS_ACTUAL_TEXT = 1u << 14;
constexpr uint32_t OBJECT_PLACEHOLDER = 1u << 15;
constexpr uint32_t PRESERVE_SPACE = 1u << 16; // written as the space-preservation mark
constexpr uint32_t LINE_NUMBER_AT_END = 1u << 17;
constexpr uint32_t LINE_NUMBER_OUTER_FLOW = 1u << 18;
constexpr uint32_t HAS_EMPHASIS = 1u << 19; // an emphasis mark was built for the area
constexpr uint32_t LINE_CONTINUED_MARK = 1u << 20; // the mark at the end of a broken line
} // namespace TextAreaFlag

// The record of a line-number area: the position keyword in force, the next
// member of its flow's numbering chain (not owned) and the number shown (0
// for none, -1 when the line is counted but not numbered).
struct LineNumberInfo {
    KwName position{KN_start};
    // Held, so that a member dropped by a re-layout never dangles.
    KwPtr<Area> nextNumberArea;
    int32_t lineNumber = 0;
};

class LineArea;

// Cuts the numbering chain of the area's nearest flow before the first
// member inside the area: a block laid out again numbers its lines anew.
RYNENGINE_API void resetLineNumberingFrom(Area* area);
// Gives a finished line its number when its block asks for line numbers
// (not while measuring, nor in labels, footnotes, floats, side notes or
// lines nested in lines).
RYNENGINE_API void addLineNumberArea(LineArea* line);
// Gives a line that continues on the next (not after a forced break) the
// mark its block asks for at the end margin, where line numbers may stand;
// a line that no longer continues loses its mark.
RYNENGINE_API void addLineContinuedMark(LineArea* line);

class RYNENGINE_API TextArea : public InlineArea, public RyTextDecoration {
    RY_AREA(TextArea, InlineArea)
    bool isText() const override { return true; }
    bool canHaveBorder() const override { return false; }
    bool canHavePadding() const override { return false; }
    bool canHaveBackground() const override { return false; }
    // The text-decoration part when the area has text decoration.
    const RyTextDecoration* getTextDecoration() const override;

    // --- The run ------------------------------------------------------------
    // The finished text when the glyph string is finished, else the text
    // as given.
    UnicodeString getText() const override;
    // The same without a copy: valid until the area's text changes. A
    // long piece's text is a view of its run's text, which a copy would
    // copy whole.
    const UnicodeString& getTextRef() const;
    // The run's text with the control flags of the area's text flags.
    void setText(const UnicodeString& text) override;
    KwLength getFontSize() const override;
    KwLength getFontSizeOrg() const override { return fontSizeOrg_; }
    RynFont::RyFont* getFont(bool noFallback) const override;
    KwLength getTextDepth() const override { return InlineArea::getBaselineAfter(); }
    KwOrientation getGlyphOrientation() const override;
    KwScript getScript() const override;
    RynFont::RyStringWithGlyphInfo* getTextWithGlyphInfo() const override;
    bool isCJKJustify() const override;
    KwLength getBaselineOffset() const override;
    void begin() override;
    // A text area holds only its glyph areas (and an emphasis mark built
    // the same way), none of which can be unfinished: the page's walk need
    // not visit every glyph.
    bool hasUnfinishedAreas() const override { return false; }
    void finish() override;
    bool isSelectText() const override { return isSelected() && selectStart_ >= 0; }
    void selectArea(bool on) override;
    void selectText(int32_t start, int32_t length) override;
    int32_t getSelectTextStart() const override { return selectStart_; }
    int32_t getSelectTextLength() const override { return selectLength_; }
    // --- Line numbers -----------------------------------------------------------
    int32_t getLineNumber() const override;
    void clearLineNumber() override;
    Area* getNextNumberArea() const override;
    void setNextNumberArea(Area* area) override;
    // Renumbers (renumber true, or by the counter's reset) and moves to the
    // other side the numbers of this chain member and those after it.
    void remakeLineNumberArea(bool renumber) override;
    // Fills the area as the number n of a line (n < 1: an invisible "."),
    // sets its side and places it outside the content edge of the line's
    // parent.
    void makeLineNumberText(LineArea* line, int32_t n);
    // Fills the area with the continued-line mark of the line's block and
    // places it outside the end content edge of the line's parent.
    void makeLineContinuedMark(LineArea* line, const UnicodeString& mark);
    // Adds the area to its flow's numbering chain, and the flow to the
    // chains of the flows around it.
    void registerLineNumberArea();
    const LineNumberInfo* getLineNumberInfo() const { return lineNumberInfo_.get(); }

    // The replaced text of the glyph string (what renderers draw).
    virtual UnicodeString getReplacedText() const;
    // Keeps [start, start + length) of the text (of the other area's glyph
    // string when one is given).
    virtual void truncateText(int32_t start, int32_t length);
    virtual void truncateText(int32_t start, int32_t length, const TextArea* glyphSource);

    // Sets font, size (adjusted by font-size-adjust), script and text.
    void setTextRun(const UnicodeString& text, RynFont::RyFont* font, KwLength size,
                    float sizeAdjust, const KwScript& script);
    void setAdjustedFontSize(KwLength size, float adjust);
    RynText::RyText& getTextRun() { return textRun_; }
    const RynText::RyText& getTextRun() const { return textRun_; }
    const RynText::RyText::FontVariants& getFontVariants() const { return fontVariants_; }
    // Drops what only speeds up measuring the text again (the running
    // advance sums), once the page is complete: a page kept for a late
    // text would hold them for nothing, and a text laid out again makes
    // them anew.
    void releaseMeasureCaches();

    uint32_t getTextFlags() const { return textFlags_; }
    bool hasTextFlag(uint32_t mask) const { return (textFlags_ & mask) != 0; }
    void setTextFlag(uint32_t mask, bool on)
    {
        textFlags_ = on ? (textFlags_ | mask) : (textFlags_ & ~mask);
    }
    int32_t getSourceOffset() const { return sourceOffset_; }
    void setSourceOffset(int32_t offset) { sourceOffset_ = offset; }
    bool isPairKerning() const { return getFlag2(AreaFlag2::PAIR_KERNING); }

    // The hyphenation character as text: U+2010 when the trait is empty,
    // every soft hyphen shown as U+2010.
    UnicodeString getHyphenationText() const;
    // What text extraction takes for the area: the actual-text trait when
    // it has one, else its text without soft hyphens (unless they are kept)
    // and without an inserted hyphen, with the space a line break swallowed.
    UnicodeString getTextActualText() const;
    UnicodeString getActualText() const override { return getTextActualText(); }
    bool isSuppressedAtLineBreak() const override
    {
        return hasTextFlag(TextAreaFlag::SUPPRESSED_AT_LINE_BREAK);
    }
    bool isHyphenated() const override { return hasTextFlag(TextAreaFlag::HYPHENATED); }

    // Gives an area laid out already a text known only now (page numbers,
    // citations, footnote numbers): a new font when the text's first
    // non-Latin script differs, measured again with new glyph areas.
    void resolveScript(const UnicodeString& text);
    // resolveScript without refinishing the line.
    void replaceText(const UnicodeString& text);

    // --- Late-resolved text -------------------------------------------------
    // Makes the text of a number known only from layout (page numbers,
    // citations, footnote numbers, scaling values) again: 1 when it changed
    // and the area was laid out again, 0 when unchanged, -1 while it cannot
    // be known (waitingFor then names the id it waits for, and last whether
    // the id's last area is needed).
    int32_t resolveLateText(KwName* waitingFor = nullptr, bool* last = nullptr);
    // Gives a citation its final text and prefix in place and lays its line
    // out again, under the page's pending-area lock.
    void relayoutCitation(const UnicodeString& text, const UnicodeString& prefix);
    // Removes this citation and the separator before it when it repeats the
    // citation before it in the line and the document asks for that.
    bool suppressDuplicateCitation();

    // --- Measuring ------------------------------------------------------------
    // Measures the whole text into the inline-progression range, with the
    // widths of fixed-width spaces and the ranges of the edges. missing
    // (when given) receives the index of the first character without a
    // glyph, or -1.
    void measure(int32_t* missing = nullptr);
    // The range of part of the area's own text.
    RyLengthRange measureText(int32_t start, int32_t length, int32_t* missing = nullptr);
    // The range of any text set in the area's font.
    RyLengthRange measureString(const UnicodeString& text);
    // How far, in points, the inline-progression range may stand from what
    // measuring the text would give: 0 when it was measured, more when it
    // was taken from a longer text's range less what went before it (each
    // such subtraction rounds to single precision, and the rounding grows
    // with the longer text's width). Line breaking measures the text again
    // where that could decide whether a line fits.
    float getWidthRounding() const { return widthRounding_; }
    void setWidthRounding(float points) { widthRounding_ = points; }
    // The justification flags of the generating object's text (which gaps
    // may shrink, which punctuation may be trimmed), read once.
    int32_t getJustifyFlags() const;
    // Sets them when the generating object's flags are known already.
    void setJustifyFlags(int32_t flags) { justifyFlags_ = flags; }
    // Adjusts space-start (start true) or space-end by the stretch and
    // shrink that belong to that edge.
    void setEdgeRange(bool start);
    // Puts the halves of letter spacing and word spacing (null when the
    // property is normal) on the edge spaces of a new area: letter spacing
    // by the object's letter-spacing side, word spacing on both edges of a
    // space.
    void setJunctionSpaces(const RySpace* letterShare, const RySpace* wordShare);
    // Settles the space where preceding meets following: text-autospace,
    // European punctuation spaces, hanging at the line start and trimming
    // of full-width brackets. A null following area means preceding ends
    // its line, a null preceding area that following starts one; atBreak
    // tells that line breaking ends the line at preceding.
    static void adjustJunctionSpacing(TextArea* following, TextArea* preceding, bool atBreak);
    // Block extent and baseline from the font metrics.
    void setBlockExtent();
    bool isGlyphTurned() const;
    // Rebuilds the glyph-area children from the glyph string, and the
    // emphasis mark when the text is emphasised.
    void makeGlyphAreas();
    // Builds the emphasis mark of this area as its last child; true when a
    // mark was made.
    bool makeEmphasisMark();

    // --- Area-tree file ---------------------------------------------------------
    void writeFileRows() override;
    void loadFileRows() override;

    // --- Breaking ----------------------------------------------------------------
    // Splits the area at a line break: this area keeps head, the new
    // continuation (answered) holds tail. Codes 1 and 2 (plain breaks, 2
    // after dropped spaces) keep the shaped glyphs of both parts; codes 3
    // to 6 (hyphenated) set the head's hyphenated text and keep its
    // unhyphenated text as actual text; with code 6 tail is only the rest
    // of the word, joined here to the text after it. Both parts are
    // measured again and the tail's source offset points at its first
    // character in the text node.
    KwPtr<TextArea> splitForBreak(const UnicodeString& head, const UnicodeString& tail,
                                  int32_t code);

    // Runs the set-up that reads the generating object (once per area).
    void setUpFromObject();
    // Reads the traits that every piece of the text reads again (alignment,
    // line height, language, colour, break and hyphenation properties) into
    // a set the pieces split from this one share.
    void keepTraits();
    const KwValue* keptTrait(FPName name) const override;
    // The generating object's white-space traits, and whether it suppresses
    // the character at a line break (the object must exist), from the kept
    // set where it holds.
    WhiteSpaceTraits getObjectWhiteSpace() const;
    bool isSuppressedByObject(UChar32 c) const;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    // The control flags of the run's text from the text flags.
    int controlFlags() const;

    uint32_t textFlags_ = TextAreaFlag::CONSTRUCTED;
    RynText::RyText::FontVariants fontVariants_;
    RynText::RyText textRun_;
    bool cjkJustify_ = false;
    KwLength fontSizeOrg_{0};
    int32_t sourceOffset_ = 0;
    int32_t selectStart_ = -1;
    int32_t selectLength_ = 0;
    mutable int32_t justifyFlags_ = -1;
    float widthRounding_ = 0.0f;
    // The glyph orientation an area read from a file carries.
    int16_t loadedOrientation_ = -1;
    // Traits kept for this text and the pieces split from it.
    std::shared_ptr<const KeptTraits> kept_;
    // Made when the area becomes a line number.
    std::unique_ptr<LineNumberInfo> lineNumberInfo_;
};

class RYNENGINE_API EmphasisArea : public TextArea {
    RY_AREA(EmphasisArea, TextArea)
    // The gap between the text and the mark, and the baseline offset that
    // places the mark beyond the text's before or after edge.
    KwLength getMarkOffset() const { return lengths_[0]; }
    KwLength getMarkShift() const { return lengths_[1]; }
    void setMarkOffset(KwLength offset) { lengths_[0] = offset; }
    void setMarkShift(KwLength shift) { lengths_[1] = shift; }
    // Centres the mark on its base text in the inline direction.
    void centreOn(const TextArea* base);

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwLength lengths_[2] = {KwLength(0), KwLength(0)};
};

// One shaped glyph of a text area. Pages hold more of these than of any
// other area, so the glyph's data are plain integers here and become
// attributes only when the area tree is written.
class RYNENGINE_API GlyphArea : public Area {
    RY_AREA(GlyphArea, Area)
    bool isGlyphArea() const override { return true; }
    void refinish() override {}

    // Characters covered, glyph id, and advance and offsets in units of the
    // font's unit size (glyph units times the scaling unit, truncated).
    int32_t getCharCount() const { return charCount_; }
    int32_t getGlyphId() const { return glyphId_; }
    int32_t getAdvance() const { return advance_; }
    int32_t getMoveX1() const { return moveX1_; }
    int32_t getMoveX2() const { return moveX2_; }
    int32_t getMoveY() const { return moveY_; }
    void setGlyph(int32_t charCount, int32_t glyphId, int32_t advance, int32_t moveX1,
                  int32_t moveX2, int32_t moveY);

    void writeFileRows() override;
    void loadFileRows() override;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    int32_t charCount_ = 1;
    int32_t glyphId_ = 0;
    int32_t advance_ = 0;
    int32_t moveX1_ = 0;
    int32_t moveX2_ = 0;
    int32_t moveY_ = 0;
};

// Construction hook of the text area class (reads the generating object).
template <>
RYNENGINE_API void areaConstructed<TextArea>(TextArea* area);

} // namespace RynEngine
